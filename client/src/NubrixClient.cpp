/*
 * Wraps a NubrixBridgeInterface in typed calls. Each method logs, sends its arguments through the
 * bridge, turns a non-empty error text into a logged NubrixException and parses the payload text
 * into records. The client registers its own name and version with the core once, tracked by
 * serviceInfoRegistered, before any bridge call except initialize's own. Some replies are not
 * failures: FindRevision's not-found answer yields an empty list, and Logout's revocation error
 * sent with an address yields the address. Upload's errors go into the result. Log lines go to the
 * optional logger with a "[nubrix] " prefix and are skipped when there is none.
 */
#include <nubrix/NubrixClient.h>

#include "ErrorText.h"
#include "RequestText.h"
#include "SecretRedaction.h"

#include <utility>

namespace nubrix {
namespace {

// Matched as substrings anywhere in the core's error text, not as the whole text.
constexpr const char* kRevisionNotFoundStatus = "received non-200 status code: 404";
constexpr const char* kRevisionNotFoundMessage =
    "The revision or asset you requested does not exist or you do not have permission to access it.";

// The core's answer when no revision matches: an empty result, not a failure.
bool isRevisionNotFound(const std::string& error) {
  // Both parts are required: a 404 with another message, or this message with another status,
  // still reaches failOnCoreError and throws.
  return error.find(kRevisionNotFoundStatus) != std::string::npos &&
         error.find(kRevisionNotFoundMessage) != std::string::npos;
}

const char* switchText(bool on) {
  return on ? "true" : "false";
}

}  // namespace

// Also the version registered with the core under the name nubrix and shown in the constructor's
// log line.
std::string versionString() {
  return "1.0.0";
}

NubrixClient::NubrixClient(std::shared_ptr<NubrixBridgeInterface> bridgeInstance,
                           std::shared_ptr<INubrixLogger> loggerInstance)
    : bridge(std::move(bridgeInstance)), logger(std::move(loggerInstance)) {
  // Checked once here because every method dereferences the bridge without checking again.
  if (!bridge) {
    throw NubrixException("NubrixClient requires a bridge instance");
  }
  logDebug("NubrixClient initialized (nubrix " + versionString() + ")");
}

void NubrixClient::initialize(const NubrixInitializeOptions& options) {
  logDebug("Calling Initialize with typed options");
  nlohmann::json document;
  // to_json builds the document, and requestText turns it into the text that the string overload
  // sends.
  to_json(document, options);
  initialize(requestText(document));
}

// Registers the client library only once the core has accepted the options, so the core sees
// Initialize first.
void NubrixClient::initialize(const std::string& optionsJson) {
  logDebug("Calling Initialize");
  const BridgeResponse reply = bridge->initialize(optionsJson);
  failOnCoreError("Initialize", reply.error);
  ensureNubrixServiceInfoRegistered();
}

std::string NubrixClient::localAuthFlowAuthorize() const {
  startCall("LocalAuthFlowAuthorize");
  BridgeResponse reply = bridge->localAuthFlowAuthorize();
  // Only the error text is redacted; the payload is returned as the bridge gave it.
  failOnCoreError("LocalAuthFlowAuthorize", redactSignInSecrets(reply.error));
  return std::move(reply.payload);
}

std::string NubrixClient::localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) const {
  startCall("LocalAuthFlowAuthorizeWithTimeout");
  BridgeResponse reply = bridge->localAuthFlowAuthorizeWithTimeout(timeout);
  failOnCoreError("LocalAuthFlowAuthorizeWithTimeout", redactSignInSecrets(reply.error));
  return std::move(reply.payload);
}

NubrixLocalAuthTokens NubrixClient::localAuthFlowComplete() const {
  startCall("LocalAuthFlowComplete");
  const BridgeResponse reply = bridge->localAuthFlowComplete();
  failOnCoreError("LocalAuthFlowComplete", redactSignInSecrets(reply.error));
  return parseLocalAuthTokens(reply.payload);
}

NubrixLocalAuthTokens NubrixClient::localAuthFlowGenerateAccessToken(const std::string& text) const {
  startCall("LocalAuthFlowGenerateAccessToken");
  const BridgeResponse reply = bridge->localAuthFlowGenerateAccessToken(text);
  failOnCoreError("LocalAuthFlowGenerateAccessToken", redactSignInSecrets(reply.error, text));
  return parseLocalAuthTokens(reply.payload);
}

