// The world API for configuration options, the Windchill workspace, backups and exports.
#include <creo_standin/World.h>

#include "WorldState.h"

#include <set>

namespace creostandin {

using detail::world;
using detail::WorldLock;
using detail::worldMutex;

void setConfigOption(const std::string& name, const std::string& value) {
  WorldLock lock(worldMutex());
  world().options[name] = value;
}

std::optional<std::string> configOption(const std::string& name) {
  WorldLock lock(worldMutex());
  const auto found = world().options.find(name);
  // An option that was never set returns nothing, which tells it apart from an option set to an
  // empty string.
  return found == world().options.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::vector<std::filesystem::path> modelFolders() {
  WorldLock lock(worldMutex());
  // A std::set sorts the folders and drops repeats, so models loaded from C:/w/a.prt and
  // C:/w/b.asm give the single folder C:/w.
  std::set<std::filesystem::path> folders;
  for (const pfcModel_ptr& model : world().models) {
    const std::string& origin = detail::Access::data(*model).origin;
    // Local files only: a workspace origin ("wtws://...") names no folder of this machine.
    if (origin.empty() || origin.find("://") != std::string::npos) {
      continue;
    }
    const std::filesystem::path folder = std::filesystem::u8path(origin).parent_path();
    // A bare file name has an empty parent and adds no folder.
    if (!folder.empty()) {
      folders.insert(folder);
    }
  }
  return std::vector<std::filesystem::path>(folders.begin(), folders.end());
}

std::vector<ConfigWrite> configOptionHistory() {
  WorldLock lock(worldMutex());
  return world().optionHistory;
}

void addWorkspaceFile(const std::string& origin, const std::string& content) {
  WorldLock lock(worldMutex());
  // operator[] creates the entry on first use, so content, time and outcome can be set in any
  // order. Fields not yet set keep their defaults: Copies, and the time of creation.
  world().workspace[origin].content = content;
}

void setWorkspaceFileTime(const std::string& origin, std::chrono::system_clock::time_point time) {
  WorldLock lock(worldMutex());
  world().workspace[origin].lastWrite = time;
}

void setCopyOutcome(const std::string& origin, CopyOutcome outcome) {
  WorldLock lock(worldMutex());
  world().workspace[origin].outcome = outcome;
}

int workspaceCopyCount(const std::string& origin) {
  WorldLock lock(worldMutex());
  int count = 0;
  for (const auto& entry : world().workspaceCopies) {
    // An empty origin sums the copies of every origin.
    if (origin.empty() || entry.first == origin) {
      count += entry.second;
    }
  }
  return count;
}

std::string workspaceLocalName(const std::string& origin) {
  // Keeps the text after the last slash, then cuts it at the first bar, so "ws/a.prt|2" gives
  // "a.prt". A string with neither character comes back whole.
  const size_t slash = origin.rfind('/');
  std::string name = slash == std::string::npos ? origin : origin.substr(slash + 1);
  const size_t bar = name.find('|');
  return bar == std::string::npos ? name : name.substr(0, bar);
}

std::vector<BackupRecord> backups() {
  WorldLock lock(worldMutex());
  return world().backups;
}

std::vector<ExportRecord> exports() {
  WorldLock lock(worldMutex());
  return world().exports;
}

}  // namespace creostandin
