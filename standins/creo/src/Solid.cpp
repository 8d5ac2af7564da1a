// Solids, family tables, features, parameters and simplified representations.
#include <ProAsmcomp.h>
#include <pfcComponentFeat.h>
#include <pfcFamily.h>
#include <pfcParameter.h>
#include <pfcSolid.h>

#include "ModelAccess.h"

using namespace creostandin;
using namespace creostandin::detail;

// ---- Solids

pfcFeatures_ptr pfcSolid::ListFeaturesByType(xbool, pfcFeatureType type) const {
  return onModel(*this, "pfcSolid::ListFeaturesByType", [&](ModelData& d) {
    // With nullFeatureList set the caller gets an empty handle rather than an empty list.
    if (d.nullFeatureList) {
      return pfcFeatures_ptr();
    }
    pfcFeatures_ptr list = pfcFeatures::create();
    for (const pfcFeature_ptr& feature : d.features) {
      // The component list carries whatever the assembly holds in that place (empty handles and
      // odd features included); other types list only features of that type.
      if (type == pfcFEATTYPE_COMPONENT || (!feature.isnull() && Access::data(*feature).type == type)) {
        list->append(feature);
      }
    }
    return list;
  });
}

pfcSimpRep_ptr pfcSolid::GetActiveSimpRep() const {
  return onModel(*this, "pfcSolid::GetActiveSimpRep", [](ModelData& d) {
    // An unset simplified representation gives an empty handle; otherwise a new object captures
    // the type and owner name at call time, so later changes to the model do not reach it.
    return d.simpRep ? pfcSimpRep_ptr(new pfcSimpRep(*d.simpRep, objectName(d))) : pfcSimpRep_ptr();
  });
}

pfcSimpRep::pfcSimpRep(int type, std::string owner) : type_(type), owner_(std::move(owner)) {}

int pfcSimpRep::GetSimpRepType() const {
  // The call is recorded against the owner name copied into the object, not looked up again.
  CREO_STANDIN_CALL("pfcSimpRep::GetSimpRepType", owner_);
  return type_;
}

// ---- Family tables

pfcFamilyMember_ptr pfcFamilyMember::GetParent() const {
  return onModel(*this, "pfcFamilyMember::GetParent", [](ModelData& d) {
    // The generic is found by its serial; if none resolves, the call throws NotFound. Finding it
    // marks the generic as loaded before its handle is returned.
    ModelData* generic = modelData(d.genericSerial);
    if (generic == nullptr) {
      throw pfcXToolkitNotFound("pfcFamilyMember::GetParent");
    }
    generic->loaded = true;
    return pfcFamilyMember::cast(modelHandle(d.genericSerial));
  });
}

pfcModelDescriptor_ptr pfcFamilyMember::GetImmediateGenericInfo() const {
  return onModel(*this, "pfcFamilyMember::GetImmediateGenericInfo", [](ModelData& d) {
    // A generic serial of 0 gives an empty descriptor instead of throwing, unlike GetParent.
    return d.genericSerial == 0 ? pfcModelDescriptor_ptr() : descriptorFor(d.genericSerial);
  });
}

pfcFamilyTableRows_ptr pfcFamilyMember::ListRows() const {
  return onModel(*this, "pfcFamilyMember::ListRows", [](ModelData& d) {
    // Unset rows give an empty handle; a count N builds rows named after the instance, e.g. "BOLT"
    // with 3 gives BOLT_1, BOLT_2, BOLT_3, and 0 gives an empty list.
    if (!d.familyRows) {
      return pfcFamilyTableRows_ptr();
    }
    pfcFamilyTableRows_ptr rows = pfcFamilyTableRows::create();
    for (int i = 1; i <= *d.familyRows; ++i) {
      rows->append(new pfcFamilyTableRow(d.instanceName + "_" + std::to_string(i)));
    }
    return rows;
  });
}

pfcFamilyTableRow::pfcFamilyTableRow(std::string instanceName) : instanceName_(std::move(instanceName)) {}

xstring pfcFamilyTableRow::GetInstanceName() const {
  CREO_STANDIN_CALL("pfcFamilyTableRow::GetInstanceName", instanceName_);
  return xstring(instanceName_);
}

// ---- Parameters

pfcParameter_ptr pfcParameterOwner::GetParam(const xstring& name) const {
  // Only models hold parameters here; any other owner records the call with an empty name and
  // returns an empty handle.
  const auto* model = dynamic_cast<const pfcModel*>(this);
  if (model == nullptr) {
    CREO_STANDIN_CALL("pfcParameterOwner::GetParam", std::string());
    return pfcParameter_ptr();
  }
  return onModel(*model, "pfcParameterOwner::GetParam", [&](ModelData& d) {
    // The name must match exactly after conversion to UTF-8; no match gives an empty handle.
    const auto found = d.parameters.find(utf8(name));
    if (found == d.parameters.end()) {
      return pfcParameter_ptr();
    }
    const ParameterValue& spec = found->second;
    // A valueless parameter is still returned, but with an empty value handle; integer values
    // carry empty text and string values carry 0.
    pfcParamValue_ptr value;
    if (spec.kind == ParameterValue::Kind::String) {
      value = new pfcParamValue(pfcPARAM_STRING, spec.text, 0);
    } else if (spec.kind == ParameterValue::Kind::Integer) {
      value = new pfcParamValue(pfcPARAM_INTEGER, std::string(), spec.number);
    }
    return pfcParameter_ptr(new pfcParameter(objectName(d), found->first, value));
  });
}

