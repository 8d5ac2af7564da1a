// The shared client against the stand-in service core: a failed initialisation is tried again,
// and the whole road available so far, at DEBUG, leaves no token and no address query in the log.
#include "TestSupport.h"

#include "AccountLookups.h"
#include "ClientProvider.h"
#include "SessionManager.h"
#include "WideText.h"

#include <nubrix/NubrixException.h>

#include <nlohmann/json.hpp>

#include <windows.h>

#include <chrono>
#include <thread>

using coretest::CoreTest;
namespace fs = std::filesystem;

namespace {

// The stand-in core's test controls, found in the module nubrix loads (the same file).
struct CoreControls {
  // Pointers to the core's exported test controls, filled by load. Each stays null until bound.
  int (*reset)(const char*, const char*) = nullptr;
  int (*browserVisit)(const char*) = nullptr;
  std::int64_t (*waitingCompletions)() = nullptr;
  int (*setFault)(const char*) = nullptr;
  char* (*callLog)() = nullptr;
  void (*freeText)(char*) = nullptr;

  // Loads sorvak-windows-amd64.dll from the test program's folder, the same file nubrix loads, so
  // the controls act on the core the client talks to. A missing export fails the test through
  // bind's ASSERT.
  static CoreControls load() {
    const std::wstring path = pathToWide(coretest::testProgramDirectory() / "sorvak-windows-amd64.dll");
    HMODULE core = LoadLibraryW(path.c_str());
    EXPECT_NE(core, nullptr);
    CoreControls controls;
    bind(core, "SorvakStandinReset", controls.reset);
    bind(core, "SorvakStandinBrowserVisit", controls.browserVisit);
    bind(core, "SorvakStandinWaitingCompletions", controls.waitingCompletions);
    bind(core, "SorvakStandinSetFault", controls.setFault);
    bind(core, "SorvakStandinCallLog", controls.callLog);
    bind(core, "FreeAllocatedString", controls.freeText);
    return controls;
  }
  template <class Fn>
  static void bind(HMODULE core, const char* name, Fn& target) {
    // Goes through void* to turn the FARPROC into the exact function pointer type of the target.
    target = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(core, name)));
    ASSERT_NE(target, nullptr) << name;
  }
  // callLog returns allocated JSON text, which is handed back through FreeAllocatedString once it
  // has been parsed.
  nlohmann::json calls() const {
    char* text = callLog();
    const nlohmann::json parsed = nlohmann::json::parse(text);
    freeText(text);
    return parsed;
  }
};

class ServiceRoad : public CoreTest {
 protected:
  // state is declared before core, so it is built first and its path is ready for reset. Each test
  // starts with an empty session and a core reset to that directory; 1 means the reset succeeded.
  ServiceRoad() : state("core-state"), core(CoreControls::load()) {
    sessionManager().clear();
    EXPECT_EQ(core.reset(nullptr, pathToUtf8(state.path()).c_str()), 1);
  }
  ~ServiceRoad() override { sessionManager().clear(); }

  coretest::ScratchDirectory state;
  CoreControls core;
};

std::string queryOf(const std::string& address) {
  const size_t query = address.find('?');
  return query == std::string::npos ? std::string() : address.substr(query + 1);
}

// Runs in a process of its own: the shared client must not exist yet.
TEST_F(ServiceRoad, FailedInitialisationIsTriedAgainByTheNextUse) {
  setLevel("DEBUG");
  // The fault fails only the next Initialize call, so the first get throws and the second builds
  // the client.
  ASSERT_EQ(core.setFault(R"({"function":"Initialize","on":"next","error":"core busy"})"), 1);
  EXPECT_THROW(ClientProvider::get(), nubrix::NubrixException);
  const std::shared_ptr<INubrixClient> client = ClientProvider::get();
  // Once built, the same client object is handed out again.
  EXPECT_EQ(ClientProvider::get(), client);
  int initialisations = 0;
  // The core's call log holds both Initialize attempts, the failed one and the one that succeeded.
  for (const nlohmann::json& call : core.calls()) {
    initialisations += call.at("function") == "Initialize" ? 1 : 0;
  }
  EXPECT_EQ(initialisations, 2) << "the second use initialised a new client";
  const auto messages = coretest::messagesOf(log());
  // "started" is logged for each attempt, "completed" only for the success.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "NubrixInstance initialization started."), 2);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "NubrixInstance initialization completed."), 1);
  const std::string authorize = client->localAuthFlowAuthorize();
  EXPECT_EQ(authorize.rfind("https://login.pelorin.example/", 0), 0u) << "requests reach an initialised core";
}

