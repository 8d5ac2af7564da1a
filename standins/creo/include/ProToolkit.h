// The few Pro/TOOLKIT types the application uses, and the bridge from an Object TOOLKIT object
// to its Pro/TOOLKIT handle.
#pragma once

#include <creo_standin/Export.h>
#include <pfcObject.h>

typedef enum {
  PRO_TK_NO_ERROR = 0,
  PRO_TK_GENERAL_ERROR = -1,
  PRO_TK_BAD_INPUTS = -2,
  PRO_TK_E_NOT_FOUND = -4,
} ProError;

typedef enum {
  PRO_B_FALSE = 0,
  PRO_B_TRUE = 1,
} ProBoolean;

// An opaque Pro/TOOLKIT handle of a toolkit object; valid while the object lives.
typedef void* ProHandle;

CREO_API ProHandle wfcGetHandleFromObject(const pfcObject_ptr& object);
