// Calls into the stand-in core through its C functions, one fresh state directory per test.
#pragma once

#include <sorvak_standin/Controls.h>
#include <sorvak_standin/Core.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace coretest {

using nlohmann::json;

// One reply, copied and handed back to the core at once.
struct Answer {
  std::optional<std::string> payload;
  std::optional<std::string> error;

  json document() const { return json::parse(payload.value()); }
};

Answer take(SorvakStringReturnHolder holder);
SorvakString view(const std::string& text);
std::string takeText(char* text);

// A scenario with one account, two users and two workspaces; sign-in completes at once.
json smallScenario();

extern const char* const kNotFoundText;
extern const char* const kUnauthorizedText;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the core over with this scenario (none: the built-in one) in this test's state.
  void reset(const std::optional<json>& scenario);
  Answer initialize();
  // Authorize, complete; the access token.
  std::string signIn();
  json callLog();
  // A file of `bytes` under the test's own scratch directory.
  std::filesystem::path writeFile(const std::string& name, const std::string& bytes);
  Answer upload(const std::string& token, const json& payload);

  std::filesystem::path stateDirectory;
  std::filesystem::path scratch;
};

// A core initialised and signed in before each test.
class SignedInCoreTest : public CoreTest {
 protected:
  void SetUp() override;
  Answer currentUser();

  std::string token;  // the access token
};

}  // namespace coretest
