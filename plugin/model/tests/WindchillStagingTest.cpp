// Models from a Windchill workspace: copied out with their revision and iteration, an
// assembly's components after it, and family-table instances as accelerator and generic.
#include "ExportTestSupport.h"

#include "core/Logging.h"
#include "core/WideText.h"
#include "model/ModelExporter.h"
#include "model/ToolkitHelpers.h"

#include <creo_standin/Calls.h>
#include <creo_standin/World.h>

#include <algorithm>

using namespace exporttest;

namespace {

// This is the user message for any failure to copy a model or generic out of the workspace. The
// assembly walk also shows it when permission is denied.
const char* const kAccess =
    "We couldn't access all required Windchill files. Refresh the workspace or reopen the model, then try again.";
// This is the user message shown when a workspace model's revision or iteration cannot be read.
const char* const kRevision =
    "We couldn't read the Windchill revision information required for upload. Please reopen the model and try "
    "again.";
// This is the user message for assembly-walk failures other than a permission denial.
const char* const kMissingParts = "Some referenced parts are missing.\nReopen the assembly with all files loaded, then try again.";

// Reduces one staged file to the four fields these tests compare, so a whole export can be checked
// with one vector equality.
struct Record {
  std::string path;  // relative to the staging directory
  // The value is taken from ExportedFile::sourceRevisionVersion.
  std::string version;
  std::string uploadName;
  // The value is taken from ExportedFile::sourceRevisionId.
  std::string revision;
  bool operator==(const Record& other) const {
    return path == other.path && version == other.version && uploadName == other.uploadName &&
           revision == other.revision;
  }
};

// Lets gtest print records when an EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& out, const Record& r) {
  return out << "{" << r.path << ", " << r.version << ", " << r.uploadName << ", " << r.revision << "}";
}

class WindchillStaging : public ExportTest {
 protected:
  // Pairs each name from stagedNames with the ExportedFile at the same index. This relies on
  // stagedNames giving one name per file, in the same order as the files.
  std::vector<Record> records(const Outcome& outcome) const {
    std::vector<Record> result;
    const auto names = stagedNames(outcome.files);
    for (size_t i = 0; i < names.size(); ++i) {
      const ExportedFile& file = outcome.files[i];
      result.push_back({names[i], file.sourceRevisionVersion, file.uploadName, file.sourceRevisionId});
    }
    return result;
  }
  // Builds a workspace part whose origin is derived from its name. With the defaults,
  // wsPart("wheel") stages as {"wheel.prt", "3", "", "B"}.
  static creostandin::Model wsPart(const std::string& name, const std::string& revision = "B",
                                   const std::string& iteration = "3") {
    return creostandin::part(name).inWorkspace("wtws://plm/ws/" + name + ".prt").revision(revision).iteration(iteration);
  }
  // Reproduces the fnv1a hash used in staged family-table paths, so tests can predict those names.
  static std::string hashOf(const std::string& text) { return fnv1a(text); }
  // What the export wrote into the staging directory (its owner marker aside).
  std::map<std::string, std::string> written() const {
    auto files = snapshot(staging());
    files.erase(".pelorin-owner");
    return files;
  }
};

// The workspace file's last-write time, including milliseconds, must survive the copy: 11 ms is
// read back as ".011Z". The "|A.3" part of the origin does not appear in the staged name.
TEST_F(WindchillStaging, PartIsCopiedWithItsRevisionIterationAndWorkspaceTime) {
  creostandin::ModelFileOptions file;
  file.lastWrite = creostandin::utcTime(2023, 6, 7, 8, 9, 10, 11);
  auto shaft = creostandin::part("shaft").inWorkspace("wtws://plm/ws/shaft.prt|A.3", file).revision("A").iteration("3");
  Outcome outcome = exportModel(shaft);
  ASSERT_EQ(outcome.message, "");
  EXPECT_EQ(records(outcome), (std::vector<Record>{{"shaft.prt", "3", "", "A"}}));
  EXPECT_EQ(lastWriteTimeIso8601(outcome.files[0].localPath), "2023-06-07T08:09:10.011Z");
  EXPECT_TRUE(logged("ModelExporter: Windchill model raw GetFileName()=SHAFT.PRT, GetOrigin()=wtws://plm/ws/shaft.prt|A.3"));

  // With no iteration set, the staged version falls back to "1".
  shaft.iteration("");
  outcome = exportModel(shaft);
  EXPECT_EQ(records(outcome), (std::vector<Record>{{"shaft.prt", "1", "", "A"}}));
}

