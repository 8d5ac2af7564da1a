/*
 * Keeps one process-wide UTF-8 text directory path behind a mutex; setTextDirectory replaces it
 * and textDirectory returns a copy, empty until set.
 */
#include <creo_standin/TextDirectory.h>

#include <mutex>

namespace creostandin {
namespace {
std::mutex mutex;
std::string& directory() {
  static std::string value;
  return value;
}
}  // namespace

void setTextDirectory(const std::string& utf8Path) {
  std::lock_guard<std::mutex> lock(mutex);
  directory() = utf8Path;
}

std::string textDirectory() {
  std::lock_guard<std::mutex> lock(mutex);
  return directory();
}
}  // namespace creostandin
