// The addresses an upload result leads to: which entry is the uploaded file, what is removed
// from it, and how the workspace's address is derived.
#include "ui/UploadAddresses.h"

#include <gtest/gtest.h>

namespace {

// Only fileUrls is set; the other fields keep their defaults.
NubrixUploadResult resultWith(std::map<std::string, std::string> urls) {
  NubrixUploadResult result;
  result.fileUrls = std::move(urls);
  return result;
}

// Id and name are fixed; only the uuid varies between cases.
NubrixWorkspace workspaceWithUuid(const std::string& uuid) {
  NubrixWorkspace workspace;
  workspace.id = 101;
  workspace.name = "Gearbox";
  workspace.uuid = uuid;
  return workspace;
}

// key is the name looked up among the urls; expected is the chosen address, empty when none fits.
struct FileUrlCase {
  const char* name;
  std::map<std::string, std::string> urls;
  std::string key;
  std::string expected;
};

class FindUploadedFileUrl : public ::testing::TestWithParam<FileUrlCase> {};

TEST_P(FindUploadedFileUrl, PicksTheEntryOfThePrimaryFile) {
  EXPECT_EQ(findUploadedFileUrl(resultWith(GetParam().urls), GetParam().key), GetParam().expected);
}

// An exact key wins, then a match ignoring letter case; a single entry is taken whatever its key,
// while two entries with no match give empty, also for an empty key.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindUploadedFileUrl,
    ::testing::Values(
        FileUrlCase{"Empty", {}, "drive.asm", ""},
        FileUrlCase{"Exact", {{"bolt.prt", "b"}, {"drive.asm", "d"}}, "drive.asm", "d"},
        FileUrlCase{"CaseOnly", {{"DRIVE.ASM", "d"}, {"bolt.prt", "b"}}, "drive.asm", "d"},
        FileUrlCase{"OnlyEntryKeyedDifferently", {{"other.prt", "o"}}, "drive.asm", "o"},
        FileUrlCase{"TwoEntriesNoMatch", {{"a.prt", "a"}, {"b.prt", "b"}}, "drive.asm", ""},
        FileUrlCase{"EmptyKeyOneEntry", {{"a.prt", "a"}}, "", "a"},
        FileUrlCase{"EmptyKeyTwoEntries", {{"a.prt", "a"}, {"b.prt", "b"}}, "", ""}),
    [](const ::testing::TestParamInfo<FileUrlCase>& info) { return info.param.name; });

struct QueryCase {
  const char* name;
  std::string address;
  std::string expected;
};

class CleanUploadedUrl : public ::testing::TestWithParam<QueryCase> {};

TEST_P(CleanUploadedUrl, DropsOnlyTheRevisionParameters) {
  EXPECT_EQ(cleanUploadedUrl(GetParam().address), GetParam().expected);
}

// Only parameters named exactly revisionId or revision_id are dropped, with or without a value;
// surrounding white space and empty pieces go too, the fragment is kept, and the question mark
// goes when no parameter remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanUploadedUrl,
    ::testing::Values(
        QueryCase{"BetweenTwoOthers", "https://a.example/f?x=1&revisionId=9&y=2#top", "https://a.example/f?x=1&y=2#top"},
        QueryCase{"OnlyRevisionParameters", "https://a.example/f?revisionId=9&revision_id=3#frag",
                  "https://a.example/f#frag"},
        QueryCase{"LetterCaseDiffers", "https://a.example/f?RevisionId=9", "https://a.example/f?RevisionId=9"},
        QueryCase{"WhiteSpaceAround", " \t\r\nhttps://a.example/f?revisionId=9\n ", "https://a.example/f"},
        QueryCase{"EmptyPiecesDropped", "https://a.example/f?&&view=3d&", "https://a.example/f?view=3d"},
        QueryCase{"NameWithoutValue", "https://a.example/f?revision_id&view=3d", "https://a.example/f?view=3d"},
        QueryCase{"NoQuery", "https://a.example/f#revisionId=1", "https://a.example/f#revisionId=1"},
        QueryCase{"OnlyWhiteSpace", "  ", ""}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

// address is an upload's file address and uuid the workspace's; expected is the derived workspace
// address.
struct WorkspaceCase {
  const char* name;
  std::string address;
  std::string uuid;
  std::string expected;
};

class WorkspaceUrlFallback : public ::testing::TestWithParam<WorkspaceCase> {};

TEST_P(WorkspaceUrlFallback, DerivesTheWorkspaceAddress) {
  EXPECT_EQ(workspaceUrlFallback(GetParam().address, workspaceWithUuid(GetParam().uuid)), GetParam().expected);
}

// The address is cut at a workspace segment in its path and the uuid appended: the file address
// with workspace/old/files/7 becomes the same prefix ending workspace/u-1. A session page gives
// the origin plus workspace and the uuid. A marker only in the query, no uuid, no scheme or no
// path gives empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceUrlFallback,
    ::testing::Values(
        WorkspaceCase{"FromFileAddress", "https://app.example/eu/workspace/old/files/7?x=1", "u-1",
                      "https://app.example/eu/workspace/u-1"},
        WorkspaceCase{"FromSessionPage", "https://app.example/session_page/u-9/7?view=3d", "u-1",
                      "https://app.example/workspace/u-1"},
        WorkspaceCase{"MarkerOnlyInQuery", "https://app.example/files?next=/workspace/x", "u-1", ""},
        WorkspaceCase{"NoUuid", "https://app.example/workspace/x/files/7", "", ""},
        WorkspaceCase{"NoScheme", "app.example/workspace/x", "u-1", ""},
        WorkspaceCase{"NoPath", "https://app.example", "u-1", ""},
        WorkspaceCase{"TooShort", "ab", "u-1", ""}),
    [](const ::testing::TestParamInfo<WorkspaceCase>& info) { return info.param.name; });

// The key falls back in steps: empty with no files, then the last path piece of the first file's
// local path, then that file's name once set, with a non-empty parentFile above both; an empty
// parentFile counts as unset.
TEST(PrimaryUploadFileKey, ParentFileThenFirstFileNameThenItsPath) {
  NubrixUploadPayload payload;
  EXPECT_EQ(primaryUploadFileKey(payload), "");

  nubrix::NubrixUploadPayloadFile file;
  file.localFilePath = "/tmp/stage/bolt.prt.3";
  payload.files.push_back(file);
  EXPECT_EQ(primaryUploadFileKey(payload), "bolt.prt.3");

  payload.files[0].filename = "bolt.prt";
  EXPECT_EQ(primaryUploadFileKey(payload), "bolt.prt");

  payload.parentFile = "";
  EXPECT_EQ(primaryUploadFileKey(payload), "bolt.prt");
  payload.parentFile = "drive.asm";
  EXPECT_EQ(primaryUploadFileKey(payload), "drive.asm");
}

}  // namespace
