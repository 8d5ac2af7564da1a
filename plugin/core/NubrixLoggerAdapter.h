// The client library's logger, writing into the plug-in's log at the plug-in's level.
#pragma once

#include <nubrix/NubrixClient.h>

class NubrixLoggerAdapter final : public nubrix::INubrixLogger {
 public:
  void debug(const char* message) override;
  void info(const char* message) override;
  void warning(const char* message) override;
  void error(const char* message) override;
};
