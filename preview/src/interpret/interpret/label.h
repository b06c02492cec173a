// A label as the interpreter hands it over at ^XZ: its fields, how many to print, and the
// printer settings that shape the whole picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "interpret/fields.h"
#include "picture/graphic.h"

namespace marlix::preview {

// The printer settings in force when the label prints.
struct PageSettings {
  int width = 0;              // ^PW, dots; 0: the preview's default width
  int length = 0;             // ^LL, dots; 0: the preview's default length
  int shift = 0;              // ^LS: the fields move this far left
  int top = 0;                // ^LT: the fields move this far down
  bool inverted = false;      // ^PO I: the whole label turned upside down
  bool mirrored = false;      // ^PM Y
  bool keep_picture = false;  // ^MC N: the next label is drawn over this one's picture
  bool half_density = false;  // ^JM B: every dot drawn two dots wide and high
};

// ^IS: the picture of the label's first `fields_before` fields is stored under `key`.
struct ImageSave {
  std::string key;
  std::size_t fields_before = 0;
};

struct Label {
  PageSettings page;
  std::vector<Field> fields;
  std::vector<ImageSave> image_saves;
  bool printed = true;  // false after ^IS with print N
  long long quantity = 1;
  long long replicates = 0;
};

// Where the interpreter sends its labels.
class LabelPrinter {
 public:
  virtual ~LabelPrinter() = default;
  // Prints every copy of the label; false when the stream must stop.
  virtual bool print(const Label& label) = 0;
  // The picture of the label's first `fields` fields, for ^IS.
  virtual Graphic picture_of(const Label& label, std::size_t fields) = 0;
  // True when no more labels are wanted (the limit is reached or the receiver stopped).
  virtual bool done() const = 0;
};

}  // namespace marlix::preview
