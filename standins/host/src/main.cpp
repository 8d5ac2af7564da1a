// creo-host: a command-line Creo that starts one toolkit application from its registration file
// and plays a scenario against it.
#include "Options.h"
#include "Platform.h"
#include "Run.h"
#include "Torture.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// A usage error prints its message and the usage text to stderr and returns kExitCannotRun. --help
// is checked before --torture, and --torture before a normal run.
int hostMain(const std::vector<std::string>& arguments) {
  using namespace creohost;
  HostOptions options;
  try {
    options = parseOptions(arguments);
  } catch (const UsageError& error) {
    std::cerr << "creo-host: " << error.what() << "\n" << usageText();
    return kExitCannotRun;
  }
  if (options.help) {
    std::cout << usageText();
    return kExitOk;
  }
  if (options.torture) {
    return runTorture(options, std::cout);
  }
  return runHost(options, std::cout);
}

}  // namespace

#if defined(_WIN32)
// Wide arguments are turned into UTF-8 through std::filesystem::path, so non-ASCII paths reach
// parseOptions as UTF-8. argv[0] is skipped on both platforms.
int wmain(int argc, wchar_t* argv[]) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(creohost::pathToUtf8(std::filesystem::path(argv[i])));
  }
  return hostMain(arguments);
}
#else
int main(int argc, char* argv[]) {
  return hostMain(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
