// The simulated Creo session behind the toolkit headers: what a test or creo-host sets up before
// the plug-in runs, and what it reads back afterwards. Everything here is process-wide (one Creo
// session per process) and thread-safe.
#pragma once

#include <creo_standin/Export.h>
#include <creo_standin/Models.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace creostandin {

// Everything back to a fresh session: no models, windows, commands, options or records; the
// session present; call log and injected faults cleared. The text directory is kept (it belongs
// to the installation, not to the session).
CREO_API void resetWorld();

// ---- Start-up -----------------------------------------------------------------------------

enum class SessionMode {
  Present,      // a wfcWSession
  Absent,       // pfcGetCurrentSessionWithCompatibility gives an empty handle
  NotExtended,  // a pfcSession that is not a wfcWSession (the checked cast throws)
};
// A throwing session query is an injected fault on "pfcGlobal::pfcGetCurrentSessionWithCompatibility".
CREO_API void setSessionMode(SessionMode mode);
CREO_API void setDisplayDateCode(const std::string& text);

// The toolkit treats this file of the text directory as absent (the file itself is untouched).
CREO_API void hideTextResource(const std::string& fileName);
// Designate treats this message key as absent from every message file.
CREO_API void hideMessageKey(const std::string& key);

// A UI command that exists before the application starts (another application made it).
CREO_API void addExistingCommand(const std::string& name);
// The user presses the command's ribbon button: calls its listener's OnCommand on this thread.
// False when there is no such command or it has no listener.
CREO_API bool pressCommand(const std::string& name);

struct CommandInfo {
  std::string name;
  bool hasListener = false;
  long listenerReferences = 0;  // references held on the listener, the command's own included
  bool designated = false;
  std::string messageFile, labelKey, helpKey, descriptionKey;
  std::string label, help, description;  // English texts from the message file
  std::string icon;                       // empty until SetIcon succeeded
};
CREO_API std::optional<CommandInfo> commandInfo(const std::string& name);
CREO_API std::vector<std::string> commandNames();

struct RibbonInfo {
  int loads = 0;                      // successful RibbonDefinitionfileLoad calls
  std::vector<std::string> files;     // loaded files, in order
  std::vector<std::string> commands;  // commands the loaded definitions place on the ribbon
};
CREO_API RibbonInfo ribbonInfo();

// Handles on the session object held outside the simulated session (0 after a caller released
// everything it got from pfcGetCurrentSessionWithCompatibility).
CREO_API long outstandingSessionHandles();

// ---- Windows and the embedded browser -------------------------------------------------------

// A window showing no model; gives its id (ids start at 1). The first window becomes current.
CREO_API int addWindow();
// 0: no current window.
CREO_API void setCurrentWindow(int id);
CREO_API int currentWindow();

struct Navigation {
  int windowId = 0;
  std::string url;
  double browserSize = -1;  // the window's browser size at the time; -1 when never set
};
// Every SetURL, in order.
CREO_API std::vector<Navigation> navigations();
// Every SetCurrentWindow, in order (window ids).
CREO_API std::vector<int> currentWindowChanges();
// Called with the address after each SetURL (outside the stand-in's lock); empty to remove.
CREO_API void setNavigationListener(std::function<void(const std::string& url)> listener);

// ---- Configuration options ------------------------------------------------------------------

CREO_API void setConfigOption(const std::string& name, const std::string& value);
// None when the option was never set.
CREO_API std::optional<std::string> configOption(const std::string& name);
struct ConfigWrite {
  std::string name;
  std::string value;
};
// The folders holding a model file of the session (the folders of local origins), each once.
CREO_API std::vector<std::filesystem::path> modelFolders();
// Every successful SetConfigOption, in order (setConfigOption above is not recorded).
CREO_API std::vector<ConfigWrite> configOptionHistory();

// ---- Windchill workspace --------------------------------------------------------------------

enum class CopyOutcome { Copies, WritesNothing };
// A file CopyFileFromWS can copy out for `origin` (Model::inWorkspace adds one for its model).
CREO_API void addWorkspaceFile(const std::string& origin, const std::string& content);
// The workspace file's modification time (default: when it was added); a copy keeps it.
CREO_API void setWorkspaceFileTime(const std::string& origin, std::chrono::system_clock::time_point time);
CREO_API void setCopyOutcome(const std::string& origin, CopyOutcome outcome);
// CopyFileFromWS calls for `origin`; all calls when empty.
CREO_API int workspaceCopyCount(const std::string& origin = std::string());
// The local file name Creo gives a workspace origin's copy.
CREO_API std::string workspaceLocalName(const std::string& origin);

// ---- Backups and exports --------------------------------------------------------------------

struct BackupRecord {
  std::string model;                 // object name of the model
  std::string directory;             // the descriptor's path
  std::vector<std::string> written;  // file names written into it
};
CREO_API std::vector<BackupRecord> backups();

struct ExportOptionRecord {
  int type = 0;      // pfcPDFOptionType
  std::string kind;  // "integer", "boolean", "string" or "none"
  std::string value; // "2", "false", ...
};
struct ExportRecord {
  std::string model;
  std::string path;  // the file name argument
  bool pdf = false;  // the instructions were pfcPDFExportInstructions
  std::string filePath;
  std::vector<ExportOptionRecord> options;
  bool profilePathSet = false;
  bool wroteFile = false;
};
CREO_API std::vector<ExportRecord> exports();

}  // namespace creostandin
