// A tiny Creo world for the model tests: the designer's folder with real model files, the
// simulated session, and the plug-in's log at DEBUG.
#pragma once

#include "TestSupport.h"
#include "core/WideText.h"

#include <creo_standin/Calls.h>
#include <creo_standin/World.h>
#include <pfcGlobal.h>
#include <wfcModel.h>
#include <wfcSession.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace modeltest {

// A local calendar time (month 1 to 12) as time_t.
std::time_t localTime(int year, int month, int day, int hour, int minute);

// The real model headers kept as test data.
std::filesystem::path headerFixture(const std::string& name);

class ModelTest : public coretest::CoreTest {
 protected:
  ModelTest();
  ~ModelTest() override;

  static wfcWModel_ptr handleOf(const creostandin::Model& model);
  static wfcWSession_ptr session();
  // "LEVEL message" of every log entry, product tag removed.
  std::vector<std::string> lines() const;
  bool logged(const std::string& level, const std::string& message) const;
  bool loggedStartingWith(const std::string& level, const std::string& prefix) const;
  // Every file below the directory, as paths relative to it (generic form), sorted.
  static std::vector<std::string> filesBelow(const std::filesystem::path& directory);

  // The designer's model folder.
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  coretest::ScratchDirectory folder_{"models"};
};

}  // namespace modeltest
