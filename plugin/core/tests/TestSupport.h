// Shared by the core's tests: a fresh working directory per test (the log goes there), and the
// log's lines read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace coretest {

// A new empty directory under the system's temporary directory; removed by the destructor.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& label = "scratch");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct LogEntry {
  std::string tag;      // "DEBUG", "INFO", "WARNING", "ERROR"
  std::string message;  // after "[TAG] ", product tag included
  std::string raw;      // the whole line without CR LF
};

// Splits the file at CR LF; a line end without CR fails the current test.
std::vector<LogEntry> readLog(const std::filesystem::path& file);
// The messages of the entries, "[Pelorin] " removed, in order.
std::vector<std::string> messagesOf(const std::vector<LogEntry>& entries);
bool anyMessageContains(const std::vector<LogEntry>& entries, const std::string& text);
void writeTextFile(const std::filesystem::path& file, const std::string& content);
std::string readTextFile(const std::filesystem::path& file);
void setEnvironment(const std::string& name, const std::string& value);
// Where the session temporary directories of this test process go (set before first use).
const std::filesystem::path& sessionBase();
// Makes `base` the user's temporary-files directory of this process (GetTempPathW's answer).
void useTempBase(const std::filesystem::path& base);
// Native lane: clears the Win32 stand-in's injected failures, keeping this process's temp base.
void resetWin32Standin();
// The directory of the running test program (helper programs lie beside it).
std::filesystem::path testProgramDirectory();

// Each test runs in its own new current directory; the properties are reloaded from it empty.
class CoreTest : public ::testing::Test {
 protected:
  CoreTest();
  ~CoreTest() override;
  std::filesystem::path logFile() const;
  std::vector<LogEntry> log() const;
  // Writes pelorin.properties into the working directory and loads it.
  void useProperties(const std::string& content);
  const std::filesystem::path& workDirectory() const { return scratch_.path(); }
  // Sets the process-wide level the way the start entry does (through the property), then
  // empties the properties and the log again. The destructor puts INFO back.
  void setLevel(const std::string& name);

 private:
  std::filesystem::path previous_;
  ScratchDirectory scratch_;
};

}  // namespace coretest
