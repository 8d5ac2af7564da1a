// Checked reading of scenario and state documents: every failure names where it happened.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace sorvakstandin {

class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  JsonReader(const nlohmann::json& value, std::string where);

  bool has(const char* key) const;
  std::int64_t integer(const char* key) const;
  std::optional<std::int64_t> optionalInteger(const char* key) const;
  std::string text(const char* key, const std::string& fallback = {}) const;
  std::optional<std::string> optionalText(const char* key) const;
  bool boolean(const char* key, bool fallback) const;
  // The member as an array (empty when absent).
  const nlohmann::json& array(const char* key) const;
  // The member itself, or null when absent.
  const nlohmann::json& member(const char* key) const;
  JsonReader child(const char* key) const;
  std::string at(const char* key) const;
  std::string at(const char* key, std::size_t index) const;

  [[noreturn]] void fail(const char* key, const char* expected) const;

 private:
  const nlohmann::json& value;
  std::string where;
};

}  // namespace sorvakstandin
