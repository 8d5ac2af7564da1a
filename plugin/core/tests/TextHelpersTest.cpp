// toLowerAscii, stripVersionSuffix, containsPath and PathSet.
#include "TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Only A to Z change. '@' and '[' lie just outside that range, and bytes above 0x7F stay as they
// are.
TEST(TextHelpers, LowerCasesOnlyAsciiCapitals) {
  EXPECT_EQ(toLowerAscii("BRACKET.PRT"), "bracket.prt");
  EXPECT_EQ(toLowerAscii("\xC3\x84pfel-\xC3\x96L@[Z]"), "\xC3\x84pfel-\xC3\x96l@[z]");
  EXPECT_EQ(toLowerAscii(""), "");
}

// Only a final dot followed by digits alone is removed: "bracket.prt.3.12" loses just ".12",
// "bracket.prt." and "bracket.12a" stay as they are, and ".7" becomes empty.
TEST(TextHelpers, StripsOnlyTheLastVersionRunAtTheEnd) {
  struct Case {
    const char* name;
    const char* stripped;
  };
  for (const Case& c : {Case{"bracket.prt.12", "bracket.prt"}, Case{"bracket.prt.3.12", "bracket.prt.3"},
                        Case{"bracket.prt", "bracket.prt"}, Case{"bracket.prt.", "bracket.prt."},
                        Case{"bracket.12a", "bracket.12a"}, Case{"v.1.x", "v.1.x"}, Case{".7", ""},
                        Case{"", ""}}) {
    EXPECT_EQ(stripVersionSuffix(c.name), c.stripped) << c.name;
  }
}

// Either separator and doubled separators count as equal. Letter case, a leading "./" and a path
// that is only a prefix count as different.
TEST(TextHelpers, ContainsPathComparesLexicallyWithBothSeparators) {
  const std::vector<std::filesystem::path> list = {"C:\\work\\asm\\top.asm", "rel/part.prt"};
  struct Case {
    std::filesystem::path path;
    bool found;
  };
  for (const Case& c : {Case{"C:/work/asm/top.asm", true}, Case{"C:\\work\\asm\\top.asm", true},
                        Case{"C:/work//asm/top.asm", true}, Case{"C:/Work/asm/top.asm", false},
                        Case{"rel\\part.prt", true}, Case{"./rel/part.prt", false},
                        Case{"C:/work/asm", false}}) {
    EXPECT_EQ(containsPath(list, c.path), c.found) << c.path.string();
  }
  EXPECT_FALSE(containsPath({}, "a"));
}

// PathSet holds paths as key texts; whatever two spellings are, it must answer as containsPath.
TEST(TextHelpers, PathSetAnswersAsContainsPath) {
  // Covers drive-relative paths, trailing separators, root names, repeated leading slashes and the
  // empty path.
  const std::vector<std::filesystem::path> spellings = {
      "C:\\work\\asm\\top.asm", "C:/work/asm/top.asm", "C:/work//asm/top.asm", "C:/Work/asm/top.asm",
      "C:work/asm/top.asm", "C:/work/asm/top.asm/", "C:/work/asm/top.asm//", "C:/work/asm", "rel/part.prt",
      "rel\\part.prt", "./rel/part.prt", "rel/./part.prt", "/abs/part.prt", "//abs/part.prt", "///abs/part.prt",
      "\\\\server\\share\\a.prt", "//server/share/a.prt", "/server/share/a.prt", "", "/", "//", "a", "a/"};
  for (const auto& held : spellings) {
    PathSet set;
    EXPECT_TRUE(set.insert(held)) << held;
    for (const auto& asked : spellings) {
      EXPECT_EQ(set.contains(asked), containsPath({held}, asked)) << held << " holding, asked " << asked;
      // insert is true only for a path not yet held, so it must always be the negation of
      // containsPath.
      EXPECT_EQ(set.insert(asked), !containsPath({held}, asked)) << held << " holding, inserting " << asked;
      // Resets the set to the held path alone before the next spelling is asked.
      set.clear();
      set.insert(held);
    }
  }
  PathSet set;
  EXPECT_TRUE(set.insert("C:/work/bolt.prt"));
  EXPECT_FALSE(set.insert("C:\\work\\bolt.prt"));
  EXPECT_TRUE(set.insert("C:/work/nut.prt"));
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
