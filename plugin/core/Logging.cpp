// Level functions, the process-wide level and where it comes from.
#include "Logging.h"

#include "PelorinProperties.h"

#include <atomic>
#include <cctype>

namespace {

// Written only at load and during the start entry, before any worker thread exists.
std::atomic<std::int32_t> level{static_cast<std::int32_t>(LogLevel::Info)};

// Read once, at load, by initialLogLevel.
constexpr char kLevelVariable[] = "PELORIN_CREO_LOG_LEVEL";
// Read by applyLogLevelProperty, which may replace the level taken from the environment or the
// default.
constexpr char kLevelProperty[] = "pelorin_creo_log_level";

void setLevel(LogLevel value) {
  level.store(static_cast<std::int32_t>(value), std::memory_order_relaxed);
}

std::int32_t levelValue() {
  return level.load(std::memory_order_relaxed);
}

// Upper-case tags appear in log lines; logLevelName gives the lower-case names. An unlisted value
// falls through to INFO.
const char* levelTag(LogLevel value) {
  switch (value) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
    case LogLevel::Info: break;
  }
  return "INFO";
}

// Writes without any level check; the level functions and announcements decide beforehand whether
// to call it.
void write(const char* tag, const char* message) {
  appendLogLine(formatLogLine(tag, message));
}

// The level is known before the start entry runs.
[[maybe_unused]] const bool levelInitialised = (initialLogLevel(), true);

}  // namespace

// Each level function writes only when the stored number is below its threshold: under 1 for
// debug, under 2 for info, at most 2 for warning, under 4 for error.
void logDebug(const char* message) {
  if (levelValue() < 1) {
    write("DEBUG", message);
  }
}

void logInfo(const char* message) {
  if (levelValue() < 2) {
    write("INFO", message);
  }
}

void logWarning(const char* message) {
  if (levelValue() <= 2) {
    write("WARNING", message);
  }
}

void logError(const char* message) {
  if (levelValue() < 4) {
    write("ERROR", message);
  }
}

LogLevel currentLogLevel() {
  return static_cast<LogLevel>(levelValue());
}

// The comparison ignores case, byte by byte, and "WARN" is accepted for warning. Surrounding
// spaces are not trimmed, so "Debug" gives Debug but " info" gives no value.
std::optional<LogLevel> parseLogLevel(const std::string& text) {
  std::string upper = text;
  for (char& ch : upper) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  if (upper == "ERROR") {
    return LogLevel::Error;
  }
  if (upper == "WARNING" || upper == "WARN") {
    return LogLevel::Warning;
  }
  if (upper == "INFO") {
    return LogLevel::Info;
  }
  if (upper == "DEBUG") {
    return LogLevel::Debug;
  }
  return std::nullopt;
}

std::string logLevelName(LogLevel value) {
  switch (value) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Info: break;
  }
  return "info";
}

// Written at INFO through write, bypassing the level check, so a level change is recorded even
// under ERROR.
void announceLogLevel(const char* source, LogLevel value) {
  std::string message = std::string("Log level set to ") + levelTag(value);
  if (source != nullptr && *source != '\0') {
    message += std::string(" (") + source + ")";
  }
  write("INFO", message.c_str());
}

// An empty or unrecognised variable silently falls back to Info, announced with the source
// "default".
void initialLogLevel() {
  const std::string value = getEnvironmentVariable(kLevelVariable);
  const std::optional<LogLevel> parsed = value.empty() ? std::nullopt : parseLogLevel(value);
  if (parsed) {
    setLevel(*parsed);
    announceLogLevel("env", *parsed);
    return;
  }
  setLevel(LogLevel::Info);
  announceLogLevel("default", LogLevel::Info);
}

// An empty property keeps the level from the environment or the default. An unrecognised value is
// reported at WARNING regardless of level.
void applyLogLevelProperty() {
  const std::string value = PelorinProperties::get(kLevelProperty);
  if (value.empty()) {
    return;
  }
  const std::optional<LogLevel> parsed = parseLogLevel(value);
  if (!parsed) {
    const std::string message = std::string("pelorin.properties: unrecognised value for ") + kLevelProperty +
                                ": \"" + value + "\" \xE2\x80\x94 ignoring.";
    write("WARNING", message.c_str());
    return;
  }
  // The level is announced only on a real change. For example, environment "DEBUG" with property
  // "debug" stays quiet.
  if (*parsed != currentLogLevel()) {
    setLevel(*parsed);
    announceLogLevel("properties", *parsed);
  }
}
