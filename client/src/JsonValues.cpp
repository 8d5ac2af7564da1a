/*
 * Parses a reply text as one JSON document and reads single members from it. Numeric strings and
 * JSON numbers are turned into int64 values or decimal text.
 */
#include "JsonValues.h"

#include <nubrix/NubrixException.h>

#include <cmath>
#include <stdexcept>

namespace nubrix {

nlohmann::json parseReplyDocument(const std::string& text) {
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

const nlohmann::json* findMember(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) {
    return nullptr;
  }
  const auto member = value.find(key);
  return member == value.end() ? nullptr : &*member;
}

std::int64_t toInt64(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      // std::stoll reads leading digits: "42abc" gives 42. "abc" throws std::invalid_argument and
      // an oversized text throws std::out_of_range; neither is a NubrixException.
      return std::stoll(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_integer:
      return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: {
      // Halves away from zero. A value beyond the 64-bit range fails as a numeric text would,
      // instead of turning into an arbitrary id.
      const double rounded = std::round(value.get<double>());
      constexpr double kLimit = 9223372036854775808.0;  // 2^63
      // The negated test also rejects NaN. 2^63 is excluded because it does not fit, while -2^63
      // does. Examples: 2.5 rounds to 3 and -2.5 to -3.
      if (!(rounded >= -kLimit && rounded < kLimit)) {
        throw std::out_of_range("toInt64: number out of range");
      }
      return static_cast<std::int64_t>(rounded);
    }
    default:
      throw NubrixException("Expected numeric value");
  }
}

std::optional<std::string> toOptionalString(const nlohmann::json* value) {
  if (value == nullptr) {
    return std::nullopt;
  }
  if (value->is_string()) {
    return value->get<std::string>();
  }
  if (value->is_number()) {
    // The number is rounded through toInt64 first, so 3.7 becomes "4".
    return std::to_string(toInt64(*value));
  }
  return std::nullopt;
}

std::string readText(const nlohmann::json& object, const char* key) {
  const nlohmann::json* member = findMember(object, key);
  if (member == nullptr) {
    return std::string();
  }
  // get<std::string> throws when the member is present but not a string, null included.
  return member->get<std::string>();
}

std::optional<std::int64_t> readOptionalInt64(const nlohmann::json& object, const char* key) {
  const nlohmann::json* member = findMember(object, key);
  // Unlike readText, a null member counts as absent here.
  if (member == nullptr || member->is_null()) {
    return std::nullopt;
  }
  return toInt64(*member);
}

}  // namespace nubrix
