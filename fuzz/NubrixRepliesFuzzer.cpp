// The service core's replies as the client library reads them. The first byte picks the
// operation (a letter of kOperations, else the byte modulo their count); the rest is the reply,
// its payload up to the first NUL byte and its error text after it.
//
// Whatever the core answers, an operation gives a whole record or throws NubrixException (any
// other exception escapes and is reported). Sign-in replies carry secrets, so: no text the
// client logs or throws holds the refresh token it was given, and the failure of reading a token
// payload quotes nothing of that payload.
#include <nubrix/NubrixClient.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

using nubrix::BridgeResponse;
using nubrix::NubrixClient;

class ReplyBridge : public nubrix::NubrixBridgeInterface {
 public:
  explicit ReplyBridge(BridgeResponse reply) : reply_(std::move(reply)) {}

  BridgeResponse initialize(const std::string&) override { return {}; }
  BridgeResponse localAuthFlowAuthorize() override { return reply_; }
  BridgeResponse localAuthFlowAuthorizeWithTimeout(std::int64_t) override { return reply_; }
  BridgeResponse localAuthFlowComplete() override { return reply_; }
  BridgeResponse localAuthFlowGenerateAccessToken(const std::string&) override { return reply_; }
  BridgeResponse localAuthFlowLogout() override { return reply_; }
  BridgeResponse getAllWorkspaces(const std::string&, const std::string&) override { return reply_; }
  BridgeResponse getWorkspace(const std::string&, std::int64_t) override { return reply_; }
  BridgeResponse getWorkspaceUser(const std::string&, std::int64_t, const std::string&) override { return reply_; }
  BridgeResponse getCurrentUser(const std::string&) override { return reply_; }
  BridgeResponse getRootDirectory(const std::string&, std::int64_t) override { return reply_; }
  BridgeResponse getDirectory(const std::string&, std::int64_t, const std::string&) override { return reply_; }
  BridgeResponse getSubDirectories(const std::string&, std::int64_t, const std::string&) override { return reply_; }
  BridgeResponse findRevision(const std::string&, const std::string&, const std::string&, const std::string&,
                              const std::string&, std::int64_t, bool, bool, bool, bool) override {
    return reply_;
  }
  BridgeResponse listSupportedFileTypes(const std::string&) override { return reply_; }
  BridgeResponse upload(const std::string&, const std::string&, bool) override { return reply_; }
  BridgeResponse createDirectory(const std::string&, std::int64_t, std::int64_t, const std::string&) override {
    return reply_;
  }
  void setDebugMode(bool) override {}
  void setUSRegion(bool) override {}
  BridgeResponse setExternalServer(const std::string&) override { return {}; }
  void setLogFile(const std::string&) override {}
  void setLogLevel(const std::string&) override {}
  void closeLogFile() override {}
  void addServiceInfo(const std::string&, const std::string&) override {}

 private:
  BridgeResponse reply_;
};

class TextLogger : public nubrix::INubrixLogger {
 public:
  void debug(const char* message) override { keep(message); }
  void info(const char* message) override { keep(message); }
  void warning(const char* message) override { keep(message); }
  void error(const char* message) override { keep(message); }
  std::string text;

 private:
  void keep(const char* message) { text.append(message).append("\n"); }
};

// What the generate-access-token operation is given: a refresh token the texts must never show.
constexpr const char* kArgument = "R3fr3sh-Argument-Secret";

struct Operation {
  char key;
  bool signIn;  // its texts are checked for secrets
  void (*run)(const NubrixClient& client);
};

const Operation kOperations[] = {
    {'z', true, [](const NubrixClient& c) { c.localAuthFlowAuthorize(); }},
    {'a', true, [](const NubrixClient& c) { c.localAuthFlowComplete(); }},
    {'g', true, [](const NubrixClient& c) { c.localAuthFlowGenerateAccessToken(kArgument); }},
    {'o', true, [](const NubrixClient& c) { c.localAuthFlowLogout(); }},
    {'w', false, [](const NubrixClient& c) { c.listWorkspaces("t", ""); }},
    {'s', false, [](const NubrixClient& c) { c.getWorkspace("t", 1); }},
    {'m', false, [](const NubrixClient& c) { c.getWorkspaceUser("t", 1, 2); }},
    {'u', false, [](const NubrixClient& c) { c.getCurrentUser("t"); }},
    {'r', false, [](const NubrixClient& c) { c.getRootDirectory("t", 1); }},
    {'d', false, [](const NubrixClient& c) { c.getDirectory("t", 1, 2); }},
    {'l', false, [](const NubrixClient& c) { c.listSubDirectories("t", 1, 2); }},
    {'f', false, [](const NubrixClient& c) { c.findRevision("t", 1, "m", "1", "r", "", false, true, false, true); }},
    {'t', false, [](const NubrixClient& c) { c.listSupportedFileTypes("t"); }},
    {'p', false, [](const NubrixClient& c) { c.upload("t", nubrix::NubrixUploadPayload(), false); }},
    {'c', false, [](const NubrixClient& c) { c.createDirectory("t", 1, 2, "n"); }},
};
constexpr std::size_t kOperationCount = sizeof(kOperations) / sizeof(kOperations[0]);

const Operation& operationFor(std::uint8_t selector) {
  for (const Operation& operation : kOperations) {
    if (static_cast<std::uint8_t>(operation.key) == selector) {
      return operation;
    }
  }
  return kOperations[selector % kOperationCount];
}

bool isAlphanumeric(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// The first run of at least 16 letters and digits of `source` that `text` contains, or empty.
// No fixed text of the client's failures holds such a run, so one found there came from the
// source. (Its log does: "LocalAuthFlowComplete".)
std::string quotedRun(const std::string& source, const std::string& text) {
  constexpr std::size_t kLength = 16;
  std::size_t i = 0;
  while (i < source.size()) {
    if (!isAlphanumeric(source[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < source.size() && isAlphanumeric(source[end])) {
      ++end;
    }
    for (std::size_t at = i; at + kLength <= end; ++at) {
      if (text.find(source.data() + at, 0, kLength) != std::string::npos) {
        return source.substr(at, kLength);
      }
    }
    i = end;
  }
  return std::string();
}

[[noreturn]] void leak(const char* what, const std::string& secret, const std::string& text) {
  std::cerr << what << " \"" << secret << "\" appears in:\n" << text << "\n";
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Operation& operation = operationFor(data[0]);
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t separator = rest.find('\0');
  BridgeResponse reply;
  reply.payload = rest.substr(0, separator);
  reply.error = separator == std::string::npos ? std::string() : rest.substr(separator + 1);

  auto logger = std::make_shared<TextLogger>();
  const NubrixClient client(std::make_shared<ReplyBridge>(reply), logger);
  std::string thrown;
  try {
    operation.run(client);
  } catch (const nubrix::NubrixException& failure) {
    thrown = failure.what();
  }
  if (!operation.signIn) {
    return 0;
  }
  const std::string texts = logger->text + thrown;
  if (operation.key == 'g' && texts.find(kArgument) != std::string::npos) {
    leak("the argument", kArgument, texts);
  }
  if (reply.error.empty()) {
    const std::string run = quotedRun(reply.payload, thrown);
    if (!run.empty()) {
      leak("the payload's", run, texts);
    }
  }
  return 0;
}
