/*
 * Turns a scenario's JSON text into a HostScenario and rejects anything it does not know, throwing
 * ScenarioError with a path-like location such as "steps[2].waitFor: must be a text".
 * parseHostScenario walks the top-level members, toStep checks each step object, and the small
 * helpers validate single values. Both override objects are only collected during the walk and
 * applied after it, so they work whatever their position relative to "service" or "session".
 * readHostScenario reads a file and resolves relative paths against that file's own directory.
 */
#include "HostScenario.h"

#include "Conditions.h"
#include "Platform.h"

#include <nlohmann/json.hpp>

#include <set>

namespace creohost {
namespace {

using nlohmann::json;

// Every validation error goes through here, so messages share the form "<where>: <what>".
[[noreturn]] void bad(const std::string& where, const std::string& what) {
  throw ScenarioError(where + ": " + what);
}

std::string text(const json& value, const std::string& where) {
  if (!value.is_string()) {
    bad(where, "must be a text");
  }
  return value.get<std::string>();
}

// Accepts only JSON integers of 0 or more, so 2.5, 100.0 and -1 are all rejected.
long milliseconds(const json& value, const std::string& where) {
  if (!value.is_number_integer() || value.get<long long>() < 0) {
    bad(where, "must be a whole number of milliseconds, 0 or more");
  }
  return static_cast<long>(value.get<long long>());
}

// Checks the name against the vocabulary by building a condition with an empty log path and
// discarding it; only the name is kept in the step.
std::string condition(const json& value, const std::string& where) {
  const std::string name = text(value, where);
  if (!makeCondition(name, std::filesystem::path())) {
    bad(where, "unknown condition \"" + name + "\"");
  }
  return name;
}

// An object becomes one "key=value" line per member, e.g. {"b":"x","a":"1"} gives "a=1\nb=x\n", in
// key order because the default json object is a sorted map.
std::string propertiesText(const json& value) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (!value.is_object()) {
    bad("properties", "must be an object of texts or one text");
  }
  std::string out;
  for (const auto& item : value.items()) {
    out += item.key() + "=" + text(item.value(), "properties." + item.key()) + "\n";
  }
  return out;
}

// A step object must hold exactly one action key, plus "timeoutMs" only beside "waitFor", e.g.
// {"waitFor":"noDialog","timeoutMs":2000}.
Step toStep(const json& item, std::size_t index) {
  const std::string where = "steps[" + std::to_string(index) + "]";
  if (!item.is_object()) {
    bad(where, "must be an object");
  }
  static const std::set<std::string> actions = {"press", "wait", "waitFor", "expect", "expectNot",
                                                "user", "print", "note", "open"};
  std::string action;
  // "timeoutMs" is skipped here so it never counts as the action; a second action key throws
  // "holds both".
  for (const auto& member : item.items()) {
    if (member.key() == "timeoutMs") {
      continue;
    }
    if (actions.count(member.key()) == 0) {
      bad(where, "unknown key \"" + member.key() + "\"");
    }
    if (!action.empty()) {
      bad(where, "holds both \"" + action + "\" and \"" + member.key() + "\"");
    }
    action = member.key();
  }
  if (action.empty()) {
    bad(where, "names no action");
  }
  if (item.contains("timeoutMs") && action != "waitFor") {
    bad(where, "\"timeoutMs\" belongs to \"waitFor\" only");
  }
  const json& value = item.at(action);
  const std::string at = where + "." + action;
  Step step;
  if (action == "press") {
    step.kind = Step::Kind::Press;
    step.text = text(value, at);
  } else if (action == "wait") {
    step.kind = Step::Kind::Wait;
    step.milliseconds = milliseconds(value, at);
  } else if (action == "waitFor") {
    step.kind = Step::Kind::WaitFor;
    step.text = condition(value, at);
    // Without "timeoutMs" the wait uses kDefaultWaitTimeoutMs (5000).
    step.milliseconds = item.contains("timeoutMs") ? milliseconds(item.at("timeoutMs"), where + ".timeoutMs")
                                                   : kDefaultWaitTimeoutMs;
  } else if (action == "expect" || action == "expectNot") {
    step.kind = action == "expect" ? Step::Kind::Expect : Step::Kind::ExpectNot;
    step.text = condition(value, at);
  } else if (action == "user") {
    if (!value.is_array()) {
      bad(at, "must be an array of scripted actions");
    }
    step.kind = Step::Kind::User;
    // The actions are kept as serialized JSON text; only their being an array is checked here.
    step.text = value.dump();
  } else if (action == "print") {
    step.kind = Step::Kind::Print;
    step.text = text(value, at);
    if (step.text != "log" && step.text != "service" && step.text != "calls" && step.text != "dialogs") {
      bad(at, "prints \"log\", \"service\", \"calls\" or \"dialogs\", not \"" + step.text + "\"");
    }
  } else if (action == "open") {
    step.kind = Step::Kind::Open;
    step.text = text(value, at);
  } else {
    step.kind = Step::Kind::Note;
    step.text = text(value, at);
  }
  return step;
}

// The core's scenario with some top-level members replaced (faults, supported file types...):
// one shared world, varied per scenario.
void applyServiceOverrides(HostScenario& scenario, const json& overrides) {
  // An inline core scenario wins over a file; the file is read now so its members can be merged.
  std::optional<std::string> base = scenario.serviceInline;
  if (!base && scenario.serviceFile) {
    base = readFileText(*scenario.serviceFile);
    if (!base) {
      bad("serviceOverrides", "needs the core scenario, which cannot be read: " + pathToUtf8(*scenario.serviceFile));
    }
  }
  if (!base) {
    bad("serviceOverrides", "needs a \"service\" scenario to change");
  }
  // Parsing with exceptions off yields a discarded value for bad JSON, which fails the object
  // check below.
  json service = json::parse(*base, nullptr, false);
  if (!service.is_object()) {
    bad("serviceOverrides", "needs a core scenario that is a JSON object");
  }
  // A shallow merge: each override replaces the whole top-level member, e.g. {"faults":[]}
  // replaces all of "faults".
  for (const auto& member : overrides.items()) {
    service[member.key()] = member.value();
  }
  // The merged text becomes inline and the file path is dropped, so the run uses the merged
  // version.
  scenario.serviceInline = service.dump();
  scenario.serviceFile.reset();
}

}  // namespace

