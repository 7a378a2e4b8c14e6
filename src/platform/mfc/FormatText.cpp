/*
 * Turns a printf-style format and an array of typed arguments into text appended to a string.
 * JxFormatAppend copies plain runs, and at a '%' ParseConversion fills a Conversion with flags,
 * width, precision, integer size and letter; the value is then taken from the ArgReader and
 * written by the routine for that letter. The reader is shared by '*' fields and conversions, so
 * arguments must be taken strictly in format order. Numbers go through the C library with a
 * pattern rebuilt by Prefix, while text, characters and pointers are padded here.
 */
#include "platform/mfc/FormatText.h"

#include "platform/com/Bstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace jx_format_impl {

// Bounds numbers written in the format as well as those taken through '*', which also keeps the
// casts to int in range.
constexpr int kLimit = 100000;

// Measures first with a null buffer, then writes into the grown string. The second pass needs its
// own copy of the argument list because the first one uses it up.
void AppendPrintf(std::string& out, const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  if (n > 0) {
    size_t at = out.size();
    // One byte more than the text, for the zero that vsnprintf writes; the last resize drops it
    // again.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, pattern, again);
    out.resize(at + static_cast<size_t>(n));
  }
  va_end(again);
}

// One conversion as read from the format.
struct Conversion {
  std::string flags;
  // -1 means not given. For the precision that differs from 0: "%.0f" drops the decimals, "%f"
  // keeps six.
  int width = -1;
  int precision = -1;
  int bits = 32;       // integer size the conversion asks for
  bool wide = false;   // "l", "w" or upper-case for c/s
  char conversion = 0;
};

struct ArgReader {
  const JxFormatArg* args;
  size_t count;
  size_t next = 0;
  // Past the end it yields a signed 0, which a number conversion prints as 0 and ConvertText as
  // "(null)".
  JxFormatArg Take() { return next < count ? args[next++] : JxFormatArg(); }
};

unsigned long long AsBits(const JxFormatArg& a) {
  switch (a.kind) {
    case JxFormatArg::kSigned: return static_cast<unsigned long long>(a.s);
    case JxFormatArg::kUnsigned: return a.u;
    case JxFormatArg::kReal: return static_cast<unsigned long long>(static_cast<long long>(a.r));
    case JxFormatArg::kText: return reinterpret_cast<uintptr_t>(a.text);
    case JxFormatArg::kWideText: return reinterpret_cast<uintptr_t>(a.wide);
    case JxFormatArg::kPointer: return reinterpret_cast<uintptr_t>(a.pointer);
  }
  return 0;
}

double AsReal(const JxFormatArg& a) {
  switch (a.kind) {
    case JxFormatArg::kReal: return a.r;
    case JxFormatArg::kSigned: return static_cast<double>(a.s);
    case JxFormatArg::kUnsigned: return static_cast<double>(a.u);
    default: return 0;
  }
}

// Writes the conversion with any '*' already resolved: flags "-" and width 6 give "%-6", to which
// the caller adds the length and letter.
std::string Prefix(const Conversion& s) {
  std::string p = "%" + s.flags;
  if (s.width >= 0) p += std::to_string(s.width);
  if (s.precision >= 0) p += "." + std::to_string(s.precision);
  return p;
}

// Pads text to the width, on the right with "-".
void AppendPadded(std::string& out, const std::string& text, const Conversion& s) {
  size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
  bool left = s.flags.find('-') != std::string::npos;
  if (!left && text.size() < width) out.append(width - text.size(), ' ');
  out += text;
  if (left && text.size() < width) out.append(width - text.size(), ' ');
}

// Cuts to at most `bytes` without splitting a UTF-8 sequence.
std::string CutText(const char* text, int precision) {
  size_t length = std::strlen(text);
  if (precision < 0 || static_cast<size_t>(precision) >= length) return std::string(text, length);
  // Steps back while the first byte left out is a continuation byte. "aéé" is 5 bytes; precision 4
  // would split the second "é", so the cut moves to 3 and leaves "aé".
  size_t cut = static_cast<size_t>(precision);
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text, cut);
}

