// The component and option conditions read the dialog toolkit and the session as they are now.
#include "Conditions.h"

#include <creo_standin/Dialogs.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>
#include <uifc.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace creohost {
namespace {

namespace fs = std::filesystem;

// If the name makes no condition, this records a non-fatal test failure and reports false.
// Otherwise it evaluates the condition at this moment. An empty path is passed as makeCondition's
// second argument.
bool holds(const std::string& name) {
  const Condition condition = makeCondition(name, fs::path());
  EXPECT_TRUE(condition) << name;
  return condition && condition();
}

TEST(HostConditions, ReadComponentsAndOptionsNow) {
  const fs::path dir = fs::temp_directory_path() / "creo-host-conditions-test";
  fs::create_directories(dir);
  // The Message label's text is written with an escaped newline in the resource, and the checks
  // below expect it to read as two lines. Go starts disabled.
  std::ofstream(dir / "Form.res") << "(Dialog Form (Title \"Form\") (Activation Returning)\n"
                                     "  (Layout Box (Label Message (Text \"Two\\nlines\"))\n"
                                     "    (PushButton Go (Text \"Go\") (Enabled False))))\n";
  // Clears the shared world and dialog state and marks this thread as the UI thread before any
  // dialog call. The same resets at the end leave nothing behind for other tests.
  creostandin::resetWorld();
  creostandin::dialogs::reset();
  creostandin::markUiThread();
  creostandin::setTextDirectory(dir.u8string());

  EXPECT_FALSE(holds("text:Form.Message=Two\nlines")) << "no such dialog yet";
  uifcCreateDialog("Form", "Form");
  EXPECT_TRUE(holds("text:Form.Message=Two\nlines"));
  EXPECT_FALSE(holds("text:Form.Message=Two"));
  EXPECT_FALSE(holds("visible:Form.Go")) << "not displayed before its activation";
  uifcActivateDialog("Form");
  EXPECT_TRUE(holds("visible:Form.Go"));
  EXPECT_FALSE(holds("enabled:Form.Go"));
  uifcPushButtonFind("Form", "Go")->SetIsEnabled(true);
  EXPECT_TRUE(holds("enabled:Form.Go"));
  // Hiding the enclosing layout makes Go read as not visible, although Go's own visibility was
  // never changed.
  uifcLayoutFind("Form", "Box")->SetIsVisible(false);
  EXPECT_FALSE(holds("visible:Form.Go")) << "inside a hidden layout";
  EXPECT_FALSE(holds("enabled:Form.Nothing"));
  uifcDestroyDialog("Form");

  // An option never set compares equal to an empty value after '='.
  EXPECT_TRUE(holds("option:save_instance_accelerator=")) << "an option never set reads as empty";
  creostandin::setConfigOption("save_instance_accelerator", "ALWAYS");
  EXPECT_TRUE(holds("option:save_instance_accelerator=ALWAYS"));
  EXPECT_FALSE(holds("option:save_instance_accelerator=NONE"));

  creostandin::dialogs::reset();
  creostandin::resetWorld();
  fs::remove_all(dir);
}

// Each name lacks a dialog, a component, an '=' value or an option name where one is required, so
// makeCondition gives an empty condition.
TEST(HostConditions, MalformedOnesAreUnknown) {
  for (const char* name : {"text:Form.Message", "text:Form=x", "visible:Form", "enabled:.Go", "visible:Form.",
                           "option:=x", "option:name"}) {
    EXPECT_FALSE(makeCondition(name, fs::path())) << name;
  }
}

}  // namespace
}  // namespace creohost
