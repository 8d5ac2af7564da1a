// The exporter's first-error rule, its staging keys and the small record and name operations.
#include "ExportTestSupport.h"

#include "model/ModelExporter.h"

#include <creo_standin/Calls.h>

using namespace exporttest;
using creostandin::Trigger;

namespace {

class ExporterRecords : public ExportTest {};

// recordError returns an empty result both times and keeps only the first pair, which
// getErrorMessage and getErrorReason then read.
TEST_F(ExporterRecords, TheFirstRecordedErrorIsTheOneKept) {
  ModelExporter exporter(session(), "scope", {});
  EXPECT_TRUE(exporter.getErrorMessage().empty());
  EXPECT_TRUE(exporter.recordError("first reason", "first message").empty());
  EXPECT_TRUE(exporter.recordError("second reason", "second message").empty());
  EXPECT_EQ(exporter.getErrorMessage(), "first message");
  EXPECT_EQ(exporter.getErrorReason(), "first reason");

  // Once an error is recorded, an export gives nothing at once and logs nothing.
  const auto bolt = creostandin::part("bolt").saveIn(folder(), 3);
  const size_t linesBefore = messages().size();
  EXPECT_TRUE(exporter.exportToTempDirectory(handleOf(bolt), true).empty());
  EXPECT_EQ(messages().size(), linesBefore);
  EXPECT_FALSE(fs::exists(staging() / "bolt.prt.3"));
}

// markStaged reports true only for a new key and keeps the path from the first call, which
// isAlreadyStaged gives back.
TEST_F(ExporterRecords, MarkStagedKeepsTheFirstPathOfAKey) {
  ModelExporter exporter(session(), "scope", {});
  EXPECT_FALSE(exporter.isAlreadyStaged("wtws://a/b.prt", "3").has_value());
  EXPECT_TRUE(exporter.markStaged("wtws://a/b.prt", "3", "first"));
  EXPECT_FALSE(exporter.markStaged("wtws://a/b.prt", "3", "second"));
  EXPECT_EQ(exporter.isAlreadyStaged("wtws://a/b.prt", "3"), fs::path("first"));
  // The line feed separates the two texts: shifting text across it makes another key.
  EXPECT_FALSE(exporter.isAlreadyStaged("wtws://a/b.prt\n", "").has_value());
  EXPECT_FALSE(exporter.isAlreadyStaged("wtws://a/b.prt", "").has_value());
  EXPECT_EQ(makeStagedKey("a", "b"), std::string("a\nb"));
}

// The first record is the accelerator uploaded under the instance name, the second is the generic
// under its own name, and both carry the version and revision. With the last argument false, one
// record is made.
TEST(ExportRecordOperations, FamilyTableRecordsCarryVersionAndRevision) {
  const auto both = makeFamilyTableExportedFiles("acc.xpr", "gen.prt", "inst.prt", "gen.prt", "7", "B", true);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].localPath, fs::path("acc.xpr"));
  EXPECT_EQ(both[0].sourceRevisionVersion, "7");
  EXPECT_EQ(both[0].uploadName, "inst.prt");
  EXPECT_EQ(both[0].sourceRevisionId, "B");
  EXPECT_EQ(both[1].localPath, fs::path("gen.prt"));
  EXPECT_EQ(both[1].uploadName, "gen.prt");
  EXPECT_EQ(both[1].sourceRevisionVersion, "7");
  EXPECT_EQ(both[1].sourceRevisionId, "B");
  EXPECT_EQ(makeFamilyTableExportedFiles("acc.xpr", "gen.prt", "i", "g", "1", "A", false).size(), 1u);
}

// Extension matching ignores case: XAS becomes asm, and xpr or Xpr becomes prt. Any other
// extension, xprt included, or a missing one leaves the path as it is, directory included.
TEST(ExportRecordOperations, GenericPathForAcceleratorMapsOnlyAcceleratorExtensions) {
  struct Case {
    const char* path;
    const char* generic;
  };
  for (const Case& c : {Case{"stage/_ft_generics/inst_1.XAS", "stage/_ft_generics/inst_1.asm"},
                        Case{"stage/inst_1.xpr", "stage/inst_1.prt"}, Case{"stage/inst.Xpr", "stage/inst.prt"},
                        Case{"stage/inst.prt", "stage/inst.prt"}, Case{"stage/inst.xprt", "stage/inst.xprt"},
                        Case{"stage/inst", "stage/inst"}}) {
    EXPECT_EQ(genericPathForAccelerator(c.path), fs::path(c.generic)) << c.path;
  }
}

TEST(ExportRecordOperations, WindchillLocalFileNameFallsBackToTheFileName) {
  // The origin's last segment is used. With an empty origin, the file name is returned unchanged,
  // upper case kept.
  EXPECT_EQ(windchillLocalFileName("wtws://plm/ws/bolt.prt", "BOLT.PRT"), "bolt.prt");
  EXPECT_EQ(windchillLocalFileName("", "BOLT.PRT"), "BOLT.PRT");
}

// The revision, else the version stamp, each failure with its own line.
TEST_F(ExporterRecords, WindchillRevisionFallsBackToTheVersionStamp) {
  auto bolt = creostandin::part("bolt").inWorkspace("wtws://plm/ws/bolt.prt").revision("C").versionStamp("17");
  // The revision is used when it is set. With an empty revision, the stamp is used and the
  // fallback is logged.
  EXPECT_EQ(resolveWindchillRevision(handleOf(bolt)), std::optional<std::string>("C"));

  bolt.revision("");
  EXPECT_EQ(resolveWindchillRevision(handleOf(bolt)), std::optional<std::string>("17"));
  EXPECT_TRUE(logged("Windchill model revision unavailable; using per-model version stamp: 17"));

  // A processor fault on one revision read also falls back to the stamp.
  creostandin::injectFault("pfcModel::GetRevision", creostandin::processorFault(), Trigger::Next, 1, "BOLT.PRT");
  EXPECT_EQ(resolveWindchillRevision(handleOf(bolt)), std::optional<std::string>("17"));

  // A toolkit fault on the revision, by contrast, gives no value.
  creostandin::injectFault("pfcModel::GetRevision", creostandin::toolkitFault("pfcXToolkitNotFound"));
  EXPECT_FALSE(resolveWindchillRevision(handleOf(bolt)).has_value());
  EXPECT_TRUE(logged("Failed to resolve Windchill model revision during export."));

  // A toolkit fault on the stamp is logged with its exception name.
  creostandin::injectFault("pfcModel::GetVersionStamp", creostandin::toolkitFault("pfcXToolkitBadContext"));
  EXPECT_FALSE(resolveWindchillRevision(handleOf(bolt)).has_value());
  EXPECT_TRUE(logged("Failed to resolve Windchill version stamp during export: pfcXToolkitBadContext"));

  // With both texts empty there is nothing to return.
  bolt.versionStamp("");
  EXPECT_FALSE(resolveWindchillRevision(handleOf(bolt)).has_value());
  EXPECT_TRUE(logged("Windchill model has neither a revision nor an internal version stamp."));
}

}  // namespace
