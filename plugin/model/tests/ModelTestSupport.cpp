#include "ModelTestSupport.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace modeltest {

std::time_t localTime(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A tm_isdst of -1 lets mktime work out whether daylight saving applied on that date, so the
  // result carries the local offset then in force.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

fs::path headerFixture(const std::string& name) {
  return fs::path(PELORIN_MODEL_TEST_DATA) / "creo-model-headers" / name;
}

ModelTest::ModelTest() {
  creostandin::resetWorld();
  setLevel("DEBUG");
}

ModelTest::~ModelTest() {
  creostandin::resetWorld();
}

wfcWModel_ptr ModelTest::handleOf(const creostandin::Model& model) {
  return wfcWModel::cast(model.handle());
}

wfcWSession_ptr ModelTest::session() {
  return wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
}

std::vector<std::string> ModelTest::lines() const {
  std::vector<std::string> result;
  const std::string tag = "[Pelorin] ";
  for (const auto& entry : log()) {
    std::string message = entry.message;
    // The rfind with position 0 matches only at the start, so a tag that appears later in the
    // message stays; for example "[Pelorin] Saved" logged at INFO becomes "INFO Saved".
    if (message.rfind(tag, 0) == 0) {
      message.erase(0, tag.size());
    }
    result.push_back(entry.tag + " " + message);
  }
  return result;
}

bool ModelTest::logged(const std::string& level, const std::string& message) const {
  const auto all = lines();
  return std::find(all.begin(), all.end(), level + " " + message) != all.end();
}

bool ModelTest::loggedStartingWith(const std::string& level, const std::string& prefix) const {
  const std::string wanted = level + " " + prefix;
  for (const auto& line : lines()) {
    if (line.rfind(wanted, 0) == 0) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> ModelTest::filesBelow(const fs::path& directory) {
  std::vector<std::string> files;
  std::error_code error;
  // The walk stops on an error instead of throwing, so a missing directory yields an empty list.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) {
      files.push_back(it->path().lexically_relative(directory).generic_u8string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace modeltest
