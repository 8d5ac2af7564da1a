// Entry to the toolkit: the current session, and the application's own start and stop entries
// that the DLL-mode runtime calls.
#pragma once

#include <creo_standin/Export.h>
#include <pfcSession.h>
#include <wfcSession.h>

enum pfcCreoCompatibility {
  pfcC4Compatible = 4,
};

// The running session, or an empty handle when there is none.
CREO_API pfcSession_ptr pfcGetCurrentSessionWithCompatibility(pfcCreoCompatibility compatibility);

// Defined by the application; called by the DLL-mode runtime (ProToolkitDll.h): once at load
// with the start arguments (0 = started, anything else = failed), once at unload.
extern "C" int initializePlugin(int argc, char* argv[], char* version, char* build, wchar_t errbuf[80]);
extern "C" void terminatePlugin();
