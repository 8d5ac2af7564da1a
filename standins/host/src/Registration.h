// The application registration file Creo reads at start-up (protk.dat style):
//
//   name        pelorin-creo
//   startup     dll
//   exec_file   pelorin-creo.dll
//   text_dir    text
//   allow_stop  TRUE
//   delay_start FALSE
//   end
//
// Keywords are case-insensitive, values are the rest of the line (surrounding quotes dropped),
// relative paths are relative to the file's folder. Blank lines and lines starting with '#'
// or '!' are ignored. One application per file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace creohost {

struct Registration {
  std::string name;
  std::string startup;  // always "dll": the only kind the host can start
  std::filesystem::path execFile;
  std::filesystem::path textDir;
  bool allowStop = false;
  bool delayStart = false;
};

// "line <n>: <what is wrong>", or a problem with the file as a whole.
class RegistrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the text; relative paths are resolved against `baseDirectory`.
Registration parseRegistration(const std::string& text, const std::filesystem::path& baseDirectory);
// Reads and parses the file; errors name the file.
Registration readRegistration(const std::filesystem::path& file);

}  // namespace creohost