// A failed token revocation still yields the sign-out address, which the caller must open.
std::string NubrixClient::localAuthFlowLogout() const {
  startCall("LocalAuthFlowLogout");
  BridgeResponse reply = bridge->localAuthFlowLogout();
  // Both texts must be non-empty. An error without an address still throws below, and with no
  // error the payload is returned even if it is empty.
  if (!reply.error.empty() && !reply.payload.empty()) {
    logWarning("LocalAuthFlowLogout token revocation failed, continuing with logout URL: " +
               redactSignInSecrets(reply.error));
    return std::move(reply.payload);
  }
  failOnCoreError("LocalAuthFlowLogout", redactSignInSecrets(reply.error));
  return std::move(reply.payload);
}

std::vector<NubrixWorkspace> NubrixClient::listWorkspaces(const std::string& accessToken,
                                                          const std::string& extraText) const {
  startCall("GetAllWorkspaces");
  const BridgeResponse reply = bridge->getAllWorkspaces(accessToken, extraText);
  failOnCoreError("GetAllWorkspaces", reply.error);
  // An empty payload means no workspaces here, while getWorkspace treats it as a failure.
  if (reply.payload.empty()) {
    return {};
  }
  return parseWorkspacesPayload(reply.payload);
}

NubrixWorkspace NubrixClient::getWorkspace(const std::string& accessToken, std::int64_t workspaceId) const {
  startCall("GetWorkspace");
  const BridgeResponse reply = bridge->getWorkspace(accessToken, workspaceId);
  failOnCoreError("GetWorkspace", reply.error);
  if (reply.payload.empty()) {
    const char* const text = "GetWorkspace returned an empty payload";
    logError(text);
    throw NubrixException(text);
  }
  return parseSingleWorkspacePayload(reply.payload);
}

NubrixUser NubrixClient::getWorkspaceUser(const std::string& accessToken, std::int64_t workspaceId,
                                          std::int64_t userId) const {
  startCall("GetWorkspaceUser");
  // The user id travels as decimal text, e.g. 42 as "42", while the workspace id stays numeric.
  const BridgeResponse reply = bridge->getWorkspaceUser(accessToken, workspaceId, std::to_string(userId));
  failOnCoreError("GetWorkspaceUser", reply.error);
  return parseUserPayload(reply.payload);
}

NubrixUser NubrixClient::getCurrentUser(const std::string& accessToken) const {
  startCall("GetCurrentUser");
  const BridgeResponse reply = bridge->getCurrentUser(accessToken);
  failOnCoreError("GetCurrentUser", reply.error);
  return parseUserPayload(reply.payload);
}

NubrixDirectory NubrixClient::getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) const {
  startCall("GetRootDirectory");
  const BridgeResponse reply = bridge->getRootDirectory(accessToken, workspaceId);
  failOnCoreError("GetRootDirectory", reply.error);
  return parseDirectoryPayload(reply.payload);
}

NubrixDirectory NubrixClient::getDirectory(const std::string& accessToken, std::int64_t workspaceId,
                                           std::int64_t directoryId) const {
  startCall("GetDirectory");
  // The directory id is sent as decimal text, the workspace id as a number.
  const BridgeResponse reply = bridge->getDirectory(accessToken, workspaceId, std::to_string(directoryId));
  failOnCoreError("GetDirectory", reply.error);
  return parseDirectoryPayload(reply.payload);
}

std::vector<NubrixDirectory> NubrixClient::listSubDirectories(const std::string& accessToken,
                                                              std::int64_t workspaceId,
                                                              std::int64_t directoryId) const {
  startCall("GetSubDirectories");
  const BridgeResponse reply = bridge->getSubDirectories(accessToken, workspaceId, std::to_string(directoryId));
  failOnCoreError("GetSubDirectories", reply.error);
  if (reply.payload.empty()) {
    return {};
  }
  return parseDirectoryListPayload(reply.payload);
}

std::vector<NubrixFindRevisionResult> NubrixClient::findRevision(
    const std::string& accessToken, std::int64_t workspaceId, const std::string& modelId,
    const std::string& sourceRevisionVersion, const std::string& sourceRevisionId, const std::string& extraText,
    bool option1, bool option2, bool option3, bool option4) const {
  startCall("FindRevision");
  // The argument order differs from this method's own: the extra text goes second and the model id
  // third, matching the bridge's parameter list.
  const BridgeResponse reply = bridge->findRevision(accessToken, extraText, modelId, sourceRevisionVersion,
                                                    sourceRevisionId, workspaceId, option1, option2, option3,
                                                    option4);
  // Tested before failOnCoreError so the not-found answer returns an empty list instead of
  // throwing; any payload sent with it is ignored.
  if (isRevisionNotFound(reply.error)) {
    return {};
  }
  failOnCoreError("FindRevision", reply.error);
  if (reply.payload.empty()) {
    return {};
  }
  return parseFindRevisionPayload(reply.payload);
}

