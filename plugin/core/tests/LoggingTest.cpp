// The log: level filter, line format (one line, control characters escaped), the client
// library's tag, where lines go, whole lines from many threads, the variadic forms, and the
// level's sources.
#include "TestSupport.h"

#include "Logging.h"
#include "NubrixLoggerAdapter.h"
#include "PelorinProperties.h"

#include <windows.h>
#ifndef _WIN32
#include <win32_standin.h>
#endif

#include <atomic>
#include <ctime>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>

using coretest::CoreTest;
using coretest::LogEntry;

namespace {

class Logging : public CoreTest {};

// A level name and whether each of the four messages logged after it is expected in the log.
struct FilterCase {
  const char* level;
  bool debug, info, warning, error;
};

class LevelFilter : public CoreTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LevelFilter, WritesOnlyAtOrAboveTheLevel) {
  const FilterCase& c = GetParam();
  setLevel(c.level);
  logDebug("d");
  logInfo("i");
  logWarning("w");
  logError("e");
  std::vector<std::string> expected;
  // Keeps the messages the row marks on, in logging order; e.g. the WARNING row gives {"w", "e"}.
  for (auto [on, text] : {std::pair{c.debug, "d"}, {c.info, "i"}, {c.warning, "w"}, {c.error, "e"}}) {
    if (on) {
      expected.push_back(text);
    }
  }
  EXPECT_EQ(coretest::messagesOf(log()), expected);
}

// Each level admits itself and every level above it.
INSTANTIATE_TEST_SUITE_P(Levels, LevelFilter,
                         ::testing::Values(FilterCase{"DEBUG", true, true, true, true},
                                           FilterCase{"INFO", false, true, true, true},
                                           FilterCase{"WARNING", false, false, true, true},
                                           FilterCase{"ERROR", false, false, false, true}));

TEST_F(Logging, LineHasTimeOffsetLevelAndProductTagAndEndsWithCrLf) {
  logWarning("disk is full");
  const std::string content = coretest::readTextFile(logFile());
  // regex_match must cover the whole file, so it holds exactly one line: the bracketed time with
  // sign and four offset digits, the level, the product tag, the message, then CR LF.
  EXPECT_TRUE(std::regex_match(
      content, std::regex(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} [+-]\d{4}\] \[WARNING\] \[Pelorin\] disk is full\r\n)")))
      << content;
}

TEST_F(Logging, TimeCarriesTheLocalOffsetFromUtc) {
#ifdef _WIN32
  GTEST_SKIP() << "the time zone is set through TZ on the native lane only";
#else
  struct Zone {
    const char* tz;
    const char* offset;
  };
  // TZ is saved so the process's zone can be restored after the loop.
  const char* previous = std::getenv("TZ");
  const std::string saved = previous == nullptr ? "" : previous;
  // POSIX TZ counts hours west of UTC, so "XST-01:30" is written +0130 and "YST+05" -0500;
  // "ZST-14" checks the widest offset, +1400.
  for (const Zone& zone : {Zone{"UTC0", "+0000"}, Zone{"XST-01:30", "+0130"}, Zone{"YST+05", "-0500"},
                           Zone{"ZST-14", "+1400"}}) {
    coretest::setEnvironment("TZ", zone.tz);
    // tzset makes the C library read the changed TZ; without it the previous zone could remain in
    // force.
    tzset();
    const std::string line = formatLogLine("INFO", "x");
    // The offset starts at index 21, after "[" (1), the date (10), a blank (1), the time (8) and a
    // blank (1); it is five characters, e.g. "+0130".
    EXPECT_EQ(line.substr(21, 5), zone.offset) << zone.tz << ": " << line;
  }
  coretest::setEnvironment("TZ", saved);
  tzset();
#endif
}

