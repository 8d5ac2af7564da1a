// The native lane's Win32: module functions on the dynamic loader, files on POSIX descriptors.
// HMODULE is the loader's link_map pointer, which is also what dlopen returns on glibc.

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <windows.h>
#include <win32_standin.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// thread_local gives each thread its own last error, as on Windows.
thread_local DWORD lastError = 0;

// Test controls shared by all threads and guarded by `mutex`. `failures` maps a function name to
// an error and a remaining count, where a negative count never runs out. `hiddenModules` holds
// lowercased names, and an empty `tempPath` means use the default.
struct Controls {
  std::mutex mutex;
  std::map<std::string, std::pair<DWORD, int>> failures;
  std::set<std::string> hiddenModules;
  std::string tempPath;
};

Controls& controls() {
  static Controls instance;
  return instance;
}

// True when a failure is armed for this function; sets the last error.
bool injectedFailure(const char* function) {
  Controls& c = controls();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.failures.find(function);
  if (it == c.failures.end()) {
    return false;
  }
  lastError = it->second.first;
  // Positive counts drop by one per failure and the entry is erased at zero. Example: times 2
  // makes two calls fail and lets the third run normally. Negative counts are never touched, so
  // they stay armed until reset.
  if (it->second.second > 0 && --it->second.second == 0) {
    c.failures.erase(it);
  }
  return true;
}

// Only ASCII letters are folded. Bytes of multibyte UTF-8 sequences pass through unchanged.
std::string lowerAscii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  return text;
}

// Only '/' counts as a separator.
std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Encodes one code point as 1 to 4 UTF-8 bytes. Example: U+00E9 is below 0x800, giving
// 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Each wchar_t unit is encoded as one code point. A null pointer yields an empty string.
std::string toUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr) {
    return out;
  }
  for (; *text != L'\0'; ++text) {
    appendUtf8(out, static_cast<char32_t>(*text));
  }
  return out;
}

// The lead byte's high bits choose how many continuation bytes follow, and each continuation byte
// adds its low 6 bits. Example: C3 A9 gives 0xC3&0x1F=3, then (3<<6)|0x29=0xE9. A byte in
// 0x80–0xBF in lead position is kept as its own value, and a sequence cut off at the end stops
// there.
std::wstring fromUtf8(const std::string& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t cp = byte;
    size_t extra = 0;
    if (byte >= 0xF0) {
      cp = byte & 0x07;
      extra = 3;
    } else if (byte >= 0xE0) {
      cp = byte & 0x0F;
      extra = 2;
    } else if (byte >= 0xC0) {
      cp = byte & 0x1F;
      extra = 1;
    }
    ++i;
    for (size_t k = 0; k < extra && i < text.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    out += static_cast<wchar_t>(cp);
  }
  return out;
}

