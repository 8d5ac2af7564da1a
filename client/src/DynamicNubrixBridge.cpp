/*
 * Loads the service core through loadCoreOnce, binds its 25 exported functions into the bridge's
 * members in a fixed order, and forwards each bridge method to one of them. Every call goes
 * through an invoke overload chosen by the function-pointer type. That overload turns each
 * std::string into a SorvakString view, each int64 id into a uint64 and each bool into a 0 or 1
 * byte. Replies pass through makeResponse, which copies the core's texts into a BridgeResponse and
 * hands their memory back through FreeAllocatedString. Setters without a reply return nothing and
 * skip that step.
 */
#include <nubrix/NubrixBridge.h>
#include <nubrix/NubrixException.h>

#include "CoreLoading.h"

namespace nubrix {
namespace {

// Writes the slot only after the lookup succeeds, so a throw leaves the member as it was.
template <typename Function>
void bindCoreFunction(void* module, const char* name, Function& slot) {
  const CoreFunction function = findCoreFunction(module, name);
  if (function == nullptr) {
    // The message carries the exported name, e.g. "Missing symbol: Upload", so the failing
    // function can be found from the exception text alone.
    throw NubrixException(std::string("Missing symbol: ") + name);
  }
  slot = reinterpret_cast<Function>(function);
}

// A fully constructed bridge never holds a null function; this guards against one that does.
template <typename Function>
Function checked(Function function) {
  // Every bridge method passes its pointer through here before calling it, so a null pointer
  // throws instead of being called.
  if (function == nullptr) {
    throw NubrixException("Sorvak function pointer is null");
  }
  return function;
}

}  // namespace

DynamicNubrixBridge::DynamicNubrixBridge(std::string requestedPath) {
  // May rethrow a load failure that earlier happened in this process, or reject a path different
  // from the one already loaded, before any member is set.
  const LoadedCore core = loadCoreOnce(requestedPath);
  // The handle belongs to the process-wide load state, which never unloads the core.
  module = core.module;
  libraryPath = core.path;
  // Binding order; the first missing name ends the construction.
  bindCoreFunction(module, "Initialize", initializeFn);
  bindCoreFunction(module, "LocalAuthFlowAuthorize", localAuthFlowAuthorizeFn);
  bindCoreFunction(module, "LocalAuthFlowAuthorizeWithTimeout", localAuthFlowAuthorizeWithTimeoutFn);
  bindCoreFunction(module, "LocalAuthFlowComplete", localAuthFlowCompleteFn);
  bindCoreFunction(module, "LocalAuthFlowGenerateAccessToken", localAuthFlowGenerateAccessTokenFn);
  bindCoreFunction(module, "LocalAuthFlowLogout", localAuthFlowLogoutFn);
  bindCoreFunction(module, "GetAllWorkspaces", getAllWorkspacesFn);
  bindCoreFunction(module, "GetWorkspace", getWorkspaceFn);
  bindCoreFunction(module, "GetWorkspaceUser", getWorkspaceUserFn);
  bindCoreFunction(module, "GetCurrentUser", getCurrentUserFn);
  bindCoreFunction(module, "GetRootDirectory", getRootDirectoryFn);
  bindCoreFunction(module, "GetDirectory", getDirectoryFn);
  bindCoreFunction(module, "GetSubDirectories", getSubDirectoriesFn);
  bindCoreFunction(module, "FindRevision", findRevisionFn);
  bindCoreFunction(module, "ListSupportedFileTypes", listSupportedFileTypesFn);
  bindCoreFunction(module, "Upload", uploadFn);
  bindCoreFunction(module, "CreateDirectory", createDirectoryFn);
  bindCoreFunction(module, "SetDebugMode", setDebugModeFn);
  bindCoreFunction(module, "SetUSRegion", setUSRegionFn);
  bindCoreFunction(module, "SetExternalServer", setExternalServerFn);
  bindCoreFunction(module, "SetLogFile", setLogFileFn);
  bindCoreFunction(module, "SetLogLevel", setLogLevelFn);
  bindCoreFunction(module, "CloseLogFile", closeLogFileFn);
  bindCoreFunction(module, "AddServiceInfo", addServiceInfoFn);
  // makeResponse depends on this pointer; the constructor either binds all 25 names or throws, so
  // no reply is read before it is bound.
  bindCoreFunction(module, "FreeAllocatedString", freeAllocatedStringFn);
}

BridgeResponse DynamicNubrixBridge::initialize(const std::string& optionsJson) {
  return invoke(initializeFn, optionsJson);
}

BridgeResponse DynamicNubrixBridge::localAuthFlowAuthorize() {
  return invoke(localAuthFlowAuthorizeFn);
}

BridgeResponse DynamicNubrixBridge::localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) {
  return invoke(localAuthFlowAuthorizeWithTimeoutFn, timeout);
}

