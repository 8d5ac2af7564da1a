// A creo-host scenario (JSON): the world the plug-in meets and the steps that drive it. The
// format is described in standins/host/README.md.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace creohost {

struct Step {
  enum class Kind { Press, Wait, WaitFor, Expect, ExpectNot, User, Print, Note, Open };
  Kind kind = Kind::Note;
  // Press: command; WaitFor/Expect/ExpectNot: condition; User: the actions as JSON text;
  // Print: "log", "service", "calls" or "dialogs"; Note: the text; Open: the id of a session
  // model that becomes the current model.
  std::string text;
  long milliseconds = 0;  // Wait: the pause; WaitFor: the time-out
};

struct HostScenario {
  std::optional<std::string> session;  // JSON text for the session world's loader
  std::optional<std::string> user;     // JSON array text for the scripted user
  std::optional<std::string> serviceInline;  // the core's scenario, written to a file at run time
  std::optional<std::filesystem::path> serviceFile;
  std::optional<std::filesystem::path> serviceState;
  std::optional<std::string> properties;  // pelorin.properties content
  std::vector<std::pair<std::string, std::string>> environment;
  bool printLog = false;
  std::vector<Step> steps;
};

class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `baseDirectory` resolves a relative "service" file.
HostScenario parseHostScenario(const std::string& jsonText, const std::filesystem::path& baseDirectory);
HostScenario readHostScenario(const std::filesystem::path& file);

constexpr long kDefaultWaitTimeoutMs = 5000;

}  // namespace creohost
