// Guarded revision and iteration queries, component status, time texts and file removal.
#include "ModelTestSupport.h"

#include "core/ToolkitText.h"
#include "model/CreoModelQueries.h"
#include "model/ToolkitHelpers.h"

#include <creo_standin/Models.h>
#include <pfcComponentFeat.h>
#include <pfcSolid.h>
#include <wfcAssembly.h>

#include <regex>

namespace fs = std::filesystem;
using creostandin::Trigger;

namespace {

class ToolkitGuards : public modeltest::ModelTest {};

TEST_F(ToolkitGuards, RevisionAndIterationQueriesGiveStatusesAndNeverThrow) {
  auto wheel = creostandin::part("wheel").inWorkspace("wtws://plm/ws1/wheel.prt").revision("B").iteration("3");
  // fresh has a workspace origin but no revision, which gives the Empty case below.
  auto fresh = creostandin::part("fresh").inWorkspace("wtws://plm/ws1/fresh.prt");
  const auto model = handleOf(wheel);

  // A null handle gives Empty status and writes nothing to the log.
  const CreoQueryResult none = CreoModelQueries::GetRevision(wfcWModel_ptr());
  EXPECT_EQ(none.status, CreoQueryStatus::Empty);
  EXPECT_TRUE(lines().empty()) << "a null handle writes no log line";

  const CreoQueryResult revision = CreoModelQueries::GetRevision(model);
  EXPECT_EQ(revision.status, CreoQueryStatus::Value);
  EXPECT_EQ(revision.value, "B");
  EXPECT_TRUE(logged("DEBUG", "CreoModelQueries: GetRevision() returned: B"));
  EXPECT_EQ(CreoModelQueries::GetVersion(model).value, "3");

  // A model without a revision gives Empty, not an error status.
  EXPECT_EQ(CreoModelQueries::GetRevision(handleOf(fresh)).status, CreoQueryStatus::Empty);

  // A toolkit exception gives ToolkitError with the exception name in error. The processor fault
  // below gives UnexpectedError with an empty error.
  creostandin::injectFault("pfcModel::GetVersion", creostandin::toolkitFault("pfcXToolkitNotFound"));
  const CreoQueryResult thrown = CreoModelQueries::GetVersion(model);
  EXPECT_EQ(thrown.status, CreoQueryStatus::ToolkitError);
  EXPECT_EQ(thrown.error, "pfcXToolkitNotFound");
  EXPECT_TRUE(thrown.value.empty());
  EXPECT_TRUE(logged("WARNING", "CreoModelQueries: GetVersion() threw toolkit exception: pfcXToolkitNotFound"));

  creostandin::injectFault("pfcModel::GetRevision", creostandin::processorFault());
  const CreoQueryResult faulted = CreoModelQueries::GetRevision(model);
  EXPECT_EQ(faulted.status, CreoQueryStatus::UnexpectedError);
  EXPECT_TRUE(faulted.error.empty());
  EXPECT_TRUE(logged("WARNING",
                     "CreoModelQueries: GetRevision() raised a structured exception while querying Creo. The model "
                     "may not have been checked in to Windchill."));
}

TEST_F(ToolkitGuards, OnlySuppressedAndFamilyTableSuppressedComponentsAreSuppressed) {
  auto bolt = creostandin::part("bolt").saveIn(folder());
  auto drive = creostandin::assembly("drive").saveIn(folder());
  // One component is added per status, in this order. The check below relies on the features
  // coming back in that same order, so that feature i has statuses[i].
  const int statuses[] = {pfcFEAT_ACTIVE,           pfcFEAT_INACTIVE,           pfcFEAT_FAMILY_TABLE_SUPPRESSED,
                          pfcFEAT_SIMP_REP_SUPPRESSED, pfcFEAT_PROGRAM_SUPPRESSED, pfcFEAT_SUPPRESSED,
                          pfcFEAT_UNREGENERATED};
  for (const int status : statuses) {
    drive.addComponent(bolt, {status});
  }
  const auto features = wfcWAssembly::cast(handleOf(drive))->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  for (xint i = 0; i < features->getarraysize(); ++i) {
    // Only SUPPRESSED and FAMILY_TABLE_SUPPRESSED count as suppressed; inactive, simplified-rep,
    // program-suppressed and unregenerated components do not.
    const bool expected = statuses[i] == pfcFEAT_SUPPRESSED || statuses[i] == pfcFEAT_FAMILY_TABLE_SUPPRESSED;
    EXPECT_EQ(isComponentSuppressed(features->get(i)), expected) << "status " << statuses[i];
  }
}

TEST_F(ToolkitGuards, LastWriteTimeIsUtcToTheTruncatedMillisecond) {
  const fs::path file = folder() / "bolt.prt.1";
  // Each call rewrites the same file with the given modification time and reads it back as ISO
  // 8601 UTC text.
  const auto writtenAt = [&file](std::chrono::system_clock::time_point time) {
    creostandin::ModelFileOptions options;
    options.lastWrite = time;
    creostandin::writeModelFile(file, "PART", options);
    return lastWriteTimeIso8601(file);
  };
  EXPECT_EQ(writtenAt(creostandin::utcTime(2024, 2, 1, 9, 5, 3, 7)), "2024-02-01T09:05:03.007Z");
  EXPECT_EQ(writtenAt(creostandin::utcTime(1999, 12, 31, 23, 59, 59, 999)), "1999-12-31T23:59:59.999Z");
  // 7 ms plus 999 µs is 7.999 ms, which must print as .007 and not round up to .008.
  EXPECT_EQ(writtenAt(creostandin::utcTime(2024, 2, 1, 9, 5, 3, 7) + std::chrono::microseconds(999)),
            "2024-02-01T09:05:03.007Z")
      << "truncated, not rounded";
  // A missing file gives an empty string rather than an exception.
  EXPECT_EQ(lastWriteTimeIso8601(folder() / "missing.prt"), "");
}

TEST_F(ToolkitGuards, CurrentLocalTimeTextHasTheShortMonthPaddedDayAndClock) {
  const std::string text = currentLocalTimeText();
  // The day is padded with a space to two places, and the hour uses the 12-hour clock from 01 to
  // 12.
  EXPECT_TRUE(std::regex_match(text, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9], "
                                                "(0[1-9]|1[0-2]):[0-5][0-9] (AM|PM)")))
      << text;
  // 21:05 becomes 09:05 PM and day 4 gets a leading space; in the next check, hour 0 becomes 12
  // AM.
  EXPECT_EQ(shortLocalTimeText(modeltest::localTime(2024, 3, 4, 21, 5)), "Mar  4, 09:05 PM");
  EXPECT_EQ(shortLocalTimeText(modeltest::localTime(2024, 3, 14, 0, 5)), "Mar 14, 12:05 AM");
}

TEST_F(ToolkitGuards, RemoveFilesSkipsMissingPathsAndLeavesOthersAlone) {
  const fs::path a = folder() / "a.xpr";
  const fs::path b = folder() / "b.xas";
  const fs::path kept = folder() / "a.prt.1";
  for (const auto& file : {a, b, kept}) {
    coretest::writeTextFile(file, "data");
  }
  // gone.xpr does not exist and must be skipped while a and b are still removed.
  removeFiles({folder() / "gone.xpr", a, b});
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(kept)) << "the designer's model beside the accelerators stays";
  // An empty list must do nothing and not throw.
  removeFiles({});
}

TEST_F(ToolkitGuards, ToolkitTextsAreUtf8WhateverFormTheToolkitHolds) {
  // A wide and a narrow xstring must both come out as the same UTF-8 bytes.
  EXPECT_EQ(toStdString(xstring(L"Lagerbock-\u00d820.prt")), "Lagerbock-\xC3\x98" "20.prt");
  EXPECT_EQ(toStdString(xstring(std::string("Lagerbock-\xC3\x98" "20.prt"))), "Lagerbock-\xC3\x98" "20.prt");
}

}  // namespace
