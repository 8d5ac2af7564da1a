#include "Torture.h"

#include "Platform.h"
#include "Run.h"
#include "Transcript.h"

#include <sstream>
#include <system_error>

namespace creohost {
namespace {

std::string readFile(const std::filesystem::path& file) {
  return readFileText(file).value_or(std::string());
}

// The rest of the last line that starts with `prefix`; empty when none does.
std::string lineAfter(const std::string& output, const std::string& prefix) {
  std::istringstream lines(output);
  std::string line;
  std::string found;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.compare(0, prefix.size(), prefix) == 0) {
      found = line.substr(prefix.size());
    }
  }
  return found;
}

HostOptions absolutePaths(HostOptions options) {
  const auto absolute = [](const std::string& path) {
    return pathToUtf8(std::filesystem::absolute(pathFromUtf8(path)));
  };
  options.registration = absolute(options.registration);
  if (options.scenario) {
    options.scenario = absolute(*options.scenario);
  }
  if (options.workdir) {
    options.workdir = absolute(*options.workdir);
  }
  return options;
}

// A run that takes longer has hung: far above any scenario's waits.
constexpr unsigned kChildLimitSeconds = 120;

struct Verdict {
  bool clean = false;
  std::string text;
};

Verdict judge(const ChildResult& child, const std::string& output) {
  const std::string result = lineAfter(output, kTortureResultLine);
  if (!child.started) {
    return {false, "NOT RUN (" + child.description + ")"};
  }
  if (child.hung) {
    return {false, "HUNG (killed after " + std::to_string(kChildLimitSeconds) + " s)"};
  }
  if (child.crashed) {
    return {false, "CRASHED (" + child.description + ")"};
  }
  if (child.exitCode == kExitOk && result.compare(0, 5, "clean") == 0) {
    return {true, "clean; " + result.substr(result.find(';') + 2)};
  }
  if (child.exitCode == kExitDirty && result.compare(0, 5, "dirty") == 0) {
    return {false, "DIRTY; " + result.substr(result.find(';') + 2)};
  }
  return {false, "ABNORMAL END (" + child.description + ")"};
}

}  // namespace

int runTorture(const HostOptions& given, std::ostream& out) {
  const HostOptions options = absolutePaths(given);
  const std::string program = pathToUtf8(executablePath());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("creo-host-torture-" + std::to_string(processId()));
  std::filesystem::create_directories(folder);
  const std::vector<std::string> base = rerunArguments(options);

  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), base.begin(), base.end());
  const std::filesystem::path countOutput = folder / "count.txt";
  const ChildResult counting = runChild(arguments, countOutput, kChildLimitSeconds);
  const std::string countText = readFile(countOutput);
  const std::string count = lineAfter(countText, kCallCountLine);
  if (counting.crashed || counting.exitCode != kExitOk || count.empty()) {
    out << "torture: the scenario must pass without a fault and press a command first ("
        << counting.description << "); its output:\n"
        << indented(countText);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return kExitFailed;
  }
  const unsigned long long total = std::stoull(count);
  out << "torture: " << total << " toolkit calls from the first press on; failing each with " << options.failKind
      << "\n";

  unsigned long long failed = 0;
  for (unsigned long long k = 1; k <= total; ++k) {
    std::vector<std::string> run = arguments;
    run.insert(run.end(), {"--fail-call", std::to_string(k), "--fail-kind", options.failKind});
    const std::filesystem::path output = folder / ("run-" + std::to_string(k) + ".txt");
    const ChildResult child = runChild(run, output, kChildLimitSeconds);
    const std::string text = readFile(output);
    const Verdict verdict = judge(child, text);
    out << "torture: call " << k << "/" << total << ": " << verdict.text << "\n";
    if (!verdict.clean) {
      ++failed;
      out << indented(text);
    }
    out.flush();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  out << "torture: " << (total - failed) << " of " << total << " runs clean; "
      << (failed == 0 ? "torture passed" : "torture FAILED") << "\n";
  return failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace creohost
