// Uploads (files copied into the state directory, one revision per file and workspace) and
// the revision search over them.
#include "Documents.h"
#include "Platform.h"
#include "Service.h"

#include <algorithm>
#include <cctype>

namespace sorvakstandin {
namespace {

using nlohmann::json;

// The client splits the error text at commas, so one error must not hold any.
std::string errorItem(std::string text) {
  // For example, "bad, value" becomes "bad; value".
  std::replace(text.begin(), text.end(), ',', ';');
  return text;
}

// Uses ", " as the separator, which is where the client splits the error text.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// A missing key and a non-text value both give the empty string, so they count the same as an
// empty text.
std::string textMember(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "bracket.prt.3" → "prt": a numeric version suffix is not the type.
std::string fileType(const std::string& name) {
  // More traces: "Part.PRT" gives "prt", "README" gives "", and "a.3" gives "" because no dot is
  // left after the suffix is cut. "x.prt." gives "" because the digit check needs at least one
  // character after the dot.
  std::string stem = lowered(name);
  std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot + 1 < stem.size() &&
      std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(dot) + 1, stem.end(),
                  [](unsigned char c) { return std::isdigit(c) != 0; })) {
    stem.erase(dot);
    dot = stem.rfind('.');
  }
  return dot == std::string::npos ? std::string() : stem.substr(dot + 1);
}

bool supported(const std::vector<std::string>& types, const std::string& type) {
  if (type.empty()) return false;
  // Candidates are lowercased and lose one leading dot, so ".PRT" matches "prt". An empty type
  // never matches.
  return std::any_of(types.begin(), types.end(), [&](const std::string& candidate) {
    std::string normal = lowered(candidate);
    if (!normal.empty() && normal.front() == '.') normal.erase(0, 1);
    return normal == type;
  });
}

// The name a file is stored and answered under: its last path element only, so a name can
// never lead out of the state directory.
std::string storedName(const std::string& requested, const std::string& localPath) {
  // The filename is preferred over the local path. "C:\dir\a.prt" gives "a.prt", while a name
  // ending in a slash gives an empty name and the file is rejected.
  std::string name = requested.empty() ? localPath : requested;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name == "." || name == "..") return {};
  return name;
}

// A target that has already been checked: its workspace and a directory known to exist in it.
struct Destination {
  Workspace* workspace = nullptr;
  std::int64_t directoryId = 0;
};

}  // namespace

