// Unsaved changes in the current model, its loaded components and their loaded generics.
#include "ModelTestSupport.h"

#include "model/UnsavedChanges.h"

#include <creo_standin/Models.h>

namespace fs = std::filesystem;

namespace {

class Unsaved : public modeltest::ModelTest {};

// A saved, unmodified current part gives false. Marking it modified gives true and logs a warning
// that names the model in upper case with its extension, so "bolt" appears as BOLT.PRT.
TEST_F(Unsaved, ModifiedCurrentPartCountsADrawingNever) {
  auto bolt = creostandin::part("bolt").saveIn(folder());
  creostandin::setCurrentModel(bolt);
  EXPECT_FALSE(hasUnsavedChanges());
  bolt.modified(true);
  EXPECT_TRUE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Unsaved model detected in current session: BOLT.PRT"));

  // The bolt is still modified at this point. With a drawing as the current model the result is
  // still false, so the modified bolt is not reached from here.
  auto sheet = creostandin::drawing("sheet").saveIn(folder()).modified(true);
  creostandin::setCurrentModel(sheet);
  EXPECT_FALSE(hasUnsavedChanges()) << "neither the drawing nor the modified part it shows";
}

// The nut sits two levels below the current model, inside "sub", which is itself a component of
// "top". Its change must still be found.
TEST_F(Unsaved, ModifiedLoadedComponentTwoLevelsDown) {
  auto bolt = creostandin::part("bolt").saveIn(folder());
  auto nut = creostandin::part("nut").saveIn(folder());
  auto plate = creostandin::part("plate").saveIn(folder());
  auto sub = creostandin::assembly("sub").saveIn(folder()).addComponent(bolt).addComponent(nut);
  auto top = creostandin::assembly("top").saveIn(folder()).addComponent(sub).addComponent(plate);
  creostandin::setCurrentModel(top);
  EXPECT_FALSE(hasUnsavedChanges());
  nut.modified(true);
  // The call log is cleared so that the loop below sees only the toolkit calls made by this one
  // check.
  creostandin::clearCallLog();
  EXPECT_TRUE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Unsaved model detected in current session: NUT.PRT"));
  // "plate" is listed after "sub" in "top". Because the search stops at the first unsaved model it
  // finds, PLATE.PRT is never asked whether it is modified.
  for (const auto& call : creostandin::callLog()) {
    EXPECT_FALSE(call.call == "pfcModel::GetIsModified" && call.object == "PLATE.PRT")
        << "components after the first unsaved one are not looked at";
  }

  // An unloaded component is skipped even when it is modified. The bolt is left modified here to
  // show that being unloaded is enough to leave it out.
  nut.modified(false).loaded(false);
  bolt.modified(true).loaded(false);
  EXPECT_FALSE(hasUnsavedChanges()) << "components not loaded are ignored";
}

// The same bolt is added three times. The modified state must be read once per distinct model, not
// once per use.
TEST_F(Unsaved, ComponentUsedTwiceIsJudgedOnce) {
  auto bolt = creostandin::part("bolt").saveIn(folder());
  auto top = creostandin::assembly("top").saveIn(folder()).addComponent(bolt).addComponent(bolt).addComponent(bolt);
  creostandin::setCurrentModel(top);
  creostandin::clearCallLog();
  EXPECT_FALSE(hasUnsavedChanges());
  int judged = 0;
  for (const auto& call : creostandin::callLog()) {
    // The bool adds 0 or 1, so "judged" counts only GetIsModified calls on BOLT.PRT.
    judged += call.call == "pfcModel::GetIsModified" && call.object == "BOLT.PRT";
  }
  EXPECT_EQ(judged, 1);
}

// The instance's origin points at the generic's versioned file in the folder. An instance counts
// only when its accelerator file SCREW_M6.xpr lies in that folder. The generic is judged whether
// or not an accelerator exists.
TEST_F(Unsaved, LocalInstanceCountsOnlyWithItsAcceleratorItsGenericAlways) {
  auto screw = creostandin::part("screw").saveIn(folder()).familyTable(2);
  auto m6 = creostandin::part("screw_m6").instanceOf(screw).origin(pathToUtf8(folder() / "screw.prt.1")).modified(true);
  creostandin::setCurrentModel(m6);
  EXPECT_FALSE(hasUnsavedChanges()) << "no accelerator beside the generic";
  coretest::writeTextFile(folder() / "SCREW_M6.xpr", "accelerator");
  EXPECT_TRUE(hasUnsavedChanges());

  // With the accelerator gone, the modified instance no longer counts by itself. The true result
  // and the SCREW.PRT warning come from the generic alone.
  fs::remove(folder() / "SCREW_M6.xpr");
  screw.modified(true);
  EXPECT_TRUE(hasUnsavedChanges()) << "the loaded generic is judged";
  EXPECT_TRUE(logged("WARNING", "Unsaved model detected in current session: SCREW.PRT"));
}

// The instance's file name "inst<gen>.prt" names its generic. The generic GEN.PRT is found by
// searching the session's loaded models, not by following the instance.
TEST_F(Unsaved, WindchillInstanceNeverCountsItsGenericIsFoundAmongLoadedModels) {
  auto instance = creostandin::part("inst").inWorkspace("wtws://plm/ws1/inst<gen>.prt").fileName("inst<gen>.prt").modified(true);
  auto generic = creostandin::part("gen").inWorkspace("wtws://plm/ws1/gen.prt").fileName("GEN.PRT");
  creostandin::setCurrentModel(instance);
  // A modified workspace instance on its own gives false.
  EXPECT_FALSE(hasUnsavedChanges());
  generic.modified(true);
  EXPECT_TRUE(hasUnsavedChanges());

  // When the model list comes back null, and again when listing throws, the generic cannot be
  // found. The result then falls back to false; only the thrown case is shown logging a warning.
  creostandin::setListModelsNull(true);
  EXPECT_FALSE(hasUnsavedChanges()) << "without the model list the generic is not judged";
  creostandin::setListModelsNull(false);
  creostandin::injectFault("pfcBaseSession::ListModels", creostandin::toolkitFault("pfcXToolkitGeneralError"));
  EXPECT_FALSE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Unable to list loaded session models during unsaved-change check. "
                                "exception=pfcXToolkitGeneralError"));
}

