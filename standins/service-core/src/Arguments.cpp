/*
 * Converts each raw export argument into an Argument record that the call log prints and the
 * handlers read. A text record is checked for a negative count, an oversized count, or null data
 * with a positive count before its bytes are copied. A record with such a problem keeps the
 * declared count but no bytes. argumentProblem later names the first bad argument, counting from
 * 1.
 */
#include "Arguments.h"


namespace sorvakstandin {
namespace {

// A count above this is taken for a damaged record rather than read.
constexpr std::int64_t kLargestText = std::int64_t{1} << 31;

}  // namespace

Argument Argument::fromText(SorvakString value) {
  Argument argument;
  argument.kind = Kind::Text;
  argument.declaredBytes = value.length;
  // The checks run in this order. Length 5 with null data gets the null problem, while length 0
  // with null data is simply an empty text.
  if (value.length < 0) {
    argument.problem = "negative text length " + std::to_string(value.length);
  } else if (value.length > kLargestText) {
    argument.problem = "text length " + std::to_string(value.length) + " too large";
  } else if (value.data == nullptr && value.length > 0) {
    argument.problem = "null text with length " + std::to_string(value.length);
  } else if (value.length > 0) {
    argument.text.assign(value.data, static_cast<std::size_t>(value.length));
  }
  return argument;
}

Argument Argument::fromToken(SorvakString value) {
  Argument argument = fromText(value);
  argument.kind = Kind::Token;
  return argument;
}

Argument Argument::fromUnsigned(std::uint64_t value) {
  Argument argument;
  argument.kind = Kind::Unsigned;
  argument.unsignedValue = value;
  return argument;
}

Argument Argument::fromSigned(std::int64_t value) {
  Argument argument;
  argument.kind = Kind::Signed;
  argument.signedValue = value;
  return argument;
}

Argument Argument::fromByte(std::uint8_t value) {
  Argument argument;
  argument.kind = Kind::Byte;
  argument.byteValue = value;
  return argument;
}

Argument Argument::fromCString(const char* value) {
  Argument argument;
  argument.kind = Kind::Text;
  if (value != nullptr) argument.text = value;
  // The declared count mirrors the copied length, so a null pointer records 0 bytes and no
  // problem.
  argument.declaredBytes = static_cast<std::int64_t>(argument.text.size());
  return argument;
}

std::string argumentProblem(const Arguments& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (!arguments[i].problem.empty()) {
      // For example, a bad third argument yields "invalid argument 3: " followed by its reason.
      return "invalid argument " + std::to_string(i + 1) + ": " + arguments[i].problem;
    }
  }
  return {};
}

}  // namespace sorvakstandin
