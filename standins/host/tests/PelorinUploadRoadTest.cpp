// The designer's upload road through creo-host with the real plug-in and the stand-in service
// core: each scenario of scenarios/ is played in a child process with its own temporary-files
// directory and service state, and what the service stored is checked against what the plug-in
// staged and sent.
#include "OutputOrder.h"
#include "Platform.h"
#include "Transcript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace creohost {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(_WIN32)
constexpr char kHost[] = "creo-host.exe";
#else
constexpr char kHost[] = "creo-host";
#endif

fs::path testFolder() { return executablePath().parent_path() / "host-test"; }

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// One upload request as the service core received it.
struct UploadRequest {
  json document;
};

class UploadRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Not named "pelorin-...": the plug-in removes such folders from the temporary-files directory
    // when it starts, and other tests start it there.
    folder = fs::temp_directory_path() / ("upload-road-" + std::to_string(processId()) + "-" + test);
    fs::remove_all(folder);
    fs::create_directories(folder / "tmp");
  }
  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  }

  // Plays scenarios/<name> with this test's temporary-files directory and service state; `extra`
  // members replace the scenario's; `options` go to creo-host.
  std::string play(const std::string& name, const json& extra = json::object(),
                   const std::vector<std::string>& options = {}) {
    json scenario = json::parse(bytesOf(testFolder() / name));
    for (const char* key : {"service", "session"}) {
      if (scenario.contains(key) && scenario[key].is_string()) {
        scenario[key] = pathToUtf8(testFolder() / pathFromUtf8(scenario[key].get<std::string>()));
      }
    }
    json environment = scenario.value("environment", json::object());
    const std::string tmp = pathToUtf8(folder / "tmp");
    environment["TMPDIR"] = tmp;
    environment["TMP"] = tmp;
    environment["TEMP"] = tmp;
    scenario["environment"] = environment;
    scenario["serviceState"] = pathToUtf8(folder / "service");
    scenario["printLog"] = true;
    for (const auto& member : extra.items()) {
      scenario[member.key()] = member.value();
    }
    const fs::path file = folder / "scenario.json";
    std::ofstream(file, std::ios::binary) << scenario.dump(2);

    const fs::path captured = folder / "output.txt";
    std::vector<std::string> arguments = {pathToUtf8(executablePath().parent_path() / kHost),
                                          pathToUtf8(testFolder() / "pelorin.dat"), pathToUtf8(file), "--workdir",
                                          pathToUtf8(folder / "work")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ChildResult child = runChild(arguments, captured, 300);
    const std::string output = bytesOf(captured);
    EXPECT_TRUE(child.started) << child.description;
    EXPECT_EQ(child.exitCode, 0) << output;
    EXPECT_FALSE(child.crashed || child.hung) << child.description << "\n" << output;
    return output;
  }

  // The request documents of the Upload calls, in call order.
  std::vector<UploadRequest> uploadRequests() const {
    std::vector<UploadRequest> requests;
    std::ifstream in(folder / "service" / "calls.jsonl", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      const json call = json::parse(line, nullptr, false);
      if (!call.is_object() || call.value("function", std::string()) != "Upload") {
        continue;
      }
      for (const json& argument : call["args"]) {
        if (argument.contains("text") && argument["text"].is_string()) {
          const json document = json::parse(argument["text"].get<std::string>(), nullptr, false);
          if (document.is_object() && document.contains("files")) {
            requests.push_back(UploadRequest{document});
          }
        }
      }
    }
    return requests;
  }

  // Stored files of a workspace by file name (every revision).
  std::vector<fs::path> storedFiles(long long workspace, const std::string& fileName) const {
    std::vector<fs::path> found;
    const fs::path root = folder / "service" / "uploads" / std::to_string(workspace);
    if (!fs::exists(root)) {
      return found;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file() && pathToUtf8(entry.path().filename()) == fileName) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // The session temporary directories left in this test's temporary-files directory.
  std::vector<fs::path> sessionDirectories() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder / "tmp")) {
      if (entry.is_directory() && pathToUtf8(entry.path().filename()).rfind("pelorin-", 0) == 0) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  static std::vector<std::string> fileNames(const json& document) {
    std::vector<std::string> names;
    for (const json& file : document["files"]) {
      names.push_back(file.value("filename", std::string()));
    }
    return names;
  }

  // Each file of the request lies in one of the staging directories and went into the workspace
  // byte for byte.
  void expectStoredAsStaged(const json& document, long long workspace, const std::vector<fs::path>& staging) const {
    for (const json& file : document["files"]) {
      const fs::path staged = pathFromUtf8(file.value("local_file_path", ""));
      const std::string name = file.value("filename", "");
      ASSERT_TRUE(fs::is_regular_file(staged)) << file.dump();
      const bool insideStaging = std::any_of(staging.begin(), staging.end(), [&](const fs::path& directory) {
        return pathToUtf8(staged).rfind(pathToUtf8(directory), 0) == 0;
      });
      EXPECT_TRUE(insideStaging) << pathToUtf8(staged);
      const std::vector<fs::path> stored = storedFiles(workspace, name);
      ASSERT_EQ(stored.size(), 1u) << name;
      EXPECT_EQ(bytesOf(stored[0]), bytesOf(staged)) << name;
    }
  }

  // The plug-in log as printed at the end of the run: its lines, without the indent and line end.
  static std::vector<std::string> pluginLogLines(const std::string& output) {
    std::vector<std::string> lines;
    const std::size_t title = output.rfind("\n[plug-in log]");
    if (title == std::string::npos) {
      return lines;
    }
    std::istringstream rest(output.substr(output.find('\n', title + 1) + 1));
    for (std::string line; std::getline(rest, line) && line.rfind("    ", 0) == 0;) {
      while (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      lines.push_back(line.substr(4));
    }
    return lines;
  }

  fs::path folder;
};

// The name of workspace 101 as the service sends it: a line break, a whole line dressed as the
// plug-in's own, and a terminal sequence that erases the line on screen.
const char kForgedWorkspaceName[] =
    "Gearbox\r\n[2026-12-17 09:00:00 +0000] [INFO] [Pelorin] Upload succeeded: workspace_id=999, "
    "workspace_name=Forged\x1b[2K";
const char kForgedLine[] =
    "[2026-12-17 09:00:00 +0000] [INFO] [Pelorin] Upload succeeded: workspace_id=999, workspace_name=Forged\x1b[2K";
const char kLoggedWorkspaceName[] =
    "Gearbox\\r\\n[2026-12-17 09:00:00 +0000] [INFO] [Pelorin] Upload succeeded: workspace_id=999, "
    "workspace_name=Forged\\x1b[2K";
// Its root directory's name: a terminal title sequence ended by BEL, and DEL.
const char kForgedRootName[] = "Gearbox\x1b]0;signed out\x07\x7f";
const char kLoggedRootName[] = "Gearbox\\x1b]0;signed out\\x07\\x7f";
// How every line the plug-in writes begins.
const std::regex kLogLineStart(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} [+-]\d{4}\] \[(DEBUG|INFO|WARNING|ERROR)\] )");

