// A service core for the bridge's tests. Built twice: complete, and (RECORDING_CORE_PARTIAL)
// without CreateDirectory and every function bound after it.

#include "RecordingCoreControls.h"

#include <nubrix/SorvakAbi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#if defined(_WIN32)
// Implements the core's exported C entry points for the bridge's tests. Each entry point appends
// its name and a rendered argument list to a shared log. Functions that return a holder answer
// with the payload and error scripted for that name through RecordingCoreReply, copied into
// malloc'd buffers. Every buffer handed out is tracked with its owner, so FreeAllocatedString can
// log which reply text was released, or log null or unknown. One mutex-guarded CoreState holds the
// log, the replies and the outstanding buffers. RecordingCoreLog returns a snapshot of the log,
// and RecordingCoreReset clears the log and the replies.
#define CORE_API __declspec(dllexport)
#else
#define CORE_API __attribute__((visibility("default")))
#endif

namespace {

// Each half is optional: an absent half is returned as a null pointer, while an empty string is
// returned as a real buffer.
struct Reply {
  std::optional<std::string> payload;
  std::optional<std::string> error;
};

// logSnapshot owns the text whose pointer RecordingCoreLog returns, so that pointer stays valid
// until the next call. handedOut is keyed by pointer identity, not by content.
struct CoreState {
  std::mutex mutex;
  std::string log;
  std::string logSnapshot;
  std::map<std::string, Reply> replies;
  std::map<const char*, std::string> handedOut;  // text -> "<function> payload|error"
};

CoreState& core() {
  // The state is allocated once and never destroyed, so it outlives static destruction.
  static CoreState* const state = new CoreState();
  return *state;
}

// Bytes as C escapes for anything outside printable ASCII, so counts and contents both show.
std::string describe(SorvakString text) {
  // A null pointer is shown with its length, so a null with length 0 differs from an empty text,
  // which renders as ""/0.
  if (text.data == nullptr) {
    return "null/" + std::to_string(text.length);
  }
  std::string out = "\"";
  for (int64_t i = 0; i < text.length; ++i) {
    const auto byte = static_cast<unsigned char>(text.data[i]);
    // Quotes and backslashes are escaped along with non-printable bytes. For example, the three
    // bytes a"b become "a\x22b"/3.
    if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
      out += static_cast<char>(byte);
    } else {
      char escaped[8];
      // "\x" plus two hex digits plus the terminator needs 5 bytes, which fits in the 8-byte
      // buffer.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out + "\"/" + std::to_string(text.length);
}

std::string number(uint64_t value) {
  return std::to_string(value);
}

std::string signedNumber(int64_t value) {
  return std::to_string(value);
}

std::string byte(uint8_t value) {
  // The value is widened to unsigned so it prints as a decimal number, for example 1, and not as a
  // character.
  return std::to_string(static_cast<unsigned>(value));
}

// The text is copied with its terminator into a malloc'd buffer whose pointer is remembered with
// its owner label. An absent text returns nullptr and is not tracked.
char* handOut(CoreState& state, const std::optional<std::string>& text, const std::string& owner) {
  if (!text) {
    return nullptr;
  }
  char* copy = static_cast<char*>(std::malloc(text->size() + 1));
  std::memcpy(copy, text->c_str(), text->size() + 1);
  state.handedOut[copy] = owner;
  return copy;
}

void record(const std::string& function, const std::string& arguments) {
  CoreState& state = core();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.log += function + "(" + arguments + ")\n";
}

SorvakStringReturnHolder answer(const std::string& function, const std::string& arguments) {
  // record takes the mutex itself, so it runs before the lock below; locking the non-recursive
  // std::mutex twice would deadlock.
  record(function, arguments);
  CoreState& state = core();
  std::lock_guard<std::mutex> lock(state.mutex);
  // operator[] inserts an empty Reply for a function that was never scripted, so that call returns
  // null payload and null error.
  const Reply reply = state.replies[function];
  SorvakStringReturnHolder holder;
  holder.payload = handOut(state, reply.payload, function + " payload");
  holder.error = handOut(state, reply.error, function + " error");
  return holder;
}

std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    // Parts are joined with ", ", for example "\"t\"/1, 7".
    out += out.empty() ? part : ", " + part;
  }
  return out;
}

}  // namespace

