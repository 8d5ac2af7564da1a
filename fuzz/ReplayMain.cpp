// Runs a fuzz target's entry over saved inputs without libFuzzer, so the test lanes (g++, mingw
// under Wine) keep every seed and every fixed crash passing: each file named on the command
// line, and each file directly inside a named folder, in name order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const fs::path& argument) {
  std::vector<fs::path> inputs;
  if (!fs::is_directory(argument)) {
    inputs.push_back(argument);
    return inputs;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(argument)) {
    if (entry.is_regular_file()) {
      inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& input : inputsOf(argv[i])) {
      std::ifstream file(input, std::ios::binary);
      if (!file) {
        std::cerr << "cannot read " << input.string() << "\n";
        return 1;
      }
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      // libFuzzer never passes a null pointer, not even for an empty input.
      static const std::uint8_t kNothing = 0;
      std::cerr << input.string() << std::endl;
      LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
      ++replayed;
    }
  }
  // A wrong folder must not pass as an empty one.
  if (replayed == 0) {
    std::cerr << "no inputs given\n";
    return 1;
  }
  std::cout << replayed << " inputs replayed\n";
  return 0;
}