// Names from the service reach the log each in the one line of its message, control characters
// escaped; the dialogs show them as sent. (The model names stay plain: the session stand-in
// names model files after them, and Windows takes no control character in a file name.)
TEST_F(UploadRoad, NamesFromTheServiceCannotForgeLogLines) {
  json accounts = json::parse(bytesOf(testFolder() / "worlds" / "harrow-service.json"))["accounts"];
  json& gearbox = accounts[0]["workspaces"][0];
  ASSERT_EQ(gearbox["id"], 101);
  gearbox["name"] = kForgedWorkspaceName;
  gearbox["root"]["name"] = kForgedRootName;
  const std::string out = play("pelorin-upload.json", {{"serviceOverrides", {{"accounts", accounts}}}});

  EXPECT_TRUE(inOrder(out, {"[user] select workspace-101 in WorkspaceDropdown of StartFileUpload",
                            "[dialog] Upload displayed", kForgedLine, "Upload Complete!",
                            "[user] press OpenInPelorinButton in Upload", "[plug-in log]"}))
      << "the progress dialog shows the name as sent";
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 2u) << out;
  EXPECT_EQ(requests[0].document["workspaces"], json::parse(R"({"101": 1001})"));
  EXPECT_EQ(storedFiles(101, "gearbox.asm").size(), 1u);

  const std::vector<std::string> lines = pluginLogLines(out);
  ASSERT_FALSE(lines.empty()) << out;
  std::string log;
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_search(line, kLogLineStart)) << "not a line of the plug-in: " << line;
    EXPECT_EQ(line.rfind("[2026-12-17 09:00:00 +0000]", 0), std::string::npos) << "a forged line: " << line;
    EXPECT_EQ(line.find_first_of("\r\x1b\x07\x7f"), std::string::npos) << line;
    log += line + "\n";
  }
  const std::string workspace = std::string("workspace_name=") + kLoggedWorkspaceName + "\n";
  EXPECT_TRUE(inOrder(log, {"Upload initiated: workspace_id=101, " + workspace,
                            std::string("Root directory resolved: id=1001, name=") + kLoggedRootName + "\n",
                            "Upload succeeded: workspace_id=101, " + workspace}));
}

