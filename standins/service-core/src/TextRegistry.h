// Every text the core hands out is allocated here and released only through
// FreeAllocatedString, so tests can prove the client frees what it gets, and a release of a
// pointer the core never handed out (or already took back) is counted instead of crashing.
#pragma once

#include "Reply.h"

#include <nubrix/SorvakAbi.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace sorvakstandin {

class TextRegistry {
 public:
  static TextRegistry& instance();

  char* allocate(const std::string& text);
  SorvakStringReturnHolder holder(const Reply& reply);
  void release(char* text);

  std::int64_t outstanding() const;
  std::int64_t unknownReleases() const;
  // Forgets the counters; texts still out stay releasable.
  void resetCounters();

 private:
  mutable std::mutex mutex;
  std::unordered_set<const char*> live;
  std::int64_t unknown = 0;
};

}  // namespace sorvakstandin