// Windows-style copy into a caller's buffer: the length without the terminator when it fits,
// else `size` with a truncated, terminated copy and ERROR_INSUFFICIENT_BUFFER.
template <typename Char>
DWORD copyTruncating(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  // A null or zero-length buffer writes nothing and returns 0.
  if (size == 0 || buffer == nullptr) {
    lastError = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  // Example: "abc" into size 3 copies "ab" plus a terminator and returns 3 with the error set.
  // Size 4 copies everything and returns 3.
  if (text.size() >= size) {
    std::copy(text.begin(), text.begin() + (size - 1), buffer);
    buffer[size - 1] = Char{};
    lastError = ERROR_INSUFFICIENT_BUFFER;
    return size;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = Char{};
  lastError = ERROR_SUCCESS;
  return static_cast<DWORD>(text.size());
}

// The "needs this much room" convention of GetFullPathNameW and GetTempPathW.
DWORD copyOrRequire(const std::wstring& text, wchar_t* buffer, DWORD size) {
  // Example: "/tmp/" with size 5 returns 6 and writes nothing. Size 6 copies it and returns 5.
  // Callers tell the cases apart by comparing the result with the size. The last error is not set
  // here.
  if (buffer == nullptr || text.size() + 1 > size) {
    return static_cast<DWORD>(text.size() + 1);
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = L'\0';
  return static_cast<DWORD>(text.size());
}

std::string mainProgramPath() {
  char buffer[PATH_MAX + 1] = {};
  // readlink does not add a terminator, so the string is built from the returned length. Any
  // failure gives an empty path.
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string modulePath(HMODULE module) {
  if (module == nullptr) {
    return mainProgramPath();
  }
  const auto* map = reinterpret_cast<const link_map*>(module);
  // The loader records the main program with an empty name, so both a null module and the main
  // program's entry resolve to the executable path.
  if (map->l_name == nullptr || map->l_name[0] == '\0') {
    return mainProgramPath();
  }
  return map->l_name;
}

HMODULE moduleFromAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  // RTLD_DL_LINKMAP returns the link_map of the object that contains the address. That pointer is
  // the same value dlopen returns for the object.
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(map);
}

// Carries state through `dl_iterate_phdr`'s data pointer, because the callback is a captureless
// lambda converted to a function pointer.
struct NameSearch {
  std::string wanted;
  std::string found;
};

// Base names are compared in lowercase, and hidden names fail before any search. The callback
// returns 1 to stop at the first match. The main program's empty name never matches.
HMODULE moduleByName(const std::string& name) {
  const std::string wanted = lowerAscii(baseName(name));
  {
    Controls& c = controls();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.hiddenModules.count(wanted) != 0) {
      return nullptr;
    }
  }
  NameSearch search{wanted, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<NameSearch*>(data);
        if (info->dlpi_name != nullptr && lowerAscii(baseName(info->dlpi_name)) == s->wanted) {
          s->found = info->dlpi_name;
          return 1;
        }
        return 0;
      },
      &search);
  if (search.found.empty()) {
    return nullptr;
  }
  // RTLD_NOLOAD only finds an object that is already loaded. The matching dlclose drops the
  // reference it added, and the handle stays valid because the object remains loaded.
  void* handle = dlopen(search.found.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) {
    dlclose(handle);  // look-ups by name leave the reference count unchanged
  }
  return static_cast<HMODULE>(handle);
}

HMODULE loadLibrary(const std::string& path) {
  // RTLD_NOW resolves every symbol at load time, so unresolved symbols make the load fail here
  // rather than later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    struct stat st{};
    // If the file exists but will not load, the result is ERROR_BAD_EXE_FORMAT. A file that cannot
    // be found gives ERROR_MOD_NOT_FOUND.
    lastError = stat(path.c_str(), &st) == 0 ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  lastError = ERROR_SUCCESS;
  return static_cast<HMODULE>(handle);
}

// `*module` is cleared first, so every failure path leaves null. The null check runs before
// injection, which runs before the look-up. With FROM_ADDRESS the argument is an address, not a
// name.
BOOL moduleHandleEx(DWORD flags, const void* nameOrAddress, bool wide, HMODULE* module, const char* function) {
  if (module == nullptr) {
    lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  *module = nullptr;
  if (injectedFailure(function)) {
    return FALSE;
  }
  HMODULE found = nullptr;
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
    found = moduleFromAddress(nameOrAddress);
  } else if (nameOrAddress == nullptr) {
    // A null name means the main program, the first entry of the loader's list.
    found = reinterpret_cast<HMODULE>(_r_debug.r_map);
  } else {
    found = moduleByName(wide ? toUtf8(static_cast<const wchar_t*>(nameOrAddress))
                              : std::string(static_cast<const char*>(nameOrAddress)));
  }
  if (found == nullptr) {
    lastError = ERROR_MOD_NOT_FOUND;
    return FALSE;
  }
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0) {
    // Without UNCHANGED_REFCOUNT this adds one loader reference, which a later FreeLibrary
    // releases. The returned handle itself is not needed.
    dlopen(modulePath(found).c_str(), RTLD_LAZY | RTLD_NOLOAD);
  }
  *module = found;
  lastError = ERROR_SUCCESS;
  return TRUE;
}

// File descriptors are offset by this bias: descriptor 3 becomes handle 0x10003. Values below it,
// including null and -1, are not descriptors.
constexpr intptr_t kHandleBias = 0x10000;

int descriptorOf(HANDLE handle) {
  const auto value = reinterpret_cast<intptr_t>(handle);
  return value >= kHandleBias ? static_cast<int>(value - kHandleBias) : -1;
}

