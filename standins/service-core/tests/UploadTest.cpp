// Uploads stored byte for byte, the revisions they make, and the revision search.
#include "CoreHarness.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace coretest {
namespace {

namespace fs = std::filesystem;

// Opens in binary mode so CR LF pairs and NUL bytes come back unchanged. A file that cannot be
// opened leaves the stream failed, and the result is then an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks every level under the uploads folder and collects the regular files whose name matches
// exactly. It returns an empty list when that folder does not exist yet, which lets the refusal
// test check for "nothing stored" instead of having the directory iterator throw.
std::vector<fs::path> storedFiles(const fs::path& state, const std::string& name) {
  std::vector<fs::path> found;
  if (!fs::exists(state / "uploads")) return found;
  for (const auto& entry : fs::recursive_directory_iterator(state / "uploads")) {
    if (entry.is_regular_file() && entry.path().filename().u8string() == name) found.push_back(entry.path());
  }
  return found;
}

class UploadTest : public SignedInCoreTest {
 public:
  // Builds a one-file payload aimed at workspace "100" with directory 500, revision "A.1" and
  // version "3". `find` asks for the same revision and version, so any upload built here is one
  // that `find` can match.
  json onePart(const fs::path& path, const std::string& name, const std::string& modelId) const {
    return {{"workspaces", {{"100", 500}}},
            {"files", json::array({{{"local_file_path", path.u8string()}, {"filename", name},
                                    {"source_file_id", modelId}, {"autodiscover_model_id", true}}})},
            {"source_revision_id", "A.1"},
            {"source_revision_version", "3"},
            {"upload_option", "individual"}};
  }

