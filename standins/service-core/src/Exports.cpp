// The 25 functions of the service core. Each decodes its arguments and hands them to the
// service; nothing escapes as an exception. <windows.h> must stay out of this file: there
// CreateDirectory is a macro.
#include <sorvak_standin/Core.h>

#include "Arguments.h"
#include "Functions.h"
#include "Service.h"
#include "TextRegistry.h"

#include <type_traits>

namespace {

using sorvakstandin::Argument;
using sorvakstandin::Arguments;
using sorvakstandin::Function;
using sorvakstandin::Reply;
using sorvakstandin::Service;
using sorvakstandin::TextRegistry;

// Every export with a reply ends here, and the service's Reply is turned into a registered holder.
// A thrown std::exception becomes a failed reply reading "internal error: " followed by its what()
// text. Any other throw becomes plain "internal error". Either way the caller still gets a holder
// it must release.
SorvakStringReturnHolder answer(Function function, Arguments arguments) {
  try {
    return TextRegistry::instance().holder(Service::instance().call(function, arguments));
  } catch (const std::exception& e) {
    return TextRegistry::instance().holder(Reply::fail(std::string("internal error: ") + e.what()));
  } catch (...) {
    return TextRegistry::instance().holder(Reply::fail("internal error"));
  }
}

// Setters reach the service through callWithoutReply rather than call, since there is no holder to
// fill.
void apply(Function function, Arguments arguments) {
  try {
    Service::instance().callWithoutReply(function, arguments);
  } catch (...) {
    // A setter has no way to report; the call log still shows it arrived.
  }
}

// These helpers choose the record kind. token marks a text for masking in the call log, while id
// and flag carry the value as an unsigned 64-bit number or a byte. Text counts are checked when
// the record is built, before the service sees it.
Argument text(SorvakString value) { return Argument::fromText(value); }
Argument token(SorvakString value) { return Argument::fromToken(value); }
Argument id(std::uint64_t value) { return Argument::fromUnsigned(value); }
Argument flag(std::uint8_t value) { return Argument::fromByte(value); }

}  // namespace

// Each definition must match nubrix's function-pointer typedef exactly. A mismatched parameter or
// return type then stops the compile instead of surfacing when nubrix binds the function.
static_assert(std::is_same_v<decltype(&Initialize), SorvakInitializeFn>);
static_assert(std::is_same_v<decltype(&LocalAuthFlowAuthorize), SorvakLocalAuthFlowAuthorizeFn>);
static_assert(std::is_same_v<decltype(&LocalAuthFlowAuthorizeWithTimeout), SorvakLocalAuthFlowAuthorizeWithTimeoutFn>);
static_assert(std::is_same_v<decltype(&LocalAuthFlowComplete), SorvakLocalAuthFlowCompleteFn>);
static_assert(std::is_same_v<decltype(&LocalAuthFlowGenerateAccessToken), SorvakLocalAuthFlowGenerateAccessTokenFn>);
static_assert(std::is_same_v<decltype(&LocalAuthFlowLogout), SorvakLocalAuthFlowLogoutFn>);
static_assert(std::is_same_v<decltype(&GetAllWorkspaces), SorvakGetAllWorkspacesFn>);
static_assert(std::is_same_v<decltype(&GetWorkspace), SorvakGetWorkspaceFn>);
static_assert(std::is_same_v<decltype(&GetWorkspaceUser), SorvakGetWorkspaceUserFn>);
static_assert(std::is_same_v<decltype(&GetCurrentUser), SorvakGetCurrentUserFn>);
static_assert(std::is_same_v<decltype(&GetRootDirectory), SorvakGetRootDirectoryFn>);
static_assert(std::is_same_v<decltype(&GetDirectory), SorvakGetDirectoryFn>);
static_assert(std::is_same_v<decltype(&GetSubDirectories), SorvakGetSubDirectoriesFn>);
static_assert(std::is_same_v<decltype(&FindRevision), SorvakFindRevisionFn>);
static_assert(std::is_same_v<decltype(&ListSupportedFileTypes), SorvakListSupportedFileTypesFn>);
static_assert(std::is_same_v<decltype(&Upload), SorvakUploadFn>);
static_assert(std::is_same_v<decltype(&CreateDirectory), SorvakCreateDirectoryFn>);
static_assert(std::is_same_v<decltype(&SetDebugMode), SorvakSetDebugModeFn>);
static_assert(std::is_same_v<decltype(&SetUSRegion), SorvakSetUSRegionFn>);
static_assert(std::is_same_v<decltype(&SetExternalServer), SorvakSetExternalServerFn>);
static_assert(std::is_same_v<decltype(&SetLogFile), SorvakSetLogFileFn>);
static_assert(std::is_same_v<decltype(&SetLogLevel), SorvakSetLogLevelFn>);
static_assert(std::is_same_v<decltype(&CloseLogFile), SorvakCloseLogFileFn>);
static_assert(std::is_same_v<decltype(&AddServiceInfo), SorvakAddServiceInfoFn>);
static_assert(std::is_same_v<decltype(&FreeAllocatedString), SorvakFreeAllocatedStringFn>);

