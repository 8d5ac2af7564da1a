// The unique id in a model file's header: the first line whose second token is "UOBJ_ID" and that
// has five tokens, before the line holding "END_OF_UGC_HEADER".
#include "ModelMetadataResolver.h"

#include "core/Logging.h"
#include "core/WideText.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

constexpr char kIdMarker[] = "UOBJ_ID";
constexpr char kEndMarker[] = "END_OF_UGC_HEADER";
// A header is a few hundred bytes; a file without its end marker in the first MiB has none, and
// the rest of a model file (possibly gigabytes) is never read.
constexpr std::size_t kHeaderScanLimit = 1024 * 1024;

std::string trimmed(const std::string& line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(line[begin]))) {
    ++begin;
  }
  while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1]))) {
    --end;
  }
  return line.substr(begin, end - begin);
}

std::string upperCased(std::string text) {
  for (char& ch : text) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return text;
}

// The lines of the first kHeaderScanLimit bytes; a line cut by the limit is left out.
std::vector<std::string> headerLines(std::ifstream& in) {
  std::string data(kHeaderScanLimit, '\0');
  in.read(&data[0], static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  const bool cut = data.size() == kHeaderScanLimit && in.peek() != std::char_traits<char>::eof();
  if (cut) {
    const auto lastLineEnd = data.rfind('\n');
    data.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < data.size()) {
    auto end = data.find('\n', start);
    if (end == std::string::npos) {
      end = data.size();
    }
    lines.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string ModelMetadataResolver::resolveUniqueId(const std::optional<std::filesystem::path>& path) {
  if (!path) {
    logWarning("No model path available; cannot extract unique ID.");
    return std::string();
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in.is_open()) {
    logError("Failed to open model file for unique ID extraction: ", pathToUtf8(*path));
    return std::string();
  }
  for (const std::string& line : headerLines(in)) {
    const std::string text = trimmed(line);
    const std::string upper = upperCased(text);
    if (upper.find(kEndMarker) != std::string::npos) {
      logError("Unique ID not found in model header: ", *path);
      return std::string();
    }
    if (upper.find(kIdMarker) == std::string::npos) {
      continue;
    }
    std::istringstream tokens(text);
    std::string token[5];
    for (auto& each : token) {
      tokens >> each;
    }
    if (token[1] == kIdMarker && !token[2].empty() && !token[3].empty() && !token[4].empty()) {
      logDebug("Unique ID extracted from model file: ", path->filename());
      return token[2] + " " + token[3] + " " + token[4];
    }
  }
  logError("End of model header not found during unique ID extraction: ", *path);
  return std::string();
}
