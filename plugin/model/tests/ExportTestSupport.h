// Shared by the exporter's tests: a designer's folder of real model files, the Creo stand-in,
// the session temporary directory, the log, and the scripted user who closes the error dialog.
#pragma once

#include "TestSupport.h"

#include "model/ExportedFile.h"

#include <creo_standin/Models.h>
#include <wfcModel.h>
#include <wfcSession.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace exporttest {

namespace fs = std::filesystem;

struct Outcome {
  std::vector<ExportedFile> files;
  std::string message;
  std::string reason;
};

class ExportTest : public coretest::CoreTest {
 protected:
  ExportTest();
  ~ExportTest() override;

  static wfcWSession_ptr session();
  static wfcWModel_ptr handleOf(const creostandin::Model& model);
  // Exports the model as the root of an upload with a new exporter, destroyed before returning.
  Outcome exportModel(const creostandin::Model& model);
  // The session temporary directory the exporter stages into.
  fs::path staging() const;
  // The designer's folder the models are saved in.
  const fs::path& folder() const { return folder_.path(); }
  // Staged paths relative to the staging directory, generic separators, in record order.
  std::vector<std::string> stagedNames(const std::vector<ExportedFile>& files) const;
  std::vector<std::string> messages() const { return coretest::messagesOf(log()); }
  bool logged(const std::string& message) const;
  // The user closes each GenericError dialog shown; gives the messages it showed, in order.
  void closeErrorDialogs(int count);
  std::vector<std::string> errorDialogMessages() const;

 private:
  coretest::ScratchDirectory folder_{"designer"};
};

std::string fnv1a(const std::string& text);
// Every file under the directory (relative generic path) with its content.
std::map<std::string, std::string> snapshot(const fs::path& directory);
std::string fileText(const fs::path& path);

}  // namespace exporttest
