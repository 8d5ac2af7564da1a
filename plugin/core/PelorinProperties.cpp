/*
 * Picks one pelorin.properties, from the working directory when a file there opens, else from
 * beside the plug-in module, and keeps its entries in a process-wide store that get and loadedPath
 * read. The plug-in-side path is fixed once, at load time, from the module's own address. A
 * working-directory file that is not the plug-in's own loses the installation-only keys before it
 * is stored. get returns empty text before the first load and after a load that finds no file.
 */
#include "PelorinProperties.h"

#include "Logging.h"
#include "ModuleFiles.h"
#include "WideText.h"

#include <windows.h>

#include <fstream>

namespace {

const std::filesystem::path& propertiesFileName() {
  static const std::filesystem::path name("pelorin.properties");
  return name;
}

std::filesystem::path computePluginDirectoryPropertiesPath() {
  HMODULE self = nullptr;
  // This function's own address lies inside the plug-in, so the handle is the plug-in's module;
  // the reference count is left unchanged.
  const auto address = reinterpret_cast<LPCWSTR>(&computePluginDirectoryPropertiesPath);
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          address, &self)) {
    // Without a module, the bare relative name is used; it resolves against the working directory.
    return propertiesFileName();
  }
  const std::filesystem::path moduleFile = currentModuleFileName(self);
  if (moduleFile.empty()) {
    return propertiesFileName();
  }
  return parentDirectory(moduleFile) / propertiesFileName();
}

const std::filesystem::path& pluginDirectoryPropertiesPath() {
  static const std::filesystem::path path = computePluginDirectoryPropertiesPath();
  return path;
}

// Computed when the plug-in is loaded, before the start entry.
[[maybe_unused]] const bool pathComputedAtLoad = (pluginDirectoryPropertiesPath(), true);

// Values from the last load and the path they came from; the path is empty when no file was found.
struct Store {
  PelorinProperties::Map values;
  std::filesystem::path loaded;
};

Store& store() {
  static Store instance;
  return instance;
}

const char* truth(bool value) {
  return value ? "true" : "false";
}

// Where the service lives and who signs in to it. Creo's working directory may be shared, so
// only the installation's own file may move the sign-in and the access token elsewhere.
constexpr const char* kInstallationOnlyKeys[] = {"pelorin_creo_login_url", "pelorin_creo_server_url",
                                                 "pelorin_creo_client_id", "pelorin_creo_audience"};

bool isPluginDirectoryFile(const std::filesystem::path& path, const std::filesystem::path& pluginPath) {
  // A relative path here means the module's name could not be read.
  if (!pluginPath.is_absolute()) {
    return false;  // the plug-in's directory is unknown
  }
  std::error_code error;
  // Compares the files themselves, so a working directory that is the plug-in directory, reached
  // by another spelling, keeps every key; a missing file or any error counts as a different file.
  return std::filesystem::equivalent(path, pluginPath, error) && !error;
}

// Drops the installation-only keys; one WARNING names those that were set (never their values).
void dropInstallationOnlyKeys(PelorinProperties::Map& values) {
  std::string ignored;
  for (const char* key : kInstallationOnlyKeys) {
    const auto it = values.find(key);
    if (it == values.end()) {
      continue;
    }
    // Keys present with an empty value are erased too, but are not named in the warning.
    if (!it->second.empty()) {
      ignored += (ignored.empty() ? "" : ", ") + std::string(key);
    }
    values.erase(it);
  }
  if (!ignored.empty()) {
    logWarning("pelorin.properties: ignoring ", ignored,
               " in the working directory's file; these keys are read only from the plug-in folder's file.");
  }
}

}  // namespace

std::string trimWhitespace(const std::string& text) {
  // For example, "  a b\r" gives "a b", and text of only blanks gives an empty string.
  constexpr char kBlanks[] = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) {
    return std::string();
  }
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool PelorinProperties::load() {
  const std::filesystem::path& pluginPath = pluginDirectoryPropertiesPath();
  logDebug("PelorinProperties::load: entry. DLL dir path: ", pathToUtf8(pluginPath));

  std::filesystem::path pathToLoad;
  bool fromWorkingDirectory = false;
  logDebug("PelorinProperties::load: opening CWD probe");
  {
    // Opened by the relative name, so it resolves against the current working directory.
    std::ifstream probe(propertiesFileName());
    const bool opened = probe.is_open();
    logDebug("PelorinProperties::load: CWD probe open=", truth(opened));
    if (opened) {
      // Made absolute for loadedPath and for the equivalence test against the plug-in path.
      pathToLoad = absolutePath(propertiesFileName());
      fromWorkingDirectory = true;
      logDebug("PelorinProperties::load: CWD path resolved to: ", pathToUtf8(pathToLoad));
    }
  }
  if (pathToLoad.empty()) {
    logDebug("PelorinProperties::load: opening DLL dir probe");
    std::ifstream probe(pluginPath);
    const bool opened = probe.is_open();
    logDebug("PelorinProperties::load: DLL dir probe open=", truth(opened));
    if (opened) {
      pathToLoad = pluginPath;
    }
  }
  logDebug("PelorinProperties::load: pathToLoad=", pathToLoad.empty() ? std::string("(empty)") : pathToUtf8(pathToLoad));

  Map parsed;
  if (!pathToLoad.empty()) {
    logDebug("PelorinProperties::load: opening file for parsing");
    std::ifstream input(pathToLoad);
    if (input.is_open()) {
      logDebug("PelorinProperties::load: parsing properties");
      parse(input, parsed);
      logDebug("PelorinProperties::load: parsed ", parsed.size(), " entries");
      // Only a working-directory file is filtered; the plug-in directory's file keeps every key.
      if (fromWorkingDirectory && !isPluginDirectoryFile(pathToLoad, pluginPath)) {
        dropInstallationOnlyKeys(parsed);
      }
    }
  }
  logDebug("PelorinProperties::load: storing parsed properties");
  Store& s = store();
  // The store is replaced even when nothing was found, so no key from an earlier load survives.
  s.values = std::move(parsed);
  s.loaded = pathToLoad;
  // A chosen file that then fails to open still counts as loaded, with no entries.
  const bool loaded = !s.loaded.empty();
  logDebug("PelorinProperties::load: done, loaded=", truth(loaded));
  return loaded;
}

std::string PelorinProperties::get(const std::string& key) {
  const Map& values = store().values;
  const auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

std::filesystem::path PelorinProperties::loadedPath() {
  return store().loaded;
}

void PelorinProperties::parse(std::istream& input, Map& target) {
  std::string line;
  bool first = true;
  while (std::getline(input, line)) {
    // A UTF-8 byte-order mark is stripped, and only from the first line.
    if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      line.erase(0, 3);
    }
    first = false;
    const std::string trimmed = trimWhitespace(line);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == '!') {
      continue;
    }
    // The split is at the first '=', so "a = b=c" gives key "a" and value "b=c".
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    std::string key = trimWhitespace(trimmed.substr(0, equals));
    if (key.empty()) {
      continue;
    }
    // A repeated key keeps its last value.
    target[std::move(key)] = trimWhitespace(trimmed.substr(equals + 1));
  }
}
