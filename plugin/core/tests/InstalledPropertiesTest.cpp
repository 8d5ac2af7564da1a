// The service address and client overrides: taken from the plug-in folder's pelorin.properties,
// never from the one in Creo's working directory, which may be shared. This program reads the
// file beside itself as the plug-in does, so it lives in a folder of its own.
#include "TestSupport.h"

#include "PelorinProperties.h"
#include "ServiceEnvironments.h"
#include "SessionTempDirectory.h"

#include <algorithm>

using coretest::CoreTest;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The pelorin.properties beside the test program stands for the plug-in folder's file, while the
// fixture's work directory plays Creo's working directory.
class InstalledProperties : public CoreTest {
 protected:
  ~InstalledProperties() override {
    // The error_code form, so that a test which wrote no such file does not throw here.
    std::error_code error;
    fs::remove(pluginFolderFile(), error);
    // Reloads after the removal, so later tests no longer carry this test's overrides.
    PelorinProperties::load();
  }
  static fs::path pluginFolderFile() { return coretest::testProgramDirectory() / "pelorin.properties"; }
  // Writes the plug-in folder's file and loads the properties (the working directory has none).
  void usePluginFolderProperties(const std::string& content) {
    coretest::writeTextFile(pluginFolderFile(), content);
    PelorinProperties::load();
    // Drops the lines written while loading, so the log holds only what the call under test
    // writes.
    fs::remove(logFile());
  }
  // Each entry as its level tag, a blank and the message messagesOf gives, e.g. "INFO
  // NubrixInstance: server=stage".
  std::vector<std::string> taggedLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : log()) {
      lines.push_back(entry.tag + " " + coretest::messagesOf({entry})[0]);
    }
    return lines;
  }
};

// One row: the name gtest shows, the properties added after the server line, the staging members
// they should change, and the log lines expected after the server line.
struct OverrideCase {
  const char* name;
  std::string properties;
  json changes;
  std::vector<std::string> lines;
};

class EnvironmentOverrides : public InstalledProperties, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(EnvironmentOverrides, ReplaceMembersOfTheChosenEnvironment) {
  const OverrideCase& c = GetParam();
  usePluginFolderProperties("pelorin_creo_server=stage\n" + c.properties);
  // update overwrites only the members named in `changes`, so an empty object expects the staging
  // environment untouched.
  json expected = stagingEnvironment();
  expected.update(c.changes);
  EXPECT_EQ(makeEnvironmentConfig(), expected);
  std::vector<std::string> lines;
  for (const auto& entry : log()) {
    lines.push_back(entry.tag + " " + coretest::messagesOf({entry})[0]);
  }
  // Every row's first entry is the server line, the same for all rows; only the lines after it
  // differ.
  lines.erase(lines.begin());  // the server line
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, EnvironmentOverrides,
    ::testing::Values(
        OverrideCase{"ClientIdOnly", "pelorin_creo_client_id=abc\n", {{"ClientID", "abc"}},
                     {"INFO NubrixInstance: overriding ClientID from properties."}},
        OverrideCase{"AllFourInMemberOrder",
                     "pelorin_creo_audience=https://t.auth.example/api/v2/\npelorin_creo_client_id=id\n"
                     "pelorin_creo_server_url=https://user:pw@app.example:8443/x\n"
                     "pelorin_creo_login_url=HTTPS://Login.Example/\n",
                     {{"LoginURL", "HTTPS://Login.Example/"},
                      {"ServerURL", "https://user:pw@app.example:8443/x"},
                      {"ClientID", "id"},
                      {"Audience", "https://t.auth.example/api/v2/"}},
                     {"INFO NubrixInstance: overriding LoginURL from properties.",
                      "INFO NubrixInstance: LoginURL override host=Login.Example",
                      "INFO NubrixInstance: overriding ServerURL from properties.",
                      "INFO NubrixInstance: ServerURL override host=app.example",
                      "INFO NubrixInstance: overriding ClientID from properties.",
                      "INFO NubrixInstance: overriding Audience from properties.",
                      "INFO NubrixInstance: Audience override host=t.auth.example"}},
        OverrideCase{"EmptyValuesIgnoredSilently", "pelorin_creo_login_url=\npelorin_creo_client_id=  \n", json::object(),
                     {}},
        OverrideCase{"PlainHttpRejected", "pelorin_creo_login_url=http://login.example/\n", json::object(),
                     {"WARNING NubrixInstance: ignoring pelorin_creo_login_url from properties; expected an absolute "
                      "https:// address."}},
        OverrideCase{"RelativeRejected", "pelorin_creo_server_url=app.example/\n", json::object(),
                     {"WARNING NubrixInstance: ignoring pelorin_creo_server_url from properties; expected an "
                      "absolute https:// address."}},
        OverrideCase{"NoHostRejected", "pelorin_creo_audience=https:///api/v2/\n", json::object(),
                     {"WARNING NubrixInstance: ignoring pelorin_creo_audience from properties; expected an absolute "
                      "https:// address."}},
        OverrideCase{"BlankInsideRejected", "pelorin_creo_login_url=https://login.example/a b\n", json::object(),
                     {"WARNING NubrixInstance: ignoring pelorin_creo_login_url from properties; expected an absolute "
                      "https:// address."}},
        OverrideCase{"ClientIdIsNotAnAddress", "pelorin_creo_client_id=http://not-checked\n",
                     {{"ClientID", "http://not-checked"}},
                     {"INFO NubrixInstance: overriding ClientID from properties."}}),
    [](const ::testing::TestParamInfo<OverrideCase>& info) { return info.param.name; });