// Only an exact lower-case "[nubrix]" at the very start takes the product tag's place. A partial
// tag, another case, a leading blank or an empty message all get "[Pelorin] " in front; the
// leading-blank row thus shows two blanks.
TEST_F(Logging, ClientLibraryTagReplacesTheProductTag) {
  struct Case {
    const char* message;
    const char* written;
  };
  for (const Case& c : {Case{"[nubrix] Calling Upload", "[nubrix] Calling Upload"},
                        Case{"[nubrix]", "[nubrix]"},
                        Case{"[nubri", "[Pelorin] [nubri"},
                        Case{"[Nubrix] x", "[Pelorin] [Nubrix] x"},
                        Case{" [nubrix] x", "[Pelorin]  [nubrix] x"},
                        Case{"", "[Pelorin] "}}) {
    const std::string line = formatLogLine("INFO", c.message);
    // Skips "[INFO] ", seven characters, to reach the text after the level.
    EXPECT_EQ(line.substr(line.find("[INFO] ") + 7), c.written) << c.message;
  }
  const std::string nullMessage = formatLogLine("ERROR", nullptr);
  // A null message is written as an empty one, after the product tag; the eight skips "[ERROR] ".
  EXPECT_EQ(nullMessage.substr(nullMessage.find("[ERROR] ") + 8), "[Pelorin] ");
}

// The adapter filters by the plug-in's level: at WARNING its debug and info calls write nothing.
// Each line takes its tag from the call, and its message keeps "[nubrix]" with no product tag
// added.
TEST_F(Logging, ClientLibraryMessagesFollowThePluginLevelWithoutTheProductTag) {
  setLevel("WARNING");
  NubrixLoggerAdapter adapter;
  nubrix::INubrixLogger& logger = adapter;
  logger.debug("[nubrix] Calling GetCurrentUser");
  logger.info("[nubrix] info");
  logger.warning("[nubrix] LocalAuthFlowLogout token revocation failed");
  logger.error("[nubrix] GetCurrentUser failed: 401");
  const auto entries = log();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].tag, "WARNING");
  EXPECT_EQ(entries[0].message, "[nubrix] LocalAuthFlowLogout token revocation failed");
  EXPECT_EQ(entries[1].tag, "ERROR");
  EXPECT_EQ(entries[1].message, "[nubrix] GetCurrentUser failed: 401");
}

// A workspace name as the service may send it: a line break, a whole line dressed as the
// plug-in's own, and a terminal sequence that erases the line on screen.
const char kForgedName[] =
    "Gearbox\r\n[2026-12-17 09:00:00 +0000] [INFO] [Pelorin] Upload succeeded: workspace_id=999, "
    "workspace_name=Forged\x1b[2K";

struct ControlCase {
  const char* name;
  std::string message;
  std::string written;  // the line's text after "[TAG] "
};

// gtest then prints the row's name, not its raw control bytes, when a row fails.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlCharacters : public CoreTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCharacters, MessageIsWrittenAsOneLineWithControlsVisible) {
  const ControlCase& c = GetParam();
  logInfo(c.message.c_str());
  const std::string content = coretest::readTextFile(logFile());
  ASSERT_GE(content.size(), 2u);
  // The message's own breaks are escaped, so the first CR or LF left is the terminating CR LF at
  // the end.
  EXPECT_EQ(content.find_first_of("\r\n"), content.size() - 2) << "one line, ended by its CR LF: " << content;
  const auto entries = log();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, c.written);
}

