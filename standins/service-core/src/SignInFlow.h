// The browser sign-in: LocalAuthFlowAuthorize opens a flow with a fresh state nonce and
// LocalAuthFlowComplete blocks until the flow ends: at once, after a delay, when the stand-in
// browser visits the sign-in address, when a test ends it, or when its time-out passes.
#pragma once

#include "Reply.h"
#include "Scenario.h"
#include "Sessions.h"
#include "TokenMask.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace sorvakstandin {

struct ServerSettings {
  std::string loginUrl = "https://login.pelorin.example/authorize";
  std::string serverUrl = "https://app.pelorin.example";
  std::string clientId = "pelorin-standin";
  std::string audience = "https://api.pelorin.example";
};

class SignInFlow {
 public:
  SignInFlow(Sessions& sessions, TokenMask& mask);

  // New settings; a flow under way ends with `reason` for its waiters.
  void restart(const SignInSettings& settings, const std::string& reason);
  // Opens a new flow (ending the one under way) and gives its sign-in address. Minutes from 1
  // bound the wait; others mean the scenario's default.
  std::string authorize(const ServerSettings& server, std::int64_t timeoutMinutes);
  Reply complete();
  bool visit(const std::string& address);
  // Ends the flow under way: with tokens, or with `error`.
  bool finish(const std::optional<std::string>& error);

  std::int64_t waiting() const;
  bool pending() const;

 private:
  enum class State { Idle, Waiting, Succeeded, Failed };
  using Clock = std::chrono::steady_clock;

  void endFlow(const std::string& reason);
  Reply outcome();

  Sessions& sessions;
  TokenMask& mask;
  mutable std::mutex mutex;
  std::condition_variable changed;
  SignInSettings settings;
  std::uint64_t generation = 0;
  State state = State::Idle;
  std::string nonce;
  std::string loginBase;
  std::string failure;
  std::string endReason;
  std::int64_t timeoutMinutes = 0;
  Clock::time_point readyAt;
  Clock::time_point deadline;
  std::int64_t waiters = 0;
};

}  // namespace sorvakstandin