BridgeResponse DynamicNubrixBridge::localAuthFlowComplete() {
  return invoke(localAuthFlowCompleteFn);
}

BridgeResponse DynamicNubrixBridge::localAuthFlowGenerateAccessToken(const std::string& text) {
  return invoke(localAuthFlowGenerateAccessTokenFn, text);
}

BridgeResponse DynamicNubrixBridge::localAuthFlowLogout() {
  return invoke(localAuthFlowLogoutFn);
}

BridgeResponse DynamicNubrixBridge::getAllWorkspaces(const std::string& accessToken, const std::string& extraText) {
  return invoke(getAllWorkspacesFn, accessToken, extraText);
}

// The id reaches the core as uint64 through makeSorvakUint64, so a negative id arrives as a large
// unsigned number.
BridgeResponse DynamicNubrixBridge::getWorkspace(const std::string& text, std::int64_t id) {
  return invoke(getWorkspaceFn, text, id);
}

BridgeResponse DynamicNubrixBridge::getWorkspaceUser(const std::string& text, std::int64_t id,
                                                     const std::string& second) {
  return invoke(getWorkspaceUserFn, text, id, second);
}

BridgeResponse DynamicNubrixBridge::getCurrentUser(const std::string& accessToken) {
  return invoke(getCurrentUserFn, accessToken);
}

BridgeResponse DynamicNubrixBridge::getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) {
  return invoke(getRootDirectoryFn, accessToken, workspaceId);
}

BridgeResponse DynamicNubrixBridge::getDirectory(const std::string& text, std::int64_t id, const std::string& second) {
  return invoke(getDirectoryFn, text, id, second);
}

BridgeResponse DynamicNubrixBridge::getSubDirectories(const std::string& text, std::int64_t id,
                                                      const std::string& second) {
  return invoke(getSubDirectoriesFn, text, id, second);
}

// The arguments reach the core in exactly this order; NubrixClient::findRevision puts its extra
// text second and the model id third.
BridgeResponse DynamicNubrixBridge::findRevision(const std::string& first, const std::string& second,
                                                 const std::string& third, const std::string& fourth,
                                                 const std::string& fifth, std::int64_t id, bool option1,
                                                 bool option2, bool option3, bool option4) {
  return invoke(findRevisionFn, first, second, third, fourth, fifth, id, option1, option2, option3, option4);
}

BridgeResponse DynamicNubrixBridge::listSupportedFileTypes(const std::string& text) {
  return invoke(listSupportedFileTypesFn, text);
}

BridgeResponse DynamicNubrixBridge::upload(const std::string& accessToken, const std::string& payloadJson, bool flag) {
  return invoke(uploadFn, accessToken, payloadJson, flag);
}

BridgeResponse DynamicNubrixBridge::createDirectory(const std::string& text, std::int64_t first, std::int64_t second,
                                                    const std::string& name) {
  return invoke(createDirectoryFn, text, first, second, name);
}

// The core's setter has no reply, so there is nothing to copy or hand back.
void DynamicNubrixBridge::setDebugMode(bool on) {
  invoke(setDebugModeFn, on);
}

void DynamicNubrixBridge::setUSRegion(bool on) {
  invoke(setUSRegionFn, on);
}

BridgeResponse DynamicNubrixBridge::setExternalServer(const std::string& text) {
  return invoke(setExternalServerFn, text);
}

void DynamicNubrixBridge::setLogFile(const std::string& path) {
  invoke(setLogFileFn, path);
}

void DynamicNubrixBridge::setLogLevel(const std::string& level) {
  invoke(setLogLevelFn, level);
}

void DynamicNubrixBridge::closeLogFile() {
  invoke(closeLogFileFn);
}

void DynamicNubrixBridge::addServiceInfo(const std::string& name, const std::string& version) {
  invoke(addServiceInfoFn, name, version);
}

// Each view points into one of the caller's strings, which stay alive until this full expression
// ends.
BridgeResponse DynamicNubrixBridge::invoke(SorvakFindRevisionFn fn, const std::string& a, const std::string& b,
                                           const std::string& c, const std::string& d, const std::string& e,
                                           std::int64_t id, bool o1, bool o2, bool o3, bool o4) {
  return makeResponse(checked(fn)(makeSorvakString(a), makeSorvakString(b), makeSorvakString(c), makeSorvakString(d),
                         makeSorvakString(e), makeSorvakUint64(id), makeSorvakBool(o1), makeSorvakBool(o2),
                         makeSorvakBool(o3), makeSorvakBool(o4)));
}

