// Decoded arguments of one call: what the call log records and the handlers read.
#pragma once

#include <nubrix/SorvakAbi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sorvakstandin {

struct Argument {
  enum class Kind { Text, Token, Unsigned, Signed, Byte };

  Kind kind = Kind::Text;
  std::string text;              // Text, Token: the bytes as passed
  std::int64_t declaredBytes = 0;  // Text, Token: the count the caller gave
  std::string problem;           // Text, Token: why the record could not be read (empty: fine)
  std::uint64_t unsignedValue = 0;
  std::int64_t signedValue = 0;
  std::uint8_t byteValue = 0;

  static Argument fromText(SorvakString value);
  // A text that carries a token: masked in the call log.
  static Argument fromToken(SorvakString value);
  static Argument fromUnsigned(std::uint64_t value);
  static Argument fromSigned(std::int64_t value);
  static Argument fromByte(std::uint8_t value);
  // Zero-terminated text of an extra export; null reads as an empty text.
  static Argument fromCString(const char* value);
};

using Arguments = std::vector<Argument>;

// The first argument whose text could not be read, as an error text; empty when all are fine.
std::string argumentProblem(const Arguments& arguments);

}  // namespace sorvakstandin
