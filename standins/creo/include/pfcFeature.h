// Features of a solid; an assembly's components are component features (pfcComponentFeat.h).
#pragma once

#include <creo_standin/Export.h>
#include <pfcObject.h>
#include <xsequence.h>
#include <xstring.h>

XRC_HANDLE(pfcModelItem)
XRC_HANDLE(pfcFeature)
XRC_SEQUENCE(pfcFeatures, pfcFeature)

namespace creostandin::detail {
struct Access;
struct FeatureData;
}  // namespace creostandin::detail

// The numbers are not consecutive; pfcFEATTYPE_COMPONENT is the type pfcSolid::ListFeaturesByType
// takes to list an assembly's components.
enum pfcFeatureType {
  pfcFEATTYPE_DATUM = 1,
  pfcFEATTYPE_EXTRUDE = 2,
  pfcFEATTYPE_COMPONENT = 89,
};

// A scenario component's numeric "status" is read as one of these, so 5 means suppressed.
enum pfcFeatureStatus {
  pfcFEAT_ACTIVE = 0,
  pfcFEAT_INACTIVE = 1,
  pfcFEAT_FAMILY_TABLE_SUPPRESSED = 2,
  pfcFEAT_SIMP_REP_SUPPRESSED = 3,
  pfcFEAT_PROGRAM_SUPPRESSED = 4,
  pfcFEAT_SUPPRESSED = 5,
  pfcFEAT_UNREGENERATED = 6,
};

class CREO_API pfcModelItem : public virtual pfcObject {
 public:
  XRC_CAST(pfcModelItem)
};

class CREO_API pfcFeature : public virtual pfcModelItem {
 public:
  XRC_CAST(pfcFeature)
  pfcFeature();
  ~pfcFeature() override;

  pfcFeatureStatus GetStatus() const;
  pfcFeatureType GetFeatType() const;

 private:
  friend struct creostandin::detail::Access;
  creostandin::detail::FeatureData* data_;
};
