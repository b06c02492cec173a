// Fields: ^FO ^FT ^FD ^FV ^FS ^FH ^FR ^FN ^FW ^SF ^SN.
#include "core/text.h"
#include "interpret/handlers.h"
#include "interpret/session.h"
#include "interpret/turns.h"

namespace marlix::preview::handlers {
namespace {

void place(Session& session, const Arguments& a, bool typeset) {
  PendingField& field = session.field();
  // An origin after the field's content or data starts the next field.
  if (field.content || field.has_data) session.finish_field();
  session.field().x = session.settings().home_x + a.dots(0);
  session.field().y = session.settings().home_y + a.dots(1);
  session.field().typeset = typeset;
}

}  // namespace

void field_origin(Session& session, const Arguments& a, const Command&) {
  place(session, a, false);
}

void field_typeset(Session& session, const Arguments& a, const Command&) {
  place(session, a, true);
}

void field_data(Session& session, const Arguments& a, const Command&) {
  session.field().has_data = true;
  session.field().data = without_line_ends(a.text(0));
}

void field_separator(Session& session, const Arguments&, const Command&) {
  session.finish_field();
}

void field_hexadecimal(Session& session, const Arguments& a, const Command&) {
  const std::string_view text = a.text(0);
  session.field().hex = true;
  session.field().hex_indicator =
      text.empty() || text.front() == '\r' || text.front() == '\n' ? '_' : text.front();
}

void field_reverse(Session& session, const Arguments&, const Command&) {
  session.field().reverse = true;
}

void field_number(Session& session, const Arguments& a, const Command&) {
  session.field().number = a.integer(0);
}

void field_orientation(Session& session, const Arguments& a, const Command&) {
  session.settings().default_turn = turn_of(a.letter(0, '?'), session.settings().default_turn);
}

void serialization_field(Session& session, const Arguments& a, const Command&) {
  session.field().serial = Serial{std::string(a.text(0)), std::string(a.text(1))};
}

void serialization_data(Session& session, const Arguments& a, const Command&) {
  PendingField& field = session.field();
  field.has_data = true;
  field.data = std::string(a.text(0));
  field.serial = number_serial(field.data, a.integer(1));
}

}  // namespace marlix::preview::handlers