// The service answers with a file address whose user part reads like Pelorin's host: Open in
// Pelorin opens no page, the designer is told, and the log names only the scheme and the host.
TEST_F(UploadRoad, AnAddressWithAUserPartIsNotOpened) {
  const std::string out = play("pelorin-upload-disguised-address.json");
  EXPECT_TRUE(inOrder(out, {"[user] press UploadButton in StartFileUpload", "Upload Complete!",
                            "[user] press OpenInPelorinButton in Upload", "[dialog] GenericError displayed",
                            "Unable to Open File", "We couldn't open the uploaded file in Pelorin.",
                            "[user] close GenericError", "[user] press CloseButton in Upload", "[plug-in log]",
                            "Open in Pelorin failed: The embedded browser opens only absolute https addresses.",
                            "creo-host: run passed"}));
  std::istringstream printed(out);
  std::vector<std::string> navigations;
  for (std::string line; std::getline(printed, line);) {
    if (line.rfind("[browser] ", 0) == 0) {
      navigations.push_back(line);
    }
  }
  ASSERT_EQ(navigations.size(), 1u) << out;
  EXPECT_NE(navigations[0].find("https://login.pelorin.example/"), std::string::npos) << "the sign-in page only";
  EXPECT_EQ(out.find("[left behind]"), std::string::npos) << out;

  const std::vector<std::string> lines = pluginLogLines(out);
  ASSERT_FALSE(lines.empty()) << out;
  const std::string refused =
      "Refused to open an address that is not absolute https in the embedded browser: scheme=https, host=evil.example";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.size() >= refused.size() && line.compare(line.size() - refused.size(), refused.size(), refused) == 0;
  })) << out;
  for (const std::string& line : lines) {
    for (const char* part : {"app.pelorin.example@", "evil.example/", "/workspace/"}) {
      EXPECT_EQ(line.find(part), std::string::npos) << part << " in: " << line;
    }
  }
  EXPECT_EQ(uploadRequests().size(), 1u);
  EXPECT_EQ(storedFiles(101, "gearbox.asm").size(), 1u);
  EXPECT_TRUE(sessionDirectories().empty());
}

// The torture count of the road is the same however often the Loading and progress loops spin:
// their re-activations and repeated refreshes are not counted.
TEST_F(UploadRoad, CallCountDoesNotDependOnHowOftenTheLoopsSpin) {
  const auto countOf = [](const std::string& output) {
    return lineAfter(output, "creo-host: toolkit calls from the first press on: ");
  };
  const std::string fast = play("pelorin-upload.json", {{"sessionOverrides", {{"returningPauseMs", 1}}}});
  const std::string slow = play("pelorin-upload.json", {{"sessionOverrides", {{"returningPauseMs", 15}}}});
  EXPECT_NE(countOf(fast), "") << fast;
  EXPECT_EQ(countOf(fast), countOf(slow));
}

