// Opens a page (sign-in, sign-out, help, an uploaded file) in Creo's embedded browser.
#pragma once

#include <string>

class IAuthBrowserOpener {
 public:
  virtual ~IAuthBrowserOpener() = default;
  // Throws only when the page could not be opened: a refused address or a failed navigation.
  virtual void open(const std::string& url) = 0;
};

// Opens the page in the current model's window, else in the current window. Only addresses that
// isAbsoluteHttpsAddress accepts are opened; any other is refused with std::invalid_argument.
class CreoAuthBrowserOpener final : public IAuthBrowserOpener {
 public:
  void open(const std::string& url) override;
};
