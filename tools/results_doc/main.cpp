// Writes docs/results.md from the result table resources/results.def: every result number
// an exported function returns, the functions that return it, what it means and what to do,
// in number order. The build runs it; a test compares its output with the checked-in file.
//
//   results_doc OUTPUT.md
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Row {
  int number;
  std::string functions;
  std::string meaning;
  std::string what_to_do;
};

// The meaning as a table cell: a sentence starting with a capital letter.
std::string sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: results_doc OUTPUT.md\n";
    return 2;
  }
  std::vector<Row> rows = {
#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) \
  {number, functions, meaning, what_to_do},
#include "results.def"
#undef MARLIX_RESULT
  };
  // Negative numbers stay inside the library.
  std::erase_if(rows, [](const Row& row) { return row.number < 0; });
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.number < b.number; });

  std::ofstream out(argv[1], std::ios::binary);
  out << "# Result numbers\n\n"
         "Every number a function of the library returns, the functions that return it, what it "
         "means\nand what to do. `marlix_result_text(number)` gives the first two as one "
         "sentence,\n\"FUNCTIONS: meaning\"; `marlix_last_error()` says what caused the "
         "calling thread's last\nfailure: the argument and its range, or the file, address or "
         "device and the system's\nreason.\n\n"
         "This file is generated from `resources/results.def` by `tools/results_doc` when the "
         "library\nis built (`build/docs/results.md`); edit the table, then copy the generated "
         "file here.\n\n"
         "| Number | Functions | Meaning | What to do |\n"
         "|---:|---|---|---|\n";
  for (const Row& row : rows) {
    out << "| " << row.number << " | " << (row.functions.empty() ? "any" : row.functions) << " | "
        << sentence(row.meaning) << " | " << row.what_to_do << " |\n";
  }
  return out ? 0 : 1;
}
