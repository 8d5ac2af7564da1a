// The extended assembly.
#pragma once

#include <creo_standin/Export.h>
#include <wfcModel.h>

XRC_HANDLE(wfcWAssembly)

class CREO_API wfcWAssembly : public virtual wfcWSolid, public virtual pfcAssembly {
 public:
  // Checked down-cast to the extended assembly; another class throws xBadCast.
  XRC_CAST(wfcWAssembly)
};
