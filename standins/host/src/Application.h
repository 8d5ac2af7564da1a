// A toolkit application in DLL mode, as Creo starts one: loaded by full path with the platform
// loader, its user_initialize_plus / user_terminate_plus found by name.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <ProToolkitDll.h>

namespace creohost {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StartResult {
  int result = 1;
  std::wstring errorText;  // what the application left in the error buffer
};

class Application {
 public:
  // Throws LoadError naming the path and the Win32 error, or the missing export.
  explicit Application(const std::filesystem::path& dll);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creo's start arguments: its command line, the version "9.0.0.0" and a build text.
  StartResult start(const std::string& program);
  void stop();

 private:
  ProUserInitializePlusFn initialize_ = nullptr;
  ProUserTerminatePlusFn terminate_ = nullptr;
};

constexpr char kCreoVersion[] = "9.0.0.0";
constexpr char kCreoBuild[] = "M070";

}  // namespace creohost
