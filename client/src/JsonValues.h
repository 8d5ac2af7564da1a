// Reading single values out of the service core's reply documents.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace nubrix {

// The whole text as one JSON document: exceptions on, comments not allowed.
nlohmann::json parseReplyDocument(const std::string& text);

// The member `key` of an object; null when the value is no object or has no such member.
const nlohmann::json* findMember(const nlohmann::json& value, const char* key);

// A numeric string (leading digits), an integer or a rounded floating-point number.
// Throws NubrixException "Expected numeric value" for any other type.
std::int64_t toInt64(const nlohmann::json& value);

// A string's text or a number's decimal text; nothing for null, booleans, objects and arrays.
std::optional<std::string> toOptionalString(const nlohmann::json* value);

// Absent: empty text. Present: must be a JSON string.
std::string readText(const nlohmann::json& object, const char* key);

// Absent or null: no value. Present: toInt64.
std::optional<std::int64_t> readOptionalInt64(const nlohmann::json& object, const char* key);

}  // namespace nubrix
