// The state directory: state.json (accounts, directories, revisions; never a token), the
// uploaded files under uploads/, and calls.jsonl.
#pragma once

#include "Model.h"

#include <filesystem>
#include <string>

namespace sorvakstandin {

class StateStore {
 public:
  // Makes the directory and gives the world to start from: the saved one when it was made
  // from the same scenario accounts (`digest`), else `seed`, saved at once. Throws
  // std::runtime_error when the directory cannot be used.
  World open(const std::filesystem::path& directory, const World& seed, const std::string& digest);
  void save(const World& world) const;

  const std::filesystem::path& directory() const { return root; }
  std::filesystem::path callsFile() const { return root / "calls.jsonl"; }
  std::filesystem::path uploadsDirectory() const { return root / "uploads"; }

 private:
  std::filesystem::path root;
  std::string digest;
};

}  // namespace sorvakstandin
