#include "Conditions.h"

#include "Platform.h"
#include "ServiceCore.h"

#include <creo_standin/Dialogs.h>
#include <creo_standin/World.h>

#include <nlohmann/json.hpp>

#include <optional>


namespace creohost {
namespace {

namespace dialogs = creostandin::dialogs;

bool dialogExists(const std::string& name) {
  return dialogs::dialog(name).has_value();
}

bool dialogShown(const std::string& name) {
  for (const dialogs::Snapshot& snapshot : dialogs::snapshots(name)) {
    // The dialog counts as shown if any of its recorded snapshots was taken at activation.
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
  // Parsing with exceptions off gives a discarded value on bad JSON, which fails the array check;
  // entries that are not objects, or have no function field, never match.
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

// "<Dialog>.<Component>" of a component condition; false when either part is missing.
bool splitComponent(const std::string& text, std::string& dialog, std::string& component) {
  const std::size_t dot = text.find('.');
  // The split is at the first dot, so "Upload.Ok" gives "Upload" and "Ok" and "A.B.C" gives "A"
  // and "B.C"; ".Ok", "Upload." and "Upload" are rejected.
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
    return false;
  }
  dialog = text.substr(0, dot);
  component = text.substr(dot + 1);
  return true;
}

// The component as it is now, when its dialog exists.
std::optional<dialogs::ComponentView> componentNow(const std::string& dialog, const std::string& component) {
  const auto view = dialogs::dialog(dialog);
  if (!view) {
    return std::nullopt;
  }
  const dialogs::ComponentView* found = view->find(component);
  return found != nullptr ? std::optional<dialogs::ComponentView>(*found) : std::nullopt;
}

// text:<Dialog>.<Component>=<text>, visible:<Dialog>.<Component>, enabled:<Dialog>.<Component>.
Condition componentCondition(const std::string& kind, const std::string& argument) {
  std::string target = argument;
  std::string text;
  if (kind == "text") {
    // The split is at the first '=', so the expected text may itself contain '=' but the target
    // may not.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      return Condition();
    }
    target = argument.substr(0, equals);
    text = argument.substr(equals + 1);
  }
  std::string dialog;
  std::string component;
  if (!splitComponent(target, dialog, component)) {
    return Condition();
  }
  if (kind == "text") {
    return [dialog, component, text] {
      const auto found = componentNow(dialog, component);
      return found && found->text == text;
    };
  }
  if (kind == "visible") {
    return [dialog, component] {
      const auto view = dialogs::dialog(dialog);
      // Visible requires the dialog to be displayed and to show the component; a component that
      // merely exists is not enough.
      return view && view->displayed && view->shows(component);
    };
  }
  // Only the three component kinds reach this function, so what remains here is "enabled".
  return [dialog, component] {
    const auto found = componentNow(dialog, component);
    return found && found->enabled;
  };
}

// option:<name>=<value>: the config option's value now (an option never set reads as empty).
Condition optionCondition(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  // An empty name is rejected, but an empty value is allowed, so "option:x=" waits for x to be
  // unset or empty.
  if (equals == std::string::npos || equals == 0) {
    return Condition();
  }
  const std::string name = argument.substr(0, equals);
  const std::string value = argument.substr(equals + 1);
  return [name, value] { return creostandin::configOption(name).value_or(std::string()) == value; };
}

}  // namespace

Condition makeCondition(const std::string& name, const std::filesystem::path& pluginLog) {
  const std::size_t colon = name.find(':');
  const std::string kind = name.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : name.substr(colon + 1);
  // A colon with nothing after it, as in "dialog:", is rejected below; kinds without an argument
  // are recognised only when there is no colon at all.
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
    // The log path is captured by value, and the file is read again at each evaluation.
    return [argument, pluginLog] { return logHolds(pluginLog, argument); };
  }
  if (kind == "serviceCall") {
    return [argument] { return serviceCalled(argument); };
  }
  if (kind == "text" || kind == "visible" || kind == "enabled") {
    return componentCondition(kind, argument);
  }
  if (kind == "option") {
    return optionCondition(argument);
  }
  return Condition();
}

}  // namespace creohost
