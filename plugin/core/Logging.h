// The plug-in's log, pelorin-integration.log in the process's current directory: one line per
// message, appended in one write, at or above the process-wide level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

enum class LogLevel : std::int32_t { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void logDebug(const char* message);
void logInfo(const char* message);
void logWarning(const char* message);
void logError(const char* message);

LogLevel currentLogLevel();
std::optional<LogLevel> parseLogLevel(const std::string& text);
// The name the client library takes: "debug", "info", "warning", "error".
std::string logLevelName(LogLevel level);
// "Log level set to <TAG> (<source>)", written at INFO whatever the level.
void announceLogLevel(const char* source, LogLevel level);
// Sets the level from PELORIN_CREO_LOG_LEVEL; runs once when the plug-in is loaded.
void initialLogLevel();
// Sets the level from the property pelorin_creo_log_level; called once by the start entry.
void applyLogLevelProperty();

std::string getEnvironmentVariable(const char* name);
// "[time] [TAG] [Pelorin] message", without the line end. The message's addresses lose their
// query and fragment, and its control characters but tab are escaped ("\r", "\n", "\x1b"), so
// it stays one line.
std::string formatLogLine(const char* tag, const char* message);
// Appends the line and CR LF in one write; a file that cannot be opened loses the line.
void appendLogLine(const std::string& line);

namespace logdetail {

std::string quotedPath(const std::filesystem::path& path);

// Each part in its standard output-stream form, appended to the message as text: a message is
// built for every call whatever the level, several per staged file, and a stream per message
// would cost more than the rest of that file's bookkeeping. Kinds without a form of their own
// here go through a stream.
template <class T>
void appendPart(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? '1' : '0';
  } else if constexpr (std::is_same_v<T, char>) {
    out += value;
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> &&
                       !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>) {
    out += std::to_string(value);
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    if (value != nullptr) {
      out += value;
    }
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out += std::string_view(value);
  } else {
    std::ostringstream stream;
    stream << value;
    out += stream.str();
  }
}

inline void appendPart(std::string& out, const std::filesystem::path& path) {
  out += quotedPath(path);
}

template <class... Parts>
std::string compose(const Parts&... parts) {
  std::string out;
  (appendPart(out, parts), ...);
  return out;
}

}  // namespace logdetail

// Variadic forms: the parts streamed into one message (paths quoted, in UTF-8), built whatever
// the level, then handed to the plain form.
template <class First, class... Rest>
void logDebug(const First& first, const Rest&... rest) {
  logDebug(logdetail::compose(first, rest...).c_str());
}
template <class First, class... Rest>
void logInfo(const First& first, const Rest&... rest) {
  logInfo(logdetail::compose(first, rest...).c_str());
}
template <class First, class... Rest>
void logWarning(const First& first, const Rest&... rest) {
  logWarning(logdetail::compose(first, rest...).c_str());
}
template <class First, class... Rest>
void logError(const First& first, const Rest&... rest) {
  logError(logdetail::compose(first, rest...).c_str());
}
