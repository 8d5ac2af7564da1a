/*
 * Reads the command line into HostOptions and throws UsageError on anything malformed, then checks
 * that at most one fail mode is chosen and that one or two positional arguments (registration
 * file, optional scenario) are given. rerunArguments rebuilds a command line for a child run from
 * the parsed options.
 */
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
         "  --jobs <n>          torture: run n children at once (default: the number of cores)\n"
         "  --torture-every <k> torture: fail only calls k, 2k, 3k... and the first and last call\n"
         "  --fail-call <k>     fail toolkit call k, counted from the first press (one torture run)\n"
         "  --own-temp          the temp directory is this run's own: nothing named pelorin-* or\n"
         "                      .pelorin-new-* may be left in it after the stop entry\n"
         "  --fail-core-call <k>  fail service-core call k, counted from the first press (one\n"
         "                      torture run)\n"
         "  --fail-start-call <k> fail toolkit call k of the start entry (one torture run)\n";
}

namespace {

// Accepts only plain digits, at most 18 of them so stoull cannot overflow, and not zero; "", "+5",
// "-1" and "0" all throw.
std::uint64_t positiveNumber(const std::string& option, const std::string& number) {
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 18 ||
      std::stoull(number) == 0) {
    throw UsageError(option + " takes a number from 1 on, not \"" + number + "\"");
  }
  return std::stoull(number);
}

}  // namespace

// Options and positional arguments may come in any order; a lone "-" counts as positional because
// only arguments longer than one character are treated as options.
HostOptions parseOptions(const std::vector<std::string>& arguments) {
  HostOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Consumes the next argument by advancing i, so the loop skips it; a value-taking option given
    // last throws "needs a value".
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
      options.failCall = positiveNumber(argument, value());
    } else if (argument == "--jobs") {
      const std::uint64_t jobs = positiveNumber(argument, value());
      // Large counts are clamped, e.g. "--jobs 5000" gives 1024.
      options.jobs = static_cast<unsigned>(jobs > 1024 ? 1024 : jobs);
    } else if (argument == "--torture-every") {
      options.tortureEvery = positiveNumber(argument, value());
    } else if (argument == "--own-temp") {
      options.ownTemp = true;
    } else if (argument == "--fail-core-call") {
      options.failCoreCall = positiveNumber(argument, value());
    } else if (argument == "--fail-start-call") {
      options.failStartCall = positiveNumber(argument, value());
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else {
      positional.push_back(argument);
    }
  }
  // Help returns before the positional checks, so "--help" alone succeeds, though a bad option
  // anywhere still throws in the loop above.
  if (options.help) {
    return options;
  }
  if (positional.empty()) {
    throw UsageError("no registration file given");
  }
  if (positional.size() > 2) {
    throw UsageError("too many arguments: " + positional[2]);
  }
  // Zero means unset for each fail option, and positiveNumber never returns zero, so this counts
  // exactly the modes given.
  const int modes = (options.torture ? 1 : 0) + (options.failCall != 0 ? 1 : 0) +
                    (options.failCoreCall != 0 ? 1 : 0) + (options.failStartCall != 0 ? 1 : 0);
  if (modes > 1) {
    throw UsageError("--torture, --fail-call, --fail-core-call and --fail-start-call exclude each other");
  }
  options.registration = positional[0];
  if (positional.size() == 2) {
    options.scenario = positional[1];
  }
  return options;
}

// The registration file comes first and the program name is not included; the torture, fail, jobs,
// own-temp and fail-kind options are all left out.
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
