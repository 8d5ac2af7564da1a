// What creo-host asks of the operating system beyond the loader: paths as UTF-8, the process
// environment, its own executable, and child processes (torture runs, end-to-end tests).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace creohost {

std::filesystem::path pathFromUtf8(const std::string& text);
std::string pathToUtf8(const std::filesystem::path& path);
// The file's bytes; none when it cannot be read.
std::optional<std::string> readFileText(const std::filesystem::path& file);
// Registration files written for Windows use '\'; on Linux those become '/'.
std::string nativeSeparators(const std::string& text);

// Sets a variable of this process's environment, seen by every module loaded later (and by
// those already loaded, which read it on use).
void setEnvironment(const std::string& name, const std::string& value);

std::filesystem::path executablePath();
unsigned long processId();

struct ChildResult {
  bool started = false;
  bool crashed = false;  // ended by a signal or an exception code, not by exit()
  bool hung = false;     // still running at the time limit, so killed
  long exitCode = -1;
  std::string description;  // "exit 0", "signal 11", "exception 0xc0000005", "not started: ..."
};

// Variables that replace or add to this process's environment for a child.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// Runs `arguments` (the program first) and waits for it, at most `limitSeconds` (0: no limit);
// its standard output and error go to `outputFile`. Safe to call from several threads at once.
ChildResult runChild(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
                     unsigned limitSeconds = 0, const EnvironmentChanges& environment = {});

// The number of processors (at least 1).
unsigned processorCount();

}  // namespace creohost
