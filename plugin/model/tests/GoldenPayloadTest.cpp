// The upload request of a designer's model, staged and built the way an upload does it, compared
// as a JSON document with a committed golden file.
#include "ModelTestSupport.h"

#include "core/ToolkitText.h"
#include "model/ModelExporter.h"
#include "model/ModelMetadataResolver.h"
#include "model/SourceRevision.h"
#include "model/ToolkitHelpers.h"
#include "model/UploadPayloadBuilder.h"
#include "model/WindchillUtils.h"

#include "core/SessionTempDirectory.h"

#include <creo_standin/Models.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

UploadModelKind kindOf(int type, const ModelMetadata& metadata) {
  const bool assembly = type == pfcMDL_ASSEMBLY;
  if (type == pfcMDL_DRAWING) {
    return UploadModelKind::Drawing;
  }
  if (metadata.isFamilyTableInstance) {
    return assembly ? UploadModelKind::AssemblyFamilyInstance : UploadModelKind::PartFamilyInstance;
  }
  if (metadata.isFamilyTableGeneric) {
    return assembly ? UploadModelKind::AssemblyFamilyGeneric : UploadModelKind::PartFamilyGeneric;
  }
  return assembly ? UploadModelKind::Assembly : UploadModelKind::Part;
}

// Every "local_file_path" inside the staging directory becomes "<staging>/" and the rest of the
// path in generic form, so the document does not depend on where the directory lies.
// `hashes` maps a hash text in a file name to the placeholder the golden file has for it.
void relativeToStaging(json& document, const fs::path& staging, const std::map<std::string, std::string>& hashes) {
  for (json& file : document.at("files")) {
    const fs::path local = pathFromUtf8(file.at("local_file_path").get<std::string>());
    const fs::path relative = local.lexically_relative(staging);
    ASSERT_FALSE(relative.empty() || *relative.begin() == "..") << pathToUtf8(local) << " is not staged";
    std::string text = "<staging>/" + pathToUtf8(relative);
    std::replace(text.begin(), text.end(), '\\', '/');
    for (const auto& [hash, placeholder] : hashes) {
      for (auto at = text.find(hash); at != std::string::npos; at = text.find(hash)) {
        text.replace(at, hash.size(), placeholder);
      }
    }
    file["local_file_path"] = text;
  }
}

json goldenDocument(const std::string& name) {
  std::ifstream in(fs::path(PELORIN_MODEL_TEST_DATA) / "golden" / name, std::ios::binary);
  return json::parse(in);
}

class GoldenPayload : public modeltest::ModelTest {
 protected:
  GoldenPayload() {
    workspace.id = 42;
    workspace.name = "Design";
    root.id = 4200;
  }

  static creostandin::ModelFileOptions file(const std::string& uniqueId) {
    creostandin::ModelFileOptions options;
    options.uniqueId = uniqueId;
    options.lastWrite = creostandin::utcTime(2024, 2, 1, 9, 5, 3, 7);
    return options;
  }

  // What an upload attempt does: metadata, its scope's directory, the export, the context, the
  // request; then the request as the client writes it. A model from a Windchill workspace is
  // first copied out into the directory of its origin's scope, and its metadata is read from
  // that copy.
  json upload(const creostandin::Model& model, const std::map<std::string, std::string>& hashes = {}) {
    const wfcWModel_ptr handle = handleOf(model);
    const std::string origin = toStdString(handle->GetOrigin());
    ModelMetadata metadata;
    std::string scopeKey;
    if (WindchillUtils::isWindchillOrigin(origin)) {
      scopeKey = WindchillUtils::makeStagingScopeKey(origin, toStdString(handle->GetVersionStamp()));
      staging = getScopedSessionTempDirectory(scopeKey);
      const auto copy =
          WindchillUtils::ensureLocalCopy(session(), origin, toStdString(handle->GetFileName()), staging);
      EXPECT_TRUE(copy.has_value()) << origin;
      metadata = getModelMetadata(handle, copy);
    } else {
      metadata = getModelMetadata(handle);
      scopeKey = makeUploadTempScopeKey(metadata);
      staging = getScopedSessionTempDirectory(scopeKey);
    }
    std::vector<ExportedFile> files;
    {
      ModelExporter exporter(session(), scopeKey, {});
      files = exporter.exportToTempDirectory(handle, true);
      EXPECT_EQ(exporter.getErrorMessage(), "");
    }
    UploadContext context;
    context.modelKind = kindOf(handle->GetType(), metadata);
    context.workspace = workspace;
    context.rootDirectory = root;
    context.metadata = metadata;
    context.sourceRevisionVersion = resolveSourceRevision(handle, metadata.sourceRevisionId).version;
    context.lastWriteTime = metadata.modelPath ? lastWriteTimeIso8601(*metadata.modelPath) : std::string();
    json document = buildUploadPayload(context, files);
    // What the client sends must serialise with strict UTF-8 handling.
    EXPECT_NO_THROW((void)document.dump(-1, ' ', false, json::error_handler_t::strict));
    relativeToStaging(document, staging, hashes);
    return document;
  }

