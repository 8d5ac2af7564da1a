#include "model/StagingCopy.h"

#include <system_error>

#ifdef _WIN32
#include "core/WideText.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>
#endif

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const fs::path& source, const fs::path& target, std::error_code error) {
  throw fs::filesystem_error("cannot copy file", source, target, error);
}

const std::error_code kTargetInTheWay = std::make_error_code(std::errc::file_exists);

}  // namespace

#ifdef _WIN32

namespace {

std::error_code lastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

bool nameTaken(DWORD code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// Makes room for a new copy: a link or junction goes itself, a regular file (not the source) goes;
// anything else stays and the copy is refused.
void clearTarget(const fs::path& source, const fs::path& target, const std::wstring& to) {
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    fail(source, target, lastError());
  }
  BOOL removed = FALSE;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(to.c_str()) : DeleteFileW(to.c_str());
  } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    fail(source, target, kTargetInTheWay);
  } else {
    std::error_code ignored;
    if (fs::equivalent(source, target, ignored)) {
      fail(source, target, kTargetInTheWay);
    }
    // A read-only copy staged earlier (the attribute comes with the copy) is replaced as well.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      SetFileAttributesW(to.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    removed = DeleteFileW(to.c_str());
  }
  if (!removed) {
    fail(source, target, lastError());
  }
}

}  // namespace

// The system's own copy, told never to replace: creating the file anew cannot write through a
// link at the target. Only when the name is taken is the target looked at and cleared.
void copyIntoStaging(const fs::path& source, const fs::path& target) {
  const std::wstring from = pathToWide(source);
  const std::wstring to = pathToWide(target);
  if (CopyFileW(from.c_str(), to.c_str(), TRUE)) {
    return;
  }
  if (!nameTaken(GetLastError())) {
    fail(source, target, lastError());
  }
  clearTarget(source, target, to);
  if (!CopyFileW(from.c_str(), to.c_str(), TRUE)) {
    fail(source, target, lastError());
  }
}

#else

namespace {

std::error_code lastError() {
  return {errno, std::generic_category()};
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }
  // Closes now, so that a failure reported only at close (a full disk, a network volume) is seen.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int createNew(const fs::path& target, mode_t mode) {
  int fd;
  do {
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Makes room for a new copy: a link goes itself, a regular file (not the source) goes; anything
// else stays and the copy is refused.
void clearTarget(const struct stat& from, const fs::path& source, const fs::path& target) {
  struct stat there {};
  if (::lstat(target.c_str(), &there) != 0) {
    if (errno == ENOENT) {
      return;
    }
    fail(source, target, lastError());
  }
  if (S_ISREG(there.st_mode) && there.st_dev == from.st_dev && there.st_ino == from.st_ino) {
    fail(source, target, kTargetInTheWay);
  }
  if (!S_ISLNK(there.st_mode) && !S_ISREG(there.st_mode)) {
    fail(source, target, kTargetInTheWay);
  }
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
    fail(source, target, lastError());
  }
}

// The kernel copies the bytes, in one call for most files: copy_file_range as cp does (same file
// system), else sendfile (any two files); what neither copies goes through a buffer, from where
// they stopped.
bool copyBytes(int in, int out, std::uint64_t size, std::error_code& error) {
  std::uint64_t copied = 0;
  const auto copyInKernel = [&](auto call) {
    while (copied < size) {
      const ssize_t count = call(static_cast<size_t>(size - copied));
      if (count > 0) {
        copied += static_cast<std::uint64_t>(count);
      } else if (count == 0 || errno != EINTR) {
        return;
      }
    }
  };
  copyInKernel([&](size_t rest) { return ::copy_file_range(in, nullptr, out, nullptr, rest, 0); });
  copyInKernel([&](size_t rest) { return ::sendfile(out, in, nullptr, rest); });
  if (copied == size) {
    return true;
  }
  std::vector<char> buffer(128 * 1024);
  for (;;) {
    const ssize_t count = ::read(in, buffer.data(), buffer.size());
    if (count == 0) {
      return true;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = lastError();
      return false;
    }
    for (ssize_t written = 0; written < count;) {
      const ssize_t step = ::write(out, buffer.data() + written, static_cast<size_t>(count - written));
      if (step < 0) {
        if (errno == EINTR) {
          continue;
        }
        error = lastError();
        return false;
      }
      written += step;
    }
  }
}

}  // namespace

// Open, fstat, create, copy, close: the source is opened without blocking (a pipe in its place
// is refused, not waited on), and the copy is created exclusively, which never follows a link.
// Only when the name is taken is the target looked at and cleared.
void copyIntoStaging(const fs::path& source, const fs::path& target) {
  Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) {
    fail(source, target, lastError());
  }
  struct stat from {};
  if (::fstat(in.get(), &from) != 0) {
    fail(source, target, lastError());
  }
  if (!S_ISREG(from.st_mode)) {
    fail(source, target, std::make_error_code(std::errc::not_supported));
  }
  const mode_t mode = from.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
  Descriptor out(createNew(target, mode));
  if (out.get() < 0 && errno == EEXIST) {
    clearTarget(from, source, target);
    out.reset(createNew(target, mode));
  }
  if (out.get() < 0) {
    fail(source, target, lastError());
  }
  std::error_code error;
  if (!copyBytes(in.get(), out.get(), static_cast<std::uint64_t>(from.st_size), error)) {
    fail(source, target, error);
  }
  if (!out.close()) {
    fail(source, target, lastError());
  }
}

#endif

void moveReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::filesystem::exists(std::filesystem::symlink_status(to))) {
    std::filesystem::remove(to);
  }
  std::filesystem::rename(from, to);
}
