// State of one creo-host run shared by its steps and its end-of-run checks.
#pragma once

#include "Transcript.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Models.h>

#include <cstdint>
#include <filesystem>
#include <map>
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

  // Taken just before the first press.
  bool pressed = false;
  long objectsBefore = 0;
  long listenersBefore = 0;

  std::vector<std::string> stepFailures;
  std::vector<std::string> escapes;  // exceptions that left an entry or listener into Creo
};

}  // namespace creohost
