/*
 * Recognises models opened from a Windchill workspace by their origin prefix, derives the names
 * and hashed paths their staged copies use, and copies their files out through the session's
 * CopyFileFromWS. ensureLocalCopy and stageToExplicitPath both refuse a non-regular entry at the
 * destination, reuse a regular file there, and otherwise go through copyFromWorkspace.
 * Family-table generics are matched on a key of model type, origin directory prefix and
 * lower-cased generic file name. findFamilyTableGeneric scans the loaded list on every call, while
 * GenericIndex builds the key map once; both accept only a single match.
 */
#include "WindchillUtils.h"

#include "StagingCopy.h"
#include "StagingNames.h"
#include "core/Logging.h"
#include "core/TextHelpers.h"
#include "core/ToolkitText.h"
#include "core/WideText.h"

#include <pfcExceptions.h>

#include <cstdint>
#include <exception>
#include <system_error>
#include <vector>

namespace WindchillUtils {

namespace {

bool startsWith(const std::string& text, const char* prefix) {
  // rfind starting at position 0 can only match at index 0, so this is a prefix test that does not
  // search the rest of the text.
  return text.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first so that text.size() - suffix.size() cannot wrap below zero for a
  // text shorter than the suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool isWindchillOrigin(const std::string& origin) {
  return startsWith(origin, "wtws://") || startsWith(origin, "wtpub://");
}

std::string localFileNameFromOrigin(const std::string& origin) {
  const auto slash = origin.rfind('/');
  std::string name = slash == std::string::npos ? origin : origin.substr(slash + 1);
  const auto bar = name.find('|');
  if (bar != std::string::npos) {
    name.erase(bar);
  }
  return name;
}

std::string makeStagingScopeKey(const std::string& origin, const std::string& versionStamp) {
  return versionStamp.empty() ? origin : origin + ":" + versionStamp;
}

std::string pathHashText(const std::string& text) {
  // These are the 64-bit FNV offset basis and FNV prime. Each byte is XORed in and then
  // multiplied, and the unsigned arithmetic wraps modulo 2^64.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char byte : text) {
    // The cast to unsigned char keeps bytes of non-ASCII UTF-8 from being sign-extended before the
    // XOR.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  return std::to_string(hash);
}

std::filesystem::path hashedStagingPath(const std::filesystem::path& directory, const std::string& keyText,
                                        const std::string& fileName) {
  // filename() drops any directory part of fileName. Example: "bolt.prt" with key K gives
  // directory/"bolt_<decimal hash of K>.prt".
  const std::filesystem::path name = pathFromUtf8(fileName).filename();
  const std::string stem = pathToUtf8(name.stem());
  const std::string extension = pathToUtf8(name.extension());
  // The hash goes between the stem and the extension, so the staged file keeps the extension the
  // original had.
  return directory / pathFromUtf8(stem + "_" + pathHashText(keyText) + extension);
}

std::string genericFileNameFromInstance(const std::string& instanceFileName) {
  const auto open = instanceFileName.find('<');
  // Trace of "inst<generic>.prt": open is 4 and close is 12, so the result is "generic" + ".prt".
  // The part before "<" is dropped.
  if (open == std::string::npos || open + 1 >= instanceFileName.size()) {
    return std::string();
  }
  const auto close = instanceFileName.find('>', open + 1);
  // No ">" after "<", or an empty "<>", gives the empty string, as does a missing "<" or a "<" at
  // the very end.
  if (close == std::string::npos || close == open + 1) {
    return std::string();
  }
  return instanceFileName.substr(open + 1, close - open - 1) + instanceFileName.substr(close + 1);
}

std::string normalizedFileName(std::string fileName) {
  return toLowerAscii(stripVersionSuffix(fileName));
}

std::string modelFileNameForAccelerator(std::string fileName) {
  std::string name = toLowerAscii(std::move(fileName));
  // A name shorter than 4 characters cannot end in a 4-character extension, so it is returned
  // lower-cased only.
  if (name.size() < 4) {
    return name;
  }
  // Example: "GEAR.XPR" becomes "gear.xpr" and then "gear.prt". This lets names with either
  // extension produce equal keys.
  if (endsWith(name, ".xas")) {
    name.replace(name.size() - 4, 4, ".asm");
  } else if (endsWith(name, ".xpr")) {
    name.replace(name.size() - 4, 4, ".prt");
  }
  return name;
}

std::string originDirectoryPrefix(const std::string& origin) {
  const auto slash = origin.rfind('/');
  return slash == std::string::npos ? origin : origin.substr(0, slash + 1);
}

std::optional<std::filesystem::path> ensureLocalCopy(const wfcWSession_ptr& session, const std::string& wsOrigin,
                                                     const std::string& modelFileName,
                                                     const std::filesystem::path& directory) {
  const std::string localName = localFileNameFromOrigin(wsOrigin);
  // When stagingPathFor gives nothing, the entry counts as Missing and a fresh copy is attempted.
  const auto candidate = stagingPathFor(directory, localName);
  // Only a regular file itself is taken for a copy made earlier. A link (wherever it points) or a
  // directory in its place is neither reused nor copied over: the copy would write through it.
  const StagedEntry existing = candidate ? stagedEntryAt(*candidate) : StagedEntry::Missing;
  if (existing != StagedEntry::Missing) {
    if (existing != StagedEntry::RegularFile) {
      logError("WindchillUtils: something other than a staged file is in the way; cannot copy Windchill model: ",
               pathToUtf8(*candidate));
      return std::nullopt;
    }
    logDebug("WindchillUtils: model already present locally, reusing: ", pathToUtf8(*candidate));
    return candidate;
  }
  // modelFileName only reaches the log lines and the empty-input check of the copy. The file's
  // name comes from the origin.
  return copyFromWorkspace(session, wsOrigin, modelFileName, directory);
}

std::optional<std::filesystem::path> copyFromWorkspace(const wfcWSession_ptr& session, const std::string& wsOrigin,
                                                       const std::string& modelFileName,
                                                       const std::filesystem::path& directory) {
  // These checks come before any toolkit call. A null session or an empty origin or name gives
  // nothing.
  if (!session) {
    logError("WindchillUtils: session pointer is null; cannot copy Windchill model.");
    return std::nullopt;
  }
  if (wsOrigin.empty() || modelFileName.empty()) {
    logError("WindchillUtils: wsOrigin or modelFileName is empty; cannot copy Windchill model.");
    return std::nullopt;
  }
  // The destination is converted outside the try so that the toolkit catch handlers can put it in
  // their log lines.
  const std::string destination = pathToUtf8(directory);
  try {
    const std::string localName = localFileNameFromOrigin(wsOrigin);
    // The copy lands under the origin's own name; one that is not a plain file name could
    // place it outside the staging directory, so nothing is copied for it.
    if (!isPlainPathElement(localName)) {
      logError("WindchillUtils: origin does not end in a plain file name; cannot copy Windchill model. origin=",
               wsOrigin);
      return std::nullopt;
    }
    logInfo("WindchillUtils: copying Windchill model from workspace. file=", modelFileName, ", origin=", wsOrigin,
            ", dest=", destination);
    if (localName != modelFileName) {
      logDebug("WindchillUtils: resolved local filename from origin: ", modelFileName, " -> ", localName);
    }
    // The destination is the directory itself. The file appears under the origin's local name,
    // which the next line rebuilds.
    session->CopyFileFromWS(xstring(wsOrigin), xstring(destination));
    const std::filesystem::path output = directory / pathFromUtf8(localName);
    // A CopyFileFromWS call that returns without throwing is not taken as proof of a copy. The
    // file must exist as a regular file at directory/localName.
    if (!std::filesystem::is_regular_file(output)) {
      logError("WindchillUtils: CopyFileFromWS returned but output file not found: ", pathToUtf8(output));
      return std::nullopt;
    }
    logDebug("WindchillUtils: Windchill model successfully copied to: ", pathToUtf8(output));
    return output;
  } catch (const xthrowable& error) {
    // The toolkit exception's kind text picks the log line. Every branch then falls through to the
    // nothing returned at the end.
    const std::string kind = toolkitErrorText(error);
    if (kind == "pfcXToolkitInvalidFile") {
      logError("WindchillUtils: CopyFileFromWS failed because the source file is missing or invalid. origin=",
               wsOrigin, ", model=", modelFileName);
    } else if (kind == "pfcXToolkitInvalidDir") {
      logError("WindchillUtils: CopyFileFromWS failed because the destination directory does not exist. dest=",
               destination, ", model=", modelFileName);
    } else if (kind == "pfcXToolkitCantAccess") {
      logError("WindchillUtils: CopyFileFromWS failed because Creo cannot access the source or destination. origin=",
               wsOrigin, ", dest=", destination);
    } else {
      logError("WindchillUtils: Creo toolkit error while copying Windchill model: ", modelFileName,
               ", exception=", kind);
    }
  } catch (const std::exception& error) {
    // Filesystem errors from is_regular_file land here, as do other standard exceptions raised
    // inside the try.
    logError("WindchillUtils: unexpected error while copying Windchill model: ", error.what());
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> stageToExplicitPath(const wfcWSession_ptr& session, const std::string& wsOrigin,
                                                         const std::string& modelFileName,
                                                         const std::filesystem::path& target) {
  // This test runs outside the try, so an exception from stagedEntryAt passes to the caller.
  const StagedEntry existing = stagedEntryAt(target);
  if (existing != StagedEntry::Missing) {
    if (existing != StagedEntry::RegularFile) {
      logError("WindchillUtils: something other than a staged file is in the way; cannot copy Windchill model: ",
               pathToUtf8(target));
      return std::nullopt;
    }
    logDebug("WindchillUtils: model already present locally at explicit path, reusing: ", pathToUtf8(target));
    return target;
  }
  try {
    // For a target with no parent path, no directory is created and the copy directory is a
    // relative "_windchill_copy_<hash>".
    if (target.has_parent_path()) {
      std::filesystem::create_directories(target.parent_path());
    }
    const std::filesystem::path copyDirectory =
        target.parent_path() / pathFromUtf8("_windchill_copy_" + pathHashText(wsOrigin));
    std::filesystem::create_directories(copyDirectory);
    const auto copied = copyFromWorkspace(session, wsOrigin, modelFileName, copyDirectory);
    if (!copied) {
      return std::nullopt;
    }
    // The copy lands under the origin's local name inside copyDirectory. copyIntoStaging carries
    // it to target unless that path already is the target.
    if (*copied != target) {
      copyIntoStaging(*copied, target);
    }
    std::error_code removal;
    // The error_code overload turns a failed cleanup into a warning only; the staged target is
    // still returned.
    std::filesystem::remove_all(copyDirectory, removal);
    if (removal) {
      logWarning("WindchillUtils: failed to clean up temporary Windchill copy directory.");
    }
    logDebug("WindchillUtils: Windchill model successfully staged to explicit path: ", pathToUtf8(target));
    return target;
  } catch (const std::exception& error) {
    logError("WindchillUtils: unexpected error while staging Windchill model to explicit path: ", error.what());
  }
  return std::nullopt;
}

// The cheapest tests run first. Exceptions from GetOrigin, GetFileName or GetType are not caught
// here and pass to the caller.
bool isWindchillFamilyTableInstance(const pfcModel_ptr& model) {
  if (!model) {
    return false;
  }
  if (!isWindchillOrigin(toStdString(model->GetOrigin()))) {
    return false;
  }
  // An instance file name carries its generic inside angle brackets, as in "inst<generic>.prt".
  if (toStdString(model->GetFileName()).find('<') == std::string::npos) {
    return false;
  }
  const pfcModelType type = model->GetType();
  return type == pfcMDL_ASSEMBLY || type == pfcMDL_PART;
}

namespace {

// What an instance's generic must match: type, origin directory prefix and generic file name.
struct GenericWanted {
  std::string instanceFileName;
  // The type is kept as int so that it fits the first element of the Key tuple.
  int type = 0;
  std::string prefix;
  std::string expected;
};

std::optional<GenericWanted> genericWanted(const pfcModel_ptr& instance) {
  if (!isWindchillFamilyTableInstance(instance)) {
    return std::nullopt;
  }
  GenericWanted wanted;
  std::string origin;
  try {
    wanted.instanceFileName = toStdString(instance->GetFileName());
    origin = toStdString(instance->GetOrigin());
    wanted.type = instance->GetType();
  } catch (const xthrowable&) {
    return std::nullopt;
  }
  // Example: "BOLT_M8<BOLT>.XPR" gives "BOLT.XPR", then "bolt.xpr", then "bolt.prt".
  wanted.expected = modelFileNameForAccelerator(toLowerAscii(genericFileNameFromInstance(wanted.instanceFileName)));
  wanted.prefix = originDirectoryPrefix(origin);
  // An empty expected name means the instance name had no usable "<generic>" form.
  if (wanted.expected.empty() || wanted.prefix.empty()) {
    return std::nullopt;
  }
  return wanted;
}

// The key under which a loaded model can be a generic, or nothing for a model that cannot be one.
std::optional<std::tuple<int, std::string, std::string>> genericKey(const pfcModel_ptr& candidate) {
  try {
    const int type = candidate->GetType();
    const std::string origin = toStdString(candidate->GetOrigin());
    if (!isWindchillOrigin(origin)) {
      return std::nullopt;
    }
    // The candidate's name loses its version suffix and is lower-cased. A name still holding "<"
    // is itself an instance and cannot be a generic.
    const std::string name = normalizedFileName(toStdString(candidate->GetFileName()));
    if (name.empty() || name.find('<') != std::string::npos) {
      return std::nullopt;
    }
    // The tuple order matches Key and wantedKey, so tuple equality compares type, prefix and name
    // together.
    return std::make_tuple(type, originDirectoryPrefix(origin), modelFileNameForAccelerator(name));
  } catch (const xthrowable&) {
    return std::nullopt;
  }
}

pfcModel_ptr singleCandidate(const std::vector<pfcModel_ptr>& candidates, const GenericWanted& wanted) {
  // Exactly one match is accepted. Zero or several give a null handle, and several are also logged
  // as ambiguous.
  if (candidates.size() == 1) {
    return candidates.front();
  }
  if (candidates.size() > 1) {
    logDebug("WindchillUtils: Windchill FT generic lookup was ambiguous. instance_file=", wanted.instanceFileName,
             ", expected_generic=", wanted.expected, ", candidate_count=", candidates.size());
  }
  return pfcModel_ptr();
}

}  // namespace

pfcModel_ptr findFamilyTableGeneric(const pfcModels_ptr& loadedModels, const pfcModel_ptr& instance) {
  if (!loadedModels) {
    return pfcModel_ptr();
  }
  const auto wanted = genericWanted(instance);
  if (!wanted) {
    return pfcModel_ptr();
  }
  const auto wantedKey = std::make_tuple(wanted->type, wanted->prefix, wanted->expected);
  std::vector<pfcModel_ptr> candidates;
  const xint count = loadedModels->getarraysize();
  for (xint index = 0; index < count; ++index) {
    const pfcModel_ptr candidate = loadedModels->get(index);
    // The instance is skipped even when its own key would match.
    if (!candidate || candidate == instance) {
      continue;
    }
    // An empty optional compares unequal to the tuple, so models that cannot be generics are never
    // collected.
    if (genericKey(candidate) == wantedKey) {
      candidates.push_back(candidate);
    }
  }
  return singleCandidate(candidates, *wanted);
}

// hasList_ records whether a list was given, so find on a default-built or null-list index returns
// null before reading the instance.
GenericIndex::GenericIndex(const pfcModels_ptr& loadedModels) : hasList_(static_cast<bool>(loadedModels)) {
  if (!loadedModels) {
    return;
  }
  const xint count = loadedModels->getarraysize();
  for (xint index = 0; index < count; ++index) {
    const pfcModel_ptr candidate = loadedModels->get(index);
    if (!candidate) {
      continue;
    }
    if (auto key = genericKey(candidate)) {
      // Models sharing a key are all kept so that find can still detect an ambiguous generic.
      candidates_[*key].push_back(candidate);
    }
  }
}

pfcModel_ptr GenericIndex::find(const pfcModel_ptr& instance) const {
  if (!hasList_) {
    return pfcModel_ptr();
  }
  const auto wanted = genericWanted(instance);
  if (!wanted) {
    return pfcModel_ptr();
  }
  const auto found = candidates_.find(std::make_tuple(wanted->type, wanted->prefix, wanted->expected));
  if (found == candidates_.end()) {
    return pfcModel_ptr();
  }
  std::vector<pfcModel_ptr> candidates;
  // The instance is filtered out at lookup time, mirroring the skip in findFamilyTableGeneric,
  // because the index is built before any instance is known.
  for (const pfcModel_ptr& candidate : found->second) {
    if (candidate != instance) {
      candidates.push_back(candidate);
    }
  }
  return singleCandidate(candidates, *wanted);
}

}  // namespace WindchillUtils
