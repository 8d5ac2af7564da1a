/*
 * Wraps toolkit feature status, calendar conversion and file times for the plugin. Local and UTC
 * calendar fields come from each platform's reentrant localtime and gmtime variants. Every text is
 * formatted in the classic locale, so month names and digits do not follow the user's locale. File
 * times reach the system clock through a measured clock offset, or on Windows straight from the
 * 100 ns ticks the file system stores.
 */
#include "ToolkitHelpers.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

namespace {

std::tm localCalendar(std::time_t time) {
  std::tm calendar{};
#ifdef _WIN32
  localtime_s(&calendar, &time);
#else
  localtime_r(&time, &calendar);
#endif
  return calendar;
}

std::tm utcCalendar(std::time_t time) {
  std::tm calendar{};
#ifdef _WIN32
  gmtime_s(&calendar, &time);
#else
  gmtime_r(&time, &calendar);
#endif
  return calendar;
}

}  // namespace

bool isComponentSuppressed(const pfcFeature_ptr& feature) {
  const pfcFeatureStatus status = feature->GetStatus();
  return status == pfcFEAT_SUPPRESSED || status == pfcFEAT_FAMILY_TABLE_SUPPRESSED;
}

std::string formatLocalTime(std::time_t time, const char* pattern) {
  const std::tm calendar = localCalendar(time);
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::put_time(&calendar, pattern);
  return out.str();
}

std::string shortLocalTimeText(std::time_t time) {
  // "%b %e, %I:%M %p"; %e is written here, as the Windows C library does not know it.
  std::ostringstream day;
  // The day is padded with a space to two columns, as %e would be: day 4 gives " 4", so the whole
  // text reads "Mar  4, 09:05 AM".
  day << std::setw(2) << std::setfill(' ') << localCalendar(time).tm_mday;
  return formatLocalTime(time, "%b ") + day.str() + formatLocalTime(time, ", %I:%M %p");
}

std::string currentLocalTimeText() {
  return shortLocalTimeText(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

std::chrono::system_clock::time_point fileTimeToSystem(std::filesystem::file_time_type time) {
  using namespace std::chrono;
  // The two clocks differ by whole seconds; rounding the measured offset removes the moment
  // between the two now() readings, so the conversion is exact.
  const auto offset = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()) -
                      duration_cast<nanoseconds>(std::filesystem::file_time_type::clock::now().time_since_epoch());
  // Example: a file time 5 s past the file clock's epoch and a measured offset of 1000.000002 s
  // give 1005 s on the system clock once the offset is rounded.
  const auto sinceEpoch = duration_cast<nanoseconds>(time.time_since_epoch()) + round<seconds>(offset);
  return system_clock::time_point(duration_cast<system_clock::duration>(sinceEpoch));
}

std::optional<std::chrono::system_clock::time_point> lastWriteTime(const std::filesystem::path& file) {
#ifdef _WIN32
  // mingw's std::filesystem reads whole seconds only; the file system keeps 100 ns ticks.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.wstring().c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  // The two 32-bit halves form one count of 100 ns ticks since 1601. Subtracting the ticks up to
  // 1970 and multiplying by 100 gives nanoseconds since the system clock's epoch, so ticks equal
  // to the constant give the epoch itself.
  const long long ticks = (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          static_cast<long long>(data.ftLastWriteTime.dwLowDateTime);
  constexpr long long kTicksFrom1601To1970 = 116444736000000000LL;
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::nanoseconds((ticks - kTicksFrom1601To1970) * 100)));
#else
  // The error_code overload turns a missing or unreadable file into nothing instead of an
  // exception.
  std::error_code error;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) {
    return std::nullopt;
  }
  return fileTimeToSystem(written);
#endif
}

std::string lastWriteTimeIso8601(const std::filesystem::path& file) {
  using namespace std::chrono;
  const auto written = lastWriteTime(file);
  if (!written) {
    return std::string();
  }
  const auto millisecondsSinceEpoch = duration_cast<milliseconds>(written->time_since_epoch()).count();
  // Truncated towards the past, also before 1970.
  long long seconds = millisecondsSinceEpoch / 1000;
  long long remainder = millisecondsSinceEpoch % 1000;
  // C++ division truncates towards zero, so -1500 ms gives -1 s and -500. The correction makes
  // that -2 s and 500, printed as 1969-12-31T23:59:58.500Z.
  if (remainder < 0) {
    remainder += 1000;
    --seconds;
  }
  const std::tm calendar = utcCalendar(static_cast<std::time_t>(seconds));
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::put_time(&calendar, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << remainder
      << 'Z';
  return out.str();
}

void removeFiles(const std::vector<std::filesystem::path>& paths) {
  for (const auto& path : paths) {
    if (std::filesystem::exists(path)) {
      std::filesystem::remove(path);
    }
  }
}
