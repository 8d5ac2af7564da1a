// The stand-in service core as creo-host reaches it: only when the plug-in's client library has
// loaded it into the process, found by module name like any Win32 program would.
#pragma once

#include <optional>
#include <string>

namespace creohost::service {

constexpr char kModuleName[] = "sorvak-windows-amd64.dll";

bool loaded();
// Tells the core the stand-in browser went to `url`; true when that completed a sign-in.
bool browserVisit(const std::string& url);
// The calls the core recorded (a JSON array, tokens masked by the core); none when not loaded.
std::optional<std::string> callLogJson();
// Threads blocked in the core's sign-in completion; 0 when not loaded.
long waitingCompletions();

// Numbered calls (see the core's README): start the count at 0 now; the calls counted since
// (none when not loaded); make the k-th call from now fail with the core's request error (false
// when not loaded); the function that fault hit.
void markCallCount();
std::optional<long long> callCount();
bool failCallNumber(unsigned long long k);
std::optional<std::string> failedCall();

}  // namespace creohost::service
