// pelorin.properties: key=value lines, read once by the start entry from Creo's working
// directory, else from the plug-in's directory; read by key afterwards. The service address and
// client keys count only from the plug-in directory's file.
#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <string>

class PelorinProperties {
 public:
  using Map = std::map<std::string, std::string>;

  // Replaces the map and the loaded path; whether a file was found.
  static bool load();
  // The value of the key (exact, case-sensitive), or an empty text.
  static std::string get(const std::string& key);
  static std::filesystem::path loadedPath();
  static void parse(std::istream& input, Map& target);
};

std::string trimWhitespace(const std::string& text);
