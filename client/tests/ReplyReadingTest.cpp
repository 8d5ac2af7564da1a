// Records read from the core's reply documents, through the client's operations.

#include <nubrix/NubrixClient.h>

#include "support/Failures.h"
#include "support/ScriptedBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using nubrix::NubrixClient;
using nubrix_test::ScriptedBridge;
using nubrix_test::nubrixFailureOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A client whose core answers every call with one scripted payload.
struct Reader : nubrix_test::ScriptedClient {
  // Scripts the reply for one function and returns this reader, so an operation can be chained
  // straight onto it.
  Reader& answer(const char* function, const std::string& payload) {
    bridge->reply(function, payload);
    return *this;
  }
  // Each helper drives one operation with fixed arguments, so tests differ only in the payload
  // they script.
  std::vector<nubrix::NubrixWorkspace> workspaces(const std::string& payload) {
    return answer("GetAllWorkspaces", payload).client.listWorkspaces("t", "");
  }
  nubrix::NubrixUser user(const std::string& payload) {
    return answer("GetCurrentUser", payload).client.getCurrentUser("t");
  }
  nubrix::NubrixDirectory directory(const std::string& payload) {
    return answer("GetRootDirectory", payload).client.getRootDirectory("t", 1);
  }
  std::vector<nubrix::NubrixFindRevisionResult> revisions(const std::string& payload) {
    return answer("FindRevision", payload).client.findRevision("t", 1, "m", "v", "r", "", false, true, false, true);
  }
};

// Ids may be JSON numbers or texts. Texts are read by their leading number, allowing leading
// spaces and a sign ("12abc" gives 12, "  -7" gives -7, "+8" gives 8). Fractions round half away
// from zero (4.5 gives 5, -4.5 gives -5, -0.4 gives 0). Integers beyond the signed range wrap:
// 18446744073709551615 gives -1 and 9223372036854775808 gives INT64_MIN.
TEST(Ids, NumbersStringsAndRoundedFloatsAreAccepted) {
  struct Case {
    const char* id;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"42", 42},         {"\"42\"", 42},   {"\"12abc\"", 12},  {"\"  -7\"", -7},     {"4.5", 5},
      {"-4.5", -5},       {"2.4", 2},       {"-0.4", 0},        {"-9223372036854775808", INT64_MIN},
      {"18446744073709551615", -1},         {"9223372036854775808", INT64_MIN},   {"\"+8\"", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Reader reader;
    const auto workspaces = reader.workspaces(std::string(R"([{"id":)") + c.id + R"(,"name":"A"}])");
    ASSERT_EQ(workspaces.size(), 1u);
    EXPECT_EQ(workspaces[0].id, c.expected);
  }
}

// One bad id in the second entry fails the whole list even though the first entry is valid.
// Booleans, null, arrays and objects fail with "Expected numeric value". Unreadable or overflowing
// texts and 1e300 fail with library text that is only checked to be non-empty.
TEST(Ids, OtherTypesAndUnreadableTextsFailTheWholeList) {
  struct Case {
    const char* id;
    const char* detail;  // null: the standard library's own text, not pinned
  };
  const Case cases[] = {
      {"true", "Expected numeric value"},
      {"null", "Expected numeric value"},
      {"[1]", "Expected numeric value"},
      {"{}", "Expected numeric value"},
      {"\"abc\"", nullptr},
      {"\"99999999999999999999\"", nullptr},
      {"1e300", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Reader reader;
    const std::string payload = std::string(R"([{"id":1,"name":"ok"},{"id":)") + c.id + R"(,"name":"A"}])";
    const std::string text = nubrixFailureOf([&] { reader.workspaces(payload); });
    if (c.detail != nullptr) {
      EXPECT_EQ(text, std::string("Failed to parse workspaces payload: ") + c.detail);
    } else {
      EXPECT_THAT(text, StartsWith("Failed to parse workspaces payload: "));
      EXPECT_GT(text.size(), std::string("Failed to parse workspaces payload: ").size());
    }
  }
}

// Unknown members such as "unknown" are ignored. Absent optional members leave defaults: empty
// text, false, or no value. A text id "17" for created_by_user_id is read as the number 17.
TEST(Workspaces, EveryFieldIsRead) {
  Reader reader;
  const auto workspaces = reader.workspaces(R"([{"id":3,"name":"Main","color":"#fff","created_by_user_id":"17",
      "created_time":"c","modified_time":"m","downloading_allowed":true,"project_id":9,"source_state":"RELEASED",
      "uuid":"u-1","unknown":[1,2]},{"id":4,"name":"Empty"}])");
  ASSERT_EQ(workspaces.size(), 2u);
  const nubrix::NubrixWorkspace& full = workspaces[0];
  EXPECT_EQ(full.id, 3);
  EXPECT_EQ(full.name, "Main");
  EXPECT_EQ(full.color, "#fff");
  EXPECT_EQ(full.createdByUserId, std::optional<std::int64_t>(17));
  EXPECT_EQ(full.createdTime, "c");
  EXPECT_EQ(full.modifiedTime, "m");
  EXPECT_TRUE(full.downloadingAllowed);
  EXPECT_EQ(full.projectId, std::optional<std::int64_t>(9));
  EXPECT_EQ(full.sourceState, std::optional<std::string>("RELEASED"));
  EXPECT_EQ(full.uuid, "u-1");
  const nubrix::NubrixWorkspace& bare = workspaces[1];
  EXPECT_EQ(bare.name, "Empty");
  EXPECT_EQ(bare.color, "");
  EXPECT_FALSE(bare.createdByUserId.has_value());
  EXPECT_FALSE(bare.downloadingAllowed);
  EXPECT_FALSE(bare.projectId.has_value());
  EXPECT_FALSE(bare.sourceState.has_value());
}