// The wheel appears twice but is staged and copied once. The suppressed "hidden" part is skipped
// and never copied. The local bolt keeps its ".4" version suffix with empty workspace fields. The
// unloaded axle is retrieved and staged last.
TEST_F(WindchillStaging, AssemblyWithLocalAndWindchillComponentsStagesASharedPartOnce) {
  auto wheel = wsPart("wheel");
  auto bolt = creostandin::part("bolt").saveIn(folder(), 4);
  auto hidden = wsPart("hidden");
  auto axle = wsPart("axle").loaded(false);
  auto cart = creostandin::assembly("cart")
                  .inWorkspace("wtws://plm/ws/cart.asm")
                  .revision("C")
                  .iteration("7")
                  .addComponent(wheel)
                  .addComponent(bolt)
                  .addComponent(hidden, {pfcFEAT_SUPPRESSED})
                  .addComponent(wheel)
                  .addComponent(axle);
  // Snapshots the designer's folder so the test can prove the export left it unchanged.
  const auto before = snapshot(folder());
  const Outcome outcome = exportModel(cart);
  ASSERT_EQ(outcome.message, "");
  EXPECT_EQ(records(outcome), (std::vector<Record>{{"cart.asm", "7", "", "C"},
                                                   {"wheel.prt", "3", "", "B"},
                                                   {"bolt.prt.4", "", "", ""},
                                                   {"axle.prt", "3", "", "B"}}));
  EXPECT_EQ(creostandin::workspaceCopyCount("wtws://plm/ws/wheel.prt"), 1);
  EXPECT_EQ(creostandin::workspaceCopyCount("wtws://plm/ws/hidden.prt"), 0);
  EXPECT_TRUE(logged("ModelExporter::exportWindchillModel() - Skipping suppressed component in assembly. Suppressed "
                     "component: HIDDEN.PRT. Assembly: CART.ASM"));
  EXPECT_TRUE(logged("ModelExporter::exportWindchillModel() - GetModelFromDescr() returned no model. Falling back "
                     "to RetrieveModel()."));
  EXPECT_EQ(snapshot(folder()), before) << "the designer's folder is left alone";
}

// The "lost" part has an origin but no workspace file behind it, so its copy fails. That single
// failure discards the wheel already staged and gives the access message.
TEST_F(WindchillStaging, AComponentsFailureEmptiesTheAssemblyAndIsWhatTheUserSees) {
  auto wheel = wsPart("wheel");
  auto lost = creostandin::part("lost").origin("wtws://plm/ws/lost.prt").revision("B");
  auto cart = creostandin::assembly("cart").inWorkspace("wtws://plm/ws/cart.asm").revision("C").addComponent(wheel)
                  .addComponent(lost).addComponent(creostandin::part("ghost").loaded(false).retrievable(false));
  const Outcome outcome = exportModel(cart);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_EQ(outcome.reason, "Failed to stage Windchill model locally for export.");
  EXPECT_EQ(outcome.message, kAccess);
  EXPECT_TRUE(logged("Failed to stage Windchill model locally for export: LOST.PRT"));
}

