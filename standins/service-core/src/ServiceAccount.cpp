// Users, workspaces and directories as the signed-in user sees them.
#include "Documents.h"
#include "Platform.h"
#include "Service.h"

namespace sorvakstandin {
namespace {

using nlohmann::json;

// Built once, on first use.
const std::string& notFound() {
  static const std::string text = httpError(404, "Not Found");
  return text;
}

// A decimal id as the client writes it: an optional "-" and digits, nothing else.
std::optional<std::int64_t> parseId(const std::string& text) {
  // Twenty characters is enough for "-9223372036854775808". A lone "-", a plus sign and spaces are
  // rejected. An in-range form that overflows, such as "99999999999999999999", makes stoll throw
  // and gives nullopt.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::size_t digits = text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Values above the int64 maximum wrap to negative ids.
std::int64_t asId(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// Accepts 1 to 255 bytes of valid UTF-8 with no slash or backslash, excluding "." and "..".
bool usableName(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && isUtf8(name);
}

}  // namespace

// Argument 0 is the token, already resolved by answer, and argument 1 is usually the workspace id.
// FindRevision instead reads the model id from argument 2 and the workspace id from argument 5.
// Any other function that reaches here answers 400.
Reply Service::accountCall(Function function, std::int64_t userId, const Arguments& arguments) {
  switch (function) {
    case Function::GetAllWorkspaces:
      return listWorkspaces(userId);
    case Function::GetWorkspace:
      return workspace(userId, arguments.at(1).unsignedValue);
    case Function::GetWorkspaceUser:
      return workspaceUser(userId, arguments.at(1).unsignedValue, arguments.at(2).text);
    case Function::GetCurrentUser:
      return currentUser(userId);
    case Function::GetRootDirectory:
      return directory(userId, arguments.at(1).unsignedValue, std::nullopt);
    case Function::GetDirectory:
      return directory(userId, arguments.at(1).unsignedValue, arguments.at(2).text);
    case Function::GetSubDirectories:
      return subDirectories(userId, arguments.at(1).unsignedValue, arguments.at(2).text);
    case Function::CreateDirectory:
      return createDirectory(userId, arguments.at(1).unsignedValue, arguments.at(2).unsignedValue,
                             arguments.at(3).text);
    case Function::FindRevision:
      return findRevision(userId, arguments.at(2).text, arguments.at(5).unsignedValue);
    case Function::Upload:
      return upload(userId, arguments.at(1).text);
    default:
      return Reply::fail(httpError(400, "Bad Request"));
  }
}

Reply Service::listWorkspaces(std::int64_t userId) const {
  json list = json::array();
  // Lists only the workspaces that world reports as visible to this user, each as its workspace
  // document.
  for (const Workspace* item : world.visibleWorkspaces(userId)) list.push_back(workspaceDocument(*item));
  return Reply::ok(compact(list));
}

Reply Service::workspace(std::int64_t userId, std::uint64_t workspaceId) {
  const Workspace* found = world.visibleWorkspace(userId, asId(workspaceId));
  if (found == nullptr) return Reply::fail(notFound());
  return Reply::ok(compact(workspaceDocument(*found)));
}

Reply Service::workspaceUser(std::int64_t userId, std::uint64_t workspaceId, const std::string& memberId) {
  const Workspace* found = world.visibleWorkspace(userId, asId(workspaceId));
  if (found == nullptr) return Reply::fail(notFound());
  // A malformed member id answers 400. A member who does not exist, belongs to another account
  // than the caller, or is not in the workspace answers the same 404, so these cases cannot be
  // told apart.
  const std::optional<std::int64_t> member = parseId(memberId);
  if (!member) return Reply::fail(httpError(400, "Bad Request"));
  const Account* account = world.accountOfUser(userId);
  const User* user = world.user(*member);
  if (user == nullptr || world.accountOfUser(*member) != account || !found->hasMember(*member)) {
    return Reply::fail(notFound());
  }
  return Reply::ok(compact(userDocument(*user, account->id)));
}

Reply Service::currentUser(std::int64_t userId) const {
  const User* user = world.user(userId);
  // A session whose user is gone from the world answers 401 rather than 404.
  if (user == nullptr) return Reply::fail(httpError(401, "Unauthorized"));
  return Reply::ok(compact(userDocument(*user, world.accountOfUser(userId)->id)));
}

Reply Service::directory(std::int64_t userId, std::uint64_t workspaceId, std::optional<std::string> directoryId) {
  const Workspace* found = world.visibleWorkspace(userId, asId(workspaceId));
  if (found == nullptr) return Reply::fail(notFound());
  // Without a directory id, the first directory of the workspace is answered as its root.
  if (!directoryId) return Reply::ok(compact(directoryDocument(found->directories.front())));
  const std::optional<std::int64_t> id = parseId(*directoryId);
  if (!id) return Reply::fail(httpError(400, "Bad Request"));
  const Directory* item = found->directory(*id);
  if (item == nullptr) return Reply::fail(notFound());
  return Reply::ok(compact(directoryDocument(*item)));
}

Reply Service::subDirectories(std::int64_t userId, std::uint64_t workspaceId, const std::string& directoryId) {
  const Workspace* found = world.visibleWorkspace(userId, asId(workspaceId));
  if (found == nullptr) return Reply::fail(notFound());
  const std::optional<std::int64_t> id = parseId(directoryId);
  if (!id) return Reply::fail(httpError(400, "Bad Request"));
  // An unknown parent answers 404, while a known directory with no children answers an empty list.
  if (found->directory(*id) == nullptr) return Reply::fail(notFound());
  json list = json::array();
  for (const Directory& item : found->directories) {
    if (item.parentId == id) list.push_back(directoryDocument(item));
  }
  return Reply::ok(compact(list));
}

Reply Service::createDirectory(std::int64_t userId, std::uint64_t workspaceId, std::uint64_t parentId,
                               const std::string& name) {
  Workspace* found = world.visibleWorkspace(userId, asId(workspaceId));
  if (found == nullptr) return Reply::fail(notFound());
  // The checks run in order: workspace 404, parent 404, name 400, then 409 for a sibling with the
  // byte-identical name. The comparison is case-sensitive, so "Parts" and "parts" can coexist.
  if (found->directory(asId(parentId)) == nullptr) return Reply::fail(notFound());
  if (!usableName(name)) return Reply::fail(httpError(400, "Bad Request"));
  for (const Directory& sibling : found->directories) {
    if (sibling.parentId == asId(parentId) && sibling.name == name) return Reply::fail(httpError(409, "Conflict"));
  }
  Directory created;
  // The new id comes from world's shared counter. The save after the push persists the whole
  // world, including the new directory.
  created.id = world.newId();
  created.name = name;
  created.parentId = asId(parentId);
  created.createdTime = isoTimeNow();
  created.modifiedTime = created.createdTime;
  found->directories.push_back(created);
  store.save(world);
  return Reply::ok(compact(directoryDocument(created)));
}

Reply Service::supportedFileTypes() const {
  json list = json::array();
  // Types are answered exactly as the scenario lists them. Upload lowercases them and strips a
  // leading dot only when matching.
  for (const std::string& type : scenario.supportedFileTypes) list.push_back(type);
  return Reply::ok(compact(list));
}

}  // namespace sorvakstandin