// Both texts are passed as views in their given order.
BridgeResponse DynamicNubrixBridge::invoke(SorvakGetAllWorkspacesFn fn, const std::string& a, const std::string& b) {
  return makeResponse(checked(fn)(makeSorvakString(a), makeSorvakString(b)));
}

BridgeResponse DynamicNubrixBridge::invoke(SorvakUploadFn fn, const std::string& a, const std::string& b, bool flag) {
  return makeResponse(checked(fn)(makeSorvakString(a), makeSorvakString(b), makeSorvakBool(flag)));
}

// Several typedefs in the core's interface name this same signature, so getCurrentUser,
// localAuthFlowGenerateAccessToken, listSupportedFileTypes and setExternalServer also resolve to
// this overload.
BridgeResponse DynamicNubrixBridge::invoke(SorvakInitializeFn fn, const std::string& a) {
  return makeResponse(checked(fn)(makeSorvakString(a)));
}

// getDirectory and getSubDirectories have the same function type and land here too.
BridgeResponse DynamicNubrixBridge::invoke(SorvakGetWorkspaceUserFn fn, const std::string& a, std::int64_t id,
                                           const std::string& b) {
  return makeResponse(checked(fn)(makeSorvakString(a), makeSorvakUint64(id), makeSorvakString(b)));
}

BridgeResponse DynamicNubrixBridge::invoke(SorvakCreateDirectoryFn fn, const std::string& a, std::int64_t first,
                                           std::int64_t second, const std::string& b) {
  return makeResponse(
      checked(fn)(makeSorvakString(a), makeSorvakUint64(first), makeSorvakUint64(second), makeSorvakString(b)));
}

// getRootDirectory's function type is identical, so it uses this overload as well.
BridgeResponse DynamicNubrixBridge::invoke(SorvakGetWorkspaceFn fn, const std::string& a, std::int64_t id) {
  return makeResponse(checked(fn)(makeSorvakString(a), makeSorvakUint64(id)));
}

// localAuthFlowComplete and localAuthFlowLogout share this function type and come here too.
BridgeResponse DynamicNubrixBridge::invoke(SorvakLocalAuthFlowAuthorizeFn fn) {
  return makeResponse(checked(fn)());
}

// The time-out is the one number that reaches the core signed.
BridgeResponse DynamicNubrixBridge::invoke(SorvakLocalAuthFlowAuthorizeWithTimeoutFn fn, std::int64_t timeout) {
  return makeResponse(checked(fn)(timeout));
}

// setUSRegion has the same function type and also lands here.
void DynamicNubrixBridge::invoke(SorvakSetDebugModeFn fn, bool on) {
  checked(fn)(makeSorvakBool(on));
}

void DynamicNubrixBridge::invoke(SorvakAddServiceInfoFn fn, const std::string& a, const std::string& b) {
  checked(fn)(makeSorvakString(a), makeSorvakString(b));
}

// setLogLevel shares this function type and comes here too.
void DynamicNubrixBridge::invoke(SorvakSetLogFileFn fn, const std::string& a) {
  checked(fn)(makeSorvakString(a));
}

void DynamicNubrixBridge::invoke(SorvakCloseLogFileFn fn) {
  checked(fn)();
}

// A view of the caller's text, which outlives the call; an empty text still has a valid pointer.
DynamicNubrixBridge::SorvakString DynamicNubrixBridge::makeSorvakString(const std::string& text) {
  // SorvakString needs no terminating zero; "abc" gives length 3.
  return SorvakString{text.data(), static_cast<std::int64_t>(text.size())};
}

// The bits are kept as they are: 42 stays 42, and -1 becomes 18446744073709551615.
std::uint64_t DynamicNubrixBridge::makeSorvakUint64(std::int64_t value) {
  return static_cast<std::uint64_t>(value);
}

// Gives 1 for true and 0 for false, the byte form every flag of the core takes.
std::uint8_t DynamicNubrixBridge::makeSorvakBool(bool value) {
  return value ? 1 : 0;
}

// Each text is copied and handed back at once, payload first, so no memory of the core
// outlives the call.
BridgeResponse DynamicNubrixBridge::makeResponse(SorvakStringReturnHolder holder) const {
  BridgeResponse response;
  // A null pointer leaves the matching text empty, so a caller cannot tell an absent text from an
  // empty one.
  if (holder.payload != nullptr) {
    response.payload = holder.payload;
    freeAllocatedStringFn(holder.payload);
  }
  if (holder.error != nullptr) {
    response.error = holder.error;
    freeAllocatedStringFn(holder.error);
  }
  return response;
}

}  // namespace nubrix
