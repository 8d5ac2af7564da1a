// Whether Creo's current model can be uploaded, with the user's text for each reason why not.
#include "ModelTestSupport.h"

#include "model/CurrentModelChecks.h"
#include "model/WindchillUtils.h"

#include "core/SessionTempDirectory.h"

#include <creo_standin/Models.h>

#include <functional>

namespace fs = std::filesystem;
using creostandin::Trigger;

namespace {

// These are the exact user texts that several cases below share, compared in full, newlines
// included.
constexpr char kNoModel[] = "No supported model is currently open.\nPlease open a model and try again.";
constexpr char kUnsupportedType[] = "This file type is not supported in Pelorin.\nPelorin supports only PRT, ASM, and DRW files.";
constexpr char kPrepareFailed[] = "Failed to prepare the model for upload.\nPlease try again or contact support.";

class CurrentModel : public modeltest::ModelTest {};

// Each case arranges the creostandin world, then prepareModelLocally must return exactly the
// case's text; an empty text means the model passed every check.
TEST_F(CurrentModel, EachReasonGivesItsTextAndLogLine) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string text;
    std::string line;  // "LEVEL message"; empty: no check
  };
  const Case cases[] = {
      {"no session", [] { creostandin::setSessionMode(creostandin::SessionMode::Absent); },
       "Creo session is unavailable.\nPlease restart Creo and try again.",
       "ERROR Creo session unavailable during model preparation."},
      {"no model", [] {}, kNoModel, "WARNING No current model is active during model preparation."},
      {"current model query throws",
       [] {
         creostandin::setCurrentModel(creostandin::part("bolt"));
         // The fault is injected after a current model exists, so the no-model text here comes
         // from the failing query and not from an absent model.
         creostandin::injectFault("pfcBaseSession::GetCurrentModel", creostandin::toolkitFault("pfcXToolkitGeneralError"));
       },
       kNoModel, "WARNING GetCurrentModel failed; current object may not be an uploadable model."},
      {"not a model", [] { creostandin::setCurrentModel(creostandin::notAModel("layout")); }, kUnsupportedType,
       "WARNING Current Creo object is not an uploadable model."},
      {"file name throws",
       [] {
         creostandin::setCurrentModel(creostandin::part("bolt"));
         creostandin::injectFault("pfcModel::GetFileName", creostandin::toolkitFault("pfcXToolkitGeneralError"));
       },
       kUnsupportedType, "WARNING Unable to resolve current model filename; treating as unsupported file type."},
      {"file name faults",
       [] {
         creostandin::setCurrentModel(creostandin::part("bolt"));
         // A processor fault on GetFileName gives a different text than the toolkit fault of the
         // case above, and no log line is checked for it.
         creostandin::injectFault("pfcModel::GetFileName", creostandin::processorFault());
       },
       "Failed to read the current model.\nPlease verify the integration version matches your Creo version.", ""},
      {"other type", [] { creostandin::setCurrentModel(creostandin::otherModel("cut", pfcMDL_MANUFACTURING)); },
       ".mdl files are not supported in Pelorin.\nPelorin supports only PRT, ASM, and DRW files.",
       "WARNING Unsupported file selected for upload: CUT.MDL, type=other, is_simplified_rep=0"},
      {"simplified part",
       [this] { creostandin::setCurrentModel(creostandin::part("bolt").saveIn(folder()).simpRep(2)); },
       "This part has an active simplified representation.\nSimplified representations are not supported in Pelorin.",
       "WARNING Unsupported file selected for upload: BOLT.PRT, type=part, is_simplified_rep=1"},
      {"simplified assembly",
       [this] { creostandin::setCurrentModel(creostandin::assembly("drive").saveIn(folder()).simpRep(1)); },
       "This assembly has an active simplified representation.\nSimplified representations are not supported in "
       "Pelorin.",
       "DEBUG prepareModelLocally: non-master simplified representation active for DRIVE.ASM"},
      {"master representation", [this] { creostandin::setCurrentModel(creostandin::part("bolt").saveIn(folder()).simpRep(0)); },
       "", "DEBUG prepareModelLocally: current model resolved. type=part(1), file=BOLT.PRT"},
      {"representation check throws",
       [this] {
         creostandin::setCurrentModel(creostandin::part("bolt").saveIn(folder()).simpRep(2));
         // A GetActiveSimpRep fault skips the representation check, so a part with representation
         // 2 still passes with an empty text.
         creostandin::injectFault("pfcSolid::GetActiveSimpRep", creostandin::toolkitFault("pfcXToolkitNotFound"));
       },
       "", "DEBUG prepareModelLocally: simplified representation check skipped. file=BOLT.PRT, exception=pfcXToolkitNotFound"},
      {"drawing", [this] { creostandin::setCurrentModel(creostandin::drawing("sheet").saveIn(folder()).simpRep(2)); }, "",
       "DEBUG prepareModelLocally: skipping simplified representation check for non-solid model. type=drawing(2), "
       "file=SHEET.DRW"},
      {"never saved", [] { creostandin::setCurrentModel(creostandin::part("fresh")); },
       "The current model has not been saved yet.\nPlease save the file and try again.",
       "WARNING Filesystem model has no origin; treating it as unsaved."},
      {"file gone",
       [this] {
         // The file left by saveIn(folder(), 2) is named bolt.prt.2. Removing it keeps the origin
         // set while the file itself is gone.
         creostandin::setCurrentModel(creostandin::part("bolt").saveIn(folder(), 2));
         fs::remove(folder() / "bolt.prt.2");
       },
       "We couldn't access the model file at its saved location.\nReconnect the drive or reopen and save the model, "
       "then try again.",
       "WARNING Filesystem model origin is present but the file is not accessible."},
      {"origin throws",
       [this] {
         creostandin::setCurrentModel(creostandin::part("bolt").saveIn(folder()));
         creostandin::injectFault("pfcModel::GetOrigin", creostandin::toolkitFault("pfcXToolkitGeneralError"));
       },
       kPrepareFailed, "WARNING Unable to resolve model origin during upload preparation."},
      {"workspace copy fails",
       [] {
         creostandin::setCurrentModel(creostandin::part("wheel").inWorkspace("wtws://plm/ws1/wheel.prt"));
         // The workspace copy returns without writing the file, and the preparation then reports
         // the prepare-failed text.
         creostandin::setCopyOutcome("wtws://plm/ws1/wheel.prt", creostandin::CopyOutcome::WritesNothing);
       },
       kPrepareFailed, "ERROR Failed to stage Windchill model locally; cannot open upload dialog."},
  };
  for (const Case& c : cases) {
    // The world and the log file are reset on each pass, so no model, fault or log line from one
    // case reaches the next.
    creostandin::resetWorld();
    fs::remove(logFile());
    c.arrange();
    EXPECT_EQ(prepareModelLocally(), c.text) << c.name;
    if (!c.line.empty()) {
      const auto all = lines();
      // std::find compares whole lines, so c.line must equal one logged line exactly, level
      // included.
      EXPECT_NE(std::find(all.begin(), all.end(), c.line), all.end()) << c.name << ": " << c.line;
    }
  }
}

