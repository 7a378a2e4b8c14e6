/*
 * Turns GUIDs into braced text, parses them back, and makes random ones. The text work sits in
 * templates over the character type, so the wide COM entry points and the 8-bit ones share one
 * formatter and one strict parser. Parsing goes through ParseInto, which decides the failure code
 * and what the caller's GUID holds afterwards. Random GUIDs take their bytes from the kernel and
 * have the version and variant bits forced in.
 */
#include "platform/com/Guid.h"

#include "platform/com/ComRuntime.h"

#include <sys/random.h>

#include <cerrno>

namespace jx_guid_impl {

// Fills 38 characters of the braced form.
template <class Char>
void FormatGuid(const GUID& g, Char* out) {
  static const char kHex[] = "0123456789ABCDEF";
  int n = 0;
  // Writes the highest digit first, so leading zeros are kept: put(0x2F, 2) shifts by 4 for '2',
  // then by 0 for 'F'.
  auto put = [&](uint64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) out[n++] = static_cast<Char>(kHex[(value >> (i * 4)) & 0xF]);
  };
  out[n++] = '{';
  put(g.Data1, 8);
  out[n++] = '-';
  put(g.Data2, 4);
  out[n++] = '-';
  put(g.Data3, 4);
  out[n++] = '-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out[n++] = '-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  out[n++] = '}';
}

// Gives 0 to 15, or -1 for a character that is not a hex digit.
template <class Char>
int HexValue(Char c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

// Strict parse of the 38-character braced form followed by the terminator.
template <class Char>
bool ParseGuid(const Char* text, GUID* out) {
  // The length is checked before any fixed position is read, so a short text is never read past
  // its terminator.
  for (int i = 0; i < JX_GUID_TEXT_LENGTH; ++i)
    if (text[i] == 0) return false;
  if (text[JX_GUID_TEXT_LENGTH] != 0) return false;
  if (text[0] != '{' || text[37] != '}') return false;
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
  int pos = 1;
  // A bad digit only clears this flag; the walk goes on so that pos stays in step with the layout.
  bool ok = true;
  auto take = [&](int digits) {
    uint64_t value = 0;
    for (int i = 0; i < digits; ++i) {
      int v = HexValue(text[pos++]);
      if (v < 0) ok = false;
      value = (value << 4) | static_cast<uint64_t>(v < 0 ? 0 : v);
    }
    return value;
  };
  GUID g{};
  g.Data1 = static_cast<DWORD>(take(8));
  // Each lone step skips a dash whose place was checked above: digits fill 1 to 8, the dash is at
  // 9, the next group starts at 10.
  ++pos;
  g.Data2 = static_cast<WORD>(take(4));
  ++pos;
  g.Data3 = static_cast<WORD>(take(4));
  ++pos;
  g.Data4[0] = static_cast<BYTE>(take(2));
  g.Data4[1] = static_cast<BYTE>(take(2));
  ++pos;
  for (int i = 2; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(take(2));
  // The result is written only on full success, so a failed parse leaves what ParseInto stored
  // there.
  if (!ok) return false;
  *out = g;
  return true;
}

// On failure to allocate, *text is left null; on success the caller owns the memory.
HRESULT AllocGuidText(REFGUID guid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc((JX_GUID_TEXT_LENGTH + 1) * sizeof(OLECHAR)));
  if (!*text) return E_OUTOFMEMORY;
  StringFromGUID2(guid, *text, JX_GUID_TEXT_LENGTH + 1);
  return S_OK;
}

// Stores GUID_NULL first, so both a null text and a failed parse leave a defined value. The caller
// picks the failure code.
template <class Char>
HRESULT ParseInto(const Char* text, GUID* guid, HRESULT failure) {
  if (!guid) return E_INVALIDARG;
  *guid = GUID_NULL;
  if (!text) return S_OK;
  return ParseGuid(text, guid) ? S_OK : failure;
}

}  // namespace jx_guid_impl

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax) {
  if (!text || cchMax < JX_GUID_TEXT_LENGTH + 1) return 0;
  jx_guid_impl::FormatGuid(guid, text);
  text[JX_GUID_TEXT_LENGTH] = 0;
  return JX_GUID_TEXT_LENGTH + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) { return jx_guid_impl::AllocGuidText(clsid, text); }
HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return jx_guid_impl::AllocGuidText(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  return jx_guid_impl::ParseInto(text, clsid, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) { return jx_guid_impl::ParseInto(text, iid, E_INVALIDARG); }

std::string JxGuidToString(REFGUID guid) {
  std::string text(JX_GUID_TEXT_LENGTH, ' ');
  jx_guid_impl::FormatGuid(guid, text.data());
  return text;
}

HRESULT JxGuidFromString(const char* text, GUID* guid) {
  return jx_guid_impl::ParseInto(text, guid, CO_E_CLASSSTRING);
}

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  // Collected in a local buffer so that a failure leaves the caller's GUID untouched.
  BYTE bytes[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // continues from what has arrived.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    got += static_cast<size_t>(n);
  }
  guid->Data1 = static_cast<DWORD>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24));
  guid->Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
  // The top four bits become version 4: 0xABCD turns into 0x4BCD.
  guid->Data3 = static_cast<WORD>(((bytes[6] | (bytes[7] << 8)) & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) guid->Data4[i] = bytes[8 + i];
  // The top two bits become binary 10, so this byte ends up between 0x80 and 0xBF: 0xFF turns into
  // 0xBF.
  guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}
