// The call record (memory and calls.jsonl), token masking, text accounting and bad input.
#include "CoreHarness.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace coretest {
namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Searches from the end so that the newest entry wins; returns a null json when the function was
// never called.
json lastCall(const json& log, const std::string& function) {
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if ((*it)["function"] == function) return *it;
  }
  return json();
}

TEST_F(CoreTest, CallsAreRecordedWithDecodedArgumentsAndThread) {
  initialize();
  const std::string token = signIn();
  // `static_cast<uint64_t>(-1)` is 18446744073709551615, the value the record must keep without
  // narrowing.
  take(FindRevision(view(token), view(""), view("u"), view("v"), view("r"), static_cast<uint64_t>(-1), 0, 1, 0, 1));
  take(LocalAuthFlowAuthorizeWithTimeout(-1));
  std::thread([] { take(LocalAuthFlowAuthorizeWithTimeout(2)); }).join();

  const json log = callLog();
  const json find = lastCall(log, "FindRevision");
  ASSERT_FALSE(find.is_null());
  const json expected = json::parse(R"([
    {"bytes": 0, "text": ""}, {"bytes": 1, "text": "u"}, {"bytes": 1, "text": "v"}, {"bytes": 1, "text": "r"},
    {"uint64": 18446744073709551615}, {"byte": 0}, {"byte": 1}, {"byte": 0}, {"byte": 1}])");
  // args[0] is the token, which is masked and is checked on its own below.
  EXPECT_EQ(expected, json(find["args"].begin() + 1, find["args"].end()));
  EXPECT_EQ(static_cast<int64_t>(token.size()), find["args"][0]["bytes"]);
  EXPECT_EQ(0u, find["args"][0]["text"].get<std::string>().rfind("<access-token#", 0));

  std::vector<json> timeouts;
  for (const json& entry : log) {
    if (entry["function"] == "LocalAuthFlowAuthorizeWithTimeout") timeouts.push_back(entry);
  }
  ASSERT_EQ(2u, timeouts.size());
  // The negative timeout is recorded as a signed int64 value of -1, not rejected.
  EXPECT_EQ(-1, timeouts[0]["args"][0]["int64"]);
  EXPECT_EQ(find["thread"], timeouts[0]["thread"]);
  // Calls made on the main thread share a thread value, and the call from the spawned thread gets
  // a different one; seq rises with call order.
  EXPECT_NE(timeouts[0]["thread"], timeouts[1]["thread"]);
  EXPECT_LT(find["seq"].get<int64_t>(), timeouts[0]["seq"].get<int64_t>());

  // calls.jsonl holds the same calls, one line each.
  const std::string lines = readAll(stateDirectory / "calls.jsonl");
  // Every recorded call takes exactly one line in calls.jsonl, so the newline count equals the
  // number of entries in memory.
  EXPECT_EQ(log.size(), static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')));
}

TEST_F(CoreTest, NoIssuedSecretIsEverWrittenDown) {
  json scenario = smallScenario();
  // Browser mode, so a state nonce is issued and has to be visited before tokens are given.
  scenario["signIn"] = {{"mode", "browser"}};
  reset(scenario);
  initialize();

  const std::string address = *take(LocalAuthFlowAuthorize()).payload;
  // Takes everything after "state=", which assumes the state comes last in the address.
  const std::string nonce = address.substr(address.find("state=") + 6);
  SorvakStandinBrowserVisit(address.c_str());
  const json first = take(LocalAuthFlowComplete()).document();
  const json second = take(LocalAuthFlowGenerateAccessToken(view(first["refresh_token"]))).document();
  const std::string access = second["access_token"];
  // The token also appears inside another argument, in the log file option and in an uploaded
  // file's contents, to check masking in each place.
  take(GetAllWorkspaces(view(access), view("extra " + access)));
  take(GetCurrentUser(view(first["access_token"])));
  const std::string options = R"({"logFile":")" + access + R"("})";
  take(Initialize(view(options)));
  json payload = {{"workspaces", {{"100", 500}}},
                  {"files", json::array({{{"local_file_path", writeFile("p.prt", access).u8string()}}})}};
  take(Upload(view(access), view(payload.dump()), 0));

  const std::vector<std::string> secrets = {nonce, first["access_token"], first["refresh_token"], access,
                                            second["refresh_token"]};
  const std::string memory = takeText(SorvakStandinCallLog());
  const std::string file = readAll(stateDirectory / "calls.jsonl");
  const std::string state = readAll(stateDirectory / "state.json");
  ASSERT_NE(std::string::npos, memory.find("LocalAuthFlowGenerateAccessToken"));
  ASSERT_NE(std::string::npos, file.find("GetAllWorkspaces"));
  for (const std::string& secret : secrets) {
    // Requiring at least 16 characters keeps a short or empty secret from passing the search by
    // accident.
    ASSERT_GE(secret.size(), 16u);
    EXPECT_EQ(std::string::npos, memory.find(secret)) << secret;
    EXPECT_EQ(std::string::npos, file.find(secret)) << secret;
    EXPECT_EQ(std::string::npos, state.find(secret)) << secret;
  }
  // A token inside a larger text is masked in place, with the rest of the text kept.
  EXPECT_NE(std::string::npos, memory.find("extra <access-token#"));
}