// Each kind of failure in listing the assembly's components maps to its own log line, reason and
// user message. Only a permission denial shows the access message.
TEST_F(WindchillStaging, AssemblyWalkFailuresByKind) {
  struct Case {
    creostandin::Fault fault;
    const char* log;
    const char* reason;
    const char* message;
  };
  const Case cases[] = {
      {creostandin::toolkitFault("pfcXToolkitNotFound"),
       "ModelExporter: Windchill assembly child model or descriptor was not found during export: CART.ASM",
       "Windchill assembly child model or descriptor was not found during export.", kMissingParts},
      {creostandin::toolkitFault("pfcXToolkitNoPermission"),
       "ModelExporter: Creo lacks permission to retrieve a Windchill assembly child during export: CART.ASM",
       "Creo lacked permission to retrieve a Windchill assembly child during export.", kAccess},
      {creostandin::toolkitFault("pfcXToolkitGeneralError"),
       "Creo toolkit error while exporting Windchill assembly components: CART.ASM, exception=pfcXToolkitGeneralError",
       "Creo toolkit error while exporting Windchill assembly components.", kMissingParts},
      {creostandin::runtimeFault("disk gone"), "Error exporting Windchill assembly components: disk gone",
       "Unexpected error while exporting Windchill assembly components.", kMissingParts},
  };
  auto cart = creostandin::assembly("cart").inWorkspace("wtws://plm/ws/cart.asm").revision("C").addComponent(wsPart("wheel"));
  for (const Case& c : cases) {
    // The fault is aimed at the component listing of CART.ASM, which is the step that walks the
    // assembly.
    creostandin::injectFault("pfcSolid::ListFeaturesByType", c.fault, creostandin::Trigger::Next, 1, "CART.ASM");
    const Outcome outcome = exportModel(cart);
    EXPECT_TRUE(outcome.files.empty()) << c.log;
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(outcome.message, c.message) << c.reason;
    EXPECT_TRUE(logged(c.log)) << c.log;
  }
}

// Each case fails the copy of a different part in a different way. All of them must end with no
// files, the access message and nothing left behind.
TEST_F(WindchillStaging, CopyFailuresOfEveryKindShowTheWindchillAccessMessage) {
  struct Case {
    const char* name;
    std::function<void(const std::string& origin)> arrange;
  };
  const Case cases[] = {
      {"source missing", [](const std::string&) {}},
      {"no access",
       [](const std::string& origin) {
         creostandin::injectFault("pfcBaseSession::CopyFileFromWS", creostandin::toolkitFault("pfcXToolkitCantAccess"),
                                  creostandin::Trigger::Next, 1, origin);
       }},
      {"destination refused",
       [](const std::string& origin) {
         creostandin::injectFault("pfcBaseSession::CopyFileFromWS", creostandin::toolkitFault("pfcXToolkitInvalidDir"),
                                  creostandin::Trigger::Next, 1, origin);
       }},
      {"writes nothing",
       [](const std::string& origin) { creostandin::setCopyOutcome(origin, creostandin::CopyOutcome::WritesNothing); }},
      {"name not a plain file", [](const std::string&) {}},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string name = "p" + std::to_string(index++);
    std::string origin = "wtws://plm/ws/" + name + ".prt";
    auto model = creostandin::part(name).revision("B");
    // The origin climbs out with "..\\..\\" and has a workspace file planted behind it. Its name
    // is therefore not a plain file name and must not be written.
    if (std::string(c.name) == "name not a plain file") {
      origin = "wtws://plm/ws/..\\..\\" + name + ".prt";
      creostandin::addWorkspaceFile(origin, "planted");
    } else if (std::string(c.name) != "source missing") {
      creostandin::addWorkspaceFile(origin, "model");
    }
    model.origin(origin);
    c.arrange(origin);
    const Outcome outcome = exportModel(model);
    EXPECT_TRUE(outcome.files.empty()) << c.name;
    EXPECT_EQ(outcome.message, kAccess) << c.name;
    EXPECT_EQ(outcome.reason, "Failed to stage Windchill model locally for export.") << c.name;
    // Nothing escaped into the staging directory's parent, whichever way the copy failed.
    EXPECT_FALSE(fs::exists(staging().parent_path() / (name + ".prt"))) << c.name;
  }
  // Across all the cases, only directories may remain in staging, so no partial or planted file
  // survives.
  for (const auto& [path, content] : written()) {
    EXPECT_EQ(content, "<directory>") << path << " was written";
  }
}

