/*
 * Hands out one temporary directory per upload scope under the resolved base directory, and
 * removes it again. The base path, the current session id and the scope key are file-level state,
 * guarded by a spin lock. getScopedSessionTempDirectory reuses the current directory while the key
 * is unchanged and rebuilds it if it vanished. On a new key it removes the old directory, unless
 * retention is set, and allocates a fresh name. Each new directory is first built under a hidden
 * unfinished name and given this process's owner marker. Only then is it moved to its session
 * name, so start-up clean-up in another Creo session never sees it there without a marker.
 */
#include "SessionTempDirectory.h"

#include "FileMove.h"
#include "FileRemoval.h"
#include "Logging.h"
#include "PelorinProperties.h"
#include "TempDirectoryOwner.h"
#include "WideText.h"

#include <windows.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr char kDirectoryPrefix[] = "pelorin-";
// A new directory is made under this name first, outside what the start-up clean-up considers,
// and takes its session name only once its owner marker is in it.
constexpr char kUnfinishedPrefix[] = ".pelorin-new-";
// Stands in for an empty scope key, so repeated empty requests compare equal and reuse one
// directory.
constexpr char kDefaultScope[] = "__default__";
// How many fresh ids are tried before allocation gives up and throws; each try builds a new id
// from the clock, the thread and the counter.
constexpr int kMostAttempts = 32;
// The buffer size, in wide characters, handed to GetTempPathW; a returned length at or above it
// means the path did not fit.
constexpr DWORD kTempPathRoom = 261;

// Guarded by `lock` (the base directory is only written under it or during start-up).
std::optional<fs::path> baseDirectory;
// Set together with baseDirectory: true when the base fell back to the current working directory,
// which makes stale clean-up keep directories that have no readable marker.
bool baseIsWorkingDirectoryFallback = false;
// The hex id of the current session directory; empty before the first allocation, after a scope
// switch and after clean-up.
std::optional<std::string> sessionId;
// The key the current directory belongs to, compared on every request to choose between reuse and
// rotation.
std::optional<std::string> scopeKey;
// 0 means free and 1 means held; only SpinLock writes it.
std::atomic<std::int32_t> lock{0};
// Never reset, so ids made in the same nanosecond on the same thread still differ.
std::atomic<std::uint64_t> idCounter{0};

