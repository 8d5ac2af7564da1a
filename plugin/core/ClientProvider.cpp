/*
 * Keeps one INubrixClient in a function-local static holder. get fills the holder on first use
 * with an adapter over NubrixInstance::get's shared client, and returns that same pointer
 * afterwards. The adapter forwards each call unchanged, except the sign-in start, which first
 * consults authTimeoutOverride. replaceForTesting writes the same holder, so a test double serves
 * every later get. After an empty pointer, the next get builds the adapter again.
 */
#include "ClientProvider.h"

#include "NubrixInstance.h"

#include <utility>

namespace {

// Forwards every call to the shared client; the sign-in start applies the time-out property.
class NubrixClientAdapter final : public INubrixClient {
 public:
  // Shared ownership keeps the client alive for as long as the adapter exists.
  explicit NubrixClientAdapter(std::shared_ptr<NubrixClient> shared) : client(std::move(shared)) {}

  // With the time-out property set to, say, "10", the client's timed authorize gets 10. An unset
  // or invalid value falls back to the plain authorize.
  std::string localAuthFlowAuthorize() override {
    std::int64_t minutes = 0;
    if (authTimeoutOverride(minutes)) {
      return client->localAuthFlowAuthorizeWithTimeout(minutes);
    }
    return client->localAuthFlowAuthorize();
  }
  NubrixLocalAuthTokens localAuthFlowComplete() override { return client->localAuthFlowComplete(); }
  std::string localAuthFlowLogout() override { return client->localAuthFlowLogout(); }
  std::vector<NubrixWorkspace> listWorkspaces(const std::string& accessToken, const std::string& extraText) override {
    return client->listWorkspaces(accessToken, extraText);
  }
  NubrixUser getCurrentUser(const std::string& accessToken) override { return client->getCurrentUser(accessToken); }
  NubrixDirectory getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) override {
    return client->getRootDirectory(accessToken, workspaceId);
  }
  std::vector<NubrixFindRevisionResult> findRevision(const std::string& accessToken, std::int64_t workspaceId,
                                                     const std::string& modelId,
                                                     const std::string& sourceRevisionVersion,
                                                     const std::string& sourceRevisionId, const std::string& extraText,
                                                     bool option1, bool option2, bool option3, bool option4) override {
    return client->findRevision(accessToken, workspaceId, modelId, sourceRevisionVersion, sourceRevisionId, extraText,
                                option1, option2, option3, option4);
  }
  NubrixUploadResult upload(const std::string& accessToken, const NubrixUploadPayload& payload, bool flag) override {
    return client->upload(accessToken, payload, flag);
  }
  void setLogFile(const std::string& path) override { client->setLogFile(path); }
  void setLogLevel(const std::string& level) override { client->setLogLevel(level); }

 private:
  std::shared_ptr<NubrixClient> client;
};

std::shared_ptr<INubrixClient>& clientHolder() {
  // A function-local static is built on the first call, so it does not depend on the order in
  // which other files' statics are initialised.
  static std::shared_ptr<INubrixClient> holder;
  return holder;
}

}  // namespace

std::shared_ptr<INubrixClient> ClientProvider::get() {
  std::shared_ptr<INubrixClient>& holder = clientHolder();
  if (!holder) {
    holder = std::make_shared<NubrixClientAdapter>(NubrixInstance::get());
  }
  // The caller gets its own shared pointer, so a client already handed out stays valid after
  // replaceForTesting swaps the holder.
  return holder;
}

void ClientProvider::replaceForTesting(std::shared_ptr<INubrixClient> client) {
  clientHolder() = std::move(client);
}