  // Searches with version "3" and revision "A.1", the values `onePart` writes. Only the model id
  // and the workspace vary between calls.
  Answer find(const std::string& modelId, uint64_t workspaceId) {
    return take(FindRevision(view(token), view(""), view(modelId), view("3"), view("A.1"), workspaceId, 0, 1, 0, 1));
  }
};

TEST_F(UploadTest, UploadStoresTheFileAndFindRevisionFindsIt) {
  // The explicit length keeps the embedded NUL, the high byte and the CR LF instead of ending the
  // string at the first NUL, so the byte-for-byte check below covers bytes that text handling
  // would alter.
  const std::string bytes("ISO-10303\0\x01\xff\r\nEND_OF_UGC_HEADER\n", 33);
  const fs::path model = writeFile("bracket.prt", bytes);
  // Checking for "not found" before the upload proves that the revision found later was created by
  // this upload.
  EXPECT_EQ(std::optional<std::string>(kNotFoundText), find("uid 1 2", 100).error);

  const Answer answer = upload(token, onePart(model, "bracket.prt", "uid 1 2"));
  ASSERT_FALSE(answer.error) << *answer.error;
  const json result = answer.document();
  // The answer holds one entry per uploaded file, keyed by its file name.
  ASSERT_EQ(1u, result.size());
  const std::string address = result[0].at("bracket.prt");
  // `rfind(prefix, 0)` returns 0 only when the address begins with the prefix, so this is a
  // starts-with check.
  EXPECT_EQ(0u, address.rfind("https://app.test.example/workspace/uuid-alpha/", 0)) << address;
  EXPECT_NE(std::string::npos, address.find("revisionId=")) << address;

  // Exactly one copy is stored under the state directory, and its bytes equal the source file's
  // bytes.
  const std::vector<fs::path> stored = storedFiles(stateDirectory, "bracket.prt");
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(bytes, readBytes(stored[0]));

  const Answer found = find("uid 1 2", 100);
  ASSERT_FALSE(found.error) << *found.error;
  const json revisions = found.document();
  ASSERT_EQ(1u, revisions.size());
  EXPECT_EQ(100, revisions[0]["workspace_id"]);
  EXPECT_EQ("3", revisions[0]["source_version"]);
  EXPECT_EQ("A.1", revisions[0]["source_revision_id"]);

  // Another model, or a workspace the user cannot see, gives exactly the not-found error.
  EXPECT_EQ(std::optional<std::string>(kNotFoundText), find("uid 9 9", 100).error);
  // Workspace 200 is one the harness user cannot reach (the refusal test expects "workspace 200 is
  // not accessible"). 999 stands for a workspace id the harness does not define.
  EXPECT_EQ(std::optional<std::string>(kNotFoundText), find("uid 1 2", 200).error);
  EXPECT_EQ(std::optional<std::string>(kNotFoundText), find("uid 1 2", 999).error);

  // A second upload of the model is one more revision of the same asset, newest first, and
  // both survive a restart of the core over the same state.
  upload(token, onePart(model, "bracket.prt", "uid 1 2"));
  // The core is reset and initialized again over the same state directory, and a fresh token is
  // taken before `find`. Both revisions must therefore be read back from the stored state.
  reset(smallScenario());
  initialize();
  token = signIn();
  const json again = find("uid 1 2", 100).document();
  ASSERT_EQ(2u, again.size());
  EXPECT_EQ(again[0]["asset_id"], again[1]["asset_id"]);
  // Newest first: entry 0 carries the larger revision_link_id, and both entries share one asset.
  EXPECT_GT(again[0]["revision_link_id"].get<int64_t>(), again[1]["revision_link_id"].get<int64_t>());
}

// The parent's local file is named "frame.asm.4" but is stored and answered as "frame.asm", so the
// answer key comes from "filename" and not from the local path. Entries are answered in the order
// of "files".
TEST_F(UploadTest, AnAssemblyAnswersEveryFileParentOnTheWorkspacePage) {
  const json payload = {
      {"workspaces", {{"100", 501}}},
      {"parent_file", "frame.asm"},
      {"source_revision_version", "1"},
      {"files",
       json::array({{{"local_file_path", writeFile("frame.asm.4", "asm").u8string()}, {"filename", "frame.asm"},
                     {"source_file_id", "asm-1"}},
                    {{"local_file_path", writeFile("leg.prt", "leg").u8string()}, {"filename", "leg.prt"},
                     {"source_file_id", "prt-1"}}})}};
  const Answer answer = upload(token, payload);
  ASSERT_FALSE(answer.error) << *answer.error;
  const json result = answer.document();
  ASSERT_EQ(2u, result.size());
  const std::string parent = result[0].at("frame.asm");
  const std::string part = result[1].at("leg.prt");
  EXPECT_NE(std::string::npos, parent.find("/workspace/uuid-alpha/")) << parent;
  EXPECT_NE(std::string::npos, part.find("/session_page/")) << part;
  EXPECT_NE(std::string::npos, part.find("revision_id=")) << part;
  // The part was stored in directory 501, the value paired with workspace "100" in this payload.
  EXPECT_EQ(501, find("prt-1", 100).document()[0]["directory_id"]);
}

// `name` labels a failing case in the test output, `payload` builds the request from the fixture,
// and `error` is the exact message expected.
struct RefusedUpload {
  const char* name;
  std::function<json(UploadTest&)> payload;
  std::string error;
};

TEST_F(UploadTest, RefusedUploadsStoreNothingAndSayWhy) {
  const fs::path model = writeFile("plate.prt", "plate");
  // Each case starts from a fresh `onePart` payload and applies one change, so changes never add
  // up across cases. `model` is captured by value into the returned builder.
  auto with = [&](auto change) {
    return [=](UploadTest& test) {
      json payload = test.onePart(model, "plate.prt", "plate-1");
      change(payload);
      return payload;
    };
  };
  // Each case breaks one field: an unreachable workspace, a directory from another workspace, no
  // workspace, an empty file list, a missing local file, or a file type that is not accepted.
  const std::vector<RefusedUpload> cases = {
      {"workspace out of sight", with([](json& p) { p["workspaces"] = {{"200", 600}}; }),
       "workspace 200 is not accessible"},
      {"directory of another workspace", with([](json& p) { p["workspaces"] = {{"100", 600}}; }),
       "directory 600 is not in workspace 100"},
      {"no workspace", with([](json& p) { p.erase("workspaces"); }), "invalid upload payload: no target workspace"},
      {"no files", with([](json& p) { p["files"] = json::array(); }), "invalid upload payload: no files to upload"},
      {"missing file", with([&](json& p) { p["files"][0]["local_file_path"] = (scratch / "gone.prt").u8string(); }),
       "plate.prt: local file not found"},
      {"unsupported type", with([](json& p) { p["files"][0]["filename"] = "notes.txt"; }),
       "notes.txt: unsupported file type"},
  };
  // A refusal must give exactly the expected text and no payload at all.
  for (const RefusedUpload& refused : cases) {
    const Answer answer = upload(token, refused.payload(*this));
    EXPECT_EQ(std::optional<std::string>(refused.error), answer.error) << refused.name;
    EXPECT_FALSE(answer.payload) << refused.name;
  }
  // Even after all six refusals, no file was written under either name.
  EXPECT_TRUE(storedFiles(stateDirectory, "plate.prt").empty());
  EXPECT_TRUE(storedFiles(stateDirectory, "notes.txt").empty());
}

// The inputs are a truncated object, an array where an object is required, and a string holding a
// byte that is not valid UTF-8. The "no comma" rule keeps the answer a single error, since several
// errors are joined with ", " (see the partial-failure test).
TEST_F(UploadTest, MalformedPayloadsGiveOneErrorWithoutCommas) {
  for (const std::string text : {"{", "[1, 2]", "{\"files\": \"\xff\"}"}) {
    // Calls `Upload` with raw text rather than a json value, so the malformed input reaches the
    // parser unchanged.
    const Answer answer = take(Upload(view(token), view(text), 0));
    ASSERT_TRUE(answer.error) << text;
    EXPECT_EQ(0u, answer.error->rfind("invalid upload payload", 0)) << *answer.error;
    EXPECT_EQ(std::string::npos, answer.error->find(',')) << *answer.error;
  }
}

// Only the first of three files is acceptable. The errors for the other two are joined with ", "
// in file order, and the payload still lists the stored file.
TEST_F(UploadTest, PartialFailureAnswersBothTheStoredFilesAndTheErrors) {
  json payload = onePart(writeFile("good.prt", "good"), "good.prt", "good-1");
  payload["files"].push_back({{"local_file_path", (scratch / "gone.prt").u8string()}, {"filename", "gone.prt"}});
  payload["files"].push_back({{"local_file_path", writeFile("x.step", "step").u8string()}, {"filename", "x.step"}});
  const Answer answer = upload(token, payload);
  EXPECT_EQ(std::optional<std::string>("gone.prt: local file not found, x.step: unsupported file type"), answer.error);
  ASSERT_TRUE(answer.payload);
  const json result = answer.document();
  ASSERT_EQ(1u, result.size());
  EXPECT_TRUE(result[0].contains("good.prt"));
}

// The "../" segments do not climb out. The answer key is the bare name, and two `parent_path`
// steps show the file sits exactly one directory below uploads/100.
TEST_F(UploadTest, AFileNameCannotLeadOutOfTheStateDirectory) {
  const Answer answer = upload(token, onePart(writeFile("evil.prt", "evil"), "../../../evil.prt", "evil-1"));
  ASSERT_FALSE(answer.error) << *answer.error;
  EXPECT_TRUE(answer.document()[0].contains("evil.prt"));
  const std::vector<fs::path> stored = storedFiles(stateDirectory, "evil.prt");
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(stateDirectory / "uploads" / "100", stored[0].parent_path().parent_path());
}

}  // namespace
}  // namespace coretest
