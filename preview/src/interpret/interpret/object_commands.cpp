// Stored formats and objects: ^DF ^XF ^EF ~EG ^ID ^TO.
#include "core/text.h"
#include "interpret/handlers.h"
#include "interpret/session.h"

namespace marlix::preview::handlers {

void download_format(Session& session, const Arguments& a, const Command&) {
  session.start_definition(object_key(a.text(0), "ZPL"));
}

void recall_format(Session& session, const Arguments& a, const Command&) {
  session.recall_format(object_key(a.text(0), "ZPL"));
}

void erase_formats(Session& session, const Arguments& a, const Command&) {
  const std::string_view name = a.text(0);
  session.objects().erase_formats(name.empty() ? std::string() : object_key(name, "ZPL"));
}

void erase_graphics(Session& session, const Arguments&, const Command&) {
  session.objects().erase_graphics();
}

void delete_object(Session& session, const Arguments& a, const Command&) {
  std::string pattern = core::upper(a.text(0));
  if (pattern.size() < 2 || pattern[1] != ':') pattern.insert(0, "R:");
  if (pattern.find('.', 2) == std::string::npos) pattern += ".*";
  session.objects().erase_matching(pattern);
}

void transfer_object(Session& session, const Arguments& a, const Command&) {
  std::string from = core::upper(a.text(0));
  if (from.size() < 2 || from[1] != ':') from.insert(0, "R:");
  std::string to = core::upper(a.text(1));
  if (to.size() < 2 || to[1] != ':') to.insert(0, "R:");
  session.objects().transfer(from, to, session.warnings());
}

}  // namespace marlix::preview::handlers
