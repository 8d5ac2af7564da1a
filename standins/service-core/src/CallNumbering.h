// The core's calls counted in order, for torture runs: how many calls arrived since a mark, and
// one numbered fault ("the k-th call from now fails") whatever function that call is.
#pragma once

#include "Faults.h"
#include "Functions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace sorvakstandin {

class CallNumbering {
 public:
  // The answer of a failed request when the caller gives no rule of its own.
  static constexpr const char* kDefaultRule = R"({"error":"request failed: injected fault"})";

  // Counts from 0 again; the numbered fault stays as it is.
  void mark();
  std::int64_t count() const;
  // The k-th call from now answers as `ruleJson` says (a fault rule without "function" and
  // "on"); replaces an earlier numbered fault. Throws DocumentError for a bad rule or k < 1.
  void failCallNumber(std::int64_t k, const std::string& ruleJson);
  void clear();
  // Counts this call; the fault rule when it is the numbered one.
  std::optional<FaultRule> take(Function function);
  // The function the numbered fault hit, once it has.
  std::optional<std::string> failedFunction() const;

 private:
  mutable std::mutex mutex;
  std::int64_t calls = 0;     // since the mark
  std::int64_t sinceSet = 0;  // since the numbered fault was set
  std::int64_t failAt = 0;    // 0: none
  nlohmann::json rule;  // parsed once, when set
  std::optional<std::string> failed;
};

}  // namespace sorvakstandin
