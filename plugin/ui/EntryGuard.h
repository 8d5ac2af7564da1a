// Every call that Creo makes into the plug-in (ribbon command, listener callbacks) runs under
// this guard: no exception, standard, toolkit or processor-level, may reach Creo.
#pragma once

#include "core/Logging.h"

#include <pfcExceptions.h>

#include <exception>

struct EntryFailureTexts {
  const char* standardPrefix;  // followed by the exception's text
  const char* toolkit;
  const char* unknown;
};

// Logs a caught failure at ERROR; a failure of the logging itself is dropped, as nothing may
// leave a handler.
template <class... Parts>
void logCaught(const Parts&... parts) noexcept {
  try {
    logError(parts...);
  } catch (...) {
  }
}

// Runs `body`; any exception is logged with `texts`. False when one was caught.
template <class Body>
bool runGuarded(const EntryFailureTexts& texts, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    logCaught(texts.standardPrefix, error.what());
  } catch (const xthrowable&) {
    logCaught(texts.toolkit);
  } catch (...) {
    logCaught(texts.unknown);
  }
  return false;
}

// Runs a clean-up step inside a handler: a failure is logged at DEBUG with `text` and dropped.
template <class Body>
void runCleanup(const char* text, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    try {
      logDebug(text);
    } catch (...) {
    }
  }
}
