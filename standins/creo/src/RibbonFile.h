// Ribbon definition files (toolkitribbonui.rbn): a line-based layout of tabs, groups and the
// commands placed in them.
//
//   # comment
//   ribbon 1
//   tab <id> "<label>"
//   group <id> "<label>"          (inside the last tab)
//   command <name> large|small    (inside the last group)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace creostandin::detail {

struct RibbonDefinition {
  std::vector<std::string> commands;
};

// The definition, or none when the text breaks the format or places no command.
std::optional<RibbonDefinition> parseRibbonFile(const std::string& content);

}  // namespace creostandin::detail
