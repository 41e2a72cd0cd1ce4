#pragma once
// The quoted strings of PO files: "text with \"C\" escapes".

#include <string>
#include <string_view>

namespace tilor::i18n {

// The text of the first quoted string in s, with the
// escapes \n \t \r \" \\ \' \? \a \b \f \v, octal \ooo and hex \xhh decoded.
// An unknown escape keeps its backslash; a missing closing quote ends the
// string at the end of s; anything after the closing quote is ignored. When s
// holds no quote at all, the result is empty.
std::string DecodePoString(std::string_view s);

}  // namespace tilor::i18n
