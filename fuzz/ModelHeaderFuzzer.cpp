// The unique-id scan of a model file's header, as the plug-in runs it on the file Creo names.
// The input is the model file. The scan gives nothing or three tokens joined by single spaces,
// the last three tokens of a line whose second token is UOBJ_ID.
//
// The scan logs to pelorin-integration.log in the current directory, so the target works in a
// folder of its own under the temporary directory (paths given to it must be absolute).
#include "model/ModelMetadataResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

struct WorkFolder {
  fs::path path;
  WorkFolder() {
    path = fs::temp_directory_path() / ("pelorin-fuzz-model-header-" + std::to_string(std::random_device()()));
    fs::create_directories(path);
    fs::current_path(path);
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::current_path(path.parent_path(), ignored);
    fs::remove_all(path, ignored);
  }
};

[[noreturn]] void broken(const std::string& what, const std::string& id) {
  std::cerr << what << ": \"" << id << "\"\n";
  std::abort();
}

bool isBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const WorkFolder folder;
  const fs::path model = folder.path / "model.prt.1";
  {
    std::ofstream out(model, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string id = ModelMetadataResolver::resolveUniqueId(model);
  if (id.empty()) {
    return 0;
  }
  std::size_t tokens = 0;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (isBlank(id[i]) && id[i] != ' ') {
      broken("white space other than single spaces in the id", id);
    }
    if (id[i] == ' ' && (i == 0 || i + 1 == id.size() || id[i + 1] == ' ')) {
      broken("an empty token in the id", id);
    }
    tokens += id[i] == ' ' ? 1 : 0;
  }
  if (tokens != 2) {
    broken("an id that is not three tokens", id);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("UOBJ_ID") == std::string::npos || text.find(id.substr(0, id.find(' '))) == std::string::npos) {
    broken("an id not taken from the file", id);
  }
  return 0;
}
