// The start-up surface: session, ribbon file, UI command, message file, icon, button presses.
#include <pfcExceptions.h>
#include <pfcGlobal.h>

#include <creo_standin/Calls.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>

#include <gtest/gtest.h>

#include "TempDir.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

using creotest::TempDir;

// Runs the action and returns the toolkit exception's class name, or "no exception" when it
// returns normally; exceptions that are not xthrowable pass through to the test.
std::string kindOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const xthrowable& e) {
    return e.GetXClassName().CastToCString();
  }
  return "no exception";
}

// Every test starts from a reset world with fresh copies of the three shipped resources in its own
// temporary directory, which becomes the text directory. TearDown clears that setting before the
// fixture's TempDir removes the folder.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    creostandin::resetWorld();
    // copy_file throws if a source resource is missing; the target never exists yet because the
    // directory is new.
    for (const char* name : {"toolkitribbonui.rbn", "pelorin_msg.txt", "pelorin_logo_toolbar.png"}) {
      std::filesystem::copy_file(std::filesystem::u8path(CREO_STANDIN_RESOURCES_DIR) / name, text.path() / name);
    }
    creostandin::setTextDirectory(text.str());
  }
  void TearDown() override { creostandin::setTextDirectory(""); }

  // The cast throws xBadCast when the session is not extended (see SessionModes), so any test
  // using this helper fails with that exception in that mode.
  static wfcWSession_ptr session() {
    return wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  }

  TempDir text;
};

// Reports presses and its own destruction through pointers to the test's locals, so the test can
// see when the world destroys the listener; those locals must outlive it.
class CountingListener : public pfcUICommandActionListener {
 public:
  explicit CountingListener(int* presses, bool* deleted) : presses_(presses), deleted_(deleted) {}
  ~CountingListener() override { *deleted_ = true; }
  void OnCommand() override { ++*presses_; }

 private:
  int* presses_;
  bool* deleted_;
};

TEST_F(Startup, TheShippedResourcesStartTheCommand) {
  int presses = 0;
  bool deleted = false;
  {
    // All handles live only inside this block, so by the checks below every session handle the
    // test took has been released.
    wfcWSession_ptr s = session();
    EXPECT_STREQ(s->GetDisplayDateCode().CastToCString(), "M070");
    s->RibbonDefinitionfileLoad("toolkitribbonui.rbn");
    // The listener is created with new and handed over; the test never deletes it.
    pfcUICommand_ptr command = s->UICreateCommand("pelorinRibbonButton", new CountingListener(&presses, &deleted));
    command->Designate("pelorin_msg.txt", "PELORIN_RIBBON_LABEL", "PELORIN_RIBBON_HELP", "PELORIN_RIBBON_DESCRIPTION");
    command->SetIcon("pelorin_logo_toolbar.png");
  }
  EXPECT_EQ(creostandin::outstandingSessionHandles(), 0);
  const auto info = creostandin::commandInfo("pelorinRibbonButton");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->designated);
  EXPECT_EQ(info->label, "Upload to Pelorin");
  EXPECT_EQ(info->icon, "pelorin_logo_toolbar.png");
  EXPECT_EQ(info->listenerReferences, 1) << "only the command holds the listener";
  EXPECT_EQ(creostandin::ribbonInfo().commands, std::vector<std::string>{"pelorinRibbonButton"});

  // Each press reaches the listener, and the count is observed through the pointer given to it.
  EXPECT_TRUE(creostandin::pressCommand("pelorinRibbonButton"));
  EXPECT_TRUE(creostandin::pressCommand("pelorinRibbonButton"));
  EXPECT_EQ(presses, 2);
  // Pressing a command that was never created reports false and calls no listener.
  EXPECT_FALSE(creostandin::pressCommand("otherButton"));

  EXPECT_FALSE(deleted);
  // Resetting the world drops the command, and with it the last reference to the listener.
  creostandin::resetWorld();
  EXPECT_TRUE(deleted) << "the session's reference counting owns the listener";
}

TEST_F(Startup, SessionModes) {
  creostandin::setSessionMode(creostandin::SessionMode::Absent);
  // With no session, the getter returns a null handle instead of throwing.
  EXPECT_TRUE(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible).isnull());

  creostandin::setSessionMode(creostandin::SessionMode::NotExtended);
  pfcSession_ptr plain = pfcGetCurrentSessionWithCompatibility(pfcC4Compatible);
  ASSERT_FALSE(plain.isnull());
  // NotExtended yields a real session that cannot be cast to the extended session type.
  EXPECT_EQ(kindOf([&] { wfcWSession::cast(plain); }), "xBadCast");

  creostandin::setSessionMode(creostandin::SessionMode::Present);
  EXPECT_FALSE(session().isnull());
  EXPECT_TRUE(pfcBaseSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible)));

  // After the fault is injected, the named global call throws the chosen toolkit exception.
  creostandin::injectFault("pfcGlobal::pfcGetCurrentSessionWithCompatibility",
                           creostandin::toolkitFault("pfcXToolkitGeneralError"));
  EXPECT_EQ(kindOf([] { pfcGetCurrentSessionWithCompatibility(pfcC4Compatible); }), "pfcXToolkitGeneralError");
}

// One failure case: name becomes the gtest case name, arrange spoils a resource or the world
// before the start calls, and expectedKind is the class name kindOf must report.
struct StartupFailure {
  const char* name;
  std::function<void(const TempDir&)> arrange;
  const char* expectedKind;
};

