// Length-prefixed UTF-16 strings as component interfaces pass them: a 32-bit
// byte count sits just before the first character and the text is followed by
// a 16-bit terminator. A null BSTR is an empty string.
#pragma once

#include "platform/com/Guid.h"

#include <string>
#include <string_view>

typedef OLECHAR* BSTR;

BSTR SysAllocString(const OLECHAR* text);
// `length` characters from text, or zeroed characters when text is null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Conversions between 8-bit (UTF-8) text and BSTRs. Malformed input becomes
// U+FFFD; the caller frees the BSTR with SysFreeString.
BSTR JxBstrFromUtf8(std::string_view text);
std::string JxUtf8FromBstr(BSTR text);
// The same for zero-terminated wide text (null gives the empty text).
std::string JxUtf8FromWide(const OLECHAR* text);
std::u16string JxWideFromUtf8(std::string_view text);
