/*
 * Wraps what the host needs from the operating system, with a Windows and a POSIX branch chosen at
 * compile time. Paths cross as UTF-8 text, files are read whole, and the environment is changed in
 * place. runChild builds a child's environment from the current one plus the requested changes,
 * sends its standard output and error to one file, waits with an optional time limit, kills it on
 * overrun, and reports how it ended.
 */
#include "Platform.h"

#if defined(_WIN32)
#include <windows.h>

#include <cwchar>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
extern char** environ;
#endif

#include <cstdio>
#include <fstream>
#include <sstream>

namespace creohost {

// u8path treats the bytes as UTF-8 whatever the current locale is.
std::filesystem::path pathFromUtf8(const std::string& text) {
  return std::filesystem::u8path(text);
}

std::string pathToUtf8(const std::filesystem::path& path) {
  return path.u8string();
}

// Binary mode keeps the bytes unchanged; only a failed open gives nullopt, and an empty file gives
// an empty string.
std::optional<std::string> readFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Every backslash becomes a slash outside Windows, e.g. "lib\\x.dll" becomes "lib/x.dll".
std::string nativeSeparators(const std::string& text) {
#if defined(_WIN32)
  return text;
#else
  std::string result = text;
  for (char& c : result) {
    if (c == '\\') {
      c = '/';
    }
  }
  return result;
#endif
}

#if defined(_WIN32)

namespace {

std::wstring wide(const std::string& utf8) {
  return std::filesystem::u8path(utf8).wstring();
}

// One argument as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument) {
  // Plain arguments pass unchanged; empty ones still get quotes, giving "".
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are doubled only before a quote, which itself gets one more, e.g. a\"b becomes
    // "a\\\"b".
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

}  // namespace

void setEnvironment(const std::string& name, const std::string& value) {
  // Both the Win32 block (GetEnvironmentVariable) and the C run-time's copy (getenv).
  SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
  _wputenv_s(wide(name).c_str(), wide(value).c_str());
}

std::filesystem::path executablePath() {
  // 32768 wide characters covers the longest extended-length path; the buffer is cut to the length
  // returned.
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(length);
  return std::filesystem::path(buffer);
}

unsigned long processId() {
  return GetCurrentProcessId();
}

unsigned processorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  // Falls back to 1 so callers never get zero.
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

// This process's environment block with `changes` applied (names compare case-insensitively).
std::wstring environmentBlock(const EnvironmentChanges& changes) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      entries.emplace_back(entry);
    }
    FreeEnvironmentStringsW(block);
  }
  for (const auto& change : changes) {
    const std::wstring name = wide(change.first);
    for (auto it = entries.begin(); it != entries.end();) {
      // The '=' right after the name keeps "PATH" from matching "PATHEXT=...".
      const bool same = it->size() > name.size() && (*it)[name.size()] == L'=' &&
                        _wcsnicmp(it->c_str(), name.c_str(), name.size()) == 0;
      it = same ? entries.erase(it) : it + 1;
    }
    // Each change first removes all entries of that name and is then appended.
    entries.push_back(name + L"=" + wide(change.second));
  }
  std::wstring out;
  for (const std::wstring& entry : entries) {
    out += entry;
    out.push_back(L'\0');
  }
  // Each entry ends with a NUL, and one more NUL ends the block.
  out.push_back(L'\0');
  return out;
}

ChildResult runChild(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
                     unsigned limitSeconds, const EnvironmentChanges& environment) {
  ChildResult result;
  std::wstring block = environmentBlock(environment);
  std::wstring commandLine;
  for (const std::string& argument : arguments) {
    commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
  }
  // The handle is inheritable and CreateProcessW is asked to inherit handles, so the child can
  // write to it.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    result.description = "not started: cannot create " + pathToUtf8(outputFile);
    return result;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  // Given as the application name, the program is not searched on PATH, so it must be a full path
  // or relative to the current directory.
  const std::wstring program = wide(arguments.front());
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &process);
  // Read right after the call, before CloseHandle can change it.
  const DWORD error = GetLastError();
  // The parent's copy is closed so the child holds the only open handle to the file.
  CloseHandle(out);
  if (!started) {
    result.description = "not started: Win32 error " + std::to_string(error);
    return result;
  }
  // A limit of 0 waits forever; otherwise the child is terminated with code 1 at the limit and
  // waited for until it ends.
  if (WaitForSingleObject(process.hProcess, limitSeconds == 0 ? INFINITE : limitSeconds * 1000) == WAIT_TIMEOUT) {
    result.hung = true;
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.started = true;
  result.exitCode = static_cast<long>(code);
  // Exception codes (0xC...) end a crashed process; abort() leaves 3.
  result.crashed = code >= 0xC0000000u || code == 3;
  char text[32];
  // Exception codes show in hex, e.g. "exception 0xc0000005"; code 3 and normal exits show as
  // "exit 3" or "exit 0".
  std::snprintf(text, sizeof(text), result.crashed && code != 3 ? "exception 0x%08lx" : "exit %lu",
                static_cast<unsigned long>(code));
  result.description = text;
  return result;
}

#else

void setEnvironment(const std::string& name, const std::string& value) {
  // The last argument 1 overwrites an existing value.
  setenv(name.c_str(), value.c_str(), 1);
}

std::filesystem::path executablePath() {
  return std::filesystem::read_symlink("/proc/self/exe");
}

unsigned long processId() {
  return static_cast<unsigned long>(getpid());
}

unsigned processorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 when the count is unknown, and 1 is used then.
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

ChildResult runChild(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
                     unsigned limitSeconds, const EnvironmentChanges& environment) {
  ChildResult result;
  std::vector<std::string> variables;
  // Names match case-sensitively on the exact prefix "NAME=", and each replaced variable is
  // appended after the kept ones.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& change : environment) {
      replaced = replaced || text.compare(0, change.first.size() + 1, change.first + "=") == 0;
    }
    if (!replaced) {
      variables.push_back(text);
    }
  }
  for (const auto& change : environment) {
    variables.push_back(change.first + "=" + change.second);
  }
  // envp points into variables, which must stay alive until posix_spawn returns.
  std::vector<char*> envp;
  for (std::string& variable : variables) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output opens the file, created or truncated, and standard error is then duplicated
  // onto it so both share one stream.
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn does no PATH search, so argv[0] must be a path; it returns an error number rather
  // than setting errno.
  const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    result.description = std::string("not started: ") + std::strerror(error);
    return result;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  for (;;) {
    // With a limit the wait polls every 20 ms without blocking; without one it blocks, and EINTR
    // just repeats the wait.
    const pid_t done = waitpid(child, &status, limitSeconds == 0 ? 0 : WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) {
      break;
    }
    // At the deadline the child is killed and the limit set to 0, so the next waitpid blocks until
    // it ends.
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
      result.hung = true;
      kill(child, SIGKILL);
      limitSeconds = 0;  // now wait for the end without a limit
      continue;
    }
    if (done == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  result.started = true;
  // A signal gives a negative exit code, e.g. SIGSEGV (11) gives -11 and "signal 11"; a child
  // killed for hanging reports signal 9 and counts as crashed too.
  if (WIFSIGNALED(status)) {
    result.crashed = true;
    result.exitCode = -WTERMSIG(status);
    result.description = "signal " + std::to_string(WTERMSIG(status));
  } else {
    result.exitCode = WEXITSTATUS(status);
    result.description = "exit " + std::to_string(result.exitCode);
  }
  return result;
}

#endif

}  // namespace creohost
