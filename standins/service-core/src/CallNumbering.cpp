#include "CallNumbering.h"

#include "JsonReader.h"

namespace sorvakstandin {
namespace {

using nlohmann::json;

// The numbered rule as a scenario rule of `function`, firing now.
FaultRule ruleFor(json value, Function function) {
  value["function"] = functionName(function);
  value.erase("on");
  return readFaultRule(value, "numbered fault");
}

}  // namespace

void CallNumbering::mark() {
  std::lock_guard<std::mutex> lock(mutex);
  calls = 0;
}

std::int64_t CallNumbering::count() const {
  std::lock_guard<std::mutex> lock(mutex);
  return calls;
}

void CallNumbering::failCallNumber(std::int64_t k, const std::string& ruleJson) {
  if (k < 1) throw DocumentError("numbered fault: a call number from 1 on");
  const json value = json::parse(ruleJson, nullptr, false);
  if (!value.is_object() || value.contains("function")) {
    throw DocumentError("numbered fault: a fault rule object without \"function\"");
  }
  // Checked now against a function with a reply, so a bad rule is refused when it is set.
  ruleFor(value, Function::GetCurrentUser);
  std::lock_guard<std::mutex> lock(mutex);
  sinceSet = 0;
  failAt = k;
  rule = value;
  failed.reset();
}

void CallNumbering::clear() {
  std::lock_guard<std::mutex> lock(mutex);
  calls = 0;
  sinceSet = 0;
  failAt = 0;
  failed.reset();
}

std::optional<FaultRule> CallNumbering::take(Function function) {
  std::lock_guard<std::mutex> lock(mutex);
  ++calls;
  if (failAt == 0 || ++sinceSet != failAt) return std::nullopt;
  failAt = 0;
  failed = functionName(function);
  if (!returnsText(function)) {
    // A setter has no reply to carry the failure: the request is dropped.
    FaultRule dropped;
    dropped.function = function;
    return dropped;
  }
  return ruleFor(rule, function);
}

std::optional<std::string> CallNumbering::failedFunction() const {
  std::lock_guard<std::mutex> lock(mutex);
  return failed;
}

}  // namespace sorvakstandin
