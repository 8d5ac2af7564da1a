#include "ServiceCore.h"

#include <sorvak_standin/Controls.h>

#include <windows.h>

namespace creohost::service {
namespace {

template <class Fn>
Fn bind(const char* name) {
  HMODULE module = GetModuleHandleA(kModuleName);
  if (module == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using FreeAllocatedStringFn = void (*)(char*);

}  // namespace

bool loaded() {
  return GetModuleHandleA(kModuleName) != nullptr;
}

bool browserVisit(const std::string& url) {
  auto visit = bind<SorvakStandinBrowserVisitFn>("SorvakStandinBrowserVisit");
  return visit != nullptr && visit(url.c_str()) == 1;
}

std::optional<std::string> callLogJson() {
  auto callLog = bind<SorvakStandinCallLogFn>("SorvakStandinCallLog");
  auto release = bind<FreeAllocatedStringFn>("FreeAllocatedString");
  if (callLog == nullptr || release == nullptr) {
    return std::nullopt;
  }
  char* text = callLog();
  if (text == nullptr) {
    return std::nullopt;
  }
  std::string copy(text);
  release(text);
  return copy;
}

long waitingCompletions() {
  auto waiting = bind<SorvakStandinWaitingCompletionsFn>("SorvakStandinWaitingCompletions");
  return waiting == nullptr ? 0 : static_cast<long>(waiting());
}

}  // namespace creohost::service
