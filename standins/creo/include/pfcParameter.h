// Parameters of a model: looked up by name on a pfcParameterOwner, read through pfcBaseParameter.
#pragma once

#include <creo_standin/Export.h>
#include <pfcObject.h>
#include <xstring.h>

XRC_HANDLE(pfcParamValue)
XRC_HANDLE(pfcBaseParameter)
XRC_HANDLE(pfcParameter)
XRC_HANDLE(pfcParameterOwner)

enum pfcParamValueType {
  pfcPARAM_STRING = 0,
  pfcPARAM_INTEGER = 1,
  pfcPARAM_BOOLEAN = 2,
  pfcPARAM_DOUBLE = 3,
  pfcPARAM_NOTE = 4,
};

class CREO_API pfcParamValue : public virtual xobject {
 public:
  XRC_CAST(pfcParamValue)
  pfcParamValue(pfcParamValueType type, std::string text, xint number);

  pfcParamValueType GetParamValueType() const;
  // The text of a string value; empty for other types.
  xstring GetStringValue() const;
  xint GetIntValue() const;

 private:
  pfcParamValueType type_;
  std::string text_;
  xint number_;
};

class CREO_API pfcBaseParameter : public virtual xobject {
 public:
  XRC_CAST(pfcBaseParameter)
  // The value, or an empty handle for a parameter without one.
  pfcParamValue_ptr GetValue() const;

 protected:
  pfcBaseParameter(std::string owner, std::string name, pfcParamValue_ptr value);

 private:
  std::string owner_;
  std::string name_;
  pfcParamValue_ptr value_;
};

class CREO_API pfcParameter : public virtual pfcBaseParameter {
 public:
  XRC_CAST(pfcParameter)
  pfcParameter(std::string owner, std::string name, pfcParamValue_ptr value);
};

class CREO_API pfcParameterOwner : public virtual pfcObject {
 public:
  XRC_CAST(pfcParameterOwner)
  // The named parameter, or an empty handle when the owner has none of that name.
  pfcParameter_ptr GetParam(const xstring& name) const;
};
