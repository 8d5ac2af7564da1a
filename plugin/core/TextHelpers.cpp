#include "TextHelpers.h"

#include "WideText.h"

#include <algorithm>

namespace {

// Windows paths already treat both separators alike; elsewhere "\" is an ordinary character,
// so a path written with backslashes is turned into the generic form first.
// A path without a backslash is already in that form and is taken as it is (the common case,
// met once per staged file).
std::filesystem::path withGenericSeparators(const std::filesystem::path& path) {
#ifdef _WIN32
  return path;
#else
  if (path.native().find('\\') == std::string::npos) {
    return path;
  }
  std::string text = pathToUtf8(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  return pathFromUtf8(text);
#endif
}

template <class Char>
bool isSeparator(Char ch) {
  return ch == Char('/') || ch == Char('\\');
}

// The path's text with "/" for every separator and one for each run of them: paths equal element
// by element give the same key (a leading pair of separators counts as one in that comparison,
// on both lanes).
std::filesystem::path::string_type pathKey(const std::filesystem::path& path) {
  using Char = std::filesystem::path::value_type;
  const std::filesystem::path::string_type& text = path.native();
  std::filesystem::path::string_type key;
  key.reserve(text.size());
  bool afterSeparator = false;
  for (const Char ch : text) {
    if (!isSeparator(ch)) {
      key += ch;
      afterSeparator = false;
    } else if (!afterSeparator) {
      key += Char('/');
      afterSeparator = true;
    }
  }
  return key;
}

}  // namespace

std::string toLowerAscii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  return text;
}

// Removes the match of \.\d+$ : a dot and one or more decimal digits ending the name.
std::string stripVersionSuffix(const std::string& name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') {
    --digits;
  }
  if (digits == name.size() || digits == 0 || name[digits - 1] != '.') {
    return name;
  }
  return name.substr(0, digits - 1);
}

bool containsPath(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& path) {
  const std::filesystem::path wanted = withGenericSeparators(path);
  return std::any_of(paths.begin(), paths.end(), [&wanted](const std::filesystem::path& candidate) {
    return withGenericSeparators(candidate) == wanted;
  });
}

bool PathSet::insert(const std::filesystem::path& path) {
  return keys_.insert(pathKey(path)).second;
}

bool PathSet::contains(const std::filesystem::path& path) const {
  return keys_.count(pathKey(path)) != 0;
}
