// Error messages: the three-language table, the choice of language from the locale, and
// their presentation (standard error, or the application's handler).
#pragma once

#include <string>
#include <string_view>

#include "marlix/marlix.h"

namespace marlix::core {

// Message ids of the table.
inline constexpr int kMessageArgument = 101;
inline constexpr int kMessageMemory = 102;
inline constexpr int kMessageFileOpen = 103;
inline constexpr int kMessageFontSize = 104;
inline constexpr int kMessagePortOpen = 115;
inline constexpr int kMessageUtf8Format = 201;
inline constexpr int kMessageNoMatchedFormat = 202;
inline constexpr int kMessageSoftFontFailed = 203;
inline constexpr int kMessageHuman1 = 300;  // 300 to 304 for human1 to human5
inline constexpr int kMessageDefaultDc = 400;
inline constexpr int kMessageFontFile = 401;
inline constexpr int kMessageOpeningFile = 404;
inline constexpr int kMessageReadingFile = 405;
inline constexpr int kMessageNotBmp = 406;
inline constexpr int kMessageOs2Bmp = 407;
inline constexpr int kMessageDcObject = 408;
inline constexpr int kMessagePictureFormat = 409;
inline constexpr int kMessagePictureDamaged = 410;
inline constexpr int kMessagePictureTooLarge = 411;
inline constexpr int kMessageJobInUse = 412;

inline constexpr int kStyleExclamation = 48;
inline constexpr int kStyleInformation = 64;

enum class Language { kEnglish, kTraditionalChinese, kSimplifiedChinese };

// The language of a locale name such as "zh_TW.UTF-8".
Language language_of_locale(std::string_view locale_name);
#ifdef _WIN32
// The language of a user-interface language id: Chinese (Taiwan, Hong Kong, Macao)
// Traditional Chinese, the other Chinese ones Simplified Chinese, every other one English.
Language language_of_ui_language(unsigned short language);
#endif
// The language of the messages: on Linux the process environment's (LC_ALL, then
// LC_MESSAGES, then LANG), on Windows the calling thread's user-interface language.
Language message_language();

// The UTF-8 text of a message id; empty for an id that is not in the table.
std::string_view message_text(int id, Language language);

// Shows a text under a title: the application's handler, or one line on standard error
// with the cause the running call has noted so far on a second line (core/error.h); on
// Windows a message box, MessageBoxA with the style and an OK button.
// Blocks until the handler returns. Takes the text in UTF-8 and converts it first.
void present(std::string_view title, std::string_view utf8_text, int style);

// Shows message `id` titled `title` with the exclamation icon while the message switch is
// on. Nothing else changes.
void report(int id, std::string_view title);
// The same whatever the message switch says.
void report_always(int id, std::string_view title);

// The application's handler of every message shown (null: standard error) and the data it
// gets with each.
void set_message_handler(marlix_message_handler handler, void* user_data);

}  // namespace marlix::core
