// The extended session: what pfcGetCurrentSessionWithCompatibility normally gives, reached by
// the checked cast wfcWSession::cast(session).
#pragma once

#include <creo_standin/Export.h>
#include <pfcSession.h>

XRC_HANDLE(wfcWSession)

class CREO_API wfcWSession : public virtual pfcSession {
 public:
  XRC_CAST(wfcWSession)

  // Creo's build date code, e.g. "M070".
  xstring GetDisplayDateCode();
};