// The pattern asks for "ll" at every size, so the value is first cut to its own size and widened
// again. 300 under "%hhd" keeps the low byte 0x2C and prints 44; -1 under "%hu" prints 65535.
void ConvertInteger(std::string& out, const Conversion& s, const JxFormatArg& a) {
  unsigned long long bits = AsBits(a);
  bool isSigned = s.conversion == 'd' || s.conversion == 'i';
  std::string pattern = Prefix(s) + "ll" + s.conversion;
  switch (s.bits) {
    case 8:
      if (isSigned) AppendPrintf(out, pattern.c_str(), static_cast<long long>(static_cast<int8_t>(bits)));
      else AppendPrintf(out, pattern.c_str(), static_cast<unsigned long long>(static_cast<uint8_t>(bits)));
      break;
    case 16:
      if (isSigned) AppendPrintf(out, pattern.c_str(), static_cast<long long>(static_cast<int16_t>(bits)));
      else AppendPrintf(out, pattern.c_str(), static_cast<unsigned long long>(static_cast<uint16_t>(bits)));
      break;
    case 32:
      if (isSigned) AppendPrintf(out, pattern.c_str(), static_cast<long long>(static_cast<int32_t>(bits)));
      else AppendPrintf(out, pattern.c_str(), static_cast<unsigned long long>(static_cast<uint32_t>(bits)));
      break;
    default:
      if (isSigned) AppendPrintf(out, pattern.c_str(), static_cast<long long>(bits));
      else AppendPrintf(out, pattern.c_str(), bits);
      break;
  }
}

// The argument's own type decides how text is read, so wide text under "%s" is still converted. An
// untyped pointer follows the conversion instead and must lead to zero-terminated text.
void ConvertText(std::string& out, const Conversion& s, const JxFormatArg& a) {
  std::string text;
  if (a.kind == JxFormatArg::kWideText) {
    text = a.wide ? JxUtf8FromWide(a.wide) : std::string("(null)");
  } else if (a.kind == JxFormatArg::kText) {
    text = a.text ? std::string(a.text) : std::string("(null)");
  } else if (a.kind == JxFormatArg::kPointer && !a.pointer) {
    text = "(null)";
  } else if (a.kind == JxFormatArg::kPointer && s.wide) {
    text = JxUtf8FromWide(static_cast<const char16_t*>(a.pointer));
  } else if (a.kind == JxFormatArg::kPointer) {
    text = static_cast<const char*>(a.pointer);
  } else {
    text = "(null)";  // a number where text belongs
  }
  AppendPadded(out, CutText(text.c_str(), s.precision), s);
}

void ConvertChar(std::string& out, const Conversion& s, const JxFormatArg& a) {
  unsigned long long code = AsBits(a);
  std::string text;
  if (s.wide) {
    char16_t w[2] = {static_cast<char16_t>(code & 0xFFFF), 0};
    text = JxUtf8FromWide(w);
    // A zero character still counts as one character, so it is put out as a single zero byte.
    if (w[0] == 0) text.assign(1, '\0');
  } else {
    text.assign(1, static_cast<char>(code & 0xFF));
  }
  AppendPadded(out, text, s);
}

void ConvertPointer(std::string& out, const Conversion& s, const JxFormatArg& a) {
  std::string text;
  // The digits are fixed at 16; of the conversion's fields only the width and "-" have an effect,
  // through AppendPadded.
  AppendPrintf(text, "%016llX", AsBits(a));
  AppendPadded(out, text, s);
}

