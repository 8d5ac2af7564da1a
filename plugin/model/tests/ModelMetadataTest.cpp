// A model's metadata from Creo and its files on disk: header scan, sizes, dates, revisions,
// family tables and lifecycle state.
#include "ModelTestSupport.h"

#include "model/ModelMetadataResolver.h"
#include "model/SourceRevision.h"

#include "core/Logging.h"
#include "core/SessionTempDirectory.h"

#include <creo_standin/Models.h>

#include <ctime>
#include <fstream>

namespace fs = std::filesystem;
using creostandin::ModelFileOptions;

namespace {

// Fixture helpers build model-file options for a chosen header or size, and copy real header
// fixtures into the designer's folder.
class Metadata : public modeltest::ModelTest {
 protected:
  // withoutEnd leaves out the end-of-header marker, to test scans that never meet it.
  static ModelFileOptions header(std::vector<std::string> headerLines, bool withoutEnd = false) {
    ModelFileOptions options;
    options.headerLines = std::move(headerLines);
    options.withoutEndMarker = withoutEnd;
    return options;
  }
  static ModelFileOptions ofSize(std::uint64_t bytes) {
    ModelFileOptions options;
    options.sizeBytes = bytes;
    return options;
  }
  // Owner write is added so the copy can be changed and removed even if the fixture file is
  // read-only.
  fs::path copyFixture(const std::string& name) {
    const fs::path target = folder() / name;
    fs::copy_file(modeltest::headerFixture(name), target);
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    return target;
  }
};

// Ids come from real Creo headers of a part, an assembly and a drawing, and are compared as plain
// text. The DEBUG line quotes the file name.
TEST_F(Metadata, UniqueIdFromRealModelHeaders) {
  struct Case {
    const char* file;
    const char* id;
  };
  for (const Case& c : {Case{"gear_16.prt.4", "959268051 1126315824 1331665901"}, Case{"drill_shaft.asm", "0 0 0"},
                        Case{"drill_core_fixture.drw.2", "850489720 367493120 719643655"}}) {
    const fs::path file = copyFixture(c.file);
    EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(file), c.id) << c.file;
    EXPECT_TRUE(logged("DEBUG", std::string("Unique ID extracted from model file: \"") + c.file + "\"")) << c.file;
  }
  // getModelMetadata reaches the same header through the model's origin path.
  auto gear = creostandin::part("gear_16").origin(pathToUtf8(folder() / "gear_16.prt.4"));
  EXPECT_EQ(getModelMetadata(handleOf(gear)).uniqueId, "959268051 1126315824 1331665901");
}

// Tokens are split on runs of spaces and tabs. A line counts only if its second token is exactly
// UOBJ_ID and it has at least five tokens; the id is then tokens three to five joined by single
// spaces. Lines are found by a case-blind search, so a lower-case marker reaches the exact test
// and fails there. An end marker in any case stops the scan, and one on the id's own line spoils
// it. Without an end marker, a found id still counts.
TEST_F(Metadata, HeadersThatBreakTheRules) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool withoutEnd;
    std::string id;
    const char* error;  // the ERROR line's start, or nothing
  };
  const char* notFound = "Unique ID not found in model header: ";
  const char* noEnd = "End of model header not found during unique ID extraction: ";
  const Case cases[] = {
      {"plain", {"#- UOBJ_ID 11 22 33"}, false, "11 22 33", nullptr},
      {"tabs and runs of spaces", {"  #-\t UOBJ_ID   Ab\t\tcD  eF   \\  "}, false, "Ab cD eF", nullptr},
      {"longer line: tokens three to five", {"#- UOBJ_ID 1 2 3 4 5"}, false, "1 2 3", nullptr},
      {"lower-case marker passes the search, not the exact test", {"#- uobj_id 1 2 3"}, false, "", notFound},
      {"marker as first token", {"UOBJ_ID 1 2 3 4"}, false, "", notFound},
      {"four tokens", {"#- UOBJ_ID 1 2"}, false, "", notFound},
      {"first good line counts", {"#- uobj_id 9 9 9", "#- UOBJ_ID 1 2 3", "#- UOBJ_ID 4 5 6"}, false, "1 2 3", nullptr},
      {"end marker first", {"#-END_OF_UGC_HEADER", "#- UOBJ_ID 1 2 3"}, false, "", notFound},
      {"both markers on one line", {"#- UOBJ_ID 1 2 3 END_OF_UGC_HEADER"}, false, "", notFound},
      {"end marker in lower case", {"#-end_of_ugc_header", "#- UOBJ_ID 1 2 3"}, false, "", notFound},
      {"no end marker, no id", {"#- VERS 0 0", "#- \xFF\xC3\x98 HOST"}, true, "", noEnd},
      {"no end marker, id", {"#- UOBJ_ID 7 8 9"}, true, "7 8 9", nullptr},
  };
  // Each case writes its own file, so a log line naming one case's path cannot satisfy another.
  int index = 0;
  for (const Case& c : cases) {
    const fs::path file = folder() / ("case" + std::to_string(index++) + ".prt.1");
    creostandin::writeModelFile(file, "PART", header(c.lines, c.withoutEnd));
    EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(file), c.id) << c.name;
    if (c.error != nullptr) {
      // The ERROR line is the case's prefix followed by the quoted path.
      EXPECT_TRUE(logged("ERROR", c.error + logdetail::quotedPath(file))) << c.name;
    }
  }
  // No path at all is a WARNING; a path that cannot be opened is an ERROR naming the path
  // unquoted.
  EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(std::nullopt), "");
  EXPECT_TRUE(logged("WARNING", "No model path available; cannot extract unique ID."));
  EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(folder() / "missing.prt"), "");
  EXPECT_TRUE(logged("ERROR", "Failed to open model file for unique ID extraction: " +
                                  pathToUtf8(folder() / "missing.prt")));
}

