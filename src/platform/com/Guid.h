// Globally unique identifiers: the 16-byte GUID with its exact field layout,
// the IID/CLSID aliases, comparison, and the braced text form
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} used in settings files.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must stay 16 bytes");

typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// Defines a GUID constant in a header; every translation unit sees one object.
#define JX_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
constexpr bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

JX_DEFINE_GUID(GUID_NULL, 0x00000000, 0x0000, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0);
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// Result of CLSIDFromString for text that is not a braced GUID.
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

// Characters of the braced text, without the terminator.
constexpr int JX_GUID_TEXT_LENGTH = 38;

// Writes the braced upper-case text with its terminator; returns the number
// of characters written including the terminator (39), or 0 when cchMax is
// too small or an argument is null.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
// The braced text in memory from CoTaskMemAlloc (free with CoTaskMemFree).
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);

// Parse exactly the braced form (hex digits of either case). A null text
// gives GUID_NULL. Anything else (wrong length, missing braces or dashes,
// a non-hex digit) leaves the result GUID_NULL and fails: CLSIDFromString
// with CO_E_CLASSSTRING, IIDFromString with E_INVALIDARG.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);

// The same on 8-bit text, which is how settings files and logs carry GUIDs.
std::string JxGuidToString(REFGUID guid);
HRESULT JxGuidFromString(const char* text, GUID* guid);

// A new random GUID (version 4, RFC 4122 variant).
HRESULT CoCreateGuid(GUID* guid);
