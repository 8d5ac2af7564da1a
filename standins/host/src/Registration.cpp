/*
 * Parses a line-based registration text into a Registration, and reads one from a file.
 * parseRegistration walks the text line by line and skips blanks and comments. It splits each
 * remaining line into a lowercased keyword and an unquoted value, and tracks which once-only
 * fields have appeared, so a duplicate or a missing field raises RegistrationError.
 * readRegistration loads the file, resolves relative paths against the file's own folder, and
 * prefixes any error with the file's path.
 */
#include "Registration.h"

#include "Platform.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace creohost {
namespace {

// Strips leading and trailing whitespace; an empty or all-space text yields an empty string,
// because first is then not before last.
std::string trim(const std::string& text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  const auto first = std::find_if(text.begin(), text.end(), notSpace);
  // base() of the reverse iterator points one past the last non-space character, so [first, last)
  // is exactly the kept range.
  const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string lower(std::string text) {
  for (char& c : text) {
    // Casting to unsigned char first keeps tolower's argument in range for bytes above 0x7F.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string unquote(const std::string& value) {
  // Only a value that both starts and ends with a quote loses them; a lone quote (size 1) is kept,
  // and two quotes become an empty value, which needValue then rejects.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

[[noreturn]] void fail(int line, const std::string& what) {
  throw RegistrationError("line " + std::to_string(line) + ": " + what);
}

bool flag(const std::string& key, const std::string& value, int line) {
  const std::string v = lower(value);
  // The comparison happens after lowercasing, so TRUE and Yes pass; an empty value counts as true,
  // so a bare "allow_stop" line turns the flag on.
  if (v.empty() || v == "true" || v == "yes") {
    return true;
  }
  if (v == "false" || v == "no") {
    return false;
  }
  fail(line, key + " takes TRUE or FALSE, not \"" + value + "\"");
}

std::filesystem::path resolve(const std::string& value, const std::filesystem::path& base) {
  std::filesystem::path path = pathFromUtf8(nativeSeparators(value));
  // An absolute value is kept, a relative one is joined to base; lexically_normal folds . and ..
  // textually, e.g. "../bin/a.dll" under /x/y gives /x/bin/a.dll.
  return (path.is_absolute() ? path : base / path).lexically_normal();
}

// Records which once-only fields were seen; both the duplicate check and the final required-field
// check read it.
struct Fields {
  bool name = false;
  bool startup = false;
  bool execFile = false;
  bool textDir = false;
};

}  // namespace

Registration parseRegistration(const std::string& text, const std::filesystem::path& baseDirectory) {
  Registration r;
  Fields seen;
  bool ended = false;
  // 1-based and counting blank and comment lines too, so messages point at the real line in the
  // file.
  int number = 0;
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    ++number;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == '!') {
      continue;
    }
    if (ended) {
      fail(number, "text after \"end\" (only one application per file)");
    }
    // The keyword ends at the first space or tab; with neither, the whole line is the key and the
    // value is empty.
    const std::size_t split = line.find_first_of(" \t");
    const std::string key = lower(line.substr(0, split));
    // The remainder is trimmed before unquoting, so spaces inside a value survive but surrounding
    // ones do not.
    const std::string value = split == std::string::npos ? std::string() : unquote(trim(line.substr(split)));
    const auto needValue = [&] {
      if (value.empty()) {
        fail(number, key + " needs a value");
      }
    };
    const auto once = [&](bool& field) {
      if (field) {
        fail(number, key + " given twice");
      }
      field = true;
    };
    if (key == "name") {
      needValue();
      once(seen.name);
      r.name = value;
    } else if (key == "startup") {
      needValue();
      once(seen.startup);
      // Stored lowercased, so "DLL" is accepted and saved as "dll".
      r.startup = lower(value);
      if (r.startup != "dll") {
        fail(number, "startup \"" + value + "\" is not supported (only dll)");
      }
    } else if (key == "exec_file") {
      needValue();
      once(seen.execFile);
      r.execFile = resolve(value, baseDirectory);
    } else if (key == "text_dir") {
      needValue();
      once(seen.textDir);
      r.textDir = resolve(value, baseDirectory);
    } else if (key == "allow_stop") {
      // allow_stop and delay_start bypass once(), so they may repeat and the last line wins.
      r.allowStop = flag(key, value, number);
    } else if (key == "delay_start") {
      r.delayStart = flag(key, value, number);
    } else if (key == "revision") {
      // Creo's release the application was built for: informative only.
    } else if (key == "end") {
      if (!value.empty()) {
        fail(number, "end takes no value");
      }
      ended = true;
    } else {
      fail(number, "unknown field \"" + key + "\"");
    }
  }
  // Checked in this order after all lines, so a file missing several fields reports only the
  // first; a missing end is reported only once all four are present.
  const std::pair<bool, const char*> required[] = {
      {seen.name, "name"}, {seen.startup, "startup"}, {seen.execFile, "exec_file"}, {seen.textDir, "text_dir"}};
  for (const auto& field : required) {
    if (!field.first) {
      throw RegistrationError(std::string("missing field \"") + field.second + "\"");
    }
  }
  if (!ended) {
    throw RegistrationError("missing \"end\"");
  }
  return r;
}

Registration readRegistration(const std::filesystem::path& file) {
  const std::string where = pathToUtf8(file) + ": ";
  const std::optional<std::string> text = readFileText(file);
  if (!text) {
    throw RegistrationError(where + "cannot be read");
  }
  try {
    // absolute() fixes the base folder even if the current directory changes later; relative paths
    // in the file resolve against it.
    return parseRegistration(*text, std::filesystem::absolute(file).parent_path());
  } catch (const RegistrationError& error) {
    throw RegistrationError(where + error.what());
  }
}

}  // namespace creohost