// 11000 lines of 100 bytes make 1,100,000 bytes, past the 1,048,576-byte limit, so the id after
// them is never read.
TEST_F(Metadata, HeaderScanStopsAfterOneMebibyteWithoutTheEndMarker) {
  const fs::path lines = folder() / "long.prt.1";
  {
    std::ofstream out(lines, std::ios::binary);
    const std::string filler = "#- NOTE " + std::string(91, 'x') + "\n";  // 100 bytes
    for (int i = 0; i < 11000; ++i) {
      out << filler;
    }
    out << "#- UOBJ_ID 1 2 3\n#-END_OF_UGC_HEADER\n";
  }
  EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(lines), "") << "the id lies past the first MiB";
  EXPECT_TRUE(logged("ERROR", "End of model header not found during unique ID extraction: " +
                                  logdetail::quotedPath(lines)));

  const fs::path binary = folder() / "binary.prt.1";
  {
    std::ofstream out(binary, std::ios::binary);
    // The only line starts with an id but runs 3 MiB without a line feed.
    out << "#- UOBJ_ID 4 5 " << std::string(3 * 1024 * 1024, '\x9C');
  }
  EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(binary), "") << "a line cut by the limit is not read";

  const fs::path justInside = folder() / "inside.prt.1";
  {
    std::ofstream out(justInside, std::ios::binary);
    // 1,048,556 line feeds come first, so the 17-byte id line ends at byte 1,048,573, three short
    // of the limit. A found id needs no end marker.
    out << std::string(1024 * 1024 - 20, '\n') << "#- UOBJ_ID 4 5 6\n" << std::string(1024, 'z');
  }
  EXPECT_EQ(ModelMetadataResolver::resolveUniqueId(justInside), "4 5 6");
}

// Bytes are divided by 1,048,576 and rounded to two decimals. 1,572,864 is exactly 1.5. 5,242 is
// about 0.004999 and rounds down to 0.0, while 5,243 is about 0.0050001 and rounds up to 0.01.
TEST_F(Metadata, SizeInMebibytesRoundedToTwoDecimals) {
  struct Case {
    std::uint64_t bytes;
    double megabytes;
  };
  int index = 0;
  for (const Case& c : {Case{1572864, 1.5}, Case{1, 0.0}, Case{5242, 0.0}, Case{5243, 0.01}}) {
    // Each size gets its own part name, so each case has its own file.
    auto bolt = creostandin::part("bolt" + std::to_string(index++)).saveIn(folder(), 1, ofSize(c.bytes));
    EXPECT_DOUBLE_EQ(getModelMetadata(handleOf(bolt)).fileSizeMb, c.megabytes) << c.bytes;
  }
}

