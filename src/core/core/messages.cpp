#include "core/messages.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <array>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/charset.h"
#include "core/error.h"
#include "core/held_signals.h"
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

#ifdef _WIN32
Language language_of_ui_language(unsigned short language) {
  if (PRIMARYLANGID(language) != LANG_CHINESE) return Language::kEnglish;
  switch (SUBLANGID(language)) {
    case SUBLANG_CHINESE_TRADITIONAL:
    case SUBLANG_CHINESE_HONGKONG:
    case SUBLANG_CHINESE_MACAU:
      return Language::kTraditionalChinese;
    default:
      return Language::kSimplifiedChinese;
  }
}

Language message_language() {
  return language_of_ui_language(::GetThreadUILanguage());
}
#else
Language message_language() {
  return language_of_locale(first_environment_value({"LC_ALL", "LC_MESSAGES", "LANG"}));
}
#endif

std::string_view message_text(int id, Language language) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.id == id) return entry.texts[static_cast<std::size_t>(language)];
  }
  return {};
}

void present(std::string_view title, std::string_view utf8_text, int style) {
  const std::string text = convert_from_utf8(utf8_text, locale_charset());
  const std::string title_text(title);
  Module& m = module();
  marlix_message_handler handler = nullptr;
  void* handler_data = nullptr;
  {
    const std::lock_guard lock(m.handler_lock);
    handler = m.message_handler;
    handler_data = m.message_handler_data;
  }
  if (handler != nullptr) {
    // The handler may call the library: those calls are calls of their own.
    const SuspendedCall suspended;
    handler(title_text.c_str(), text.c_str(), style, handler_data);
    return;
  }
#ifdef _WIN32
  // A modal box with no owner window; the call returns when the user closes it.
  ::MessageBoxA(nullptr, text.c_str(), title_text.c_str(), static_cast<UINT>(style) | MB_OK);
#else
  // The cause noted so far goes on a second line, so that the reader knows what to mend.
  const std::string cause = noted_cause_line();
  write_to_standard_error(title_text + ": " + text + "\n" +
                          (cause.empty() ? "" : convert_from_utf8(cause, locale_charset()) + "\n"));
#endif
}

void report_always(int id, std::string_view title) {
  present(title, message_text(id, message_language()), kStyleExclamation);
}

void report(int id, std::string_view title) {
  if (job().message_switch != 0) report_always(id, title);
}

void set_message_handler(marlix_message_handler handler, void* user_data) {
  Module& m = module();
  const std::lock_guard lock(m.handler_lock);
  m.message_handler = handler;
  m.message_handler_data = handler != nullptr ? user_data : nullptr;
}

}  // namespace marlix::core
