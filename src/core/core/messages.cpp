#include "core/messages.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/state.h"
#include "core/system.h"

namespace marlix::core {
namespace {

struct MessageEntry {
  int id;
  std::array<std::string_view, 3> texts;  // by Language
};

constexpr MessageEntry kMessages[] = {
#define MARLIX_MESSAGE(id, english, traditional, simplified) \
  {id, {english, traditional, simplified}},
#include "messages.def"
#undef MARLIX_MESSAGE
};

}  // namespace

Language language_of_locale(std::string_view name) {
  const std::string_view region = name.substr(0, 5);
  if (region == "zh_TW" || region == "zh_HK" || region == "zh_MO") {
    return Language::kTraditionalChinese;
  }
  if (region == "zh_CN" || region == "zh_SG") return Language::kSimplifiedChinese;
  return Language::kEnglish;
}

Language message_language() {
  return language_of_locale(first_environment_value({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

std::string_view message_text(int id, Language language) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.id == id) return entry.texts[static_cast<std::size_t>(language)];
  }
  return {};
}

std::string locale_charset() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    std::string charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return charset;
  }
  // The locale is not installed: take the character set its name gives.
  const std::string_view name = first_environment_value({"LC_ALL", "LC_CTYPE", "LANG"});
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return "UTF-8";
  return std::string(name.substr(dot + 1, name.find('@') - dot - 1));
}

std::string convert_from_utf8(std::string_view text, const char* charset) {
  const std::string target = std::string(charset) + "//TRANSLIT";
  iconv_t cd = iconv_open(target.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out(text.size() * 4 + 8, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return std::string(text);
  out.resize(out.size() - out_left);
  return out;
}

void present(std::string_view title, std::string_view utf8_text, int style) {
  const std::string text = convert_from_utf8(utf8_text, locale_charset().c_str());
  const std::string title_text(title);
  const Module& m = module();
  if (m.message_handler != nullptr) {
    m.message_handler(title_text.c_str(), text.c_str(), style, m.message_handler_data);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", title_text.c_str(), text.c_str());
}

void report_always(int id, std::string_view title) {
  present(title, message_text(id, message_language()), kStyleExclamation);
}

void report(int id, std::string_view title) {
  if (module().message_switch != 0) report_always(id, title);
}

}  // namespace marlix::core

extern "C" MARLIX_API void marlix_set_message_handler(marlix_message_handler handler,
                                                      void* user_data) {
  marlix::core::module().message_handler = handler;
  marlix::core::module().message_handler_data = handler != nullptr ? user_data : nullptr;
}
