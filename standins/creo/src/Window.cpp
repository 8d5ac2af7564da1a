// Windows and the embedded browser.
#include <pfcWindow.h>

#include <creo_standin/Calls.h>

#include "WorldState.h"

using namespace creostandin;
using namespace creostandin::detail;

// Backs toolkit windows with the shared world state. addWindow numbers windows and lists them.
// Each window's browser size and every URL it is sent to are kept as world records, and a listener
// set by a test hears each navigation. Every read or write of the world goes through the world
// lock. The read functions return copies of the records.
pfcWindow::pfcWindow(xint id) : id_(id) {}

xint pfcWindow::GetId() const {
  CREO_STANDIN_CALL("pfcWindow::GetId", std::to_string(id_));
  return id_;
}

void pfcWindow::SetBrowserSize(xreal size) {
  CREO_STANDIN_CALL("pfcWindow::SetBrowserSize", std::to_string(id_));
  WorldLock lock(worldMutex());
  world().browserSizes[id_] = size;
}

void pfcWindow::SetURL(const xstring& url) {
  CREO_STANDIN_CALL("pfcWindow::SetURL", std::to_string(id_));
  const std::string address = utf8(url);
  std::function<void(const std::string&)> listener;
  {
    WorldLock lock(worldMutex());
    const auto size = world().browserSizes.find(id_);
    // A window whose browser size was never set records -1.0 as its size.
    world().navigations.push_back(Navigation{id_, address, size == world().browserSizes.end() ? -1.0 : size->second});
    listener = world().navigationListener;
  }
  // The listener was copied while the lock was held and runs only after the lock is released, so
  // the world is not held while it works.
  if (listener) {
    listener(address);
  }
}

namespace creostandin {

int addWindow() {
  WorldLock lock(worldMutex());
  // Ids follow the map's size, so with windows 1 and 2 present the new window gets id 3.
  const int id = static_cast<int>(world().windows.size()) + 1;
  world().windows[id] = pfcWindow_ptr(new pfcWindow(id));
  // The first window added becomes current, unless setCurrentWindow already chose one.
  if (world().currentWindow == 0) {
    world().currentWindow = id;
  }
  return id;
}

void setCurrentWindow(int id) {
  WorldLock lock(worldMutex());
  world().currentWindow = id;
}

int currentWindow() {
  WorldLock lock(worldMutex());
  return world().currentWindow;
}

std::vector<Navigation> navigations() {
  WorldLock lock(worldMutex());
  return world().navigations;
}

std::vector<int> currentWindowChanges() {
  WorldLock lock(worldMutex());
  return world().currentWindowChanges;
}

void setNavigationListener(std::function<void(const std::string& url)> listener) {
  WorldLock lock(worldMutex());
  world().navigationListener = std::move(listener);
}

}  // namespace creostandin
