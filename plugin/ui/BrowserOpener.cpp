/*
 * Checks the address, then picks a Creo window and points its embedded browser at it. The current
 * model's window is preferred, and the session's current window is the fallback. Making the window
 * current, logging its id and sizing the browser are best-effort steps whose failures are only
 * logged. A refused address or a failed navigation throws.
 */
#include "BrowserOpener.h"

#include "BrowserAddress.h"

#include "core/Logging.h"

#include <pfcExceptions.h>
#include <pfcGlobal.h>
#include <wfcSession.h>

#include <stdexcept>

namespace {

constexpr double kBrowserSize = 50.0;

pfcWindow_ptr modelWindow(pfcBaseSession& session) {
  pfcModel_ptr model = session.GetCurrentModel();
  // With no current model, open falls back to the session's current window.
  if (!model) {
    return pfcWindow_ptr();
  }
  try {
    pfcWindow_ptr window = session.GetModelWindow(model);
    if (window) {
      logDebug("Resolved browser target from current model window.");
    }
    return window;
  } catch (...) {
    logDebug("Unable to resolve current model window; falling back to current window.");
    return pfcWindow_ptr();
  }
}

}  // namespace

void CreoAuthBrowserOpener::open(const std::string& url) {
  // Checked before the session is touched, so a refused address never changes the current window.
  if (!isAbsoluteHttpsAddress(url)) {
    logError("Refused to open an address that is not absolute https in the embedded browser: ",
             describeAddressOrigin(url));
    throw std::invalid_argument("The embedded browser opens only absolute https addresses.");
  }
  wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  if (!session) {
    logWarning("Creo session unavailable while opening embedded browser.");
    // A missing session or window ends the call quietly, without an exception.
    return;
  }
  pfcWindow_ptr window = modelWindow(*session);
  if (!window) {
    window = session->GetCurrentWindow();
  }
  if (!window) {
    logWarning("Creo window unavailable while opening embedded browser.");
    return;
  }
  try {
    session->SetCurrentWindow(window);
  } catch (...) {
    logDebug("Failed to make browser target the current Creo window; continuing.");
  }
  try {
    const xint id = window->GetId();
    logDebug("Opening embedded browser for authentication. window_id=", id);
  } catch (...) {
    logDebug("Opening embedded browser for authentication.");
  }
  try {
    window->SetBrowserSize(kBrowserSize);
  } catch (...) {
    logWarning("Unable to set embedded browser size; continuing with URL navigation.");
  }
  try {
    window->SetURL(xstring(url));
  } catch (...) {
    logError("Failed to navigate the embedded browser to the requested URL.");
    // The original exception is rethrown so that the caller sees the navigation failure.
    throw;
  }
}
