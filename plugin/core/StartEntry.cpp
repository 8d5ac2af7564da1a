// The plug-in's start and stop entries, called once each by the toolkit's DLL-mode runtime.
#include "Logging.h"
#include "NubrixLoading.h"
#include "PelorinProperties.h"
#include "PelorinStartAction.h"
#include "PluginVersion.h"
#include "SessionTempDirectory.h"
#include "ToolkitText.h"
#include "WideText.h"

#include <pfcExceptions.h>
#include <pfcGlobal.h>
#include <wfcSession.h>

#include <exception>
#include <stdexcept>

namespace {

// Appears only in the start-up log line, next to the plug-in version.
constexpr char kCreoVersion[] = "9.0.0.0";

// Every step in Creo's start-up order; the toolkit handles are released on every exit.
void startUp() {
  logInfo("Pelorin integration initialization started.");
  // Properties are loaded first, so the log level and the retention property read during stale
  // clean-up already apply.
  if (PelorinProperties::load()) {
    logInfo("pelorin.properties loaded from: ", pathToUtf8(PelorinProperties::loadedPath()));
  } else {
    logInfo("pelorin.properties not found, using defaults.");
  }
  applyLogLevelProperty();

  logDebug("Verifying packaged nubrix runtime is available.");
  // Runs before any session work; any exception it throws ends start-up through the handlers in
  // initializePlugin.
  verifyNubrixRuntime();

  logDebug("Cleaning up stale temp directories from previous sessions.");
  // Never throws, and runs before the ribbon command exists, so a failed clean-up is only logged.
  cleanupStaleTempDirectories();

  logDebug("Initializing ribbon command and UI.");
  wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  if (!session) {
    // Without a session every later step would dereference an empty handle.
    throw std::runtime_error("No Creo session is available.");
  }
  logDebug("Creo Runtime: version=", toStdString(session->GetDisplayDateCode()));
  logDebug("Creo Integration: version=", kPluginVersion, ", creo_version=", kCreoVersion);

  // The ribbon file, command name, message keys and icon name must match the resources Creo finds
  // for this plug-in; a missing or duplicate one surfaces as one of the toolkit exceptions caught
  // in initializePlugin.
  session->RibbonDefinitionfileLoad("toolkitribbonui.rbn");
  pfcUICommandActionListener_ptr listener(new PelorinStartAction());
  pfcUICommand_ptr command = session->UICreateCommand("pelorinRibbonButton", listener);
  command->Designate("pelorin_msg.txt", "PELORIN_RIBBON_LABEL", "PELORIN_RIBBON_HELP", "PELORIN_RIBBON_DESCRIPTION");
  command->SetIcon("pelorin_logo_toolbar.png");
  logInfo("Pelorin integration initialization complete.");
}

}  // namespace

// Returns 0 on success and 1 after logging any failure; the toolkit exceptions are listed first so
// each gets its own message.
extern "C" int initializePlugin(int, char*[], char*, char*, wchar_t[80]) {
  try {
    startUp();
    return 0;
  } catch (const pfcXToolkitInvalidFile&) {
    logError("Integration initialization failed because a Creo ribbon or icon resource file is missing or invalid.");
  } catch (const pfcXToolkitFound&) {
    logError("Integration initialization failed because the ribbon command already exists in the Creo session.");
  } catch (const pfcXToolkitMsgNotFound&) {
    logError("Integration initialization failed because a required message catalog entry was not found.");
  } catch (const pfcXToolkitNotFound&) {
    logError("Integration initialization failed because a required Creo UI resource was not found.");
  } catch (const std::exception& error) {
    logError("Error during integration initialization: ", error.what());
  } catch (...) {
    logError("Unknown error during Pelorin integration initialization.");
  }
  return 1;
}

// cleanupSessionTempDirectory never throws, so this step cannot break the unload.
extern "C" void terminatePlugin() {
  logDebug("Integration termination started. Cleaning session temp directory.");
  cleanupSessionTempDirectory();
  logDebug("Pelorin integration terminated.");
}
