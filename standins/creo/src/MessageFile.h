// Creo message files: entries of four lines (key, English text, translated text, "#").
#pragma once

#include <map>
#include <optional>
#include <string>

namespace creostandin::detail {

struct MessageText {
  std::string english;
  std::string translated;
};

// The entries by key, or none when the text does not follow the format. Blank lines between
// entries are allowed; CR LF line ends are accepted.
std::optional<std::map<std::string, MessageText>> parseMessageFile(const std::string& content);

}  // namespace creostandin::detail
