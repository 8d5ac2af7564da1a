/*
 * Creates a sample model file and reads from any model file the two values an upload needs: the
 * header's unique id and the file name without a numeric version suffix.
 */
#include "ModelFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace example {

std::filesystem::path writeSampleModel(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  const std::filesystem::path path = directory / "example_bracket.prt.1";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "#UGC:2 PART 1068 440 0 1 1 15 2100 2000030 0000056b \\\n"
         "#- VERS 0 0                                                          \\\n"
         "#- UOBJ_ID 1736052915 882211417 1209347765                            \\\n"
         "#- MACH _Windows                                                     \\\n"
         "#-END_OF_UGC_HEADER\n"
         "#P_OBJECT 6\n";
  // 64 feature lines follow the header; row 3 writes depth=7.5.
  for (int row = 0; row < 64; ++row) out << "@feature " << row << " extrude depth=" << (row * 2.5) << "\n";
  return path;
}

std::string readUniqueId(const std::filesystem::path& model) {
  std::ifstream in(model, std::ios::binary);
  std::string line;
  // Only header lines are scanned: the first line holding END_OF_UGC_HEADER in any letter case
  // stops the loop, while UOBJ_ID must match exactly as the second token. "#- UOBJ_ID a b c" gives
  // "a b c"; tokens after the fifth are ignored.
  while (std::getline(in, line)) {
    std::string upper = line;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find("END_OF_UGC_HEADER") != std::string::npos) break;
    std::istringstream words(line);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (tokens.size() >= 5 && tokens[1] == "UOBJ_ID") return tokens[2] + " " + tokens[3] + " " + tokens[4];
  }
  return {};
}

std::string uploadName(const std::filesystem::path& model) {
  std::string name = model.filename().u8string();
  const std::size_t dot = name.rfind('.');
  // Strips the last extension only when it is non-empty and all digits: "part.prt.12" gives
  // "part.prt", while "part.prt" and "part." stay as they are.
  if (dot != std::string::npos && dot + 1 < name.size() &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                  [](unsigned char c) { return std::isdigit(c) != 0; })) {
    name.erase(dot);
  }
  return name;
}

}  // namespace example
