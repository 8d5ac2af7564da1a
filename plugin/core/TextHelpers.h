// Small text and path helpers shared by every part of the plug-in.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

// A to Z lower-cased; every other byte kept (no locale, no UTF-8 awareness).
std::string toLowerAscii(std::string text);

// The name without Creo's trailing version number (".12" in "bracket.prt.12").
std::string stripVersionSuffix(const std::string& name);

// Whether `path` is in `paths`, compared lexically element by element, "\" and "/" alike.
bool containsPath(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& path);

// A set of paths with containsPath's meaning of equality (lexical, "\" and "/" alike), answering
// membership in constant time on average: each path is held as one key text in which equal paths
// are equal texts.
class PathSet {
 public:
  // True when the path was not yet held.
  bool insert(const std::filesystem::path& path);
  bool contains(const std::filesystem::path& path) const;
  void clear() { keys_.clear(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::unordered_set<std::filesystem::path::string_type> keys_;
};
