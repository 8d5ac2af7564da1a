// The listener of the plug-in's one ribbon command: every user workflow starts in OnCommand.
#pragma once

#include <pfcCommand.h>

class PelorinStartAction : public pfcUICommandActionListener {
 public:
  void OnCommand() override;
};
