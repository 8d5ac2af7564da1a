// The service core's functions by name, for fault rules and the call log.
#pragma once

#include <optional>
#include <string>

namespace sorvakstandin {

enum class Function {
  Initialize,
  LocalAuthFlowAuthorize,
  LocalAuthFlowAuthorizeWithTimeout,
  LocalAuthFlowComplete,
  LocalAuthFlowGenerateAccessToken,
  LocalAuthFlowLogout,
  GetAllWorkspaces,
  GetWorkspace,
  GetWorkspaceUser,
  GetCurrentUser,
  GetRootDirectory,
  GetDirectory,
  GetSubDirectories,
  FindRevision,
  ListSupportedFileTypes,
  Upload,
  CreateDirectory,
  SetDebugMode,
  SetUSRegion,
  SetExternalServer,
  SetLogFile,
  SetLogLevel,
  CloseLogFile,
  AddServiceInfo,
};

const char* functionName(Function function);
std::optional<Function> functionByName(const std::string& name);
// False for the setters that return nothing.
bool returnsText(Function function);

}  // namespace sorvakstandin