TEST_F(UploadRoad, AssemblyAndDrawingFromSignInToTheBrowser) {
  const std::string out = play("pelorin-upload.json");
  EXPECT_TRUE(inOrder(out, {"[dialog] Loading displayed", "[dialog] Start displayed", "[user] press LoginButton in Start",
                            "[service] the browser visit completed the sign-in", "[dialog] StartFileUpload displayed",
                            "gearbox.asm", "[user] select workspace-101 in WorkspaceDropdown of StartFileUpload",
                            "[user] press UploadButton in StartFileUpload", "[dialog] Upload displayed",
                            "Upload Complete!", "[user] press OpenInPelorinButton in Upload",
                            "[browser] window", "https://app.pelorin.example/workspace/", "[open]",
                            "[dialog] StartFileUpload displayed", "gearbox.drw",
                            "[user] press UploadButton in StartFileUpload", "Upload Complete!",
                            "[user] press CloseButton in Upload", "creo-host: run passed"}));
  EXPECT_EQ(out.find("revisionId="), std::string::npos) << "the opened address keeps no revision parameter";

  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 2u) << out;
  const json& assembly = requests[0].document;
  EXPECT_EQ(assembly["workspaces"], json::parse(R"({"101": 1001})"));
  EXPECT_EQ(assembly.value("parent_file", ""), "gearbox.asm");
  EXPECT_EQ(assembly.value("upload_option", ""), "assembly");
  const std::vector<std::string> names = fileNames(assembly);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "gearbox.asm");
  EXPECT_EQ(std::count(names.begin(), names.end(), "gear_16.prt"), 1) << "a part used twice is uploaded once";
  EXPECT_EQ(std::count(names.begin(), names.end(), "housing.prt"), 1);
  for (const json& file : assembly["files"]) {
    EXPECT_EQ(file.value("source_file_id", ""), "411 512 613") << file.dump();
  }
  for (const std::string& name : names) {
    EXPECT_EQ(storedFiles(101, name).size(), 1u) << name;
  }
  // The part files went up as they lie on disk.
  EXPECT_EQ(bytesOf(storedFiles(101, "gear_16.prt").at(0)), bytesOf(folder / "work" / "models" / "gear_16.prt.4"));

  const json& drawing = requests[1].document;
  EXPECT_EQ(drawing["workspaces"], json::parse(R"({"102": 2001})"));
  EXPECT_EQ(fileNames(drawing), std::vector<std::string>{"gearbox.pdf"});
  EXPECT_FALSE(drawing.contains("parent_file"));
  EXPECT_EQ(storedFiles(102, "gearbox.pdf").size(), 1u);

  EXPECT_TRUE(sessionDirectories().empty()) << "every attempt's staging is removed";
  EXPECT_NE(out.find("Background (Upload) thread terminated"), std::string::npos);
  // What the torture passes count: the same on every run, however the threads are timed.
  EXPECT_EQ(lineAfter(out, "creo-host: toolkit calls of the start entry: "), "6");
  EXPECT_EQ(lineAfter(out, "creo-host: service-core calls from the first press on: "), "14");
}

// A backup that makes Creo generate the bolt instance's accelerator also writes a new version of
// its generic (the world's "backupExtraFiles"): the designer's model folder must hold exactly the
// entries it held before the road, which a run that uploads nothing shows.
TEST_F(UploadRoad, TheModelFolderHoldsWhatItHeldBeforeTheUpload) {
  const auto entriesOf = [](const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.insert(pathToUtf8(entry.path().filename()));
    }
    return names;
  };
  const fs::path models = folder / "work" / "models";
  play("pelorin-upload.json", {{"user", json::array()}, {"steps", json::array()}});
  const std::set<std::string> before = entriesOf(models);
  ASSERT_EQ(before.count("bolt.prt.3"), 1u) << "the world saves the bolt's generic there";
  fs::remove_all(folder / "work");
  fs::remove_all(folder / "service");

  const std::string out = play("pelorin-upload.json");
  EXPECT_EQ(entriesOf(models), before) << out;
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_FALSE(requests.empty()) << out;
  const std::vector<std::string> names = fileNames(requests[0].document);
  EXPECT_EQ(std::count(names.begin(), names.end(), "BOLT_M6.xpr"), 1) << requests[0].document.dump(2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "bolt.prt"), 1) << requests[0].document.dump(2);
  EXPECT_EQ(storedFiles(101, "BOLT_M6.xpr").size(), 1u);
}

