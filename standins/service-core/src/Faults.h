// Faults set per function from the scenario or by a test: another error text, a replaced or
// damaged payload, a null payload or error, a delay; on every call, the next call, or the n-th
// call counted from when the rule was set.
#pragma once

#include "Functions.h"
#include "Reply.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sorvakstandin {

enum class Damage { None, Malformed, Empty, WrongTypes, Huge, NonUtf8 };

struct FaultRule {
  enum class When { Every, Next, Nth };

  Function function = Function::Initialize;
  When when = When::Every;
  std::int64_t nth = 0;
  std::int64_t delayMs = 0;
  // "error": a text answers that error instead of the request (nothing happens); null makes
  // the reply's error pointer null.
  bool setsError = false;
  std::optional<std::string> error;
  // "payload": a text replaces the payload; null makes it a null pointer.
  bool setsPayload = false;
  std::optional<std::string> payload;
  Damage damage = Damage::None;
  std::int64_t hugeBytes = 4 << 20;

  // Skips the request itself.
  bool answersInstead() const { return setsError && error.has_value(); }
  Reply apply(Reply reply) const;
};

// Throws DocumentError naming what is wrong.
FaultRule readFaultRule(const nlohmann::json& value, const std::string& where);

class FaultTable {
 public:
  void add(FaultRule rule);
  void clear();
  // The rule that applies to this call of `function`, if any; counts the call for every rule.
  std::optional<FaultRule> take(Function function);

 private:
  struct Entry {
    FaultRule rule;
    std::int64_t calls = 0;
    bool spent = false;
  };
  std::mutex mutex;
  std::vector<Entry> entries;
};

}  // namespace sorvakstandin