TEST_F(ServiceRoad, WholeRoadAtDebugKeepsSecretsOutOfTheLog) {
  setLevel("DEBUG");
  // The time-out property should make the client use the timed authorize call, which is checked at
  // the end. DEBUG makes both this code and the client library write to the log.
  useProperties("pelorin_creo_log_level=DEBUG\npelorin_creo_auth_timeout=5\n");
  const std::shared_ptr<INubrixClient> client = ClientProvider::get();

  const std::string signIn = client->localAuthFlowAuthorize();
  ASSERT_FALSE(queryOf(signIn).empty()) << signIn;
  NubrixLocalAuthTokens tokens;
  // localAuthFlowComplete waits for the browser visit, so it runs on its own thread. The loop
  // holds back the visit until the core reports a waiting completion.
  std::thread completion([&] { tokens = client->localAuthFlowComplete(); });
  while (core.waitingCompletions() == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(core.browserVisit(signIn.c_str()), 1);
  completion.join();
  ASSERT_FALSE(tokens.accessToken.empty());
  // Storing the tokens signs the session in before the account lookups, which take no token
  // argument.
  sessionManager().setTokens(tokens);

  const auto user = resolveCurrentUser();
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->email.empty());
  const auto workspaces = fetchWorkspaces();
  ASSERT_TRUE(workspaces && !workspaces->empty());
  const NubrixWorkspace& workspace = workspaces->front();
  const auto root = fetchRootDirectory(workspace.id);
  ASSERT_TRUE(root);

  const fs::path model = workDirectory() / "bracket.prt";
  // A small part file whose header carries the same UOBJ_ID text that is given as sourceFileId
  // below.
  coretest::writeTextFile(model, "#UGC:2 PART\n#- UOBJ_ID 1 2 3\n#-END_OF_UGC_HEADER\nbody\n");
  NubrixUploadPayload payload;
  // Targets the workspace's root directory found above.
  payload.workspaces[workspace.id] = root->id;
  payload.uploadOption = "individual";
  payload.sourceRevisionId = "r1";
  nubrix::NubrixUploadPayloadFile file;
  file.localFilePath = pathToUtf8(model);
  file.filename = "bracket.prt";
  file.sourceFileId = "1 2 3";
  payload.files.push_back(file);
  const NubrixUploadResult uploaded = client->upload(tokens.accessToken, payload, false);
  EXPECT_TRUE(uploaded.errors.empty());
  ASSERT_EQ(uploaded.fileUrls.size(), 1u);

  const std::string signOut = client->localAuthFlowLogout();
  ASSERT_FALSE(queryOf(signOut).empty()) << signOut;
  sessionManager().clear();

  const std::string content = coretest::readTextFile(logFile());
  EXPECT_NE(content.find("local auth timeout override=5 minute(s)."), std::string::npos);
  EXPECT_NE(content.find("[nubrix] Calling Upload"), std::string::npos) << "the client library logged too";
  // Both tokens and the query parts of the sign-in, sign-out and uploaded-file addresses must be
  // absent from the log. Each is asserted non-empty first, since find of an empty string returns
  // 0.
  std::vector<std::string> secrets = {tokens.accessToken, tokens.refreshToken, queryOf(signIn), queryOf(signOut),
                                      queryOf(uploaded.fileUrls.begin()->second)};
  for (const std::string& secret : secrets) {
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(content.find(secret), std::string::npos) << "found in the log: " << secret;
  }

  bool timed = false;
  // No plain authorize call may appear, and at least one timed call must.
  for (const nlohmann::json& call : core.calls()) {
    EXPECT_NE(call.at("function"), "LocalAuthFlowAuthorize") << "the time-out property selects the timed variant";
    timed = timed || call.at("function") == "LocalAuthFlowAuthorizeWithTimeout";
  }
  EXPECT_TRUE(timed);
}

}  // namespace
