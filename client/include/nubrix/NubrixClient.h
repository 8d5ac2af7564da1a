// The typed client of the Pelorin service: one call of the service core per operation.
#pragma once

#include <nubrix/Export.h>
#include <nubrix/NubrixBridge.h>
#include <nubrix/NubrixException.h>
#include <nubrix/Records.h>
#include <nubrix/RequestDocuments.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nubrix {

// Implemented by the caller. Messages begin with "[nubrix] " and live only during the call.
class INubrixLogger {
 public:
  // Each takes a C string valid only for the call, so an implementation that keeps a message must
  // copy it.
  virtual void debug(const char* message) = 0;
  virtual void info(const char* message) = 0;
  virtual void warning(const char* message) = 0;
  virtual void error(const char* message) = 0;
  virtual ~INubrixLogger() = default;
};

NUBRIX_API std::string versionString();

class NUBRIX_API NubrixClient {
 public:
  // Shares ownership of both, so the bridge lives at least as long as the client; the benchmark
  // passes a null logger.
  NubrixClient(std::shared_ptr<NubrixBridgeInterface> bridge, std::shared_ptr<INubrixLogger> logger);

  void initialize(const NubrixInitializeOptions& options);
  void initialize(const std::string& optionsJson);

  // Operations are const, since their only state change is the mutable serviceInfoRegistered flag;
  // this lets a const client, as in the benchmark, call them.
  std::string localAuthFlowAuthorize() const;
  std::string localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) const;
  NubrixLocalAuthTokens localAuthFlowComplete() const;
  NubrixLocalAuthTokens localAuthFlowGenerateAccessToken(const std::string& text) const;
  std::string localAuthFlowLogout() const;

  std::vector<NubrixWorkspace> listWorkspaces(const std::string& accessToken, const std::string& extraText) const;
  NubrixWorkspace getWorkspace(const std::string& accessToken, std::int64_t workspaceId) const;
  // userId is numeric here, while the matching bridge slot takes text as its third argument.
  NubrixUser getWorkspaceUser(const std::string& accessToken, std::int64_t workspaceId, std::int64_t userId) const;
  NubrixUser getCurrentUser(const std::string& accessToken) const;
  NubrixDirectory getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) const;
  NubrixDirectory getDirectory(const std::string& accessToken, std::int64_t workspaceId,
                               std::int64_t directoryId) const;
  std::vector<NubrixDirectory> listSubDirectories(const std::string& accessToken, std::int64_t workspaceId,
                                                  std::int64_t directoryId) const;
  std::vector<NubrixFindRevisionResult> findRevision(const std::string& accessToken, std::int64_t workspaceId,
                                                     const std::string& modelId,
                                                     const std::string& sourceRevisionVersion,
                                                     const std::string& sourceRevisionId,
                                                     const std::string& extraText, bool option1, bool option2,
                                                     bool option3, bool option4) const;
  std::vector<std::string> listSupportedFileTypes(const std::string& text) const;
  NubrixUploadResult upload(const std::string& accessToken, const NubrixUploadPayload& payload, bool flag) const;
  NubrixDirectory createDirectory(const std::string& accessToken, std::int64_t first, std::int64_t second,
                                  const std::string& name) const;

  // The setters are non-const, unlike the operations.
  void setDebugMode(bool on);
  void setUSRegion(bool on);
  void setExternalServer(const std::string& text);
  void setLogFile(const std::string& path);
  void setLogLevel(const std::string& level);
  void closeLogFile();
  // Takes a whole map, while the bridge slot takes one name and version pair per call.
  void addServiceInfo(const std::map<std::string, std::string>& entries);

 private:
  // Const and backed by the mutable atomic flag below, so const operations can trigger the
  // one-time registration.
  void ensureNubrixServiceInfoRegistered() const;
  // Registration, then "Calling <function>" at debug level.
  void startCall(const char* function) const;
  // A non-empty error is logged and thrown as "<function> failed: <error>".
  void failOnCoreError(const char* function, const std::string& error) const;
  void logDebug(const std::string& message) const;
  void logInfo(const std::string& message) const;
  void logWarning(const std::string& message) const;
  void logError(const std::string& message) const;

  // Static parsers turn payload text into records. parseWorkspace and parseRevision take a single
  // JSON value rather than text, the element form of the list parsers.
  static NubrixLocalAuthTokens parseLocalAuthTokens(const std::string& payload);
  static NubrixUser parseUserPayload(const std::string& payload);
  static NubrixWorkspace parseWorkspace(const nlohmann::json& value);
  static std::vector<NubrixWorkspace> parseWorkspacesPayload(const std::string& payload);
  static NubrixWorkspace parseSingleWorkspacePayload(const std::string& payload);
  static NubrixDirectory parseDirectoryPayload(const std::string& payload);
  static std::vector<NubrixDirectory> parseDirectoryListPayload(const std::string& payload);
  static NubrixFindRevisionResult parseRevision(const nlohmann::json& value);
  static std::vector<NubrixFindRevisionResult> parseFindRevisionPayload(const std::string& payload);
  static std::vector<std::string> parseStringListPayload(const std::string& payload);
  // Unlike the other parsers, this one also receives the core's error text along with the payload.
  static NubrixUploadResult parseUploadPayload(const std::string& payload, const std::string& error);

  // Every operation goes through this bridge, real or fake; it is set once in the constructor.
  std::shared_ptr<NubrixBridgeInterface> bridge;
  std::shared_ptr<INubrixLogger> logger;
  // Atomic so that first operations made from two threads at once stay well-defined.
  mutable std::atomic<bool> serviceInfoRegistered{false};
};

}  // namespace nubrix
