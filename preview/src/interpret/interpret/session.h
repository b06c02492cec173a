// The interpreter's state while it runs a stream: the printer's settings, the stored objects,
// the label and the field being read. The command handlers act on it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpret/interpreter.h"
#include "interpret/label.h"
#include "interpret/stored_objects.h"
#include "read/command_reader.h"
#include "read/parameters.h"
#include "read/warnings.h"

namespace marlix::preview {

// Settings that hold until a command changes them, across the labels of a stream.
struct PrinterSettings {
  PageSettings page;
  int home_x = 0;  // ^LH
  int home_y = 0;
  bool reverse_all = false;  // ^LR
  Encoding encoding = Encoding::kLatin1;
  double unit_scale = 1.0;  // dots per unit of ^MU
  Turn default_turn = Turn::kNone;
  char default_font = 'A';  // ^CF
  int default_font_height = 9;
  int default_font_width = 5;
  BarDefaults bars;
  std::map<char, std::string> font_aliases;  // ^CW
  bool shaping_asked = false;                // ^PA with bidirectional text or shaping on
};

// The field being read, until ^FS: whatever its commands set so far.
struct PendingField {
  int x = 0;
  int y = 0;
  bool typeset = false;
  std::optional<FieldContent> content;  // set by the command that makes the field's kind
  std::optional<FontChoice> font;       // ^A, ^A@
  std::optional<Turn> font_turn;
  std::optional<TextBlock> block;
  std::optional<Turn> block_turn;  // ^TB's own orientation
  char direction = 'H';
  int gap = 0;
  bool has_data = false;
  std::string data;
  bool hex = false;
  char hex_indicator = '_';
  bool reverse = false;
  std::optional<Serial> serial;
  int number = 0;
};

class Session {
 public:
  static constexpr int kMaxRecallDepth = 4;
  static constexpr long long kMaxCommands = 4'000'000;
  static constexpr std::size_t kMaxFields = 100'000;
  // Each ^IS keeps a whole label's picture: a stream may save this many.
  static constexpr int kMaxImageSaves = 16;
  // The pictures of one label's graphic fields (^GF) together.
  static constexpr std::size_t kMaxLabelGraphicBytes = std::size_t{64} << 20;

  Session(const InterpretOptions& options, LabelPrinter& printer, Warnings& warnings)
      : options_(options), printer_(printer), warnings_(warnings) {}

  void run(std::string_view stream);

  // What the handlers use.
  const InterpretOptions& options() const { return options_; }
  Warnings& warnings() { return warnings_; }
  void warn(std::string text) { warnings_.add(std::move(text)); }
  PrinterSettings& settings() { return settings_; }
  StoredObjects& objects() { return objects_; }
  Label& label() { return label_; }
  PendingField& field() { return field_; }
  CommandReader& reader() { return *reader_; }
  // The reader's prefixes and delimiter, which ^CC, ^CT and ^CD change for the whole stream.
  void set_format_prefix(char c) { caret_ = c; }
  void set_control_prefix(char c) { tilde_ = c; }
  void set_delimiter(char c) { delimiter_ = c; }

  bool in_label() const { return in_label_; }
  void start_label();
  void end_label();
  void finish_field();
  // A field made by a command itself (^IL's background), added to the label as it is.
  void add_field(Field&& field);
  // Starts a format definition (^DF); the commands up to ^XZ are stored, not run.
  void start_definition(std::string key);
  void recall_format(const std::string& key);
  // Counts a picture of a graphic field against the label's limit; false when it does not fit.
  bool take_label_graphic(std::size_t bytes, std::string_view command);
  bool may_save_image();
  std::shared_ptr<const StoredFont> font_of(const std::string& key);

 private:
  void run_commands(CommandReader& reader, std::string_view stream, int depth);
  void execute(const Command& command);
  void print_label();

  const InterpretOptions& options_;
  LabelPrinter& printer_;
  Warnings& warnings_;
  PrinterSettings settings_;
  StoredObjects objects_;
  CommandReader* reader_ = nullptr;
  char caret_ = '^';
  char tilde_ = '~';
  char delimiter_ = ',';
  long long commands_ = 0;
  int image_saves_ = 0;
  int depth_ = 0;

  bool in_label_ = false;
  bool defining_ = false;
  bool recalling_ = false;
  std::string format_key_;
  std::size_t format_start_ = 0;
  Label label_;
  std::map<int, std::string> numbered_data_;  // ^FN data the recalling label gives
  std::vector<std::size_t> format_fields_;    // numbered fields that came from a format
  std::size_t label_graphic_bytes_ = 0;
  PendingField field_;
};

}  // namespace marlix::preview
