// The JSON scenario loader for the simulated session.
#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/Scenario.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace creostandin {
namespace {

using nlohmann::json;

// Every loader error funnels through here, so each message reads "Creo scenario: <location>:
// <problem>", where the location is a dotted JSON path such as models[2].saved.version; callers
// get a std::invalid_argument.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument("Creo scenario: " + where + ": " + what);
}

// Rejects a value that is not an object, and any key outside the allowed set, so a misspelt key
// stops the load instead of being ignored; an empty object passes.
void onlyKeys(const json& object, const std::string& where, const std::set<std::string>& allowed) {
  if (!object.is_object()) {
    fail(where, "expected an object");
  }
  for (const auto& item : object.items()) {
    if (allowed.count(item.key()) == 0) {
      fail(where, "unknown key \"" + item.key() + "\"");
    }
  }
}

template <class T>
T get(const json& object, const std::string& key, const std::string& where) {
  try {
    return object.at(key).get<T>();
  } catch (const json::exception& e) {
    fail(where + "." + key, e.what());
  }
}

// sscanf must fill at least the six fields through seconds; the milliseconds field is optional, so
// "2024-02-01T09:05:03Z" reads 6 fields and gets 0 ms, while ".007Z" reads 7 and gives 7 ms. The
// numbers are passed to utcTime without range checks here.
std::chrono::system_clock::time_point parseUtc(const std::string& text, const std::string& where) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const int read = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &y, &mo, &d, &h, &mi, &s, &ms);
  if (read < 6) {
    fail(where, "expected a UTC time like 2024-02-01T09:05:03.007Z");
  }
  return utcTime(y, mo, d, h, mi, s, read == 7 ? ms : 0);
}

// Shared by the "saved" and "workspace" blocks; extra adds the key each caller reads itself
// ("directory" or "origin"). Keys left out keep the defaults of ModelFileOptions, and "version" is
// allowed here but read by the caller.
ModelFileOptions fileOptions(const json& entry, const std::string& where, const std::set<std::string>& extra) {
  std::set<std::string> allowed{"version", "uniqueId", "sizeBytes", "lastWrite", "headerLines", "withoutEndMarker"};
  allowed.insert(extra.begin(), extra.end());
  onlyKeys(entry, where, allowed);
  ModelFileOptions options;
  if (entry.contains("uniqueId")) options.uniqueId = get<std::string>(entry, "uniqueId", where);
  if (entry.contains("sizeBytes")) options.sizeBytes = get<std::uint64_t>(entry, "sizeBytes", where);
  if (entry.contains("lastWrite")) options.lastWrite = parseUtc(get<std::string>(entry, "lastWrite", where), where + ".lastWrite");
  if (entry.contains("headerLines")) options.headerLines = get<std::vector<std::string>>(entry, "headerLines", where);
  if (entry.contains("withoutEndMarker")) options.withoutEndMarker = get<bool>(entry, "withoutEndMarker", where);
  return options;
}

Model makeModel(const json& entry, const std::string& where) {
  // The type defaults to "part" when absent; only "other" reads typeNumber, defaulting to 5. Any
  // other type string fails at "<where>.type".
  const std::string type = entry.contains("type") ? get<std::string>(entry, "type", where) : "part";
  const std::string name = get<std::string>(entry, "name", where);
  if (type == "part") return part(name);
  if (type == "assembly") return assembly(name);
  if (type == "drawing") return drawing(name);
  if (type == "other") return otherModel(name, entry.contains("typeNumber") ? get<int>(entry, "typeNumber", where) : 5);
  if (type == "notAModel") return notAModel(name);
  fail(where + ".type", "unknown model type \"" + type + "\"");
}

// Resolves a scenario id to the model built in the first pass and returns a reference into the
// map, so relations and the current model refer to the same Model object the caller gets back.
Model& lookup(std::map<std::string, Model>& models, const std::string& id, const std::string& where) {
  const auto found = models.find(id);
  if (found == models.end()) {
    fail(where, "no model with id \"" + id + "\"");
  }
  return found->second;
}

