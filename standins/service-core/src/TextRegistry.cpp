/*
 * Copies each text the core returns into its own NUL-terminated heap buffer and records the
 * pointer in a set under a mutex. release frees only pointers still in that set and counts any
 * other one.
 */
#include "TextRegistry.h"

#include <cstring>

namespace sorvakstandin {

TextRegistry& TextRegistry::instance() {
  // Never destroyed: the client may release texts while the process shuts down.
  static TextRegistry* registry = new TextRegistry();
  return *registry;
}

char* TextRegistry::allocate(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  std::lock_guard<std::mutex> lock(mutex);
  live.insert(copy);
  return copy;
}

SorvakStringReturnHolder TextRegistry::holder(const Reply& reply) {
  // A field stays null when the reply has no payload or no error.
  SorvakStringReturnHolder result{nullptr, nullptr};
  if (reply.payload) result.payload = allocate(*reply.payload);
  if (reply.error) result.error = allocate(*reply.error);
  return result;
}

void TextRegistry::release(char* text) {
  // Null is neither freed nor counted.
  if (text == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A pointer that was never handed out or was already released is counted, and nothing is
    // freed.
    if (live.erase(text) == 0) {
      ++unknown;
      return;
    }
  }
  // Freed outside the lock, since the pointer is no longer in the set.
  delete[] text;
}

std::int64_t TextRegistry::outstanding() const {
  std::lock_guard<std::mutex> lock(mutex);
  return static_cast<std::int64_t>(live.size());
}

std::int64_t TextRegistry::unknownReleases() const {
  std::lock_guard<std::mutex> lock(mutex);
  return unknown;
}

void TextRegistry::resetCounters() {
  std::lock_guard<std::mutex> lock(mutex);
  unknown = 0;
}

}  // namespace sorvakstandin
