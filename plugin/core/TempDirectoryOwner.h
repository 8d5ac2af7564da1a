// Which process owns a session temporary directory: a marker file inside it names the process
// id and the process's creation time, so a reused process id does not count as the owner.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <cstdint>
#include <system_error>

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

// What a directory's marker says of its owner. Unknown: no marker, or one that cannot be read.
enum class OwnerState { Unknown, Running, Finished };

// Writes this process's marker into the directory and reads it back; false unless the marker
// there now names this process.
bool writeOwnerMarker(const std::filesystem::path& directory);
OwnerState ownerState(const std::filesystem::path& directory);
// True only when the directory's marker names a process that is still running.
bool ownerIsRunning(const std::filesystem::path& directory);

// Removes a session directory tree without following links. The count is of the entries the
// directory would hold without us: the tree's root included, the owner marker not counted.
std::uintmax_t removeOwnedDirectoryTree(const std::filesystem::path& directory, std::error_code& error);
