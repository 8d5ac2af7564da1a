// The listener of the plug-in's one ribbon command, attached by the start entry; OnCommand, where
// every user workflow starts, is written with the dialogs (ui/PelorinStartAction.cpp).
#pragma once

#include <pfcCommand.h>

class PelorinStartAction : public pfcUICommandActionListener {
 public:
  void OnCommand() override;
};
