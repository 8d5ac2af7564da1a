/*
 * Logs at INFO that the command ran; a std::runtime_error thrown by that logging is logged as an
 * error.
 */
#include "PelorinStartAction.h"

#include "Logging.h"

#include <stdexcept>

void PelorinStartAction::OnCommand() {
  try {
    logInfo("Pelorin integration command invoked.");
  } catch (const std::runtime_error& error) {
    logError("Unhandled exception in PelorinStartAction::OnCommand: ", error.what());
  }
}
