#include "NubrixLoggerAdapter.h"

#include "Logging.h"

// The messages already begin with "[nubrix] ", so the plug-in's tag is left out of the lines.
void NubrixLoggerAdapter::debug(const char* message) {
  logDebug(message);
}

void NubrixLoggerAdapter::info(const char* message) {
  logInfo(message);
}

void NubrixLoggerAdapter::warning(const char* message) {
  logWarning(message);
}

void NubrixLoggerAdapter::error(const char* message) {
  logError(message);
}
