/*
 * Converts between UTF-8 and wide text by hand, one code point at a time, with no locale or code
 * page involved. wideToUtf8 joins UTF-16 surrogate pairs where wchar_t is two bytes and encodes
 * each point with appendUtf8. utf8ToWide decodes with decodeUtf8, where malformed input becomes
 * U+FFFD, and writes each point with appendWide, which splits points above U+FFFF into pairs. The
 * path helpers keep the path's native form on each platform and convert only the side that differs
 * from it.
 */
#include "WideText.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks the one-, two-, three- or four-byte form from the code point's size; e.g. U+00E9 gives
// 0xC0|(0xE9>>6)=0xC3, then 0x80|(0xE9&0x3F)=0xA9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendWide(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    // Points above the basic plane do not fit one 16-bit unit; e.g. U+1F600 less 0x10000 is
    // 0xF600, which gives 0xD800+0x3D=0xD83D, then 0xDC00+0x200=0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (cp >> 10));
      out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(cp);
}

// Decodes one UTF-8 sequence at `i`; a malformed one gives U+FFFD and skips one byte.
char32_t decodeUtf8(const std::string& text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t extra = 0;
  char32_t cp = 0;
  // The lead byte's high bits give the count of continuation bytes that follow, and its low bits
  // start the code point.
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // The whole sequence, lead plus `extra` bytes, must lie inside the text; one cut off at the end
  // gives U+FFFD.
  if (i + extra >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    // Each continuation byte must read 10xxxxxx. On any mismatch only the lead is skipped, so the
    // next call starts again at the byte after it.
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::string wideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = static_cast<char32_t>(text[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      // Keeps only the unit's 16 bits before it is compared with the surrogate ranges.
      cp &= 0xFFFF;
      if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
        const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
        if (low >= 0xDC00 && low < 0xE000) {
          // A high unit followed by a low one is one code point; e.g. 0xD83D, 0xDE00 gives
          // 0x10000+(0x3D<<10)+0x200=0x1F600. The extra ++i consumes the low unit.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::wstring utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  // decodeUtf8 advances `i` by at least one byte on every call, so the loop always ends.
  for (size_t i = 0; i < text.size();) {
    appendWide(out, decodeUtf8(text, i));
  }
  return out;
}

std::string pathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
  return wideToUtf8(path.wstring());
#else
  // The native narrow form is returned as it is, with no conversion.
  return path.string();
#endif
}

std::filesystem::path pathFromUtf8(const std::string& text) {
#ifdef _WIN32
  return std::filesystem::path(utf8ToWide(text));
#else
  return std::filesystem::path(text);
#endif
}

std::filesystem::path pathFromWide(const std::wstring& text) {
#ifdef _WIN32
  return std::filesystem::path(text);
#else
  return std::filesystem::path(wideToUtf8(text));
#endif
}

std::wstring pathToWide(const std::filesystem::path& path) {
#ifdef _WIN32
  return path.wstring();
#else
  // The native narrow bytes are decoded as UTF-8, so any malformed sequence becomes U+FFFD.
  return utf8ToWide(path.string());
#endif
}
