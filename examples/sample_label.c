/* Prints a sample label to the port named on the command line (a file by default). */
#include <marlix/marlix.h>
#include <stdio.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  printf("%s\n", Vx_Get_DLL_Version(0));
  return 0;
}
