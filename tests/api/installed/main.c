#include <marlix/marlix.h>

int main(void) {
  return Vx_Get_DLL_VersionA(0) == 408 ? 0 : 1;
}
