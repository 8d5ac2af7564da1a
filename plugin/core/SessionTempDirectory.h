// The session temporary directory: "pelorin-" + 16 hexadecimal digits under the user's
// temporary-files directory, one at a time, for one upload scope key at a time.
#pragma once

#include <filesystem>
#include <string>

// The directory for the scope key (empty = "__default__"), existing on return; a new key
// rotates to a new directory. Throws std::runtime_error.
std::filesystem::path getScopedSessionTempDirectory(const std::string& scopeKey);
// Removes the current directory unless pelorin_creo_retain_temp_files is true; never throws.
void cleanupSessionTempDirectory();
// The same, only while `directory` is still the current one: an upload clears its own staging,
// never a directory made for another scope since.
void cleanupSessionTempDirectory(const std::filesystem::path& directory);
// Start-up: removes session directories ("pelorin-" + 16 hexadecimal digits) left by Creo
// sessions that ended; never throws.
void cleanupStaleTempDirectories();

void ensureExistingDirectory(const std::filesystem::path& path);
std::string makeSessionId();
// Resolved on first use and kept for the life of the process (so the reference stays valid).
const std::filesystem::path& baseTempDirectory();
std::filesystem::path resolveBaseTempDirectory();
bool isTrueValue(const std::string& text);
// Whether the base is Creo's working directory because no temporary-files directory could be
// found (resolving the base first).
bool baseIsWorkingDirectory();
// Whether pelorin_creo_retain_temp_files keeps every directory on disk; logs the skipping line
// when it does.
bool cleanupSkippedForRetention();