ParameterValue parameterValue(const json& value, const std::string& where) {
  // A plain JSON string becomes a string parameter. Otherwise the value must be an object: with
  // "integer" it becomes an integer parameter, and any other allowed object, {"noValue": true} or
  // even {}, becomes a valueless one, since the value of noValue is never read.
  if (value.is_string()) {
    return stringParam(value.get<std::string>());
  }
  onlyKeys(value, where, {"integer", "noValue"});
  if (value.contains("integer")) {
    return integerParam(get<int>(value, "integer", where));
  }
  return valuelessParam();
}

Embedded embeddedOf(const std::string& text, const std::string& where) {
  if (text == "no") return Embedded::No;
  if (text == "yes") return Embedded::Yes;
  if (text == "callFails") return Embedded::CallFails;
  fail(where, "expected no, yes or callFails");
}

// Second pass over one model entry, applying the optional settings in a fixed order; every model
// already exists, so "instanceOf" and component references may name models listed later in the
// document.
void configureModel(Model& model, const json& entry, std::map<std::string, Model>& models,
                    const std::filesystem::path& modelDirectory, const std::string& where) {
  if (entry.contains("saved")) {
    const json& saved = entry.at("saved");
    // The saved version defaults to 1 when the block gives none.
    const int version = saved.contains("version") ? get<int>(saved, "version", where + ".saved") : 1;
    // A designer's models may lie in several folders: "directory" is taken from the model directory.
    std::filesystem::path directory = modelDirectory;
    if (saved.contains("directory")) {
      // make_preferred turns the separators into the platform's own, and the folder is created so
      // it exists before saveIn receives it.
      directory /= std::filesystem::u8path(get<std::string>(saved, "directory", where + ".saved")).make_preferred();
      std::filesystem::create_directories(directory);
    }
    model.saveIn(directory, version, fileOptions(saved, where + ".saved", {"directory"}));
  }
  if (entry.contains("workspace")) {
    // A workspace block must name its "origin"; the other file options are optional.
    const json& ws = entry.at("workspace");
    model.inWorkspace(get<std::string>(ws, "origin", where + ".workspace"), fileOptions(ws, where + ".workspace", {"origin"}));
  }
  // Member-function pointers let one loop apply every optional string setting; each key present is
  // applied in table order, and absent keys leave the model untouched.
  const std::pair<const char*, Model& (Model::*)(const std::string&)> texts[] = {
      {"origin", &Model::origin},         {"fileName", &Model::fileName},         {"fullName", &Model::fullName},
      {"instanceName", &Model::instanceName}, {"versionStamp", &Model::versionStamp}, {"revision", &Model::revision},
      {"iteration", &Model::iteration}};
  for (const auto& setter : texts) {
    if (entry.contains(setter.first)) (model.*setter.second)(get<std::string>(entry, setter.first, where));
  }
  // The same pattern for the boolean settings.
  const std::pair<const char*, Model& (Model::*)(bool)> flags[] = {
      {"loaded", &Model::loaded}, {"retrievable", &Model::retrievable}, {"modified", &Model::modified},
      {"nullDescriptor", &Model::nullDescriptor}, {"nullFeatureList", &Model::nullFeatureList}};
  for (const auto& setter : flags) {
    if (entry.contains(setter.first)) (model.*setter.second)(get<bool>(entry, setter.first, where));
  }
  if (entry.contains("simpRep")) {
    // An explicit JSON null clears the simplified representation, an integer sets it, and leaving
    // the key out keeps whatever the model already has.
    model.simpRep(entry.at("simpRep").is_null() ? std::nullopt : std::optional<int>(get<int>(entry, "simpRep", where)));
  }
  if (entry.contains("familyTable")) model.familyTable(get<int>(entry, "familyTable", where));
  if (entry.contains("instanceOf")) model.instanceOf(lookup(models, get<std::string>(entry, "instanceOf", where), where + ".instanceOf"));
  if (entry.contains("parameters")) {
    // Each key of the "parameters" object becomes a parameter name, and errors are located per
    // name, e.g. models[0].parameters.PART_NO.
    for (const auto& item : entry.at("parameters").items()) {
      model.parameter(item.key(), parameterValue(item.value(), where + ".parameters." + item.key()));
    }
  }
  if (entry.contains("backup") || entry.contains("backupExtraFiles")) {
    // Either key turns on a backup outcome; "backup" defaults to "writes", so giving only
    // backupExtraFiles means a writing backup with those extra files.
    const std::string backup = entry.contains("backup") ? get<std::string>(entry, "backup", where) : "writes";
    if (backup != "writes" && backup != "writesNothing" && backup != "failsAfterWriting") {
      fail(where + ".backup", "expected writes, writesNothing or failsAfterWriting");
    }
    model.backupOutcome(backup == "writes"          ? BackupOutcome::Writes
                        : backup == "writesNothing" ? BackupOutcome::WritesNothing
                                                    : BackupOutcome::FailsAfterWriting,
                        entry.contains("backupExtraFiles") ? get<std::vector<std::string>>(entry, "backupExtraFiles", where)
                                                          : std::vector<std::string>{});
  }
  if (entry.contains("export")) {
    const std::string outcome = get<std::string>(entry, "export", where);
    // Only the two listed outcomes are accepted; anything else fails at "<where>.export".
    if (outcome != "writesFile" && outcome != "writesNothing") fail(where + ".export", "expected writesFile or writesNothing");
    model.exportOutcome(outcome == "writesFile" ? ExportOutcome::WritesFile : ExportOutcome::WritesNothing);
  }
  if (entry.contains("components")) {
    int index = 0;
    for (const json& component : entry.at("components")) {
      const std::string at = where + ".components[" + std::to_string(index++) + "]";
      // Each component is the string "null", the string "other", or an object; a JSON null literal
      // is not equal to the string "null", so it falls through and fails in onlyKeys as not an
      // object.
      if (component == "null") {
        model.addNullFeature();
        continue;
      }
      if (component == "other") {
        model.addOtherFeature();
        continue;
      }
      onlyKeys(component, at, {"model", "status", "embedded", "nullDescriptor"});
      ComponentOptions options;
      if (component.contains("status")) options.status = get<int>(component, "status", at);
      // Only the three words accepted by embeddedOf are allowed here; status and nullDescriptor
      // are copied as given.
      if (component.contains("embedded")) options.embedded = embeddedOf(get<std::string>(component, "embedded", at), at + ".embedded");
      if (component.contains("nullDescriptor")) options.nullDescriptor = get<bool>(component, "nullDescriptor", at);
      // The "model" key is required and must be the id of a model in the scenario.
      model.addComponent(lookup(models, get<std::string>(component, "model", at), at + ".model"), options);
    }
  }
  // "window": false and an absent key both leave the model without a window.
  if (entry.contains("window") && get<bool>(entry, "window", where)) {
    model.openWindow();
  }
}

