/* A program linked with libmarlix that does nothing else: starting it loads the library
 * and every library it needs. */
#include <marlix/marlix.h>
#include <stddef.h>

int main(void) {
  void (*volatile close_job)(void) = Vx_ClosePrn;
  return close_job == NULL;
}
