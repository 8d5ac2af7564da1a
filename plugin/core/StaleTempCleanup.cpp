// Start-up removal of session temporary directories left behind by Creo sessions that ended.
// Only names of the exact session form count: the base may hold other programs' "pelorin-..."
// folders, and when it is Creo's working directory, the designer's own. A directory whose owner
// marker names a running process belongs to another Creo session and stays; in the working
// directory only a marker naming a finished process lets a directory go. Links are removed
// themselves, never followed.
#include "SessionTempDirectory.h"

#include "FileRemoval.h"
#include "Logging.h"
#include "TempDirectoryOwner.h"
#include "WideText.h"

#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kDirectoryPrefix[] = "pelorin-";
constexpr size_t kPrefixLength = sizeof kDirectoryPrefix - 1;
constexpr size_t kIdLength = 16;

bool hasSessionPrefix(const std::string& name) {
  return name.compare(0, kPrefixLength, kDirectoryPrefix) == 0;
}

// "pelorin-" and 16 lower-case hexadecimal digits, as makeSessionId writes them.
bool isSessionName(const std::string& name) {
  if (name.size() != kPrefixLength + kIdLength || !hasSessionPrefix(name)) {
    return false;
  }
  for (size_t i = kPrefixLength; i < name.size(); ++i) {
    const char ch = name[i];
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) {
      return false;
    }
  }
  return true;
}

struct Totals {
  std::uint64_t directories = 0;
  std::uint64_t entries = 0;
};

void removeStaleEntry(const fs::path& entry, bool inWorkingDirectory, Totals& totals) {
  if (isLinkOrJunction(entry)) {
    if (inWorkingDirectory) {
      return;  // a link carries no owner marker of its own
    }
    // Only a link to a directory looks like a session directory; the link itself goes.
    std::error_code targetError;
    if (!fs::is_directory(fs::status(entry, targetError))) {
      return;
    }
  } else {
    std::error_code statusError;
    const fs::file_status status = fs::symlink_status(entry, statusError);
    if (statusError || status.type() != fs::file_type::directory) {
      return;
    }
    const OwnerState owner = ownerState(entry);
    if (owner == OwnerState::Running) {
      logDebug("Keeping temp directory of a running Creo session: path=", pathToUtf8(entry));
      return;
    }
    if (owner == OwnerState::Unknown && inWorkingDirectory) {
      logDebug("Keeping temp directory without a readable owner marker in the working directory: path=",
               pathToUtf8(entry));
      return;
    }
  }
  std::error_code error;
  const std::uintmax_t removed = removeOwnedDirectoryTree(entry, error);
  if (error) {
    logWarning("Failed to remove stale temp directory: path=", entry, ", code=", error.value(),
               ", message=", error.message());
    return;
  }
  ++totals.directories;
  totals.entries += removed;
}

}  // namespace

void cleanupStaleTempDirectories() {
  try {
    if (cleanupSkippedForRetention()) {
      return;
    }
    const fs::path base = baseTempDirectory();
    const bool inWorkingDirectory = baseIsWorkingDirectory();
    std::vector<fs::path> candidates;
    std::error_code error;
    fs::directory_iterator it(base, error);
    if (error) {
      logWarning("Error iterating temp directory during stale cleanup: code=", error.value(),
                 ", message=", error.message());
    } else {
      for (fs::directory_iterator end; it != end; ++it) {
        const std::string name = pathToUtf8(it->path().filename());
        if (isSessionName(name)) {
          candidates.push_back(it->path());
        } else if (hasSessionPrefix(name)) {
          logDebug("Skipping temp entry that is not a session directory: path=", it->path());
        }
      }
    }
    Totals totals;
    for (const fs::path& candidate : candidates) {
      removeStaleEntry(candidate, inWorkingDirectory, totals);
    }
    if (totals.directories == 0) {
      logDebug("No stale pelorin temp directories found.");
    } else {
      logDebug("Stale temp directory cleanup complete: dirs_removed=", totals.directories,
               ", entries_removed=", totals.entries);
    }
  } catch (...) {
    logWarning("Stale temp directory cleanup threw unknown exception.");
  }
}
