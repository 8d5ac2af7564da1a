// Pro/TOOLKIT assembly components.
#pragma once

#include <ProToolkit.h>

// A component's handle, as wfcGetHandleFromObject gives it for a component feature.
typedef ProHandle ProAsmcomp;

// PRO_TK_NO_ERROR with *embedded set, or an error code (a bad handle gives PRO_TK_BAD_INPUTS).
extern "C" CREO_API ProError ProAsmcompIsEmbedded(ProAsmcomp component, ProBoolean* embedded);
