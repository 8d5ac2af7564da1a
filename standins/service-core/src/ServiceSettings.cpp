// Initialize and the setters: what the core remembers of its caller's configuration.
#include "JsonReader.h"
#include "Service.h"

#include <algorithm>
#include <cctype>

namespace sorvakstandin {
namespace {

using nlohmann::json;

// Goes through unsigned char so that bytes above 127 are defined for tolower. Only ASCII letters
// change.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The match is case-insensitive, and "warn" is accepted beside "warning". The stored level keeps
// the caller's spelling.
bool knownLevel(const std::string& level) {
  const std::string name = lowered(level);
  return name == "debug" || name == "info" || name == "warning" || name == "warn" || name == "error";
}

// An address only needs to contain "://". ClientID must not be empty, while Audience may be.
ServerSettings readServer(const json& value, const std::string& where) {
  JsonReader in(value, where);
  ServerSettings server;
  server.loginUrl = in.text("LoginURL");
  server.serverUrl = in.text("ServerURL");
  server.clientId = in.text("ClientID");
  server.audience = in.text("Audience");
  if (server.loginUrl.find("://") == std::string::npos) in.fail("LoginURL", "an address");
  if (server.serverUrl.find("://") == std::string::npos) in.fail("ServerURL", "an address");
  if (server.clientId.empty()) in.fail("ClientID", "a non-empty text");
  return server;
}

// Turns a JSON syntax error into a DocumentError, so callers report it with their own prefix.
json parseDocument(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const std::exception& e) {
    throw DocumentError(e.what());
  }
}

}  // namespace

// The result is built in a separate object and replaces all settings only on success. A failed
// Initialize keeps the earlier state, and a successful one drops earlier setter values and resets
// the server when externalServer is absent. The caller holds the mutex.
Reply Service::initialize(const std::string& optionsJson) {
  CoreSettings next;
  try {
    const json options = parseDocument(optionsJson);
    JsonReader in(options, "options");
    next.logFile = in.optionalText("logFile");
    next.logLevel = in.optionalText("logLevel");
    if (next.logLevel && !knownLevel(*next.logLevel)) in.fail("logLevel", "debug, info, warning or error");
    if (in.has("disableStdStreams")) next.disableStdStreams = in.boolean("disableStdStreams", false);
    if (in.has("debugMode")) next.debugMode = in.boolean("debugMode", false);
    if (in.has("usRegion")) next.usRegion = in.boolean("usRegion", false);
    if (in.has("externalServer")) next.server = readServer(in.member("externalServer"), "options.externalServer");
    if (in.has("serviceInfo")) {
      JsonReader info = in.child("serviceInfo");
      // Each value is read through the child reader, so one non-text value fails the whole
      // Initialize.
      for (const auto& item : in.member("serviceInfo").items()) next.serviceInfo[item.key()] = info.text(item.key().c_str());
    }
  } catch (const std::exception& e) {
    return Reply::fail(std::string("invalid options: ") + e.what());
  }
  next.initialized = true;
  settings = std::move(next);
  return Reply::ok("");
}

Reply Service::setExternalServer(const std::string& configJson) {
  try {
    // The server is replaced only when the new one is valid; otherwise the old one stays.
    settings.server = readServer(parseDocument(configJson), "externalServer");
  } catch (const std::exception& e) {
    return Reply::fail(std::string("invalid external server: ") + e.what());
  }
  return Reply::ok("");
}

// Any non-zero byte counts as true. An unknown log level and an empty service-info key are ignored
// without an error.
void Service::applySetter(Function function, const Arguments& arguments) {
  switch (function) {
    case Function::SetDebugMode:
      settings.debugMode = arguments.at(0).byteValue != 0;
      break;
    case Function::SetUSRegion:
      settings.usRegion = arguments.at(0).byteValue != 0;
      break;
    case Function::SetLogFile:
      settings.logFile = arguments.at(0).text;
      break;
    case Function::SetLogLevel:
      if (knownLevel(arguments.at(0).text)) settings.logLevel = arguments.at(0).text;
      break;
    case Function::CloseLogFile:
      settings.logFile.reset();
      break;
    case Function::AddServiceInfo:
      if (!arguments.at(0).text.empty()) settings.serviceInfo[arguments.at(0).text] = arguments.at(1).text;
      break;
    default:
      break;
  }
}

}  // namespace sorvakstandin
