/*
 * Numbers sign-in attempts under one mutex and keeps the failure flag in an atomic. Each start or
 * sign-out increments currentAttempt, so older numbers stop matching: attempt 1 starts, a sign-out
 * makes the counter 2, and a late completion holding 1 is refused.
 */
#include "SignInAttempts.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex attemptLock;
std::uint64_t currentAttempt = 0;

// Written by both threads; the UI thread must read and clear it without losing a failure that
// arrives in between.
std::atomic<int> authFailed{0};

}  // namespace

std::uint64_t startSignInAttempt() {
  const std::lock_guard<std::mutex> lock(attemptLock);
  return ++currentAttempt;
}

void supersedeSignInAttempts() {
  const std::lock_guard<std::mutex> lock(attemptLock);
  ++currentAttempt;
}

bool isCurrentSignInAttempt(std::uint64_t attempt) {
  const std::lock_guard<std::mutex> lock(attemptLock);
  return attempt == currentAttempt;
}

// store runs while the lock is held, so a sign-out waiting on the same mutex lands either before
// the check or after the store.
bool storeForCurrentSignInAttempt(std::uint64_t attempt, const std::function<void()>& store) {
  const std::lock_guard<std::mutex> lock(attemptLock);
  if (attempt != currentAttempt) {
    return false;
  }
  store();
  return true;
}

void markSignInFailed() {
  authFailed.store(1);
}

bool markSignInFailedIfCurrent(std::uint64_t attempt) {
  const std::lock_guard<std::mutex> lock(attemptLock);
  if (attempt != currentAttempt) {
    return false;
  }
  authFailed.store(1);
  return true;
}

bool takeSignInFailure() {
  return authFailed.exchange(0) != 0;
}

void clearSignInFailure() {
  authFailed.store(0);
}
