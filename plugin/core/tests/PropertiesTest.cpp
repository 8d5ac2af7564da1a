// pelorin.properties: the parser's rules as a table, and where the file is looked for.
#include "TestSupport.h"

#include "PelorinProperties.h"

#include <sstream>

using coretest::CoreTest;

namespace {

// One row of the parser table: a name that becomes the test's suffix, the text fed to parse, and
// the map it must produce.
struct ParseCase {
  const char* name;
  std::string input;
  PelorinProperties::Map expected;
};

class PropertiesParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PropertiesParse, ReadsKeyValueLines) {
  std::istringstream input(GetParam().input);
  PelorinProperties::Map parsed;
  // parse fills the given map from the stream. Starting empty, the map holds only what this input
  // yields.
  PelorinProperties::parse(input, parsed);
  EXPECT_EQ(parsed, GetParam().expected);
}

// Keys and values are trimmed of spaces, tabs and a trailing CR. A UTF-8 byte order mark is
// dropped only at the start of the first line, and a shorter first line is read without error.
// Lines starting with # or ! after spaces are comments, but a # later in a value is kept. The
// first = splits the line. Lines with no = or an empty key are skipped, while empty values are
// kept. A later duplicate wins, keys keep their case, and backslashes are literal.
INSTANTIATE_TEST_SUITE_P(
    Rules, PropertiesParse,
    ::testing::Values(
        ParseCase{"Plain", "a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"TrimsKeyAndValueAndCr", "  key \t=\t value  \r\nnext=x\r\n", {{"key", "value"}, {"next", "x"}}},
        ParseCase{"ByteOrderMarkOnFirstLineOnly", "\xEF\xBB\xBF" "first=1\n\xEF\xBB\xBFsecond=2\n",
                  {{"first", "1"}, {"\xEF\xBB\xBFsecond", "2"}}},
        ParseCase{"ShortFirstLineKeepsItsBytes", "\xEF\xBB\n", {}},
        ParseCase{"Comments", "#a=1\n!b=2\n  # c=3\nd=4 # not a comment\n", {{"d", "4 # not a comment"}}},
        ParseCase{"EmptyKeySkipped", "=value\n   =x\n", {}},
        ParseCase{"EmptyValueStored", "key=\n", {{"key", ""}}},
        ParseCase{"FirstEqualsSplits", "url = https://h/?a=b=c \n", {{"url", "https://h/?a=b=c"}}},
        ParseCase{"NoEqualsSkipped", "just words\n\n\t\n", {}},
        ParseCase{"LaterLineWins", "k=1\nk=2\n", {{"k", "2"}}},
        ParseCase{"KeysAreCaseSensitive", "Pelorin_Creo_Server=stage\n", {{"Pelorin_Creo_Server", "stage"}}},
        ParseCase{"Utf8Kept", "name=Kon\xC3\xA9\n", {{"name", "Kon\xC3\xA9"}}},
        ParseCase{"NoContinuationOrEscapes", "a=x\\\nb=y\\n\n", {{"a", "x\\"}, {"b", "y\\n"}}},
        ParseCase{"LastLineWithoutNewline", "a=1", {{"a", "1"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

class PropertiesLoad : public CoreTest {};

// load finds the file in the working directory. get is case-sensitive and returns an empty string
// for a missing key, and loadedPath is absolute.
TEST_F(PropertiesLoad, FileInTheWorkingDirectoryIsLoadedWithItsAbsolutePath) {
  coretest::writeTextFile(workDirectory() / "pelorin.properties", "pelorin_creo_server=stage\n");
  EXPECT_TRUE(PelorinProperties::load());
  EXPECT_EQ(PelorinProperties::get("pelorin_creo_server"), "stage");
  EXPECT_EQ(PelorinProperties::get("PELORIN_CREO_SERVER"), "");
  EXPECT_EQ(PelorinProperties::get("absent"), "");
  EXPECT_TRUE(PelorinProperties::loadedPath().is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(PelorinProperties::loadedPath(), workDirectory() / "pelorin.properties"));
}

// A load that finds no file clears the earlier map and path instead of keeping them, and returns
// false.
TEST_F(PropertiesLoad, NoFileGivesAnEmptyMapReplacingTheOldOne) {
  coretest::writeTextFile(workDirectory() / "pelorin.properties", "a=1\n");
  ASSERT_TRUE(PelorinProperties::load());
  std::filesystem::remove(workDirectory() / "pelorin.properties");
  EXPECT_FALSE(PelorinProperties::load());
  EXPECT_EQ(PelorinProperties::get("a"), "");
  EXPECT_TRUE(PelorinProperties::loadedPath().empty());
}

// At DEBUG, a successful load from the working directory logs exactly ten lines in this order. The
// count in the eighth line is the two entries written. Lines holding paths are checked by prefix
// only.
TEST_F(PropertiesLoad, LogsEachProbeAtDebug) {
  setLevel("DEBUG");
  coretest::writeTextFile(workDirectory() / "pelorin.properties", "a=1\nb=2\n");
  PelorinProperties::load();
  const auto messages = coretest::messagesOf(log());
  ASSERT_EQ(messages.size(), 10u);
  EXPECT_EQ(messages[0].rfind("PelorinProperties::load: entry. DLL dir path: ", 0), 0u);
  EXPECT_EQ(messages[1], "PelorinProperties::load: opening CWD probe");
  EXPECT_EQ(messages[2], "PelorinProperties::load: CWD probe open=true");
  EXPECT_EQ(messages[3].rfind("PelorinProperties::load: CWD path resolved to: ", 0), 0u);
  EXPECT_EQ(messages[4].rfind("PelorinProperties::load: pathToLoad=", 0), 0u);
  EXPECT_EQ(messages[5], "PelorinProperties::load: opening file for parsing");
  EXPECT_EQ(messages[6], "PelorinProperties::load: parsing properties");
  EXPECT_EQ(messages[7], "PelorinProperties::load: parsed 2 entries");
  EXPECT_EQ(messages[8], "PelorinProperties::load: storing parsed properties");
  EXPECT_EQ(messages[9], "PelorinProperties::load: done, loaded=true");
}

}  // namespace
