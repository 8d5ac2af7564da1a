// The one dialog through which every workflow tells the user that something failed. It shows
// the caller's message and title, the signed-in user's e-mail and the integration version, and
// offers a start-over button (optional) and signing out.
#pragma once

#include <uifcListeners.h>

#include <string>

class GenericErrorDialog {
 public:
  // An empty title or start-over text keeps the resource's own. True when the user pressed
  // the start-over button; false after the close box, a sign-out or a failure.
  bool showDialog(const std::string& message, const std::string& title, const std::string& startOverText,
                  bool showStartOver);
};

// StartOverButton of GenericError.
class GenericErrorStartOverAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr button) override;
};