// An empty version stamp means the model was never checked in, so staging fails on the revision. A
// failing GetVersion fails on the iteration instead. Both cases show the revision message.
TEST_F(WindchillStaging, AModelNeverCheckedInHasNoRevision) {
  auto fresh = creostandin::part("fresh").inWorkspace("wtws://plm/ws/fresh.prt").versionStamp("");
  Outcome outcome = exportModel(fresh);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_EQ(outcome.reason, "Failed to resolve Windchill model revision during export.");
  EXPECT_EQ(outcome.message, kRevision);

  auto faulty = wsPart("faulty");
  creostandin::injectFault("pfcModel::GetVersion", creostandin::toolkitFault("pfcXToolkitNotFound"));
  outcome = exportModel(faulty);
  EXPECT_EQ(outcome.reason, "Failed to resolve Windchill model iteration during export.");
  EXPECT_EQ(outcome.message, kRevision);

  auto stamped = creostandin::part("stamped").inWorkspace("wtws://plm/ws/stamped.prt").versionStamp("12");
  // When reading the revision fails, the version stamp "12" is used as the revision. The version
  // falls back to "1" because no iteration is set.
  creostandin::injectFault("pfcModel::GetRevision", creostandin::processorFault());
  outcome = exportModel(stamped);
  EXPECT_EQ(records(outcome), (std::vector<Record>{{"stamped.prt", "1", "", "12"}}));
}

// A workspace drawing is exported to a PDF and never copied from the workspace.
TEST_F(WindchillStaging, AWindchillDrawingGoesToPdf) {
  auto sheet = creostandin::drawing("sheet").inWorkspace("wtws://plm/ws/sheet.drw");
  const Outcome outcome = exportModel(sheet);
  ASSERT_EQ(outcome.message, "");
  ASSERT_EQ(outcome.files.size(), 1u);
  EXPECT_EQ(outcome.files[0].localPath.extension(), ".pdf");
  EXPECT_EQ(creostandin::workspaceCopyCount("wtws://plm/ws/sheet.drw"), 0);
}

// Sets up a generic with a family table and one instance, "inst", all inside the workspace. The
// config option is set first so the tests can check that the exporter puts it back.
class WindchillInstance : public WindchillStaging {
 protected:
  void SetUp() override {
    creostandin::setConfigOption("save_instance_accelerator", "NONE");
    generic = creostandin::part("gen").inWorkspace(genericOrigin).fileName("GEN.PRT").familyTable(2);
    inst = instanceOf("inst");
  }
  // The instance's file name "<name><gen>.prt" names its generic. Every instance carries revision
  // "D" and iteration "5".
  creostandin::Model instanceOf(const std::string& name) {
    const std::string file = name + "<gen>.prt";
    return creostandin::part(name).instanceOf(generic).inWorkspace("wtws://plm/ws/" + file).fileName(file)
        .revision("D").iteration("5");
  }
  // An accelerator is staged under "_ft_accelerators" as "<INSTANCE>_<hash of the generic
  // origin><extension>".
  std::string accelerator(const std::string& instance, const std::string& extension) const {
    return "_ft_accelerators/" + instance + "_" + hashOf(genericOrigin) + extension;
  }
  // The generic is staged once under "_ft_generics" with the same hash suffix.
  std::string stagedGeneric() const { return "_ft_generics/gen_" + hashOf(genericOrigin) + ".prt"; }

  // This is a default member initializer, so it is already set when SetUp reads it.
  const std::string genericOrigin = "wtws://plm/ws/gen.prt";
  creostandin::Model generic, inst;
};