std::vector<std::string> NubrixClient::listSupportedFileTypes(const std::string& text) const {
  startCall("ListSupportedFileTypes");
  const BridgeResponse reply = bridge->listSupportedFileTypes(text);
  failOnCoreError("ListSupportedFileTypes", reply.error);
  if (reply.payload.empty()) {
    return {};
  }
  return parseStringListPayload(reply.payload);
}

// The core's upload errors are results, not failures: they come back in the result's list.
NubrixUploadResult NubrixClient::upload(const std::string& accessToken, const NubrixUploadPayload& payload,
                                        bool flag) const {
  startCall("Upload");
  nlohmann::json document;
  to_json(document, payload);
  const BridgeResponse reply = bridge->upload(accessToken, requestText(document), flag);
  // parseUploadPayload receives the error text along with the payload; the core's errors are not
  // checked here.
  return parseUploadPayload(reply.payload, reply.error);
}

NubrixDirectory NubrixClient::createDirectory(const std::string& accessToken, std::int64_t first,
                                              std::int64_t second, const std::string& name) const {
  startCall("CreateDirectory");
  const BridgeResponse reply = bridge->createDirectory(accessToken, first, second, name);
  failOnCoreError("CreateDirectory", reply.error);
  return parseDirectoryPayload(reply.payload);
}

void NubrixClient::setDebugMode(bool on) {
  // Even setters register the client's entry first, so the core has it before any setting arrives.
  ensureNubrixServiceInfoRegistered();
  logDebug(std::string("Setting debug mode: ") + switchText(on));
  bridge->setDebugMode(on);
}

void NubrixClient::setUSRegion(bool on) {
  ensureNubrixServiceInfoRegistered();
  logDebug(std::string("Setting US region: ") + switchText(on));
  bridge->setUSRegion(on);
}

void NubrixClient::setExternalServer(const std::string& text) {
  ensureNubrixServiceInfoRegistered();
  logDebug("Setting external server configuration");
  // The only setter with a reply; a core error throws here as it does for requests.
  const BridgeResponse reply = bridge->setExternalServer(text);
  failOnCoreError("SetExternalServer", reply.error);
}

void NubrixClient::setLogFile(const std::string& path) {
  ensureNubrixServiceInfoRegistered();
  logDebug("Setting sorvak log file: " + path);
  bridge->setLogFile(path);
}

void NubrixClient::setLogLevel(const std::string& level) {
  ensureNubrixServiceInfoRegistered();
  logDebug("Setting sorvak log level: " + level);
  bridge->setLogLevel(level);
}

void NubrixClient::closeLogFile() {
  ensureNubrixServiceInfoRegistered();
  logDebug("Closing sorvak log file");
  bridge->closeLogFile();
}

// The client library's own entry is registered by the client itself and never overridden.
void NubrixClient::addServiceInfo(const std::map<std::string, std::string>& entries) {
  ensureNubrixServiceInfoRegistered();
  for (const auto& [name, version] : entries) {
    // Entries are dropped silently: {"tool","1.2"} is sent, while {"nubrix","9"} and {"x",""} are
    // skipped.
    if (name.empty() || version.empty() || name == "nubrix") {
      continue;
    }
    bridge->addServiceInfo(name, version);
  }
}

void NubrixClient::ensureNubrixServiceInfoRegistered() const {
  if (serviceInfoRegistered.load()) {
    return;
  }
  bridge->addServiceInfo("nubrix", versionString());
  // Set only after the bridge call returns, so if addServiceInfo throws the flag stays false and
  // the next call tries again.
  serviceInfoRegistered.store(true);
}

// Every request method begins here, so registration happens before the core is asked anything.
void NubrixClient::startCall(const char* function) const {
  ensureNubrixServiceInfoRegistered();
  logDebug(std::string("Calling ") + function);
}

void NubrixClient::failOnCoreError(const char* function, const std::string& error) const {
  if (error.empty()) {
    return;
  }
  // E.g. function "GetWorkspace" with error "timeout" gives "GetWorkspace failed: timeout".
  const std::string text = composeErrorText(std::string(function) + " failed", error);
  logError(text);
  // The same text is logged and thrown, so the log matches what the caller catches.
  throw NubrixException(text);
}

void NubrixClient::logDebug(const std::string& message) const {
  if (logger) {
    // The prefixed string is a temporary, so the pointer stays valid only while the logger call
    // runs.
    logger->debug(("[nubrix] " + message).c_str());
  }
}

void NubrixClient::logInfo(const std::string& message) const {
  if (logger) {
    logger->info(("[nubrix] " + message).c_str());
  }
}

void NubrixClient::logWarning(const std::string& message) const {
  if (logger) {
    logger->warning(("[nubrix] " + message).c_str());
  }
}

void NubrixClient::logError(const std::string& message) const {
  if (logger) {
    logger->error(("[nubrix] " + message).c_str());
  }
}

}  // namespace nubrix