// The assembly's own 1,048,576 bytes plus one 524,288-byte bolt give 1.5; the bolt counts once
// though it is used twice.
TEST_F(Metadata, AssemblyCountsEachDistinctComponentFileOnce) {
  auto bolt = creostandin::part("bolt").saveIn(folder(), 1, ofSize(524288));
  auto drive = creostandin::assembly("drive").saveIn(folder(), 1, ofSize(1048576)).addComponent(bolt).addComponent(bolt);
  EXPECT_DOUBLE_EQ(getModelMetadata(handleOf(drive)).fileSizeMb, 1.5);
  EXPECT_DOUBLE_EQ(getModelMetadata(handleOf(drive)).fileSizeMb, 1.5) << "every resolution starts afresh";

  auto nut = creostandin::part("nut").saveIn(folder(), 1, ofSize(524288));
  // A suppressed component adds nothing and is logged at ERROR with both names.
  drive.addComponent(nut, {pfcFEAT_SUPPRESSED});
  EXPECT_DOUBLE_EQ(getModelMetadata(handleOf(drive)).fileSizeMb, 1.5);
  EXPECT_TRUE(logged("ERROR",
                     "ModelMetadataResolver::resolveFileSize() - Skipping suppressed component in assembly. "
                     "Suppressed component: NUT. Assembly: DRIVE.ASM"));
}

// An embedded component throws the user-facing text as a runtime_error and logs an ERROR line.
TEST_F(Metadata, EmbeddedComponentStopsTheResolutionAndLeavesNothingCounted) {
  auto bolt = creostandin::part("bolt").saveIn(folder(), 1, ofSize(524288));
  auto drive = creostandin::assembly("drive").saveIn(folder(), 1, ofSize(1048576))
                   .addComponent(bolt)
                   .addComponent(bolt, {pfcFEAT_ACTIVE, creostandin::Embedded::Yes});
  try {
    getModelMetadata(handleOf(drive));
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "The selected assembly contains one or more embedded components.\nAssemblies with embedded "
                 "components are currently not supported.");
  }
  EXPECT_TRUE(logged("ERROR", "Current child is an embedded component in DRIVE.ASM. Unsupported assembly - aborting upload"));
  // The aborted walk left nothing behind that would make a later walk skip the bolt.
  auto plain = creostandin::assembly("plain").saveIn(folder(), 1, ofSize(1048576)).addComponent(bolt);
  EXPECT_DOUBLE_EQ(getModelMetadata(handleOf(plain)).fileSizeMb, 1.5) << "the bolt counted before is counted again";
}

// The wheel has no local file, so the walk copies it out of the workspace into the upload's scoped
// session directory and counts that copy. The total is 1 MiB plus 0.5 MiB for the wheel, used
// twice but copied once.
TEST_F(Metadata, WindchillComponentsOfALocalAssemblyAreCopiedIntoTheUploadsSessionDirectory) {
  auto wheel = creostandin::part("wheel").inWorkspace("wtws://plm/ws1/wheel.prt", ofSize(524288));
  auto cart = creostandin::assembly("cart").saveIn(folder(), 2, ofSize(1048576)).addComponent(wheel).addComponent(wheel);
  const auto before = filesBelow(folder());
  const ModelMetadata metadata = getModelMetadata(handleOf(cart));
  EXPECT_DOUBLE_EQ(metadata.fileSizeMb, 1.5);
  EXPECT_EQ(filesBelow(folder()), before) << "nothing is written beside the designer's assembly";
  // The scope key comes from the metadata just returned, as an upload would compute it.
  const fs::path uploadDirectory = getScopedSessionTempDirectory(makeUploadTempScopeKey(metadata));
  EXPECT_TRUE(fs::is_regular_file(uploadDirectory / "wheel.prt"));
  EXPECT_EQ(creostandin::workspaceCopyCount("wtws://plm/ws1/wheel.prt"), 1);
  // Removes the copies this test made in the session temp directory.
  cleanupSessionTempDirectory();
}

// Given an explicit local copy, the file name, path and header id come from the copy, while
// revision and lifecycle state come from the model.
TEST_F(Metadata, WindchillRootUsesItsLocalCopyAndWorkspaceFields) {
  const std::string origin = "wtws://plm/ws1/wheel.prt";
  auto wheel = creostandin::part("wheel").inWorkspace(origin, ofSize(2097152)).revision("C").versionStamp("77")
                   .parameter("PTC_WM_LIFECYCLE_STATE", creostandin::stringParam("RELEASED"));
  const fs::path copy = folder() / "wheel.prt";
  fs::copy_file(modeltest::headerFixture("gear_16.prt.4"), copy);
  const ModelMetadata metadata = getModelMetadata(handleOf(wheel), copy);
  EXPECT_EQ(metadata.fileName, "wheel.prt");
  EXPECT_EQ(metadata.modelPath, copy);
  EXPECT_EQ(metadata.uniqueId, "959268051 1126315824 1331665901");
  EXPECT_EQ(metadata.sourceRevisionId, "C");
  EXPECT_EQ(metadata.lifecycleState, "RELEASED");
  EXPECT_FALSE(metadata.isFamilyTableGeneric || metadata.isFamilyTableInstance);

  EXPECT_FALSE(getModelMetadata(handleOf(wheel)).modelPath) << "no local path of its own";
  EXPECT_TRUE(logged("DEBUG", "Model is loaded from a Windchill workspace; local filesystem path is not available."));

  // An empty revision falls back to the version stamp and logs at INFO. A toolkit fault on reading
  // the revision gives an empty id with no fallback.
  wheel.revision("");
  EXPECT_EQ(ModelMetadataResolver::resolveSourceRevisionId(handleOf(wheel)), "77");
  EXPECT_TRUE(logged("INFO", "Windchill model revision unavailable; using source revision id: 77"));
  creostandin::injectFault("pfcModel::GetRevision", creostandin::toolkitFault("pfcXToolkitNotFound"));
  EXPECT_EQ(ModelMetadataResolver::resolveSourceRevisionId(handleOf(wheel)), "");
  EXPECT_TRUE(logged("ERROR", "Windchill model revision could not be read; leaving source revision id empty."));
}

