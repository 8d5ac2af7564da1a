// The source revision of a model, and the scope key of an upload's staging directory.
#include "ModelTestSupport.h"

#include "model/SourceRevision.h"

#include <creo_standin/Models.h>

namespace {

class SourceRevisionOf : public modeltest::ModelTest {};

TEST_F(SourceRevisionOf, LocalModelIsVersionOneWithoutAnyIterationQuery) {
  auto bolt = creostandin::part("bolt").saveIn(folder()).iteration("7");
  // The log is cleared after the part is built, so the loop below sees only the calls that
  // resolveSourceRevision made.
  creostandin::clearCallLog();
  const SourceRevision revision = resolveSourceRevision(handleOf(bolt), "stamp-1");
  EXPECT_EQ(revision.id, "stamp-1");
  // For a local model, the id is the stamp passed in and the version is "1", even though the part
  // has iteration "7".
  EXPECT_EQ(revision.version, "1");
  for (const auto& call : creostandin::callLog()) {
    EXPECT_NE(call.call, "pfcModel::GetVersion");
  }
}

TEST_F(SourceRevisionOf, WindchillModelTakesItsIterationOrFallsBack) {
  const std::string origin = "wtws://plm/ws1/wheel.prt";
  auto wheel = creostandin::part("wheel").inWorkspace(origin).iteration("4");
  EXPECT_EQ(resolveSourceRevision(handleOf(wheel), "B").version, "4");

  // An empty iteration counts as unavailable, so the version falls back to "1" and an INFO line is
  // logged.
  wheel.iteration("");
  EXPECT_EQ(resolveSourceRevision(handleOf(wheel), "B").version, "1");
  EXPECT_TRUE(logged("INFO", "Windchill model iteration unavailable; defaulting source revision version to 1."));

  // A processor fault also falls back to "1", but the toolkit exception below leaves the version
  // empty, keeps the id and logs ERROR.
  creostandin::injectFault("pfcModel::GetVersion", creostandin::processorFault());
  EXPECT_EQ(resolveSourceRevision(handleOf(wheel), "B").version, "1");

  creostandin::injectFault("pfcModel::GetVersion", creostandin::toolkitFault("pfcXToolkitNotFound"));
  const SourceRevision failed = resolveSourceRevision(handleOf(wheel), "B");
  EXPECT_EQ(failed.id, "B");
  EXPECT_EQ(failed.version, "");
  EXPECT_TRUE(logged("ERROR", "Windchill model iteration could not be read; leaving source revision version empty."));

  // A null handle gives an empty version and a WARNING.
  EXPECT_EQ(resolveSourceRevision(wfcWModel_ptr(), "B").version, "");
  EXPECT_TRUE(logged("WARNING", "Model pointer is null; unable to resolve source revision version."));
}

TEST(UploadScopeKey, PiecesJoinedByBarsInTheirOrder) {
  struct Case {
    const char* uniqueId;
    const char* revision;
    std::optional<std::filesystem::path> path;
    const char* fileName;
    std::string key;
  };
  // The non-ASCII bytes in the name show that the key carries the path's UTF-8 form.
  const std::filesystem::path p = pathFromUtf8("/models/Lagerbock-\xC3\x98" "20.prt.2");
  // Empty pieces are dropped rather than joined as empty fields. The file name is used only when
  // there is no path, and an empty path still adds its empty text after "U|R|".
  const Case cases[] = {
      {"U", "R", p, "bolt.prt", "U|R|" + pathToUtf8(p)},
      {"", "", std::nullopt, "bolt.prt", "bolt.prt"},
      {"U", "", p, "bolt.prt", "U|" + pathToUtf8(p)},
      {"", "R", std::nullopt, "bolt.prt", "R|bolt.prt"},
      {"U", "R", std::filesystem::path(), "bolt.prt", "U|R|"},
      {"", "", std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    ModelMetadata metadata;
    metadata.uniqueId = c.uniqueId;
    metadata.sourceRevisionId = c.revision;
    metadata.modelPath = c.path;
    metadata.fileName = c.fileName;
    // Streaming the expected key labels whichever case fails.
    EXPECT_EQ(makeUploadTempScopeKey(metadata), c.key) << c.key;
  }
}

}  // namespace
