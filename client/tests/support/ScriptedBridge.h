// A fake of the bridge seam: records every call as one line with its arguments in slot order
// (texts quoted, switches as 1/0) and answers with the reply scripted for the C function.
#pragma once

#include <nubrix/NubrixBridge.h>
#include <nubrix/NubrixClient.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nubrix_test {

// The fields are public so tests script replies and read calls directly; every interface call
// reaches calls through the private record and answer helpers.
class ScriptedBridge : public nubrix::NubrixBridgeInterface {
 public:
  // One entry per bridge call in call order, as `Name(arguments)`, e.g. `GetWorkspace("t", 1)`.
  std::vector<std::string> calls;
  // Keyed by the C function name such as "GetDirectory", not by the C++ method name; a function
  // without an entry answers with an empty BridgeResponse.
  std::map<std::string, nubrix::BridgeResponse> replies;  // by C function name
  // Used up by one addServiceInfo call: it is cleared as it is thrown.
  std::string throwOnAddServiceInfo;                       // non-empty: the next AddServiceInfo throws it

  // Replaces any earlier reply for the same function; the error text defaults to empty.
  void reply(const std::string& function, std::string payload, std::string error = std::string()) {
    replies[function] = nubrix::BridgeResponse{std::move(payload), std::move(error)};
  }

  nubrix::BridgeResponse initialize(const std::string& optionsJson) override;
  nubrix::BridgeResponse localAuthFlowAuthorize() override;
  nubrix::BridgeResponse localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) override;
  nubrix::BridgeResponse localAuthFlowComplete() override;
  nubrix::BridgeResponse localAuthFlowGenerateAccessToken(const std::string& text) override;
  nubrix::BridgeResponse localAuthFlowLogout() override;
  nubrix::BridgeResponse getAllWorkspaces(const std::string& accessToken, const std::string& extraText) override;
  nubrix::BridgeResponse getWorkspace(const std::string& text, std::int64_t id) override;
  nubrix::BridgeResponse getWorkspaceUser(const std::string& text, std::int64_t id,
                                          const std::string& second) override;
  nubrix::BridgeResponse getCurrentUser(const std::string& accessToken) override;
  nubrix::BridgeResponse getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) override;
  nubrix::BridgeResponse getDirectory(const std::string& text, std::int64_t id, const std::string& second) override;
  nubrix::BridgeResponse getSubDirectories(const std::string& text, std::int64_t id,
                                           const std::string& second) override;
  nubrix::BridgeResponse findRevision(const std::string& first, const std::string& second, const std::string& third,
                                      const std::string& fourth, const std::string& fifth, std::int64_t id,
                                      bool option1, bool option2, bool option3, bool option4) override;
  nubrix::BridgeResponse listSupportedFileTypes(const std::string& text) override;
  nubrix::BridgeResponse upload(const std::string& accessToken, const std::string& payloadJson, bool flag) override;
  nubrix::BridgeResponse createDirectory(const std::string& text, std::int64_t first, std::int64_t second,
                                         const std::string& name) override;
  void setDebugMode(bool on) override;
  void setUSRegion(bool on) override;
  nubrix::BridgeResponse setExternalServer(const std::string& text) override;
  void setLogFile(const std::string& path) override;
  void setLogLevel(const std::string& level) override;
  void closeLogFile() override;
  void addServiceInfo(const std::string& name, const std::string& version) override;

 private:
  // Records the call, then returns the reply scripted for `function`.
  nubrix::BridgeResponse answer(const std::string& function, const std::string& arguments);
  // Appends one line to calls; methods that return nothing use it alone.
  void record(const std::string& function, const std::string& arguments);
};

// Collects what the client logs, one "<level>: <text>" line per call.
class RecordingLogger : public nubrix::INubrixLogger {
 public:
  // Each line is the level, ": ", then the message, e.g. "warning: slow".
  std::vector<std::string> lines;

  void debug(const char* message) override { lines.push_back(std::string("debug: ") + message); }
  void info(const char* message) override { lines.push_back(std::string("info: ") + message); }
  void warning(const char* message) override { lines.push_back(std::string("warning: ") + message); }
  void error(const char* message) override { lines.push_back(std::string("error: ") + message); }

  // The lines of one level, in the order they were logged.
  std::vector<std::string> linesAt(const std::string& level) const;
};

// A client over a fresh scripted bridge and a recording logger.
struct ScriptedClient {
  // Members are built in declaration order, so bridge and logger already hold their objects when
  // client is built from them; declaring client first would pass it empty pointers.
  std::shared_ptr<ScriptedBridge> bridge = std::make_shared<ScriptedBridge>();
  std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
  // The client shares the very bridge and logger the test reads, so its calls and log lines show
  // up in bridge->calls and logger->lines.
  nubrix::NubrixClient client{bridge, logger};
};

}  // namespace nubrix_test
