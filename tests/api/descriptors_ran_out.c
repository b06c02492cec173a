/* An application whose first TrueType text comes while it has no file descriptor left: that
   text fails, and once descriptors are free again the next one is drawn. It links only this
   library, so that first call is the one that opens the text libraries. */
#include <marlix/marlix.h>
#include <stdio.h>
#include <sys/resource.h>

static int draw_text(void) {
  return Vx_Prn_Text_TrueType(10, 10, 40, NULL, 1, 0, 0, 0, 0, "TEXT", "ab", 0);
}

int main(void) {
  struct rlimit before;
  if (getrlimit(RLIMIT_NOFILE, &before) != 0) return 2;
  struct rlimit none = before;
  none.rlim_cur = 0;
  if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 2;
  const int starved = draw_text();
  if (setrlimit(RLIMIT_NOFILE, &before) != 0) return 2;
  const int freed = draw_text();
  const int again = draw_text();
  printf("without descriptors %d, then %d and %d\n", starved, freed, again);
  return starved != 0 && freed == 0 && again == 0 ? 0 : 1;
}
