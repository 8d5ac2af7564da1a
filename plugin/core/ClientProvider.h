// The process-wide INubrixClient over the shared NubrixClient, made on first use.
#pragma once

#include "INubrixClient.h"

#include <memory>

class ClientProvider {
 public:
  // Throws what making the shared client throws; nothing is kept then, so the next call retries.
  static std::shared_ptr<INubrixClient> get();
  // Tests only: puts `client` in place of the adapter (an empty pointer empties the holder).
  static void replaceForTesting(std::shared_ptr<INubrixClient> client);
};
