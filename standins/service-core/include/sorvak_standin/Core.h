/* The 25 functions of the service core as the stand-in exports them, in binding order.
   For programs that link the stand-in directly (its tests). Never include this together with
   <windows.h>: there CreateDirectory is a macro. */
#ifndef SORVAK_STANDIN_CORE_H
#define SORVAK_STANDIN_CORE_H

#include <nubrix/SorvakAbi.h>
#include <sorvak_standin/Export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every function here that returns a SorvakStringReturnHolder answers with a text registered with
   the core. The caller must hand that text back through FreeAllocatedString. */
SORVAK_STANDIN_API SorvakStringReturnHolder Initialize(SorvakString optionsJson);
SORVAK_STANDIN_API SorvakStringReturnHolder LocalAuthFlowAuthorize(void);
SORVAK_STANDIN_API SorvakStringReturnHolder LocalAuthFlowAuthorizeWithTimeout(int64_t timeout);
/* Blocks the calling thread until the pending sign-in ends, either with tokens or with an error.
   SorvakStandinWaitingCompletions reports how many threads are waiting here at a given moment. */
SORVAK_STANDIN_API SorvakStringReturnHolder LocalAuthFlowComplete(void);
/* The single text is read as a refresh token, so the call log masks it like an access token. */
SORVAK_STANDIN_API SorvakStringReturnHolder LocalAuthFlowGenerateAccessToken(SorvakString text);
SORVAK_STANDIN_API SorvakStringReturnHolder LocalAuthFlowLogout(void);
SORVAK_STANDIN_API SorvakStringReturnHolder GetAllWorkspaces(SorvakString accessToken, SorvakString extra);
SORVAK_STANDIN_API SorvakStringReturnHolder GetWorkspace(SorvakString accessToken, uint64_t id);
SORVAK_STANDIN_API SorvakStringReturnHolder GetWorkspaceUser(SorvakString accessToken, uint64_t id, SorvakString userId);
SORVAK_STANDIN_API SorvakStringReturnHolder GetCurrentUser(SorvakString accessToken);
SORVAK_STANDIN_API SorvakStringReturnHolder GetRootDirectory(SorvakString accessToken, uint64_t workspaceId);
/* The directory id arrives as text, while the workspace id is an unsigned 64-bit number. */
SORVAK_STANDIN_API SorvakStringReturnHolder GetDirectory(SorvakString accessToken, uint64_t workspaceId,
                                                         SorvakString directoryId);
SORVAK_STANDIN_API SorvakStringReturnHolder GetSubDirectories(SorvakString accessToken, uint64_t workspaceId,
                                                              SorvakString directoryId);
/* Takes ten arguments: the token, four texts, the workspace id and four option bytes. Each byte is
   recorded separately in the call log. */
SORVAK_STANDIN_API SorvakStringReturnHolder FindRevision(SorvakString accessToken, SorvakString extra,
                                                         SorvakString modelId, SorvakString sourceRevisionVersion,
                                                         SorvakString sourceRevisionId, uint64_t workspaceId,
                                                         uint8_t option1, uint8_t option2, uint8_t option3,
                                                         uint8_t option4);
/* The single text is treated as a token and masked in the call log, like the first argument of the
   getters. */
SORVAK_STANDIN_API SorvakStringReturnHolder ListSupportedFileTypes(SorvakString text);
SORVAK_STANDIN_API SorvakStringReturnHolder Upload(SorvakString accessToken, SorvakString payloadJson, uint8_t flag);
/* The definition must match nubrix's typedef for this slot, as must every other declaration here.
   Exports.cpp checks each one at compile time. */
SORVAK_STANDIN_API SorvakStringReturnHolder CreateDirectory(SorvakString accessToken, uint64_t workspaceId,
                                                            uint64_t parentId, SorvakString name);
/* SetDebugMode, SetUSRegion, SetLogFile, SetLogLevel, CloseLogFile and AddServiceInfo return
   nothing. A numbered fault that lands on one of them drops the request, because there is no reply
   to carry the failure. */
SORVAK_STANDIN_API void SetDebugMode(uint8_t on);
SORVAK_STANDIN_API void SetUSRegion(uint8_t on);
/* This is the only setter with a reply, so a failure can reach its caller. */
SORVAK_STANDIN_API SorvakStringReturnHolder SetExternalServer(SorvakString configJson);
SORVAK_STANDIN_API void SetLogFile(SorvakString path);
SORVAK_STANDIN_API void SetLogLevel(SorvakString level);
SORVAK_STANDIN_API void CloseLogFile(void);
SORVAK_STANDIN_API void AddServiceInfo(SorvakString name, SorvakString version);
/* Not logged and not counted for call numbering. Releasing a pointer the core never handed out
   raises SorvakStandinUnknownFrees. */
SORVAK_STANDIN_API void FreeAllocatedString(char* text);

#ifdef __cplusplus
}
#endif

#endif /* SORVAK_STANDIN_CORE_H */
