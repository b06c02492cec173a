#include "preview_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "job_input.h"
#include "marlix/preview.h"

namespace marlix_tool {
namespace {

constexpr double kLongestMm = 2000;  // the preview's longest label side

constexpr OptionRule kPreviewOptions[] = {
    {'o', "out", true, "PREFIX"},       {'\0', "dpmm", true, "8, 12 or 24"},
    {'\0', "width-mm", true, "MM"},     {'\0', "height-mm", true, "MM"},
    {'\0', "width-dots", true, "DOTS"}, {'\0', "height-dots", true, "DOTS"},
    {'\0', "per-quantity", true, "N"},  {'\0', "max-labels", true, "N"},
};

std::optional<double> number(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> whole(const std::string& text, double low, double high) {
  const std::optional<double> value = number(text);
  if (!value || *value != std::floor(*value) || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

// The preview's settings from the options; a usage mistake in `error` otherwise.
bool read_options(const CommandLine& line, marlix_preview_options& options, std::string& error) {
  marlix_preview_default_options(&options);
  if (const auto dpmm = line.value("dpmm")) {
    const std::optional<int> value = whole(*dpmm, 8, 24);
    if (!value || (*value != 8 && *value != 12 && *value != 24))
      return error = "--dpmm takes 8, 12 or 24", false;
    options.dots_per_mm = *value;
  }
  struct Side {
    const char* mm;
    const char* dots;
    double marlix_preview_options::*field;
  };
  for (const Side side : {Side{"width-mm", "width-dots", &marlix_preview_options::width_mm},
                          Side{"height-mm", "height-dots", &marlix_preview_options::height_mm}}) {
    const std::optional<std::string> mm = line.value(side.mm);
    const std::optional<std::string> dots = line.value(side.dots);
    if (mm && dots)
      return error = std::string("give --") + side.mm + " or --" + side.dots + ", not both", false;
    if (mm) {
      const std::optional<double> value = number(*mm);
      if (!value || *value <= 0 || *value > kLongestMm)
        return error = std::string("--") + side.mm + " takes millimetres above 0 and up to 2000",
               false;
      options.*side.field = *value;
    }
    if (dots) {
      const int most = static_cast<int>(kLongestMm) * options.dots_per_mm;
      const std::optional<int> value = whole(*dots, 1, most);
      if (!value)
        return error = std::string("--") + side.dots + " takes dots from 1 to " +
                       std::to_string(most) + " (2000 mm)",
               false;
      options.*side.field = static_cast<double>(*value) / options.dots_per_mm;
    }
  }
  for (const auto& [name, field] :
       {std::pair{"per-quantity", &marlix_preview_options::labels_per_quantity},
        std::pair{"max-labels", &marlix_preview_options::max_labels}}) {
    if (const auto count = line.value(name)) {
      const std::optional<int> value = whole(*count, 0, 1 << 30);
      if (!value) return error = std::string("--") + name + " takes a count from 0", false;
      options.*field = *value;
    }
  }
  return true;
}

// PREFIX from the operands or --out, else the file's name without its extension.
std::optional<std::string> prefix_of(const CommandLine& line, std::string& error) {
  const std::optional<std::string> out = line.value("out");
  if (line.operands.size() == 2) {
    if (out) return error = "give the prefix as an operand or with --out, not both", std::nullopt;
    return line.operands[1];
  }
  if (out) return out;
  const std::string& file = line.operands[0];
  if (file == "-") return error = "reading standard input needs --out PREFIX", std::nullopt;
  const std::size_t slash = file.rfind('/');
  const std::size_t dot = file.rfind('.');
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return has_extension ? file.substr(0, dot) : file;
}

void say(std::string_view program, const std::string& text) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               text.c_str());
}

}  // namespace

std::span<const OptionRule> preview_options() {
  return kPreviewOptions;
}

int run_preview(std::string_view program, const CommandLine& line) {
  std::string error;
  if (line.operands.empty() || line.operands.size() > 2)
    return usage_mistake(program, "preview needs one FILE (and a PREFIX)");
  marlix_preview_options options;
  if (!read_options(line, options, error)) return usage_mistake(program, error);
  const std::optional<std::string> prefix = prefix_of(line, error);
  if (!prefix) return usage_mistake(program, error);
  const std::string& file = line.operands[0];
  const std::optional<std::string> job = read_job(file, error);
  if (!job) return say(program, error), kPreviewUnreadableFile;
  marlix_preview_warnings* warnings = nullptr;
  const int labels =
      marlix_preview_render_png(job->data(), job->size(), &options, prefix->c_str(), &warnings);
  for (std::size_t i = 0; i < marlix_preview_warning_count(warnings); ++i)
    say(program, marlix_preview_warning(warnings, i));
  marlix_preview_free_warnings(warnings);
  if (labels == MARLIX_PREVIEW_WRITE_FAILED)
    return say(program, "cannot write the pictures " + *prefix + "-N.png"), kPreviewNotWritten;
  if (labels < 0) return say(program, "out of memory for the pictures"), kPreviewNotWritten;
  if (labels == 0) {
    const std::string name = file == "-" ? "standard input" : file;
    return say(program, name + " holds no label (no ^XA ... ^XZ that prints)"), kPreviewNoLabel;
  }
  std::printf("%d\n", labels);
  return kPreviewDrawn;
}

}  // namespace marlix_tool