std::string Service::webAddress() const {
  std::string address = scenario.webAddress.empty() ? settings.server.serverUrl : scenario.webAddress;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string Service::fileAddress(const Workspace& workspace, const Revision& revision, bool primary) const {
  const std::string asset = std::to_string(revision.assetId);
  const std::string id = std::to_string(revision.id);
  // The primary file gets the file-page address; the other files get the 3D session-page address.
  if (primary) return webAddress() + "/workspace/" + workspace.uuid + "/files/" + asset + "?revisionId=" + id;
  return webAddress() + "/session_page/" + workspace.uuid + "/" + asset + "?view=3d&revision_id=" + id;
}

Reply Service::upload(std::int64_t userId, const std::string& payloadJson) {
  json payload;
  try {
    payload = json::parse(payloadJson);
  } catch (const std::exception& e) {
    return Reply::fail(errorItem(std::string("invalid upload payload: ") + e.what()));
  }
  if (!payload.is_object()) return Reply::fail("invalid upload payload: not an object");

  // Every target is checked before any file is handled. One bad workspace or directory fails the
  // whole upload, and nothing is stored.
  const json targets = payload.value("workspaces", json());
  if (!targets.is_object() || targets.empty()) return Reply::fail("invalid upload payload: no target workspace");
  std::vector<Destination> destinations;
  std::vector<std::string> errors;
  for (const auto& [key, value] : targets.items()) {
    Workspace* workspace = nullptr;
    try {
      workspace = world.visibleWorkspace(userId, std::stoll(key));
    } catch (const std::exception&) {
    }
    if (workspace == nullptr) {
      errors.push_back(errorItem("workspace " + key + " is not accessible"));
    } else if (!value.is_number_integer() || workspace->directory(value.get<std::int64_t>()) == nullptr) {
      errors.push_back(errorItem("directory " + value.dump() + " is not in workspace " + key));
    } else {
      destinations.push_back(Destination{workspace, value.get<std::int64_t>()});
    }
  }
  if (!errors.empty()) return Reply::fail(joined(errors));

  const json files = payload.value("files", json());
  if (!files.is_array() || files.empty()) return Reply::fail("invalid upload payload: no files to upload");

  const std::string parentFile = textMember(payload, "parent_file");
  json results = json::array();
  // A bad file is recorded and skipped. The other files still go on, so one reply can carry both
  // results and errors.
  for (std::size_t index = 0; index < files.size(); ++index) {
    const json& file = files[index];
    const std::string label = "file " + std::to_string(index + 1);
    if (!file.is_object()) {
      errors.push_back(label + ": not an object");
      continue;
    }
    const std::string localPath = textMember(file, "local_file_path");
    if (localPath.empty()) {
      errors.push_back(label + ": no local_file_path");
      continue;
    }
    const std::string name = storedName(textMember(file, "filename"), localPath);
    if (name.empty()) {
      errors.push_back(errorItem(label + ": unusable file name"));
      continue;
    }
    if (!supported(scenario.supportedFileTypes, fileType(name))) {
      errors.push_back(errorItem(name + ": unsupported file type"));
      continue;
    }
    const std::filesystem::path source = pathFromUtf8(localPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error)) {
      errors.push_back(errorItem(name + ": local file not found"));
      continue;
    }
    // A single file is always primary. Otherwise the file named by parent_file is primary, or the
    // first file when parent_file is empty; for files [a, b] with parent_file "b", only b is
    // primary.
    const bool primary = files.size() == 1 || (parentFile.empty() ? index == 0 : name == parentFile);
    std::string modelId = textMember(file, "source_file_id");
    // Without source_file_id, the model id comes from the lowercased name. A later upload of
    // "Bracket.prt" then joins the asset of "bracket.prt" in the same workspace.
    if (modelId.empty()) modelId = "file:" + lowered(name);

    for (const Destination& destination : destinations) {
      Revision revision;
      revision.workspaceId = destination.workspace->id;
      revision.directoryId = destination.directoryId;
      revision.modelId = modelId;
      revision.fileName = name;
      revision.sourceRevisionId = textMember(file, "source_revision_id");
      // The revision id prefers the file's value over the payload's, while the version prefers the
      // payload's value over the file's source_version_id.
      if (revision.sourceRevisionId.empty()) revision.sourceRevisionId = textMember(payload, "source_revision_id");
      revision.sourceRevisionVersion = textMember(payload, "source_revision_version");
      if (revision.sourceRevisionVersion.empty()) revision.sourceRevisionVersion = textMember(file, "source_version_id");
      revision.parentFile = parentFile;
      revision.uploadOption = textMember(payload, "upload_option");
      revision.sourceState = textMember(payload, "source_state");
      revision.time = isoTimeNow();
      // The asset id is taken from the last earlier revision of the same model in the same
      // workspace. Only a model new to that workspace gets a fresh asset id.
      for (const Revision& earlier : world.revisions) {
        if (earlier.workspaceId == revision.workspaceId && earlier.modelId == modelId) revision.assetId = earlier.assetId;
      }
      if (revision.assetId == 0) revision.assetId = world.newId();
      revision.id = world.newId();

      // The path is uploads/<workspace>/<revision>/<name>. Each revision id is new, so stored
      // files do not replace each other.
      const std::filesystem::path relative = std::filesystem::path("uploads") /
                                             std::to_string(revision.workspaceId) / std::to_string(revision.id) /
                                             pathFromUtf8(name);
      const std::filesystem::path target = store.directory() / relative;
      std::filesystem::create_directories(target.parent_path(), error);
      if (error || !std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                                               error)) {
        errors.push_back(errorItem(name + ": cannot be stored"));
        continue;
      }
      revision.storedFile = relative.generic_u8string();
      results.push_back(json{{name, fileAddress(*destination.workspace, revision, primary)}});
      world.revisions.push_back(std::move(revision));
    }
  }
  // Saves only when at least one revision was stored.
  if (!results.empty()) store.save(world);

  // On a partial success, both payload and error are set.
  Reply reply;
  if (!results.empty()) reply.payload = compact(results);
  if (!errors.empty()) reply.error = joined(errors);
  return reply;
}

Reply Service::findRevision(std::int64_t userId, const std::string& modelId, std::uint64_t workspaceId) {
  // An inaccessible workspace and a model with no revisions give the same 404.
  const std::string notFound = httpError(404, kRevisionNotFound);
  const Workspace* workspace = world.visibleWorkspace(userId, static_cast<std::int64_t>(workspaceId));
  if (workspace == nullptr) return Reply::fail(notFound);
  json list = json::array();
  // Walks the revisions backwards, so the newest revision comes first in the answer.
  for (auto it = world.revisions.rbegin(); it != world.revisions.rend(); ++it) {
    if (it->workspaceId == workspace->id && it->modelId == modelId) {
      list.push_back(revisionDocument(*it, fileAddress(*workspace, *it, true)));
    }
  }
  if (list.empty()) return Reply::fail(notFound);
  return Reply::ok(compact(list));
}

}  // namespace sorvakstandin