extern "C" {

// Each list follows the parameter order, so the 1-based number from argumentProblem points at the
// matching C parameter.
SorvakStringReturnHolder Initialize(SorvakString optionsJson) {
  return answer(Function::Initialize, {text(optionsJson)});
}

SorvakStringReturnHolder LocalAuthFlowAuthorize(void) { return answer(Function::LocalAuthFlowAuthorize, {}); }

SorvakStringReturnHolder LocalAuthFlowAuthorizeWithTimeout(int64_t timeout) {
  // The timeout is the only signed argument among the exports, and it is recorded as int64.
  return answer(Function::LocalAuthFlowAuthorizeWithTimeout, {Argument::fromSigned(timeout)});
}

SorvakStringReturnHolder LocalAuthFlowComplete(void) { return answer(Function::LocalAuthFlowComplete, {}); }

SorvakStringReturnHolder LocalAuthFlowGenerateAccessToken(SorvakString refreshToken) {
  // Declared as plain text in Core.h, but recorded as a token so the call log masks it.
  return answer(Function::LocalAuthFlowGenerateAccessToken, {token(refreshToken)});
}

SorvakStringReturnHolder LocalAuthFlowLogout(void) { return answer(Function::LocalAuthFlowLogout, {}); }

SorvakStringReturnHolder GetAllWorkspaces(SorvakString accessToken, SorvakString extra) {
  // The second text is plain text and is logged unmasked.
  return answer(Function::GetAllWorkspaces, {token(accessToken), text(extra)});
}

SorvakStringReturnHolder GetWorkspace(SorvakString accessToken, uint64_t workspaceId) {
  return answer(Function::GetWorkspace, {token(accessToken), id(workspaceId)});
}

SorvakStringReturnHolder GetWorkspaceUser(SorvakString accessToken, uint64_t workspaceId, SorvakString userId) {
  // userId arrives as text, unlike the numeric workspace id before it.
  return answer(Function::GetWorkspaceUser, {token(accessToken), id(workspaceId), text(userId)});
}

SorvakStringReturnHolder GetCurrentUser(SorvakString accessToken) {
  return answer(Function::GetCurrentUser, {token(accessToken)});
}

SorvakStringReturnHolder GetRootDirectory(SorvakString accessToken, uint64_t workspaceId) {
  return answer(Function::GetRootDirectory, {token(accessToken), id(workspaceId)});
}

SorvakStringReturnHolder GetDirectory(SorvakString accessToken, uint64_t workspaceId, SorvakString directoryId) {
  return answer(Function::GetDirectory, {token(accessToken), id(workspaceId), text(directoryId)});
}

SorvakStringReturnHolder GetSubDirectories(SorvakString accessToken, uint64_t workspaceId,
                                           SorvakString directoryId) {
  return answer(Function::GetSubDirectories, {token(accessToken), id(workspaceId), text(directoryId)});
}

SorvakStringReturnHolder FindRevision(SorvakString accessToken, SorvakString extra, SorvakString modelId,
                                      SorvakString sourceRevisionVersion, SorvakString sourceRevisionId,
                                      uint64_t workspaceId, uint8_t option1, uint8_t option2, uint8_t option3,
                                      uint8_t option4) {
  // The ten records follow the C signature in order: the token, four texts, the workspace id and
  // four option bytes.
  return answer(Function::FindRevision,
                {token(accessToken), text(extra), text(modelId), text(sourceRevisionVersion), text(sourceRevisionId),
                 id(workspaceId), flag(option1), flag(option2), flag(option3), flag(option4)});
}

SorvakStringReturnHolder ListSupportedFileTypes(SorvakString accessToken) {
  // The single text is recorded as a token.
  return answer(Function::ListSupportedFileTypes, {token(accessToken)});
}

SorvakStringReturnHolder Upload(SorvakString accessToken, SorvakString payloadJson, uint8_t option) {
  // payloadJson is cut to 4096 bytes in the log only. The service still receives every byte.
  return answer(Function::Upload, {token(accessToken), text(payloadJson), flag(option)});
}

SorvakStringReturnHolder CreateDirectory(SorvakString accessToken, uint64_t workspaceId, uint64_t parentId,
                                         SorvakString name) {
  // Both ids are unsigned 64-bit records, and the name follows as text.
  return answer(Function::CreateDirectory, {token(accessToken), id(workspaceId), id(parentId), text(name)});
}

// The void setters go through apply, so a numbered fault landing on one drops the request
// silently.
void SetDebugMode(uint8_t on) { apply(Function::SetDebugMode, {flag(on)}); }

void SetUSRegion(uint8_t on) { apply(Function::SetUSRegion, {flag(on)}); }

// The only setter that returns a reply, so it goes through answer like the getters.
SorvakStringReturnHolder SetExternalServer(SorvakString configJson) {
  return answer(Function::SetExternalServer, {text(configJson)});
}

void SetLogFile(SorvakString path) { apply(Function::SetLogFile, {text(path)}); }

void SetLogLevel(SorvakString level) { apply(Function::SetLogLevel, {text(level)}); }

void CloseLogFile(void) { apply(Function::CloseLogFile, {}); }

void AddServiceInfo(SorvakString name, SorvakString version) {
  apply(Function::AddServiceInfo, {text(name), text(version)});
}

// Bypasses the service completely: the call is neither logged nor counted. The registry tallies
// pointers it never issued as unknown releases.
void FreeAllocatedString(char* text) { TextRegistry::instance().release(text); }

}  // extern "C"
