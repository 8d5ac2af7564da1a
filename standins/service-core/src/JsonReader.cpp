/*
 * Reads members of one JSON object with type checks. Absent and null members act alike: they give
 * nullopt, a fallback or an empty array. A present member of the wrong type throws DocumentError,
 * whose message starts with the dotted path built from `where` and the key. child nests readers so
 * paths grow as, for example, scenario.signOut.revocationFails.
 */
#include "JsonReader.h"

namespace sorvakstandin {
namespace {

// Function-local statics give member and array a reference that outlives the call for absent keys.
const nlohmann::json& nullValue() {
  static const nlohmann::json empty;
  return empty;
}

const nlohmann::json& emptyArray() {
  static const nlohmann::json empty = nlohmann::json::array();
  return empty;
}

}  // namespace

// Holds only a reference, so the JSON value must outlive the reader. A non-object, including an
// absent child (null), throws right away.
JsonReader::JsonReader(const nlohmann::json& value, std::string where) : value(value), where(std::move(where)) {
  if (!value.is_object()) throw DocumentError(this->where + ": expected an object");
}

// An explicit null counts as absent here, unlike json::contains.
bool JsonReader::has(const char* key) const { return value.contains(key) && !value.at(key).is_null(); }

const nlohmann::json& JsonReader::member(const char* key) const {
  auto found = value.find(key);
  return found == value.end() ? nullValue() : *found;
}

std::string JsonReader::at(const char* key) const { return where + "." + key; }

std::string JsonReader::at(const char* key, std::size_t index) const {
  return where + "." + key + "[" + std::to_string(index) + "]";
}

void JsonReader::fail(const char* key, const char* expected) const {
  throw DocumentError(at(key) + ": expected " + expected);
}

// Fails with the same message whether the member is absent, null or of another type.
std::int64_t JsonReader::integer(const char* key) const {
  std::optional<std::int64_t> result = optionalInteger(key);
  if (!result) fail(key, "an integer");
  return *result;
}

std::optional<std::int64_t> JsonReader::optionalInteger(const char* key) const {
  const nlohmann::json& item = member(key);
  if (item.is_null()) return std::nullopt;
  if (!item.is_number_integer()) fail(key, "an integer");
  return item.get<std::int64_t>();
}

// The fallback covers only absent or null; a member of another type still throws.
std::string JsonReader::text(const char* key, const std::string& fallback) const {
  return optionalText(key).value_or(fallback);
}

std::optional<std::string> JsonReader::optionalText(const char* key) const {
  const nlohmann::json& item = member(key);
  if (item.is_null()) return std::nullopt;
  if (!item.is_string()) fail(key, "a text");
  return item.get<std::string>();
}

bool JsonReader::boolean(const char* key, bool fallback) const {
  const nlohmann::json& item = member(key);
  if (item.is_null()) return fallback;
  if (!item.is_boolean()) fail(key, "true or false");
  return item.get<bool>();
}

const nlohmann::json& JsonReader::array(const char* key) const {
  const nlohmann::json& item = member(key);
  if (item.is_null()) return emptyArray();
  if (!item.is_array()) fail(key, "an array");
  return item;
}

// Builds the child's path from this one's, e.g. "scenario" and "signOut" give "scenario.signOut".
JsonReader JsonReader::child(const char* key) const { return JsonReader(member(key), at(key)); }

}  // namespace sorvakstandin
