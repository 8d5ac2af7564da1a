// Family tables: a generic with rows, and its instances.
#pragma once

#include <creo_standin/Export.h>
#include <pfcModel.h>
#include <xsequence.h>

XRC_HANDLE(pfcFamilyMember)
XRC_HANDLE(pfcFamilyTableRow)
XRC_SEQUENCE(pfcFamilyTableRows, pfcFamilyTableRow)

class CREO_API pfcFamilyTableRow : public virtual xobject {
 public:
  XRC_CAST(pfcFamilyTableRow)
  explicit pfcFamilyTableRow(std::string instanceName);
  xstring GetInstanceName() const;

 private:
  std::string instanceName_;
};

class CREO_API pfcFamilyMember : public virtual pfcModel {
 public:
  XRC_CAST(pfcFamilyMember)
  // The generic of an instance (retrieved when needed).
  pfcFamilyMember_ptr GetParent() const;
  // The generic's descriptor for an instance; an empty handle for any other model.
  pfcModelDescriptor_ptr GetImmediateGenericInfo() const;
  // The family table's rows; an empty handle when the model has no family table.
  pfcFamilyTableRows_ptr ListRows() const;
};
