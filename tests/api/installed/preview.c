#include <marlix/preview.h>

/* One label with a box: the preview library draws it and finds black dots. */
static int count_black(const marlix_preview_label* label, void* user_data) {
  int* black = (int*)user_data;
  for (int i = 0; i < label->stride * label->height; ++i) *black += label->dots[i] != 0;
  return 0;
}

int main(void) {
  static const char job[] = "^XA^FO10,10^GB80,80,8^FS^XZ";
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  options.width_mm = 20;
  options.height_mm = 20;
  int black = 0;
  if (marlix_preview_render(job, sizeof job - 1, &options, count_black, &black, 0) != 1) return 1;
  return black > 0 ? 0 : 2;
}
