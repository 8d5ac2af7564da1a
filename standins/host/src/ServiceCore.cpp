/*
 * Reaches the service core's exports by finding its module in the process and binding functions by
 * name on every call. Each wrapper falls back to a neutral result (nullopt, false or 0) when the
 * module or export is absent, so callers need no separate load check. Texts the core hands out are
 * copied, then given back to its release export.
 */
#include "ServiceCore.h"

#include <sorvak_standin/Controls.h>

#include <windows.h>

namespace creohost::service {
namespace {

template <class Fn>
Fn bind(const char* name) {
  // Only finds a module already loaded; it neither loads the module nor adds a reference.
  HMODULE module = GetModuleHandleA(kModuleName);
  if (module == nullptr) {
    return nullptr;
  }
  // Goes through void* to turn the FARPROC into the requested function type; a missing export
  // yields nullptr.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using FreeAllocatedStringFn = void (*)(char*);

// A text an export of the core hands out, copied and given back; none when not loaded or null.
std::optional<std::string> takeText(const char* exportName) {
  auto give = bind<char* (*)(void)>(exportName);
  auto release = bind<FreeAllocatedStringFn>("FreeAllocatedString");
  if (give == nullptr || release == nullptr) {
    return std::nullopt;
  }
  char* text = give();
  if (text == nullptr) {
    return std::nullopt;
  }
  // Copied before release, since the buffer is then given back to the core.
  std::string copy(text);
  release(text);
  return copy;
}

}  // namespace

bool loaded() {
  return GetModuleHandleA(kModuleName) != nullptr;
}

bool browserVisit(const std::string& url) {
  auto visit = bind<SorvakStandinBrowserVisitFn>("SorvakStandinBrowserVisit");
  // Only a return of exactly 1 counts as a completed sign-in.
  return visit != nullptr && visit(url.c_str()) == 1;
}

std::optional<std::string> callLogJson() {
  return takeText("SorvakStandinCallLog");
}

long waitingCompletions() {
  auto waiting = bind<SorvakStandinWaitingCompletionsFn>("SorvakStandinWaitingCompletions");
  return waiting == nullptr ? 0 : static_cast<long>(waiting());
}

void markCallCount() {
  if (auto mark = bind<SorvakStandinMarkCallCountFn>("SorvakStandinMarkCallCount")) {
    mark();
  }
}

std::optional<long long> callCount() {
  auto count = bind<SorvakStandinCallCountFn>("SorvakStandinCallCount");
  if (count == nullptr) {
    return std::nullopt;
  }
  return static_cast<long long>(count());
}

bool failCallNumber(unsigned long long k) {
  auto fail = bind<SorvakStandinFailCallNumberFn>("SorvakStandinFailCallNumber");
  // Passes nullptr as the second argument; success is a return of 1.
  return fail != nullptr && fail(static_cast<int64_t>(k), nullptr) == 1;
}

std::optional<std::string> failedCall() {
  return takeText("SorvakStandinFailedCall");
}

}  // namespace creohost::service
