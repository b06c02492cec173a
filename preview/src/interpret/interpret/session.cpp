#include "interpret/session.h"

#include <algorithm>

#include "core/text.h"
#include "interpret/command_table.h"
#include "interpret/turns.h"

namespace marlix::preview {

void interpret_stream(std::string_view stream, const InterpretOptions& options,
                      LabelPrinter& printer, Warnings& warnings) {
  Session session(options, printer, warnings);
  session.run(stream);
}

void Session::run(std::string_view stream) {
  CommandReader reader(stream, is_control_command);
  run_commands(reader, stream, 0);
  if (reader.cut_short()) warn("the stream ends inside a command");
  if (defining_) {
    warn("the stream ends inside the format definition " + format_key_ + "; not stored");
  } else if (in_label_ && !printer_.done()) {
    field_ = PendingField{};  // a field without its ^FS is not complete
    if (!label_.fields.empty()) {
      warn("the stream ends inside a label; its complete fields are drawn");
      print_label();
    }
  }
}

void Session::run_commands(CommandReader& reader, std::string_view stream, int depth) {
  CommandReader* outer = reader_;
  reader_ = &reader;
  const int outer_depth = depth_;
  depth_ = depth;
  Command command;
  while (!printer_.done() && commands_ <= kMaxCommands) {
    reader.set_format_prefix(caret_);
    reader.set_control_prefix(tilde_);
    reader.set_delimiter(delimiter_);
    if (!reader.next(command)) break;
    if (++commands_ > kMaxCommands) {
      warn("more than " + std::to_string(kMaxCommands) + " commands; the rest is skipped");
      break;
    }
    if (defining_ && depth == 0) {
      if (command.prefix == '^' && command.name == "XZ") {
        objects_.store_format(
            format_key_, std::string(stream.substr(format_start_, command.offset - format_start_)),
            "^DF", warnings_);
        defining_ = false;
        in_label_ = false;
      }
      continue;
    }
    execute(command);
  }
  reader_ = outer;
  depth_ = outer_depth;
}

void Session::execute(const Command& command) {
  if (command.name.empty()) return;  // a prefix doubled, as label designers write "~~CD,"
  const CommandEntry* definition = find_command(command.prefix, command.name);
  const std::string written = std::string(1, command.prefix == '^' ? '^' : '~') + command.name;
  if (definition == nullptr) {
    warn("unknown command " + written + " at byte " + std::to_string(command.offset) + " skipped");
    return;
  }
  if (definition->effect == Effect::kNotDrawn) {
    warn(written + " at byte " + std::to_string(command.offset) +
         " not drawn: " + std::string(definition->note));
  }
  if (definition->handler == nullptr) return;
  std::string_view text = command.params;
  std::string font_letter;
  if (definition->layout == Layout::kFontLetterFirst) {
    // ^Afo,h,w: the font letter, then the orientation and sizes as the usual parameters.
    font_letter = text.empty() ? std::string() : std::string(1, text.front());
    text = text.empty() ? text : text.substr(1);
    std::string joined = font_letter;
    joined.push_back(delimiter_);
    joined.append(text);
    const Arguments arguments(definition->parameters, joined, delimiter_, settings_.unit_scale);
    definition->handler(*this, arguments, command);
    return;
  }
  const Arguments arguments(definition->parameters, text, delimiter_, settings_.unit_scale);
  definition->handler(*this, arguments, command);
}

void Session::start_label() {
  label_ = Label{};
  field_ = PendingField{};
  numbered_data_.clear();
  format_fields_.clear();
  label_graphic_bytes_ = 0;
  in_label_ = true;
}

void Session::end_label() {
  finish_field();
  if (!in_label_) return;
  in_label_ = false;
  print_label();
}

void Session::start_definition(std::string key) {
  finish_field();
  defining_ = true;
  format_key_ = std::move(key);
  format_start_ = reader_->position();
}

void Session::recall_format(const std::string& key) {
  const std::string* found = objects_.format(key);
  if (found == nullptr) {
    warn("stored format " + key + " not found");
    return;
  }
  if (depth_ >= kMaxRecallDepth) {
    warn("format " + key + " recalled more than " + std::to_string(kMaxRecallDepth) +
         " deep; skipped");
    return;
  }
  if (!in_label_) start_label();
  const std::string body = *found;  // the format may be replaced while it runs
  CommandReader reader(body, is_control_command);
  const bool outer = recalling_;
  recalling_ = true;
  run_commands(reader, body, depth_ + 1);
  finish_field();
  recalling_ = outer;
}

std::shared_ptr<const StoredFont> Session::font_of(const std::string& key) {
  return objects_.font(key);
}

bool Session::take_label_graphic(std::size_t bytes, std::string_view command) {
  if (label_graphic_bytes_ + bytes > kMaxLabelGraphicBytes) {
    warn(std::string(command) + " not drawn: the graphics of one label would take more than " +
         std::to_string(kMaxLabelGraphicBytes >> 20) + " MiB");
    return false;
  }
  label_graphic_bytes_ += bytes;
  return true;
}

bool Session::may_save_image() {
  return ++image_saves_ <= kMaxImageSaves;
}

namespace {

std::string unhex(std::string_view data, char indicator) {
  std::string out;
  out.reserve(data.size());
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == indicator && i + 2 < data.size() && value(data[i + 1]) >= 0 &&
        value(data[i + 2]) >= 0) {
      out.push_back(static_cast<char>(value(data[i + 1]) * 16 + value(data[i + 2])));
      i += 2;
      continue;
    }
    out.push_back(data[i]);
  }
  return out;
}

}  // namespace