  void TearDown() override { cleanupSessionTempDirectory(); }

  nubrix::NubrixWorkspace workspace;
  nubrix::NubrixDirectory root;
  fs::path staging;
};

TEST_F(GoldenPayload, Part) {
  auto bracket = creostandin::part("bracket").saveIn(folder(), 3, file("101 202 303")).versionStamp("5");
  EXPECT_EQ(upload(bracket), goldenDocument("part.json"));
}

TEST_F(GoldenPayload, PartWithANonAsciiName) {
  auto bracket =
      creostandin::part("Lagerbock-\xC3\x98" "20").saveIn(folder(), 2, file("7 8 9")).versionStamp("2");
  EXPECT_EQ(upload(bracket), goldenDocument("part-non-ascii.json"));
}

TEST_F(GoldenPayload, Assembly) {
  auto bolt = creostandin::part("bolt").saveIn(folder(), 3, file("1 1 1"));
  auto nut = creostandin::part("nut").saveIn(folder(), 1, file("2 2 2"));
  auto drive = creostandin::assembly("drive")
                   .saveIn(folder(), 5, file("300 400 500"))
                   .versionStamp("9")
                   .addComponent(bolt)
                   .addComponent(nut)
                   .addComponent(bolt);
  EXPECT_EQ(upload(drive), goldenDocument("assembly.json"));
}

TEST_F(GoldenPayload, FamilyTableInstance) {
  auto screw = creostandin::part("screw").saveIn(folder(), 2, file("600 700 800")).familyTable(2);
  auto m6 = creostandin::part("screw_m6")
                .instanceOf(screw)
                .origin(pathToUtf8(folder() / "screw.prt.2"))
                .versionStamp("4");
  coretest::writeTextFile(folder() / "SCREW_M6.xpr", "accelerator of screw_m6");
  const std::string genericOriginHash = WindchillUtils::pathHashText(pathToUtf8(folder() / "screw.prt.2"));
  EXPECT_EQ(upload(m6, {{genericOriginHash, "<generic-origin-hash>"}}), goldenDocument("family-instance.json"));
  EXPECT_EQ(coretest::readTextFile(folder() / "SCREW_M6.xpr"), "accelerator of screw_m6")
      << "the designer's accelerator file stays as it was";
}

// A Windchill assembly: its own file and the Windchill files are copied out of the workspace and
// named by their Windchill revision and iteration (the family-table instance's accelerator and
// generic both by the instance's); the local part goes up with the assembly's revision.
TEST_F(GoldenPayload, WindchillAssembly) {
  const std::string wsFolder = "wtws://plm.harrow.example/Harrow/Drive/";
  auto bracket = creostandin::part("bracket_l")
                     .inWorkspace(wsFolder + "bracket_l.prt", file("3110 4120 5130"))
                     .revision("B")
                     .iteration("3");
  auto housing = creostandin::part("housing").saveIn(folder(), 2, file("2024 1 7")).versionStamp("6");
  auto fastener = creostandin::part("fastener")
                      .inWorkspace(wsFolder + "fastener.prt", file("7001 7002 7003"))
                      .revision("A")
                      .iteration("2")
                      .familyTable(2);
  auto m8 = creostandin::part("fastener_m8")
                .instanceOf(fastener)
                .fileName("FASTENER_M8<FASTENER>.PRT")
                .origin(wsFolder + "fastener.prt")
                .revision("A")
                .iteration("4");
  creostandin::ModelFileOptions driveFile = file("5150 6160 7170");
  driveFile.lastWrite = creostandin::utcTime(2024, 4, 3, 8, 0, 0, 250);
  auto drive = creostandin::assembly("drive_unit")
                   .inWorkspace(wsFolder + "drive_unit.asm", driveFile)
                   .versionStamp("11")
                   .revision("C")
                   .iteration("7")
                   .parameter("PTC_WM_LIFECYCLE_STATE", creostandin::stringParam("INWORK"))
                   .addComponent(bracket)
                   .addComponent(bracket)
                   .addComponent(housing)
                   .addComponent(m8);
  const std::string housingBytes = coretest::readTextFile(folder() / "housing.prt.2");
  EXPECT_EQ(upload(drive), goldenDocument("windchill_assembly.json"));
  EXPECT_EQ(creostandin::workspaceCopyCount(wsFolder + "bracket_l.prt"), 1) << "used twice, copied once";
  EXPECT_EQ(filesBelow(folder()), std::vector<std::string>{"housing.prt.2"}) << "nothing is written beside it";
  EXPECT_EQ(coretest::readTextFile(folder() / "housing.prt.2"), housingBytes) << "the local part stays as it was";
}

}  // namespace
