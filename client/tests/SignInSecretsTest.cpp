// Sign-in secrets never reach a log line or an exception text.

#include <nubrix/NubrixClient.h>

#include "support/Failures.h"
#include "support/ScriptedBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using nubrix::NubrixClient;
using nubrix_test::ScriptedBridge;
using nubrix_test::nubrixFailureOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Tests check that sign-in secrets are kept out of exception texts and log lines. Each test
// scripts bridge replies or errors, reads the thrown text through nubrixFailureOf, and inspects
// what the logger captured. SignInWorld adds allLogLines, which joins every captured line so that
// one substring check covers all levels. The cases cover malformed token replies, redaction of
// query strings and token-named values in core errors, which calls redact and which do not, the
// logout revocation warning, and the refresh token passed in by the caller.
struct SignInWorld : nubrix_test::ScriptedClient {
  std::string allLogLines() const {
    std::string all;
    for (const std::string& line : logger->lines) {
      // Each line ends with a newline, so fragments from two neighbouring lines cannot join into a
      // false match.
      all += line + "\n";
    }
    return all;
  }
};

// Every payload is served as the reply to both the complete and generate-access-token calls, and
// both calls must produce the same message.
TEST(TokenReplyFailures, NameTheErrorButQuoteNoReplyBytes) {
  struct Case {
    const char* payload;
    const char* expected;
  };
  // Syntax errors keep only the library's error id and byte offset, and number overflow keeps only
  // out_of_range.406. Type errors keep the library message, which names the JSON type but never
  // the value. Shape checks (empty, not an object, no access_token) use the client's own fixed
  // texts.
  const Case cases[] = {
      {R"({"access_token":"SECRET-abc)", "Failed to parse local auth tokens: parse_error.101 at byte 28"},
      {R"({"access_token": SECRETabc})", "Failed to parse local auth tokens: parse_error.101 at byte 18"},
      {R"({"access_token":"SECRET",})", "Failed to parse local auth tokens: parse_error.101 at byte 26"},
      {R"({"access_token":1e999999, "refresh_token":"SECRET"})",
       "Failed to parse local auth tokens: out_of_range.406"},
      {R"({"access_token":5})",
       "Failed to parse local auth tokens: [json.exception.type_error.302] type must be string, but is number"},
      {R"({"access_token":"a","refresh_token":["SECRET"]})",
       "Failed to parse local auth tokens: [json.exception.type_error.302] type must be string, but is array"},
      {R"({"access_token":{"SECRET":"SECRET"}})",
       "Failed to parse local auth tokens: [json.exception.type_error.302] type must be string, but is object"},
      {"", "Failed to parse local auth tokens: Local auth payload is empty"},
      {R"(["SECRET"])", "Failed to parse local auth tokens: Local auth payload is not a JSON object"},
      {R"("SECRET")", "Failed to parse local auth tokens: Local auth payload is not a JSON object"},
      {R"({"refresh_token":"SECRET"})", "Failed to parse local auth tokens: Missing access_token in response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    SignInWorld world;
    // Each call reads its own scripted reply; both replies are set to the same payload.
    world.bridge->reply("LocalAuthFlowComplete", c.payload);
    world.bridge->reply("LocalAuthFlowGenerateAccessToken", c.payload);
    EXPECT_EQ(nubrixFailureOf([&] { world.client.localAuthFlowComplete(); }), c.expected);
    EXPECT_EQ(nubrixFailureOf([&] { world.client.localAuthFlowGenerateAccessToken("r"); }), c.expected);
  }
}

TEST(SignInErrorRedaction, SecretsInCoreErrorsAreReplaced) {
  struct Case {
    const char* error;
    const char* redacted;
  };
  // Everything after a '?' up to whitespace is redacted, so "#frag" goes too. For token keys,
  // values in JSON, key=value or key: value form are redacted regardless of case; a bare "token:"
  // counts as well. Lookalike keys such as tokens, token_type, barcode and postcode are kept, and
  // so is a '?' followed by a space.
  const Case cases[] = {
      {"callback failed: https://login.example/cb?code=abc123&state=xyz",
       "callback failed: https://login.example/cb?<redacted>"},
      {"redirect to /callback?access_token=aaa#frag (bad state)", "redirect to /callback?<redacted> (bad state)"},
      {R"(exchange failed: {"access_token":"aaa","refresh_token": "bbb","token_type":"Bearer"})",
       R"(exchange failed: {"access_token":"<redacted>","refresh_token": "<redacted>","token_type":"Bearer"})"},
      {R"(body {\"id_token\":\"zz.yy\"} rejected)", R"(body {\"id_token\":\"<redacted>\"} rejected)"},
      {"invalid grant: code=XYZ; id_token=eyJ.a.b, retry",
       "invalid grant: code=<redacted>; id_token=<redacted>, retry"},
      {"refresh failed, token: abc.def then stop", "refresh failed, token: <redacted> then stop"},
      {"Access_Token = 'q1' REFRESH_TOKEN:q2", "Access_Token = '<redacted>' REFRESH_TOKEN:<redacted>"},
      {"received non-200 status code: 401", "received non-200 status code: 401"},
      {"barcode=5 postcode: 7 tokens=3 token_type=x", "barcode=5 postcode: 7 tokens=3 token_type=x"},
      {"what? the token is missing", "what? the token is missing"},
      {"moved to /login, retry? later", "moved to /login, retry? later"},
      {"browser closed", "browser closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    SignInWorld world;
    // Empty payload with an error text, so the call fails and the error text is what gets
    // redacted.
    world.bridge->reply("LocalAuthFlowComplete", "", c.error);
    const std::string expected = std::string("LocalAuthFlowComplete failed: ") + c.redacted;
    EXPECT_EQ(nubrixFailureOf([&] { world.client.localAuthFlowComplete(); }), expected);
    // The failure is logged exactly once at error level, with the same redacted text as the
    // exception.
    EXPECT_EQ(world.logger->linesAt("error"), std::vector<std::string>{"error: [nubrix] " + expected});
  }
}

TEST(SignInErrorRedaction, EverySignInCallRedactsAndOtherCallsKeepTheirText) {
  // The error holds both a query string and a token pair, so one text exercises both redaction
  // forms.
  const std::string error = "denied: https://x/cb?code=SECRET1 access_token=SECRET2";
  struct Case {
    const char* function;
    std::function<void(NubrixClient&)> call;
    bool redacts;
  };
  const Case cases[] = {
      {"LocalAuthFlowAuthorize", [](NubrixClient& c) { c.localAuthFlowAuthorize(); }, true},
      {"LocalAuthFlowAuthorizeWithTimeout", [](NubrixClient& c) { c.localAuthFlowAuthorizeWithTimeout(5); }, true},
      {"LocalAuthFlowComplete", [](NubrixClient& c) { c.localAuthFlowComplete(); }, true},
      {"LocalAuthFlowGenerateAccessToken", [](NubrixClient& c) { c.localAuthFlowGenerateAccessToken("r"); }, true},
      {"LocalAuthFlowLogout", [](NubrixClient& c) { c.localAuthFlowLogout(); }, true},
      {"GetCurrentUser", [](NubrixClient& c) { c.getCurrentUser("t"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    SignInWorld world;
    world.bridge->reply(c.function, "", error);
    const std::string text = nubrixFailureOf([&] { c.call(world.client); });
    if (c.redacts) {
      EXPECT_EQ(text, std::string(c.function) + " failed: denied: https://x/cb?<redacted> access_token=<redacted>");
      // Redacting calls must also keep the raw values out of every log level, not just out of the
      // exception.
      EXPECT_THAT(world.allLogLines(), Not(HasSubstr("SECRET")));
    } else {
      EXPECT_EQ(text, std::string(c.function) + " failed: " + error);
    }
  }
}

TEST(SignInErrorRedaction, RevocationWarningIsRedacted) {
  SignInWorld world;
  // Logout with both a payload and an error: the error is treated as a revocation warning rather
  // than a failure.
  world.bridge->reply("LocalAuthFlowLogout", "https://login/logout?id_token_hint=abc",
                      "revoke refresh_token=SECRET failed");
  // The logout URL is returned untouched even though it contains id_token_hint; only the warning
  // text is redacted.
  EXPECT_EQ(world.client.localAuthFlowLogout(), "https://login/logout?id_token_hint=abc");
  EXPECT_EQ(world.logger->linesAt("warning"),
            std::vector<std::string>{"warning: [nubrix] LocalAuthFlowLogout token revocation failed, continuing with "
                                     "logout URL: revoke refresh_token=<redacted> failed"});
}

TEST(SignInErrorRedaction, TheRefreshTokenGivenToGenerateAccessTokenIsRedactedWherever) {
  SignInWorld world;
  const std::string refreshToken = "rt-9f8e7d";
  // The token appears without any key name, so it can only be caught by matching the value the
  // caller passed. Both occurrences must be replaced.
  world.bridge->reply("LocalAuthFlowGenerateAccessToken", "", "refresh with rt-9f8e7d rejected (rt-9f8e7d expired)");
  EXPECT_EQ(nubrixFailureOf([&] { world.client.localAuthFlowGenerateAccessToken(refreshToken); }),
            "LocalAuthFlowGenerateAccessToken failed: refresh with <redacted> rejected (<redacted> expired)");
  EXPECT_THAT(world.allLogLines(), Not(HasSubstr(refreshToken)));
}

}  // namespace
