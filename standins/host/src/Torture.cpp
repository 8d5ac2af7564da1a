#include "Torture.h"

#include "Platform.h"
#include "Run.h"
#include "Transcript.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace creohost {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  return readFileText(file).value_or(std::string());
}

HostOptions absolutePaths(HostOptions options) {
  const auto absolute = [](const std::string& path) { return pathToUtf8(fs::absolute(pathFromUtf8(path))); };
  options.registration = absolute(options.registration);
  if (options.scenario) {
    options.scenario = absolute(*options.scenario);
  }
  return options;
}

// A run that takes longer has hung: far above any scenario's waits.
constexpr unsigned kChildLimitSeconds = 120;

// What a child counts and how the parent makes it fail one of those calls. The counting run's
// output says which passes apply; they run in this order.
struct Pass {
  const char* name;       // in the run lines ("" for the toolkit pass, whose lines keep their form)
  const char* summary;    // in the pass's summary line
  const char* countLine;  // the counting run's line giving N
  const char* what;       // what N counts
  const char* failOption;
  const char* folder;     // the start of a child's folder name
};

const Pass kPasses[] = {
    {"start-entry ", "start entry", kStartCallCountLine, "toolkit calls of the start entry", "--fail-start-call",
     "start-call"},
    {"", "toolkit", kCallCountLine, "toolkit calls from the first press on", "--fail-call", "call"},
    {"service-core ", "service core", kCoreCallCountLine, "service-core calls from the first press on",
     "--fail-core-call", "core-call"},
};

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

// The calls a pass fails: all of 1..total, or every k-th with the first and the last.
std::vector<std::uint64_t> sample(std::uint64_t total, std::uint64_t every) {
  std::vector<std::uint64_t> calls;
  for (std::uint64_t k = 1; k <= total; ++k) {
    if (every <= 1 || k == 1 || k % every == 0 || k == total) {
      calls.push_back(k);
    }
  }
  return calls;
}

// One child in a folder of its own: its working directory and its temp directory (TMP, TEMP
// and TMPDIR), so parallel runs share no file and each one's temp check sees only its own.
struct ChildRun {
  ChildResult result;
  std::string output;
};

ChildRun runIsolated(const HostOptions& options, const fs::path& folder, const std::vector<std::string>& extra) {
  const fs::path work = folder / "work";
  const fs::path temp = folder / "tmp";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(work, ignored);
  fs::create_directories(temp, ignored);
  HostOptions child = options;
  child.workdir = pathToUtf8(work);
  std::vector<std::string> arguments = {pathToUtf8(executablePath())};
  const std::vector<std::string> base = rerunArguments(child);
  arguments.insert(arguments.end(), base.begin(), base.end());
  arguments.push_back("--own-temp");
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const std::string tempText = pathToUtf8(temp);
  const fs::path outputFile = folder / "output.txt";
  ChildRun run;
  run.result = runChild(arguments, outputFile, kChildLimitSeconds,
                        {{"TMP", tempText}, {"TEMP", tempText}, {"TMPDIR", tempText}});
  run.output = readFile(outputFile);
  fs::remove_all(folder, ignored);
  return run;
}

struct Job {
  const Pass* pass;
  std::uint64_t call;
  std::uint64_t total;
};

// Runs the jobs `jobs` at a time; prints each run's line (and a failed run's output) once all
// earlier ones are printed, so the output stays in call order. Gives the clean count per pass.
std::vector<std::uint64_t> runJobs(const HostOptions& options, const fs::path& folder, const std::vector<Job>& jobs,
                                   std::ostream& out) {
  std::vector<std::optional<Verdict>> verdicts(jobs.size());
  std::vector<std::string> outputs(jobs.size());
  std::vector<std::uint64_t> clean(std::size(kPasses), 0);
  std::mutex mutex;
  std::size_t printed = 0;
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const Job& job = jobs[i];
      const ChildRun run =
          runIsolated(options, folder / (std::string(job.pass->folder) + "-" + std::to_string(job.call)),
                      {job.pass->failOption, std::to_string(job.call), "--fail-kind", options.failKind});
      Verdict verdict = judge(run.result, run.output);
      std::lock_guard<std::mutex> lock(mutex);
      outputs[i] = verdict.clean ? std::string() : run.output;
      verdicts[i] = std::move(verdict);
      for (; printed < jobs.size() && verdicts[printed]; ++printed) {
        const Job& done = jobs[printed];
        out << "torture: " << done.pass->name << "call " << done.call << "/" << done.total << ": "
            << verdicts[printed]->text << "\n";
        if (verdicts[printed]->clean) {
          ++clean[static_cast<std::size_t>(done.pass - kPasses)];
        } else {
          out << indented(outputs[printed]);
        }
        outputs[printed].clear();
      }
      out.flush();
    }
  };
  const unsigned count = options.jobs != 0 ? options.jobs : processorCount();
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < count && w < jobs.size(); ++w) {
    workers.emplace_back(work);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  return clean;
}

}  // namespace

int runTorture(const HostOptions& given, std::ostream& out) {
  const HostOptions options = absolutePaths(given);
  const fs::path folder = fs::temp_directory_path() / ("creo-host-torture-" + std::to_string(processId()));
  fs::create_directories(folder);
  const auto finish = [&folder](int code) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return code;
  };

  const ChildRun counting = runIsolated(options, folder / "count", {});
  std::vector<Job> jobs;
  std::vector<std::uint64_t> runs(std::size(kPasses), 0);
  for (const Pass& pass : kPasses) {
    const std::string count = lineAfter(counting.output, pass.countLine);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::uint64_t total = std::stoull(count);
    const std::vector<std::uint64_t> calls = sample(total, options.tortureEvery);
    out << "torture: " << total << " " << pass.what << "; failing "
        << (calls.size() == total ? std::string("each")
                                  : std::to_string(calls.size()) + " of them (every " +
                                        std::to_string(options.tortureEvery) + "th, the first and the last)")
        << " with " << options.failKind << "\n";
    for (std::uint64_t k : calls) {
      jobs.push_back({&pass, k, total});
    }
    runs[static_cast<std::size_t>(&pass - kPasses)] = calls.size();
  }
  if (counting.result.crashed || counting.result.exitCode != kExitOk ||
      lineAfter(counting.output, kCallCountLine).empty()) {
    out << "torture: the scenario must pass without a fault and press a command first ("
        << counting.result.description << "); its output:\n"
        << indented(counting.output);
    return finish(kExitFailed);
  }
  out.flush();

  const std::vector<std::uint64_t> clean = runJobs(options, folder, jobs, out);
  std::uint64_t allRuns = 0;
  std::uint64_t allClean = 0;
  for (std::size_t p = 0; p < std::size(kPasses); ++p) {
    if (runs[p] == 0) {
      continue;
    }
    out << "torture: " << kPasses[p].summary << " pass: " << clean[p] << " of " << runs[p] << " runs clean\n";
    allRuns += runs[p];
    allClean += clean[p];
  }
  out << "torture: " << allClean << " of " << allRuns << " runs clean; "
      << (allClean == allRuns ? "torture passed" : "torture FAILED") << "\n";
  return finish(allClean == allRuns ? kExitOk : kExitFailed);
}

}  // namespace creohost
