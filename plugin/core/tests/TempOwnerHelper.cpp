// A second Creo session for the stale clean-up test: allocates a session temporary directory
// under the base given as its argument, prints its path, and keeps running until a file named
// "release" appears in that directory. It exits without removing the directory.
#include "SessionTempDirectory.h"
#include "WideText.h"

#include "TestSupport.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  coretest::useTempBase(pathFromUtf8(argv[1]));
  const std::filesystem::path directory = getScopedSessionTempDirectory("helper");
  std::printf("%s\n", pathToUtf8(directory).c_str());
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(directory / "release") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}
