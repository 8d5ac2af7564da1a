// Scripted-user scenarios from JSON (creo-host passes them): an array of action objects.
#include "State.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace creostandin {
namespace dialogs {
namespace {

using nlohmann::json;

// Every validation error names the zero-based index of the offending action. For example, a second
// element without "component" gives "scenario action 1: needs \"component\"".
[[noreturn]] void bad(std::size_t index, const std::string& what) {
  throw std::invalid_argument("scenario action " + std::to_string(index) + ": " + what);
}

// An absent optional key yields an empty string. A key that is present must be a non-empty JSON
// string even when it is optional, so {"item": ""} or {"item": 3} is rejected on any kind of
// action.
std::string textField(const json& item, std::size_t index, const char* key, bool required) {
  const auto found = item.find(key);
  if (found == item.end()) {
    if (required) {
      bad(index, std::string("needs \"") + key + "\"");
    }
    return std::string();
  }
  if (!found->is_string() || found->get<std::string>().empty()) {
    bad(index, std::string("\"") + key + "\" must be a non-empty text");
  }
  return found->get<std::string>();
}

UserAction toAction(const json& item, std::size_t index) {
  if (!item.is_object()) {
    bad(index, "must be an object");
  }
  // Keys are checked against the union of every action kind's fields. A known key that does not
  // belong to the kind, such as "item" on a press, passes this check and is then ignored.
  static const char* known[] = {"dialog", "action", "component", "item", "condition", "timeoutMs", "duringReturning"};
  for (const auto& member : item.items()) {
    bool ok = false;
    for (const char* k : known) {
      ok = ok || member.key() == k;
    }
    if (!ok) {
      bad(index, "unknown key \"" + member.key() + "\"");
    }
  }
  UserAction a;
  a.dialog = textField(item, index, "dialog", true);
  const std::string kind = textField(item, index, "action", true);
  // Each kind reads only the fields it needs; close needs nothing beyond "dialog".
  if (kind == "press") {
    a.kind = ActionKind::Press;
    a.component = textField(item, index, "component", true);
  } else if (kind == "select") {
    a.kind = ActionKind::Select;
    a.component = textField(item, index, "component", true);
    a.item = textField(item, index, "item", true);
  } else if (kind == "close") {
    a.kind = ActionKind::Close;
  } else if (kind == "wait") {
    a.kind = ActionKind::Wait;
    a.condition = textField(item, index, "condition", true);
  } else if (kind == "ribbon") {
    a.kind = ActionKind::Ribbon;
    a.component = textField(item, index, "component", true);
  } else {
    bad(index, "\"action\" must be press, select, close, wait or ribbon, not \"" + kind + "\"");
  }
  // "timeoutMs" and "duringReturning" are accepted on any kind; when absent, the UserAction keeps
  // its default values.
  if (item.contains("timeoutMs")) {
    const json& t = item["timeoutMs"];
    // Only non-negative integers pass: 100 becomes 100 ms, while -4 or 1.5 throw.
    if (!t.is_number_integer() || t.get<long long>() < 0) {
      bad(index, "\"timeoutMs\" must be a whole number of milliseconds");
    }
    a.timeout = std::chrono::milliseconds(t.get<long long>());
  }
  if (item.contains("duringReturning")) {
    if (!item["duringReturning"].is_boolean()) {
      bad(index, "\"duringReturning\" must be true or false");
    }
    a.duringReturning = item["duringReturning"].get<bool>();
  }
  return a;
}

}  // namespace

std::size_t loadScenario(const std::string& jsonText) {
  json doc;
  try {
    doc = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    throw std::invalid_argument(std::string("scenario is not valid JSON: ") + e.what());
  }
  if (!doc.is_array()) {
    throw std::invalid_argument("scenario must be a JSON array of actions");
  }
  // Every element is converted before any is queued, so a fault in any element leaves the queue
  // exactly as it was.
  std::vector<UserAction> actions;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    actions.push_back(toAction(doc[i], i));
  }
  // Actions reach queueAction in array order.
  for (UserAction& a : actions) {
    queueAction(std::move(a));
  }
  // The result is the number of actions queued, which is the array's length.
  return actions.size();
}

std::size_t loadScenarioFile(const std::string& utf8Path) {
  // u8path reads the argument as UTF-8 whatever the platform's native path encoding is; binary
  // mode passes the bytes unchanged to the JSON parser.
  std::ifstream in(std::filesystem::u8path(utf8Path), std::ios::binary);
  if (!in) {
    throw std::invalid_argument("cannot read scenario file \"" + utf8Path + "\"");
  }
  std::ostringstream content;
  content << in.rdbuf();
  return loadScenario(content.str());
}

}  // namespace dialogs
}  // namespace creostandin
