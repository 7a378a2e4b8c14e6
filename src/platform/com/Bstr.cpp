/*
 * Builds and reads length-prefixed UTF-16 strings and converts them to and from UTF-8. Every
 * allocation of such a string ends up in SysAllocStringLen, which lays out header, text and
 * terminator; the length and free functions step back from the text pointer into that layout, so
 * they need null or a pointer it produced. Both converters replace malformed input and go on, so
 * they report no error.
 */
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace jx_bstr_impl {

// The length word sits 4 bytes before the text; the block starts 8 bytes
// before it so the characters stay 8-byte aligned.
constexpr size_t kHeader = 8;
// Twice this is 0x7FFFFFE0, so the byte count always fits the 32-bit length word.
constexpr UINT kMaxChars = 0x3FFFFFF0u;

BYTE* BlockOf(BSTR text) { return reinterpret_cast<BYTE*>(text) - kHeader; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf16ToUtf8(const OLECHAR* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half without its
      // partner falls to the next branch.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace jx_bstr_impl

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  using namespace jx_bstr_impl;
  if (length > kMaxChars) return nullptr;
  size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  // Three characters take 8 + 6 + 2 = 16 bytes: the count 6 at offset 4, the text at offset 8 and
  // the terminator, which the count leaves out, at offset 14.
  BYTE* block = static_cast<BYTE*>(std::malloc(kHeader + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  DWORD byteCount = static_cast<DWORD>(bytes);
  std::memcpy(block + kHeader - 4, &byteCount, 4);
  BSTR result = reinterpret_cast<BSTR>(block + kHeader);
  if (text)
    std::memcpy(result, text, bytes);
  else
    std::memset(result, 0, bytes);
  result[length] = 0;
  return result;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  size_t length = 0;
  while (text[length]) ++length;
  if (length > jx_bstr_impl::kMaxChars) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  if (text) std::free(jx_bstr_impl::BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (!text) return 0;
  DWORD byteCount;
  std::memcpy(&byteCount, reinterpret_cast<BYTE*>(text) - 4, 4);
  return byteCount;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

std::u16string JxWideFromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  auto byteAt = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < n) {
    unsigned char b = byteAt(i);
    char32_t c;
    int extra;
    // C0, C1 and F5 upwards cannot start valid UTF-8, and 80 to BF are continuation bytes, so all
    // of them fall through to the single-byte replacement.
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      c = b & 0x1F;
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 0x0F;
      extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 0x07;
      extra = 3;
    } else {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    // k counts the bytes used, lead byte included, and stops before the first that does not
    // continue. E2 82 41 stops at k = 2: one U+FFFD stands for two bytes, and 41 is decoded next.
    size_t k = 1;
    for (; k <= static_cast<size_t>(extra) && i + k < n && (byteAt(i + k) & 0xC0) == 0x80; ++k)
      c = (c << 6) | (byteAt(i + k) & 0x3F);
    bool complete = k == static_cast<size_t>(extra) + 1;
    // E0 80 80 decodes to 0, which a single byte could hold, so it is refused.
    bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF));
    bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (!complete || overlong || surrogate) {
      out += u'\uFFFD';
      i += complete ? k : std::max<size_t>(k, 1);
      continue;
    }
    i += k;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

BSTR JxBstrFromUtf8(std::string_view text) {
  std::u16string wide = JxWideFromUtf8(text);
  if (wide.size() > jx_bstr_impl::kMaxChars) return nullptr;
  // Empty input gives an allocated BSTR of length 0, not null, since data() is never null here.
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string JxUtf8FromBstr(BSTR text) {
  if (!text) return std::string();
  // Goes by the stored length, so zero characters inside the text survive; JxUtf8FromWide stops at
  // the first one.
  return jx_bstr_impl::Utf16ToUtf8(text, SysStringLen(text));
}

std::string JxUtf8FromWide(const OLECHAR* text) {
  if (!text) return std::string();
  size_t length = 0;
  while (text[length]) ++length;
  return jx_bstr_impl::Utf16ToUtf8(text, length);
}
