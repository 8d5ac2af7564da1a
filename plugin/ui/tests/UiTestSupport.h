// Shared by the dialog tests: a fresh Creo session and dialog toolkit over the product's own
// resources, a scripted service client, and ways to read what the user saw.
#pragma once

#include "TestSupport.h"

#include "core/INubrixClient.h"

#include <nubrix/NubrixException.h>

#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/World.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace uitest {

namespace dlg = creostandin::dialogs;

// A service client whose answers the test chooses; it counts the calls it gets. The sign-in
// completion blocks until the test releases it (or answers at once when told to).
class ScriptedClient final : public INubrixClient {
 public:
  std::function<std::string()> authorize = [] {
    return std::string("https://login.pelorin.example/authorize?client_id=creo&state=s3cr3t-state");
  };
  std::function<std::string()> logout = [] {
    return std::string("https://login.pelorin.example/v2/logout?client_id=creo&id_token_hint=t0ken-hint");
  };
  // False: every completion answers at once with fresh tokens.
  bool completionWaits = true;
  std::function<NubrixUser(const std::string&)> currentUser = [](const std::string&) {
    NubrixUser user;
    user.id = 42;
    user.email = "dana.ortiz@harrow.example";
    return user;
  };

  // The outcomes of the sign-in completions, given in the order the calls arrived: tokens, or a
  // failure text. Each call waits until its outcome is given.
  void completeWith(NubrixLocalAuthTokens tokens);
  void failWith(std::string error);
  int completionsWaiting() const;
  // Waits (up to five seconds) until `count` completions are waiting.
  bool awaitWaitingCompletions(int count) const;
  int calls(const std::string& name) const;

  std::string localAuthFlowAuthorize() override;
  NubrixLocalAuthTokens localAuthFlowComplete() override;
  std::string localAuthFlowLogout() override;
  std::vector<NubrixWorkspace> listWorkspaces(const std::string&, const std::string&) override;
  NubrixUser getCurrentUser(const std::string& accessToken) override;
  NubrixDirectory getRootDirectory(const std::string&, std::int64_t) override;
  std::vector<NubrixFindRevisionResult> findRevision(const std::string&, std::int64_t, const std::string&,
                                                     const std::string&, const std::string&, const std::string&, bool,
                                                     bool, bool, bool) override;
  NubrixUploadResult upload(const std::string&, const NubrixUploadPayload&, bool) override;
  void setLogFile(const std::string&) override {}
  void setLogLevel(const std::string&) override {}

 private:
  void count(const std::string& name);
  struct Outcome {
    NubrixLocalAuthTokens tokens;
    std::string error;
  };
  void answer(Outcome outcome);
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::vector<std::string> callNames;
  int waiting = 0;
  int arrivals = 0;
  std::vector<Outcome> outcomes;
};

NubrixLocalAuthTokens someTokens(const std::string& access = "access-1");
// Polls `condition` every few milliseconds for up to five seconds.
bool eventually(const std::function<bool()>& condition);

// Each test: its own working directory (the log), a Creo session with one window, the dialog
// toolkit over resources/, an empty session store, the scripted client as the shared client,
// and the log at DEBUG.
class UiTest : public coretest::CoreTest {
 protected:
  UiTest();
  ~UiTest() override;

  // The messages of the log, "[Pelorin] " removed, in order.
  std::vector<std::string> messages() const;
  bool logged(const std::string& text) const;
  // The picture of the dialog at its last snapshot, as the user saw it.
  std::string lastPicture(const std::string& dialog) const;
  // Listener registrations not deleted, and script failures, as one text (empty when none).
  std::string problems() const;
  void expectClean() const;

  std::shared_ptr<ScriptedClient> client = std::make_shared<ScriptedClient>();
  int window = 0;
};

}  // namespace uitest
