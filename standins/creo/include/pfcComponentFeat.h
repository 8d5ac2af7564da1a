// An assembly component: a feature that places a model.
#pragma once

#include <creo_standin/Export.h>
#include <pfcFeature.h>
#include <pfcModel.h>

XRC_HANDLE(pfcComponentFeat)

class CREO_API pfcComponentFeat : public virtual pfcFeature {
 public:
  XRC_CAST(pfcComponentFeat)
  // The placed model's descriptor, or an empty handle.
  pfcModelDescriptor_ptr GetModelDescr() const;
};
