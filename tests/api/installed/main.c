/*
 * Exits 0 when package, header and library versions agree.
 */
#include <marlix/marlix.h>
#include <string.h>

int main(void) {
  if (strcmp(MARLIX_VERSION_STRING, PACKAGE_VERSION) != 0) return 1;
  return Vx_Get_DLL_VersionA(0) == MARLIX_VERSION_MAJOR * 100 + MARLIX_VERSION_MINOR ? 0 : 2;
}
