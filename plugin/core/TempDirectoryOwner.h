// Which process owns a session temporary directory: a marker file inside it names the process
// id and the process's creation time, so a reused process id does not count as the owner.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <cstdint>

struct ProcessIdentity {
  std::uint32_t processId = 0;
  std::uint64_t creationTime = 0;
};

// The marker's file name inside a session temporary directory.
extern const char kOwnerMarkerName[];

std::optional<ProcessIdentity> currentProcessIdentity();
std::optional<ProcessIdentity> identityOfRunningProcess(std::uint32_t processId);

std::string formatOwnerMarker(const ProcessIdentity& owner);
std::optional<ProcessIdentity> parseOwnerMarker(const std::string& text);

// Writes this process's marker into the directory; false when it could not be written.
bool writeOwnerMarker(const std::filesystem::path& directory);
// True only when the directory's marker names a process that is still running; a directory
// without a readable marker counts as ownerless.
bool ownerIsRunning(const std::filesystem::path& directory);