// These members never fail the list. downloading_allowed becomes true only for JSON true, so 1 and
// "true" give false. source_state is kept only when it is a text, and an empty text is kept as an
// empty string; numbers, null and objects give no value.
TEST(Workspaces, LenientFieldsNeverFail) {
  struct Case {
    const char* member;
    bool downloadingAllowed;
    std::optional<std::string> sourceState;
  };
  const Case cases[] = {
      {R"("downloading_allowed":1)", false, std::nullopt},   {R"("downloading_allowed":"true")", false, std::nullopt},
      {R"("downloading_allowed":false)", false, std::nullopt}, {R"("downloading_allowed":null)", false, std::nullopt},
      {R"("source_state":3)", false, std::nullopt},          {R"("source_state":null)", false, std::nullopt},
      {R"("source_state":{"a":1})", false, std::nullopt},    {R"("source_state":"")", false, std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Reader reader;
    const auto workspaces = reader.workspaces(std::string(R"([{"id":1,"name":"A",)") + c.member + "}]");
    ASSERT_EQ(workspaces.size(), 1u);
    EXPECT_EQ(workspaces[0].downloadingAllowed, c.downloadingAllowed);
    EXPECT_EQ(workspaces[0].sourceState, c.sourceState);
  }
}

// The top level must be an array, or the failure names that shape. A missing id or name, a name of
// the wrong type, a null color, a text entry, a trailing comment or cut-off JSON fail with the
// JSON library's own exception text.
TEST(Workspaces, DocumentShapeAndRequiredMembers) {
  struct Case {
    const char* payload;
    const char* expected;  // exact text, or a prefix when it ends in ": "
  };
  const Case cases[] = {
      {"{}", "Failed to parse workspaces payload: Workspaces payload is not an array"},
      {"null", "Failed to parse workspaces payload: Workspaces payload is not an array"},
      {R"([{"name":"A"}])", "Failed to parse workspaces payload: "},
      {R"([{"id":1}])", "Failed to parse workspaces payload: "},
      {R"([{"id":1,"name":5}])", "Failed to parse workspaces payload: "},
      {R"([{"id":1,"name":"A","color":null}])", "Failed to parse workspaces payload: "},
      {R"(["text"])", "Failed to parse workspaces payload: "},
      {"[] // comment", "Failed to parse workspaces payload: "},
      {"[", "Failed to parse workspaces payload: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    Reader reader;
    const std::string text = nubrixFailureOf([&] { reader.workspaces(c.payload); });
    const std::string expected = c.expected;
    // An expected text ending in ": " is a prefix that must be followed by a JSON library
    // exception, which begins "[json.exception.".
    if (expected.size() > 2 && expected.compare(expected.size() - 2, 2, ": ") == 0) {
      EXPECT_THAT(text, StartsWith(expected + "[json.exception."));
    } else {
      EXPECT_EQ(text, expected);
    }
  }
  Reader empty;
  // An empty array is valid and yields no workspaces.
  EXPECT_THAT(empty.workspaces("[]"), IsEmpty());
}

// getWorkspace reads one object with the same id rules (text "8" is accepted). An array payload
// fails with the library's type_error instead of a shape message.
TEST(Workspaces, SingleWorkspaceNeedsAnObjectThroughItsId) {
  Reader reader;
  EXPECT_EQ(reader.answer("GetWorkspace", R"({"id":"8","name":"W","uuid":"x"})").client.getWorkspace("t", 8).uuid,
            "x");
  EXPECT_THAT(nubrixFailureOf([&] { reader.answer("GetWorkspace", "[1]").client.getWorkspace("t", 8); }),
              StartsWith("Failed to parse workspace payload: [json.exception.type_error."));
}

// A text id "5" is read as 5, and every text member is copied as given.
TEST(Users, EveryFieldIsRead) {
  Reader reader;
  const nubrix::NubrixUser user = reader.user(R"({"id":"5","company_id":12,"email":"e@x","username":"u",
      "first_name":"F","last_name":"L","phone_number":"p","job_title":"j","created_time":"c","modified_time":"m"})");
  EXPECT_EQ(user.id, 5);
  EXPECT_EQ(user.companyId, std::optional<std::int64_t>(12));
  EXPECT_EQ(user.email, "e@x");
  EXPECT_EQ(user.username, "u");
  EXPECT_EQ(user.firstName, "F");
  EXPECT_EQ(user.lastName, "L");
  EXPECT_EQ(user.phoneNumber, "p");
  EXPECT_EQ(user.jobTitle, "j");
  EXPECT_EQ(user.createdTime, "c");
  EXPECT_EQ(user.modifiedTime, "m");
}

// null means absent only for optional numbers such as company_id. A null email gives
// type_error.302, false for company_id gives "Expected numeric value", an array gives the reader's
// own object check, and a missing id gives out_of_range.403.
TEST(Users, NullIsAbsentOnlyForOptionalNumbers) {
  Reader reader;
  EXPECT_FALSE(reader.user(R"({"id":1,"company_id":null})").companyId.has_value());
  EXPECT_THAT(nubrixFailureOf([&] { reader.user(R"({"id":1,"email":null})"); }),
              StartsWith("Failed to parse user payload: [json.exception.type_error.302]"));
  EXPECT_EQ(nubrixFailureOf([&] { reader.user(R"({"id":1,"company_id":false})"); }),
            "Failed to parse user payload: Expected numeric value");
  EXPECT_EQ(nubrixFailureOf([&] { reader.user("[]"); }),
            "Failed to parse user payload: NubrixUser payload is not a JSON object");
  EXPECT_THAT(nubrixFailureOf([&] { reader.user(R"({"email":"e"})"); }),
              StartsWith("Failed to parse user payload: [json.exception.out_of_range.403]"));
}

// parent_id is stored as text. Integers are written out as they are, 2.5 rounds to "3", and texts
// are kept. Booleans, null, arrays and absence give no value.
TEST(Directories, ParentIdBecomesText) {
  struct Case {
    const char* member;
    std::optional<std::string> parentId;
  };
  const Case cases[] = {
      {R"(,"parent_id":17)", "17"},   {R"(,"parent_id":2.5)", "3"},      {R"(,"parent_id":"p-1")", "p-1"},
      {R"(,"parent_id":-4)", "-4"},   {R"(,"parent_id":true)", std::nullopt}, {R"(,"parent_id":null)", std::nullopt},
      {R"(,"parent_id":[1])", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Reader reader;
    EXPECT_EQ(reader.directory(std::string(R"({"id":1,"name":"d")") + c.member + "}").parentId, c.parentId);
  }
}

// One reader serves single directories and list entries alike. The text id "30" becomes 30, and a
// list entry's parent_id 1 becomes "1".
TEST(Directories, SingleAndListReadTheSameFields) {
  Reader reader;
  const nubrix::NubrixDirectory root =
      reader.directory(R"({"id":"30","name":"root","created_time":"c","modified_time":"m"})");
  EXPECT_EQ(root.id, 30);
  EXPECT_EQ(root.name, "root");
  EXPECT_EQ(root.createdTime, "c");
  EXPECT_EQ(root.modifiedTime, "m");

  const auto list = reader.answer("GetSubDirectories", R"([{"id":1,"name":"a"},{"id":2,"name":"b","parent_id":1}])")
                        .client.listSubDirectories("t", 1, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "a");
  EXPECT_EQ(list[1].parentId, std::optional<std::string>("1"));
}

// Each failure names its document: "directory payload" for single reads and createDirectory,
// "directory list payload" for listSubDirectories.
TEST(Directories, ShapeFailuresNameTheirDocument) {
  Reader reader;
  EXPECT_EQ(nubrixFailureOf([&] { reader.directory("[]"); }),
            "Failed to parse directory payload: NubrixDirectory payload is not a JSON object");
  EXPECT_THAT(nubrixFailureOf([&] { reader.directory(R"({"id":1})"); }),
              StartsWith("Failed to parse directory payload: [json.exception.out_of_range.403]"));
  // The inner lambda copies payload, because it runs after this outer lambda has returned.
  const auto list = [&](const char* payload) {
    return [&reader, payload] { reader.answer("GetSubDirectories", payload).client.listSubDirectories("t", 1, 2); };
  };
  EXPECT_EQ(nubrixFailureOf(list(R"({"id":1,"name":"a"})")),
            "Failed to parse directory list payload: NubrixDirectory list payload is not an array");
  EXPECT_THAT(nubrixFailureOf(list("[5]")),
              StartsWith("Failed to parse directory list payload: [json.exception.type_error."));
  EXPECT_THAT(nubrixFailureOf([&] { reader.answer("CreateDirectory", "{").client.createDirectory("t", 1, 2, "n"); }),
              StartsWith("Failed to parse directory payload: [json.exception.parse_error."));
}

// FindRevision accepts any JSON. An object gives one result, an array gives one result per entry,
// and any other value, null included, gives one empty result; only an empty array gives none.
TEST(Revisions, AnyDocumentGivesResults) {
  struct Case {
    const char* payload;
    std::size_t count;
    const char* firstLink;
  };
  const Case cases[] = {
      {R"({"link":"x"})", 1, "x"}, {R"([{},{}])", 2, ""},      {"null", 1, ""},
      {R"("text")", 1, ""},        {"5", 1, ""},                {R"([{"link":"a"},{"link":"b"}])", 2, "a"},
      {"[]", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    Reader reader;
    const auto revisions = reader.revisions(c.payload);
    ASSERT_EQ(revisions.size(), c.count);
    if (c.count > 0) {
      EXPECT_EQ(revisions[0].link, c.firstLink);
      EXPECT_FALSE(revisions[0].assetId.has_value());
    }
  }
}

// Numeric members accept texts and fractions, so "2" gives 2 and 3.2 gives 3. reviewId and
// reviewStatus come only from a review object that has them; null, a text or an empty object leave
// both unset.
TEST(Revisions, EveryFieldIsReadAndReviewOnlyWhenPresent) {
  Reader reader;
  const auto revisions = reader.revisions(R"([{"asset_id":1,"bom_asset_id":"2","directory_id":3.2,"link":"l",
      "revision_link_id":4,"workspace_id":5,"bom_revision_id":"b","unresolved_feedback_count":6,
      "review":{"id":7,"status":"open"},"message":"msg","source_version":"A.1","source_revision_id":"r"},
      {"review":null},{"review":"closed"},{"review":{}}])");
  ASSERT_EQ(revisions.size(), 4u);
  const nubrix::NubrixFindRevisionResult& full = revisions[0];
  EXPECT_EQ(full.assetId, std::optional<std::int64_t>(1));
  EXPECT_EQ(full.bomAssetId, std::optional<std::int64_t>(2));
  EXPECT_EQ(full.directoryId, std::optional<std::int64_t>(3));
  EXPECT_EQ(full.link, "l");
  EXPECT_EQ(full.revisionLinkId, std::optional<std::int64_t>(4));
  EXPECT_EQ(full.workspaceId, std::optional<std::int64_t>(5));
  EXPECT_EQ(full.bomRevisionId, "b");
  EXPECT_EQ(full.unresolvedFeedbackCount, std::optional<std::int64_t>(6));
  EXPECT_EQ(full.reviewId, std::optional<std::int64_t>(7));
  EXPECT_EQ(full.reviewStatus, "open");
  EXPECT_EQ(full.message, "msg");
  EXPECT_EQ(full.sourceVersion, "A.1");
  EXPECT_EQ(full.sourceRevisionId, "r");
  for (std::size_t i = 1; i < revisions.size(); ++i) {
    EXPECT_FALSE(revisions[i].reviewId.has_value()) << i;
    EXPECT_EQ(revisions[i].reviewStatus, "") << i;
  }
}

// link must be a text (type_error.302), and a boolean review id fails with "Expected numeric
// value".
TEST(Revisions, WrongTypesFail) {
  Reader reader;
  EXPECT_THAT(nubrixFailureOf([&] { reader.revisions(R"([{"link":5}])"); }),
              StartsWith("Failed to parse revision payload: [json.exception.type_error.302]"));
  EXPECT_EQ(nubrixFailureOf([&] { reader.revisions(R"({"review":{"id":true}})"); }),
            "Failed to parse revision payload: Expected numeric value");
}

// The payload must be an array containing only texts; an object or a number entry fails the whole
// list.
TEST(SupportedFileTypes, AnArrayOfTexts) {
  Reader reader;
  const auto list = [&](const char* payload) {
    return reader.answer("ListSupportedFileTypes", payload).client.listSupportedFileTypes("x");
  };
  EXPECT_THAT(list(R"(["prt","asm"])"), ElementsAre("prt", "asm"));
  EXPECT_EQ(nubrixFailureOf([&] { list(R"({"a":"prt"})"); }),
            "Failed to parse string list payload: String list payload is not an array");
  EXPECT_THAT(nubrixFailureOf([&] { list(R"(["prt",1])"); }),
              StartsWith("Failed to parse string list payload: [json.exception.type_error.302]"));
}

// Each array entry's members map file name to address, and the first occurrence wins, so "a.prt"
// stays "u1". A bare text entry is stored under "", an array under its indexes "0" and "1", and
// null entries are skipped. Errors are split at commas, trimmed of spaces, tabs and line ends, and
// empty pieces are dropped.
TEST(UploadResults, AddressesByNameFirstOccurrenceWinsAndErrorsAreTrimmed) {
  using Urls = std::map<std::string, std::string>;
  struct Case {
    const char* payload;
    const char* error;
    Urls urls;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {R"([{"a.prt":"u1"},{"a.prt":"u2","b.prt":"u3"}])", "", Urls{{"a.prt", "u1"}, {"b.prt", "u3"}}, {}},
      {R"(["u"])", "", Urls{{"", "u"}}, {}},
      {R"([["u","v"]])", "", Urls{{"0", "u"}, {"1", "v"}}, {}},
      {R"([null,{"c":"w"}])", "", Urls{{"c", "w"}}, {}},
      {"", "  first problem ,, second ,", Urls{}, {"first problem", "second"}},
      {"[]", "\tonly\r\n", Urls{}, {"only"}},
      {"", ",", Urls{}, {}},
      {"", "", Urls{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.payload) + " | " + c.error);
    Reader reader;
    reader.bridge->reply("Upload", c.payload, c.error);
    const nubrix::NubrixUploadResult result = reader.client.upload("t", nubrix::NubrixUploadPayload{}, false);
    EXPECT_EQ(result.fileUrls, c.urls);
    EXPECT_EQ(result.errors, c.errors);
  }
}

// Every address must be a text. This holds even for a name already taken, so the second "a" with
// value 2 fails although "a" is already set; a bare number entry fails the same way.
TEST(UploadResults, NonTextAddressFailsEvenWhenTheNameIsTaken) {
  for (const char* payload : {R"([{"a":1}])", R"([{"a":"u"},{"a":2}])", "[5]"}) {
    SCOPED_TRACE(payload);
    Reader reader;
    reader.bridge->reply("Upload", payload, "e");
    EXPECT_THAT(nubrixFailureOf([&] { reader.client.upload("t", nubrix::NubrixUploadPayload{}, false); }),
                StartsWith("Failed to parse upload payload: [json.exception.type_error.302]"));
  }
}

// All three token texts are read, and a missing refresh_token gives an empty text rather than a
// failure.
TEST(Tokens, AllThreeTextsAreRead) {
  Reader reader;
  reader.bridge->reply("LocalAuthFlowComplete", R"({"access_token":"a","refresh_token":"r","expires_at":"e"})");
  const nubrix::NubrixLocalAuthTokens tokens = reader.client.localAuthFlowComplete();
  EXPECT_EQ(tokens.accessToken, "a");
  EXPECT_EQ(tokens.refreshToken, "r");
  EXPECT_EQ(tokens.expiresAt, "e");
  reader.bridge->reply("LocalAuthFlowGenerateAccessToken", R"({"access_token":"b"})");
  const nubrix::NubrixLocalAuthTokens fresh = reader.client.localAuthFlowGenerateAccessToken("r");
  EXPECT_EQ(fresh.accessToken, "b");
  EXPECT_EQ(fresh.refreshToken, "");
}

}  // namespace
