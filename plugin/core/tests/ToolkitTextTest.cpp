// Toolkit strings and toolkit exception kinds as std::string.
#include "ToolkitText.h"

#include <gtest/gtest.h>

namespace {

// Narrow text is kept byte for byte, wide text is converted to UTF-8, and both empty forms give
// "".
TEST(ToolkitText, StringsKeepTheirNarrowFormElseTheToolkitConversion) {
  EXPECT_EQ(toStdString(xstring("toolkitribbonui.rbn")), "toolkitribbonui.rbn");
  EXPECT_EQ(toStdString(xstring(std::string("Entw\xC3\xBC" "rfe"))), "Entw\xC3\xBC" "rfe");
  EXPECT_EQ(toStdString(xstring(L"wide \u00e9")), "wide \xC3\xA9");
  EXPECT_EQ(toStdString(xstring()), "");
  EXPECT_EQ(toStdString(xstring("")), "");
  // An embedded zero ends the copy, so "cut\0here" gives "cut".
  EXPECT_EQ(toStdString(xstring(std::string("cut\0here", 8))), "cut") << "copied up to the terminating zero";
}

// The text is the dynamic class name, even for a kind not among the listed ones or when caught
// through a base reference.
TEST(ToolkitText, ExceptionTextIsTheClassNameOfTheDynamicType) {
  const auto kindOf = [](const char* name) {
    try {
      xthrow_by_name(name, "pfcModel::Export");
    } catch (const xthrowable& error) {
      return toolkitErrorText(error);
    }
    // Reached only when nothing is thrown, which makes the comparison fail with a readable value.
    return std::string("nothing thrown");
  };
  for (const char* kind : {"pfcXToolkitNotFound", "pfcXToolkitNoPermission", "pfcXToolkitInvalidFile",
                           "pfcXToolkitSomethingNew"}) {
    EXPECT_EQ(kindOf(kind), kind);
  }
  const pfcXToolkitCantWrite direct("pfcModel::Backup");
  const xthrowable& base = direct;
  EXPECT_EQ(toolkitErrorText(base), "pfcXToolkitCantWrite");
}

}  // namespace
