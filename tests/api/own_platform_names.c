/* An application with its own CDC, HBITMAP and LOGFONTA leaves the header's names out and
 * uses the marlix_ types. */
#define MARLIX_NO_PLATFORM_NAMES
#include <marlix/marlix.h>
#include <stdint.h>
#include <stdio.h>

typedef void* HBITMAP;
typedef struct CDC {
  int id;
} CDC;
typedef struct LOGFONTA {
  long lfHeight;
} LOGFONTA;

int main(void) {
  const uint32_t pixels[4] = {0, 0xFFFFFF, 0xFFFFFF, 0};
  HBITMAP own = marlix_create_bitmap(2, 2, pixels, 8);
  marlix_dc* context = marlix_create_dc();
  CDC own_context = {1};
  LOGFONTA own_font = {2};
  if (own == NULL || context == NULL || own_context.id + own_font.lfHeight != 3) return 1;
  if (Vx_Set_PrinterDC(context) != 1) return 2;
  marlix_destroy_dc(context);
  marlix_destroy_bitmap((marlix_bitmap*)own); /* the application keeps its own handle type */
  puts("own platform names ok");
  return sizeof(marlix_logfont) == 60 ? 0 : 3;
}
