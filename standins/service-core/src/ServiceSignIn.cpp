// Sign-in address, token refresh and sign-out.
#include "Documents.h"
#include "Service.h"
#include "Urls.h"

namespace sorvakstandin {

// Copies the server under the mutex, then starts the sign-in without holding it.
Reply Service::authorize(std::int64_t timeoutMinutes) {
  ServerSettings server;
  {
    std::lock_guard<std::mutex> lock(mutex);
    server = settings.server;
  }
  return Reply::ok(signIn.authorize(server, timeoutMinutes));
}

Reply Service::generateAccessToken(const std::string& refreshToken) {
  std::optional<Tokens> tokens = sessions.refresh(refreshToken);
  if (!tokens) return Reply::fail(httpError(401, "Unauthorized"));
  return Reply::ok(compact(tokensDocument(*tokens)));
}

Reply Service::logout() {
  ServerSettings server;
  bool revocationFails = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    server = settings.server;
    revocationFails = scenario.revocationFails;
  }
  // The address is built from the origin of LoginURL, with the client id and ServerURL
  // percent-encoded. When revocation fails, the address and the error go back together and the
  // sessions stay valid.
  const std::string address = addressOrigin(server.loginUrl) + "/v2/logout?client_id=" +
                              percentEncode(server.clientId) + "&returnTo=" + percentEncode(server.serverUrl);
  if (revocationFails) {
    return Reply{address, "token revocation failed: " + httpError(500, "Internal Server Error")};
  }
  sessions.revokeAll();
  return Reply::ok(address);
}

}  // namespace sorvakstandin