TEST_F(Metadata, LifecycleStateOnlyForWindchillStringParameters) {
  // A state is given only for a model with a Windchill origin whose parameter holds a string. A
  // local model, or a missing, integer or valueless parameter, gives empty text.
  const auto state = [&](creostandin::Model model) { return ModelMetadataResolver::resolveLifecycleState(handleOf(model)); };
  auto local = creostandin::part("local").saveIn(folder())
                   .parameter("PTC_WM_LIFECYCLE_STATE", creostandin::stringParam("RELEASED"));
  EXPECT_EQ(state(local), "") << "a local model has none, whatever it carries";
  auto ws = creostandin::part("ws").inWorkspace("wtws://plm/ws1/ws.prt");
  EXPECT_EQ(state(ws), "");
  ws.parameter("PTC_WM_LIFECYCLE_STATE", creostandin::integerParam(3));
  EXPECT_EQ(state(ws), "");
  ws.parameter("PTC_WM_LIFECYCLE_STATE", creostandin::valuelessParam());
  EXPECT_EQ(state(ws), "");
  ws.parameter("PTC_WM_LIFECYCLE_STATE", creostandin::stringParam("In Work"));
  EXPECT_EQ(state(ws), "In Work");
  // Toolkit faults on the lookup also give empty text, each kind with its own ERROR line.
  creostandin::injectFault("pfcParameterOwner::GetParam", creostandin::toolkitFault("pfcXToolkitBadContext"));
  EXPECT_EQ(state(ws), "");
  EXPECT_TRUE(logged("ERROR",
                     "ModelMetadataResolver: lifecycle-state parameter lookup failed because the model context is invalid."));
  creostandin::injectFault("pfcParameterOwner::GetParam", creostandin::toolkitFault("pfcXToolkitNotFound"));
  EXPECT_EQ(state(ws), "");
  EXPECT_TRUE(logged("ERROR", "ModelMetadataResolver: model not found in session."));
}

TEST_F(Metadata, FamilyTableClassification) {
  // Both flags start true, so each expectation shows that classifyFamilyTable sets both flags, not
  // only the true one.
  const auto classify = [&](creostandin::Model model) {
    bool generic = true;
    bool instance = true;
    ModelMetadataResolver::classifyFamilyTable(handleOf(model), generic, instance);
    return std::make_pair(generic, instance);
  };
  auto screw = creostandin::part("screw").saveIn(folder()).familyTable(2);
  auto m6 = creostandin::part("screw_m6").instanceOf(screw).origin(pathToUtf8(folder() / "screw.prt.1"));
  auto empty = creostandin::part("empty").saveIn(folder()).familyTable(0);
  auto plain = creostandin::part("plain").saveIn(folder());
  // A '<' in a Windchill file name marks an instance only for a part or assembly; the drawing is
  // logged and left unclassified.
  auto bolt = creostandin::part("bolt").inWorkspace("wtws://plm/ws1/bolt<gen>.prt").fileName("bolt<gen>.prt");
  auto sheet = creostandin::drawing("sheet").inWorkspace("wtws://plm/ws1/sheet<x>.drw").fileName("sheet<x>.drw");
  auto drawing = creostandin::drawing("local").saveIn(folder());

  EXPECT_EQ(classify(screw), std::make_pair(true, false));
  EXPECT_EQ(classify(m6), std::make_pair(false, true));
  EXPECT_EQ(classify(empty), std::make_pair(false, false));
  EXPECT_TRUE(logged("DEBUG", "Family member has no rows; treating as non-family table."));
  EXPECT_EQ(classify(plain), std::make_pair(false, false));
  EXPECT_EQ(classify(bolt), std::make_pair(false, true));
  EXPECT_EQ(classify(sheet), std::make_pair(false, false));
  EXPECT_TRUE(logged("WARNING", "Windchill model has '<' in filename but is not a part or assembly (type=2), "
                                "file=sheet<x>.drw); not classifying as FT instance."));
  EXPECT_EQ(classify(drawing), std::make_pair(false, false));
  // A toolkit fault while listing rows clears both flags, even for the generic screw.
  creostandin::injectFault("pfcFamilyMember::ListRows", creostandin::toolkitFault("pfcXToolkitGeneralError"));
  EXPECT_EQ(classify(screw), std::make_pair(false, false));
  EXPECT_TRUE(logged("ERROR", "Creo toolkit error while determining if the model is a family table"));
}

