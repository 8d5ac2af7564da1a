// The simulated session's state, shared by the toolkit classes and the world API.
#pragma once

#include <creo_standin/World.h>
#include <pfcCommand.h>
#include <pfcFeature.h>
#include <pfcModel.h>
#include <pfcSession.h>
#include <pfcWindow.h>

#include <functional>
#include <vector>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <filesystem>
#include <string>

namespace creostandin::detail {

struct CommandData {
  std::string name;
  pfcUICommandActionListener_ptr listener;
  CommandInfo info;
};

struct ModelData {
  int serial = 0;
  bool isModel = true;  // false: an object that is not a model
  pfcModelType type = pfcMDL_PART;
  std::string baseName;  // as given to part(), assembly(), ...: names the file saveIn writes
  std::string origin, fileName, instanceName, versionStamp = "1", revision, iteration;
  std::optional<std::string> fullName;
  bool loaded = true, retrievable = true, modified = false;
  std::optional<int> simpRep;
  std::map<std::string, ParameterValue> parameters;
  std::optional<int> familyRows;
  int genericSerial = 0;
  bool nullDescriptor = false;
  BackupOutcome backup = BackupOutcome::Writes;
  std::vector<std::string> backupExtraFiles;
  ExportOutcome exportOutcome = ExportOutcome::WritesFile;
  std::vector<pfcFeature_ptr> features;
  bool nullFeatureList = false;
  int windowId = 0;
};

struct FeatureData {
  pfcFeatureType type = pfcFEATTYPE_DATUM;
  std::string owner;  // object name of the owning assembly
  int childSerial = 0;
  ComponentOptions options;
};

struct DescriptorData {
  pfcModelType type = pfcMDL_PART;
  std::string instanceName, genericName, fileName, path;
  int targetSerial = 0;  // the model it was made for; 0: found by name
};

// Construction of toolkit objects and access to their data, for the stand-in's own code.
struct Access {
  static pfcUICommand_ptr makeCommand(const std::string& name, const pfcUICommandActionListener_ptr& listener);
  static CommandData& data(const pfcUICommand& command) { return *command.data_; }
  static ModelData& data(const pfcModel& model) { return *model.data_; }
  static FeatureData& data(const pfcFeature& feature) { return *feature.data_; }
  static DescriptorData& data(const pfcModelDescriptor& descriptor) { return *descriptor.data_; }
  static pfcModelDescriptor_ptr makeDescriptor(const DescriptorData& data);
};

struct WorkspaceEntry {
  std::string content;
  CopyOutcome outcome = CopyOutcome::Copies;
  // The workspace file's modification time, which a copy out of the workspace keeps.
  std::chrono::system_clock::time_point lastWrite = std::chrono::system_clock::now();
};

// Sets a file's last-write time to the millisecond (mingw's filesystem setter keeps seconds only).
void setFileLastWrite(const std::filesystem::path& path, std::chrono::system_clock::time_point time);

// Everything a reset replaces; guarded by worldMutex(). Toolkit objects released by a reset
// are destroyed after the lock is given up.
struct WorldState {
  SessionMode sessionMode = SessionMode::Present;
  pfcSession_ptr session;  // made on first use for the current mode
  std::string displayDateCode = "M070";
  std::set<std::string> hiddenResources;
  std::set<std::string> hiddenMessageKeys;
  std::map<std::string, pfcUICommand_ptr> commands;
  RibbonInfo ribbon;

  std::vector<pfcModel_ptr> models;  // by serial - 1
  int currentModel = 0;
  bool listModelsNull = false;
  bool nullInModelList = false;

  std::map<int, pfcWindow_ptr> windows;
  std::map<int, double> browserSizes;
  int currentWindow = 0;
  std::vector<Navigation> navigations;
  std::vector<int> currentWindowChanges;
  std::function<void(const std::string&)> navigationListener;

  std::map<std::string, std::string> options;
  std::vector<ConfigWrite> optionHistory;

  std::map<std::string, WorkspaceEntry> workspace;
  std::map<std::string, int> workspaceCopies;

  std::vector<BackupRecord> backups;
  std::vector<ExportRecord> exports;
};

WorldState& world();
// Counts resets, so models of an earlier world are told apart.
int& worldGeneration();
std::recursive_mutex& worldMutex();
using WorldLock = std::lock_guard<std::recursive_mutex>;

// The full path of a file in the text directory, or empty when the directory is unset, the file
// is hidden or does not exist as a regular file.
std::string textResourcePath(const std::string& fileName);
// The bytes of a text-directory file, or none when textResourcePath finds none.
std::optional<std::string> readTextResource(const std::string& fileName);

// The model with this serial (0 or unknown: null). Caller holds the world lock.
ModelData* modelData(int serial);
pfcModel_ptr modelHandle(int serial);
// The name a model's calls are logged under: its file name, else "#<serial>".
std::string objectName(const ModelData& model);
// The full name Creo reports: set explicitly, else instance name plus "<generic>" for an instance.
std::string fullNameOf(const ModelData& model);
// The model a descriptor names, or 0.
int resolveDescriptor(const DescriptorData& descriptor);
// A descriptor for the model with this serial.
pfcModelDescriptor_ptr descriptorFor(int serial);
std::filesystem::path pathOf(const std::string& utf8Path);
// ".prt", ".asm", ".drw"; ".mdl" for other types.
const char* modelExtension(pfcModelType type);

// A toolkit string as UTF-8 (empty for a null string).
std::string utf8(const xstring& text);

}  // namespace creostandin::detail