// One run of each torture pass over the road: a failed service-core call and a failed toolkit
// call of the start entry each end clean.
TEST_F(UploadRoad, TortureRunsOfTheCoreAndStartPassesEndClean) {
  // The first upload request fails as the service would fail it: the user is told, the road
  // goes on, and nothing is left.
  std::string out = play("pelorin-upload.json", json::object(), {"--fail-core-call", "10"});
  EXPECT_TRUE(inOrder(out, {"[dialog] Upload displayed", "[dialog] UploadFailed displayed",
                            "Upload failed: server returned errors",
                            "creo-host: torture run result: clean; core call 10 Upload"}))
      << out;
  EXPECT_TRUE(sessionDirectories().empty()) << "the failed attempt's staging is removed";

  // The ribbon file cannot be loaded: the start entry fails with its ERROR line and no command.
  out = play("pelorin-upload.json", json::object(),
             {"--fail-start-call", "3", "--fail-kind", "pfcXToolkitInvalidFile"});
  EXPECT_TRUE(inOrder(out, {"creo-host: user_initialize_plus returned 1",
                            "creo-host: toolkit calls of the start entry: 3",
                            "[ERROR] [Pelorin] Integration initialization failed because a Creo ribbon or icon "
                            "resource file is missing or invalid.",
                            "creo-host: torture run result: clean; start call 3 "
                            "pfcSession::RibbonDefinitionfileLoad (toolkitribbonui.rbn)"}))
      << out;
  EXPECT_EQ(out.find("[ribbon]"), std::string::npos) << out;
  EXPECT_EQ(out.find("[press]"), std::string::npos) << "the steps are skipped";

  // The icon fails after the command was created: the start fails and undoes nothing, so the
  // command stays (unlabelled by nothing but its icon) and the run is still clean.
  out = play("pelorin-upload.json", json::object(), {"--fail-start-call", "6"});
  EXPECT_TRUE(inOrder(out, {"creo-host: user_initialize_plus returned 1", "[ribbon] pelorinRibbonButton",
                            "creo-host: torture run result: clean; start call 6 pfcUICommand::SetIcon"}))
      << out;
}

TEST_F(UploadRoad, StoredFilesAreTheStagedFilesByteForByte) {
  const std::string out = play("pelorin-upload.json", json{{"properties", json{{"pelorin_creo_retain_temp_files", "true"}}}});
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 2u) << out;
  const std::vector<fs::path> staging = sessionDirectories();
  ASSERT_FALSE(staging.empty());
  const std::map<long long, long long> workspaceOfRequest = {{0, 101}, {1, 102}};
  for (std::size_t r = 0; r < requests.size(); ++r) {
    expectStoredAsStaged(requests[r].document, workspaceOfRequest.at(static_cast<long long>(r)), staging);
  }
}

TEST_F(UploadRoad, ServerErrorThenRetryIntoTheSameWorkspace) {
  const std::string out = play("pelorin-upload-retry.json");
  EXPECT_TRUE(inOrder(out, {"[user] select workspace-101 in WorkspaceDropdown of StartFileUpload",
                            "This model already exists in the selected workspace.",
                            "[user] press UploadButton in StartFileUpload", "[dialog] UploadFailed displayed",
                            "gearbox.asm  \xE2\x86\x92  Gearbox", "An unexpected error occurred. Please try again.",
                            "[user] press RetryUploadButton in UploadFailed", "[dialog] Upload displayed",
                            "Upload Complete!", "creo-host: run passed"}));
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 2u) << out;
  // The retry stages afresh, into a directory of its own; the rest of the request is the same.
  json first = requests[0].document;
  json second = requests[1].document;
  for (json* document : {&first, &second}) {
    for (json& file : (*document)["files"]) {
      file.erase("local_file_path");
    }
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(requests[1].document["workspaces"], json::parse(R"({"101": 1001})"));
  EXPECT_TRUE(sessionDirectories().empty());
}

TEST_F(UploadRoad, WorkspaceGoneLeadsBackToTheSelection) {
  const std::string out = play("pelorin-upload-workspace-gone.json");
  EXPECT_TRUE(inOrder(out, {"[user] press UploadButton in StartFileUpload", "[dialog] GenericError displayed",
                            "Workspace no longer accessible", "The selected workspace is no longer accessible.",
                            "[Back to Upload]", "[user] press StartOverButton in GenericError",
                            "[dialog] StartFileUpload displayed", "[user] press CancelButton in StartFileUpload",
                            "creo-host: run passed"}));
  EXPECT_EQ(occurrences(out, "GetAllWorkspaces("), 2u) << "the selection lists the workspaces afresh";
  EXPECT_TRUE(uploadRequests().empty());
  EXPECT_TRUE(sessionDirectories().empty());
}