Fault faultOf(const json& entry, const std::string& where) {
  // When several fault forms are given, "kind" wins over "runtimeError", which wins over
  // "processorFault"; the value of processorFault is not read, only its presence.
  if (entry.contains("kind")) return toolkitFault(get<std::string>(entry, "kind", where));
  if (entry.contains("runtimeError")) return runtimeFault(get<std::string>(entry, "runtimeError", where));
  if (entry.contains("processorFault")) return processorFault();
  fail(where, "a fault needs \"kind\", \"runtimeError\" or \"processorFault\"");
}

void addFault(const json& entry, const std::string& where) {
  onlyKeys(entry, where, {"call", "object", "kind", "runtimeError", "processorFault", "trigger", "n"});
  // The trigger defaults to "next", "n" to 1 and "object" to an empty string; "call" is the only
  // key every fault needs besides its fault form.
  const std::string trigger = entry.contains("trigger") ? get<std::string>(entry, "trigger", where) : "next";
  Trigger when = Trigger::Next;
  if (trigger == "nth") {
    when = Trigger::Nth;
  } else if (trigger == "every") {
    when = Trigger::Every;
  } else if (trigger != "next") {
    fail(where + ".trigger", "expected next, nth or every");
  }
  injectFault(get<std::string>(entry, "call", where), faultOf(entry, where), when,
              entry.contains("n") ? get<int>(entry, "n", where) : 1,
              entry.contains("object") ? get<std::string>(entry, "object", where) : std::string());
}

