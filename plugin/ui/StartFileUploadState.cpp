/*
 * One state for all showings and listeners, created on the first call.
 */
#include "StartFileUploadState.h"

StartFileUploadState& startFileUploadState() {
  static StartFileUploadState state;
  return state;
}
