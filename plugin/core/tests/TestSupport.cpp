/*
 * Gives each core test its own working directory under the system temporary directory, holding the
 * log and the properties file, and reads the plug-in's log back as tagged entries. The process's
 * temporary-files directory is moved once, on the first call of sessionBase(), to a unique base
 * directory. A global test environment creates that base before the first test and removes it
 * after the last. scratchRoot() records the system temporary path before that move, so scratch
 * directories stay outside the base. resetWin32Standin() clears injected failures and then points
 * the temporary path back at the base.
 */
#include "TestSupport.h"

#include "Logging.h"
#include "PelorinProperties.h"
#include "WideText.h"

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace coretest {

namespace {
// Makes two names differ even when they are created within the same clock tick.
std::atomic<unsigned> scratchCounter{0};

std::string uniqueSuffix() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // For example, tick count 123456 with the counter at 0 gives "123456-0"; another call in the
  // same tick gives "123456-1".
  return std::to_string(static_cast<unsigned long long>(ticks)) + "-" + std::to_string(scratchCounter++);
}
}  // namespace

// The system's temporary directory as it was before sessionBase() redirected the process's one.
const fs::path& scratchRoot() {
  // A function-local static is fixed on the first call. sessionBase() calls this before it moves
  // the temporary path, so later calls still return the system directory.
  static const fs::path root = fs::temp_directory_path();
  return root;
}

ScratchDirectory::ScratchDirectory(const std::string& label)
    : path_(scratchRoot() / ("pcore-" + label + "-" + uniqueSuffix())) {
  fs::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload is used so a failed removal never throws out of the destructor.
  std::error_code error;
  fs::remove_all(path_, error);
}

std::vector<LogEntry> readLog(const fs::path& file) {
  // Timestamp with UTC offset, then the bracketed level, then the message. Group 1 is the level
  // and group 2 is everything after it.
  static const std::regex shape(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} [+-]\d{4}\] \[(DEBUG|INFO|WARNING|ERROR)\] (.*)$)");
  const std::string content = readTextFile(file);
  std::vector<LogEntry> entries;
  size_t start = 0;
  while (start < content.size()) {
    const size_t end = content.find("\r\n", start);
    // A final line without CR LF fails the test; the entries read up to that point are still
    // returned.
    if (end == std::string::npos) {
      ADD_FAILURE() << "log ends without CR LF: " << content.substr(start);
      break;
    }
    const std::string line = content.substr(start, end - start);
    // Skips the two bytes of CR LF.
    start = end + 2;
    std::smatch match;
    if (!std::regex_match(line, match, shape)) {
      ADD_FAILURE() << "malformed log line: " << line;
      // A malformed line fails the test, but the following lines are still read.
      continue;
    }
    entries.push_back({match[1], match[2], line});
  }
  return entries;
}

std::vector<std::string> messagesOf(const std::vector<LogEntry>& entries) {
  std::vector<std::string> messages;
  for (const LogEntry& entry : entries) {
    const std::string tag = "[Pelorin] ";
    // rfind at position 0 is a prefix test: "[Pelorin] Upload dialog opened." becomes "Upload
    // dialog opened.", and messages without the prefix pass through unchanged.
    messages.push_back(entry.message.rfind(tag, 0) == 0 ? entry.message.substr(tag.size()) : entry.message);
  }
  return messages;
}

bool anyMessageContains(const std::vector<LogEntry>& entries, const std::string& text) {
  for (const LogEntry& entry : entries) {
    if (entry.message.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

void writeTextFile(const fs::path& file, const std::string& content) {
  // Binary mode writes the content byte for byte, with no newline translation on Windows; trunc
  // replaces any earlier content.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string readTextFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  // A missing file gives an empty string, so reading a log that was never written yields no
  // entries.
  content << in.rdbuf();
  return content.str();
}

void setEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  // On both platforms an empty value removes the variable rather than setting it to empty text.
  if (value.empty()) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value.c_str(), 1);
  }
#endif
}

void useTempBase(const fs::path& base) {
#ifdef _WIN32
  // GetTempPathW answers with TMP first.
  setEnvironment("TMP", pathToUtf8(base));
  // Both variables are set, so whichever one GetTempPathW consults yields the base.
  setEnvironment("TEMP", pathToUtf8(base));
#else
  Win32StandinSetTempPath(pathToUtf8(base).c_str());
#endif
}

namespace {
// SetUp moves the temporary path before the first test. TearDown deletes the whole base after the
// last test and ignores errors.
class SessionBaseEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { sessionBase(); }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(sessionBase(), error);
  }
};
// Registered during static initialisation; GoogleTest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const sessionBaseEnvironment =
    ::testing::AddGlobalTestEnvironment(new SessionBaseEnvironment);
}  // namespace

void resetWin32Standin() {
#ifndef _WIN32
  Win32StandinReset();
  // The reset also loses the temporary path, so it is pointed at the base again.
  useTempBase(sessionBase());
#endif
}

const fs::path& sessionBase() {
  // The lambda runs once and reads scratchRoot() before moving the temporary path, which keeps
  // scratch directories out of the base.
  static const fs::path base = [] {
    const fs::path path = scratchRoot() / ("pcore-base-" + uniqueSuffix());
    fs::create_directories(path);
    useTempBase(path);
    return path;
  }();
  return base;
}

fs::path testProgramDirectory() {
  std::vector<wchar_t> name(32768);
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  // length excludes the terminating zero, so the copy holds exactly the program's path.
  return pathFromWide(std::wstring(name.data(), length)).parent_path();
}

// previous_ is initialised before scratch_ because of declaration order. The properties are then
// loaded from the new empty directory and any log left from that load is deleted.
CoreTest::CoreTest() : previous_(fs::current_path()), scratch_("work") {
  fs::current_path(scratch_.path());
  PelorinProperties::load();
  fs::remove(logFile());
}

CoreTest::~CoreTest() {
  // The destructor body runs before the members are destroyed, so setLevel can still write into
  // the scratch directory.
  setLevel("INFO");
  std::error_code error;
  // The current directory must move off the scratch directory before scratch_'s destructor removes
  // it; error_code keeps the destructor from throwing.
  fs::current_path(previous_, error);
}

fs::path CoreTest::logFile() const {
  return scratch_.path() / "pelorin-integration.log";
}

std::vector<LogEntry> CoreTest::log() const {
  return readLog(logFile());
}

void CoreTest::useProperties(const std::string& content) {
  writeTextFile(scratch_.path() / "pelorin.properties", content);
  PelorinProperties::load();
  // Removes the log so lines written while loading never show up in the test's reads.
  fs::remove(logFile());
}

void CoreTest::setLevel(const std::string& name) {
  writeTextFile(scratch_.path() / "pelorin.properties", "pelorin_creo_log_level=" + name + "\n");
  PelorinProperties::load();
  // The level is applied while the file is loaded, then the file is deleted and reloaded. The
  // logger keeps the level while the properties become empty again.
  applyLogLevelProperty();
  fs::remove(scratch_.path() / "pelorin.properties");
  PelorinProperties::load();
  fs::remove(logFile());
}

}  // namespace coretest
