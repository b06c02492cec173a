// The floor of the preview's per-process benchmark: a program that writes the PNG file of an
// empty label of the size it is given, as marlix-preview writes one of a drawn label.
//   empty_label_png WIDTH HEIGHT OUT.png
#include <cstdlib>

#include "encode/png_file.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const marlix::preview::Bitmap empty(std::atoi(argv[1]), std::atoi(argv[2]));
  return marlix::preview::write_png(empty, argv[3]) ? 0 : 1;
}
