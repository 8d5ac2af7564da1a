// The stand-in service: one per process, made on first use and never destroyed (a thread may
// still wait in LocalAuthFlowComplete while the process ends).
#pragma once

#include "Arguments.h"
#include "CallLog.h"
#include "CallNumbering.h"
#include "Faults.h"
#include "Functions.h"
#include "Model.h"
#include "Reply.h"
#include "Scenario.h"
#include "Sessions.h"
#include "SignInFlow.h"
#include "StateStore.h"
#include "TokenMask.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace sorvakstandin {

struct CoreSettings {
  bool initialized = false;
  ServerSettings server;
  std::optional<std::string> logFile;
  std::optional<std::string> logLevel;
  std::optional<bool> disableStdStreams;
  std::optional<bool> debugMode;
  std::optional<bool> usRegion;
  std::map<std::string, std::string> serviceInfo;
};

class Service {
 public:
  static Service& instance();

  Reply call(Function function, const Arguments& arguments);
  void callWithoutReply(Function function, const Arguments& arguments);

  // Null arguments: the environment, else the built-in defaults. False when the scenario or
  // the state directory cannot be used.
  bool reset(const char* scenarioText, const char* stateDirectory);
  bool browserVisit(const std::string& address);
  bool finishSignIn(const std::optional<std::string>& error);
  std::int64_t waitingCompletions() const;
  void expireTokens();
  bool addFault(const std::string& ruleJson);
  void clearFaults();
  CallNumbering& numbering() { return numbered; }
  std::string callLog() const;
  std::string status() const;

 private:
  Service();

  Reply answer(Function function, const Arguments& arguments);

  // Settings (ServiceSettings.cpp).
  Reply initialize(const std::string& optionsJson);
  Reply setExternalServer(const std::string& configJson);
  void applySetter(Function function, const Arguments& arguments);

  // Sign-in and sign-out (ServiceSignIn.cpp).
  Reply authorize(std::int64_t timeoutMinutes);
  Reply generateAccessToken(const std::string& refreshToken);
  Reply logout();

  // Account look-ups (ServiceAccount.cpp); the caller holds `mutex`.
  Reply accountCall(Function function, std::int64_t userId, const Arguments& arguments);
  Reply listWorkspaces(std::int64_t userId) const;
  Reply workspace(std::int64_t userId, std::uint64_t workspaceId);
  Reply workspaceUser(std::int64_t userId, std::uint64_t workspaceId, const std::string& memberId);
  Reply currentUser(std::int64_t userId) const;
  Reply directory(std::int64_t userId, std::uint64_t workspaceId, std::optional<std::string> directoryId);
  Reply subDirectories(std::int64_t userId, std::uint64_t workspaceId, const std::string& directoryId);
  Reply createDirectory(std::int64_t userId, std::uint64_t workspaceId, std::uint64_t parentId,
                        const std::string& name);
  Reply supportedFileTypes() const;

  // Revisions (ServiceUpload.cpp); the caller holds `mutex`.
  Reply upload(std::int64_t userId, const std::string& payloadJson);
  Reply findRevision(std::int64_t userId, const std::string& modelId, std::uint64_t workspaceId);
  std::string fileAddress(const Workspace& workspace, const Revision& revision, bool primary) const;
  std::string webAddress() const;

  mutable std::mutex mutex;  // everything below but the members with their own locks
  std::string startError;
  Scenario scenario;
  World world;
  StateStore store;
  CoreSettings settings;

  TokenMask mask;
  Sessions sessions{mask};
  SignInFlow signIn{sessions, mask};
  CallLog calls{mask};
  FaultTable faults;
  CallNumbering numbered;
};

}  // namespace sorvakstandin
