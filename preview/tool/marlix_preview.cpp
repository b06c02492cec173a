// marlix-preview FILE [PREFIX] [-o PREFIX] [--dpmm N] [--width-mm W | --width-dots N]
//                [--height-mm H | --height-dots N] [--per-quantity N] [--max-labels N]
// Draws every printed label of a ZPL II job as PREFIX-1.png, -2.png, ..., prints the number
// of labels on standard output and each warning on standard error. The same command as
// `marlix preview`, with the same options and exit codes (marlix-preview(1)).
#include <cstdio>
#include <iterator>
#include <span>
#include <vector>

#include "command_line.h"
#include "marlix/marlix.h"
#include "preview_command.h"

namespace {

constexpr char kProgram[] = "marlix-preview";

constexpr char kHelp[] =
    "usage: marlix-preview [OPTIONS] FILE [PREFIX]\n"
    "Draws every label the ZPL II job FILE (- for standard input) would print as\n"
    "PREFIX-1.png, PREFIX-2.png, ... and prints their number.\n"
    "\n"
    "  -o, --out PREFIX      the pictures' prefix (default: FILE without its extension)\n"
    "      --dpmm N          dots per millimetre: 8 (203 dpi, the default), 12 or 24\n"
    "      --width-mm MM     the label width where the job sets none (default 101.6)\n"
    "      --height-mm MM    the label length where the job sets none (default 152.4)\n"
    "      --width-dots N    the same in dots\n"
    "      --height-dots N   the same in dots\n"
    "      --per-quantity N  draw only the first N labels of each quantity (0: all)\n"
    "      --max-labels N    draw at most N labels in all (default 1000, 0: no limit)\n"
    "  -h, --help            this help\n"
    "      --version         the version\n"
    "\n"
    "Exit codes: 0 drawn, 2 usage, 4 FILE cannot be read, 5 FILE holds no label,\n"
    "6 the pictures cannot be written. See marlix-preview(1).\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace marlix_tool;
  std::vector<OptionRule> definitions(preview_options().begin(), preview_options().end());
  definitions.push_back({'h', "help", false, ""});
  definitions.push_back({'\0', "version", false, ""});
  std::string error;
  const std::optional<CommandLine> line = parse_command_line(
      std::span<char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)),
      definitions, error);
  if (!line) return usage_mistake(kProgram, error);
  if (line->has("help")) return std::fputs(kHelp, stdout), kPreviewDrawn;
  if (line->has("version")) return std::printf("%s %s\n", kProgram, MARLIX_VERSION_STRING), 0;
  return run_preview(kProgram, *line);
}
