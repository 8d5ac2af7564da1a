// Models: pfcModel and the extended wfcWModel, descriptors, and the model kinds (solids, parts,
// assemblies, drawings). Parts and assemblies are also pfcSolid and pfcFamilyMember; drawings are not.
#pragma once

#include <creo_standin/Export.h>
#include <pfcObject.h>
#include <pfcParameter.h>
#include <xsequence.h>
#include <xstring.h>

XRC_HANDLE(pfcModelDescriptor)
XRC_HANDLE(pfcModel)
XRC_HANDLE(wfcWModel)
XRC_HANDLE(pfcExportInstructions)
XRC_SEQUENCE(pfcModels, pfcModel)

namespace creostandin::detail {
struct Access;
struct ModelData;
struct DescriptorData;
}  // namespace creostandin::detail

enum pfcModelType {
  pfcMDL_ASSEMBLY = 0,
  pfcMDL_PART = 1,
  pfcMDL_DRAWING = 2,
  // Kinds the plug-in does not upload.
  pfcMDL_SECTION_2D = 3,
  pfcMDL_LAYOUT = 4,
  pfcMDL_FORMAT = 5,
  pfcMDL_MANUFACTURING = 6,
};

// Names a model: type, instance name and optional generic name; a directory path for Backup.
class CREO_API pfcModelDescriptor : public virtual xobject {
 public:
  XRC_CAST(pfcModelDescriptor)
  static pfcModelDescriptor_ptr Create(pfcModelType type, const xstring& instanceName, const xstring& genericName);
  ~pfcModelDescriptor() override;

  pfcModelType GetType() const;
  xstring GetInstanceName() const;
  xstring GetGenericName() const;
  // The model's file name, e.g. "bolt.prt".
  xstring GetFileName() const;
  // The instance name, then "<" generic name ">" when there is a generic name.
  xstring GetFullName() const;
  // A directory (UTF-8): where Backup writes.
  void SetPath(const xstring& directory);
  xstring GetPath() const;

 private:
  friend struct creostandin::detail::Access;
  explicit pfcModelDescriptor(creostandin::detail::DescriptorData* data);
  creostandin::detail::DescriptorData* data_;
};

class CREO_API pfcModel : public virtual pfcParameterOwner {
 public:
  XRC_CAST(pfcModel)
  pfcModel();
  ~pfcModel() override;

  pfcModelType GetType() const;
  // A local path with Creo's version suffix, a workspace location ("wtws://", "wtpub://"), or
  // empty for a model never saved.
  xstring GetOrigin() const;
  xstring GetFileName() const;
  xstring GetFullName() const;
  xstring GetInstanceName() const;
  xstring GetVersionStamp() const;
  // The Windchill revision and iteration.
  xstring GetRevision() const;
  xstring GetVersion() const;
  xbool GetIsModified() const;
  // The model's descriptor, or an empty handle.
  pfcModelDescriptor_ptr GetDescr() const;
  // Backs the model up into the descriptor's directory; a family-table instance also writes its
  // accelerator file there while save_instance_accelerator is "ALWAYS".
  void Backup(const pfcModelDescriptor_ptr& target) const;
  // Writes the export the instructions describe at `fileName`.
  void Export(const xstring& fileName, const pfcExportInstructions_ptr& instructions) const;

 private:
  friend struct creostandin::detail::Access;
  creostandin::detail::ModelData* data_;
};

class CREO_API wfcWModel : public virtual pfcModel {
 public:
  XRC_CAST(wfcWModel)
};
