/*
 * Implements the export tests' fixture. Construction resets the session temp directory, the
 * creostandin world and its dialogs before a test, and destruction checks for dialog failures and
 * then resets them again. exportModel runs one ModelExporter under a fixed scope key, and
 * staging() names the directory for that same key, so the paths from one are read against the
 * other. The free helpers read files whole and snapshot a directory tree to check that it was not
 * written.
 */
#include "ExportTestSupport.h"

#include "core/SessionTempDirectory.h"
#include "core/WideText.h"
#include "model/ModelExporter.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>
#include <pfcGlobal.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>

namespace exporttest {

namespace dlg = creostandin::dialogs;

namespace {
// Shared by exportModel and staging(). A test that builds its own exporter must pass this same
// text to find its files there.
const char* const kScopeKey = "export-test-scope";
}

ExportTest::ExportTest() {
  coretest::sessionBase();
  cleanupSessionTempDirectory();
  creostandin::resetWorld();
  dlg::reset();
  creostandin::setTextDirectory(PELORIN_RESOURCES_DIR);
  creostandin::markUiThread();
  // DEBUG level so tests can assert on DEBUG lines.
  setLevel("DEBUG");
}

ExportTest::~ExportTest() {
  // A failed case shows what the exporter logged at ERROR and WARNING.
  if (HasFailure()) {
    for (const coretest::LogEntry& entry : log()) {
      if (entry.tag == "ERROR" || entry.tag == "WARNING") {
        std::cerr << entry.raw << "\n";
      }
    }
  }
  // A scripted dialog step that failed fails the test, naming the first failure.
  EXPECT_TRUE(dlg::failures().empty()) << (dlg::failures().empty() ? "" : dlg::describe(dlg::failures().front()));
  cleanupSessionTempDirectory();
  dlg::reset();
  creostandin::resetWorld();
}

wfcWSession_ptr ExportTest::session() {
  return wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
}

wfcWModel_ptr ExportTest::handleOf(const creostandin::Model& model) {
  return wfcWModel::cast(model.handle());
}

Outcome ExportTest::exportModel(const creostandin::Model& model) {
  Outcome outcome;
  // There is no callback. Each call makes a new exporter, so no recorded error or staged key
  // carries over between calls.
  ModelExporter exporter(session(), kScopeKey, {});
  outcome.files = exporter.exportToTempDirectory(handleOf(model), true);
  outcome.message = exporter.getErrorMessage();
  outcome.reason = exporter.getErrorReason();
  return outcome;
}

fs::path ExportTest::staging() const {
  return getScopedSessionTempDirectory(kScopeKey);
}

std::vector<std::string> ExportTest::stagedNames(const std::vector<ExportedFile>& files) const {
  const fs::path base = staging();
  std::vector<std::string> names;
  for (const ExportedFile& file : files) {
    names.push_back(file.localPath.lexically_relative(base).generic_u8string());
  }
  return names;
}

bool ExportTest::logged(const std::string& message) const {
  const auto lines = messages();
  return std::find(lines.begin(), lines.end(), message) != lines.end();
}

void ExportTest::closeErrorDialogs(int count) {
  for (int i = 0; i < count; ++i) {
    dlg::pressCloseBox("GenericError");
  }
}

std::vector<std::string> ExportTest::errorDialogMessages() const {
  std::vector<std::string> shown;
  for (const auto& write : dlg::propertyWrites("GenericError", "ErrorMessageLabel", "Text")) {
    shown.push_back(write.value);
  }
  return shown;
}

std::string fnv1a(const std::string& text) {
  // 64-bit FNV-1a: each byte is xored in, then the hash is multiplied, wrapping modulo 2^64. The
  // result is returned as decimal text.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  return std::to_string(hash);
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> snapshot(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    files[entry.path().lexically_relative(directory).generic_u8string()] =
        entry.is_regular_file() ? fileText(entry.path()) : std::string("<directory>");
  }
  return files;
}

}  // namespace exporttest
