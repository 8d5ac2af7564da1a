// The common base of toolkit model objects (models, features).
#pragma once

#include <creo_standin/Export.h>
#include <xobject.h>

XRC_HANDLE(pfcObject)

class CREO_API pfcObject : public virtual xobject {
 public:
  XRC_CAST(pfcObject)
};
