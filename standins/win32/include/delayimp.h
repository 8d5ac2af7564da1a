// Delay-load declarations for the native lane. Linux has no delay loading: the product links
// nubrix normally there, and tests drive its hook with these records directly.
#pragma once

#include <windows.h>

enum {
  dliStartProcessing,
  dliNoteStartProcessing = dliStartProcessing,
  dliNotePreLoadLibrary,
  dliNotePreGetProcAddress,
  dliFailLoadLib,
  dliFailGetProc,
  dliNoteEndProcessing
};

typedef struct DelayLoadProc {
  BOOL fImportByName;
  union {
    LPCSTR szProcName;
    DWORD dwOrdinal;
  };
} DelayLoadProc;

typedef struct DelayLoadInfo {
  DWORD cb;
  const void* pidd;
  FARPROC* ppfn;
  LPCSTR szDll;
  DelayLoadProc dlp;
  HMODULE hmodCur;
  FARPROC pfnCur;
  DWORD dwLastError;
} DelayLoadInfo, *PDelayLoadInfo;

typedef FARPROC(WINAPI* PfnDliHook)(unsigned dliNotify, PDelayLoadInfo pdli);
