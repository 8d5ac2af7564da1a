/*
 * Splits the text into lines, drops a trailing CR from each, then reads four-line entries and
 * skips blank lines between them; any other shape rejects the whole text.
 */
#include "MessageFile.h"

#include <sstream>
#include <vector>

namespace creostandin::detail {

std::optional<std::map<std::string, MessageText>> parseMessageFile(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream stream(content);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  std::map<std::string, MessageText> entries;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    // Lines K, E, T, #, X fail at X, which lacks three lines after it. The two text lines may be
    // blank; only the key may not.
    if (i + 3 >= lines.size() || lines[i + 3] != "#" || lines[i] == "#") {
      return std::nullopt;
    }
    entries[lines[i]] = MessageText{lines[i + 1], lines[i + 2]};
    i += 4;
  }
  return entries;
}

}  // namespace creostandin::detail