// A root instance's accelerator keeps ".prt" and uploads as "INST.prt". The generic's record
// carries the instance's iteration "5" and revision "D". No fallback is logged because the loaded
// generic is found.
TEST_F(WindchillInstance, RootInstanceWithItsLoadedGeneric) {
  const Outcome outcome = exportModel(inst);
  ASSERT_EQ(outcome.message, "");
  EXPECT_EQ(records(outcome), (std::vector<Record>{{accelerator("INST", ".prt"), "5", "INST.prt", "D"},
                                                   {stagedGeneric(), "5", "gen.prt", "D"}}));
  EXPECT_EQ(creostandin::configOption("save_instance_accelerator"), "NONE") << "restored when the exporter ended";
  EXPECT_FALSE(logged("ModelExporter: Windchill FT generic not found in session; falling back to "
                      "pfcFamilyMember::GetParent()."));
}

// A second loaded model at "gen.prt.2" leaves the match among loaded models unresolved, so the
// generic comes through GetParent. The fallback still works when nothing is loaded and listing
// fails.
TEST_F(WindchillInstance, GenericAmbiguousOrNotLoadedComesThroughTheParent) {
  auto twin = creostandin::part("gen2").inWorkspace("wtws://plm/ws/gen.prt.2").fileName("gen.prt.2");
  Outcome outcome = exportModel(inst);
  ASSERT_EQ(outcome.message, "");
  EXPECT_EQ(records(outcome)[1], (Record{stagedGeneric(), "5", "gen.prt", "D"}));
  EXPECT_TRUE(logged("ModelExporter: Windchill FT generic not found in session; falling back to "
                     "pfcFamilyMember::GetParent()."));

  twin.loaded(false);
  generic.loaded(false);
  creostandin::injectFault("pfcBaseSession::ListModels", creostandin::toolkitFault("pfcXToolkitGeneralError"));
  outcome = exportModel(inst);
  ASSERT_EQ(outcome.message, "");
  EXPECT_EQ(outcome.files.size(), 2u);
  EXPECT_TRUE(logged("ModelExporter: ListModels() failed while resolving Windchill FT generic: pfcXToolkitGeneralError"));
}

// A model list that was fetched successfully is reused by later instances. A failed fetch is
// retried by the next instance. With three instances, one failure costs 2 calls and constant
// failure costs 3.
TEST_F(WindchillInstance, AFailedModelListIsAskedForAgainByTheNextInstance) {
  const std::string warning = "ModelExporter: ListModels() failed while resolving Windchill FT generic: pfcXToolkitGeneralError";
  const std::string fallback =
      "ModelExporter: Windchill FT generic not found in session; falling back to pfcFamilyMember::GetParent().";
  struct Case {
    const char* name;
    creostandin::Trigger trigger;
    long failures;  // instances that found no list, each with its own WARNING and fallback line
    long lists;     // ListModels calls: a list once had serves the later instances
  };
  const Case cases[] = {{"fails once", creostandin::Trigger::Next, 1, 2},
                        {"fails always", creostandin::Trigger::Every, 3, 3}};
  for (const Case& c : cases) {
    // The tag keeps model names distinct between the two cases.
    const std::string tag = std::to_string(c.failures);
    auto rack = creostandin::assembly("rack" + tag).inWorkspace("wtws://plm/ws/rack" + tag + ".asm").revision("A")
                    .addComponent(instanceOf("one" + tag)).addComponent(instanceOf("two" + tag))
                    .addComponent(instanceOf("three" + tag));
    // Remembers how many messages already exist so only lines from this export are counted.
    const size_t before = messages().size();
    creostandin::clearCallLog();
    creostandin::injectFault("pfcBaseSession::ListModels", creostandin::toolkitFault("pfcXToolkitGeneralError"),
                             c.trigger);
    const Outcome outcome = exportModel(rack);
    // Clears the faults so an Every-triggered fault cannot leak into the next case.
    creostandin::clearFaults();
    ASSERT_EQ(outcome.message, "") << c.name;
    EXPECT_EQ(outcome.files.size(), 5u) << c.name << ": the assembly, three accelerators, the generic";
    const auto lines = messages();
    EXPECT_EQ(std::count(lines.begin() + before, lines.end(), warning), c.failures) << c.name;
    EXPECT_EQ(std::count(lines.begin() + before, lines.end(), fallback), c.failures) << c.name;
    long listed = 0;
    for (const auto& call : creostandin::callLog()) {
      listed += call.call == "pfcBaseSession::ListModels" ? 1 : 0;
    }
    EXPECT_EQ(listed, c.lists) << c.name;
  }
}