// Start time of a process in clock ticks since boot (field 22 of /proc/<pid>/stat).
bool processStartTicks(DWORD pid, unsigned long long& ticks) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = content.rfind(')');
  if (close == std::string::npos) {
    return false;
  }
  std::istringstream fields(content.substr(close + 2));
  std::string field;
  for (int index = 3; index <= 22 && (fields >> field); ++index) {
    if (index == 22) {
      ticks = std::strtoull(field.c_str(), nullptr, 10);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {

// The name passed along is the key that Win32StandinFail arms.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module) {
  return moduleHandleEx(flags, moduleName, false, module, "GetModuleHandleExA");
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  return moduleHandleEx(flags, moduleName, true, module, "GetModuleHandleExW");
}

// Uses UNCHANGED_REFCOUNT so no reference is added. Failure returns null because `module` was
// cleared.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
  HMODULE module = nullptr;
  moduleHandleEx(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName, false, &module, "GetModuleHandleA");
  return module;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  HMODULE module = nullptr;
  moduleHandleEx(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName, true, &module, "GetModuleHandleW");
  return module;
}

// An armed failure returns 0 with the armed error. Otherwise the executable or library path is
// copied with truncation.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (injectedFailure("GetModuleFileNameA")) {
    return 0;
  }
  return copyTruncating(modulePath(module), fileName, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  if (injectedFailure("GetModuleFileNameW")) {
    return 0;
  }
  // The path is widened after the look-up, so truncation counts wide units.
  return copyTruncating(fromUtf8(modulePath(module)), fileName, size);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (injectedFailure("LoadLibraryA")) {
    return nullptr;
  }
  // A null name becomes an empty path.
  return loadLibrary(fileName == nullptr ? std::string() : std::string(fileName));
}

HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (injectedFailure("LoadLibraryW")) {
    return nullptr;
  }
  return loadLibrary(toUtf8(fileName));
}

// Reserved and flags are ignored, so LOAD_WITH_ALTERED_SEARCH_PATH has no effect.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD) {
  if (injectedFailure("LoadLibraryExW")) {
    return nullptr;
  }
  return loadLibrary(toUtf8(fileName));
}

BOOL FreeLibrary(HMODULE module) {
  // FreeLibrary has no injection point and leaves the last error unchanged. It returns FALSE for
  // null or a failed dlclose.
  return module != nullptr && dlclose(module) == 0 ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (injectedFailure("GetProcAddress")) {
    return nullptr;
  }
  // dlsym accepts any HMODULE from these functions because it equals the dlopen handle. A symbol
  // whose value is null is reported as not found.
  void* symbol = module == nullptr || procName == nullptr ? nullptr : dlsym(module, procName);
  if (symbol == nullptr) {
    lastError = ERROR_PROC_NOT_FOUND;
    return nullptr;
  }
  lastError = ERROR_SUCCESS;
  return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  // `filePart` is always set to null, including on failure.
  if (filePart != nullptr) {
    *filePart = nullptr;
  }
  if (injectedFailure("GetFullPathNameW")) {
    return 0;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(toUtf8(fileName), error);
  if (error) {
    lastError = ERROR_PATH_NOT_FOUND;
    return 0;
  }
  // lexically_normal collapses "." and ".." as text without touching the disk. Example:
  // "/a/b/../c" becomes "/a/c".
  return copyOrRequire(fromUtf8(absolute.lexically_normal().string()), buffer, size);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  if (injectedFailure("GetTempPathW")) {
    return 0;
  }
  std::string path;
  {
    Controls& c = controls();
    std::lock_guard<std::mutex> lock(c.mutex);
    path = c.tempPath;
  }
  // The order is: the test override, then a non-empty TMPDIR, then /tmp. The path is never empty
  // past this point, so `back()` is valid.
  if (path.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    path = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  // A trailing separator is always added: TMPDIR=/var/tmp gives "/var/tmp/".
  if (path.back() != '/') {
    path += '/';
  }
  return copyOrRequire(fromUtf8(path), buffer, size);
}

// Uses the same needed-size convention without injection. An unset variable returns 0 with
// ERROR_ENVVAR_NOT_FOUND. A found value, including an empty one, leaves the last error unchanged.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = name == nullptr ? nullptr : std::getenv(name);
  if (value == nullptr) {
    lastError = ERROR_ENVVAR_NOT_FOUND;
    return 0;
  }
  const size_t length = std::strlen(value);
  if (buffer == nullptr || length + 1 > size) {
    return static_cast<DWORD>(length + 1);
  }
  std::memcpy(buffer, value, length + 1);
  return static_cast<DWORD>(length);
}

DWORD GetLastError(void) {
  return lastError;
}

void SetLastError(DWORD error) {
  lastError = error;
}

// Example: GENERIC_READ|GENERIC_WRITE opens O_RDWR, while FILE_APPEND_DATA alone opens
// O_WRONLY|O_APPEND. Mode 0644 applies only when a file is created. ENOENT maps to
// ERROR_PATH_NOT_FOUND and every other errno to ERROR_ACCESS_DENIED.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, LPVOID, DWORD disposition, DWORD, HANDLE) {
  if (injectedFailure("CreateFileW")) {
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC;
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if ((access & FILE_APPEND_DATA) != 0 && (access & GENERIC_WRITE) == 0) {
    flags |= O_APPEND;
  }
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    default: break;
  }
  const int fd = open(toUtf8(fileName).c_str(), flags, 0644);
  if (fd < 0) {
    lastError = errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  lastError = ERROR_SUCCESS;
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + kHandleBias);
}