// A file planted in a shared working directory must not send the sign-in or the access token
// elsewhere; everything else it says still counts.
TEST_F(InstalledProperties, WorkingDirectoryFileCannotMoveTheService) {
  // The config below is expected to equal the staging environment unchanged, so this client id
  // must not reach it.
  coretest::writeTextFile(pluginFolderFile(), "pelorin_creo_client_id=fromPluginFolderNeverProbed\n");
  const std::string planted =
      "pelorin_creo_server=stage\n"
      "pelorin_creo_login_url=https://login.planted.example/secret-login\n"
      "pelorin_creo_server_url=https://app.planted.example/secret-server\n"
      "pelorin_creo_client_id=plantedClientSecret\n"
      "pelorin_creo_audience=https://planted.example/secret-audience/\n"
      "pelorin_creo_auth_timeout=12\n"
      "pelorin_creo_retain_temp_files=true\n"
      "pelorin_creo_log_level=debug\n";
  // A file in the working directory carrying every key, the four address and identity keys among
  // them.
  coretest::writeTextFile(workDirectory() / "pelorin.properties", planted);
  ASSERT_TRUE(PelorinProperties::load());
  const std::vector<std::string> loadLines = taggedLines();
  // One warning names the four keys, in this order, and none of their values.
  EXPECT_EQ(loadLines, std::vector<std::string>{
                           "WARNING pelorin.properties: ignoring pelorin_creo_login_url, pelorin_creo_server_url, "
                           "pelorin_creo_client_id, pelorin_creo_audience in the working directory's file; these keys "
                           "are read only from the plug-in folder's file."});
  // Cleared so the next check sees only what makeEnvironmentConfig writes.
  fs::remove(logFile());

  // The planted server choice still counts, and so do the timeout, the retain flag and the log
  // level; only the four keys are dropped.
  EXPECT_EQ(makeEnvironmentConfig(), stagingEnvironment());
  EXPECT_EQ(taggedLines(), std::vector<std::string>{"INFO NubrixInstance: server=stage"});
  EXPECT_EQ(PelorinProperties::get("pelorin_creo_auth_timeout"), "12");
  EXPECT_TRUE(isTrueValue(PelorinProperties::get("pelorin_creo_retain_temp_files")));
  EXPECT_EQ(PelorinProperties::get("pelorin_creo_log_level"), "debug");
  // No load line may echo the planted hosts or values.
  for (const std::string& line : loadLines) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("planted"), std::string::npos) << line;
  }
}

// A key present with an empty value is not named in the warning.
TEST_F(InstalledProperties, WarningNamesOnlyTheKeysThatWereSet) {
  coretest::writeTextFile(workDirectory() / "pelorin.properties",
                          "pelorin_creo_login_url=\npelorin_creo_audience=https://a.example/\n");
  PelorinProperties::load();
  EXPECT_EQ(taggedLines(),
            std::vector<std::string>{"WARNING pelorin.properties: ignoring pelorin_creo_audience in the working "
                                     "directory's file; these keys are read only from the plug-in folder's file."});
  // The ignored key reads as empty.
  EXPECT_EQ(PelorinProperties::get("pelorin_creo_audience"), "");

  coretest::writeTextFile(workDirectory() / "pelorin.properties", "pelorin_creo_server=stage\n");
  fs::remove(logFile());
  PelorinProperties::load();
  // A file with none of the four keys writes nothing, so the log file is not even created.
  EXPECT_FALSE(fs::exists(logFile())) << "no overrides, no warning";
}

// Creo started in the plug-in's own folder: the working directory's file is the installation's.
TEST_F(InstalledProperties, WorkingDirectoryThatIsThePluginFolderKeepsItsOverrides) {
  coretest::writeTextFile(pluginFolderFile(), "pelorin_creo_client_id=installedClient\n");
  const fs::path previous = fs::current_path();
  // Working directory and plug-in folder become one; the previous directory is restored before the
  // check, so a throwing at() cannot leave the process in the wrong folder.
  fs::current_path(coretest::testProgramDirectory());
  PelorinProperties::load();
  const json config = makeEnvironmentConfig();
  std::error_code error;
  // The log follows the current directory, so the lines written while there land in the program's
  // folder and are removed.
  fs::remove(coretest::testProgramDirectory() / "pelorin-integration.log", error);
  fs::current_path(previous);
  EXPECT_EQ(config.at("ClientID"), "installedClient");
}

}  // namespace