TEST_F(CoreTest, TextsAreCountedUntilFreedAndStrangeFreesAreCounted) {
  initialize();
  const std::string token = signIn();
  const int64_t before = SorvakStandinOutstandingStrings();
  // Each returned string counts as outstanding until freed: the payload of the success and the
  // error of the failure make +2.
  SorvakStringReturnHolder kept = GetCurrentUser(view(token));
  SorvakStringReturnHolder failed = GetWorkspace(view(token), 999);
  EXPECT_EQ(before + 2, SorvakStandinOutstandingStrings());
  take(kept);
  take(failed);
  EXPECT_EQ(before, SorvakStandinOutstandingStrings());

  // A buffer the core never gave out and a second free of the same pointer are each counted once,
  // making +2; a null free is not counted, and none of them changes the outstanding count.
  const int64_t unknownBefore = SorvakStandinUnknownFrees();
  char local[] = "not the core's";
  FreeAllocatedString(local);
  SorvakStringReturnHolder twice = GetCurrentUser(view(token));
  FreeAllocatedString(twice.payload);
  FreeAllocatedString(twice.payload);
  FreeAllocatedString(nullptr);
  EXPECT_EQ(unknownBefore + 2, SorvakStandinUnknownFrees());
  EXPECT_EQ(before, SorvakStandinOutstandingStrings());
}

TEST_F(CoreTest, BadTextArgumentsGiveErrorsNotCrashes) {
  initialize();
  const std::string token = signIn();
  // Argument numbers start at 1; a negative length and a null pointer with a non-zero length
  // become errors, while a null pointer with length 0 is read as empty text.
  EXPECT_EQ(std::optional<std::string>("invalid argument 1: negative text length -5"),
            take(GetCurrentUser(SorvakString{token.data(), -5})).error);
  EXPECT_EQ(std::optional<std::string>("invalid argument 2: null text with length 3"),
            take(GetAllWorkspaces(view(token), SorvakString{nullptr, 3})).error);
  EXPECT_FALSE(take(GetAllWorkspaces(view(token), SorvakString{nullptr, 0})).error);
  // A token that is not valid UTF-8 is simply unknown and gets the 401 text.
  EXPECT_EQ(std::optional<std::string>(kUnauthorizedText), take(GetCurrentUser(view("\xff\xfe\xfd"))).error);

  // 8 << 20 is 8388608 bytes; an object padded with that much whitespace is still valid options.
  const std::string huge = "{" + std::string(8 << 20, ' ') + "}";
  EXPECT_FALSE(take(Initialize(view(huge))).error);
  const std::string hugeGarbage(8 << 20, '\xff');
  EXPECT_TRUE(take(Upload(view(token), view(hugeGarbage), 0)).error);

  const json upload = lastCall(callLog(), "Upload");
  // The record keeps the full byte count but shortens the text, and marks it as truncated and as
  // not valid UTF-8.
  EXPECT_EQ(8 << 20, upload["args"][1]["bytes"]);
  EXPECT_EQ(true, upload["args"][1]["truncated"]);
  EXPECT_EQ(false, upload["args"][1]["utf8"]);
}

}  // namespace
}  // namespace coretest
