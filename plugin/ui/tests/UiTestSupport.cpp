/*
 * Implements the scripted service client and the per-test fixture. ScriptedClient records every
 * call's name under one mutex; when completionWaits is set, each sign-in completion takes the next
 * arrival index and blocks on a condition variable until the test supplies the outcome at that
 * same index through completeWith or failWith. The UiTest constructor resets the toolkit world and
 * dialog scripts, clears session and sign-in state and installs the client; the destructor undoes
 * this. problems() gathers whatever a test left behind for expectClean.
 */
#include "UiTestSupport.h"

#include "ui/SignInAttempts.h"
#include "ui/SignInFailedDialog.h"

#include "core/ClientProvider.h"
#include "core/SessionManager.h"

#include <creo_standin/TextDirectory.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include <nubrix/NubrixException.h>

namespace uitest {

void ScriptedClient::count(const std::string& name) {
  const std::lock_guard<std::mutex> guard(lock);
  callNames.push_back(name);
}

int ScriptedClient::calls(const std::string& name) const {
  const std::lock_guard<std::mutex> guard(lock);
  return static_cast<int>(std::count(callNames.begin(), callNames.end(), name));
}

// notify_all wakes every waiting completion, and each proceeds only if its own index is now
// filled: with calls 0 and 1 waiting, one answer frees only call 0.
void ScriptedClient::answer(Outcome outcome) {
  const std::lock_guard<std::mutex> guard(lock);
  outcomes.push_back(std::move(outcome));
  changed.notify_all();
}

void ScriptedClient::completeWith(NubrixLocalAuthTokens given) {
  answer(Outcome{std::move(given), std::string()});
}

// An empty text counts as success, since the completion throws only on a non-empty error.
void ScriptedClient::failWith(std::string text) {
  answer(Outcome{NubrixLocalAuthTokens(), std::move(text)});
}

int ScriptedClient::completionsWaiting() const {
  const std::lock_guard<std::mutex> guard(lock);
  return waiting;
}

bool ScriptedClient::awaitWaitingCompletions(int count) const {
  std::unique_lock<std::mutex> guard(lock);
  // True only when exactly `count` callers are blocked; false after five seconds. The increments
  // and decrements in localAuthFlowComplete notify this wait.
  return changed.wait_for(guard, std::chrono::seconds(5), [&] { return waiting == count; });
}

std::string ScriptedClient::localAuthFlowAuthorize() {
  count("authorize");
  return authorize();
}

NubrixLocalAuthTokens ScriptedClient::localAuthFlowComplete() {
  count("complete");
  if (!completionWaits) {
    return someTokens("at-once");
  }
  std::unique_lock<std::mutex> guard(lock);
  // Outcomes are matched by position and never removed, so an answer given before its call arrives
  // is used at once; the third call takes the third answer.
  const std::size_t mine = static_cast<std::size_t>(arrivals++);
  ++waiting;
  changed.notify_all();
  changed.wait(guard, [&] { return outcomes.size() > mine; });
  --waiting;
  changed.notify_all();
  const Outcome outcome = outcomes[mine];
  if (!outcome.error.empty()) {
    throw nubrix::NubrixException(outcome.error);
  }
  return outcome.tokens;
}

std::string ScriptedClient::localAuthFlowLogout() {
  count("logout");
  return logout();
}

std::vector<NubrixWorkspace> ScriptedClient::listWorkspaces(const std::string&, const std::string&) {
  count("listWorkspaces");
  return {};
}

NubrixUser ScriptedClient::getCurrentUser(const std::string& accessToken) {
  count("getCurrentUser");
  return currentUser(accessToken);
}

NubrixDirectory ScriptedClient::getRootDirectory(const std::string&, std::int64_t) {
  count("getRootDirectory");
  return {};
}

std::vector<NubrixFindRevisionResult> ScriptedClient::findRevision(const std::string&, std::int64_t, const std::string&,
                                                                   const std::string&, const std::string&,
                                                                   const std::string&, bool, bool, bool, bool) {
  count("findRevision");
  return {};
}

NubrixUploadResult ScriptedClient::upload(const std::string&, const NubrixUploadPayload&, bool) {
  count("upload");
  return {};
}

NubrixLocalAuthTokens someTokens(const std::string& access) {
  NubrixLocalAuthTokens tokens;
  tokens.accessToken = access;
  // The refresh token is derived from the access token, so someTokens() gives access-1 and
  // refresh-access-1.
  tokens.refreshToken = "refresh-" + access;
  tokens.expiresAt = "2030-01-01T00:00:00Z";
  return tokens;
}

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The condition is checked before any sleep, so one that is already true returns at once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

UiTest::UiTest() {
  // The world is reset first, then the current thread is marked as the UI thread and one window is
  // added; its id is kept in window.
  creostandin::resetWorld();
  dlg::reset();
  creostandin::markUiThread();
  creostandin::setTextDirectory(PELORIN_RESOURCES_DIR);
  window = creostandin::addWindow();
  sessionManager().clear();
  // Sign-in attempts, a failure and a pending retry request left by an earlier test are discarded.
  supersedeSignInAttempts();
  clearSignInFailure();
  takeSignInRetryRequest();
  ClientProvider::replaceForTesting(client);
  setLevel("DEBUG");
}

UiTest::~UiTest() {
  ClientProvider::replaceForTesting(nullptr);
  sessionManager().clear();
  dlg::reset();
  creostandin::resetWorld();
}

std::vector<std::string> UiTest::messages() const {
  return coretest::messagesOf(log());
}

bool UiTest::logged(const std::string& text) const {
  const auto all = messages();
  return std::find(all.begin(), all.end(), text) != all.end();
}

std::string UiTest::lastPicture(const std::string& dialog) const {
  const auto pictures = dlg::snapshots(dialog);
  return pictures.empty() ? std::string() : dlg::render(pictures.back().view);
}

std::string UiTest::problems() const {
  std::ostringstream out;
  for (const dlg::ListenerRecord& record : dlg::listenerRegistrations()) {
    // A listener is reported when it was never deleted (kept) or was deleted while still attached
    // (attached).
    if (!record.deleted || record.attached) {
      out << "listener on " << record.dialog << "." << record.component << (record.deleted ? " attached" : " kept")
          << "\n";
    }
  }
  for (const dlg::ScriptFailure& failure : dlg::failures()) {
    out << dlg::describe(failure) << "\n";
  }
  for (const std::string& name : dlg::existingDialogs()) {
    out << "dialog left: " << name << "\n";
  }
  for (const creostandin::CallRecord& call : creostandin::offThreadCalls()) {
    out << "off-thread toolkit call: " << call.call << "\n";
  }
  return out.str();
}

void UiTest::expectClean() const {
  EXPECT_EQ(problems(), "");
}

}  // namespace uitest
