/*
 * Derives the addresses shown after an upload. primaryUploadFileKey picks the name under which the
 * result's file addresses are looked up, and findUploadedFileUrl matches that name against the
 * result's map. cleanUploadedUrl trims the chosen address and strips its revision query
 * parameters, and workspaceUrlFallback rebuilds a workspace address from the origin and path of
 * another address. The functions keep no state and only build new strings; an empty string stands
 * for "no address" throughout.
 */
#include "UploadAddresses.h"

#include "core/TextHelpers.h"
#include "core/WideText.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace {

// Fixed to the six C-locale space characters, so the result never depends on the current locale.
bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Gives the whole piece when it has no '=' (find gives npos, so substr takes everything); e.g.
// "flag" names "flag" and "a=b=c" names "a".
std::string parameterName(const std::string& piece) { return piece.substr(0, piece.find('=')); }

// The local path is in the system's narrow code page; the key is UTF-8.
std::string lastElementUtf8(const std::string& localPath) {
  // Only the last path element survives, so the key carries no directories.
  return pathToUtf8(std::filesystem::path(localPath).filename());
}

}  // namespace

std::string primaryUploadFileKey(const NubrixUploadPayload& payload) {
  // An empty parent file counts as absent and falls through to the file list.
  if (payload.parentFile && !payload.parentFile->empty()) {
    return *payload.parentFile;
  }
  if (payload.files.empty()) {
    return std::string();
  }
  // Only the first file is consulted; later files never supply the key.
  const nubrix::NubrixUploadPayloadFile& first = payload.files.front();
  if (!first.filename.empty()) {
    return first.filename;
  }
  if (!first.localFilePath.empty()) {
    return lastElementUtf8(first.localFilePath);
  }
  return std::string();
}

std::string findUploadedFileUrl(const NubrixUploadResult& result, const std::string& key) {
  if (result.fileUrls.empty()) {
    return std::string();
  }
  // An empty key skips both lookups and goes straight to the single-entry rule below.
  if (!key.empty()) {
    const auto exact = result.fileUrls.find(key);
    if (exact != result.fileUrls.end()) {
      return exact->second;
    }
    // A linear scan compares lowered forms; when several names differ only in case, the first in
    // map order wins.
    const std::string lowered = toLowerAscii(key);
    for (const auto& [name, address] : result.fileUrls) {
      if (toLowerAscii(name) == lowered) {
        return address;
      }
    }
  }
  // With two or more addresses and no match, the result is empty rather than a guess.
  return result.fileUrls.size() == 1 ? result.fileUrls.begin()->second : std::string();
}

std::string trimUrl(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Both loops stop at begin == end, so an all-space string yields empty without the indices
  // crossing.
  while (begin < end && isCSpace(text[begin])) {
    ++begin;
  }
  while (end > begin && isCSpace(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

std::string removeQueryParameter(const std::string& address, const std::string& name) {
  const std::size_t q = address.find('?');
  if (address.empty() || q == std::string::npos) {
    return address;
  }
  const std::size_t f = address.find('#', q);
  const std::string base = address.substr(0, q);
  // The query excludes both the '?' and the fragment; e.g. "a?x=1&y=2#top" gives base "a", query
  // "x=1&y=2" and fragment "#top".
  const std::string query = address.substr(q + 1, f == std::string::npos ? std::string::npos : f - q - 1);
  const std::string fragment = f == std::string::npos ? std::string() : address.substr(f);

  std::vector<std::string> kept;
  std::size_t start = 0;
  // The <= lets an empty query or a trailing '&' produce one last empty piece, which the emptiness
  // check drops; each pass takes the text up to the next '&'.
  while (start <= query.size()) {
    const std::size_t amp = query.find('&', start);
    const std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    // Empty pieces from "&&" are dropped too, so the rebuilt query has no empty pieces; a piece is
    // removed only when its name before '=' equals `name` exactly.
    if (!piece.empty() && parameterName(piece) != name) {
      kept.push_back(piece);
    }
    if (amp == std::string::npos) {
      break;
    }
    start = amp + 1;
  }
  std::string result = base;
  // The first kept piece gets '?' and the rest '&'; when nothing is kept the '?' disappears, e.g.
  // "a?revisionId=7#f" becomes "a#f".
  for (std::size_t i = 0; i < kept.size(); ++i) {
    result += (i == 0 ? "?" : "&") + kept[i];
  }
  return result + fragment;
}

std::string cleanUploadedUrl(const std::string& address) {
  const std::string trimmed = trimUrl(address);
  if (trimmed.empty()) {
    return trimmed;
  }
  // Both spellings are removed in turn, each call working on the previous result.
  return removeQueryParameter(removeQueryParameter(trimmed, "revisionId"), "revision_id");
}

std::string workspaceUrlFallback(const std::string& address, const NubrixWorkspace& workspace) {
  // The size check is a quick reject; the real requirements are a "://" scheme, a path slash after
  // it and one of the markers.
  if (workspace.uuid.empty() || address.size() < 3) {
    return std::string();
  }
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) {
    return std::string();
  }
  const std::size_t slash = address.find('/', scheme + 3);
  if (slash == std::string::npos) {
    return std::string();
  }
  const std::string origin = address.substr(0, slash);
  const std::size_t pathEnd = address.find_first_of("?#", slash);
  const std::string path = address.substr(slash, pathEnd == std::string::npos ? std::string::npos : pathEnd - slash);
  // Markers are tried in this order and the first occurrence within the path is used; the query
  // and fragment are never searched.
  for (const char* marker : {"/workspace/", "/session_page/"}) {
    const std::size_t i = path.find(marker);
    if (i != std::string::npos) {
      return origin + path.substr(0, i + 1) + "workspace/" + workspace.uuid;
    }
  }
  return std::string();
}
