// pelorin.properties as the plug-in reads it, and the readers of its values. The file is the
// designer's, so any bytes may stand in it. Beyond not crashing, what was read must survive being
// written back as key=value lines and read again: keys are trimmed, never empty, never start a
// comment and hold no '=' or line break; values are trimmed and hold no line break. A server
// address override yields a host found in the value.
#include "core/Logging.h"
#include "core/PelorinProperties.h"
#include "core/ServiceEnvironments.h"
#include "core/SessionTempDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void broken(const char* what, const std::string& key, const std::string& value) {
  std::cerr << what << ": key \"" << key << "\", value \"" << value << "\"\n";
  std::abort();
}

bool trimmed(const std::string& text) {
  return text.empty() || (text.find_first_of(" \t\r\n") != 0 && text.find_last_of(" \t\r\n") != text.size() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  PelorinProperties::Map read;
  PelorinProperties::parse(input, read);

  // The empty first line keeps a key that begins with a byte-order mark as it is.
  std::string written = "\n";
  for (const auto& [key, value] : read) {
    if (key.empty() || key[0] == '#' || key[0] == '!' || key.find_first_of("=\n") != std::string::npos) {
      broken("key that cannot be written back", key, value);
    }
    if (!trimmed(key) || !trimmed(value) || value.find('\n') != std::string::npos) {
      broken("untrimmed key or value", key, value);
    }
    written += key + "=" + value + "\n";
    parseLogLevel(value);
    isTrueValue(value);
    const std::optional<std::string> host = httpsAddressHost(value);
    if (host && (host->empty() || value.find(*host) == std::string::npos)) {
      broken("a host that is not in the address", key, value);
    }
  }
  std::istringstream again(written);
  PelorinProperties::Map reread;
  PelorinProperties::parse(again, reread);
  if (reread != read) {
    broken("read back differently", written, "");
  }
  return 0;
}
