// Every call that reaches the core, with its decoded arguments, thread and time: kept in
// memory and appended as one JSON line to <state>/calls.jsonl, tokens masked in both.
#pragma once

#include "Arguments.h"
#include "TokenMask.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace sorvakstandin {

class CallLog {
 public:
  explicit CallLog(const TokenMask& mask);

  // Starts a new in-memory log; lines go to `file` from now on (empty: nowhere).
  void restart(const std::filesystem::path& file);
  void record(const std::string& function, const Arguments& arguments);
  std::string toJson() const;

 private:
  const TokenMask& mask;
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  std::filesystem::path file;
  std::int64_t sequence = 0;
};

}  // namespace sorvakstandin
