/*
 * Parses ribbon definition text line by line into the list of command names it places. Each line
 * is split into words by a quote-aware tokenizer; the parser then tracks whether the header, a tab
 * and a group have been seen, accepting command lines only inside a group. Any malformed line, an
 * unclosed quote or a file with no command gives no result.
 */
#include "RibbonFile.h"

#include <sstream>

namespace creostandin::detail {
namespace {

// Whitespace-separated words; a word in double quotes may hold spaces. None when a quote is open.
std::optional<std::vector<std::string>> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      // An unclosed quote makes the whole line, and so the whole file, invalid.
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        return std::nullopt;
      }
      out.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
      ++end;
    }
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

std::optional<RibbonDefinition> parseRibbonFile(const std::string& content) {
  RibbonDefinition definition;
  bool header = false;
  bool inTab = false;
  bool inGroup = false;
  std::istringstream stream(content);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const auto parts = words(line);
    if (!parts) {
      return std::nullopt;
    }
    // Only a line whose first word begins with '#' is a comment; a trailing "# note" adds words
    // and fails the word-count checks below.
    if (parts->empty() || (*parts)[0][0] == '#') {
      continue;
    }
    const std::vector<std::string>& w = *parts;
    if (!header) {
      if (w.size() != 2 || w[0] != "ribbon" || w[1] != "1") {
        return std::nullopt;
      }
      header = true;
    } else if (w[0] == "tab" && w.size() == 3) {
      inTab = true;
      inGroup = false;
    } else if (w[0] == "group" && w.size() == 3 && inTab) {
      inGroup = true;
    } else if (w[0] == "command" && w.size() == 3 && inGroup && (w[2] == "large" || w[2] == "small")) {
      definition.commands.push_back(w[1]);
    } else {
      return std::nullopt;
    }
  }
  if (definition.commands.empty()) {
    return std::nullopt;
  }
  return definition;
}

}  // namespace creostandin::detail
