// The account look-ups over a fake client: what the session store decides, what is cached, and
// that client failures reach the caller.
#include "TestSupport.h"
#include "FakeNubrixClient.h"

#include "AccountLookups.h"
#include "ClientProvider.h"
#include "SessionManager.h"

#include <gmock/gmock.h>

#include <nubrix/NubrixException.h>

using coretest::CoreTest;
using ::testing::_;
using ::testing::Return;
using ::testing::Throw;

namespace {

using coretest::FakeClient;

// Each test starts with an empty session store and the mock installed as the client, and both are
// undone afterwards, so no test sees another's tokens, cached user or mock.
class AccountLookups : public CoreTest {
 protected:
  AccountLookups() {
    sessionManager().clear();
    ClientProvider::replaceForTesting(client);
    // DEBUG, so every message the look-ups write reaches the log the tests compare.
    setLevel("DEBUG");
  }
  ~AccountLookups() override {
    // Removes the mock from the provider, so nothing after this test reaches its client.
    ClientProvider::replaceForTesting(nullptr);
    sessionManager().clear();
  }
  void signIn(const std::string& access) {
    // Only the access token varies between tests; the other two members are fixed texts that no
    // test here checks.
    sessionManager().setTokens(NubrixLocalAuthTokens{access, "refresh", "soon"});
  }
  // StrictMock: any client call without an EXPECT_CALL fails the test, so the tests that set none
  // also prove the service was never asked.
  std::shared_ptr<FakeClient> client = std::make_shared<::testing::StrictMock<FakeClient>>();
};

NubrixUser userNamed(const std::string& email) {
  NubrixUser user;
  user.id = 7;
  user.email = email;
  return user;
}

// No client call is expected, so each look-up must stop at the missing tokens and log two lines:
// what it starts and why it gives nothing.
TEST_F(AccountLookups, WithoutTokensEachLookUpGivesNothingAndSaysWhy) {
  EXPECT_EQ(resolveCurrentUser(), std::nullopt);
  EXPECT_EQ(fetchWorkspaces(), std::nullopt);
  EXPECT_EQ(fetchRootDirectory(3), std::nullopt);
  EXPECT_EQ(coretest::messagesOf(log()),
            (std::vector<std::string>{"Fetching current user.", "No auth tokens available for user fetch.",
                                      "Fetching workspaces.", "No auth tokens available for workspace fetch.",
                                      "Fetching root directory for workspace.",
                                      "No auth tokens available for root directory fetch."}));
}

// The cached user wins before any token check: the log has the cache line alone.
TEST_F(AccountLookups, CachedUserIsReturnedWithoutAskingTheServiceEvenSignedOut) {
  sessionManager().setUser(userNamed("cached@example.com"));
  const auto user = resolveCurrentUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->email, "cached@example.com");
  EXPECT_EQ(coretest::messagesOf(log()), std::vector<std::string>{"Using cached current user."});
}

TEST_F(AccountLookups, FetchedUserIsCachedForTheNextLookUp) {
  signIn("token-1");
  // WillOnce allows a single service call, so the second look-up must come from the cache or the
  // strict mock fails the test.
  EXPECT_CALL(*client, getCurrentUser("token-1")).WillOnce(Return(userNamed("ada@example.com")));
  ASSERT_TRUE(resolveCurrentUser());
  const auto second = resolveCurrentUser();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->email, "ada@example.com");
  ASSERT_NE(sessionManager().getUser(), nullptr);
}

// An empty access token is refused before the client is called, and nothing is cached.
TEST_F(AccountLookups, EmptyAccessTokenIsNotSentToTheService) {
  signIn("");
  EXPECT_EQ(resolveCurrentUser(), std::nullopt);
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Access token is empty; cannot fetch current user."));
  EXPECT_EQ(sessionManager().getUser(), nullptr);
}

TEST_F(AccountLookups, AnEmptyWorkspaceListIsAValue) {
  signIn("t");
  // An empty list is returned as a value, which is distinct from the nullopt that means no tokens.
  EXPECT_CALL(*client, listWorkspaces("t", "")).WillOnce(Return(std::vector<NubrixWorkspace>{}));
  const auto workspaces = fetchWorkspaces();
  ASSERT_TRUE(workspaces.has_value());
  EXPECT_TRUE(workspaces->empty());
}

TEST_F(AccountLookups, RootDirectoryOfTheGivenWorkspace) {
  signIn("t");
  NubrixDirectory root;
  root.id = 99;
  EXPECT_CALL(*client, getRootDirectory("t", 42)).WillOnce(Return(root));
  const auto directory = fetchRootDirectory(42);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->id, 99);
}

// Each exception escapes the look-up unchanged, and a failed user fetch leaves the cache empty.
TEST_F(AccountLookups, ClientFailuresReachTheCaller) {
  signIn("t");
  EXPECT_CALL(*client, listWorkspaces(_, _)).WillOnce(Throw(nubrix::NubrixException("GetAllWorkspaces failed: 500")));
  EXPECT_CALL(*client, getCurrentUser(_)).WillOnce(Throw(nubrix::NubrixException("GetCurrentUser failed: 401")));
  EXPECT_THROW(fetchWorkspaces(), nubrix::NubrixException);
  EXPECT_THROW(resolveCurrentUser(), nubrix::NubrixException);
  EXPECT_EQ(sessionManager().getUser(), nullptr);
}

}  // namespace