TEST_F(UploadRoad, SignedOutBeforeUploadLeadsBackToSignIn) {
  const std::string out = play("pelorin-upload-session-expired.json");
  EXPECT_TRUE(inOrder(out, {"[user] press KnowledgeCenterButton in StartFileUpload", "Unable to Open Knowledge Center",
                            "[user] press SignOutButton in GenericError", "/v2/logout",
                            "[user] press UploadButton in StartFileUpload", "[dialog] GenericError displayed",
                            "Session Expired", "Your session has expired.", "[Back to Sign In]",
                            "[user] press StartOverButton in GenericError", "[dialog] Start displayed",
                            "creo-host: run passed"}));
  EXPECT_TRUE(uploadRequests().empty());
  EXPECT_TRUE(sessionDirectories().empty());
}

TEST_F(UploadRoad, UnsupportedModelsShowOnlyTheReason) {
  const std::string out = play("pelorin-upload-unsupported.json");
  EXPECT_TRUE(inOrder(out, {"[dialog] GenericError displayed",
                            ".stp files are not supported in Pelorin.", "Pelorin supports only PRT, ASM, and DRW files.",
                            "[open]", "[dialog] GenericError displayed",
                            "This part has an active simplified representation.",
                            "Simplified representations are not supported in Pelorin.", "creo-host: run passed"}));
  EXPECT_EQ(out.find("[dialog] StartFileUpload displayed"), std::string::npos);
  EXPECT_TRUE(uploadRequests().empty());
}

TEST_F(UploadRoad, OneRefusedFileShowsTheUploadFailedDialog) {
  const std::string out = play("pelorin-upload-refused-file.json");
  EXPECT_TRUE(inOrder(out, {"[dialog] UploadFailed displayed", "gearbox.asm  \xE2\x86\x92  Gearbox",
                            "[user] press CancelButton in UploadFailed", "creo-host: run passed"}));
  EXPECT_EQ(uploadRequests().size(), 1u);
  EXPECT_TRUE(sessionDirectories().empty());
}

TEST_F(UploadRoad, AnotherWorkspaceOfTheSameNameGetsTheUpload) {
  const std::string out = play("pelorin-upload-another-workspace.json");
  EXPECT_TRUE(inOrder(out, {"[user] select workspace-104 in WorkspaceDropdown of StartFileUpload",
                            "[user] press UploadButton in StartFileUpload",
                            "[user] press the ribbon button pelorinRibbonButton while Upload is up",
                            "[user] press UploadAnotherWorkspaceButton in Upload", "[dialog] StartFileUpload displayed",
                            "[user] select workspace-102 in WorkspaceDropdown of StartFileUpload",
                            "creo-host: run passed"}));
  EXPECT_NE(out.find("An upload is already in progress; the upload dialog is not opened."), std::string::npos);
  EXPECT_EQ(occurrences(out, "Initializing upload workflow."), 2u);
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 2u) << out;
  EXPECT_EQ(requests[0].document["workspaces"], json::parse(R"({"104": 4001})"));
  EXPECT_EQ(requests[1].document["workspaces"], json::parse(R"({"102": 2001})"));
  EXPECT_EQ(storedFiles(104, "gear_16.prt").size(), 1u);
  EXPECT_EQ(storedFiles(102, "gear_16.prt").size(), 1u);
  EXPECT_TRUE(sessionDirectories().empty());
}

// The second press comes while the selection dialog is up, before and after a workspace is
// chosen: it opens nothing, and that dialog's own listeners still serve the designer.
TEST_F(UploadRoad, APressDuringTheSelectionOpensNothing) {
  const std::string out = play("pelorin-upload-press-during-selection.json");
  EXPECT_TRUE(inOrder(out, {"[dialog] StartFileUpload displayed",
                            "[user] press the ribbon button pelorinRibbonButton while StartFileUpload is up",
                            "[user] select workspace-101 in WorkspaceDropdown of StartFileUpload",
                            "[user] press the ribbon button pelorinRibbonButton while StartFileUpload is up",
                            "[user] press UploadButton in StartFileUpload", "[dialog] Upload displayed",
                            "Upload Complete!", "[user] press CloseButton in Upload", "creo-host: run passed"}));
  EXPECT_EQ(occurrences(out, "[dialog] StartFileUpload displayed"), 1u) << out;
  EXPECT_EQ(occurrences(out, "A Pelorin workflow is already in progress; the command opens nothing."), 2u) << out;
  EXPECT_EQ(occurrences(out, "Upload dialog opened."), 1u) << out;
  for (const char* trouble : {"[failure]", "[problem]", "[left behind]", "[ERROR]"}) {
    EXPECT_EQ(out.find(trouble), std::string::npos) << trouble << "\n" << out;
  }
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 1u) << out;
  EXPECT_EQ(requests[0].document["workspaces"], json::parse(R"({"101": 1001})"));
  EXPECT_TRUE(sessionDirectories().empty());
}

