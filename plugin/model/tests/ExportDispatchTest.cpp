// Staging parts and assemblies from a designer's folder: the depth-first record order, reuse,
// suppressed and missing components, and the failures of the dispatch.
#include "ExportTestSupport.h"

#include "core/WideText.h"
#include "model/ModelExporter.h"

#include <creo_standin/Calls.h>
#include <creo_standin/World.h>

using namespace exporttest;
using creostandin::ComponentOptions;
using creostandin::Trigger;

namespace {

// The text users see for every failure in the assembly walk below, whatever its internal reason;
// tests compare it exactly, line feed included.
const char* const kMissingParts =
    "Some referenced parts are missing.\nReopen the assembly with all files loaded, then try again.";

// Component options with only the feature status set, so every other field keeps its default.
ComponentOptions withStatus(int status) {
  ComponentOptions options;
  options.status = status;
  return options;
}

// Each test starts from the same tree of real files in the designer's folder. SetUp builds it anew
// because the base constructor resets the creostandin world.
class ExportDispatch : public ExportTest {
 protected:
  // top.asm.2 in the folder, its sub-assemblies in "sub", the parts spread over both.
  //   top:     frame, bolt, frame, washer (suppressed), pin (family-table suppressed),
  //            cover (inactive), gear (not in session), Lagerbock-Ø20
  //   frame:   bolt, bracket, nut
  //   bracket: plate, bolt
  void SetUp() override {
    const fs::path sub = folder() / "sub";
    fs::create_directories(sub);
    // The number given to saveIn becomes the file's revision suffix, as the expected name
    // bolt.prt.3 shows.
    bolt = creostandin::part("bolt").saveIn(folder(), 3);
    nut = creostandin::part("nut").saveIn(sub, 1);
    plate = creostandin::part("plate").saveIn(sub, 2);
    washer = creostandin::part("washer").saveIn(folder(), 1);
    pin = creostandin::part("pin").saveIn(folder(), 1);
    cover = creostandin::part("cover").saveIn(folder(), 4);
    // Written to disk but marked as not loaded, which the two gear tests below build on.
    gear = creostandin::part("gear").saveIn(folder(), 1).loaded(false);
    // The name holds a non-ASCII letter. The saved and staged files carry it lower-cased, as the
    // expected names show.
    lagerbock = creostandin::part(u8"Lagerbock-\u00D820").saveIn(folder(), 2);
    // A sub-assembly must be built before the assembly that adds it, and the order of addComponent
    // calls is the order the walk visits.
    bracket = creostandin::assembly("bracket").saveIn(sub, 3).addComponent(plate).addComponent(bolt);
    frame = creostandin::assembly("frame").saveIn(sub, 1).addComponent(bolt).addComponent(bracket).addComponent(nut);
    // Frame and bolt appear twice so the second visit hits the already-staged check. Washer and
    // pin are skipped by their status, while cover is still staged though inactive.
    top = creostandin::assembly("top")
              .saveIn(folder(), 2)
              .addComponent(frame)
              .addComponent(bolt)
              .addComponent(frame)
              .addComponent(washer, withStatus(pfcFEAT_SUPPRESSED))
              .addComponent(pin, withStatus(pfcFEAT_FAMILY_TABLE_SUPPRESSED))
              .addComponent(cover, withStatus(pfcFEAT_INACTIVE))
              .addComponent(gear)
              .addComponent(lagerbock);
  }

