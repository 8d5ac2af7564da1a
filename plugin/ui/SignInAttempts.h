// The state of sign-in attempts shared by Creo's UI thread and the sign-in completion threads:
// which attempt is current, and the process-wide failure flag.
//
// A sign-in completes on its own thread, possibly long after the user signed out or started
// another sign-in; such a late completion must neither store its tokens nor report a failure.
#pragma once

#include <cstdint>
#include <functional>

// Starts a new attempt, superseding every earlier one; gives its number.
std::uint64_t startSignInAttempt();
// Supersedes every attempt under way (a sign-out).
void supersedeSignInAttempts();
bool isCurrentSignInAttempt(std::uint64_t attempt);
// Runs `store` only while `attempt` is current, so that no sign-out can slip in between the
// check and the store. False when the attempt was superseded.
bool storeForCurrentSignInAttempt(std::uint64_t attempt, const std::function<void()>& store);

// The failure flag: set by every failed attempt, taken by the next showing of the sign-in
// dialog.
void markSignInFailed();
// Sets the flag only while `attempt` is current; false when it was superseded.
bool markSignInFailedIfCurrent(std::uint64_t attempt);
// Reads and clears the flag in one step.
bool takeSignInFailure();
void clearSignInFailure();
