/*
 * Maps the Function enum to its exported names and back, and tells which functions return a text
 * reply.
 */
#include "Functions.h"

#include <array>

namespace sorvakstandin {
namespace {

// Indexed by the enum's value, so this list must keep exactly the enum's order and count (24).
constexpr std::array<const char*, 24> kNames = {
    "Initialize",       "LocalAuthFlowAuthorize", "LocalAuthFlowAuthorizeWithTimeout",
    "LocalAuthFlowComplete", "LocalAuthFlowGenerateAccessToken", "LocalAuthFlowLogout",
    "GetAllWorkspaces", "GetWorkspace",           "GetWorkspaceUser",
    "GetCurrentUser",   "GetRootDirectory",       "GetDirectory",
    "GetSubDirectories", "FindRevision",          "ListSupportedFileTypes",
    "Upload",           "CreateDirectory",        "SetDebugMode",
    "SetUSRegion",      "SetExternalServer",      "SetLogFile",
    "SetLogLevel",      "CloseLogFile",           "AddServiceInfo",
};

}  // namespace

// at throws std::out_of_range for a value outside the 24 names instead of reading past the array.
const char* functionName(Function function) { return kNames.at(static_cast<std::size_t>(function)); }

// Linear, case-sensitive exact match; an unknown name gives nullopt, which readFaultRule turns
// into a DocumentError.
std::optional<Function> functionByName(const std::string& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<Function>(i);
  }
  return std::nullopt;
}

bool returnsText(Function function) {
  switch (function) {
    case Function::SetDebugMode:
    case Function::SetUSRegion:
    case Function::SetLogFile:
    case Function::SetLogLevel:
    case Function::CloseLogFile:
    case Function::AddServiceInfo:
      return false;
    default:
      return true;
  }
}

}  // namespace sorvakstandin
