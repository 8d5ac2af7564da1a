// A bridge whose every value-returning slot answers with one prepared payload, so a benchmark
// measures the client's reading of the reply and nothing of a core.
#pragma once

#include <nubrix/NubrixBridge.h>

#include <string>

// Every slot that returns a BridgeResponse hands back payload_ with an empty error, except
// initialize and setExternalServer, which return an empty response; the void slots do nothing. A
// client over this bridge therefore sees each operation succeed with the same text, whatever
// arguments it passes.
class PreparedReplyBridge : public nubrix::NubrixBridgeInterface {
 public:
  // The payload is moved in once and kept unchanged for the bridge's lifetime; each reply() then
  // copies it, so one benchmark iteration pays for one full copy of the text.
  explicit PreparedReplyBridge(std::string payload) : payload_(std::move(payload)) {}

  // An empty payload with an empty error, so a client's initialize over this bridge succeeds and
  // has nothing to read.
  nubrix::BridgeResponse initialize(const std::string&) override { return {}; }
  nubrix::BridgeResponse localAuthFlowAuthorize() override { return reply(); }
  nubrix::BridgeResponse localAuthFlowAuthorizeWithTimeout(std::int64_t) override { return reply(); }
  nubrix::BridgeResponse localAuthFlowComplete() override { return reply(); }
  nubrix::BridgeResponse localAuthFlowGenerateAccessToken(const std::string&) override { return reply(); }
  nubrix::BridgeResponse localAuthFlowLogout() override { return reply(); }
  nubrix::BridgeResponse getAllWorkspaces(const std::string&, const std::string&) override { return reply(); }
  nubrix::BridgeResponse getWorkspace(const std::string&, std::int64_t) override { return reply(); }
  nubrix::BridgeResponse getWorkspaceUser(const std::string&, std::int64_t, const std::string&) override {
    return reply();
  }
  nubrix::BridgeResponse getCurrentUser(const std::string&) override { return reply(); }
  nubrix::BridgeResponse getRootDirectory(const std::string&, std::int64_t) override { return reply(); }
  nubrix::BridgeResponse getDirectory(const std::string&, std::int64_t, const std::string&) override {
    return reply();
  }
  nubrix::BridgeResponse getSubDirectories(const std::string&, std::int64_t, const std::string&) override {
    return reply();
  }
  // All ten arguments are ignored, so the values a benchmark passes to the client's findRevision
  // cannot change the reply.
  nubrix::BridgeResponse findRevision(const std::string&, const std::string&, const std::string&,
                                      const std::string&, const std::string&, std::int64_t, bool, bool, bool,
                                      bool) override {
    return reply();
  }
  nubrix::BridgeResponse listSupportedFileTypes(const std::string&) override { return reply(); }
  nubrix::BridgeResponse upload(const std::string&, const std::string&, bool) override { return reply(); }
  nubrix::BridgeResponse createDirectory(const std::string&, std::int64_t, std::int64_t,
                                         const std::string&) override {
    return reply();
  }
  // The void settings are no-ops, so client setters called over this bridge change no state
  // anywhere.
  void setDebugMode(bool) override {}
  void setUSRegion(bool) override {}
  // Like initialize, this returns an empty response rather than the prepared payload.
  nubrix::BridgeResponse setExternalServer(const std::string&) override { return {}; }
  void setLogFile(const std::string&) override {}
  void setLogLevel(const std::string&) override {}
  void closeLogFile() override {}
  void addServiceInfo(const std::string&, const std::string&) override {}

 private:
  // The real bridge copies each returned text once as well.
  nubrix::BridgeResponse reply() const { return nubrix::BridgeResponse{payload_, std::string()}; }

  // Never modified after construction, which is why reply() can be const and repeated calls yield
  // identical text.
  std::string payload_;
};
