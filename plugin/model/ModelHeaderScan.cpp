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

// The next line of the first kHeaderScanLimit bytes, read as far as it is needed: the scan stops
// at the end marker, so a model file is read only up to its header. False at the end of the file
// and for a line cut by the limit (left out).
bool nextHeaderLine(std::istream& in, std::string& line, std::size_t& budget) {
  line.clear();
  std::streambuf* const buffer = in.rdbuf();
  while (budget > 0) {
    const int ch = buffer->sbumpc();
    if (ch == std::char_traits<char>::eof()) {
      return !line.empty();
    }
    --budget;
    if (ch == '\n') {
      return true;
    }
    line.push_back(static_cast<char>(ch));
  }
  return buffer->sgetc() == std::char_traits<char>::eof() && !line.empty();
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
  std::string line;
  std::size_t budget = kHeaderScanLimit;
  while (nextHeaderLine(in, line, budget)) {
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
