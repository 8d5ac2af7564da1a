// State of one creo-host run shared by its steps and its end-of-run checks.
#pragma once

#include "Transcript.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Models.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace creohost {

struct RunContext {
  explicit RunContext(Transcript& t) : transcript(t) {}

  Transcript& transcript;
  std::filesystem::path pluginLog;  // pelorin-integration.log in the working directory
  std::map<std::string, creostandin::Model> models;  // the session's models by scenario id

  // A torture run: the toolkit call with this number from the first press on fails (0: none).
  std::uint64_t failCall = 0;
  creostandin::Fault fault;
  // A torture run: the service-core call with this number from the first press on fails (0: none).
  std::uint64_t failCoreCall = 0;

  // The temp directory is the run's own (a torture child): nothing of the plug-in may be left in it.
  bool ownTemp = false;

  // Taken just before the first press.
  bool pressed = false;
  long objectsBefore = 0;
  long listenersBefore = 0;
  std::string acceleratorBefore;  // save_instance_accelerator; empty when unset
  std::map<std::filesystem::path, std::set<std::string>> modelFolderFiles;

  // Where the run stood when the injected fault was raised (set by the failing call's thread).
  std::atomic<bool> faultFired{false};
  std::atomic<std::uint64_t> faultDialogEvent{0};  // the dialog stand-in's last event then
  std::atomic<std::uintmax_t> faultLogSize{0};      // the plug-in log's size then

  std::vector<std::string> stepFailures;
  std::vector<std::string> escapes;  // exceptions that left an entry or listener into Creo
};

}  // namespace creohost
