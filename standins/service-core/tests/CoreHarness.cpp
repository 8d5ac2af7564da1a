/*
 * Helpers for the core tests: `take` and `takeText` copy each string the core returns and give it
 * back through FreeAllocatedString at once, `view` lends a std::string to the core as a
 * SorvakString, and `smallScenario` gives a fixed world. CoreTest::SetUp gives each test its own
 * state and scratch directories under the temporary directory and resets the core over that
 * scenario. SignedInCoreTest then adds initialize and signIn, so its tests start with a valid
 * access token.
 */
#include "CoreHarness.h"

#include <atomic>
#include <fstream>

namespace coretest {

// Exact error texts that the tests compare replies against.
const char* const kNotFoundText =
    "request failed: received non-200 status code: 404: The revision or asset you requested does not exist or "
    "you do not have permission to access it.";
const char* const kUnauthorizedText = "request failed: received non-200 status code: 401: Unauthorized";

// Both fields are copied before being freed, and both are passed to FreeAllocatedString even when
// null.
Answer take(SorvakStringReturnHolder holder) {
  Answer answer;
  if (holder.payload != nullptr) answer.payload = std::string(holder.payload);
  if (holder.error != nullptr) answer.error = std::string(holder.error);
  FreeAllocatedString(holder.payload);
  FreeAllocatedString(holder.error);
  return answer;
}

// The view borrows the string's bytes with an explicit length and no terminator, so `text` must
// outlive the call it is passed to.
SorvakString view(const std::string& text) { return SorvakString{text.data(), static_cast<int64_t>(text.size())}; }

std::string takeText(char* text) {
  std::string copy = text == nullptr ? std::string() : std::string(text);
  FreeAllocatedString(text);
  return copy;
}

// User 10 signs in; workspace 200 is limited to member 11, so user 10 should not see it. Directory
// 501 sits under root 500 of workspace 100.
json smallScenario() {
  return json::parse(R"({
    "accounts": [{
      "id": 1, "name": "Test Account",
      "users": [
        {"id": 10, "email": "ada@test.example", "first_name": "Ada", "last_name": "Byron"},
        {"id": 11, "email": "bo@test.example", "first_name": "Bo"}
      ],
      "workspaces": [
        {"id": 100, "name": "Alpha", "uuid": "uuid-alpha", "root": {"id": 500, "name": "Alpha"},
         "directories": [{"id": 501, "name": "Parts"}]},
        {"id": 200, "name": "Only Bo", "uuid": "uuid-bo", "members": [11], "root": {"id": 600, "name": "Bo"}}
      ]
    }],
    "signIn": {"mode": "immediate", "user": 10, "minuteMs": 20}
  })");
}

void CoreTest::SetUp() {
  // The shared counter keeps directory names distinct for each test run in this process, even when
  // two tests have the same name.
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string("sorvak-core-test-") + info->name() + "-" + std::to_string(++counter) + "-" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(&counter) % 100000);
  stateDirectory = std::filesystem::temp_directory_path() / (name + "-state");
  scratch = std::filesystem::temp_directory_path() / (name + "-files");
  // Leftovers from an earlier run are removed first, so each test starts from an empty state.
  std::filesystem::remove_all(stateDirectory);
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  reset(smallScenario());
}

void CoreTest::TearDown() {
  // The error_code overloads keep TearDown from throwing when a directory is already gone.
  std::error_code ignored;
  std::filesystem::remove_all(stateDirectory, ignored);
  std::filesystem::remove_all(scratch, ignored);
}

void CoreTest::reset(const std::optional<json>& scenario) {
  // `text` lives until the end of the function, so its `c_str` stays valid during the reset; no
  // scenario passes null, which selects the built-in one.
  const std::string text = scenario ? scenario->dump() : std::string();
  ASSERT_EQ(1, SorvakStandinReset(scenario ? text.c_str() : nullptr, stateDirectory.u8string().c_str()));
}

// DocumentsTest checks these values back through SorvakStandinStatus.
Answer CoreTest::initialize() {
  const std::string options =
      R"({"externalServer":{"Audience":"https://api.test.example","ClientID":"client-7",)"
      R"("LoginURL":"https://login.test.example/authorize","ServerURL":"https://app.test.example"},)"
      R"("logFile":"sorvak-integration.log","logLevel":"info","serviceInfo":{"pelorin-creo":"1.0.0"}})";
  return take(Initialize(view(options)));
}

// Works only when the scenario completes sign-in without a browser visit, as smallScenario's
// immediate mode does; otherwise LocalAuthFlowComplete would block.
std::string CoreTest::signIn() {
  Answer authorized = take(LocalAuthFlowAuthorize());
  EXPECT_FALSE(authorized.error) << *authorized.error;
  Answer tokens = take(LocalAuthFlowComplete());
  EXPECT_FALSE(tokens.error) << tokens.error.value_or("");
  // `at` throws if the reply has no access_token, which fails the test instead of returning an
  // empty token.
  return tokens.document().at("access_token").get<std::string>();
}

void SignedInCoreTest::SetUp() {
  CoreTest::SetUp();
  initialize();
  token = signIn();
}

Answer SignedInCoreTest::currentUser() { return take(GetCurrentUser(view(token))); }

json CoreTest::callLog() { return json::parse(takeText(SorvakStandinCallLog())); }

std::filesystem::path CoreTest::writeFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = scratch / std::filesystem::u8path(name);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

Answer CoreTest::upload(const std::string& token, const json& payload) {
  const std::string text = payload.dump();
  return take(Upload(view(token), view(text), 0));
}

}  // namespace coretest
