// The upload request built from the context and the staged files.
#include "model/UploadPayloadBuilder.h"

#include "core/WideText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The parameters take uploadName before version, but the braced list puts version second and
// uploadName third. The local path is always placed under a "stage" directory.
ExportedFile staged(const std::string& name, const std::string& uploadName = "", const std::string& version = "",
                    const std::string& revision = "") {
  return {fs::path("stage") / pathFromUtf8(name), version, uploadName, revision};
}

// The ids 7 and 70 become the payload's single workspace entry {7: 70}. An instance context uses
// "inst.prt" as its file name, which the instance tests expect to see appended to the unique id.
UploadContext contextOf(UploadModelKind kind, bool instance = false) {
  UploadContext context;
  context.modelKind = kind;
  context.workspace.id = 7;
  context.rootDirectory.id = 70;
  context.metadata.fileName = instance ? "inst.prt" : "bracket.prt";
  context.metadata.uniqueId = "1 2 3";
  context.metadata.sourceRevisionId = "stamp-9";
  context.metadata.isFamilyTableInstance = instance;
  return context;
}

// Collects the upload file names in payload order so tests can compare them with one vector.
std::vector<std::string> namesOf(const nubrix::NubrixUploadPayload& payload) {
  std::vector<std::string> names;
  for (const auto& file : payload.files) {
    names.push_back(file.filename);
  }
  return names;
}

// A plain part has no parent file. Both the revision name and the revision id come from the
// version stamp "stamp-9", and the version defaults to "1". The upload name drops the ".3" version
// suffix, while the local path keeps it.
TEST(UploadPayload, PlainPartHasNoParentAndTheModelsIds) {
  UploadContext context = contextOf(UploadModelKind::Part);
  context.lastWriteTime = "2024-02-01T09:05:03.007Z";
  const auto payload = buildUploadPayload(context, {staged("bracket.prt.3")});
  EXPECT_EQ(payload.workspaces, (std::map<std::int64_t, std::int64_t>{{7, 70}}));
  EXPECT_FALSE(payload.parentFile);
  EXPECT_EQ(payload.sourceRevisionName, "stamp-9");
  EXPECT_EQ(payload.sourceRevisionId, "stamp-9");
  EXPECT_EQ(payload.sourceRevisionVersion, "1");
  EXPECT_EQ(payload.sourceRevisionTime, "2024-02-01T09:05:03.007Z");
  EXPECT_FALSE(payload.sourceState);
  EXPECT_FALSE(payload.uploadOption);
  ASSERT_EQ(payload.files.size(), 1u);
  const auto& file = payload.files[0];
  EXPECT_EQ(file.filename, "bracket.prt");
  EXPECT_EQ(file.localFilePath, pathToUtf8(fs::path("stage") / "bracket.prt.3"));
  EXPECT_EQ(file.sourceFileId, "1 2 3");
  EXPECT_EQ(file.sourceRevisionId, "stamp-9");
  EXPECT_EQ(file.sourceVersionId, "1");
  EXPECT_EQ(file.autodiscoverModelId, true);
  EXPECT_TRUE(file.sourceFilePath.empty() && file.sourceFolderId.empty() && file.securityAttributes.empty());
}

// For an assembly, the parent file is the first staged file with its suffix stripped: "asm.asm.2"
// becomes "asm.asm". The lifecycle state becomes sourceState, and every file shares the model's
// unique id.
TEST(UploadPayload, AssemblyParentIsItsOwnStrippedFile) {
  UploadContext context = contextOf(UploadModelKind::Assembly);
  context.metadata.lifecycleState = "RELEASED";
  const auto payload = buildUploadPayload(context, {staged("asm.asm.2"), staged("a.prt"), staged("b.prt.4")});
  EXPECT_EQ(payload.parentFile, "asm.asm");
  EXPECT_EQ(payload.sourceState, "RELEASED");
  EXPECT_EQ(namesOf(payload), (std::vector<std::string>{"asm.asm", "a.prt", "b.prt"}));
  for (const auto& file : payload.files) {
    EXPECT_EQ(file.sourceFileId, "1 2 3");
  }
}

// For a part instance only the first two staged files are uploaded: the accelerator under its
// upload name "inst.prt" and the generic under its own name, unstripped. "extra.prt" is dropped.
// Versions follow position ("1", then "2"), and the file id is "1 2 3" plus "_inst.prt".
TEST(UploadPayload, PartInstanceUploadsAcceleratorAndGenericUnstripped) {
  const auto payload = buildUploadPayload(contextOf(UploadModelKind::PartFamilyInstance, true),
                                          {staged("inst.xpr", "inst.prt"), staged("gen.prt.5"), staged("extra.prt")});
  EXPECT_EQ(payload.parentFile, "inst.prt");
  EXPECT_EQ(namesOf(payload), (std::vector<std::string>{"inst.prt", "gen.prt.5"}));
  EXPECT_EQ(payload.files[0].sourceVersionId, "1");
  EXPECT_EQ(payload.files[1].sourceVersionId, "2");
  EXPECT_EQ(payload.files[0].sourceFileId, "1 2 3_inst.prt");
  EXPECT_EQ(payload.files[1].sourceFileId, "1 2 3_inst.prt");
}

// A file's own version "3" and revision "B" win over the context's values. A file with no revision
// takes "stamp-9" from the metadata. The assembly instance's parent is its upload name
// "inst.asm.3" stripped to "inst.asm".
TEST(UploadPayload, AssemblyInstanceAndWindchillRecords) {
  const auto payload =
      buildUploadPayload(contextOf(UploadModelKind::AssemblyFamilyInstance, true),
                         {staged("inst.xas", "inst.asm.3"), staged("gen_1.asm", "gen.asm"), staged("w.prt", "", "3", "B")});
  EXPECT_EQ(payload.parentFile, "inst.asm");
  for (const auto& file : payload.files) {
    EXPECT_EQ(file.sourceFileId, "1 2 3_inst.prt");
  }
  EXPECT_EQ(payload.files[2].sourceVersionId, "3");
  EXPECT_EQ(payload.files[2].sourceRevisionId, "B");
  EXPECT_EQ(payload.files[1].sourceRevisionId, "stamp-9");

  const auto drawing = buildUploadPayload(contextOf(UploadModelKind::Drawing), {staged("sheet.pdf")});
  EXPECT_FALSE(drawing.parentFile);
  EXPECT_EQ(namesOf(drawing), std::vector<std::string>{"sheet.pdf"});
}

// For each listed kind, a file list shorter than that kind needs must throw std::out_of_range. A
// plain part with no files instead yields an empty upload.
TEST(UploadPayload, ListTooShortForTheKind) {
  for (const auto& [kind, files] : std::vector<std::pair<UploadModelKind, std::vector<ExportedFile>>>{
           {UploadModelKind::PartFamilyInstance, {staged("inst.xpr")}},
           {UploadModelKind::Assembly, {}},
           {UploadModelKind::AssemblyFamilyGeneric, {}}}) {
    try {
      buildUploadPayload(contextOf(kind), files);
      ADD_FAILURE() << "kind " << static_cast<int>(kind);
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "invalid vector subscript");
    }
  }
  EXPECT_TRUE(buildUploadPayload(contextOf(UploadModelKind::Part), {}).files.empty());
}

}  // namespace