pfcBaseParameter::pfcBaseParameter(std::string owner, std::string name, pfcParamValue_ptr value)
    : owner_(std::move(owner)), name_(std::move(name)), value_(std::move(value)) {}

pfcParamValue_ptr pfcBaseParameter::GetValue() const {
  CREO_STANDIN_CALL("pfcBaseParameter::GetValue", owner_);
  return value_;
}

pfcParameter::pfcParameter(std::string owner, std::string name, pfcParamValue_ptr value)
    : pfcBaseParameter(std::move(owner), std::move(name), std::move(value)) {}

pfcParamValue::pfcParamValue(pfcParamValueType type, std::string text, xint number)
    : type_(type), text_(std::move(text)), number_(number) {}

pfcParamValueType pfcParamValue::GetParamValueType() const {
  CREO_STANDIN_CALL("pfcParamValue::GetParamValueType", std::string());
  return type_;
}

xstring pfcParamValue::GetStringValue() const {
  CREO_STANDIN_CALL("pfcParamValue::GetStringValue", std::string());
  // Non-string values report an empty string, while GetIntValue returns the stored number whatever
  // the type.
  return type_ == pfcPARAM_STRING ? xstring(text_) : xstring("");
}

xint pfcParamValue::GetIntValue() const {
  CREO_STANDIN_CALL("pfcParamValue::GetIntValue", std::string());
  return number_;
}

// ---- Features

namespace {
template <class Body>
auto onFeature(const pfcFeature& feature, const char* call, Body body) {
  WorldLock lock(worldMutex());
  FeatureData& data = Access::data(feature);
  const ModelData* child = modelData(data.childSerial);
  CREO_STANDIN_CALL(call, child != nullptr ? objectName(*child) : data.owner);
  return body(data);
}
}  // namespace

// Each feature owns its FeatureData, created here and deleted by the destructor.
pfcFeature::pfcFeature() : data_(new FeatureData()) {}

pfcFeature::~pfcFeature() {
  delete data_;
}

pfcFeatureStatus pfcFeature::GetStatus() const {
  // The status is stored as a plain int and cast to the enum unchecked.
  return onFeature(*this, "pfcFeature::GetStatus",
                   [](FeatureData& d) { return static_cast<pfcFeatureStatus>(d.options.status); });
}

pfcFeatureType pfcFeature::GetFeatType() const {
  return onFeature(*this, "pfcFeature::GetFeatType", [](FeatureData& d) { return d.type; });
}

pfcModelDescriptor_ptr pfcComponentFeat::GetModelDescr() const {
  return onFeature(*this, "pfcComponentFeat::GetModelDescr", [](FeatureData& d) {
    // The nullDescriptor option makes the component report an empty descriptor instead of its
    // child's.
    return d.options.nullDescriptor ? pfcModelDescriptor_ptr() : descriptorFor(d.childSerial);
  });
}

// ---- The Pro/TOOLKIT bridge

ProHandle wfcGetHandleFromObject(const pfcObject_ptr& object) {
  // The call is recorded before the null check; the handle is the object's address as an xobject,
  // which ProAsmcompIsEmbedded casts back.
  CREO_STANDIN_CALL("wfcGlobal::wfcGetHandleFromObject", std::string());
  if (object.isnull()) {
    throw pfcXToolkitBadInputs("wfcGetHandleFromObject");
  }
  return static_cast<void*>(static_cast<xobject*>(object.get()));
}

ProError ProAsmcompIsEmbedded(ProAsmcomp component, ProBoolean* embedded) {
  // Null arguments are rejected with BAD_INPUTS before the handle is touched.
  if (component == nullptr || embedded == nullptr) {
    CREO_STANDIN_CALL("ProAsmcomp::ProAsmcompIsEmbedded", std::string());
    return PRO_TK_BAD_INPUTS;
  }
  // A handle from an object that is not a component feature also gives BAD_INPUTS.
  auto* feature = dynamic_cast<pfcComponentFeat*>(static_cast<xobject*>(component));
  if (feature == nullptr) {
    CREO_STANDIN_CALL("ProAsmcomp::ProAsmcompIsEmbedded", std::string());
    return PRO_TK_BAD_INPUTS;
  }
  return onFeature(*feature, "ProAsmcomp::ProAsmcompIsEmbedded", [&](FeatureData& d) {
    switch (d.options.embedded) {
      // CallFails returns the error and leaves *embedded unwritten.
      case Embedded::CallFails: return PRO_TK_GENERAL_ERROR;
      case Embedded::Yes: *embedded = PRO_B_TRUE; break;
      case Embedded::No: *embedded = PRO_B_FALSE; break;
    }
    return PRO_TK_NO_ERROR;
  });
}
