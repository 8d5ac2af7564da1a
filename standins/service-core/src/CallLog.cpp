/*
 * Records each call as one compact JSON line holding a sequence number, the function name, the
 * described arguments, the thread, the process and the time. Arguments are described outside the
 * lock. The sequence number, the file append and the in-memory list are then updated together
 * under the lock, so the order of seq matches the line order in both the file and the array from
 * toJson. restart empties the list, sets seq back to 0 and switches the target file.
 */
#include "CallLog.h"

#include "Documents.h"
#include "Platform.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace sorvakstandin {
namespace {

using nlohmann::json;

// Longer texts are cut in the record; their byte count stays whole.
constexpr std::size_t kRecordedTextBytes = 4096;

json describe(const Argument& argument, const TokenMask& mask) {
  switch (argument.kind) {
    case Argument::Kind::Unsigned:
      return {{"uint64", argument.unsignedValue}};
    case Argument::Kind::Signed:
      return {{"int64", argument.signedValue}};
    case Argument::Kind::Byte:
      return {{"byte", argument.byteValue}};
    case Argument::Kind::Text:
    case Argument::Kind::Token:
      break;
  }
  json out = {{"bytes", argument.declaredBytes}};
  // An unreadable record shows text as null and gives the reason, without masking or copying any
  // bytes.
  if (!argument.problem.empty()) {
    out["text"] = nullptr;
    out["invalid"] = argument.problem;
    return out;
  }
  // Masking happens before the cut, so the 4096-byte limit applies to the masked text. The UTF-8
  // flag is judged on the unmasked bytes.
  std::string text =
      argument.kind == Argument::Kind::Token ? mask.maskToken(argument.text) : mask.maskText(argument.text);
  if (text.size() > kRecordedTextBytes) {
    text.resize(kRecordedTextBytes);
    out["truncated"] = true;
  }
  if (!isUtf8(argument.text)) out["utf8"] = false;
  out["text"] = std::move(text);
  return out;
}

}  // namespace

CallLog::CallLog(const TokenMask& mask) : mask(mask) {}

void CallLog::restart(const std::filesystem::path& target) {
  std::lock_guard<std::mutex> lock(mutex);
  lines.clear();
  sequence = 0;
  file = target;
}

void CallLog::record(const std::string& function, const Arguments& arguments) {
  json entry = {{"seq", 0},
                {"function", function},
                {"args", json::array()},
                {"thread", currentThreadId()},
                {"pid", currentProcessId()},
                {"time", isoTimeNow()}};
  for (const Argument& argument : arguments) entry["args"].push_back(describe(argument, mask));

  std::lock_guard<std::mutex> lock(mutex);
  entry["seq"] = ++sequence;
  std::string line = compact(entry);
  if (!file.empty()) {
    // The file is opened in append mode for each record, so lines already in it are kept across
    // records.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line + "\n";
  }
  lines.push_back(std::move(line));
}

std::string CallLog::toJson() const {
  std::lock_guard<std::mutex> lock(mutex);
  std::string text = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += ",";
    text += lines[i];
  }
  return text + "]";
}

}  // namespace sorvakstandin
