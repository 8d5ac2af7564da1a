// Small record and name operations that the staging steps share.
#include "model/ModelExporter.h"

#include "core/TextHelpers.h"
#include "core/WideText.h"
#include "model/WindchillUtils.h"

// For example, with withGeneric false only the accelerator record is returned. Both records carry
// the same version and revision.
std::vector<ExportedFile> makeFamilyTableExportedFiles(const std::filesystem::path& acceleratorPath,
                                                       const std::filesystem::path& genericPath,
                                                       const std::string& acceleratorUploadName,
                                                       const std::string& genericUploadName,
                                                       const std::string& version, const std::string& revision,
                                                       bool withGeneric) {
  std::vector<ExportedFile> records;
  records.push_back(ExportedFile{acceleratorPath, version, acceleratorUploadName, revision});
  if (withGeneric) {
    records.push_back(ExportedFile{genericPath, version, genericUploadName, revision});
  }
  return records;
}

std::filesystem::path genericPathForAccelerator(const std::filesystem::path& path) {
  // For example, "bracket.XPR" lowers to ".xpr" and becomes "bracket.prt"; replace_extension
  // writes the new extension in lower case.
  const std::string extension = toLowerAscii(pathToUtf8(path.extension()));
  std::filesystem::path generic = path;
  if (extension == ".xas") {
    generic.replace_extension(".asm");
  } else if (extension == ".xpr") {
    generic.replace_extension(".prt");
  }
  return generic;
}

std::string windchillLocalFileName(const std::string& origin, const std::string& fileName) {
  // An empty name from the origin means the model's own file name is used instead.
  std::string local = WindchillUtils::localFileNameFromOrigin(origin);
  return local.empty() ? fileName : local;
}
