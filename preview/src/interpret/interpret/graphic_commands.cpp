// Graphics: ^GB ^GC ^GE ^GD ^GF, the stored graphics of ~DG and ~DY, ^XG ^IM, and the label
// images of ^IS and ^IL.
#include <algorithm>

#include "core/text.h"
#include "interpret/handlers.h"
#include "interpret/session.h"
#include "read/graphic_data.h"

namespace marlix::preview::handlers {

void graphic_box(Session& session, const Arguments& a, const Command&) {
  BoxField box;
  box.thickness = a.dots(2);
  box.width = a.dots(0, box.thickness);
  box.height = a.dots(1, box.thickness);
  box.white = a.letter(3) == 'W';
  box.rounding = a.integer(4);
  session.field().content = box;
}

void graphic_circle(Session& session, const Arguments& a, const Command&) {
  EllipseField circle;
  circle.width = circle.height = a.dots(0);
  circle.thickness = a.dots(1);
  circle.white = a.letter(2) == 'W';
  session.field().content = circle;
}

void graphic_ellipse(Session& session, const Arguments& a, const Command&) {
  EllipseField ellipse;
  ellipse.thickness = a.dots(2);
  ellipse.width = a.dots(0, ellipse.thickness);
  ellipse.height = a.dots(1, ellipse.thickness);
  ellipse.white = a.letter(3) == 'W';
  session.field().content = ellipse;
}

void graphic_diagonal(Session& session, const Arguments& a, const Command&) {
  DiagonalField line;
  line.thickness = a.dots(2);
  line.width = a.dots(0, line.thickness);
  line.height = a.dots(1, line.thickness);
  line.white = a.letter(3) == 'W';
  const char lean = a.letter(4);
  line.leaning_left = lean == 'L' || lean == '\\';
  session.field().content = line;
}

void graphic_field(Session& session, const Arguments& a, const Command&) {
  const char form = a.letter(0);
  if (form == 'C') {
    // Its data is in the printer maker's own compression, which is not published.
    session.warn("^GFC skipped: compressed binary graphics are not drawn");
    return;
  }
  std::string problem;
  const std::string data = form == 'A' ? without_line_ends(a.text(4)) : std::string(a.text(4));
  auto picture = decode_graphic(data, a.integer(2), a.integer(3), form != 'A', problem);
  if (!picture) {
    session.warn("^GF skipped: " + problem);
    return;
  }
  if (!session.take_label_graphic(picture->bytes(), "^GF")) return;
  session.field().content =
      GraphicField{std::make_shared<const Graphic>(std::move(*picture)), 1, 1};
}

void download_graphic(Session& session, const Arguments& a, const Command&) {
  const std::string key = object_key(a.text(0), "GRF");
  if (a.size() < 4) {
    session.warn("~DG without data skipped");
    return;
  }
  std::string problem;
  auto picture =
      decode_graphic(without_line_ends(a.text(3)), a.integer(1), a.integer(2), false, problem);
  if (!picture) {
    session.warn("~DG " + key + " skipped: " + problem);
    return;
  }
  session.objects().store_graphic(key, std::make_shared<const Graphic>(std::move(*picture)), "~DG",
                                  session.warnings());
}

// ~DYd:f,b,x,t,w,data: a graphic (GRF or PNG) or a TrueType font.
void download_object(Session& session, const Arguments& a, const Command&) {
  const char format = a.letter(1);
  const std::string_view extension = a.text(2);
  const char kind = extension.empty() ? 'G' : core::upper(extension.back());
  std::string name(a.text(0));
  const auto size = static_cast<std::size_t>(a.integer(3));
  const bool binary = format == 'B' || format == 'C';
  if (format == 'C') {
    session.warn("~DY " + name + " skipped: AR-compressed data is not drawn");
    return;
  }
  const auto bytes = [&]() -> std::optional<std::string> {
    if (binary) return std::string(a.text(5).substr(0, size));
    return decode_bytes(without_line_ends(a.text(5)), std::min(size, StoredObjects::kMaxBytes));
  };
  if (kind == 'T' || kind == 'E') {
    const std::string key = object_key(name, kind == 'T' ? "TTF" : "TTE");
    auto data = bytes();
    if (!data || data->empty()) {
      session.warn("~DY " + key + " skipped: no font data");
      return;
    }
    auto font = std::make_shared<StoredFont>();
    font->truetype = std::move(*data);
    session.objects().store_font(key, std::move(font), "~DY", session.warnings());
    return;
  }
  std::string problem;
  std::optional<Graphic> picture;
  std::string key;
  if (kind == 'P' || format == 'P') {
    key = object_key(name, "PNG");
    if (auto data = bytes()) picture = decode_png(*data, problem);
  } else if (kind == 'G') {
    key = object_key(name, "GRF");
    if (binary) {
      picture =
          decode_graphic(a.text(5), static_cast<long long>(size), a.integer(4), true, problem);
    } else {
      picture = decode_graphic(without_line_ends(a.text(5)), static_cast<long long>(size),
                               a.integer(4), false, problem);
    }
  } else {
    session.warn("~DY " + name + " skipped: objects of type " + std::string(extension) +
                 " are not drawn");
    return;
  }
  if (!picture) {
    session.warn("~DY " + key + " skipped: " + (problem.empty() ? "no data" : problem));
    return;
  }
  session.objects().store_graphic(key, std::make_shared<const Graphic>(std::move(*picture)), "~DY",
                                  session.warnings());
}

namespace {

std::shared_ptr<const Graphic> stored_graphic(Session& session, std::string_view name) {
  const std::string key = object_key(name, "GRF");
  auto found = session.objects().graphic(key);
  if (!found) session.warn("stored graphic " + key + " not found");
  return found;
}

}  // namespace

void recall_graphic(Session& session, const Arguments& a, const Command&) {
  // The field prints, empty when the graphic is missing.
  session.field().content =
      GraphicField{stored_graphic(session, a.text(0)), a.integer(1), a.integer(2)};
}

void image_move(Session& session, const Arguments& a, const Command&) {
  session.field().content = GraphicField{stored_graphic(session, a.text(0)), 1, 1};
}

void image_save(Session& session, const Arguments& a, const Command&) {
  std::string key = object_key(a.text(0), "GRF");
  session.finish_field();
  if (!a.yes(1)) session.label().printed = false;
  if (!session.may_save_image()) {
    session.warn("more than " + std::to_string(Session::kMaxImageSaves) + " ^IS in the stream; " +
                 key + " not saved");
    return;
  }
  session.label().image_saves.push_back({std::move(key), session.label().fields.size()});
}

// The stored image becomes the label's background: a picture at the label home, under the
// fields that follow. The field being read goes on.
void image_load(Session& session, const Arguments& a, const Command&) {
  const std::string key = object_key(a.text(0), "GRF");
  auto found = session.objects().graphic(key);
  if (!found) {
    session.warn("stored image " + key + " not found");
    return;
  }
  Field background;
  background.x = session.settings().home_x;
  background.y = session.settings().home_y;
  background.content = GraphicField{std::move(found), 1, 1};
  session.add_field(std::move(background));
}

}  // namespace marlix::preview::handlers