// Every failure path below returns false and logs a warning. The first case has no current model
// set at all.
TEST_F(Unsaved, FailuresLeanToNothingUnsaved) {
  EXPECT_FALSE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "No current model available during unsaved-change check."));

  auto bolt = creostandin::part("bolt").saveIn(folder()).modified(true);
  creostandin::setCurrentModel(bolt);
  // The bolt really is modified, yet a failing GetIsModified makes the result false rather than
  // true.
  creostandin::injectFault("pfcModel::GetIsModified", creostandin::toolkitFault("pfcXToolkitGeneralError"));
  EXPECT_FALSE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Unable to read model modified state during session unsaved-change check. "
                                "exception=pfcXToolkitGeneralError"));

  auto top = creostandin::assembly("top").saveIn(folder()).addComponent(bolt);
  creostandin::setCurrentModel(top);
  // Listing the assembly's features is how its components are walked. When that listing fails, the
  // result is false.
  creostandin::injectFault("pfcSolid::ListFeaturesByType", creostandin::toolkitFault("pfcXToolkitGeneralError"));
  EXPECT_FALSE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Unable to enumerate assembly components during session unsaved-change check. "
                                "exception=pfcXToolkitGeneralError"));

  // When fetching the current model throws, the check logs the toolkit exception name and returns
  // false.
  creostandin::injectFault("pfcBaseSession::GetCurrentModel", creostandin::toolkitFault("pfcXToolkitNotFound"));
  EXPECT_FALSE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Unable to retrieve current model for unsaved-change check. exception=pfcXToolkitNotFound"));

  // With no session present at all, the check logs that the session is unavailable and returns
  // false.
  creostandin::setSessionMode(creostandin::SessionMode::Absent);
  EXPECT_FALSE(hasUnsavedChanges());
  EXPECT_TRUE(logged("WARNING", "Creo session unavailable while checking for unsaved model changes."));
}

// A never-saved part has its file name, full name and version stamp all blanked. It is still
// judged when reached as a component, and here it counts.
TEST_F(Unsaved, NeverSavedModelWithoutNamesIsJudgedWhereverReached) {
  auto fresh = creostandin::part("fresh").fileName("").fullName("").versionStamp("").modified(true);
  auto top = creostandin::assembly("top").saveIn(folder()).addComponent(fresh);
  creostandin::setCurrentModel(top);
  EXPECT_TRUE(hasUnsavedChanges());
}

}  // namespace
