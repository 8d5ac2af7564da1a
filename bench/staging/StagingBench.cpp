// Stages a synthetic assembly of unique parts in nested sub-assemblies (5,000 parts, 1 GiB of
// files) with ModelExporter on the Creo stand-in, beside `cp -r` of the same folder in the same
// run, and reports the process's peak memory growth during staging. Then the staging time for
// 1,000 / 5,000 / 20,000 small parts shows how the bookkeeping grows.
//
//   pelorin_staging_bench [--mib 1024] [--parts 5000] [--dir <scratch parent>]
#include "core/SessionTempDirectory.h"
#include "core/WideText.h"
#include "model/ModelExporter.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Models.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>
#include <pfcGlobal.h>
#include <win32_standin.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// VmRSS or VmHWM of this process, in KiB.
long statusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::atol(line.c_str() + std::string(field).size() + 1);
    }
  }
  return -1;
}

// User plus system CPU time of this process or of its finished children, in seconds.
double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts a new peak: the high-water mark drops to the resident size now.
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct Assembly {
  creostandin::Model top;
  int parts = 0;
  int assemblies = 0;
  std::uintmax_t bytes = 0;
};

// Parts in groups of 50 per sub-assembly, 10 sub-assemblies per assembly, those under the top:
// three levels of unique models, every file saved in one designer folder.
Assembly buildAssembly(const fs::path& folder, int parts, std::uint64_t partBytes) {
  creostandin::resetWorld();
  creostandin::setCallRecording(false);
  fs::create_directories(folder);
  creostandin::ModelFileOptions file;
  file.sizeBytes = partBytes;
  Assembly result;
  std::vector<creostandin::Model> groups;
  std::vector<creostandin::Model> units;
  for (int i = 0; i < parts; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%06d", i);
    if (i % 50 == 0) {
      std::snprintf(name, sizeof name, "g%05d", i / 50);
      groups.push_back(creostandin::assembly(name).saveIn(folder, 1));
      ++result.assemblies;
      if (groups.size() % 10 == 1) {
        std::snprintf(name, sizeof name, "u%04d", i / 500);
        units.push_back(creostandin::assembly(name).saveIn(folder, 1));
        ++result.assemblies;
      }
      units.back().addComponent(groups.back());
      std::snprintf(name, sizeof name, "p%06d", i);
    }
    groups.back().addComponent(creostandin::part(name).saveIn(folder, 1, file));
  }
  result.top = creostandin::assembly("top").saveIn(folder, 1);
  ++result.assemblies;
  for (const auto& unit : units) {
    result.top.addComponent(unit);
  }
  result.parts = parts;
  for (const auto& entry : fs::directory_iterator(folder)) {
    result.bytes += entry.file_size();
  }
  return result;
}

struct Staging {
  double seconds = 0;
  double cpu = 0;
  std::size_t files = 0;
  long peakGrowthKiB = 0;
  std::string error;
};

Staging stage(const creostandin::Model& top) {
  cleanupSessionTempDirectory();
  ::sync();
  Staging result;
  resetPeak();
  const long before = statusKiB("VmRSS:");
  const double cpuBefore = cpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  {
    ModelExporter exporter(wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible)), "bench", {});
    result.files = exporter.exportToTempDirectory(wfcWModel::cast(top.handle()), true).size();
    result.error = exporter.getErrorReason();
  }
  result.seconds = secondsSince(start);
  result.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
  result.peakGrowthKiB = statusKiB("VmHWM:") - before;
  cleanupSessionTempDirectory();
  return result;
}

struct Copy {
  double seconds = 0;
  double cpu = 0;
};

