// The log line's text and its append to pelorin-integration.log.
#include "Logging.h"

#include "AddressRedaction.h"
#include "WideText.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

constexpr char kProductTag[] = "[Pelorin] ";
constexpr char kClientTag[] = "[nubrix]";
constexpr wchar_t kLogFileName[] = L"pelorin-integration.log";

// Appends of the plug-in's own threads go one at a time: not every platform that runs the
// plug-in makes FILE_APPEND_DATA writes atomic (Wine does not), and a torn line is lost.
std::mutex appendMutex;

bool toLocal(std::time_t t, std::tm& out) {
#ifdef _WIN32
  return localtime_s(&out, &t) == 0;
#else
  return localtime_r(&t, &out) != nullptr;
#endif
}

bool toUtc(std::time_t t, std::tm& out) {
#ifdef _WIN32
  return gmtime_s(&out, &t) == 0;
#else
  return gmtime_r(&t, &out) != nullptr;
#endif
}

// "+hhmm" / "-hhmm". Computed here because the Windows C library's %z gives the zone's name.
std::string utcOffset(std::time_t t, const std::tm& local) {
  std::tm utc{};
  if (!toUtc(t, utc)) {
    return "+0000";
  }
  long long minutes = (local.tm_hour - utc.tm_hour) * 60LL + (local.tm_min - utc.tm_min);
  const int dayDelta = local.tm_year != utc.tm_year ? (local.tm_year > utc.tm_year ? 1 : -1)
                                                    : local.tm_yday - utc.tm_yday;
  minutes += dayDelta * 24LL * 60LL;
  const char sign = minutes < 0 ? '-' : '+';
  const long long magnitude = minutes < 0 ? -minutes : minutes;
  char text[8];
  std::snprintf(text, sizeof text, "%c%02lld%02lld", sign, magnitude / 60 % 100, magnitude % 60);
  return text;
}

// A message is written as one line of visible text: CR, LF and the other control bytes but tab
// (ESC and DEL among them) become "\r", "\n" or "\xhh". Names and replies from outside can
// hold them, and written as they are they would start lines that read as the plug-in's own or
// drive the terminal of whoever reads the file.
void appendVisible(std::string& line, const std::string& message) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : message) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if ((byte >= 0x20 && byte != 0x7f) || ch == '\t') {
      line += ch;
    } else if (ch == '\r') {
      line += "\\r";
    } else if (ch == '\n') {
      line += "\\n";
    } else {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0x0f];
    }
  }
}

}  // namespace

// What std::quoted writes (a double quote, each double quote and backslash escaped with a
// backslash, a double quote), without the streams it builds.
std::string logdetail::quotedPath(const std::filesystem::path& path) {
  const std::string text = pathToUtf8(path);
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      quoted += '\\';
    }
    quoted += ch;
  }
  quoted += '"';
  return quoted;
}

std::string formatLogLine(const char* tag, const char* message) {
  const char* text = message == nullptr ? "" : message;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  if (toLocal(now, local)) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  }
  std::string line;
  line.reserve(64 + std::strlen(text));
  line += "[";
  line += stamp;
  line += " ";
  line += utcOffset(now, local);
  line += "] [";
  line += tag;
  line += "] ";
  if (std::strncmp(text, kClientTag, sizeof kClientTag - 1) != 0) {
    line += kProductTag;
  }
  // Addresses lose their query and fragment: sign-in and sign-out pages carry secrets there.
  // Redacted before the escaping, so that a raw line break still ends an address and the text
  // after it stays readable.
  appendVisible(line, withoutAddressQueries(text));
  return line;
}

void appendLogLine(const std::string& line) {
  // FILE_APPEND_DATA alone makes every write land at the current end, so lines of different
  // threads and processes stay whole.
  const std::lock_guard<std::mutex> serialised(appendMutex);
  HANDLE file = CreateFileW(kLogFileName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::string data = line + "\r\n";
  DWORD written = 0;
  WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  CloseHandle(file);
}

std::string getEnvironmentVariable(const char* name) {
  std::vector<char> buffer(256);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::string();
    }
    if (length < buffer.size()) {
      return std::string(buffer.data(), length);
    }
    buffer.resize(length);
  }
  return std::string();
}
