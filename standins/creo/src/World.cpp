// The world API: state, reset, and the start-up controls.
#include <creo_standin/Calls.h>
#include <creo_standin/World.h>

#include "WorldState.h"

#include <utility>

namespace creostandin {
namespace detail {

WorldState& world() {
  static WorldState* state = new WorldState();  // never destroyed: toolkit handles may outlive main
  return *state;
}

// Starts at 1, and resetWorld raises it by one while holding the world lock.
int& worldGeneration() {
  static int generation = 1;
  return generation;
}

std::recursive_mutex& worldMutex() {
  // The mutex is recursive, so world functions that call one another on the same thread do not
  // deadlock. Like the state, it is allocated once and never freed.
  static auto* mutex = new std::recursive_mutex();
  return *mutex;
}

}  // namespace detail

using detail::world;
using detail::WorldLock;
using detail::worldMutex;

void resetWorld() {
  // The old state is swapped into this local, so its toolkit objects are destroyed when the
  // function returns, after the lock has been given up.
  detail::WorldState old;
  {
    WorldLock lock(worldMutex());
    std::swap(old, world());
    ++detail::worldGeneration();
  }
  // Faults and the call log are cleared, and call recording is turned back on, outside the world
  // lock.
  clearFaults();
  clearCallLog();
  setCallRecording(true);
}

void setSessionMode(SessionMode mode) {
  WorldLock lock(worldMutex());
  world().sessionMode = mode;
  // Dropping the session makes the next use create one for the new mode.
  world().session.reset();
}

void setDisplayDateCode(const std::string& text) {
  WorldLock lock(worldMutex());
  world().displayDateCode = text;
}

void hideTextResource(const std::string& fileName) {
  WorldLock lock(worldMutex());
  world().hiddenResources.insert(fileName);
}

void hideMessageKey(const std::string& key) {
  WorldLock lock(worldMutex());
  world().hiddenMessageKeys.insert(key);
}

void addExistingCommand(const std::string& name) {
  WorldLock lock(worldMutex());
  // The command is registered with a null listener, so it exists by name, yet pressCommand reports
  // false for it.
  world().commands[name] = detail::Access::makeCommand(name, pfcUICommandActionListener_ptr());
}

bool pressCommand(const std::string& name) {
  // The listener handle is copied under the lock, and OnCommand runs only after the lock is
  // released. The result is false both for an unknown name and for a command without a listener.
  pfcUICommandActionListener_ptr listener;
  {
    WorldLock lock(worldMutex());
    const auto found = world().commands.find(name);
    if (found == world().commands.end()) {
      return false;
    }
    listener = detail::Access::data(*found->second).listener;
  }
  if (listener.isnull()) {
    return false;
  }
  listener->OnCommand();
  return true;
}

std::optional<CommandInfo> commandInfo(const std::string& name) {
  WorldLock lock(worldMutex());
  const auto found = world().commands.find(name);
  if (found == world().commands.end()) {
    return std::nullopt;
  }
  const detail::CommandData& data = detail::Access::data(*found->second);
  CommandInfo info = data.info;
  info.hasListener = !data.listener.isnull();
  // A command without a listener reports 0 references.
  info.listenerReferences = data.listener.isnull() ? 0 : data.listener->xrc_refcount();
  return info;
}

std::vector<std::string> commandNames() {
  WorldLock lock(worldMutex());
  std::vector<std::string> names;
  for (const auto& entry : world().commands) {
    names.push_back(entry.first);
  }
  return names;
}

RibbonInfo ribbonInfo() {
  WorldLock lock(worldMutex());
  return world().ribbon;
}

long outstandingSessionHandles() {
  WorldLock lock(worldMutex());
  const pfcSession_ptr& session = world().session;
  // Subtracts the reference that world().session holds itself, so a session held nowhere else
  // counts as 0 and a missing one also gives 0.
  return session.isnull() ? 0 : session->xrc_refcount() - 1;
}

}  // namespace creostandin