  // Kept as members so a test can change a model after SetUp, as gear.retrievable and
  // frame.addNullFeature do.
  creostandin::Model bolt, nut, plate, washer, pin, cover, gear, lagerbock, bracket, frame, top;
};

TEST_F(ExportDispatch, AssemblyStagesEachFileOnceDepthFirst) {
  const auto before = snapshot(folder());
  int pumps = 0;
  std::vector<ExportedFile> files;
  {
    // The callback's calls are counted below. The inner block destroys the exporter before its
    // records are checked.
    ModelExporter exporter(session(), "export-test-scope", [&pumps] { ++pumps; });
    files = exporter.exportToTempDirectory(handleOf(top), true);
    EXPECT_EQ(exporter.getErrorMessage(), "");
  }
  // The order is depth first in component order, each file once: frame, its bolt, bracket and its
  // plate, then nut. Bracket's bolt and the second frame are skipped, and washer and pin are
  // absent. Files from "sub" land flat in staging.
  EXPECT_EQ(stagedNames(files),
            (std::vector<std::string>{"top.asm.2", "frame.asm.1", "bolt.prt.3", "bracket.asm.3", "plate.prt.2",
                                      "nut.prt.1", "cover.prt.4", "gear.prt.1", u8"lagerbock-\u00D820.prt.2"}));
  // A plain local export leaves the upload name and both revision fields empty in every record.
  for (const ExportedFile& file : files) {
    EXPECT_EQ(file.uploadName, "");
    EXPECT_EQ(file.sourceRevisionId, "");
    EXPECT_EQ(file.sourceRevisionVersion, "");
  }
  // A staged file is a byte-for-byte copy of its source, here one from the "sub" folder.
  EXPECT_EQ(fileText(staging() / "plate.prt.2"), fileText(folder() / "sub" / "plate.prt.2"));
  EXPECT_EQ(fileText(staging() / pathFromUtf8(u8"lagerbock-\u00D820.prt.2")),
            fileText(folder() / pathFromUtf8(u8"lagerbock-\u00D820.prt.2")));
  EXPECT_FALSE(fs::exists(staging() / "washer.prt.1"));
  EXPECT_FALSE(fs::exists(staging() / "pin.prt.1"));
  // Once per component feature visited: top 8, frame 3, bracket 2; the second frame is not entered.
  EXPECT_EQ(pumps, 13);

  EXPECT_TRUE(logged("ModelExporter::exportToTempDirectory() - Skipping suppressed component in assembly. "
                     "Suppressed component: WASHER. Assembly: TOP.ASM"));
  EXPECT_TRUE(logged("ModelExporter::exportToTempDirectory() - Skipping suppressed component in assembly. "
                     "Suppressed component: PIN. Assembly: TOP.ASM"));
  // Reuse is logged for a part and for an assembly alike.
  EXPECT_TRUE(logged("Skipping temp. directory export for already exported model:BOLT.PRT"));
  EXPECT_TRUE(logged("Skipping temp. directory export for already exported model:FRAME.ASM"));
  EXPECT_TRUE(logged("Extracted all components succesfully from assembly"));
  // The designer's folder is only read.
  EXPECT_EQ(snapshot(folder()), before);
}

TEST_F(ExportDispatch, AComponentTheSessionCannotGiveIsRetrieved) {
  // Every lookup of GEAR through GetModelFromDescr fails, so the exporter logs the toolkit error
  // and falls back to RetrieveModel. The export still succeeds, and gear keeps its place as the
  // eighth record.
  creostandin::injectFault("pfcBaseSession::GetModelFromDescr", creostandin::toolkitFault("pfcXToolkitNotFound"),
                           Trigger::Every, 1, "GEAR");
  const Outcome outcome = exportModel(top);
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(stagedNames(outcome.files).at(7), "gear.prt.1");
  EXPECT_TRUE(logged("ModelExporter::exportToTempDirectory() - Creo toolkit error fetching assembly component via "
                     "GetModelFromDescr(): pfcXToolkitNotFound"));
  EXPECT_TRUE(logged("ModelExporter::exportToTempDirectory() - GetModelFromDescr() returned no model. Falling back "
                     "to RetrieveModel()."));
}

// With both lookups failing, the whole export stops and gives no records at all, not even those
// staged before the gear.
TEST_F(ExportDispatch, AComponentThatCannotBeRetrievedStopsTheExport) {
  gear.retrievable(false);
  const Outcome outcome = exportModel(top);
  EXPECT_TRUE(outcome.files.empty());
  // The reason is the exporter's internal text; the message is what the user is shown.
  EXPECT_EQ(outcome.reason, "Unable to retrieve assembly child model from descriptor.");
  EXPECT_EQ(outcome.message, kMissingParts);
  EXPECT_TRUE(logged("ModelExporter::exportToTempDirectory() - Creo toolkit error fetching assembly component via "
                     "RetrieveModel(): pfcXToolkitNotFound"));
  EXPECT_TRUE(logged("Unable to retrieve child model from descriptor"));
}

// The failure tables of the assembly handler, from a fault in the walk.
TEST_F(ExportDispatch, AssemblyFailuresBecomeTheMissingPartsMessage) {
  // Each fault kind maps to its own log line and reason, yet all of them share the one user
  // message.
  struct Case {
    creostandin::Fault fault;
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {creostandin::toolkitFault("pfcXToolkitNotFound"),
       "ModelExporter: assembly child model or descriptor was not found during export.",
       "Assembly child model or descriptor was not found during export."},
      {creostandin::toolkitFault("pfcXToolkitNoPermission"),
       "ModelExporter: Creo lacks permission to retrieve an assembly child during export.",
       "Creo lacked permission to retrieve an assembly child during export."},
      {creostandin::toolkitFault("pfcXToolkitGeneralError"),
       "Creo toolkit error while exporting assembly components. exception=pfcXToolkitGeneralError",
       "Creo toolkit error while exporting assembly components."},
      {creostandin::runtimeFault("walk broke"), "An error occurred while exporting assembly components: walk broke",
       "Unexpected error while exporting assembly components."},
  };
  for (const Case& c : cases) {
    // NUT's status is read in the walk of the sub-assembly frame; the failure reaches the top's handler.
    creostandin::injectFault("pfcFeature::GetStatus", c.fault, Trigger::Next, 1, "NUT.PRT");
    const Outcome outcome = exportModel(top);
    EXPECT_TRUE(outcome.files.empty()) << c.reason;
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(outcome.message, kMissingParts);
    EXPECT_TRUE(logged(c.line)) << c.line;
    // Faults are cleared after each case so the next export starts without one.
    creostandin::clearFaults();
  }
}

TEST_F(ExportDispatch, AFailedCopyIsTheAssemblysErrorButReachesTheCallerForARootPart) {
  // A non-empty directory where the staged copy of the bolt belongs cannot be replaced.
  fs::create_directories(staging() / "bolt.prt.3" / "kept");
  // Inside the assembly walk the failed copy is recorded as an unexpected error, and the export
  // gives no records.
  const Outcome outcome = exportModel(top);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_EQ(outcome.reason, "Unexpected error while exporting assembly components.");
  // The blocking directory is left in place.
  EXPECT_TRUE(fs::exists(staging() / "bolt.prt.3" / "kept"));

  // Exported as the root, the same failed copy is not recorded: the filesystem error leaves
  // exportToTempDirectory.
  EXPECT_THROW(exportModel(bolt), fs::filesystem_error);
}

TEST_F(ExportDispatch, AStagedCopyNeverWritesThroughALinkInStaging) {
  const fs::path notes = folder() / "notes.txt";
  coretest::writeTextFile(notes, "designer's notes");
  std::error_code error;
  // The link stands where the bolt's staged copy will go and points at a file in the designer's
  // folder.
  fs::create_symlink(notes, staging() / "bolt.prt.3", error);
  // Where create_symlink fails, the test is skipped rather than failed.
  if (error) {
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  }
  const Outcome outcome = exportModel(bolt);
  ASSERT_EQ(outcome.files.size(), 1u);
  // The link's target keeps its text, and the link itself is replaced by a regular file holding
  // the bolt's bytes.
  EXPECT_EQ(coretest::readTextFile(notes), "designer's notes");
  EXPECT_FALSE(fs::is_symlink(staging() / "bolt.prt.3"));
  EXPECT_EQ(fileText(staging() / "bolt.prt.3"), fileText(folder() / "bolt.prt.3"));
}

// Each model fails at a different check and gets its own log line, reason and user message; only
// the unsaved assembly shares the missing-parts message.
TEST_F(ExportDispatch, ModelsThatCannotBeStagedRecordTheirErrors) {
  struct Case {
    creostandin::Model model;
    const char* line;
    const char* reason;
    const char* message;
  };
  // Ghost is never saved, so it has no path. Unsaved has no file of its own, though its component
  // does. The layout's type is unsupported, and shaft's origin is a Windchill address that cannot
  // be staged.
  const Case cases[] = {
      {creostandin::part("ghost"), "Upload failed: empty model path.",
       "Selected model could not be resolved to a local file for upload.",
       "We couldn't access the selected model file for upload. Please reopen the model and try again."},
      {creostandin::assembly("unsaved").addComponent(bolt), "Parent assembly file not found!",
       "Parent assembly file was not found during export.", kMissingParts},
      {creostandin::otherModel("layout", pfcMDL_LAYOUT).saveIn(folder()), "Upload failed: Unknown model type",
       "Unsupported model type encountered during export.", "This model type is not supported for upload."},
      {creostandin::part("shaft").origin("wtws://plm/ws/shaft.prt"),
       "Failed to stage Windchill model locally for export: SHAFT.PRT",
       "Failed to stage Windchill model locally for export.",
       "We couldn't access all required Windchill files. Refresh the workspace or reopen the model, then try again."},
  };
  for (const Case& c : cases) {
    const Outcome outcome = exportModel(c.model);
    EXPECT_TRUE(outcome.files.empty()) << c.reason;
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_TRUE(logged(c.line)) << c.line;
  }
}

// A null feature in the nested frame stops the export of the whole top assembly.
TEST_F(ExportDispatch, ANullComponentFeatureStopsTheExport) {
  frame.addNullFeature();
  const Outcome outcome = exportModel(top);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_EQ(outcome.reason, "Unable to cast assembly child feature to component.");
  EXPECT_TRUE(logged("Unable to cast child feature to component"));
}

}  // namespace
