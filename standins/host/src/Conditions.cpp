#include "Conditions.h"

#include "Platform.h"
#include "ServiceCore.h"

#include <creo_standin/Dialogs.h>
#include <creo_standin/World.h>

#include <nlohmann/json.hpp>


namespace creohost {
namespace {

namespace dialogs = creostandin::dialogs;

bool dialogExists(const std::string& name) {
  return dialogs::dialog(name).has_value();
}

bool dialogShown(const std::string& name) {
  for (const dialogs::Snapshot& snapshot : dialogs::snapshots(name)) {
    if (snapshot.moment == "activation") {
      return true;
    }
  }
  return false;
}

bool navigatedTo(const std::string& text) {
  for (const creostandin::Navigation& navigation : creostandin::navigations()) {
    if (navigation.url.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool logHolds(const std::filesystem::path& log, const std::string& text) {
  return readFileText(log).value_or(std::string()).find(text) != std::string::npos;
}

bool serviceCalled(const std::string& function) {
  const auto log = service::callLogJson();
  if (!log) {
    return false;
  }
  const nlohmann::json calls = nlohmann::json::parse(*log, nullptr, false);
  if (!calls.is_array()) {
    return false;
  }
  for (const nlohmann::json& call : calls) {
    if (call.is_object() && call.value("function", std::string()) == function) {
      return true;
    }
  }
  return false;
}

}  // namespace

Condition makeCondition(const std::string& name, const std::filesystem::path& pluginLog) {
  const std::size_t colon = name.find(':');
  const std::string kind = name.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : name.substr(colon + 1);
  const bool hasArgument = colon != std::string::npos && !argument.empty();
  if (colon == std::string::npos) {
    if (kind == "noDialog") {
      return [] { return dialogs::existingDialogs().empty(); };
    }
    if (kind == "navigated") {
      return [] { return !creostandin::navigations().empty(); };
    }
    if (kind == "signInPending") {
      return [] { return service::waitingCompletions() > 0; };
    }
    return Condition();
  }
  if (!hasArgument) {
    return Condition();
  }
  if (kind == "dialog") {
    return [argument] { return dialogExists(argument); };
  }
  if (kind == "shown") {
    return [argument] { return dialogShown(argument); };
  }
  if (kind == "command") {
    return [argument] { return creostandin::commandInfo(argument).has_value(); };
  }
  if (kind == "navigatedTo") {
    return [argument] { return navigatedTo(argument); };
  }
  if (kind == "log") {
    return [argument, pluginLog] { return logHolds(pluginLog, argument); };
  }
  if (kind == "serviceCall") {
    return [argument] { return serviceCalled(argument); };
  }
  return Condition();
}

}  // namespace creohost
