// nubrix-example: the public nubrix API end to end. Initialises a client over the service
// core that lies beside nubrix, signs in, shows the user and the workspaces, uploads one model
// file and prints its address in the service.
//
//   nubrix-example [--model PATH] [--workspace NAME-OR-ID] [--verbose]
#include "ModelFile.h"
#include "StandinBrowser.h"

#include <nubrix/nubrix.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// An empty workspace means the first one listed; no model means a generated sample.
struct Options {
  std::optional<std::filesystem::path> model;
  std::string workspace;
  bool verbose = false;
};

// Shows the client's own log lines: warnings and errors always, the rest with --verbose.
class ConsoleLogger : public nubrix::INubrixLogger {
 public:
  // --verbose adds the debug and info lines; warnings and errors are printed either way.
  explicit ConsoleLogger(bool verbose) : verbose(verbose) {}
  void debug(const char* message) override { print("debug", message, verbose); }
  void info(const char* message) override { print("info", message, verbose); }
  void warning(const char* message) override { print("warning", message, true); }
  void error(const char* message) override { print("error", message, true); }

 private:
  static void print(const char* level, const char* message, bool shown) {
    if (shown) std::cout << "      (" << level << ") " << message << "\n";
  }
  bool verbose;
};

// An unknown argument, or --model or --workspace given last with no value, prints the usage and
// yields nullopt, which main turns into exit code 2. A repeated option keeps its last value.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--model" && i + 1 < argc) {
      options.model = std::filesystem::u8path(argv[++i]);
    } else if (argument == "--workspace" && i + 1 < argc) {
      options.workspace = argv[++i];
    } else {
      std::cerr << "usage: nubrix-example [--model PATH] [--workspace NAME-OR-ID] [--verbose]\n";
      return std::nullopt;
    }
  }
  return options;
}

void step(int number, const std::string& title) { std::cout << "\n" << number << ". " << title << "\n"; }

// Below 1024 bytes the exact count is shown, otherwise kilobytes with one decimal: 1536 bytes
// gives "1.5 KB".
std::string sizeText(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  } else {
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
  }
  return text;
}

// Returns the first workspace whose name or decimal id equals `wanted`, so "42" picks id 42 unless
// an earlier workspace is named "42". A non-empty `wanted` with no match throws; an empty one
// falls back to the first workspace, which needs a non-empty list.
const nubrix::NubrixWorkspace& chooseWorkspace(const std::vector<nubrix::NubrixWorkspace>& workspaces,
                                               const std::string& wanted) {
  for (const nubrix::NubrixWorkspace& workspace : workspaces) {
    if (workspace.name == wanted || std::to_string(workspace.id) == wanted) return workspace;
  }
  if (!wanted.empty()) throw nubrix::NubrixException("no workspace called " + wanted);
  return workspaces.front();
}

// Sets the log file and level, the external server's sign-in and service addresses with its client
// identifier and audience, and one service name with its version.
nubrix::NubrixInitializeOptions initializeOptions() {
  nubrix::NubrixInitializeOptions options;
  options.logFile = "sorvak-integration.log";
  options.logLevel = "info";
  options.externalServer = nlohmann::json{{"LoginURL", "https://login.pelorin.example/authorize"},
                                          {"ServerURL", "https://app.pelorin.example"},
                                          {"ClientID", "nubrix-example"},
                                          {"Audience", "https://api.pelorin.example"}};
  options.serviceInfo = {{"nubrix-example", "1.0.0"}};
  return options;
}

nubrix::NubrixLocalAuthTokens signIn(const nubrix::NubrixClient& client) {
  const std::string address = client.localAuthFlowAuthorize();
  std::cout << "   sign-in page: " << address << "\n";
  if (example::visitWithStandinBrowser(address)) {
    std::cout << "   the stand-in browser visited it\n";
  } else {
    std::cout << "   open it in a browser; waiting for the sign-in to finish...\n";
  }
  nubrix::NubrixLocalAuthTokens tokens = client.localAuthFlowComplete();
  std::cout << "   signed in (tokens kept in memory only)\n";
  return tokens;
}

