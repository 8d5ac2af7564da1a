// A drawing is staged as a PDF that Creo writes, named after the drawing without extension and
// version.
#include "ExportTestSupport.h"

#include "core/WideText.h"

#include <creo_standin/Calls.h>
#include <creo_standin/World.h>

using namespace exporttest;

namespace {

// This is the fallback message for export failures with no text of their own, reused by two tests
// below.
const char* const kGeneral =
    "We couldn't prepare this model for upload. Please try again. If the problem continues, contact support.";

class DrawingPdfExport : public ExportTest {};

TEST_F(DrawingPdfExport, ThePdfIsNamedAfterTheDrawing) {
  struct Case {
    const char* fileName;
    const char* pdf;
  };
  // Each case shows a rule of the PDF name: the version suffix and ".drw" are removed, inner dots
  // stay ("plan.rev"), case stays ("BRACKET"), and non-ASCII UTF-8 survives.
  for (const Case& c : {Case{"bracket.drw.7", "bracket.pdf"}, Case{"bracket.drw", "bracket.pdf"},
                        Case{"plan.rev.drw.3", "plan.rev.pdf"}, Case{"BRACKET.DRW", "BRACKET.pdf"},
                        Case{u8"Lagerbock-\u00D820.drw.2", u8"Lagerbock-\u00D820.pdf"}}) {
    creostandin::resetWorld();
    const fs::path origin = folder() / pathFromUtf8(c.fileName);
    // The drawing file is written so that its origin exists on disk before the export.
    coretest::writeTextFile(origin, "#UGC:2 DRAWING\n");
    const auto sheet = creostandin::drawing("sheet").origin(pathToUtf8(origin));
    const Outcome outcome = exportModel(sheet);
    ASSERT_EQ(outcome.files.size(), 1u) << c.fileName << ": " << outcome.reason;
    EXPECT_EQ(stagedNames(outcome.files), std::vector<std::string>{c.pdf});
    EXPECT_EQ(outcome.files[0].uploadName, "");
    // Only the first 8 bytes are compared, the PDF header, to show a PDF was written.
    EXPECT_EQ(fileText(outcome.files[0].localPath).substr(0, 8), "%PDF-1.4");
    EXPECT_TRUE(fs::exists(origin)) << "the drawing file itself stays";
  }
}

TEST_F(DrawingPdfExport, CreoIsAskedForAMonochromePdfWithStrokedFonts) {
  const auto sheet = creostandin::drawing("bracket").saveIn(folder(), 7);
  ASSERT_EQ(exportModel(sheet).files.size(), 1u);
  const auto records = creostandin::exports();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].pdf);
  // The output goes to staging/bracket.pdf, and the file path Creo receives is the staging
  // directory itself.
  EXPECT_EQ(pathFromUtf8(records[0].path), staging() / "bracket.pdf");
  EXPECT_EQ(pathFromUtf8(records[0].filePath), staging());
  // No profile path is set for the export.
  EXPECT_FALSE(records[0].profilePathSet);
  // Exactly three export options are recorded, and they are compared by position.
  ASSERT_EQ(records[0].options.size(), 3u);
  EXPECT_EQ(records[0].options[0].type, 0);
  EXPECT_EQ(records[0].options[0].kind, "integer");
  EXPECT_EQ(records[0].options[0].value, "0");
  EXPECT_EQ(records[0].options[1].type, 1);
  EXPECT_EQ(records[0].options[1].value, "2");
  EXPECT_EQ(records[0].options[2].type, 5);
  EXPECT_EQ(records[0].options[2].kind, "boolean");
  EXPECT_EQ(records[0].options[2].value, "false");
  EXPECT_TRUE(logged("Exporting drawing to PDF on Creo thread."));
  EXPECT_TRUE(logged("DRW exported as PDF"));
}

TEST_F(DrawingPdfExport, AWorkspaceDrawingIsNamedFromItsMetadata) {
  const auto sheet = creostandin::drawing("plan").fileName("PLAN_SHEET.DRW").inWorkspace("wtws://plm/ws/plan.drw");
  const Outcome outcome = exportModel(sheet);
  // The workspace drawing's name comes from its file name "PLAN_SHEET.DRW" and is lower-cased.
  // Neither the model name "plan" nor the origin is used.
  EXPECT_EQ(stagedNames(outcome.files), std::vector<std::string>{"plan_sheet.pdf"});
}

// An old PDF of the same name is removed first, so an export that writes nothing is noticed.
TEST_F(DrawingPdfExport, AnExportThatWritesNothingFailsEvenWithAnOldPdfThere) {
  const auto sheet = creostandin::drawing("bracket").saveIn(folder(), 7).exportOutcome(creostandin::ExportOutcome::WritesNothing);
  // The stale PDF placed here would pass an existence test if it were not removed before the
  // export.
  coretest::writeTextFile(staging() / "bracket.pdf", "old");
  const Outcome outcome = exportModel(sheet);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_EQ(outcome.reason, "Unexpected error while exporting drawing to PDF.");
  EXPECT_EQ(outcome.message, kGeneral);
  // The stale file is gone after the failure, confirming that it was deleted before Creo was
  // called.
  EXPECT_FALSE(fs::exists(staging() / "bracket.pdf"));
  EXPECT_TRUE(logged("An error occurred while exporting drw as pdf: Drawing export failed: PDF output not found."));
}

TEST_F(DrawingPdfExport, ToolkitRefusalsHaveTheirOwnMessages) {
  struct Case {
    const char* kind;
    const char* reason;
    const char* message;
  };
  for (const Case& c :
       {Case{"pfcXToolkitNoPermission", "Creo lacked permission to write drawing PDF during export.",
             "Creo could not write the drawing PDF needed for upload. Please check file permissions and try again."},
        Case{"pfcXToolkitNotDisplayed", "Drawing was not active/displayed during PDF export.",
             "The drawing must be active in Creo before it can be exported for upload."},
        Case{"pfcXToolkitUnsupported", "Creo reported drawing PDF export request as unsupported.",
             "Creo does not support exporting this drawing with the current PDF settings."},
        Case{"pfcXToolkitBadContext", "Creo toolkit error while exporting drawing to PDF.", kGeneral}}) {
    creostandin::resetWorld();
    const auto sheet = creostandin::drawing("bracket").saveIn(folder(), 7);
    // Each toolkit kind is injected into pfcModel::Export. pfcXToolkitBadContext has no mapping of
    // its own and falls back to the general message.
    creostandin::injectFault("pfcModel::Export", creostandin::toolkitFault(c.kind));
    const Outcome outcome = exportModel(sheet);
    EXPECT_TRUE(outcome.files.empty()) << c.kind;
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(outcome.message, c.message);
  }
  // The log is checked once, after the loop, for the NotDisplayed and BadContext cases.
  EXPECT_TRUE(logged("ModelExporter: drawing export failed because the model is not displayed in the current Creo "
                     "window."));
  EXPECT_TRUE(logged("Creo toolkit error while exporting drw to pdf: exception=pfcXToolkitBadContext"));
}

}  // namespace
