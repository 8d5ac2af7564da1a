/*
 * Wraps operating system and clock services for the core. Times are formatted by its own UTC date
 * calculation rather than gmtime, the random hex comes from one shared engine behind a mutex, and
 * paths cross to and from UTF-8 through std::filesystem.
 */
#include "Platform.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

namespace sorvakstandin {
namespace {

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), without the C library's
// non-reentrant gmtime.
void civilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
  // Shifts the count to start at 0000-03-01, so leap days fall at the end of each shifted year.
  // Eras are 400 years of 146097 days. Worked example: day 0 gives era 4, dayOfEra 135080,
  // yearOfEra 369, dayOfYear 306, monthPrime 10, which yields day 1, month 1 and year 369 + 1600 +
  // 1 = 1970.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthPrime = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthPrime + 2) / 5 + 1;
  // monthPrime counts from March, so 10 and 11 are January and February of the following civil
  // year, hence the +1 below.
  month = monthPrime < 10 ? monthPrime + 3 : monthPrime - 9;
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::string isoTime(std::chrono::system_clock::time_point when) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  // Floor division, so times before 1970 keep a positive time of day: millis -1 gives days -1 and
  // msOfDay 86399999, i.e. 1969-12-31T23:59:59.999Z.
  const std::int64_t days = (millis >= 0 ? millis : millis - 86399999) / 86400000;
  const std::int64_t msOfDay = millis - days * 86400000;
  int year = 1970;
  unsigned month = 1;
  unsigned day = 1;
  civilFromDays(days, year, month, day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", year, month, day,
                static_cast<int>(msOfDay / 3600000), static_cast<int>(msOfDay / 60000 % 60),
                static_cast<int>(msOfDay / 1000 % 60), static_cast<int>(msOfDay % 1000));
  return text;
}

}  // namespace

std::optional<std::filesystem::path> environmentPath(const char* name) {
#if defined(_WIN32)
  // Widens byte by byte, so only ASCII names come through unchanged.
  std::wstring wideName(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wideName.c_str());
#else
  const char* value = std::getenv(name);
#endif
  // An empty value is treated like an unset one.
  if (value == nullptr || *value == 0) return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path defaultStateDirectory() {
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  // Falls back to the working directory when the temp directory can't be found; if that also
  // fails, the path is empty and the result is just the relative "sorvak-standin".
  if (error) temp = std::filesystem::current_path(error);
  return temp / "sorvak-standin";
}

std::uint32_t currentThreadId() { return static_cast<std::uint32_t>(GetCurrentThreadId()); }

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

std::string isoTimeNow() { return isoTime(std::chrono::system_clock::now()); }

std::string isoTimeIn(std::int64_t seconds) {
  return isoTime(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
}

std::string randomHex(std::size_t bytes) {
  static std::mutex mutex;
  // Seeded once, on first use, from random_device, the steady clock and the process id.
  static std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(),
                       static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
                       static_cast<unsigned>(currentProcessId())};
    return std::mt19937_64(seed);
  }();
  static const char* digits = "0123456789abcdef";
  std::string text;
  text.reserve(bytes * 2);
  std::lock_guard<std::mutex> lock(mutex);
  for (std::size_t i = 0; i < bytes; ++i) {
    // Uses only the low 8 bits of each 64-bit draw, one draw per output byte.
    const auto value = static_cast<unsigned>(engine() & 0xFFu);
    text += digits[value >> 4];
    text += digits[value & 0xFu];
  }
  return text;
}

std::filesystem::path pathFromUtf8(const std::string& text) { return std::filesystem::u8path(text); }

std::string pathToUtf8(const std::filesystem::path& path) { return path.u8string(); }

}  // namespace sorvakstandin