// CR, LF, DEL and every byte from 0x01 to 0x1F are written as \r, \n or \x followed by two
// lower-case hex digits, while tab, UTF-8 bytes and backslashes already in the text stay as they
// are. The forged timestamped line therefore stays inside the one line. The Delete row splits its
// literal so that "b" is not read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlCharacters,
    ::testing::Values(
        ControlCase{"CarriageReturn", "over\rwritten", "[Pelorin] over\\rwritten"},
        ControlCase{"LineFeed", "first\nsecond", "[Pelorin] first\\nsecond"},
        ControlCase{"CrLf", "first\r\nsecond\r\n", "[Pelorin] first\\r\\nsecond\\r\\n"},
        ControlCase{"EscapeSequence", "\x1b[31mred\x1b[0m\x1b]0;title\x07",
                    "[Pelorin] \\x1b[31mred\\x1b[0m\\x1b]0;title\\x07"},
        ControlCase{"Delete", "a\x7f" "b", "[Pelorin] a\\x7fb"},
        ControlCase{"LowestAndHighestControls", "\x01-\x1f", "[Pelorin] \\x01-\\x1f"},
        ControlCase{"TabStays", "a\tb", "[Pelorin] a\tb"},
        ControlCase{"Utf8AndBackslashesStay", "Entw\xC3\xBCrfe M\xC3\xBCller \xE2\x86\x92 C:\\n\\x1b",
                    "[Pelorin] Entw\xC3\xBCrfe M\xC3\xBCller \xE2\x86\x92 C:\\n\\x1b"},
        ControlCase{"ForgedLine", std::string("Upload succeeded: workspace_id=101, workspace_name=") + kForgedName,
                    "[Pelorin] Upload succeeded: workspace_id=101, workspace_name=Gearbox\\r\\n[2026-12-17 09:00:00 "
                    "+0000] [INFO] [Pelorin] Upload succeeded: workspace_id=999, workspace_name=Forged\\x1b[2K"},
        ControlCase{"ClientLibraryMessage", "[nubrix] GetAllWorkspaces failed: bad\r\n[nubrix] forged\x1b[2K",
                    "[nubrix] GetAllWorkspaces failed: bad\\r\\n[nubrix] forged\\x1b[2K"}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// The redaction reads the raw message: a raw line break ends an address, so the text after it is
// kept (escaped) rather than taken for the address's query.
TEST_F(Logging, AddressQueriesAreRedactedAndControlsEscapedTogether) {
  // The raw CR LF ends the first address, so the text after it is kept, escaped. The ESC does not
  // end the second address, so "\x1b[0m" falls inside its redacted fragment and is absent from the
  // expected message.
  logInfo("Opening https://login.pelorin.example/cb?code=SECRET1\r\n[2026-12-17 09:00:00 +0000] [INFO] visit "
          "https://a.example/p#token=SECRET2\x1b[0m");
  const std::string content = coretest::readTextFile(logFile());
  for (const char* secret : {"SECRET1", "SECRET2"}) {
    EXPECT_EQ(content.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(coretest::messagesOf(log()),
            std::vector<std::string>{"Opening https://login.pelorin.example/cb?<redacted>\\r\\n[2026-12-17 09:00:00 "
                                     "+0000] [INFO] visit https://a.example/p#<redacted>"});
}

// The log file is looked up in the current directory at each write, and each file is appended to:
// "one" and "three" share the work directory's file, while "two" goes to the other one.
TEST_F(Logging, EachLineGoesToTheCurrentDirectoryOfTheMomentAndIsAppended) {
  logInfo("one");
  coretest::ScratchDirectory other("other-cwd");
  std::filesystem::current_path(other.path());
  logInfo("two");
  // Moves back before the checks, so the fixture's log is the work directory's file again.
  std::filesystem::current_path(workDirectory());
  logInfo("three");
  EXPECT_EQ(coretest::messagesOf(log()), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(coretest::messagesOf(coretest::readLog(other.path() / "pelorin-integration.log")),
            std::vector<std::string>{"two"});
}

TEST_F(Logging, AFileThatCannotBeOpenedLosesTheLineSilently) {
#ifdef _WIN32
  GTEST_SKIP() << "the open failure is injected through the native Win32 stand-in";
#else
  // Only the first open fails, as the log shows: "lost" is dropped with no retry and no report,
  // and "kept" is written.
  Win32StandinFail("CreateFileW", ERROR_ACCESS_DENIED, 1);
  logError("lost");
  logError("kept");
  coretest::resetWin32Standin();
  EXPECT_EQ(coretest::messagesOf(log()), std::vector<std::string>{"kept"});
#endif
}

TEST_F(Logging, VariadicFormsStreamEveryPartIntoOneMessage) {
  // The path is quoted with its inner quotes escaped, the 64-bit maximum is written whole, and
  // bools are written as 1 and 0, the stream's default without boolalpha.
  logError("path=", std::filesystem::path("dir \"q\"/f.prt"), ", n=", 42, ", u=",
           std::uint64_t{18446744073709551615ULL}, ", neg=", std::int64_t{-7}, ", flag=", true, ", off=", false,
           ", s=", std::string("text"));
  EXPECT_EQ(coretest::messagesOf(log()),
            std::vector<std::string>{"path=\"dir \\\"q\\\"/f.prt\", n=42, u=18446744073709551615, neg=-7, flag=1, "
                                     "off=0, s=text"});
}

// Parts are appended as text without a stream; every kind must still read as the stream writes it.
TEST_F(Logging, EveryKindOfPartReadsAsTheStreamWritesIt) {
  // compose must match ostringstream part by part: a string with an embedded NUL keeps all three
  // bytes, unsigned char is written as the character 'B', not 66, and doubles use the default
  // precision (1e-07).
  const char* pointer = "pointer";
  char buffer[] = "buffer";
  const std::string withNul("a\0b", 3);
  const unsigned long code = 4294967295UL;
  const short little = -3;
  const unsigned char byte = 'B';
  std::ostringstream expected;
  expected << pointer << buffer << withNul << 'c' << byte << little << code << 2.5 << 1e-7 << std::string_view("view");
  EXPECT_EQ(logdetail::compose(pointer, buffer, withNul, 'c', byte, little, code, 2.5, 1e-7, std::string_view("view")),
            expected.str());
}

TEST_F(Logging, PathsAreQuotedWithBackslashesAndQuotesEscaped) {
  // Backslashes are doubled and quotes escaped inside the surrounding quotes: a\b"c becomes
  // "a\\b\"c".
  EXPECT_EQ(logdetail::quotedPath(std::filesystem::path("a\\b\"c")), "\"a\\\\b\\\"c\"");
  EXPECT_EQ(logdetail::quotedPath(std::filesystem::path("plain")), "\"plain\"");
}

// Counts how many times it is streamed, to show when a message is composed.
struct StreamProbe {
  int* streamed;
};
std::ostream& operator<<(std::ostream& out, const StreamProbe& probe) {
  ++*probe.streamed;
  return out << "probe";
}

// At ERROR the debug message is still composed exactly once, but nothing is written and the log
// file is not created.
TEST_F(Logging, VariadicMessageIsBuiltEvenWhenItsLevelIsFilteredOut) {
  setLevel("ERROR");
  int streamed = 0;
  logDebug("a", StreamProbe{&streamed});
  EXPECT_EQ(streamed, 1);
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

// Everything after the ? or # of an http or https address, in any case of the scheme, becomes
// <redacted> up to the address's end; "returnTo" vanishing shows every parameter goes, not only
// the first. A closing quote ends the address and is kept. An address with neither ? nor # is
// unchanged, and "[nubrix]" lines are redacted too.
TEST_F(Logging, AddressQueriesAndFragmentsNeverReachTheLog) {
  logInfo("Logout URL returned: https://login.pelorin.example/v2/logout?id_token_hint=SECRET1&returnTo=x");
  logInfo("[nubrix] visit HTTP://host/cb#access_token=SECRET2 then \"https://a.example/p?code=SECRET3\" done");
  logInfo("no query: https://app.pelorin.example/workspace/7");
  const std::string content = coretest::readTextFile(logFile());
  for (const char* secret : {"SECRET1", "SECRET2", "SECRET3", "returnTo"}) {
    EXPECT_EQ(content.find(secret), std::string::npos) << secret;
  }
  const auto messages = coretest::messagesOf(log());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "Logout URL returned: https://login.pelorin.example/v2/logout?<redacted>");
  EXPECT_EQ(messages[1], "[nubrix] visit HTTP://host/cb#<redacted> then \"https://a.example/p?<redacted>\" done");
  EXPECT_EQ(messages[2], "no query: https://app.pelorin.example/workspace/7");
}

// Eight threads write 200 lines each, every thread with its own filler letter and length, so any
// mixing inside a line breaks the pattern; the count shows no line is lost.
TEST_F(Logging, ThreadsEightAppendWholeLines) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Fillers run from 100 'a's for thread 0 to 100+7*37=359 'h's for thread 7.
      const std::string filler(100 + t * 37, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) {
        logWarning("thread=", t, " line=", i, " ", filler);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const std::vector<LogEntry> entries = log();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  const std::regex shape(R"(\[Pelorin\] thread=(\d) line=(\d+) ([a-h]+))");
  for (const LogEntry& entry : entries) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(entry.message, match, shape)) << entry.raw.substr(0, 120);
    const int t = std::stoi(match[1]);
    // In file order, thread t's line numbers must read 0, 1, 2 and so on, with none skipped or
    // repeated.
    EXPECT_EQ(std::stoi(match[2]), next[t]++) << "lines of one thread keep their order";
    EXPECT_EQ(match[3].str(), std::string(100 + t * 37, static_cast<char>('a' + t)));
  }
}

// The client library logs from the same threads as the plug-in, through its adapter: both kinds
// of line at once stay whole, each in its thread's order, the client's without the product tag.
TEST_F(Logging, ThreadsPluginAndClientLinesAtOnceStayWhole) {
  // DEBUG, so the client's debug lines are written as well.
  setLevel("DEBUG");
  constexpr int kThreads = 6;
  constexpr int kLines = 150;
  NubrixLoggerAdapter adapter;
  // A spin barrier: each thread counts itself in and waits until all six have arrived, so the
  // writing starts together and the lines contend.
  std::atomic<int> atTheLine{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      nubrix::INubrixLogger& client = adapter;
      const std::string filler(60 + t * 29, static_cast<char>('a' + t));
      atTheLine.fetch_add(1);
      while (atTheLine.load() < kThreads) {
      }
      for (int i = 0; i < kLines; ++i) {
        const std::string text = "thread=" + std::to_string(t) + " line=" + std::to_string(i) + " " + filler;
        // Even threads log through the plug-in; odd threads log through the adapter, alternating
        // debug and error calls.
        if (t % 2 == 0) {
          logDebug(text.c_str());
        } else {
          const std::string tagged = "[nubrix] " + text;
          if (i % 2 == 0) {
            client.debug(tagged.c_str());
          } else {
            client.error(tagged.c_str());
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const std::vector<LogEntry> entries = log();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  // The filler is a to f for six threads, and the tag group tells plug-in lines from client lines.
  const std::regex shape(R"(\[(Pelorin|nubrix)\] thread=(\d) line=(\d+) ([a-f]+))");
  for (const LogEntry& entry : entries) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(entry.message, match, shape)) << entry.raw.substr(0, 120);
    const int t = std::stoi(match[2]);
    EXPECT_EQ(match[1].str(), t % 2 == 0 ? "Pelorin" : "nubrix") << entry.raw.substr(0, 120);
    const int i = std::stoi(match[3]);
    EXPECT_EQ(i, next[t]++) << "lines of one thread keep their order";
    // ERROR is written only by odd threads on odd line numbers, which made the client's error
    // call; every other line is DEBUG.
    EXPECT_EQ(entry.tag, t % 2 == 1 && i % 2 == 1 ? "ERROR" : "DEBUG") << entry.raw.substr(0, 120);
    EXPECT_EQ(match[4].str(), std::string(60 + t * 29, static_cast<char>('a' + t)));
  }
}

struct ParseCase {
  const char* text;
  std::optional<LogLevel> level;
};

// The match ignores case and accepts "warn" for Warning, but it does not trim blanks and does not
// accept numbers or longer words.
TEST(LogLevelNames, ParseIsCaseInsensitiveWholeWordWithoutTrimming) {
  for (const ParseCase& c : {ParseCase{"DEBUG", LogLevel::Debug}, ParseCase{"debug", LogLevel::Debug},
                             ParseCase{"Info", LogLevel::Info}, ParseCase{"warn", LogLevel::Warning},
                             ParseCase{"WARNING", LogLevel::Warning}, ParseCase{"eRrOr", LogLevel::Error},
                             ParseCase{" DEBUG", std::nullopt}, ParseCase{"DEBUG ", std::nullopt},
                             ParseCase{"WARNINGS", std::nullopt}, ParseCase{"", std::nullopt},
                             ParseCase{"verbose", std::nullopt}, ParseCase{"3", std::nullopt}}) {
    EXPECT_EQ(parseLogLevel(c.text), c.level) << '"' << c.text << '"';
  }
}

TEST(LogLevelNames, NamesForTheClientLibrary) {
  EXPECT_EQ(logLevelName(LogLevel::Debug), "debug");
  EXPECT_EQ(logLevelName(LogLevel::Info), "info");
  EXPECT_EQ(logLevelName(LogLevel::Warning), "warning");
  EXPECT_EQ(logLevelName(LogLevel::Error), "error");
  // A value outside the four levels is named "info".
  EXPECT_EQ(logLevelName(static_cast<LogLevel>(9)), "info");
}

class LevelSources : public CoreTest {};

// Announcements are written whatever the level and are tagged INFO. The source follows in
// parentheses, left out when null or empty, and an unknown level is announced as INFO.
TEST_F(LevelSources, AnnouncementIsWrittenWhateverTheLevel) {
  setLevel("ERROR");
  announceLogLevel("env", LogLevel::Debug);
  announceLogLevel(nullptr, LogLevel::Warning);
  announceLogLevel("", static_cast<LogLevel>(7));
  const auto entries = log();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].tag, "INFO");
  EXPECT_EQ(coretest::messagesOf(entries),
            (std::vector<std::string>{"Log level set to DEBUG (env)", "Log level set to WARNING",
                                      "Log level set to INFO"}));
}

TEST_F(LevelSources, PropertyLevelIsTrimmedByTheLoaderAndAnnounced) {
  // The loader trims the key and the value, so " Debug " parses; the announcement names the
  // properties as its source.
  useProperties("pelorin_creo_log_level =  Debug  \n");
  applyLogLevelProperty();
  EXPECT_EQ(currentLogLevel(), LogLevel::Debug);
  EXPECT_EQ(coretest::messagesOf(log()), std::vector<std::string>{"Log level set to DEBUG (properties)"});
}

// Setting the level that is already current writes nothing, so the log file is not created.
TEST_F(LevelSources, PropertyLevelEqualToTheCurrentOneChangesAndWritesNothing) {
  useProperties("pelorin_creo_log_level=info\n");
  applyLogLevelProperty();
  EXPECT_EQ(currentLogLevel(), LogLevel::Info);
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

// The warning is written even at ERROR, quotes the value it ignores, and leaves the level
// unchanged.
TEST_F(LevelSources, UnrecognisedPropertyLevelWarnsEvenAtErrorAndKeepsTheLevel) {
  setLevel("ERROR");
  useProperties("pelorin_creo_log_level=loud\n");
  applyLogLevelProperty();
  EXPECT_EQ(currentLogLevel(), LogLevel::Error);
  const auto entries = log();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].tag, "WARNING");
  EXPECT_EQ(entries[0].message,
            "[Pelorin] pelorin.properties: unrecognised value for pelorin_creo_log_level: \"loud\" \xE2\x80\x94 ignoring.");
}

TEST_F(LevelSources, EnvironmentVariableSetsTheLevelAndNamesItsSource) {
  struct Case {
    const char* value;
    LogLevel level;
    const char* announcement;
  };
  // A recognised value is announced with "(env)". An unrecognised or empty value falls back to
  // INFO, is announced with "(default)", and adds no warning.
  for (const Case& c : {Case{"warn", LogLevel::Warning, "Log level set to WARNING (env)"},
                        Case{"DEBUG", LogLevel::Debug, "Log level set to DEBUG (env)"},
                        Case{"chatty", LogLevel::Info, "Log level set to INFO (default)"},
                        Case{"", LogLevel::Info, "Log level set to INFO (default)"}}) {
    coretest::setEnvironment("PELORIN_CREO_LOG_LEVEL", c.value);
    // Removed each round, so the log holds only that call's announcement.
    std::filesystem::remove(logFile());
    initialLogLevel();
    EXPECT_EQ(currentLogLevel(), c.level) << c.value;
    EXPECT_EQ(coretest::messagesOf(log()), std::vector<std::string>{c.announcement}) << c.value;
  }
  // Clears the variable and sets the level again, so later tests start from the default.
  coretest::setEnvironment("PELORIN_CREO_LOG_LEVEL", "");
  initialLogLevel();
}

// Registered on its own with PELORIN_CREO_LOG_LEVEL set: the level is in force before any code
// of the test runs, as it is before Creo calls the start entry.
TEST(LoadTimeLevel, ComesFromTheEnvironmentWhenTheModuleLoads) {
  const std::string expected = getEnvironmentVariable("PELORIN_TEST_EXPECTED_LEVEL");
  // Only the separate registrations set the expected level; in the ordinary run the variable is
  // empty and the test skips.
  if (expected.empty()) {
    GTEST_SKIP() << "run by the load-time registrations only";
  }
  const std::optional<LogLevel> parsed = parseLogLevel(expected);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(currentLogLevel(), *parsed);
}

}  // namespace
