/*
 * Records and checks which process owns a session directory. writeOwnerMarker stores this
 * process's id and creation time in a new marker file, then reads it back. ownerState reads a
 * marker and asks Windows whether a process with that id and the same creation time is still
 * running. parseOwnerMarker accepts only the header line followed by pid= and created= lines with
 * plain decimal values. removeOwnedDirectoryTree removes a tree and leaves the marker out of the
 * count it returns.
 */
#include "TempDirectoryOwner.h"

#include "FileRemoval.h"
#include "WideText.h"

#include <windows.h>

#include <fstream>
#include <sstream>

const char kOwnerMarkerName[] = ".pelorin-owner";

namespace {

constexpr char kMarkerHeader[] = "pelorin-owner";

// Joins the two 32-bit halves into one 64-bit value, with the high half shifted left by 32.
std::uint64_t fileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Accepts 1 to 20 digits only and rejects any value that would overflow 64 bits. For example,
// "18446744073709551615" passes, while "18446744073709551616" fails at its last digit.
bool parseDecimal(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) {
    return false;
  }
  value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') {
      return false;
    }
    const std::uint64_t digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      return false;
    }
    value = value * 10 + digit;
  }
  return true;
}

// Closes the handle when it goes out of scope, on every return path.
struct ProcessHandle {
  HANDLE handle = nullptr;
  ~ProcessHandle() {
    if (handle != nullptr) {
      CloseHandle(handle);
    }
  }
};

std::optional<ProcessIdentity> identityOfOpenProcess(HANDLE process, std::uint32_t processId) {
  DWORD exitCode = 0;
  // Only a process whose exit code still reads STILL_ACTIVE gets an identity; an exited process
  // gives none.
  if (!GetExitCodeProcess(process, &exitCode) || exitCode != STILL_ACTIVE) {
    return std::nullopt;
  }
  FILETIME creation{}, exit{}, kernel{}, user{};
  if (!GetProcessTimes(process, &creation, &exit, &kernel, &user)) {
    return std::nullopt;
  }
  return ProcessIdentity{processId, fileTimeValue(creation)};
}

}  // namespace

std::optional<ProcessIdentity> identityOfRunningProcess(std::uint32_t processId) {
  ProcessHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
  if (process.handle == nullptr) {
    return std::nullopt;
  }
  return identityOfOpenProcess(process.handle, processId);
}

std::optional<ProcessIdentity> currentProcessIdentity() {
  // Computed once, on the first call, by a function-local static, then reused.
  static const std::optional<ProcessIdentity> self = identityOfRunningProcess(GetCurrentProcessId());
  return self;
}

std::string formatOwnerMarker(const ProcessIdentity& owner) {
  std::ostringstream out;
  out << kMarkerHeader << "\npid=" << owner.processId << "\ncreated=" << owner.creationTime << "\n";
  return out.str();
}

std::optional<ProcessIdentity> parseOwnerMarker(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  // The first line must equal the header exactly, so a line ending in a carriage return fails.
  if (!std::getline(in, line) || line != kMarkerHeader) {
    return std::nullopt;
  }
  std::optional<std::uint64_t> pid;
  std::optional<std::uint64_t> created;
  while (std::getline(in, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      return std::nullopt;
    }
    std::uint64_t value = 0;
    if (!parseDecimal(line.substr(equals + 1), value)) {
      return std::nullopt;
    }
    const std::string key = line.substr(0, equals);
    // A pid above 32 bits falls to the final else and rejects the whole marker; a repeated key
    // keeps its last value.
    if (key == "pid" && value <= UINT32_MAX) {
      pid = value;
    } else if (key == "created") {
      created = value;
    } else {
      return std::nullopt;
    }
  }
  if (!pid || !created) {
    return std::nullopt;
  }
  return ProcessIdentity{static_cast<std::uint32_t>(*pid), *created};
}

namespace {

std::optional<ProcessIdentity> readOwnerMarker(const std::filesystem::path& directory) {
  std::ifstream in(directory / kOwnerMarkerName, std::ios::binary);
  if (!in.is_open()) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return parseOwnerMarker(content.str());
}

}  // namespace

bool writeOwnerMarker(const std::filesystem::path& directory) {
  const std::optional<ProcessIdentity> self = currentProcessIdentity();
  if (!self) {
    return false;
  }
  // A new file only: a marker already there is not ours to overwrite.
  HANDLE file = CreateFileW(pathToWide(directory / kOwnerMarkerName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  const std::string text = formatOwnerMarker(*self);
  DWORD written = 0;
  const bool wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
                     written == text.size();
  const bool closed = CloseHandle(file) != 0;
  if (!wrote || !closed) {
    return false;
  }
  // Read back, so a marker that was written but does not parse to this identity counts as a
  // failure.
  const std::optional<ProcessIdentity> readBack = readOwnerMarker(directory);
  return readBack && readBack->processId == self->processId && readBack->creationTime == self->creationTime;
}

OwnerState ownerState(const std::filesystem::path& directory) {
  const std::optional<ProcessIdentity> owner = readOwnerMarker(directory);
  if (!owner) {
    return OwnerState::Unknown;
  }
  ProcessHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner->processId)};
  if (process.handle == nullptr) {
    // A process we may not even query (another user's Creo) exists: its staging is not ours.
    return GetLastError() == ERROR_ACCESS_DENIED ? OwnerState::Running : OwnerState::Finished;
  }
  const std::optional<ProcessIdentity> running = identityOfOpenProcess(process.handle, owner->processId);
  // The same id with a different creation time means the id was reused, so the owner counts as
  // Finished.
  return running && running->creationTime == owner->creationTime ? OwnerState::Running : OwnerState::Finished;
}

bool ownerIsRunning(const std::filesystem::path& directory) {
  return ownerState(directory) == OwnerState::Running;
}

std::uintmax_t removeOwnedDirectoryTree(const std::filesystem::path& directory, std::error_code& error) {
  std::error_code markerError;
  // A link or junction is never looked into for a marker, so its count is left as it is.
  const bool hasMarker =
      !isLinkOrJunction(directory) &&
      std::filesystem::symlink_status(directory / kOwnerMarkerName, markerError).type() ==
          std::filesystem::file_type::regular;
  const std::uintmax_t removed = removeTreeWithoutFollowingLinks(directory, error);
  // The marker is one entry of the tree, so one is subtracted only when a regular marker file was
  // there, nothing failed and the count is above zero. For example, a root with its marker and two
  // files gives 4 removed, reported as 3.
  return hasMarker && !error && removed > 0 ? removed - 1 : removed;
}