// A single write call, so a short write returns TRUE with the smaller count. Success leaves the
// last error unchanged.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPVOID) {
  const int fd = descriptorOf(file);
  const ssize_t n = fd < 0 ? -1 : write(fd, buffer, size);
  if (written != nullptr) {
    *written = n < 0 ? 0 : static_cast<DWORD>(n);
  }
  if (n < 0) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  return TRUE;
}

// Values at or above the bias close the descriptor. Positive smaller values are process ids and
// return TRUE. Null and -1 return FALSE.
BOOL CloseHandle(HANDLE handle) {
  const auto value = reinterpret_cast<intptr_t>(handle);
  if (value >= kHandleBias) {
    return close(static_cast<int>(value - kHandleBias)) == 0 ? TRUE : FALSE;
  }
  return value > 0 ? TRUE : FALSE;  // process handles carry no resource here
}

// Without MOVEFILE_REPLACE_EXISTING an existing target fails the call, directories included.
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
  if (injectedFailure("MoveFileExW")) {
    return FALSE;
  }
  const std::string from = toUtf8(existingName);
  const std::string to = toUtf8(newName);
  const unsigned int noReplace = (flags & MOVEFILE_REPLACE_EXISTING) != 0 ? 0u : RENAME_NOREPLACE;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), noReplace) == 0) {
    lastError = ERROR_SUCCESS;
    return TRUE;
  }
  switch (errno) {
    case EEXIST: lastError = ERROR_ALREADY_EXISTS; break;
    case ENOENT: lastError = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: lastError = ERROR_PATH_NOT_FOUND; break;
    default: lastError = ERROR_ACCESS_DENIED; break;
  }
  return FALSE;
}

DWORD GetCurrentThreadId(void) {
  // gettid is the kernel id of the calling thread, distinct for each live thread.
  return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD GetCurrentProcessId(void) {
  return static_cast<DWORD>(getpid());
}

// A process handle is its id; the process may end before the handle is used.
HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  if (injectedFailure("OpenProcess")) {
    return nullptr;
  }
  if (processId == 0 || (kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH)) {
    lastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(processId));
}

// Reports STILL_ACTIVE while /proc/<pid>/stat can be read and 0 otherwise, with no real exit
// status. Success leaves the last error unchanged.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  const auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(process));
  if (exitCode == nullptr || pid <= 0) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  unsigned long long ticks = 0;
  const bool alive = processStartTicks(static_cast<DWORD>(pid), ticks);
  *exitCode = alive ? STILL_ACTIVE : 0;
  return TRUE;
}

// The creation value is boot-relative clock ticks split into 32-bit halves, not Windows time
// units, so it compares only with other values from this function. Exit, kernel and user times are
// zeroed.
BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel, LPFILETIME user) {
  const auto pid = static_cast<DWORD>(reinterpret_cast<intptr_t>(process));
  unsigned long long ticks = 0;
  if (creation == nullptr || !processStartTicks(pid, ticks)) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  creation->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  creation->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  for (LPFILETIME other : {exit, kernel, user}) {
    if (other != nullptr) {
      *other = FILETIME{0, 0};
    }
  }
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A count of 0 disarms the function. Any other count replaces an earlier arming.
void Win32StandinFail(const char* function, DWORD error, int times) {
  Controls& c = controls();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (times == 0) {
    c.failures.erase(function);
    return;
  }
  c.failures[function] = {error, times};
}

// Lowercased to match moduleByName, which compares base names, so `name` should be a bare file
// name. Look-ups by address or by null name ignore this list.
void Win32StandinHideModule(const char* name) {
  Controls& c = controls();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.hiddenModules.insert(lowerAscii(name));
}

void Win32StandinSetTempPath(const char* path) {
  Controls& c = controls();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A null or empty path restores the TMPDIR or /tmp default.
  c.tempPath = path == nullptr ? std::string() : std::string(path);
}

// Clears all three controls. Each thread's last error is left as it is.
void Win32StandinReset(void) {
  Controls& c = controls();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.failures.clear();
  c.hiddenModules.clear();
  c.tempPath.clear();
}

}  // extern "C"