HostScenario parseHostScenario(const std::string& jsonText, const std::filesystem::path& baseDirectory) {
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::parse_error& error) {
    throw ScenarioError(std::string("not valid JSON: ") + error.what());
  }
  if (!root.is_object()) {
    throw ScenarioError("the scenario must be a JSON object");
  }
  HostScenario scenario;
  std::optional<json> serviceOverrides;
  std::optional<json> sessionOverrides;
  for (const auto& member : root.items()) {
    const std::string& key = member.key();
    const json& value = member.value();
    if (key == "description") {
      // Only checked to be text, then dropped.
      text(value, key);
    } else if (key == "session") {
      if (value.is_object()) {
        scenario.session = value.dump();
      } else if (value.is_string()) {
        // A relative session path is resolved against baseDirectory and read right away, while a
        // "service" path is only stored.
        const std::filesystem::path given = pathFromUtf8(value.get<std::string>());
        const std::filesystem::path file = given.is_absolute() ? given : baseDirectory / given;
        const std::optional<std::string> content = readFileText(file);
        if (!content) {
          bad(key, "names a file that cannot be read: " + pathToUtf8(file));
        }
        scenario.session = *content;
      } else {
        bad(key, "must be an object (the session's world) or the path of its file");
      }
    } else if (key == "user") {
      if (!value.is_array()) {
        bad(key, "must be an array of scripted actions");
      }
      scenario.user = value.dump();
    } else if (key == "service") {
      if (value.is_object()) {
        scenario.serviceInline = value.dump();
      } else if (value.is_string()) {
        const std::filesystem::path file = pathFromUtf8(value.get<std::string>());
        scenario.serviceFile = file.is_absolute() ? file : baseDirectory / file;
      } else {
        bad(key, "must be an object (the core's scenario) or the path of its file");
      }
    } else if (key == "serviceState") {
      // Stored as given, without resolving against baseDirectory.
      scenario.serviceState = pathFromUtf8(text(value, key));
    } else if (key == "properties") {
      scenario.properties = propertiesText(value);
    } else if (key == "environment") {
      if (!value.is_object()) {
        bad(key, "must be an object of texts");
      }
      for (const auto& variable : value.items()) {
        // Variables are kept in key order, as the json object iterates them sorted.
        scenario.environment.emplace_back(variable.key(), text(variable.value(), key + "." + variable.key()));
      }
    } else if (key == "sessionOverrides") {
      if (!value.is_object()) {
        bad(key, "must be an object of members that replace the session's");
      }
      sessionOverrides = value;
    } else if (key == "serviceOverrides") {
      if (!value.is_object()) {
        bad(key, "must be an object of members that replace the core scenario's");
      }
      serviceOverrides = value;
    } else if (key == "printLog") {
      if (!value.is_boolean()) {
        bad(key, "must be true or false");
      }
      scenario.printLog = value.get<bool>();
    } else if (key == "steps") {
      if (!value.is_array()) {
        bad(key, "must be an array");
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        scenario.steps.push_back(toStep(value[i], i));
      }
    } else {
      throw ScenarioError("unknown key \"" + key + "\"");
    }
  }
  // Applied after the walk so that "service" is known whichever member came first.
  if (serviceOverrides) {
    applyServiceOverrides(scenario, *serviceOverrides);
  }
  if (sessionOverrides) {
    if (!scenario.session) {
      bad("sessionOverrides", "needs a \"session\" to change");
    }
    // Same shallow replacement as for the core scenario: each top-level member is replaced whole.
    json session = json::parse(*scenario.session);
    for (const auto& member : sessionOverrides->items()) {
      session[member.key()] = member.value();
    }
    scenario.session = session.dump();
  }
  return scenario;
}

// Errors gain the file's path as a prefix, e.g. "a/b.json: steps[0]: names no action".
HostScenario readHostScenario(const std::filesystem::path& file) {
  const std::string where = pathToUtf8(file) + ": ";
  const std::optional<std::string> text = readFileText(file);
  if (!text) {
    throw ScenarioError(where + "cannot be read");
  }
  try {
    // The absolute parent lets relative paths in the scenario resolve against the file's
    // directory, not the current one.
    return parseHostScenario(*text, std::filesystem::absolute(file).parent_path());
  } catch (const ScenarioError& error) {
    throw ScenarioError(where + error.what());
  }
}

}  // namespace creohost