// Reads a conversion after '%'; returns false when it is not one (the text
// is then copied as it stands).
bool ParseConversion(const char*& p, Conversion& s, ArgReader& reader) {
  while (*p && std::strchr("-+ #0", *p)) s.flags += *p++;
  // A width from the arguments that is negative means "-"; a negative
  // precision counts as none.
  auto number = [&](int& value, bool isWidth) {
    if (*p == '*') {
      ++p;
      JxFormatArg a = reader.Take();
      long long v = static_cast<long long>(AsBits(a));
      // Reads the number as a 32-bit int, so an unsigned 4294967295 counts as -1. As a width that
      // becomes flag "-" with width 1.
      if (a.kind == JxFormatArg::kSigned || a.kind == JxFormatArg::kUnsigned) v = static_cast<int32_t>(v);
      if (v < 0) {
        if (!isWidth) {
          value = -1;
          return;
        }
        s.flags += '-';
        v = -v;
      }
      value = static_cast<int>(v > kLimit ? kLimit : v);
      return;
    }
    if (*p < '0' || *p > '9') return;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
      // Stops growing past the limit but still consumes the digits: "1234567" stops at 123456, the
      // 7 is skipped and the value becomes 100000.
      if (v <= kLimit) v = v * 10 + (*p - '0');
      ++p;
    }
    value = static_cast<int>(v > kLimit ? kLimit : v);
  };
  number(s.width, true);
  if (*p == '.') {
    ++p;
    // A dot without digits means precision 0, since number() then leaves the value alone.
    s.precision = 0;
    number(s.precision, false);
  }
  // Length.
  if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
    // The longer prefixes are tested before the lone "I", which would otherwise leave "64"
    // standing where the letter belongs.
    s.bits = 64;
    p += 3;
  } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
    s.bits = 32;
    p += 3;
  } else if (p[0] == 'I' || p[0] == 'z' || p[0] == 't' || p[0] == 'j') {
    s.bits = 64;
    ++p;
  } else if (p[0] == 'h' && p[1] == 'h') {
    s.bits = 8;
    p += 2;
  } else if (p[0] == 'h') {
    s.bits = 16;
    ++p;
  } else if (p[0] == 'l' && p[1] == 'l') {
    s.bits = 64;
    p += 2;
  } else if (p[0] == 'l' || p[0] == 'w') {
    s.bits = 32;
    s.wide = true;
    ++p;
  } else if (p[0] == 'L' || p[0] == 'q') {
    s.bits = 64;
    ++p;
  }
  // The end of the format is tested first because strchr also finds the terminating zero.
  if (!*p || !std::strchr("diouxXcCsSeEfFgGaApn", *p)) return false;
  s.conversion = *p++;
  if (s.conversion == 'C' || s.conversion == 'S') {
    s.wide = true;
    s.conversion = static_cast<char>(s.conversion - 'A' + 'a');
  }
  return true;
}

}  // namespace jx_format_impl

void JxFormatAppend(std::string& out, const char* format, const JxFormatArg* args, size_t count) {
  using namespace jx_format_impl;
  if (!format) return;
  ArgReader reader{args, count};
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      const char* run = p;
      while (*p && *p != '%') ++p;
      out.append(run, static_cast<size_t>(p - run));
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    Conversion s;
    if (!ParseConversion(p, s, reader)) {
      // Copies from the '%' up to where parsing stopped; the loop goes on from there. "%5y" gives
      // "%5" here and "y" as plain text.
      out.append(start, static_cast<size_t>(p - start));
      continue;
    }
    switch (s.conversion) {
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        ConvertInteger(out, s, reader.Take());
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        AppendPrintf(out, (Prefix(s) + s.conversion).c_str(), AsReal(reader.Take()));
        break;
      case 's': ConvertText(out, s, reader.Take()); break;
      case 'c': ConvertChar(out, s, reader.Take()); break;
      case 'p': ConvertPointer(out, s, reader.Take()); break;
      // The argument is still taken so that the ones after it stay in step.
      case 'n': reader.Take(); break;  // never writes through an argument
    }
  }
}