// A scoped lock: the constructor yields until it swaps 0 for 1, and the destructor stores 0. It is
// not reentrant, so a holder must not call anything that takes it again.
class SpinLock {
 public:
  SpinLock() {
    // The acquire here pairs with the release in the destructor, so state written under the lock
    // is seen by the next holder.
    while (lock.exchange(1, std::memory_order_acquire) == 1) {
      std::this_thread::yield();
    }
  }
  ~SpinLock() { lock.store(0, std::memory_order_release); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;
};

// Valid only while both baseDirectory and sessionId are set; sessionId is only set after the base
// has been resolved.
fs::path sessionTempDirectoryPath() {
  return *baseDirectory / (kDirectoryPrefix + *sessionId);
}


// Hashes the four bytes of value, lowest byte first: each byte is xored in, then the hash is
// multiplied by the fixed constant.
std::uint64_t fnv1a(std::uint32_t value) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (int shift = 0; shift < 32; shift += 8) {
    hash ^= (value >> shift) & 0xFFu;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

// Whether the directory is there (links followed) and holds an owner marker: one look-up.
bool hasOwnerMarker(const fs::path& directory) {
  std::error_code error;
  // The error-code overload does not throw; a permission or path error reads as no marker.
  return fs::exists(directory / kOwnerMarkerName, error);
}

// A directory made again under the same name gets its owner marker again.
void ensureOwnerMarker(const fs::path& directory) {
  // Writes only when no marker is found; a failed write is logged and the directory is still used.
  if (!hasOwnerMarker(directory) && !writeOwnerMarker(directory)) {
    logWarning("Failed to write the owner marker of session temp directory: path=", directory);
  }
}

// Created: moved into place with its marker. NameTaken: a directory already holds the name.
// MarkerFailed: the marker could not be written and the new directory was removed. Failed: a
// filesystem error, left in the caller's error code.
enum class Made { Created, NameTaken, MarkerFailed, Failed };

// Makes base / ("pelorin-" + id) holding this process's owner marker: no other Creo session's
// start-up clean-up ever sees it under that name without the marker. An existing directory of
// that name is NameTaken; an error is left in `error`.
Made makeOwnedDirectory(const fs::path& base, const std::string& id, std::error_code& error) {
  const fs::path target = base / (kDirectoryPrefix + id);
  const fs::path unfinished = base / (kUnfinishedPrefix + id);
  // create_directory returns false with no error when the name exists, so a leftover unfinished
  // directory with this id also counts as NameTaken.
  if (!fs::create_directory(unfinished, error)) {
    return error ? Made::Failed : Made::NameTaken;
  }
  std::error_code ignored;
  if (!writeOwnerMarker(unfinished)) {
    logWarning("Failed to write the owner marker of a new session temp directory; not using it. path=", unfinished);
    removeTreeWithoutFollowingLinks(unfinished, ignored);
    return Made::MarkerFailed;
  }
  // The session name appears only after the marker is in place; on any failure the unfinished
  // directory is removed below.
  if (moveWithoutReplacing(unfinished, target, error)) {
    return Made::Created;
  }
  removeTreeWithoutFollowingLinks(unfinished, ignored);
  // NameTaken only when nameAlreadyTaken judges the error so and a real directory, not a link,
  // sits at the target; anything else stays Failed with its error.
  if (nameAlreadyTaken(error) && fs::is_directory(fs::symlink_status(target, ignored))) {
    error.clear();
    return Made::NameTaken;
  }
  return Made::Failed;
}

}  // namespace

// The property is read on every clean-up and not cached here.
bool cleanupSkippedForRetention() {
  if (!isTrueValue(PelorinProperties::get("pelorin_creo_retain_temp_files"))) {
    return false;
  }
  logDebug("Skipping cleanup as the property pelorin_creo_retain_temp_files is set to true.");
  return true;
}

// A case-insensitive match of exactly TRUE: "true" and "True" pass, while " true" and "1" do not.
bool isTrueValue(const std::string& text) {
  std::string upper = text;
  for (char& ch : upper) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return upper == "TRUE";
}

// Mixes the steady clock in nanoseconds, a hash of the calling thread id and a process-wide
// counter into 64 bits, written as 16 lower-case hex digits, the form that stale clean-up accepts.
// Uniqueness is not guaranteed, so callers retry on a taken name.
std::string makeSessionId() {
  const auto n = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
  const std::uint64_t h = fnv1a(GetCurrentThreadId());
  const std::uint64_t c = idCounter.fetch_add(1);
  // The counter is multiplied by an odd constant to spread consecutive values, the thread hash is
  // shifted left one bit, and everything is xored with the time.
  const std::uint64_t value = (c * 0x9E3779B97F4A7C15ULL) ^ (h << 1) ^ n;
  char text[17];
  // %016llx always gives exactly 16 digits, so with the terminator the text fills the 17-byte
  // buffer.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

namespace {

// Tries three sources in order: GetTempPathW, std::filesystem::temp_directory_path, then the
// current working directory, which it flags through the out parameter. Throws when all three fail.
fs::path resolveBase(bool& workingDirectoryFallback) {
  workingDirectoryFallback = false;
  wchar_t buffer[kTempPathRoom] = {};
  const DWORD length = GetTempPathW(kTempPathRoom, buffer);
  // GetTempPathW returns 0 on failure and the needed size when the buffer is too small, so only a
  // length below the buffer size is a complete path.
  if (length != 0 && length < kTempPathRoom) {
    const fs::path base = pathFromWide(std::wstring(buffer, length));
    logDebug("Resolved base temp directory via GetTempPathW: path=", pathToUtf8(base));
    return base;
  }
  logWarning("GetTempPathW failed; using std::filesystem fallback. last_error=", GetLastError());

  std::error_code error;
  fs::path fallback = fs::temp_directory_path(error);
  if (!error && !fallback.empty()) {
    logDebug("Resolved base temp directory via std::filesystem::temp_directory_path: path=", fallback);
    return fallback;
  }
  logWarning("std::filesystem::temp_directory_path failed. code=", error.value(), ", message=", error.message());

  error.clear();
  fs::path current = fs::current_path(error);
  if (!error && !current.empty()) {
    logWarning("Falling back to current working directory for temp files: path=", current);
    workingDirectoryFallback = true;
    return current;
  }
  constexpr char kNoBase[] = "Unable to resolve base directory for session temp files.";
  logError(kNoBase);
  throw std::runtime_error(kNoBase);
}

}  // namespace

// Resolves afresh on each call and leaves the cached base and its flag untouched.
fs::path resolveBaseTempDirectory() {
  bool workingDirectoryFallback = false;
  return resolveBase(workingDirectoryFallback);
}

// Takes no lock itself; getScopedSessionTempDirectory calls it under the spin lock. If resolveBase
// throws, nothing is cached and the next call tries again.
const fs::path& baseTempDirectory() {
  if (!baseDirectory) {
    bool workingDirectoryFallback = false;
    baseDirectory = resolveBase(workingDirectoryFallback);
    baseIsWorkingDirectoryFallback = workingDirectoryFallback;
  }
  return *baseDirectory;
}

// Called for its side effect, so the flag is set before it is read.
bool baseIsWorkingDirectory() {
  baseTempDirectory();
  return baseIsWorkingDirectoryFallback;
}

// Returns when the path is a directory (links followed), creates it with its parents when it is
// absent, and throws when the check fails or something other than a directory is there.
void ensureExistingDirectory(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // An error that comes with not_found means a missing path, not a failure, so the code goes on to
  // create it.
  if (error && status.type() != fs::file_type::not_found) {
    logWarning("Session temp directory exists() failed: code=", error.value(), ", message=", error.message());
    throw std::runtime_error("Failed to check session temp directory existence.");
  }
  if (fs::exists(status)) {
    if (fs::is_directory(status)) {
      return;
    }
    logWarning("Session temp path is not a directory: path=", pathToUtf8(path), ", code=", error.value(),
               ", message=", error.message());
    throw std::runtime_error("Session temp path exists but is not a directory.");
  }
  error.clear();
  // If the path appeared between the check and this call, create_directories returns false and
  // this throws.
  const bool created = fs::create_directories(path, error);
  if (created && !error) {
    logDebug("Session temp directory created via ensureExistingDirectory: path=", pathToUtf8(path));
    return;
  }
  logWarning("Session temp directory create failed: path=", path, ", code=", error.value(),
             ", message=", error.message());
  throw std::runtime_error("Failed to create session temp directory.");
}

// The whole call runs under the spin lock. There are three cases: no directory yet, the same key
// (reuse or rebuild), or a new key (remove the old directory unless retention is set, then
// allocate a new one).
fs::path getScopedSessionTempDirectory(const std::string& requestedKey) {
  SpinLock guard;
  const fs::path& base = baseTempDirectory();
  const std::string key = requestedKey.empty() ? std::string(kDefaultScope) : requestedKey;
  // False while no key is stored, so the first request after clean-up never counts as rotation.
  const bool changed = scopeKey && *scopeKey != key;

  if (!sessionId) {
    logDebug("Allocating session temp directory for new scope.");
  } else if (!changed) {
    const fs::path current = sessionTempDirectoryPath();
    // Asked once per staged model: one look-up answers the common case, since a marker inside
    // means the directory is there (links followed, as below) and still holds its marker.
    if (hasOwnerMarker(current)) {
      return current;
    }
    std::error_code statusError;
    // Only a fully absent path is rebuilt through the marked-directory route. A file, a link or an
    // unmarked directory falls through to the checks below.
    if (fs::symlink_status(current, statusError).type() == fs::file_type::not_found) {
      std::error_code error;
      const Made made = makeOwnedDirectory(base, *sessionId, error);
      if (made == Made::Created) {
        logDebug("Session temp directory created via ensureExistingDirectory: path=", pathToUtf8(current));
        return current;
      }
      // NameTaken and Failed fall through: ensureExistingDirectory either accepts a directory that
      // appeared or throws for whatever is there.
      if (made == Made::MarkerFailed) {
        throw std::runtime_error("Failed to create session temp directory.");
      }
      // Otherwise the checks below report what is in the way.
    }
    ensureExistingDirectory(current);
    ensureOwnerMarker(current);
    return current;
  } else {
    logDebug("Session temp scope changed; rotating temp directory.");
    if (!cleanupSkippedForRetention()) {
      const fs::path previous = sessionTempDirectoryPath();
      std::error_code error;
      // A failed removal is only logged: rotation goes ahead and the old directory stays on disk.
      const std::uintmax_t removed = removeOwnedDirectoryTree(previous, error);
      if (!error) {
        logDebug("Session temp directory cleaned for scope switch: path=", pathToUtf8(previous),
                 ", removed_entries=", static_cast<std::uint64_t>(removed));
      } else {
        logWarning("Failed to remove previous scoped temp directory. path=", previous,
                   ", code=", error.value(), ", message=", error.message());
      }
    }
    sessionId.reset();
  }

  // The key is set before allocation. If every attempt fails, sessionId stays empty, so the next
  // request allocates again.
  scopeKey = key;
  // Only Created ends the loop. NameTaken and MarkerFailed retry silently with a new id; Failed is
  // logged, then retried.
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    std::string id = makeSessionId();
    const fs::path candidate = base / (kDirectoryPrefix + id);
    std::error_code error;
    const Made made = makeOwnedDirectory(base, id, error);
    if (made == Made::Created) {
      sessionId = std::move(id);
      logDebug("Session temp directory created: path=", pathToUtf8(candidate));
      return candidate;
    }
    if (made == Made::Failed) {
      logWarning("Failed creating candidate session temp directory; retrying. code=", error.value(),
                 ", message=", error.message());
    }
  }
  logError("Unable to allocate a unique session temp directory after max attempts.");
  throw std::runtime_error("Unable to allocate a unique session temp directory.");
}

namespace {

// With onlyIf empty, removes whatever directory is current. Otherwise it removes only when the
// current path equals the given one as an fs::path. Every exception is swallowed.
void cleanupCurrentDirectory(const std::optional<fs::path>& onlyIf) {
  try {
    SpinLock guard;
    if (!sessionId) {
      return;
    }
    if (onlyIf && sessionTempDirectoryPath() != *onlyIf) {
      logDebug("Session temp directory belongs to another upload; left in place.");
      return;
    }
    // With retention on, the directory stays on disk but is forgotten, so the next request
    // allocates a new one.
    if (cleanupSkippedForRetention()) {
      sessionId.reset();
      scopeKey.reset();
      return;
    }
    const fs::path current = sessionTempDirectoryPath();
    std::error_code error;
    const std::uintmax_t removed = removeOwnedDirectoryTree(current, error);
    // On a removal error the id and key are kept, so the next request with the same key goes on
    // using that directory.
    if (error) {
      logWarning("Failed to remove session temp directory. path=", current, ", code=", error.value(),
                 ", message=", error.message());
      return;
    }
    logDebug("Session temp directory cleaned: path=", pathToUtf8(current), ", removed_entries=",
             static_cast<std::uint64_t>(removed));
    sessionId.reset();
    scopeKey.reset();
  } catch (...) {
    logWarning("Session temp directory cleanup threw unknown exception.");
  }
}

}  // namespace

void cleanupSessionTempDirectory() { cleanupCurrentDirectory(std::nullopt); }

void cleanupSessionTempDirectory(const std::filesystem::path& directory) { cleanupCurrentDirectory(directory); }
