// The one NubrixClient of the process, made and initialised on first use (never at start-up).
#pragma once

#include <nubrix/NubrixClient.h>

#include <cstdint>
#include <memory>
#include <string>

using nubrix::NubrixClient;

class NubrixInstance {
 public:
  // The shared client, made on first use. Meant for Creo's thread: takes no lock.
  static std::shared_ptr<NubrixClient> get();
  // Makes and initialises a client; it is published only once initialised, so a failed
  // initialisation is tried again by the next get.
  static std::shared_ptr<NubrixClient> create();
};

nubrix::NubrixInitializeOptions makeInitializeOptions();

// Whether pelorin_creo_auth_timeout holds a valid time-out (1 to 30 minutes); logs either way.
bool authTimeoutOverride(std::int64_t& minutes);
bool parseAuthTimeoutMinutes(const std::string& value, std::int64_t& minutes);