// Inside an assembly the accelerators are staged as ".xpr". "inst" is used twice but staged once.
// The shared generic is staged once, right after the first accelerator, and copied from the
// workspace once.
TEST_F(WindchillInstance, TwoInstancesOfOneGenericInAWindchillAssembly) {
  auto other = instanceOf("other");
  auto rack = creostandin::assembly("rack").inWorkspace("wtws://plm/ws/rack.asm").revision("A").iteration("1")
                  .addComponent(inst).addComponent(other).addComponent(inst);
  const Outcome outcome = exportModel(rack);
  ASSERT_EQ(outcome.message, "");
  EXPECT_EQ(records(outcome), (std::vector<Record>{{"rack.asm", "1", "", "A"},
                                                   {accelerator("INST", ".xpr"), "5", "INST.xpr", "D"},
                                                   {stagedGeneric(), "5", "gen.prt", "D"},
                                                   {accelerator("OTHER", ".xpr"), "5", "OTHER.xpr", "D"}}));
  EXPECT_EQ(creostandin::workspaceCopyCount(genericOrigin), 1);
}

// When the backup writes nothing, the export fails before the generic is ever copied.
TEST_F(WindchillInstance, FailuresOfTheAcceleratorAndTheGeneric) {
  inst.backupOutcome(creostandin::BackupOutcome::WritesNothing);
  Outcome outcome = exportModel(inst);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_EQ(outcome.reason, "Creo did not generate the expected Windchill family table accelerator file.");
  EXPECT_EQ(creostandin::workspaceCopyCount(genericOrigin), 0);

  inst.backupOutcome(creostandin::BackupOutcome::Writes);
  // When the generic's copy writes nothing, the export fails with the access message and removes
  // the accelerator it had already generated.
  creostandin::setCopyOutcome(genericOrigin, creostandin::CopyOutcome::WritesNothing);
  outcome = exportModel(inst);
  EXPECT_EQ(outcome.reason, "Failed to stage Windchill family table generic file locally.");
  EXPECT_EQ(outcome.message, kAccess);
  EXPECT_FALSE(fs::exists(staging() / "_ft_accelerators" / "INST.xpr")) << "the generated accelerator is removed";

  // With no revision and no version stamp, the export stops at the revision check before any
  // backup is made.
  inst.revision("").versionStamp("");
  creostandin::clearCallLog();
  outcome = exportModel(inst);
  EXPECT_EQ(outcome.message, kRevision);
  for (const auto& call : creostandin::callLog()) {
    EXPECT_NE(call.call, "pfcModel::Backup") << "no backup without a revision";
  }
}

