// The user's road through the client library against the stand-in service core, loaded from
// beside nubrix.dll: sign in, look around, upload, sign out, with every returned text released.

#include <nubrix/NubrixClient.h>

#include <sorvak_standin/Controls.h>

#include "support/TestPaths.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Handed to the core's reset control. It defines one account with user 10 and workspace 100, whose
// root directory is 500, and a sign-in that completes at once for user 10; the ids checked below
// come from here.
constexpr const char* kScenario = R"({
  "accounts": [{"id": 1, "name": "Acme",
    "users": [{"id": 10, "email": "ada@acme.example", "first_name": "Ada"}],
    "workspaces": [{"id": 100, "name": "Main", "uuid": "u-100", "root": {"id": 500, "name": "Main"}}]}],
  "signIn": {"mode": "immediate", "user": 10}
})";

// Finds a named control export in the core module already loaded under that file name, and casts
// it to the requested function type. If the export is absent it throws, so the test stops with the
// control's name.
template <typename Function>
Function coreControl(const char* name) {
  const FARPROC control = GetProcAddress(GetModuleHandleA("sorvak-windows-amd64.dll"), name);
  if (control == nullptr) {
    throw std::runtime_error(std::string("stand-in core lacks ") + name);
  }
  // The FARPROC is converted to a plain function pointer before the final cast to the control's
  // own signature.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(control));
}

TEST(EndToEnd, SignInBrowseUploadAndSignOut) {
  // An empty path makes the bridge load the core from beside nubrix.dll, which is what lets
  // coreControl find the module by name afterwards.
  auto bridge = std::make_shared<nubrix::DynamicNubrixBridge>("");
  nubrix::NubrixClient client(bridge, nullptr);
  const std::string state = nubrix_test::besideProgram("nubrix-end-to-end-state");
  // Must come after the bridge exists, because coreControl needs the core module already loaded.
  // The reset also takes a state file path next to the test program.
  ASSERT_EQ(coreControl<SorvakStandinResetFn>("SorvakStandinReset")(kScenario, state.c_str()), 1);

  nubrix::NubrixInitializeOptions options;
  options.logFile = "sorvak-integration.log";
  options.logLevel = "debug";
  options.externalServer = nlohmann::json{{"LoginURL", "https://login.example/authorize"},
                                          {"ServerURL", "https://api.example"},
                                          {"ClientID", "client-1"},
                                          {"Audience", "https://api.example"}};
  options.serviceInfo = {{"pelorin-creo", "1.0.0"}};
  // initialize runs before any other operation, so log settings, server configuration and service
  // info reach the core first.
  client.initialize(options);

  EXPECT_THAT(client.localAuthFlowAuthorize(), StartsWith("https://login.example/authorize?"));
  const nubrix::NubrixLocalAuthTokens tokens = client.localAuthFlowComplete();
  ASSERT_FALSE(tokens.accessToken.empty());

  EXPECT_EQ(client.getCurrentUser(tokens.accessToken).email, "ada@acme.example");
  const std::vector<nubrix::NubrixWorkspace> workspaces = client.listWorkspaces(tokens.accessToken, "");
  ASSERT_EQ(workspaces.size(), 1u);
  EXPECT_EQ(workspaces[0].id, 100);
  EXPECT_EQ(workspaces[0].uuid, "u-100");
  EXPECT_EQ(client.getRootDirectory(tokens.accessToken, 100).id, 500);
  // A search for a model the scenario lacks must come back as an empty list, not as an exception.
  EXPECT_THAT(client.findRevision(tokens.accessToken, 100, "no such model", "1", "A.1", "", false, true, false, true),
              IsEmpty());

  nubrix::NubrixUploadPayload payload;
  payload.workspaces = {{100, 500}};
  nubrix::NubrixUploadPayloadFile file;
  // Points at a file that does not exist, so the upload is expected to report errors in its result
  // rather than throw.
  file.localFilePath = nubrix_test::besideProgram("no-such-file.prt");
  file.filename = "no-such-file.prt";
  payload.files = {file};
  const nubrix::NubrixUploadResult result = client.upload(tokens.accessToken, payload, false);
  EXPECT_THAT(result.errors, ::testing::Not(IsEmpty()));

  // Logout returns a non-empty address and revokes the token, so the following call with the same
  // token must throw.
  EXPECT_FALSE(client.localAuthFlowLogout().empty());
  try {
    client.getCurrentUser(tokens.accessToken);
    ADD_FAILURE() << "a revoked token was accepted";
  } catch (const nubrix::NubrixException& failure) {
    EXPECT_THAT(failure.what(), StartsWith("GetCurrentUser failed: "));
  }

  // After the whole flow, the core must report no strings it handed out that the client left
  // unfreed, and no frees of strings it never handed out.
  EXPECT_EQ(coreControl<SorvakStandinOutstandingStringsFn>("SorvakStandinOutstandingStrings")(), 0);
  EXPECT_EQ(coreControl<SorvakStandinUnknownFreesFn>("SorvakStandinUnknownFrees")(), 0);
}

}  // namespace
