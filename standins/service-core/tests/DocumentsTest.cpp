// Initialize, the account look-ups and the documents they answer.
#include "CoreHarness.h"

#include <algorithm>
#include <functional>

namespace coretest {
namespace {

using Call = std::function<Answer()>;

// Pairs each call with its name so that a failing expectation says which function was wrong.
struct NamedCall {
  const char* name;
  Call call;
};

// Each lambda captures `token` by value, and the other views point at static strings, so the calls
// stay valid after this function returns.
std::vector<NamedCall> callsWithToken(const std::string& token) {
  static const std::string empty;
  static const std::string id = "500";
  // The smallest upload: no files, and workspace 100 mapped to its root directory 500.
  static const std::string payload = R"({"files":[],"workspaces":{"100":500}})";
  return {
      {"GetAllWorkspaces", [=] { return take(GetAllWorkspaces(view(token), view(empty))); }},
      {"GetWorkspace", [=] { return take(GetWorkspace(view(token), 100)); }},
      {"GetCurrentUser", [=] { return take(GetCurrentUser(view(token))); }},
      {"GetRootDirectory", [=] { return take(GetRootDirectory(view(token), 100)); }},
      {"GetSubDirectories", [=] { return take(GetSubDirectories(view(token), 100, view(id))); }},
      {"FindRevision",
       [=] { return take(FindRevision(view(token), view(empty), view(id), view(id), view(id), 100, 0, 1, 0, 1)); }},
      {"Upload", [=] { return take(Upload(view(token), view(payload), 0)); }},
  };
}

// Before Initialize every request, including the three sign-in flow calls, must give exactly
// "sorvak not initialized" and no payload.
TEST_F(CoreTest, EveryRequestBeforeInitializeIsRefused) {
  std::vector<NamedCall> calls = callsWithToken("whatever");
  calls.push_back({"LocalAuthFlowAuthorize", [] { return take(LocalAuthFlowAuthorize()); }});
  calls.push_back({"LocalAuthFlowComplete", [] { return take(LocalAuthFlowComplete()); }});
  calls.push_back({"LocalAuthFlowLogout", [] { return take(LocalAuthFlowLogout()); }});
  for (const NamedCall& named : calls) {
    const Answer answer = named.call();
    EXPECT_EQ(answer.error, std::optional<std::string>("sorvak not initialized")) << named.name;
    EXPECT_FALSE(answer.payload) << named.name;
  }
}

// Cases: empty text, truncated JSON, an array, a number for the level, an unknown level, a server
// given as a string, an incomplete server object, a log file with invalid UTF-8 bytes, and a
// number as a service version.
TEST_F(CoreTest, MalformedOptionsAreRejectedAndLeaveTheCoreUninitialized) {
  const std::vector<std::string> bad = {
      "",
      "{",
      "[]",
      R"({"logLevel": 5})",
      R"({"logLevel": "loud"})",
      R"({"externalServer": "prod"})",
      R"({"externalServer": {"LoginURL": "login", "ServerURL": "https://a", "ClientID": "c"}})",
      "{\"logFile\": \"bad\xff\xfe\"}",
      R"({"serviceInfo": {"x": 1}})",
  };
  for (const std::string& options : bad) {
    const Answer answer = take(Initialize(view(options)));
    // `rfind(prefix, 0) == 0` tests that the error starts with the prefix.
    ASSERT_TRUE(answer.error) << options;
    EXPECT_EQ(0u, answer.error->rfind("invalid options: ", 0)) << *answer.error;
  }
  // A rejected Initialize must leave the core exactly as uninitialised as before.
  EXPECT_EQ(take(GetCurrentUser(view("t"))).error, std::optional<std::string>("sorvak not initialized"));
}

// Setters called after Initialize change the stored configuration, and AddServiceInfo adds to the
// entry given in the options instead of replacing it.
TEST_F(CoreTest, InitializeRemembersTheConfiguration) {
  const Answer answer = initialize();
  EXPECT_FALSE(answer.error);
  AddServiceInfo(view("nubrix"), view("1.0.0"));
  SetLogLevel(view("debug"));
  SetDebugMode(1);

  const json status = json::parse(takeText(SorvakStandinStatus()));
  EXPECT_TRUE(status["initialized"].get<bool>());
  EXPECT_EQ("https://login.test.example/authorize", status["externalServer"]["LoginURL"]);
  EXPECT_EQ("client-7", status["externalServer"]["ClientID"]);
  EXPECT_EQ("sorvak-integration.log", status["logFile"]);
  EXPECT_EQ("debug", status["logLevel"]);
  EXPECT_EQ(true, status["debugMode"]);
  EXPECT_EQ((json{{"nubrix", "1.0.0"}, {"pelorin-creo", "1.0.0"}}), status["serviceInfo"]);
}

// An unissued token and an empty token both get the 401 text from every call, and a token that
// worked stops working once SorvakStandinExpireTokens is called.
TEST_F(CoreTest, UnknownOrRevokedTokensAreUnauthorized) {
  initialize();
  const std::string token = signIn();
  for (const std::string& bad : {std::string("sva_not-issued"), std::string()}) {
    for (const NamedCall& named : callsWithToken(bad)) {
      EXPECT_EQ(named.call().error, std::optional<std::string>(kUnauthorizedText)) << named.name;
    }
  }
  EXPECT_FALSE(take(GetCurrentUser(view(token))).error);
  SorvakStandinExpireTokens();
  for (const NamedCall& named : callsWithToken(token)) {
    EXPECT_EQ(named.call().error, std::optional<std::string>(kUnauthorizedText)) << named.name;
  }
}

TEST_F(CoreTest, AccountDocumentsFollowTheScenario) {
  initialize();
  const std::string token = signIn();

  const json user = take(GetCurrentUser(view(token))).document();
  EXPECT_EQ(10, user["id"]);
  EXPECT_EQ(1, user["company_id"]);
  EXPECT_EQ("ada@test.example", user["email"]);
  EXPECT_EQ("Ada", user["first_name"]);

  // The workspace limited to another member stays out of sight.
  const json workspaces = take(GetAllWorkspaces(view(token), view(""))).document();
  // Workspace 200 is hidden from the list and also answers 404 when asked for directly, so its
  // existence does not show through either call.
  ASSERT_EQ(1u, workspaces.size());
  EXPECT_EQ(100, workspaces[0]["id"]);
  EXPECT_EQ("Alpha", workspaces[0]["name"]);
  EXPECT_EQ("uuid-alpha", workspaces[0]["uuid"]);
  EXPECT_EQ(take(GetWorkspace(view(token), 200)).error,
            std::optional<std::string>("request failed: received non-200 status code: 404: Not Found"));
  EXPECT_EQ(take(GetRootDirectory(view(token), 200)).error,
            std::optional<std::string>("request failed: received non-200 status code: 404: Not Found"));

  const json root = take(GetRootDirectory(view(token), 100)).document();
  EXPECT_EQ(500, root["id"]);
  // The root has a null parent_id, while a child gives its parent_id as the text "500" rather than
  // a number.
  EXPECT_TRUE(root["parent_id"].is_null());
  const json parts = take(GetDirectory(view(token), 100, view("501"))).document();
  EXPECT_EQ("Parts", parts["name"]);
  EXPECT_EQ("500", parts["parent_id"]);

  const json member = take(GetWorkspaceUser(view(token), 100, view("11"))).document();
  EXPECT_EQ("bo@test.example", member["email"]);
  // An id with trailing characters such as "11x" is refused rather than read as 11.
  EXPECT_TRUE(take(GetWorkspaceUser(view(token), 100, view("11x"))).error);

  const json types = take(ListSupportedFileTypes(view(token))).document();
  EXPECT_NE(types.end(), std::find(types.begin(), types.end(), "prt"));
}

// A second directory of the same name under the same parent gives 409. Empty names, "..", names
// with either slash and names that are not valid UTF-8 are refused, and so is an unknown parent
// 999.
TEST_F(CoreTest, CreatedDirectoriesAreListedAndKeptInTheState) {
  initialize();
  const std::string token = signIn();
  const json created = take(CreateDirectory(view(token), 100, 500, view("Drawings"))).document();
  EXPECT_EQ("Drawings", created["name"]);
  EXPECT_EQ("500", created["parent_id"]);

  EXPECT_EQ(take(CreateDirectory(view(token), 100, 500, view("Drawings"))).error,
            std::optional<std::string>("request failed: received non-200 status code: 409: Conflict"));
  for (const char* bad : {"", "..", "a/b", "a\\b", "bad\xff"}) {
    EXPECT_TRUE(take(CreateDirectory(view(token), 100, 500, view(bad))).error) << bad;
  }
  EXPECT_TRUE(take(CreateDirectory(view(token), 100, 999, view("Lost"))).error);

  // A core started again over the same state still has it.
  reset(smallScenario());
  initialize();
  const std::string again = signIn();
  const json children = take(GetSubDirectories(view(again), 100, view("500"))).document();
  std::vector<std::string> names;
  for (const json& child : children) names.push_back(child["name"]);
  EXPECT_EQ((std::vector<std::string>{"Parts", "Drawings"}), names);
}

// The built-in scenario needs the browser visit before LocalAuthFlowComplete can return tokens.
TEST_F(CoreTest, BuiltInScenarioHasAUserAndThreeWorkspaces) {
  reset(std::nullopt);
  initialize();
  const Answer address = take(LocalAuthFlowAuthorize());
  ASSERT_EQ(1, SorvakStandinBrowserVisit(address.payload->c_str()));
  const std::string token = take(LocalAuthFlowComplete()).document()["access_token"];

  const json user = take(GetCurrentUser(view(token))).document();
  EXPECT_FALSE(user["email"].get<std::string>().empty());
  EXPECT_FALSE(user["first_name"].get<std::string>().empty());

  const json workspaces = take(GetAllWorkspaces(view(token), view(""))).document();
  ASSERT_EQ(3u, workspaces.size());
  // `any` applies a test to the names of all listed workspaces; the checks below need one name
  // with a space and one with a byte above 127, which is non-ASCII UTF-8.
  auto any = [&](auto predicate) {
    return std::any_of(workspaces.begin(), workspaces.end(),
                       [&](const json& item) { return predicate(item["name"].get<std::string>()); });
  };
  EXPECT_TRUE(any([](const std::string& name) { return name.find(' ') != std::string::npos; }));
  EXPECT_TRUE(any([](const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
  }));
}

}  // namespace
}  // namespace coretest
