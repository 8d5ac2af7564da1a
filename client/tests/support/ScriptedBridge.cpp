/*
 * Implements the fake bridge: each interface method formats its arguments into one text, in slot
 * order, and hands it with the C function name to answer or record. record appends "Name(args)" to
 * calls; answer records first and then returns the scripted reply for that name, or an empty
 * BridgeResponse when none was set. Methods with no result only record. addServiceInfo can be made
 * to throw once, and RecordingLogger picks its lines by level prefix.
 */
#include "ScriptedBridge.h"

#include <nubrix/NubrixException.h>

#include <initializer_list>

namespace nubrix_test {
namespace {

// Adds double quotes around the text and escapes nothing inside it: `ab` becomes `"ab"`.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Joins parts with ", " and puts no separator before the first: {"\"t\"", "1"} gives `"t", 1`. The
// check is on the output being empty, so an empty leading part would also drop the separator
// before the next part.
std::string args(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    out += out.empty() ? part : ", " + part;
  }
  return out;
}

// Switches are logged as 1 or 0, never as true or false.
std::string flag(bool on) {
  return on ? "1" : "0";
}

}  // namespace

void ScriptedBridge::record(const std::string& function, const std::string& arguments) {
  calls.push_back(function + "(" + arguments + ")");
}

// Records before looking up the reply, so a call is logged even when it gets the empty default
// reply. A scripted reply answers every later call of that function until it is replaced.
nubrix::BridgeResponse ScriptedBridge::answer(const std::string& function, const std::string& arguments) {
  record(function, arguments);
  const auto scripted = replies.find(function);
  return scripted == replies.end() ? nubrix::BridgeResponse{} : scripted->second;
}

nubrix::BridgeResponse ScriptedBridge::initialize(const std::string& optionsJson) {
  return answer("Initialize", quoted(optionsJson));
}

nubrix::BridgeResponse ScriptedBridge::localAuthFlowAuthorize() {
  return answer("LocalAuthFlowAuthorize", "");
}

nubrix::BridgeResponse ScriptedBridge::localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) {
  return answer("LocalAuthFlowAuthorizeWithTimeout", std::to_string(timeout));
}

nubrix::BridgeResponse ScriptedBridge::localAuthFlowComplete() {
  return answer("LocalAuthFlowComplete", "");
}

nubrix::BridgeResponse ScriptedBridge::localAuthFlowGenerateAccessToken(const std::string& text) {
  return answer("LocalAuthFlowGenerateAccessToken", quoted(text));
}

nubrix::BridgeResponse ScriptedBridge::localAuthFlowLogout() {
  return answer("LocalAuthFlowLogout", "");
}

nubrix::BridgeResponse ScriptedBridge::getAllWorkspaces(const std::string& accessToken, const std::string& extraText) {
  return answer("GetAllWorkspaces", args({quoted(accessToken), quoted(extraText)}));
}

nubrix::BridgeResponse ScriptedBridge::getWorkspace(const std::string& text, std::int64_t id) {
  return answer("GetWorkspace", args({quoted(text), std::to_string(id)}));
}

nubrix::BridgeResponse ScriptedBridge::getWorkspaceUser(const std::string& text, std::int64_t id,
                                                        const std::string& second) {
  return answer("GetWorkspaceUser", args({quoted(text), std::to_string(id), quoted(second)}));
}

nubrix::BridgeResponse ScriptedBridge::getCurrentUser(const std::string& accessToken) {
  return answer("GetCurrentUser", quoted(accessToken));
}

nubrix::BridgeResponse ScriptedBridge::getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) {
  return answer("GetRootDirectory", args({quoted(accessToken), std::to_string(workspaceId)}));
}

nubrix::BridgeResponse ScriptedBridge::getDirectory(const std::string& text, std::int64_t id,
                                                    const std::string& second) {
  return answer("GetDirectory", args({quoted(text), std::to_string(id), quoted(second)}));
}

nubrix::BridgeResponse ScriptedBridge::getSubDirectories(const std::string& text, std::int64_t id,
                                                         const std::string& second) {
  return answer("GetSubDirectories", args({quoted(text), std::to_string(id), quoted(second)}));
}

// Logged in slot order: the five texts quoted, then the id, then the four switches as 1/0.
nubrix::BridgeResponse ScriptedBridge::findRevision(const std::string& first, const std::string& second,
                                                    const std::string& third, const std::string& fourth,
                                                    const std::string& fifth, std::int64_t id, bool option1,
                                                    bool option2, bool option3, bool option4) {
  return answer("FindRevision", args({quoted(first), quoted(second), quoted(third), quoted(fourth), quoted(fifth),
                                      std::to_string(id), flag(option1), flag(option2), flag(option3),
                                      flag(option4)}));
}

nubrix::BridgeResponse ScriptedBridge::listSupportedFileTypes(const std::string& text) {
  return answer("ListSupportedFileTypes", quoted(text));
}

// The payload JSON is logged as it stands, unquoted, between the quoted token and the switch.
nubrix::BridgeResponse ScriptedBridge::upload(const std::string& accessToken, const std::string& payloadJson,
                                              bool on) {
  return answer("Upload", args({quoted(accessToken), payloadJson, flag(on)}));
}

nubrix::BridgeResponse ScriptedBridge::createDirectory(const std::string& text, std::int64_t first,
                                                       std::int64_t second, const std::string& name) {
  return answer("CreateDirectory", args({quoted(text), std::to_string(first), std::to_string(second), quoted(name)}));
}

// Setters with no result only record; no scripted reply applies to them.
void ScriptedBridge::setDebugMode(bool on) {
  record("SetDebugMode", flag(on));
}

void ScriptedBridge::setUSRegion(bool on) {
  record("SetUSRegion", flag(on));
}

nubrix::BridgeResponse ScriptedBridge::setExternalServer(const std::string& text) {
  return answer("SetExternalServer", quoted(text));
}

void ScriptedBridge::setLogFile(const std::string& path) {
  record("SetLogFile", quoted(path));
}

void ScriptedBridge::setLogLevel(const std::string& level) {
  record("SetLogLevel", quoted(level));
}

void ScriptedBridge::closeLogFile() {
  record("CloseLogFile", "");
}

// Records before throwing, so the failed attempt still appears in calls. The failure text is
// cleared before the throw, so only this call fails and later calls succeed.
void ScriptedBridge::addServiceInfo(const std::string& name, const std::string& version) {
  record("AddServiceInfo", args({quoted(name), quoted(version)}));
  if (!throwOnAddServiceInfo.empty()) {
    const std::string failure = throwOnAddServiceInfo;
    throwOnAddServiceInfo.clear();
    throw nubrix::NubrixException(failure);
  }
}

// Keeps lines that begin with the level followed by ": "; rfind from position 0 is a prefix test.
// "warn" matches no "warning: " line, because the colon must follow the level directly.
std::vector<std::string> RecordingLogger::linesAt(const std::string& level) const {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(level + ": ", 0) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

}  // namespace nubrix_test