class StartupFailures : public Startup, public ::testing::WithParamInterface<StartupFailure> {};

// Runs the start-up calls in the plug-in's order and reports the kind of the first failure.
TEST_P(StartupFailures, ReportTheKindTheStartEntryHandles) {
  // The fixture's directory is passed in so a case can overwrite one of the copied resources.
  GetParam().arrange(text);
  const std::string kind = kindOf([] {
    wfcWSession_ptr s = session();
    s->GetDisplayDateCode();
    s->RibbonDefinitionfileLoad("toolkitribbonui.rbn");
    // A plain listener is enough here because presses are not counted.
    pfcUICommand_ptr command = s->UICreateCommand("pelorinRibbonButton", new pfcUICommandActionListener());
    command->Designate("pelorin_msg.txt", "PELORIN_RIBBON_LABEL", "PELORIN_RIBBON_HELP", "PELORIN_RIBBON_DESCRIPTION");
    command->SetIcon("pelorin_logo_toolbar.png");
  });
  EXPECT_EQ(kind, GetParam().expectedKind);
  // Even when a call throws partway through, unwinding releases the handles made inside the
  // lambda.
  EXPECT_EQ(creostandin::outstandingSessionHandles(), 0);
}

// The cases split by kind: a hidden or malformed ribbon, icon or message file gives InvalidFile,
// except a hidden message file, which gives NotFound; a missing key gives MsgNotFound and a
// duplicate command gives Found. With no text directory the ribbon load is the first call to fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailures,
    ::testing::Values(
        StartupFailure{"RibbonHidden", [](const TempDir&) { creostandin::hideTextResource("toolkitribbonui.rbn"); },
                       "pfcXToolkitInvalidFile"},
        StartupFailure{"RibbonMalformed", [](const TempDir& t) { t.write("toolkitribbonui.rbn", "<ribbon/>\n"); },
                       "pfcXToolkitInvalidFile"},
        StartupFailure{"RibbonWithoutCommand",
                       [](const TempDir& t) { t.write("toolkitribbonui.rbn", "ribbon 1\ntab T \"T\"\n"); },
                       "pfcXToolkitInvalidFile"},
        StartupFailure{"CommandExists", [](const TempDir&) { creostandin::addExistingCommand("pelorinRibbonButton"); },
                       "pfcXToolkitFound"},
        StartupFailure{"MessageFileMissing", [](const TempDir&) { creostandin::hideTextResource("pelorin_msg.txt"); },
                       "pfcXToolkitNotFound"},
        StartupFailure{"MessageFileMalformed",
                       [](const TempDir& t) { t.write("pelorin_msg.txt", "PELORIN_RIBBON_LABEL\nUpload\n"); },
                       "pfcXToolkitInvalidFile"},
        StartupFailure{"HelpKeyMissing", [](const TempDir&) { creostandin::hideMessageKey("PELORIN_RIBBON_HELP"); },
                       "pfcXToolkitMsgNotFound"},
        StartupFailure{"IconMissing", [](const TempDir&) { creostandin::hideTextResource("pelorin_logo_toolbar.png"); },
                       "pfcXToolkitInvalidFile"},
        StartupFailure{"IconNotAnImage", [](const TempDir& t) { t.write("pelorin_logo_toolbar.png", "text"); },
                       "pfcXToolkitInvalidFile"},
        StartupFailure{"DateCodeFault",
                       [](const TempDir&) {
                         // This fault makes the second call fail, before any resource is read.
                         creostandin::injectFault("wfcWSession::GetDisplayDateCode",
                                                  creostandin::toolkitFault("pfcXToolkitNotFound"));
                       },
                       "pfcXToolkitNotFound"},
        StartupFailure{"NoTextDirectory", [](const TempDir&) { creostandin::setTextDirectory(""); },
                       "pfcXToolkitInvalidFile"}),
    [](const ::testing::TestParamInfo<StartupFailure>& info) { return info.param.name; });

// Message entries are a key line, then text lines, then a "#" line. The command takes the first
// text line of each entry, so "Label" is used and "Etikett" is not, with CR LF endings and blank
// lines tolerated.
TEST_F(Startup, MessageFileAcceptsCrLfAndBlankLinesBetweenEntries) {
  text.write("pelorin_msg.txt",
             "\r\nPELORIN_RIBBON_LABEL\r\nLabel\r\nEtikett\r\n#\r\n\r\nPELORIN_RIBBON_HELP\r\nHelp\r\nHilfe\r\n#\r\n"
             "PELORIN_RIBBON_DESCRIPTION\r\nDescription\r\nBeschreibung\r\n#\r\n");
  // The command is created and designated without loading the ribbon first.
  pfcUICommand_ptr command = session()->UICreateCommand("pelorinRibbonButton", new pfcUICommandActionListener());
  command->Designate("pelorin_msg.txt", "PELORIN_RIBBON_LABEL", "PELORIN_RIBBON_HELP", "PELORIN_RIBBON_DESCRIPTION");
  const auto info = creostandin::commandInfo("pelorinRibbonButton");
  EXPECT_EQ(info->label, "Label");
  EXPECT_EQ(info->help, "Help");
  EXPECT_EQ(info->description, "Description");
}

}  // namespace
