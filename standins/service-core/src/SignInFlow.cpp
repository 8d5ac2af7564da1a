/*
 * Runs one sign-in flow at a time for the service core, guarded by a single mutex and a condition
 * variable. authorize starts a flow and returns its sign-in address. complete blocks until the
 * flow ends and returns its reply. visit, finish, restart or a newer authorize end it. A
 * generation counter tells each blocked complete whether its own flow was replaced. When a flow
 * succeeds, outcome turns it into freshly issued tokens from Sessions.
 */
#include "SignInFlow.h"

#include "Documents.h"
#include "Platform.h"
#include "Urls.h"

#include <algorithm>

namespace sorvakstandin {
namespace {

// Longer time-outs are cut here so a scaled deadline cannot overflow.
constexpr std::int64_t kLongestTimeoutMinutes = 100000;
constexpr const char* kRedirectUri = "http://127.0.0.1:53682/callback";

}  // namespace

SignInFlow::SignInFlow(Sessions& sessions, TokenMask& mask) : sessions(sessions), mask(mask) {}

// Callers must hold the mutex. Bumping the generation makes every complete still waiting on the
// old flow fail with `reason`.
void SignInFlow::endFlow(const std::string& reason) {
  ++generation;
  state = State::Idle;
  endReason = reason;
  changed.notify_all();
}

void SignInFlow::restart(const SignInSettings& newSettings, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex);
  settings = newSettings;
  endFlow(reason);
}

std::string SignInFlow::authorize(const ServerSettings& server, std::int64_t minutes) {
  std::lock_guard<std::mutex> lock(mutex);
  endFlow("sign-in superseded by a new authorization");
  nonce = randomHex(16);
  // Registered so the nonce is shown as its label wherever the address is written down.
  mask.remember(nonce, SecretKind::SignInState);
  loginBase = addressBase(server.loginUrl);
  // Zero or negative minutes take the scenario default, and 250000 is cut to 100000.
  timeoutMinutes = minutes >= 1 ? std::min(minutes, kLongestTimeoutMinutes) : settings.defaultTimeoutMinutes;
  const Clock::time_point now = Clock::now();
  // For example, 5 minutes with a minuteMs of 60000 gives a deadline 300000 ms from now.
  deadline = now + std::chrono::milliseconds(timeoutMinutes * settings.minuteMs);
  readyAt = now + std::chrono::milliseconds(settings.delayMs);
  // Immediate mode succeeds at once, so the next complete returns tokens without waiting.
  state = settings.mode == SignInMode::Immediate ? State::Succeeded : State::Waiting;
  return withQuery(server.loginUrl, "response_type=code&client_id=" + percentEncode(server.clientId) +
                                        "&audience=" + percentEncode(server.audience) +
                                        "&redirect_uri=" + percentEncode(kRedirectUri) + "&state=" + nonce);
}

// Called with the mutex held. It puts the flow back to Idle, so only one waiter takes the result.
// A stored failure wins over a scenario error, and tokens are issued only when neither is set.
Reply SignInFlow::outcome() {
  if (state == State::Failed) {
    state = State::Idle;
    return Reply::fail(failure);
  }
  state = State::Idle;
  if (settings.error) return Reply::fail(*settings.error);
  return Reply::ok(compact(tokensDocument(sessions.issue(settings.userId))));
}

Reply SignInFlow::complete() {
  std::unique_lock<std::mutex> lock(mutex);
  if (state == State::Idle) return Reply::fail("no sign-in in progress: LocalAuthFlowAuthorize first");
  const std::uint64_t flow = generation;
  // Counted for waiting() while this call is inside the loop.
  ++waiters;
  Reply reply;
  // Every wake, spurious or not, re-checks all conditions in this order: replaced flow, then ready
  // result, then time-out.
  for (;;) {
    if (generation != flow) {
      reply = Reply::fail(endReason);
      break;
    }
    const Clock::time_point now = Clock::now();
    // Delay mode has nobody to notify it, so the flow turns successful here once readyAt has
    // passed.
    if (state == State::Waiting && settings.mode == SignInMode::Delay && now >= readyAt) state = State::Succeeded;
    if (state == State::Succeeded || state == State::Failed) {
      reply = outcome();
      break;
    }
    if (now >= deadline) {
      state = State::Idle;
      // For example, "sign-in timed out after 5 minute(s)".
      reply = Reply::fail("sign-in timed out after " + std::to_string(timeoutMinutes) + " minute(s)");
      break;
    }
    Clock::time_point wake = deadline;
    // In Delay mode it also wakes at readyAt.
    if (settings.mode == SignInMode::Delay) wake = std::min(wake, readyAt);
    changed.wait_until(lock, wake);
  }
  --waiters;
  return reply;
}

bool SignInFlow::visit(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex);
  if (state != State::Waiting || settings.mode != SignInMode::Browser) return false;
  // The visited address must have the login address's base and a state parameter equal to the
  // nonce. A missing state yields nullopt and never matches.
  if (addressBase(address) != loginBase || queryParameter(address, "state") != nonce) return false;
  state = State::Succeeded;
  changed.notify_all();
  return true;
}

// Works in any mode while the flow is Waiting. An error ends it as Failed with that text, and no
// error ends it as Succeeded.
bool SignInFlow::finish(const std::optional<std::string>& error) {
  std::lock_guard<std::mutex> lock(mutex);
  if (state != State::Waiting) return false;
  state = error ? State::Failed : State::Succeeded;
  failure = error.value_or("");
  changed.notify_all();
  return true;
}

std::int64_t SignInFlow::waiting() const {
  std::lock_guard<std::mutex> lock(mutex);
  return waiters;
}

bool SignInFlow::pending() const {
  std::lock_guard<std::mutex> lock(mutex);
  return state != State::Idle;
}

}  // namespace sorvakstandin
