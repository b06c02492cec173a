// Barcodes: ^BY and every symbology's command. The field keeps the command's parameters as
// the table read them; the layout's symbology table draws them.
#include <cmath>

#include "interpret/handlers.h"
#include "interpret/session.h"

namespace marlix::preview::handlers {

void bar_defaults(Session& session, const Arguments& a, const Command&) {
  BarDefaults& bars = session.settings().bars;
  bars.module = a.dots(0, bars.module);
  bars.ratio = a.number(1, bars.ratio);
  bars.height = a.dots(2, bars.height);
}

void barcode(Session& session, const Arguments& a, const Command& command) {
  BarcodeField field;
  field.command = command.name;
  field.arguments = a;
  field.bars = session.settings().bars;
  session.field().content = std::move(field);
}

}  // namespace marlix::preview::handlers
