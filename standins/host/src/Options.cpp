#include "Options.h"

namespace creohost {

const char* usageText() {
  return "usage: creo-host <protk.dat> [scenario.json] [options]\n"
         "  --workdir <dir>     Creo's working directory for the run (created when missing)\n"
         "  --print-log         print the plug-in log (pelorin-integration.log) at the end\n"
         "  --print-calls       print the toolkit call log at the end\n"
         "  --torture           run the scenario once per toolkit call from the first press on,\n"
         "                      failing that call, each run in a child process\n"
         "  --fail-kind <kind>  the fault: a toolkit exception class name, \"runtime\" or\n"
         "                      \"processor\" (default pfcXToolkitGeneralError)\n"
         "  --fail-call <k>     fail toolkit call k, counted from the first press (one torture run)\n";
}

HostOptions parseOptions(const std::vector<std::string>& arguments) {
  HostOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) {
        throw UsageError(argument + " needs a value");
      }
      return arguments[++i];
    };
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--workdir") {
      options.workdir = value();
    } else if (argument == "--print-log") {
      options.printLog = true;
    } else if (argument == "--print-calls") {
      options.printCalls = true;
    } else if (argument == "--torture") {
      options.torture = true;
    } else if (argument == "--fail-kind") {
      options.failKind = value();
      if (options.failKind.empty()) {
        throw UsageError("--fail-kind needs a kind");
      }
    } else if (argument == "--fail-call") {
      const std::string& number = value();
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
          number.size() > 18 || std::stoull(number) == 0) {
        throw UsageError("--fail-call takes a call number from 1 on, not \"" + number + "\"");
      }
      options.failCall = std::stoull(number);
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else {
      positional.push_back(argument);
    }
  }
  if (options.help) {
    return options;
  }
  if (positional.empty()) {
    throw UsageError("no registration file given");
  }
  if (positional.size() > 2) {
    throw UsageError("too many arguments: " + positional[2]);
  }
  if (options.torture && options.failCall != 0) {
    throw UsageError("--torture and --fail-call exclude each other");
  }
  options.registration = positional[0];
  if (positional.size() == 2) {
    options.scenario = positional[1];
  }
  return options;
}

std::vector<std::string> rerunArguments(const HostOptions& options) {
  std::vector<std::string> arguments = {options.registration};
  if (options.scenario) {
    arguments.push_back(*options.scenario);
  }
  if (options.workdir) {
    arguments.insert(arguments.end(), {"--workdir", *options.workdir});
  }
  if (options.printLog) {
    arguments.push_back("--print-log");
  }
  if (options.printCalls) {
    arguments.push_back("--print-calls");
  }
  return arguments;
}

}  // namespace creohost
