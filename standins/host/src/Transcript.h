// What creo-host prints, in the order things happened: each dialog as the user sees it when it
// is displayed (and again before a scripted action when it changed), the scripted user's
// actions, failures of the script, and every browser navigation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

namespace creohost {

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void line(const std::string& text);
  // A titled block, its body indented.
  void block(const std::string& title, const std::string& body);
  // Prints the dialog pictures, user actions, failures and navigations not printed yet.
  void catchUp();

 private:
  void dialogsLocked();
  void navigationsLocked();

  std::mutex mutex_;
  std::ostream& out_;
  std::uint64_t eventsPrinted_ = 0;  // sequence of the last dialog event looked at
  std::size_t snapshotsPrinted_ = 0;
  std::size_t navigationsPrinted_ = 0;
};

// Each line of `body` indented by four spaces.
std::string indented(const std::string& body);

// The rest of the last line of a printed run that starts with `prefix` (without a carriage
// return); empty when none does.
std::string lineAfter(const std::string& output, const std::string& prefix);

// The address with the values of token-like query or fragment parameters (…token…, code,
// password, secret) replaced by "***".
std::string maskTokens(const std::string& url);

}  // namespace creohost