void Session::finish_field() {
  PendingField pending = std::move(field_);
  field_ = PendingField{};
  // A numbered field of a format prints the data the recalling label gives, even without its own.
  if (!pending.content && !pending.has_data && !(pending.number > 0 && recalling_)) return;
  if (pending.hex) pending.data = unhex(pending.data, pending.hex_indicator);
  // A numbered field of the recalling label fills the format's field of that number.
  if (pending.number > 0 && !recalling_) {
    numbered_data_[pending.number] = pending.data;
    if (!pending.content) return;
  }
  Field field;
  field.x = pending.x;
  field.y = pending.y;
  field.typeset = pending.typeset;
  field.reverse = pending.reverse || settings_.reverse_all;
  field.serial = std::move(pending.serial);
  field.number = pending.number;
  field.turn = settings_.default_turn;
  FontChoice font;
  if (pending.font) {
    font = *pending.font;
  } else {
    font.letter = settings_.default_font;
    font.height = settings_.default_font_height;
    font.width = settings_.default_font_width;
    const auto alias = settings_.font_aliases.find(font.letter);
    if (alias != settings_.font_aliases.end()) font.stored = objects_.font(alias->second);
  }
  if (font.letter != '@' && font.height <= 0) {
    font.height = settings_.default_font_height;
    if (font.width <= 0) font.width = settings_.default_font_width;
  }
  if (!pending.content) {
    TextField text;
    text.font = font;
    text.block = pending.block;
    text.direction = pending.direction;
    text.gap = pending.gap;
    text.encoding = settings_.encoding;
    text.shaping = settings_.shaping_asked;
    text.data = std::move(pending.data);
    if (pending.font_turn) field.turn = *pending.font_turn;
    if (pending.block_turn) field.turn = *pending.block_turn;
    field.content = std::move(text);
  } else {
    field.content = std::move(*pending.content);
    if (auto* barcode = std::get_if<BarcodeField>(&field.content)) {
      barcode->font = font;
      barcode->font_chosen = pending.font.has_value();
      if (barcode->command != "BD")
        field.turn = turn_of(barcode->arguments.letter(0, '?'), field.turn);
    }
    if (auto* symbol = std::get_if<SymbolField>(&field.content); symbol && pending.font_turn)
      field.turn = *pending.font_turn;
    if (std::string* data = field.data()) *data = std::move(pending.data);
  }
  if (field.number > 0 && recalling_) format_fields_.push_back(label_.fields.size());
  add_field(std::move(field));
}

void Session::add_field(Field&& field) {
  if (label_.fields.size() >= kMaxFields) {
    warn("more than " + std::to_string(kMaxFields) + " fields on a label; the rest is skipped");
    return;
  }
  label_.fields.push_back(std::move(field));
}

void Session::print_label() {
  Label label = std::move(label_);
  label_ = Label{};
  label_graphic_bytes_ = 0;
  // The recalling label's numbered data fills the format's fields of those numbers.
  for (const std::size_t index : format_fields_) {
    if (index >= label.fields.size()) continue;
    Field& field = label.fields[index];
    const auto given = numbered_data_.find(field.number);
    if (std::string* data = field.data(); data != nullptr && given != numbered_data_.end())
      *data = given->second;
  }
  format_fields_.clear();
  label.page = settings_.page;
  // A format without fields (settings, deletions, downloads) prints no label.
  if (label.fields.empty() && label.image_saves.empty()) return;
  for (const ImageSave& save : label.image_saves) {
    auto picture = std::make_shared<const Graphic>(printer_.picture_of(label, save.fields_before));
    objects_.store_graphic(save.key, std::move(picture), "^IS", warnings_);
  }
  if (!label.printed || label.fields.empty()) return;
  printer_.print(label);
}

}  // namespace marlix::preview
