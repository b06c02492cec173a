// Labels and the printer settings that shape them: ^XA ^XZ ^PQ ^PW ^LL ^LH ^LS ^LT ^LR ^PO ^PM
// ^MU ^MC ^JM ^SZ, and the changed prefixes and delimiter ^CC ^CT ^CD.
#include <algorithm>

#include "interpret/handlers.h"
#include "interpret/session.h"

namespace marlix::preview::handlers {

void start_format(Session& session, const Arguments&, const Command&) {
  session.start_label();
}

void end_format(Session& session, const Arguments&, const Command&) {
  session.end_label();
}

void print_quantity(Session& session, const Arguments& a, const Command&) {
  session.label().quantity = a.integer(0);
  session.label().replicates = a.integer(2);
}

// ^PW and ^LL hold for the labels that follow, like every printer setting.
void print_width(Session& session, const Arguments& a, const Command&) {
  PageSettings& page = session.settings().page;
  page.width = a.dots(0, page.width);
}

void label_length(Session& session, const Arguments& a, const Command&) {
  PageSettings& page = session.settings().page;
  page.length = a.dots(0, page.length);
}

void label_home(Session& session, const Arguments& a, const Command&) {
  session.settings().home_x = a.dots(0);
  session.settings().home_y = a.dots(1);
}

void label_shift(Session& session, const Arguments& a, const Command&) {
  session.settings().page.shift = a.dots(0);
}

void label_top(Session& session, const Arguments& a, const Command&) {
  session.settings().page.top = a.dots(0);
}

void label_reverse(Session& session, const Arguments& a, const Command&) {
  session.settings().reverse_all = a.yes(0);
}

void print_orientation(Session& session, const Arguments& a, const Command&) {
  session.settings().page.inverted = a.letter(0) == 'I';
}

void mirror_image(Session& session, const Arguments& a, const Command&) {
  session.settings().page.mirrored = a.yes(0);
}

void units(Session& session, const Arguments& a, const Command&) {
  const double per_mm = session.options().dots_per_mm;
  const char unit = a.letter(0);
  session.settings().unit_scale = unit == 'I' ? per_mm * 25.4 : unit == 'M' ? per_mm : 1.0;
}

void map_clear(Session& session, const Arguments& a, const Command&) {
  session.settings().page.keep_picture = !a.yes(0);
}

void dots_per_millimetre(Session& session, const Arguments& a, const Command&) {
  session.settings().page.half_density = a.letter(0) == 'B';
}

void zpl_mode(Session& session, const Arguments& a, const Command& command) {
  if (a.integer(0) == 1)
    session.warn("^SZ1 at byte " + std::to_string(command.offset) +
                 ": the stream is drawn as ZPL II, not in the older ZPL mode");
}

namespace {

// The new prefix or delimiter: the first character of the parameters, unless it is a line end.
bool new_character(const Arguments& a, char& out) {
  const std::string_view text = a.text(0);
  if (text.empty() || text.front() == '\r' || text.front() == '\n' || text.front() == ' ')
    return false;
  out = text.front();
  return true;
}

}  // namespace

void format_prefix(Session& session, const Arguments& a, const Command&) {
  if (char c; new_character(a, c)) session.set_format_prefix(c);
}

void control_prefix(Session& session, const Arguments& a, const Command&) {
  if (char c; new_character(a, c)) session.set_control_prefix(c);
}

void delimiter(Session& session, const Arguments& a, const Command&) {
  if (char c; new_character(a, c)) session.set_delimiter(c);
}

}  // namespace marlix::preview::handlers
