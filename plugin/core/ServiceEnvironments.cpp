/*
 * Builds the JSON server configuration handed to the client library. The environment named by
 * pelorin_creo_server is picked from four built-in sets. Each non-empty override key from the
 * properties then replaces one member, and an address member is replaced only once
 * httpsAddressHost finds a host in it. The logs name the member and, for addresses, the host, but
 * never the value.
 */
#include "ServiceEnvironments.h"

#include "Logging.h"
#include "PelorinProperties.h"
#include "TextHelpers.h"

namespace {

nlohmann::json environment(const char* loginUrl, const char* serverUrl, const char* clientId, const char* audience) {
  return nlohmann::json{{"LoginURL", loginUrl}, {"ServerURL", serverUrl}, {"ClientID", clientId}, {"Audience", audience}};
}

struct Override {
  const char* property;
  const char* member;
  bool addressOnly;  // must be an absolute https:// address
};

// ClientID is the one member accepted as any non-empty text.
constexpr Override kOverrides[] = {
    {"pelorin_creo_login_url", "LoginURL", true},
    {"pelorin_creo_server_url", "ServerURL", true},
    {"pelorin_creo_client_id", "ClientID", false},
    {"pelorin_creo_audience", "Audience", true},
};

nlohmann::json chosenEnvironment() {
  // Compared lower-cased, so "Staging" and "STAGE" both choose staging.
  const std::string server = toLowerAscii(PelorinProperties::get("pelorin_creo_server"));
  if (server == "stage" || server == "staging") {
    logInfo("NubrixInstance: server=stage");
    return stagingEnvironment();
  }
  if (server == "us_stage" || server == "us_staging") {
    logInfo("NubrixInstance: server=us_stage");
    return usStagingEnvironment();
  }
  if (server == "us_prod") {
    logInfo("NubrixInstance: server=us_prod");
    return usProductionEnvironment();
  }
  // Empty or "prod" chooses production without a word; any other value warns and falls back to
  // production.
  if (!server.empty() && server != "prod") {
    logWarning("NubrixInstance: unknown server value \"", server, "\", defaulting to prod.");
  }
  return productionEnvironment();
}

bool isUnsafeAddressCharacter(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // Refuses control bytes, space, DEL and backslash; bytes above DEL pass.
  return byte <= 0x20 || byte == 0x7F || ch == '\\';
}

}  // namespace

nlohmann::json productionEnvironment() {
  return environment("https://login.pelorin.example/", "https://app.pelorin.example/",
                     "pelorinExampleProdClient00000001", "https://pelorin-prod.auth.pelorin.example/api/v2/");
}

nlohmann::json usProductionEnvironment() {
  return environment("https://login.us.pelorin.example/", "https://app.us.pelorin.example/",
                     "pelorinExampleUsProdClient000002", "https://pelorin-us-prod.auth.pelorin.example/api/v2/");
}

nlohmann::json stagingEnvironment() {
  return environment("https://login.staging.pelorin.example/", "https://app.staging.pelorin.example/",
                     "pelorinExampleStagingClient00003", "https://pelorin-staging.auth.pelorin.example/api/v2/");
}

nlohmann::json usStagingEnvironment() {
  return environment("https://login.us-staging.pelorin.example/", "https://app.us-staging.pelorin.example/",
                     "pelorinExampleStagingClient00003", "https://pelorin-us-staging.auth.pelorin.example/api/v2/");
}

std::optional<std::string> httpsAddressHost(const std::string& address) {
  constexpr char kScheme[] = "https://";
  constexpr size_t kSchemeLength = sizeof kScheme - 1;
  // The scheme is matched case-insensitively, and something must follow it.
  if (address.size() <= kSchemeLength || toLowerAscii(address.substr(0, kSchemeLength)) != kScheme) {
    return std::nullopt;
  }
  for (char ch : address) {
    if (isUnsafeAddressCharacter(ch)) {
      return std::nullopt;
    }
  }
  // The authority runs to the first '/', '?' or '#', or to the end.
  const size_t authorityEnd = address.find_first_of("/?#", kSchemeLength);
  std::string authority = address.substr(kSchemeLength, authorityEnd == std::string::npos ? std::string::npos
                                                                                           : authorityEnd - kSchemeLength);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    // User info up to the last '@' is dropped.
    authority.erase(0, at + 1);
  }
  const size_t colon = authority.rfind(':');
  // A ':' followed later by ']' lies inside a bracketed literal and is kept, so "[::1]:443" gives
  // "[::1]".
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    authority.erase(colon);
  }
  // For example, an authority of only ":443" ends up empty and is refused.
  if (authority.empty()) {
    return std::nullopt;
  }
  // The host keeps its original case.
  return authority;
}

nlohmann::json makeEnvironmentConfig() {
  nlohmann::json config = chosenEnvironment();
  for (const Override& entry : kOverrides) {
    const std::string value = PelorinProperties::get(entry.property);
    // An absent or empty value keeps the chosen environment's member.
    if (value.empty()) {
      continue;
    }
    std::optional<std::string> host;
    if (entry.addressOnly) {
      host = httpsAddressHost(value);
      if (!host) {
        logWarning("NubrixInstance: ignoring ", entry.property,
                   " from properties; expected an absolute https:// address.");
        continue;
      }
    }
    logInfo("NubrixInstance: overriding ", entry.member, " from properties.");
    if (host) {
      logInfo("NubrixInstance: ", entry.member, " override host=", *host);
    }
    // The whole value, not only its host, replaces the member.
    config[entry.member] = value;
  }
  return config;
}