// The drive unit from a Windchill workspace: every file names where it came from, the workspace's
// files by their own revision and iteration, the local housing by the assembly's revision.
struct WindchillFile {
  const char* name;
  const char* revision;
  const char* version;
};
const WindchillFile kWindchillFiles[] = {
    {"drive_unit.asm", "C", "7"},   // the assembly, copied out of the workspace
    {"bracket_l.prt", "B", "3"},    // used twice, staged once
    {"housing.prt", "C", "1"},      // from the local disk
    {"FASTENER_M8.xpr", "A", "4"},  // the instance's accelerator, by its instance name
    {"fastener.prt", "A", "4"},     // its generic, with the instance's revision and iteration
};

TEST_F(UploadRoad, WindchillAssemblyCarriesItsRevisionAndIteration) {
  const std::string out = play("pelorin-upload-windchill.json");
  EXPECT_TRUE(inOrder(out, {"[dialog] Start displayed", "[user] press LoginButton in Start",
                            "[service] the browser visit completed the sign-in", "[dialog] StartFileUpload displayed",
                            "drive_unit.asm", "[user] select workspace-102 in WorkspaceDropdown of StartFileUpload",
                            "[user] press UploadButton in StartFileUpload", "[dialog] Upload displayed",
                            "Upload Complete!", "[user] press CloseButton in Upload", "creo-host: run passed"}));
  EXPECT_EQ(occurrences(out, "Skipping already-staged Windchill model: "), 1u) << "the second bracket is not copied again";

  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 1u) << out;
  const json& document = requests[0].document;
  EXPECT_EQ(document["workspaces"], json::parse(R"({"102": 2001})"));
  EXPECT_EQ(document.value("parent_file", ""), "drive_unit.asm");
  EXPECT_EQ(document.value("source_revision_id", ""), "C");
  EXPECT_EQ(document.value("source_revision_name", ""), "C");
  EXPECT_EQ(document.value("source_revision_version", ""), "7");

  std::vector<std::string> expectedNames;
  for (const WindchillFile& expected : kWindchillFiles) {
    expectedNames.push_back(expected.name);
  }
  ASSERT_EQ(fileNames(document), expectedNames) << document.dump(2);
  for (std::size_t i = 0; i < std::size(kWindchillFiles); ++i) {
    const json& file = document["files"][i];
    EXPECT_EQ(file.value("source_revision_id", ""), kWindchillFiles[i].revision) << file.dump();
    EXPECT_EQ(file.value("source_version_id", ""), kWindchillFiles[i].version) << file.dump();
    EXPECT_EQ(file.value("source_file_id", ""), "5150 6160 7170") << file.dump();
    EXPECT_EQ(storedFiles(102, kWindchillFiles[i].name).size(), 1u) << kWindchillFiles[i].name;
  }
  EXPECT_TRUE(sessionDirectories().empty()) << "the staging is removed after the upload";
}

TEST_F(UploadRoad, WindchillFilesStoredAreTheStagedFilesByteForByte) {
  const std::string out =
      play("pelorin-upload-windchill.json", json{{"properties", json{{"pelorin_creo_retain_temp_files", "true"}}}});
  const std::vector<UploadRequest> requests = uploadRequests();
  ASSERT_EQ(requests.size(), 1u) << out;
  const std::vector<fs::path> staging = sessionDirectories();
  ASSERT_FALSE(staging.empty());
  ASSERT_EQ(requests[0].document["files"].size(), std::size(kWindchillFiles)) << requests[0].document.dump(2);
  expectStoredAsStaged(requests[0].document, 102, staging);
  // The local housing went up as it lies on the designer's disk, which keeps it.
  EXPECT_EQ(bytesOf(storedFiles(102, "housing.prt").at(0)), bytesOf(folder / "work" / "models" / "housing.prt.2"));
}

}  // namespace
}  // namespace creohost
