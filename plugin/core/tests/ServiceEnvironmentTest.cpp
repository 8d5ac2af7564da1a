// Environment selection, the initialise options and the sign-in time-out parser. The property
// overrides are read only from the plug-in folder's file: InstalledPropertiesTest.cpp.
#include "TestSupport.h"

#include "NubrixInstance.h"
#include "ServiceEnvironments.h"

#include <regex>
#include <set>

using coretest::CoreTest;
using nlohmann::json;

namespace {

class ServiceEnvironment : public CoreTest {};

// Each built-in environment has exactly four members: three addresses of the checked form and a
// 32-character alphanumeric ClientID.
TEST_F(ServiceEnvironment, BuiltInEnvironmentsAreWellFormedAndDistinct) {
  const std::regex address(R"(https://[a-z0-9.-]+\.example/([a-z0-9/.-]*/)?)");
  const std::regex clientId("[A-Za-z0-9]{32}");
  std::set<std::string> addresses;
  std::set<std::string> clientIds;
  for (const json& env : {productionEnvironment(), usProductionEnvironment(), stagingEnvironment(),
                          usStagingEnvironment()}) {
    // Four members per environment, so no extra keys may appear.
    ASSERT_EQ(env.size(), 4u) << env.dump();
    for (const char* member : {"LoginURL", "ServerURL", "Audience"}) {
      const std::string value = env.at(member).get<std::string>();
      EXPECT_TRUE(std::regex_match(value, address)) << value;
      addresses.insert(value);
    }
    // Audience must end with the eight characters /api/v2/.
    EXPECT_EQ(env.at("Audience").get<std::string>().substr(env.at("Audience").get<std::string>().size() - 8),
              "/api/v2/");
    EXPECT_TRUE(std::regex_match(env.at("ClientID").get<std::string>(), clientId));
    clientIds.insert(env.at("ClientID").get<std::string>());
  }
  // Four environments times three addresses give 12, so no address is shared. There are only three
  // client IDs because the two staging environments share one.
  EXPECT_EQ(addresses.size(), 12u);
  EXPECT_EQ(clientIds.size(), 3u);
  EXPECT_EQ(stagingEnvironment().at("ClientID"), usStagingEnvironment().at("ClientID"));
}

struct SelectionCase {
  const char* server;
  json (*environment)();
  std::vector<std::string> lines;
};

// Server values match ignoring case. Empty or prod selects production with no log line. Other
// known values log one INFO line with the canonical name, as stage for STAGING and us_stage for
// Us_Staging. Anything else logs a WARNING quoting the value in lower case and falls back to
// production.
TEST_F(ServiceEnvironment, ServerPropertySelectsTheEnvironment) {
  const std::vector<SelectionCase> cases = {
      {"", productionEnvironment, {}},
      {"prod", productionEnvironment, {}},
      {"PROD", productionEnvironment, {}},
      {"us_prod", usProductionEnvironment, {"INFO NubrixInstance: server=us_prod"}},
      {"STAGING", stagingEnvironment, {"INFO NubrixInstance: server=stage"}},
      {"stage", stagingEnvironment, {"INFO NubrixInstance: server=stage"}},
      {"us_stage", usStagingEnvironment, {"INFO NubrixInstance: server=us_stage"}},
      {"Us_Staging", usStagingEnvironment, {"INFO NubrixInstance: server=us_stage"}},
      {"Production", productionEnvironment,
       {"WARNING NubrixInstance: unknown server value \"production\", defaulting to prod."}},
      {"us-prod", productionEnvironment,
       {"WARNING NubrixInstance: unknown server value \"us-prod\", defaulting to prod."}},
  };
  for (const SelectionCase& c : cases) {
    useProperties(std::string("pelorin_creo_server=") + c.server + "\n");
    EXPECT_EQ(makeEnvironmentConfig(), c.environment()) << c.server;
    std::vector<std::string> lines;
    for (const auto& entry : log()) {
      // Each entry is rendered as tag, space, message, so it can be compared with the case's
      // expected lines.
      lines.push_back(entry.tag + " " + coretest::messagesOf({entry})[0]);
    }
    EXPECT_EQ(lines, c.lines) << c.server;
  }
}

// At WARNING, the options serialise to the production environment, the fixed log file name, the
// level in lower case, and the service name with its version.
TEST_F(ServiceEnvironment, InitializeOptionsNameTheLogFileLevelEnvironmentAndService) {
  setLevel("WARNING");
  const nubrix::NubrixInitializeOptions options = makeInitializeOptions();
  json document;
  nubrix::to_json(document, options);
  json expected = {{"externalServer", productionEnvironment()},
                   {"logFile", "sorvak-integration.log"},
                   {"logLevel", "warning"},
                   {"serviceInfo", {{"pelorin-creo", "1.0.0"}}}};
  EXPECT_EQ(document, expected);
}

struct TimeoutCase {
  const char* value;
  std::optional<std::int64_t> minutes;
};

class AuthTimeout : public CoreTest {};

// Accepted values are decimal whole numbers from 1 to 30, and a leading + or zeros are allowed.
// Zero, 31, negatives, units, words, decimals, hex, and values beyond int64 are refused.
TEST_F(AuthTimeout, WholeMinutesFromOneToThirty) {
  const std::vector<TimeoutCase> cases = {
      {"1", 1},     {"30", 30},   {"+5", 5},          {"007", 7},           {"0", std::nullopt},
      {"31", std::nullopt},       {"-3", std::nullopt}, {"5m", std::nullopt}, {"five", std::nullopt},
      {"2.5", std::nullopt},      {"99999999999999999999", std::nullopt},     {"0x10", std::nullopt},
  };
  for (const TimeoutCase& c : cases) {
    std::filesystem::remove(logFile());
    // Starts at -1 so that a refusal can be seen to leave it untouched.
    std::int64_t minutes = -1;
    EXPECT_EQ(parseAuthTimeoutMinutes(c.value, minutes), c.minutes.has_value()) << c.value;
    if (c.minutes) {
      EXPECT_EQ(minutes, *c.minutes) << c.value;
      // An accepted value logs nothing, and the log file is removed before each case so this check
      // sees only the current call. A refused value logs exactly one line quoting it and the
      // allowed range.
      EXPECT_FALSE(std::filesystem::exists(logFile())) << c.value;
    } else {
      EXPECT_EQ(minutes, -1) << c.value;
      EXPECT_EQ(coretest::messagesOf(log()),
                std::vector<std::string>{std::string("NubrixInstance: invalid value for pelorin_creo_auth_timeout=\"") +
                                         c.value + "\"; expected an integer between 1 and 30 minutes."})
          << c.value;
    }
  }
}

// With no pelorin_creo_auth_timeout set, there is no override and no log file is written.
TEST_F(AuthTimeout, AbsentValueMeansNoTimeOutWithoutALine) {
  std::int64_t minutes = -1;
  EXPECT_FALSE(authTimeoutOverride(minutes));
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

// The property is read and logged anew at each call, so two calls give two identical lines and the
// same value.
TEST_F(AuthTimeout, OverrideIsReadAndLoggedAtEveryCall) {
  useProperties("pelorin_creo_auth_timeout=12\n");
  std::int64_t minutes = 0;
  EXPECT_TRUE(authTimeoutOverride(minutes));
  EXPECT_TRUE(authTimeoutOverride(minutes));
  EXPECT_EQ(minutes, 12);
  EXPECT_EQ(coretest::messagesOf(log()),
            std::vector<std::string>(2, "NubrixInstance: local auth timeout override=12 minute(s)."));
}

}  // namespace