// Runs the seven steps in order; each step after sign-in uses its access token, and any failure
// throws out to main.
int run(const Options& options) {
  std::cout << "Pelorin service client example, nubrix " << nubrix::versionString() << "\n";

  step(1, "Load the service core and initialise the client");
  auto bridge = std::make_shared<nubrix::DynamicNubrixBridge>("");
  nubrix::NubrixClient client(bridge, std::make_shared<ConsoleLogger>(options.verbose));
  client.initialize(initializeOptions());
  std::cout << "   ready\n";

  step(2, "Sign in");
  const nubrix::NubrixLocalAuthTokens tokens = signIn(client);

  step(3, "Who is signed in");
  const nubrix::NubrixUser user = client.getCurrentUser(tokens.accessToken);
  std::cout << "   " << user.firstName << " " << user.lastName << " <" << user.email << ">\n";

  step(4, "Workspaces");
  const std::vector<nubrix::NubrixWorkspace> workspaces = client.listWorkspaces(tokens.accessToken, "");
  // Checked here so chooseWorkspace can fall back to front() on a list that is never empty.
  if (workspaces.empty()) throw nubrix::NubrixException("the account has no workspace to upload into");
  for (const nubrix::NubrixWorkspace& workspace : workspaces) {
    std::cout << "   " << workspace.id << "  " << workspace.name << "\n";
  }
  const nubrix::NubrixWorkspace& target = chooseWorkspace(workspaces, options.workspace);

  step(5, "Upload");
  // Without --model, a sample is generated in a nubrix-example folder under the temporary
  // directory.
  const std::filesystem::path model =
      options.model ? *options.model : example::writeSampleModel(std::filesystem::temp_directory_path() / "nubrix-example");
  const std::string name = example::uploadName(model);
  const std::string uniqueId = example::readUniqueId(model);
  // Files are uploaded into the root directory of the chosen workspace.
  const nubrix::NubrixDirectory root = client.getRootDirectory(tokens.accessToken, target.id);
  std::cout << "   " << name << " (" << sizeText(std::filesystem::file_size(model)) << ") to \"" << target.name
            << "\", directory \"" << root.name << "\"\n";

  nubrix::NubrixUploadPayload payload;
  // The payload maps the workspace id to the id of the directory inside it.
  payload.workspaces[target.id] = root.id;
  // A model whose header has no unique id still gets the fixed revision id "example", while its
  // file's source id stays empty.
  payload.sourceRevisionId = uniqueId.empty() ? std::string("example") : uniqueId;
  payload.sourceRevisionVersion = "1";
  nubrix::NubrixUploadPayloadFile file;
  file.localFilePath = model.u8string();
  file.filename = name;
  file.sourceFileId = uniqueId;
  payload.files.push_back(file);
  const nubrix::NubrixUploadResult result = client.upload(tokens.accessToken, payload, false);
  for (const std::string& error : result.errors) std::cout << "   failed: " << error << "\n";
  for (const auto& [fileName, address] : result.fileUrls) std::cout << "   " << fileName << " -> " << address << "\n";
  // Any upload error ends the run with exit code 1 before the revision search; the addresses of
  // files that did upload are printed first.
  if (!result.errors.empty()) return 1;

  step(6, "Revisions of the model in \"" + target.name + "\"");
  // Searches by the same unique id and revision id that the upload sent.
  const auto revisions =
      client.findRevision(tokens.accessToken, target.id, uniqueId, "1", *payload.sourceRevisionId, "", false, true,
                          false, true);
  std::cout << "   " << revisions.size() << (revisions.size() == 1 ? " revision" : " revisions") << "\n";

  step(7, "Sign out");
  std::cout << "   sign-out page: " << client.localAuthFlowLogout() << "\n";
  std::cout << "\nDone.\n";
  return 0;
}

}  // namespace

// Exit codes: 2 for bad arguments, 1 for an upload error or a caught std::exception, 0 on success.
int main(int argc, char** argv) {
  const std::optional<Options> options = parseOptions(argc, argv);
  if (!options) return 2;
  try {
    return run(*options);
  } catch (const std::exception& e) {
    // The failure goes to standard output with the steps, not to the error stream.
    std::cout << "\nFailed: " << e.what() << "\n";
    return 1;
  }
}
