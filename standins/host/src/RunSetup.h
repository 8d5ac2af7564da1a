// What a scenario puts in place before the application loads: the plug-in's properties file
// and environment, the stand-in service core's scenario and state, the session world and the
// scripted user.
#pragma once

#include "HostScenario.h"
#include "RunContext.h"

#include <filesystem>

namespace creohost {

// A folder under the temp directory for the run's own files, removed at the end.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Properties file, environment and the core's variables; before the application DLL loads.
void prepareProcess(const HostScenario& scenario, const RunFolder& folder, RunContext& context);

// The session world and the scripted user; after the text directory is set. Throws
// std::invalid_argument for a scenario the stand-ins reject.
void prepareSession(const HostScenario& scenario, RunContext& context);

}  // namespace creohost
