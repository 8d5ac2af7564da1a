// Models that Creo opened from a Windchill workspace: recognising them, copying their files out
// of the workspace through Creo, finding a workspace instance's generic, and the names of staged
// files and staging directories. Stateless; everything but isWindchillOrigin runs on Creo's
// user-interface thread.
#pragma once

#include <pfcModel.h>
#include <wfcSession.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace WindchillUtils {

// Begins with "wtws://" or "wtpub://" (case-sensitive); safe on any thread.
bool isWindchillOrigin(const std::string& origin);

// directory/<local name of the origin>: reused when something is there, else copied out.
// A filesystem error of the existence test passes to the caller.
std::optional<std::filesystem::path> ensureLocalCopy(const wfcWSession_ptr& session, const std::string& wsOrigin,
                                                     const std::string& modelFileName,
                                                     const std::filesystem::path& directory);
// CopyFileFromWS into the directory; every failure is logged and gives nothing.
std::optional<std::filesystem::path> copyFromWorkspace(const wfcWSession_ptr& session, const std::string& wsOrigin,
                                                       const std::string& modelFileName,
                                                       const std::filesystem::path& directory);
// Copies the workspace file to `target` through a "_windchill_copy_<hash>" directory beside it.
std::optional<std::filesystem::path> stageToExplicitPath(const wfcWSession_ptr& session, const std::string& wsOrigin,
                                                         const std::string& modelFileName,
                                                         const std::filesystem::path& target);

// The one loaded Windchill model in the instance's workspace folder that is its generic, or none.
pfcModel_ptr findFamilyTableGeneric(const pfcModels_ptr& loadedModels, const pfcModel_ptr& instance);
bool isWindchillFamilyTableInstance(const pfcModel_ptr& model);

// The loaded Windchill models that can be a family-table generic, read once, so that finding the
// generics of many instances does not walk the session's model list again for each one. Finds
// what findFamilyTableGeneric finds for the models as they were when the index was built.
class GenericIndex {
 public:
  GenericIndex() = default;
  // Toolkit exceptions of the list's count and element access pass through; a model whose own
  // texts cannot be read is left out.
  explicit GenericIndex(const pfcModels_ptr& loadedModels);
  pfcModel_ptr find(const pfcModel_ptr& instance) const;

 private:
  // Type, origin directory prefix, generic model file name.
  using Key = std::tuple<int, std::string, std::string>;
  bool hasList_ = false;
  std::map<Key, std::vector<pfcModel_ptr>> candidates_;
};

// origin ":" version stamp; the origin alone for an empty stamp.
std::string makeStagingScopeKey(const std::string& origin, const std::string& versionStamp);
// After the last "/", cut before the first "|".
std::string localFileNameFromOrigin(const std::string& origin);
// directory / (stem "_" pathHashText(key) extension).
std::filesystem::path hashedStagingPath(const std::filesystem::path& directory, const std::string& keyText,
                                        const std::string& fileName);
// "inst<generic>.prt" gives "generic.prt"; empty when the name has no such form.
std::string genericFileNameFromInstance(const std::string& instanceFileName);
// Version suffix removed, A to Z lower-cased.
std::string normalizedFileName(std::string fileName);
// Lower-cased; ".xas" becomes ".asm", ".xpr" becomes ".prt".
std::string modelFileNameForAccelerator(std::string fileName);
// Decimal 64-bit FNV-1a of the bytes.
std::string pathHashText(const std::string& text);
// Up to and including the last "/"; the whole origin without one.
std::string originDirectoryPrefix(const std::string& origin);

}  // namespace WindchillUtils
