// Model files on disk with a Creo header, and file times.
#include <creo_standin/Models.h>

#include "WorldState.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace creostandin {
namespace {

// Pads a header line with spaces to 69 characters and ends it with a backslash; a line already 69
// or longer gets one space instead. For example "#- HOST" (7 characters) gets 62 spaces, 70
// characters with the backslash.
std::string padded(const std::string& line) {
  const size_t width = 69;
  return (line.size() < width ? line + std::string(width - line.size(), ' ') : line + " ") + "\\";
}

// Three numbers from the file name, so each file gets its own id.
std::string idFromName(const std::string& name) {
  // 64-bit FNV-1a hash over the name's bytes, so the same name always gives the same id.
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : name) {
    hash = (hash ^ c) * 1099511628211ULL;
  }
  // Each part lands in 100000000..999999999, so every number has nine digits; shifting by 21 and
  // 42 bits draws the three numbers from different bits of the hash.
  return std::to_string(100000000 + hash % 900000000) + " " + std::to_string(100000000 + (hash >> 21) % 900000000) +
         " " + std::to_string(100000000 + (hash >> 42) % 900000000);
}

}  // namespace

// mingw's std::filesystem::last_write_time setter keeps whole seconds only, so Windows sets the
// time itself.
void detail::setFileLastWrite(const std::filesystem::path& path, std::chrono::system_clock::time_point time) {
#if defined(_WIN32)
  using namespace std::chrono;
  // FILETIME counts 100-nanosecond ticks from 1601, so Unix-epoch nanoseconds are divided by 100
  // and moved by the 1601-to-1970 tick count.
  const long long ticks = duration_cast<nanoseconds>(time.time_since_epoch()).count() / 100 + 116444736000000000LL;
  HANDLE file = CreateFileW(path.wstring().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open " + path.u8string() + " to set its time");
  }
  // FILETIME holds the 64-bit tick count as low and high 32-bit halves.
  FILETIME written{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  const BOOL ok = SetFileTime(file, nullptr, nullptr, &written);
  // The handle is closed before the result is checked, so a failed SetFileTime still releases it.
  CloseHandle(file);
  if (!ok) {
    throw std::runtime_error("cannot set the time of " + path.u8string());
  }
#else
  std::filesystem::last_write_time(path, toFileTime(time));
#endif
}

// headerLines replaces the whole generated header; otherwise a uniqueId, or one derived from the
// file name, goes into the UOBJ_ID line. sizeBytes then truncates the text or pads it with '#' to
// exactly that length.
void writeModelFile(const std::filesystem::path& path, const std::string& kind, const ModelFileOptions& options) {
  std::ostringstream text;
  text << "#UGC:2 " << kind << " 1068 440 0 1 1 15 2100 2000030 0000056b \\\n";
  if (options.headerLines) {
    for (const std::string& line : *options.headerLines) {
      text << line << "\n";
    }
  } else {
    const std::string id = options.uniqueId.empty() ? idFromName(path.filename().u8string()) : options.uniqueId;
    for (const char* line : {"#- VERS 0 0", "#- HOST", "#- LINK", "#- DBID", "#- REVS 0,", "#- RELL 0,"}) {
      text << padded(line) << "\n";
    }
    text << padded("#- UOBJ_ID " + id) << "\n";
    text << padded("#- MACH _Windows") << "\n";
  }
  if (!options.withoutEndMarker) {
    text << "#-END_OF_UGC_HEADER\n";
  }
  text << "#P_OBJECT 6\n@P_object 1 0\n0 1 ->\n";
  std::string content = text.str();
  if (options.sizeBytes) {
    content.resize(*options.sizeBytes, '#');
  }
  {
    // The stream closes at the end of this block, before the time is set, so its final flush
    // cannot move the write time again.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }
  if (options.lastWrite) {
    detail::setFileLastWrite(path, *options.lastWrite);
  }
}

std::filesystem::file_time_type toFileTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // The two clocks differ by a whole number of seconds; rounding the measured offset removes the
  // moment between the two now() calls.
  const auto offset = duration_cast<nanoseconds>(std::filesystem::file_time_type::clock::now().time_since_epoch()) -
                      duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  const auto whole = round<seconds>(offset);
  const auto sinceEpoch = duration_cast<nanoseconds>(time.time_since_epoch()) + whole;
  return std::filesystem::file_time_type(duration_cast<std::filesystem::file_time_type::duration>(sinceEpoch));
}

// Worked case 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and
// 4*146097+135080-719468 gives 0 days, the epoch. Fields are not range-checked, so hour 25 carries
// into the next day.
std::chrono::system_clock::time_point utcTime(int year, int month, int day, int hour, int minute, int second,
                                              int millisecond) {
  // Days from civil (proleptic Gregorian), so no time-zone conversion is involved.
  const int y = year - (month <= 2 ? 1 : 0);
  // Rounds the era toward negative infinity for negative years.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Counts months from March, so February comes last and a leap day never shifts the earlier days
  // of the year.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  const long long seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::milliseconds(seconds * 1000 + millisecond)));
}

}  // namespace creostandin
