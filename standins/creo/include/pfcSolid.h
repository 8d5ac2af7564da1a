// Solids: parts and assemblies (features, simplified representations, family tables).
#pragma once

#include <creo_standin/Export.h>
#include <pfcFamily.h>
#include <pfcFeature.h>
#include <pfcModel.h>
#include <pfcSimpRep.h>

XRC_HANDLE(pfcSolid)
XRC_HANDLE(pfcPart)
XRC_HANDLE(pfcAssembly)
XRC_HANDLE(pfcDrawing)

class CREO_API pfcSolid : public virtual pfcFamilyMember {
 public:
  XRC_CAST(pfcSolid)
  // The solid's own features of `type`, in model order (an assembly's components in assembly
  // order; not those of sub-assemblies). May be an empty handle and may hold empty handles.
  pfcFeatures_ptr ListFeaturesByType(xbool visibleOnly, pfcFeatureType type) const;
  // The active simplified representation, or an empty handle.
  pfcSimpRep_ptr GetActiveSimpRep() const;
};

class CREO_API pfcPart : public virtual pfcSolid {
 public:
  XRC_CAST(pfcPart)
};

class CREO_API pfcAssembly : public virtual pfcSolid {
 public:
  XRC_CAST(pfcAssembly)
};

class CREO_API pfcDrawing : public virtual pfcModel {
 public:
  XRC_CAST(pfcDrawing)
};