// Every backup fault and every GetParent fault ends with the same "prepare" message. The log line
// and the reason still tell the kinds apart.
TEST_F(WindchillInstance, BackupAndGenericFailuresByKind) {
  const std::string prepare =
      "We couldn't prepare this model for upload. Please try again. If the problem continues, contact support.";
  const std::string toolkitReason = "Creo toolkit error while preparing Windchill family table instance for upload.";
  const std::string unresolved = "Windchill family table generic could not be resolved for upload.";
  struct Case {
    const char* call;
    creostandin::Fault fault;
    std::string log;
    std::string reason;
  };
  const std::string temp = pathToUtf8(staging());
  const Case cases[] = {
      {"pfcModel::Backup", creostandin::toolkitFault("pfcXToolkitInvalidDir"),
       "ModelExporter: family table backup target directory is invalid: " + temp, toolkitReason},
      {"pfcModel::Backup", creostandin::toolkitFault("pfcXToolkitCantWrite"),
       "ModelExporter: Creo could not write the Windchill family table backup into the temp directory: " + temp,
       toolkitReason},
      {"pfcModel::Backup", creostandin::toolkitFault("pfcXToolkitNoPermission"),
       "ModelExporter: Creo does not have permission to back up the Windchill family table model.", toolkitReason},
      {"pfcModel::Backup", creostandin::toolkitFault("pfcXToolkitGeneralError"),
       "Creo toolkit error while backing up Windchill family table model. exception=pfcXToolkitGeneralError",
       toolkitReason},
      {"pfcModel::Backup", creostandin::runtimeFault("disk gone"),
       "Exception while backing up Windchill family table model: disk gone",
       "Unexpected error while preparing Windchill family table instance for upload."},
      {"pfcFamilyMember::GetParent", creostandin::toolkitFault("pfcXToolkitNotFound"),
       "ModelExporter: failed to resolve Windchill family table generic via GetParent() fallback: pfcXToolkitNotFound",
       "Creo could not locate the Windchill family table generic for upload."},
      {"pfcFamilyMember::GetParent", creostandin::runtimeFault("parent gone"),
       "ModelExporter: runtime error while resolving Windchill family table generic: parent gone", unresolved},
  };
  for (const Case& c : cases) {
    generic.loaded(false);  // the parent look-up loads it again
    creostandin::injectFault(c.call, c.fault);
    const Outcome outcome = exportModel(inst);
    creostandin::clearFaults();
    EXPECT_TRUE(outcome.files.empty()) << c.log;
    EXPECT_EQ(outcome.reason, c.reason) << c.log;
    EXPECT_EQ(outcome.message, prepare) << c.log;
    EXPECT_TRUE(logged(c.log)) << c.log;
  }
}

// A file already sitting at the final accelerator path is overwritten. The backup is moved there,
// so no INST.xpr is left behind.
TEST_F(WindchillInstance, AFileAtTheFinalAcceleratorPathIsReplaced) {
  const fs::path stale = staging() / accelerator("INST", ".prt");
  fs::create_directories(stale.parent_path());
  coretest::writeTextFile(stale, "stale");
  const Outcome outcome = exportModel(inst);
  ASSERT_EQ(outcome.message, "");
  ASSERT_FALSE(outcome.files.empty());
  EXPECT_EQ(outcome.files[0].localPath, stale);
  EXPECT_NE(fileText(stale), "stale");
  EXPECT_FALSE(fs::exists(staging() / "_ft_accelerators" / "INST.xpr")) << "the backup was moved, not copied";
  ASSERT_EQ(outcome.files.size(), 2u);
  // The accelerator's path is logged quoted, while the generic's path is logged bare.
  EXPECT_TRUE(logged("Accelerator file location in temp directory: " + logdetail::quotedPath(outcome.files[0].localPath)));
  EXPECT_TRUE(logged("Generic file location in temp directory: " + pathToUtf8(outcome.files[1].localPath)));
}

// A generic whose origin ends in ".." has no plain file name. The export must fail with the access
// message and write nothing into staging.
TEST_F(WindchillInstance, AGenericOriginThatIsNoPlainFileNameWritesNothing) {
  auto odd = creostandin::part("odd").inWorkspace("wtws://plm/ws/..").fileName("ODD.PRT").familyTable(1);
  auto child = creostandin::part("child").instanceOf(odd).inWorkspace("wtws://plm/ws/child<odd>.prt")
                   .fileName("child<odd>.prt").revision("D");
  const Outcome outcome = exportModel(child);
  EXPECT_EQ(outcome.message, kAccess);
  EXPECT_EQ(outcome.reason, "Failed to stage Windchill family table generic file locally.");
  EXPECT_TRUE(written().empty());
}

}  // namespace
