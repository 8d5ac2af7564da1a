/* The C interface of the service core sorvak-windows-amd64: its two records and the
   signatures of its 25 exported functions, in binding order. Shared by the bridge and by any
   library that stands in for the core. */
#ifndef NUBRIX_SORVAK_ABI_H
#define NUBRIX_SORVAK_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A view of a text: no terminating zero required, nothing copied. */
typedef struct SorvakString {
  const char* data;
  int64_t length;
} SorvakString;

/* Zero-terminated texts owned by the core until handed back through FreeAllocatedString. */
typedef struct SorvakStringReturnHolder {
  char* payload;
  char* error;
} SorvakStringReturnHolder;

typedef SorvakStringReturnHolder (*SorvakInitializeFn)(SorvakString optionsJson);
typedef SorvakStringReturnHolder (*SorvakLocalAuthFlowAuthorizeFn)(void);
typedef SorvakStringReturnHolder (*SorvakLocalAuthFlowAuthorizeWithTimeoutFn)(int64_t timeout);
typedef SorvakStringReturnHolder (*SorvakLocalAuthFlowCompleteFn)(void);
typedef SorvakStringReturnHolder (*SorvakLocalAuthFlowGenerateAccessTokenFn)(SorvakString text);
typedef SorvakStringReturnHolder (*SorvakLocalAuthFlowLogoutFn)(void);
typedef SorvakStringReturnHolder (*SorvakGetAllWorkspacesFn)(SorvakString accessToken, SorvakString extra);
typedef SorvakStringReturnHolder (*SorvakGetWorkspaceFn)(SorvakString text, uint64_t id);
typedef SorvakStringReturnHolder (*SorvakGetWorkspaceUserFn)(SorvakString text, uint64_t id, SorvakString second);
typedef SorvakStringReturnHolder (*SorvakGetCurrentUserFn)(SorvakString accessToken);
typedef SorvakStringReturnHolder (*SorvakGetRootDirectoryFn)(SorvakString accessToken, uint64_t workspaceId);
typedef SorvakStringReturnHolder (*SorvakGetDirectoryFn)(SorvakString text, uint64_t id, SorvakString second);
typedef SorvakStringReturnHolder (*SorvakGetSubDirectoriesFn)(SorvakString text, uint64_t id, SorvakString second);
typedef SorvakStringReturnHolder (*SorvakFindRevisionFn)(SorvakString first, SorvakString second, SorvakString third,
                                                         SorvakString fourth, SorvakString fifth, uint64_t id,
                                                         uint8_t option1, uint8_t option2, uint8_t option3,
                                                         uint8_t option4);
typedef SorvakStringReturnHolder (*SorvakListSupportedFileTypesFn)(SorvakString text);
typedef SorvakStringReturnHolder (*SorvakUploadFn)(SorvakString accessToken, SorvakString payloadJson, uint8_t flag);
typedef SorvakStringReturnHolder (*SorvakCreateDirectoryFn)(SorvakString text, uint64_t first, uint64_t second,
                                                            SorvakString name);
typedef void (*SorvakSetDebugModeFn)(uint8_t on);
typedef void (*SorvakSetUSRegionFn)(uint8_t on);
typedef SorvakStringReturnHolder (*SorvakSetExternalServerFn)(SorvakString text);
typedef void (*SorvakSetLogFileFn)(SorvakString path);
typedef void (*SorvakSetLogLevelFn)(SorvakString level);
typedef void (*SorvakCloseLogFileFn)(void);
typedef void (*SorvakAddServiceInfoFn)(SorvakString name, SorvakString version);
typedef void (*SorvakFreeAllocatedStringFn)(char* text);

#ifdef __cplusplus
}
#endif

#endif /* NUBRIX_SORVAK_ABI_H */
