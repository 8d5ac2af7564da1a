// The extended model classes the session hands out: wfcWModel (pfcModel.h) and its kinds.
#pragma once

#include <creo_standin/Export.h>
#include <pfcModel.h>
#include <pfcSolid.h>

XRC_HANDLE(wfcWSolid)
XRC_HANDLE(wfcWPart)
XRC_HANDLE(wfcWDrawing)

class CREO_API wfcWSolid : public virtual wfcWModel, public virtual pfcSolid {
 public:
  XRC_CAST(wfcWSolid)
};

class CREO_API wfcWPart : public virtual wfcWSolid, public virtual pfcPart {
 public:
  XRC_CAST(wfcWPart)
};

class CREO_API wfcWDrawing : public virtual wfcWModel, public virtual pfcDrawing {
 public:
  XRC_CAST(wfcWDrawing)
};