Copy copyTree(const fs::path& folder, const fs::path& target) {
  std::error_code ignored;
  fs::remove_all(target, ignored);
  ::sync();
  const std::string command = "cp -r '" + folder.string() + "' '" + target.string() + "'";
  const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cp -r failed\n");
    std::exit(1);
  }
  Copy result{secondsSince(start), cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
  fs::remove_all(target, ignored);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  long mib = 1024;
  int parts = 5000;
  fs::path parent = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--mib") mib = std::atol(argv[i + 1]);
    else if (option == "--parts") parts = std::atoi(argv[i + 1]);
    else if (option == "--dir") parent = argv[i + 1];
  }
  const fs::path root = parent / ("staging-bench-" + std::to_string(::getpid()));
  fs::create_directories(root / "temp");
  fs::create_directories(root / "work");
  Win32StandinSetTempPath(pathToUtf8(root / "temp").c_str());
  fs::current_path(root / "work");
  creostandin::setTextDirectory(PELORIN_RESOURCES_DIR);
  creostandin::markUiThread();

  // The large assembly: best of five runs each, cp -r and staging taking turns (the machine may
  // be shared; the best run is the one least disturbed).
  const std::uint64_t partBytes = static_cast<std::uint64_t>(mib) * 1024 * 1024 / static_cast<std::uint64_t>(parts);
  const Assembly big = buildAssembly(root / "designer", parts, partBytes);
  std::printf("assembly: %d parts in %d assemblies, %.1f MiB of files\n", big.parts, big.assemblies,
              static_cast<double>(big.bytes) / (1024.0 * 1024.0));
  double copyBest = 1e30;
  double copyCpuBest = 1e30;
  double stagingCpuBest = 1e30;
  Staging stagingBest;
  stagingBest.seconds = 1e30;
  for (int run = 0; run < 5; ++run) {
    const Copy copy = copyTree(root / "designer", root / "copy");
    const Staging staged = stage(big.top);
    std::printf("run %d: cp -r %.3f s (cpu %.3f s), staging %.3f s (cpu %.3f s, %zu files%s%s), peak memory growth "
                "%.1f MiB\n",
                run + 1, copy.seconds, copy.cpu, staged.seconds, staged.cpu, staged.files,
                staged.error.empty() ? "" : ", error: ", staged.error.c_str(),
                static_cast<double>(staged.peakGrowthKiB) / 1024.0);
    copyBest = std::min(copyBest, copy.seconds);
    copyCpuBest = std::min(copyCpuBest, copy.cpu);
    stagingCpuBest = std::min(stagingCpuBest, staged.cpu);
    if (staged.seconds < stagingBest.seconds) {
      stagingBest = staged;
    }
  }
  std::error_code ignored;
  fs::remove_all(root / "designer", ignored);

  // Small files: the growth of the bookkeeping with the number of components.
  std::printf("small files (4 KiB), staging time by component count:\n");
  for (const int count : {1000, 5000, 20000}) {
    const Assembly small = buildAssembly(root / ("small-" + std::to_string(count)), count, 4096);
    const Staging staged = stage(small.top);
    const double copy = copyTree(root / ("small-" + std::to_string(count)), root / "copy").seconds;
    std::printf("  %6d components: staging %.3f s (%.1f us per component, %zu files%s%s), cp -r %.3f s, "
                "peak memory growth %.1f MiB\n",
                count, staged.seconds, staged.seconds * 1e6 / count, staged.files, staged.error.empty() ? "" : ", error: ",
                staged.error.c_str(), copy, static_cast<double>(staged.peakGrowthKiB) / 1024.0);
    fs::remove_all(root / ("small-" + std::to_string(count)), ignored);
  }
  creostandin::resetWorld();
  fs::current_path(parent);
  fs::remove_all(root, ignored);

  std::printf("best of five: cp -r %.3f s (cpu %.3f s), staging %.3f s (cpu %.3f s); cpu staging/cp-r: %.2f\n",
              copyBest, copyCpuBest, stagingBest.seconds, stagingCpuBest, stagingCpuBest / copyCpuBest);
  std::printf("staging/cp-r: %.2f, peak memory growth: %ld MiB\n", stagingBest.seconds / copyBest,
              (stagingBest.peakGrowthKiB + 1023) / 1024);
  return 0;
}
