// printf-style formatting with the rules the program's format texts were
// written for: "l" is 32 bits, "I64"/"ll" 64 bits, "I"/"z" pointer-sized,
// "%S" and "%ls" take wide text, "%p" prints 16 upper-case hex digits.
// Arguments are taken by type, so a value is converted to what its
// conversion asks for instead of being misread: a 64-bit value under "%ld"
// prints its low 32 bits and the arguments after it stay in step. Missing
// arguments print as 0 or "(null)"; "%n" writes nothing. The output grows as
// needed; widths and precisions above 100000 are cut to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

struct JxFormatArg {
  enum Kind : uint8_t { kSigned, kUnsigned, kReal, kText, kWideText, kPointer };
  Kind kind = kSigned;
  union {
    long long s;
    unsigned long long u;
    double r;
    const char* text;
    const char16_t* wide;
    const void* pointer;
  };
  JxFormatArg() : s(0) {}
};

template <class T>
JxFormatArg JxMakeFormatArg(const T& value) {
  using V = std::decay_t<T>;
  JxFormatArg a;
  if constexpr (std::is_same_v<V, bool>) {
    a.kind = JxFormatArg::kSigned;
    a.s = value ? 1 : 0;
  } else if constexpr (std::is_enum_v<V>) {
    return JxMakeFormatArg(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    a.kind = JxFormatArg::kSigned;
    a.s = value;
  } else if constexpr (std::is_integral_v<V>) {
    a.kind = JxFormatArg::kUnsigned;
    a.u = value;
  } else if constexpr (std::is_floating_point_v<V>) {
    a.kind = JxFormatArg::kReal;
    a.r = static_cast<double>(value);
  } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
    a.kind = JxFormatArg::kPointer;
    a.pointer = nullptr;
  } else if constexpr (std::is_same_v<V, char*> || std::is_same_v<V, const char*> ||
                       std::is_same_v<V, unsigned char*> || std::is_same_v<V, const unsigned char*>) {
    a.kind = JxFormatArg::kText;
    a.text = reinterpret_cast<const char*>(value);
  } else if constexpr (std::is_same_v<V, char16_t*> || std::is_same_v<V, const char16_t*>) {
    a.kind = JxFormatArg::kWideText;
    a.wide = value;
  } else if constexpr (std::is_pointer_v<V>) {
    a.kind = JxFormatArg::kPointer;
    a.pointer = reinterpret_cast<const void*>(value);
  } else if constexpr (std::is_same_v<V, std::string>) {
    a.kind = JxFormatArg::kText;
    a.text = value.c_str();
  } else {
    static_assert(std::is_arithmetic_v<V>, "this type cannot be formatted");
  }
  return a;
}

// Appends the formatted text to out.
void JxFormatAppend(std::string& out, const char* format, const JxFormatArg* args, size_t count);

template <class... Args>
std::string JxFormat(const char* format, const Args&... args) {
  std::string out;
  if constexpr (sizeof...(Args) == 0) {
    JxFormatAppend(out, format, nullptr, 0);
  } else {
    const JxFormatArg packed[] = {JxMakeFormatArg(args)...};
    JxFormatAppend(out, format, packed, sizeof...(Args));
  }
  return out;
}
