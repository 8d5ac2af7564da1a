// The start entry as Creo calls it, with an empty temporary-files directory and with 200 stale
// session directories of 50 files each left by earlier Creo sessions (removed during the start).
#include "SessionTempDirectory.h"
#include "WideText.h"

#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>
#include <pfcGlobal.h>
#include <win32_standin.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Scratch {
  Scratch() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root = fs::temp_directory_path() / ("pelorin-startup-bench-" + std::to_string(stamp));
    base = root / "temp";
    work = root / "work";
    fs::create_directories(base);
    fs::create_directories(work);
    Win32StandinSetTempPath(pathToUtf8(base).c_str());
    fs::current_path(work);
    creostandin::setTextDirectory(PELORIN_RESOURCES_DIR);
    creostandin::markUiThread();
  }
  // Moves out to the root's parent first, because the current directory lies inside the tree being
  // removed. Errors go into an error_code, so teardown never throws.
  ~Scratch() {
    std::error_code error;
    fs::current_path(root.parent_path(), error);
    fs::remove_all(root, error);
  }
  fs::path root, base, work;
};

// Set up once, on the first StartEntry run, and shared by both registered variants; removed at
// process exit.
Scratch& scratch() {
  static Scratch instance;
  return instance;
}

// Each directory gets a distinct 16-hex-digit name from its index and holds files of 4096 bytes;
// 200 directories of 50 files make 10,000 files, about 39 MiB per iteration.
void makeStaleDirectories(const fs::path& base, int directories, int files) {
  const std::string content(4096, 'x');
  for (int d = 0; d < directories; ++d) {
    char name[32];
    std::snprintf(name, sizeof name, "pelorin-%016x", 0xABC000 + d);
    const fs::path directory = base / name;
    fs::create_directories(directory);
    for (int f = 0; f < files; ++f) {
      std::ofstream(directory / ("component_" + std::to_string(f) + ".prt.1"), std::ios::binary) << content;
    }
  }
}

void StartEntry(benchmark::State& state) {
  Scratch& s = scratch();
  const int staleDirectories = static_cast<int>(state.range(0));
  char program[] = "xtop";
  char* argv[] = {program, nullptr};
  char version[] = "9.0.0.0";
  char build[] = "M070";
  wchar_t errbuf[80] = {};
  for (auto _ : state) {
    state.PauseTiming();
    creostandin::resetWorld();
    makeStaleDirectories(s.base, staleDirectories, 50);
    // Removes the log left by the previous run, so each start begins without it.
    fs::remove(s.work / "pelorin-integration.log");
    state.ResumeTiming();
    const int result = initializePlugin(1, argv, version, build, errbuf);
    benchmark::DoNotOptimize(result);
    // A nonzero return marks the benchmark as failed and stops its loop.
    if (result != 0) {
      state.SkipWithError("the start entry failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(StartEntry)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// Fixed at 10 iterations, because each one rewrites 10,000 files during untimed preparation; the
// empty case instead runs for at least 0.5 s.
BENCHMARK(StartEntry)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