SessionMode sessionModeOf(const std::string& text) {
  if (text == "present") return SessionMode::Present;
  if (text == "absent") return SessionMode::Absent;
  if (text == "notExtended") return SessionMode::NotExtended;
  fail("session", "expected present, absent or notExtended");
}

}  // namespace

// Parses and validates the whole document and applies it to the simulated world, returning the
// models keyed by their scenario ids. Top-level keys are checked before resetWorld, so an unknown
// key throws before any world state changes, while a failure found later throws with the world
// already reset and partly set up.
std::map<std::string, Model> loadScenario(const std::string& jsonText, const std::filesystem::path& baseDirectory) {
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::exception& e) {
    // A JSON syntax error is reported at "document" with the parser's own message.
    fail("document", e.what());
  }
  onlyKeys(root, "document",
           {"session", "displayDateCode", "textDirectory", "hiddenResources", "hiddenMessageKeys", "existingCommands",
            "modelDirectory", "models", "currentModel", "extraWindows", "currentWindow", "listModelsNull",
            "nullInModelList", "configOptions", "workspaceFiles", "copyOutcomes", "faults", "files",
            "returningPauseMs"});
  resetWorld();
  const std::string top = "document";
  if (root.contains("session")) setSessionMode(sessionModeOf(get<std::string>(root, "session", top)));
  if (root.contains("displayDateCode")) setDisplayDateCode(get<std::string>(root, "displayDateCode", top));
  if (root.contains("textDirectory")) {
    // The text directory is taken relative to baseDirectory; by std::filesystem's rules an
    // absolute path replaces the base.
    setTextDirectory((baseDirectory / std::filesystem::u8path(get<std::string>(root, "textDirectory", top))).u8string());
  }
  // A missing list contributes nothing; a present key of the wrong type makes value() throw the
  // json library's own type error, without the scenario prefix.
  for (const auto& name : root.value("hiddenResources", std::vector<std::string>{})) hideTextResource(name);
  for (const auto& key : root.value("hiddenMessageKeys", std::vector<std::string>{})) hideMessageKey(key);
  for (const auto& name : root.value("existingCommands", std::vector<std::string>{})) addExistingCommand(name);
  if (root.contains("configOptions")) {
    // Every config option value must be a string; each is looked up again through get so a wrong
    // type is reported at configOptions.<key>.
    for (const auto& item : root.at("configOptions").items()) {
      setConfigOption(item.key(), get<std::string>(root.at("configOptions"), item.key(), "configOptions"));
    }
  }
  if (root.contains("workspaceFiles")) {
    for (const json& file : root.at("workspaceFiles")) {
      // Each workspace file needs both "origin" and "content".
      onlyKeys(file, "workspaceFiles", {"origin", "content"});
      addWorkspaceFile(get<std::string>(file, "origin", "workspaceFiles"), get<std::string>(file, "content", "workspaceFiles"));
    }
  }

  // Model folders, saved-file directories and extra files are all taken relative to this
  // directory; without "modelDirectory" it is the scenario's own folder.
  const std::filesystem::path modelDirectory =
      root.contains("modelDirectory") ? baseDirectory / std::filesystem::u8path(get<std::string>(root, "modelDirectory", top))
                                      : baseDirectory;
  if (root.contains("models")) {
    std::filesystem::create_directories(modelDirectory);
  }
  std::map<std::string, Model> models;
  // A missing "models" key gives an empty array, so both passes below do nothing.
  const json entries = root.value("models", json::array());
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string where = "models[" + std::to_string(i) + "]";
    // The accepted keys are the union of those read by makeModel and configureModel.
    onlyKeys(entries[i], where,
             {"id", "type", "name", "typeNumber", "saved", "workspace", "origin", "fileName", "fullName", "instanceName",
              "versionStamp", "revision", "iteration", "loaded", "retrievable", "modified", "nullDescriptor",
              "nullFeatureList", "simpRep", "familyTable", "instanceOf", "parameters", "backup", "backupExtraFiles",
              "export", "components", "window"});
    // The id defaults to the model name, so two entries named "bolt" without ids collide and the
    // second fails as a duplicate.
    const std::string id = entries[i].contains("id") ? get<std::string>(entries[i], "id", where) : get<std::string>(entries[i], "name", where);
    if (!models.emplace(id, makeModel(entries[i], where)).second) {
      fail(where + ".id", "duplicate id \"" + id + "\"");
    }
  }
  // Relations may point forward, so every model exists before any is configured.
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string where = "models[" + std::to_string(i) + "]";
    // Derives the id exactly as the first pass did, so models.at finds the object created there.
    const std::string id = entries[i].contains("id") ? get<std::string>(entries[i], "id", where) : get<std::string>(entries[i], "name", where);
    configureModel(models.at(id), entries[i], models, modelDirectory, where);
  }

  // Files a designer's folders hold beside the models (an accelerator already there, notes...).
  if (root.contains("files")) {
    int index = 0;
    for (const json& file : root.at("files")) {
      const std::string where = "files[" + std::to_string(index++) + "]";
      onlyKeys(file, where, {"path", "content"});
      // Paths are relative to the model directory; parent folders are created first, and the file
      // is opened binary and truncated, so the content bytes replace any earlier file unchanged.
      const std::filesystem::path path =
          modelDirectory / std::filesystem::u8path(get<std::string>(file, "path", where)).make_preferred();
      std::filesystem::create_directories(path.parent_path());
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << get<std::string>(file, "content", where);
      // The stream state is checked after writing, so both a failed open and a failed write report
      // the path.
      if (!out) fail(where, "cannot write " + path.u8string());
    }
  }
  if (root.contains("copyOutcomes")) {
    for (const auto& item : root.at("copyOutcomes").items()) {
      // Values are converted with the library's get directly, so a non-string value throws the
      // json library's error rather than a located one.
      const std::string outcome = item.value().get<std::string>();
      if (outcome != "copies" && outcome != "writesNothing") fail("copyOutcomes." + item.key(), "expected copies or writesNothing");
      setCopyOutcome(item.key(), outcome == "copies" ? CopyOutcome::Copies : CopyOutcome::WritesNothing);
    }
  }
  // The current model is named by scenario id and must exist.
  if (root.contains("currentModel")) setCurrentModel(lookup(models, get<std::string>(root, "currentModel", top), "currentModel"));
  // Extra windows are added before currentWindow is set, so that index may refer to one of them.
  for (int i = 0; i < root.value("extraWindows", 0); ++i) addWindow();
  if (root.contains("currentWindow")) setCurrentWindow(get<int>(root, "currentWindow", top));
  if (root.contains("returningPauseMs")) {
    dialogs::setReturningPause(std::chrono::milliseconds(get<int>(root, "returningPauseMs", top)));
  }
  if (root.contains("listModelsNull")) setListModelsNull(get<bool>(root, "listModelsNull", top));
  if (root.contains("nullInModelList")) addNullToModelList(get<bool>(root, "nullInModelList", top));
  if (root.contains("faults")) {
    int index = 0;
    for (const json& fault : root.at("faults")) {
      // Each fault is located by its position, e.g. faults[1].trigger.
      addFault(fault, "faults[" + std::to_string(index++) + "]");
    }
  }
  return models;
}

// Reads the whole file as raw bytes and loads it with the file's own folder as base directory, so
// relative paths in the scenario resolve beside the file.
std::map<std::string, Model> loadScenarioFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::invalid_argument("Creo scenario: cannot read " + file.u8string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return loadScenario(text.str(), file.parent_path());
}

}  // namespace creostandin
