// Start-up removal of session temporary directories left behind by Creo sessions that ended.
// A directory whose owner marker names a running process belongs to another Creo session and
// stays; links are removed themselves, never followed.
#include "SessionTempDirectory.h"

#include "FileRemoval.h"
#include "Logging.h"
#include "TempDirectoryOwner.h"
#include "WideText.h"

#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kDirectoryPrefix[] = "pelorin-";

bool hasSessionPrefix(const fs::path& entry) {
  return pathToUtf8(entry.filename()).compare(0, sizeof kDirectoryPrefix - 1, kDirectoryPrefix) == 0;
}

struct Totals {
  std::uint64_t directories = 0;
  std::uint64_t entries = 0;
};

void removeStaleEntry(const fs::path& entry, Totals& totals) {
  if (isLinkOrJunction(entry)) {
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
    if (ownerIsRunning(entry)) {
      logDebug("Keeping temp directory of a running Creo session: path=", pathToUtf8(entry));
      return;
    }
  }
  std::error_code error;
  const std::uintmax_t removed = removeTreeWithoutFollowingLinks(entry, error);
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
    std::vector<fs::path> candidates;
    std::error_code error;
    fs::directory_iterator it(base, error);
    if (error) {
      logWarning("Error iterating temp directory during stale cleanup: code=", error.value(),
                 ", message=", error.message());
    } else {
      for (fs::directory_iterator end; it != end; ++it) {
        if (hasSessionPrefix(it->path())) {
          candidates.push_back(it->path());
        }
      }
    }
    Totals totals;
    for (const fs::path& candidate : candidates) {
      removeStaleEntry(candidate, totals);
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
