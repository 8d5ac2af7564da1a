// The plug-in's view of the service client: what the dialogs and workers call. Obtained from
// ClientProvider::get.
#pragma once

#include <nubrix/Records.h>
#include <nubrix/RequestDocuments.h>

#include <cstdint>
#include <string>
#include <vector>

using nubrix::NubrixDirectory;
using nubrix::NubrixFindRevisionResult;
using nubrix::NubrixLocalAuthTokens;
using nubrix::NubrixUploadPayload;
using nubrix::NubrixUploadResult;
using nubrix::NubrixUser;
using nubrix::NubrixWorkspace;

// Implemented by the adapter in ClientProvider, which forwards to NubrixClient, and replaceable by
// a test double through ClientProvider::replaceForTesting. The data calls take the session's
// access token as their first argument; the sign-in and log calls take none.
class INubrixClient {
 public:
  // Lets an implementation be destroyed through an INubrixClient pointer.
  virtual ~INubrixClient() = default;
  // The adapter's version reads the time-out property first and then picks the timed or plain
  // authorize.
  virtual std::string localAuthFlowAuthorize() = 0;
  virtual NubrixLocalAuthTokens localAuthFlowComplete() = 0;
  virtual std::string localAuthFlowLogout() = 0;
  // fetchWorkspaces passes an empty extraText.
  virtual std::vector<NubrixWorkspace> listWorkspaces(const std::string& accessToken, const std::string& extraText) = 0;
  virtual NubrixUser getCurrentUser(const std::string& accessToken) = 0;
  virtual NubrixDirectory getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) = 0;
  // The four flags are passed positionally by the adapter, so their order here must match the
  // client's own parameter order.
  virtual std::vector<NubrixFindRevisionResult> findRevision(const std::string& accessToken, std::int64_t workspaceId,
                                                             const std::string& modelId,
                                                             const std::string& sourceRevisionVersion,
                                                             const std::string& sourceRevisionId,
                                                             const std::string& extraText, bool option1, bool option2,
                                                             bool option3, bool option4) = 0;
  // The adapter passes `flag` through unchanged.
  virtual NubrixUploadResult upload(const std::string& accessToken, const NubrixUploadPayload& payload, bool flag) = 0;
  virtual void setLogFile(const std::string& path) = 0;
  virtual void setLogLevel(const std::string& level) = 0;
};
