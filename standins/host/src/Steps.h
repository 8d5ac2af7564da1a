// The steps of a scenario, run on Creo's user-interface thread (the host's main thread).
#pragma once

#include "HostScenario.h"
#include "RunContext.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace creohost {

void runSteps(const std::vector<Step>& steps, RunContext& context);

// Registers the named conditions the scripted user's "wait" actions use, then queues them.
// Throws std::invalid_argument for a malformed action list.
void queueUserActions(const std::string& actionsJson, const RunContext& context);

// Prints the plug-in log, the service's call log, the toolkit call log or the dialogs now.
void printRecord(const std::string& what, RunContext& context);

// The Creo option the plug-in changes for the length of a family-table export.
constexpr char kAcceleratorOption[] = "save_instance_accelerator";

// The files now in each folder that holds a model of the session world.
std::map<std::filesystem::path, std::set<std::string>> modelFolderFiles();

// Describes an exception in flight, whatever its kind, for an "escaped" report.
std::string currentExceptionKind();

}  // namespace creohost