extern "C" {

CORE_API SorvakStringReturnHolder Initialize(SorvakString options) {
  return answer("Initialize", describe(options));
}

CORE_API SorvakStringReturnHolder LocalAuthFlowAuthorize(void) {
  return answer("LocalAuthFlowAuthorize", "");
}

CORE_API SorvakStringReturnHolder LocalAuthFlowAuthorizeWithTimeout(int64_t timeout) {
  return answer("LocalAuthFlowAuthorizeWithTimeout", signedNumber(timeout));
}

CORE_API SorvakStringReturnHolder LocalAuthFlowComplete(void) {
  return answer("LocalAuthFlowComplete", "");
}

CORE_API SorvakStringReturnHolder LocalAuthFlowGenerateAccessToken(SorvakString text) {
  return answer("LocalAuthFlowGenerateAccessToken", describe(text));
}

CORE_API SorvakStringReturnHolder LocalAuthFlowLogout(void) {
  return answer("LocalAuthFlowLogout", "");
}

CORE_API SorvakStringReturnHolder GetAllWorkspaces(SorvakString accessToken, SorvakString extra) {
  return answer("GetAllWorkspaces", join({describe(accessToken), describe(extra)}));
}

CORE_API SorvakStringReturnHolder GetWorkspace(SorvakString text, uint64_t id) {
  return answer("GetWorkspace", join({describe(text), number(id)}));
}

CORE_API SorvakStringReturnHolder GetWorkspaceUser(SorvakString text, uint64_t id, SorvakString second) {
  return answer("GetWorkspaceUser", join({describe(text), number(id), describe(second)}));
}

CORE_API SorvakStringReturnHolder GetCurrentUser(SorvakString accessToken) {
  return answer("GetCurrentUser", describe(accessToken));
}

CORE_API SorvakStringReturnHolder GetRootDirectory(SorvakString accessToken, uint64_t workspaceId) {
  return answer("GetRootDirectory", join({describe(accessToken), number(workspaceId)}));
}

CORE_API SorvakStringReturnHolder GetDirectory(SorvakString text, uint64_t id, SorvakString second) {
  return answer("GetDirectory", join({describe(text), number(id), describe(second)}));
}

CORE_API SorvakStringReturnHolder GetSubDirectories(SorvakString text, uint64_t id, SorvakString second) {
  return answer("GetSubDirectories", join({describe(text), number(id), describe(second)}));
}

CORE_API SorvakStringReturnHolder FindRevision(SorvakString first, SorvakString second, SorvakString third,
                                               SorvakString fourth, SorvakString fifth, uint64_t id,
                                               uint8_t option1, uint8_t option2, uint8_t option3,
                                               uint8_t option4) {
  return answer("FindRevision", join({describe(first), describe(second), describe(third), describe(fourth),
                                      describe(fifth), number(id), byte(option1), byte(option2), byte(option3),
                                      byte(option4)}));
}

CORE_API SorvakStringReturnHolder ListSupportedFileTypes(SorvakString text) {
  return answer("ListSupportedFileTypes", describe(text));
}

CORE_API SorvakStringReturnHolder Upload(SorvakString accessToken, SorvakString payloadJson, uint8_t flag) {
  return answer("Upload", join({describe(accessToken), describe(payloadJson), byte(flag)}));
}

#if !defined(RECORDING_CORE_PARTIAL)

CORE_API SorvakStringReturnHolder CreateDirectory(SorvakString text, uint64_t first, uint64_t second,
                                                  SorvakString name) {
  return answer("CreateDirectory", join({describe(text), number(first), number(second), describe(name)}));
}

CORE_API void SetDebugMode(uint8_t on) {
  // The void setters only record their argument; they have no reply to hand out.
  record("SetDebugMode", byte(on));
}

CORE_API void SetUSRegion(uint8_t on) {
  record("SetUSRegion", byte(on));
}

CORE_API SorvakStringReturnHolder SetExternalServer(SorvakString text) {
  return answer("SetExternalServer", describe(text));
}

CORE_API void SetLogFile(SorvakString path) {
  record("SetLogFile", describe(path));
}

CORE_API void SetLogLevel(SorvakString level) {
  record("SetLogLevel", describe(level));
}

CORE_API void CloseLogFile(void) {
  record("CloseLogFile", "");
}

CORE_API void AddServiceInfo(SorvakString name, SorvakString version) {
  record("AddServiceInfo", join({describe(name), describe(version)}));
}

// Looks up the pointer among the buffers handed out. A known buffer is logged under its owner
// label, for example "Upload payload", then removed and freed.
CORE_API void FreeAllocatedString(char* text) {
  CoreState& state = core();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto owner = state.handedOut.find(text);
  if (owner == state.handedOut.end()) {
    // A null or unknown pointer is only logged, never freed, so a double free shows up in the log
    // as "unknown".
    state.log += text == nullptr ? "FreeAllocatedString(null)\n" : "FreeAllocatedString(unknown)\n";
    return;
  }
  state.log += "FreeAllocatedString(" + owner->second + ")\n";
  state.handedOut.erase(owner);
  std::free(text);
}

#endif

// A null payload or error means that half is absent. Each call replaces both halves of that
// function's previous reply.
RECORDING_CORE_API void RecordingCoreReply(const char* function, const char* payload, const char* error) {
  CoreState& state = core();
  std::lock_guard<std::mutex> lock(state.mutex);
  Reply& reply = state.replies[function];
  reply.payload = payload == nullptr ? std::nullopt : std::optional<std::string>(payload);
  reply.error = error == nullptr ? std::nullopt : std::optional<std::string>(error);
}

RECORDING_CORE_API const char* RecordingCoreLog(void) {
  CoreState& state = core();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The snapshot is copied under the lock, so the caller reads a stable copy while other threads
  // keep appending.
  state.logSnapshot = state.log;
  return state.logSnapshot.c_str();
}

// handedOut is not cleared, so buffers still outstanding can later be freed and still be logged
// under their owner.
RECORDING_CORE_API void RecordingCoreReset(void) {
  CoreState& state = core();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.log.clear();
  state.replies.clear();
}

}  // extern "C"
