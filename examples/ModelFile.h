// The model file the example uploads: a small generated Creo part, or one given by path.
#pragma once

#include <filesystem>
#include <string>

namespace example {

// Writes a small part file with a Creo-style header into `directory`; returns its path.
std::filesystem::path writeSampleModel(const std::filesystem::path& directory);

// The unique id from the model file's header ("" when it has none).
std::string readUniqueId(const std::filesystem::path& model);

// The file name without Creo's version suffix: "gear_16.prt.4" -> "gear_16.prt".
std::string uploadName(const std::filesystem::path& model);

}  // namespace example
