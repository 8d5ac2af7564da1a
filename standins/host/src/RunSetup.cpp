/*
 * Sets up the files and environment a run needs before the application loads, and the session
 * world after. RunFolder owns a per-process folder under the temp directory, wiped on construction
 * and removed on destruction. prepareProcess writes into that folder and into the working
 * directory, and sets the variables the service core reads. prepareSession loads the session
 * models and queues the scripted user.
 */
#include "RunSetup.h"

#include "Platform.h"
#include "Steps.h"

#include <creo_standin/Scenario.h>

#include <fstream>
#include <system_error>

namespace creohost {
namespace {

void writeFile(const std::filesystem::path& file, const std::string& content) {
  // Binary and truncating so content lands byte for byte; the stream state checked after the write
  // also catches a file that could not be opened.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) {
    throw std::runtime_error("cannot write " + pathToUtf8(file));
  }
}

}  // namespace

RunFolder::RunFolder()
    : path_(std::filesystem::temp_directory_path() / ("creo-host-" + std::to_string(processId()))) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
  // stays behind without notice.
  std::filesystem::remove_all(path_, ignored);
}

void prepareProcess(const HostScenario& scenario, const RunFolder& folder, RunContext& context) {
  const std::filesystem::path workdir = std::filesystem::current_path();
  // Relative to the current directory, so this must run after runHost has entered the working
  // directory.
  context.pluginLog = workdir / "pelorin-integration.log";
  // Each run's log starts empty, so what it prints is this run's.
  std::error_code ignored;
  std::filesystem::remove(context.pluginLog, ignored);
  if (scenario.properties) {
    writeFile(workdir / "pelorin.properties", *scenario.properties);
  }
  for (const auto& variable : scenario.environment) {
    setEnvironment(variable.first, variable.second);
  }
  if (scenario.serviceInline) {
    const std::filesystem::path file = folder.path() / "service-scenario.json";
    writeFile(file, *scenario.serviceInline);
    // An inline scenario takes precedence over a scenario file; either way the core is given a
    // file path.
    setEnvironment("SORVAK_STANDIN_SCENARIO", pathToUtf8(file));
  } else if (scenario.serviceFile) {
    setEnvironment("SORVAK_STANDIN_SCENARIO", pathToUtf8(*scenario.serviceFile));
  }
  std::filesystem::path state = folder.path() / "service-state";
  if (scenario.serviceState) {
    // A given state folder is made absolute so it stays valid after directory changes; otherwise
    // state lives in the run folder and goes away with it.
    state = std::filesystem::absolute(*scenario.serviceState);
  }
  std::filesystem::create_directories(state);
  setEnvironment("SORVAK_STANDIN_STATE", pathToUtf8(state));
}

void prepareSession(const HostScenario& scenario, RunContext& context) {
  if (scenario.session) {
    context.models = creostandin::loadScenario(*scenario.session, std::filesystem::current_path());
  }
  if (scenario.user) {
    queueUserActions(*scenario.user, context);
  }
}

}  // namespace creohost