// A never-saved model takes its name from Creo and gets no path, so size, date and id stay empty,
// and each step logs its skip.
TEST_F(Metadata, NeverSavedModelKeepsCreosNameAndNothingElse) {
  auto fresh = creostandin::part("fresh");
  const ModelMetadata metadata = getModelMetadata(handleOf(fresh));
  EXPECT_EQ(metadata.fileName, "fresh.prt");
  EXPECT_FALSE(metadata.modelPath);
  EXPECT_EQ(metadata.fileSizeMb, 0.0);
  EXPECT_EQ(metadata.lastModified, "");
  EXPECT_EQ(metadata.uniqueId, "");
  // Each entry is matched whole against lines(), tag first.
  for (const char* line : {"ERROR Model origin is empty; unable to resolve model path.",
                           "WARNING Skipping file size resolution (no path).",
                           "DEBUG Skipping formatted date resolution (no path).",
                           "WARNING No model path available; cannot extract unique ID."}) {
    const auto all = lines();
    EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
  }
  fresh.fileName("");
  EXPECT_EQ(getModelMetadata(handleOf(fresh)).fileName, ".undefined");
}

TEST_F(Metadata, LastModifiedIsLocalTimeInLongForm) {
  auto bolt = creostandin::part("bolt").saveIn(folder(), 3);
  // localTime builds the moment in the local zone, which the expected text relies on. 14:07 prints
  // as 02:07 PM, with a zero-padded day and hour.
  const auto when = std::chrono::system_clock::from_time_t(modeltest::localTime(2024, 3, 5, 14, 7));
  fs::last_write_time(folder() / "bolt.prt.3", creostandin::toFileTime(when));
  EXPECT_EQ(getModelMetadata(handleOf(bolt)).lastModified, "March 05, 2024 - 02:07 PM");
}

TEST_F(Metadata, NonAsciiModelNameResolvesLikeAnyOther) {
  // The name is lower-cased in the file name and path, with its non-ASCII bytes kept as they are.
  auto bracket = creostandin::part("Lagerbock-\xC3\x98" "20").saveIn(folder(), 2);
  const ModelMetadata metadata = getModelMetadata(handleOf(bracket));
  EXPECT_EQ(metadata.fileName, "lagerbock-\xC3\x98" "20.prt");
  ASSERT_TRUE(metadata.modelPath);
  EXPECT_EQ(pathToUtf8(metadata.modelPath->filename()), "lagerbock-\xC3\x98" "20.prt.2");
  EXPECT_FALSE(metadata.uniqueId.empty());
  // This holds for any size above -1e-9, zero included, since a small file may round to 0.0.
  EXPECT_GT(metadata.fileSizeMb + 1.0, 1.0 - 1e-9);
  EXPECT_FALSE(metadata.lastModified.empty());
}

// getStagingMetadata gives only the name and path: size and id stay at their defaults, and no
// component walk is made.
TEST_F(Metadata, StagingMetadataSkipsTheExpensiveParts) {
  auto bolt = creostandin::part("bolt").saveIn(folder(), 1, ofSize(524288));
  auto drive = creostandin::assembly("drive").saveIn(folder(), 1, ofSize(1048576)).addComponent(bolt);
  // The call log is cleared so that only the calls made by getStagingMetadata are checked.
  creostandin::clearCallLog();
  const ModelMetadata metadata = getStagingMetadata(handleOf(drive));
  EXPECT_EQ(metadata.fileName, "drive.asm");
  EXPECT_EQ(metadata.modelPath, folder() / "drive.asm.1");
  EXPECT_EQ(metadata.fileSizeMb, 0.0);
  EXPECT_EQ(metadata.uniqueId, "");
  for (const auto& call : creostandin::callLog()) {
    EXPECT_NE(call.call, "pfcSolid::ListFeaturesByType") << "no component walk";
  }
}

}  // namespace
