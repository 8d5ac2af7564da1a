/*
 * Keeps the process's shared NubrixClient. get hands out the published client or calls create.
 * create checks that nubrix.dll loads, joins the library's bridge and the plug-in's logger into a
 * client, and initialises it with options built from the current log level and the properties.
 * Only then does it publish the client.
 */
#include "NubrixInstance.h"

#include "Logging.h"
#include "NubrixLoading.h"
#include "NubrixLoggerAdapter.h"
#include "ServiceEnvironments.h"

namespace {
// Set on Creo's thread only (the sign-in button); workers find it made.
std::shared_ptr<NubrixClient> sharedClient;
}  // namespace

std::shared_ptr<NubrixClient> NubrixInstance::get() {
  if (sharedClient) {
    return sharedClient;
  }
  return create();
}

std::shared_ptr<NubrixClient> NubrixInstance::create() {
  logDebug("NubrixInstance initialization started.");
  logDebug("Creating dynamic nubrix bridge.");
  // Throws, after logging, when the library cannot be loaded, so no client is built at all.
  verifyNubrixRuntime();
  auto bridge = std::make_shared<nubrix::DynamicNubrixBridge>(std::string());
  logDebug("Dynamic nubrix bridge created.");
  logDebug("Creating nubrix client.");
  auto logger = std::make_shared<NubrixLoggerAdapter>();
  auto client = std::make_shared<NubrixClient>(std::move(bridge), std::move(logger));
  logDebug("nubrix client created.");
  logDebug("Initializing sorvak via nubrix.");
  client->initialize(makeInitializeOptions());
  // Published only now: a client whose initialisation failed is never handed out.
  sharedClient = client;
  logDebug("nubrix/sorvak initialization completed.");
  logDebug("NubrixInstance initialization completed.");
  return client;
}

// Built at each create, so the log level and properties in force at that moment decide the
// library's log level and the server environment.
nubrix::NubrixInitializeOptions makeInitializeOptions() {
  nubrix::NubrixInitializeOptions options;
  options.logFile = "sorvak-integration.log";
  options.logLevel = logLevelName(currentLogLevel());
  options.externalServer = makeEnvironmentConfig();
  options.serviceInfo = {{"pelorin-creo", "1.0.0"}};
  return options;
}