// Preparing twice while the copy count stays 1 shows that the second call reuses the file already
// in the staging directory.
TEST_F(CurrentModel, WindchillModelIsCopiedOnceIntoTheDirectoryOfItsStagingKey) {
  const std::string origin = "wtws://plm/ws1/wheel.prt";
  creostandin::setCurrentModel(creostandin::part("wheel").inWorkspace(origin).versionStamp("12"));
  EXPECT_EQ(prepareModelLocally(), "");
  EXPECT_EQ(prepareModelLocally(), "");
  EXPECT_EQ(creostandin::workspaceCopyCount(origin), 1);
  const fs::path directory = getScopedSessionTempDirectory(WindchillUtils::makeStagingScopeKey(origin, "12"));
  EXPECT_TRUE(fs::is_regular_file(directory / "wheel.prt"));
  EXPECT_TRUE(logged("INFO", "Model is loaded from a Windchill workspace; copying to local temp directory."));
  EXPECT_TRUE(logged("DEBUG", "Windchill model preparation complete."));
  // Cleanup runs so the scoped temporary directory does not outlast this test.
  cleanupSessionTempDirectory();
}

// Only 0, 1 and 2 have names, matching type=part(1) and type=drawing(2) in the log lines above.
// Any other value, negative ones included, gives "other".
TEST(ModelTypeName, KnownTypesAndOther) {
  EXPECT_STREQ(modelTypeName(0), "assembly");
  EXPECT_STREQ(modelTypeName(1), "part");
  EXPECT_STREQ(modelTypeName(2), "drawing");
  EXPECT_STREQ(modelTypeName(5), "other");
  EXPECT_STREQ(modelTypeName(-1), "other");
}

}  // namespace
