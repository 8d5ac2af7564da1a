// creo-host's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace creohost {

struct HostOptions {
  std::string registration;
  std::optional<std::string> scenario;
  std::optional<std::string> workdir;
  bool printLog = false;
  bool printCalls = false;
  bool torture = false;
  std::uint64_t failCall = 0;      // 0: none
  std::uint64_t failCoreCall = 0;  // 0: none
  std::uint64_t failStartCall = 0;  // 0: none
  unsigned jobs = 0;           // torture: child processes at once (0: the number of cores)
  std::uint64_t tortureEvery = 0;  // torture: only every k-th call, the first and the last (0: all)
  bool ownTemp = false;        // the temp directory is the run's own (a torture child)
  std::string failKind = "pfcXToolkitGeneralError";
  bool help = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One torture run: one of the fail options is set.
inline bool tortureRun(const HostOptions& options) {
  return options.failCall != 0 || options.failCoreCall != 0 || options.failStartCall != 0;
}

// `arguments` without the program name.
HostOptions parseOptions(const std::vector<std::string>& arguments);
const char* usageText();

// The arguments that run the same scenario again with the same printing (for a torture
// child), without any torture option.
std::vector<std::string> rerunArguments(const HostOptions& options);

}  // namespace creohost
