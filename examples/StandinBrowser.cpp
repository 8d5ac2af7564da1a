#include "StandinBrowser.h"

#include <sorvak_standin/Controls.h>

#include <windows.h>

namespace example {

bool visitWithStandinBrowser(const std::string& address) {
  HMODULE core = GetModuleHandleA("sorvak-windows-amd64.dll");
  if (core == nullptr) return false;
  FARPROC found = GetProcAddress(core, "SorvakStandinBrowserVisit");
  if (found == nullptr) return false;
  // Through void(*)(), the one function type a cast may pass through without a warning.
  auto visit = reinterpret_cast<SorvakStandinBrowserVisitFn>(reinterpret_cast<void (*)()>(found));
  return visit(address.c_str()) == 1;
}

}  // namespace example
