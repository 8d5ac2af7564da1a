// The session store: records, clearing, and readers and writers on several threads at once.
#include "SessionManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Builds a token record with a fixed expiry text. The refresh token defaults to "r".
NubrixLocalAuthTokens tokens(const std::string& access, const std::string& refresh = "r") {
  return NubrixLocalAuthTokens{access, refresh, "2030-01-01T00:00:00Z"};
}

// The store is the process-wide sessionManager, so it is cleared before and after each test.
class SessionStore : public ::testing::Test {
 protected:
  void SetUp() override { store.clear(); }
  void TearDown() override { store.clear(); }
  ISessionManager& store = sessionManager();
};

TEST_F(SessionStore, SignedOutHasNothing) {
  EXPECT_FALSE(store.hasTokens());
  EXPECT_EQ(store.getTokens(), nullptr);
  EXPECT_EQ(store.getUser(), nullptr);
  EXPECT_EQ(store.accessToken(), "");
  EXPECT_EQ(store.refreshToken(), "");
}

// hasTokens needs a non-empty access token, but the record is still stored and readable.
TEST_F(SessionStore, TokensWithAnEmptyAccessTokenAreHeldButDoNotCountAsASession) {
  store.setTokens(tokens("", "refresh"));
  EXPECT_FALSE(store.hasTokens());
  ASSERT_NE(store.getTokens(), nullptr);
  EXPECT_EQ(store.refreshToken(), "refresh");
}

// setTokens replaces only the tokens, and the cached user survives.
TEST_F(SessionStore, NewTokensReplaceTheOldAndKeepTheCachedUser) {
  store.setTokens(tokens("a1", "r1"));
  NubrixUser user;
  user.email = "ada@example.com";
  store.setUser(user);
  store.setTokens(tokens("a2", "r2"));
  EXPECT_EQ(store.accessToken(), "a2");
  EXPECT_EQ(store.refreshToken(), "r2");
  ASSERT_NE(store.getUser(), nullptr);
  EXPECT_EQ(store.getUser()->email, "ada@example.com");
}

// A record obtained before clear keeps its old values afterwards, while the store itself is empty.
TEST_F(SessionStore, ClearDropsTokensAndUserButAHeldRecordStaysValid) {
  store.setTokens(tokens("held"));
  store.setUser(NubrixUser{});
  const auto held = store.getTokens();
  store.clear();
  EXPECT_FALSE(store.hasTokens());
  EXPECT_EQ(store.getUser(), nullptr);
  EXPECT_EQ(held->accessToken, "held");
}

// Writers store matching pairs ("a<n>", "r<n>"); a reader must never see a mixed or torn record,
// nor a user whose fields disagree.
TEST_F(SessionStore, ThreadsReadWholeRecordsWhileOthersWrite) {
  // Numbers are w*3000+i, so every write from every writer is distinct.
  constexpr int kWriters = 3;
  constexpr int kReaders = 5;
  constexpr int kRounds = 3000;
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string n = std::to_string(w * kRounds + i);
        store.setTokens(tokens("a" + n, "r" + n));
        NubrixUser user;
        user.username = "u" + n;
        user.email = "u" + n + "@example.com";
        store.setUser(user);
        // Every 97th round (i = 0, 97, 194, …) clears the store, so readers also meet the empty
        // state.
        if (i % 97 == 0) {
          store.clear();
        }
      }
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&] {
      while (!stop.load()) {
        if (const auto record = store.getTokens()) {
          // substr(1) drops the leading a or r, so a pair mixed from two writes would differ.
          if (record->accessToken.substr(1) != record->refreshToken.substr(1)) {
            ++mismatches;
          }
        }
        if (const auto user = store.getUser()) {
          if (user->email != user->username + "@example.com") {
            ++mismatches;
          }
        }
        (void)store.hasTokens();
      }
    });
  }
  // The writers are the first three threads. stop is set only after they finish, so the readers
  // run across every write.
  for (int w = 0; w < kWriters; ++w) {
    threads[w].join();
  }
  stop = true;
  for (size_t t = kWriters; t < threads.size(); ++t) {
    threads[t].join();
  }
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
