/*
 * Manages the lifetime of VARIANT values and converts them between types. A conversion first
 * reduces the source to a Value with one of a few shapes, then a To... helper turns that shape
 * into the target type with range checks, so no pair of types needs code of its own. Interface
 * pointers bypass this path and only gain a reference. VariantChangeType builds its result apart
 * and replaces the destination after success, so a failed conversion leaves the destination as it
 * was. Strings and interface references are owned by the variant that holds them, and VariantClear
 * gives them up.
 */
#include "platform/com/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace jx_variant_impl {

// Decides which types may be cleared, copied or used as a source. By-reference values pass
// whatever they point to, unless they are arrays. VT_NULL and VT_ERROR pass too, though Read has
// no conversion for them.
bool IsSupported(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BSTR:
    case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
      return true;
    default:
      return (vt & VT_BYREF) != 0 && (vt & VT_ARRAY) == 0;
  }
}

// A source value reduced to one of three shapes.
struct Value {
  // Selects which one of the fields below is meaningful; the others keep their defaults.
  enum Kind { Signed, Unsigned, Real, Text, Boolean } kind = Signed;
  LONGLONG s = 0;
  ULONGLONG u = 0;
  double r = 0;
  std::string text;
  bool b = false;
};

// Signed and unsigned sources stay in separate 64-bit fields, so the full range of both VT_I8 and
// VT_UI8 survives without rounding. Types not listed have no value to convert and give
// DISP_E_TYPEMISMATCH.
HRESULT Read(const VARIANT& v, Value& out) {
  switch (v.vt) {
    // An empty variant counts as 0 for numbers and booleans; ToText treats it separately.
    case VT_EMPTY: out.kind = Value::Signed; out.s = 0; return S_OK;
    case VT_I1: out.kind = Value::Signed; out.s = v.cVal; return S_OK;
    case VT_I2: out.kind = Value::Signed; out.s = v.iVal; return S_OK;
    case VT_I4: out.kind = Value::Signed; out.s = v.lVal; return S_OK;
    case VT_INT: out.kind = Value::Signed; out.s = v.intVal; return S_OK;
    case VT_I8: out.kind = Value::Signed; out.s = v.llVal; return S_OK;
    case VT_UI1: out.kind = Value::Unsigned; out.u = v.bVal; return S_OK;
    case VT_UI2: out.kind = Value::Unsigned; out.u = v.uiVal; return S_OK;
    case VT_UI4: out.kind = Value::Unsigned; out.u = v.ulVal; return S_OK;
    case VT_UINT: out.kind = Value::Unsigned; out.u = v.uintVal; return S_OK;
    case VT_UI8: out.kind = Value::Unsigned; out.u = v.ullVal; return S_OK;
    case VT_R4: out.kind = Value::Real; out.r = v.fltVal; return S_OK;
    case VT_R8: out.kind = Value::Real; out.r = v.dblVal; return S_OK;
    case VT_BOOL: out.kind = Value::Boolean; out.b = v.boolVal != VARIANT_FALSE; return S_OK;
    case VT_BSTR: out.kind = Value::Text; out.text = JxUtf8FromBstr(v.bstrVal); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Strips spaces and tabs only, so a line break still makes a number invalid. For a blank text the
// result is empty.
std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

// Folds only A to Z, so the result does not depend on the locale.
bool EqualsNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Text to a number: integers exactly, anything else as a real.
HRESULT ParseNumber(Value& v) {
  std::string t = Trimmed(v.text);
  if (t.empty()) return DISP_E_TYPEMISMATCH;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  if (*first == '+') ++first;
  LONGLONG s;
  auto ri = std::from_chars(first, last, s);
  // The whole text must be consumed: "12abc" stops at 'a' and is refused, while "1e3" fails both
  // integer attempts and becomes the real 1000.
  if (ri.ec == std::errc() && ri.ptr == last) {
    v.kind = Value::Signed;
    v.s = s;
    return S_OK;
  }
  // Reached by values above the signed range, such as 18446744073709551615, which would lose
  // digits as a real.
  ULONGLONG u;
  auto ru = std::from_chars(first, last, u);
  if (ru.ec == std::errc() && ru.ptr == last) {
    v.kind = Value::Unsigned;
    v.u = u;
    return S_OK;
  }
  double r;
  auto rr = std::from_chars(first, last, r);
  if (rr.ec == std::errc() && rr.ptr == last) {
    v.kind = Value::Real;
    v.r = r;
    return S_OK;
  }
  return rr.ec == std::errc::result_out_of_range ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
}

// Whole number in [lo, hi]; reals round half to even.
HRESULT ToInteger(Value v, long double lo, long double hi, LONGLONG& sOut, ULONGLONG& uOut, bool wantSigned) {
  if (v.kind == Value::Text) {
    HRESULT hr = ParseNumber(v);
    if (FAILED(hr)) return hr;
  }
  long double x;
  switch (v.kind) {
    case Value::Signed: x = static_cast<long double>(v.s); break;
    case Value::Unsigned: x = static_cast<long double>(v.u); break;
    // True is -1, the same value as VARIANT_TRUE.
    case Value::Boolean: x = v.b ? -1 : 0; break;
    default:
      // NaN compares false with both limits and would slip through the range check below, so it is
      // refused here. Infinities are caught by that check.
      if (std::isnan(v.r)) return DISP_E_OVERFLOW;
      // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. Rounding comes before the range
      // check, so 255.4 still fits a byte and 255.6 does not.
      x = std::nearbyint(static_cast<long double>(v.r));
      break;
  }
  if (x < lo || x > hi) return DISP_E_OVERFLOW;
  if (wantSigned)
    sOut = v.kind == Value::Signed ? v.s : static_cast<LONGLONG>(x);
  else
    uOut = v.kind == Value::Unsigned ? v.u : static_cast<ULONGLONG>(x);
  return S_OK;
}

// Follows the same steps as ToInteger without a range check; the limit for VT_R4 is applied in
// Convert. 64-bit integers beyond 53 significant bits are rounded to the nearest double.
HRESULT ToReal(Value v, double& out) {
  if (v.kind == Value::Text) {
    HRESULT hr = ParseNumber(v);
    if (FAILED(hr)) return hr;
  }
  switch (v.kind) {
    case Value::Signed: out = static_cast<double>(v.s); break;
    case Value::Unsigned: out = static_cast<double>(v.u); break;
    case Value::Boolean: out = v.b ? -1.0 : 0.0; break;
    default: out = v.r; break;
  }
  return S_OK;
}

HRESULT ToText(const Value& v, VARTYPE sourceType, USHORT flags, std::string& out) {
  char buffer[64];
  switch (v.kind) {
    case Value::Signed: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v.s)); break;
    case Value::Unsigned: std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v.u)); break;
    case Value::Real:
      // The digit count follows the source's precision: a float holding 0.1 prints as 0.1, without
      // the stray digits its widening to double would show.
      std::snprintf(buffer, sizeof buffer, sourceType == VT_R4 ? "%.7g" : "%.15g", v.r);
      break;
    case Value::Boolean:
      if (flags & VARIANT_ALPHABOOL)
        std::snprintf(buffer, sizeof buffer, "%s", v.b ? "True" : "False");
      else
        std::snprintf(buffer, sizeof buffer, "%s", v.b ? "-1" : "0");
      break;
    case Value::Text: out = v.text; return S_OK;
  }
  // Read turned an empty variant into 0, so the source type is needed here to give an empty string
  // instead of "0".
  out = sourceType == VT_EMPTY ? std::string() : std::string(buffer);
  return S_OK;
}

// Accepts the words true and false in either case, then any number, where nonzero means true:
// "0.5" gives true, "yes" gives DISP_E_TYPEMISMATCH.
HRESULT ToBool(Value v, bool& out) {
  if (v.kind == Value::Text) {
    std::string t = Trimmed(v.text);
    if (EqualsNoCase(t, "true")) {
      out = true;
      return S_OK;
    }
    if (EqualsNoCase(t, "false")) {
      out = false;
      return S_OK;
    }
    HRESULT hr = ParseNumber(v);
    if (FAILED(hr)) return hr;
  }
  switch (v.kind) {
    case Value::Signed: out = v.s != 0; break;
    case Value::Unsigned: out = v.u != 0; break;
    case Value::Real: out = v.r != 0; break;
    default: out = v.b; break;
  }
  return S_OK;
}

// Fills result with a value of type vt that owns its contents. On failure result is VT_EMPTY and
// owns nothing, so the caller need not clear it.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& result) {
  VariantInit(&result);
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    result.vt = vt;
    // The pointer is carried over unchanged and only the tag differs; no QueryInterface is made.
    // The extra reference belongs to result.
    result.punkVal = src.punkVal;
    if (result.punkVal) result.punkVal->AddRef();
    return S_OK;
  }
  if (vt == VT_EMPTY) return src.vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
  Value v;
  HRESULT hr = Read(src, v);
  if (FAILED(hr)) return hr;
  LONGLONG s = 0;
  ULONGLONG u = 0;
  constexpr long double kMinI64 = static_cast<long double>(std::numeric_limits<LONGLONG>::min());
  constexpr long double kMaxI64 = static_cast<long double>(std::numeric_limits<LONGLONG>::max());
  constexpr long double kMaxU64 = static_cast<long double>(std::numeric_limits<ULONGLONG>::max());
  switch (vt) {
    case VT_I1: hr = ToInteger(v, -128, 127, s, u, true); result.cVal = static_cast<CHAR>(s); break;
    case VT_I2: hr = ToInteger(v, -32768, 32767, s, u, true); result.iVal = static_cast<SHORT>(s); break;
    case VT_I4:
    // Both 32-bit tags can share one store because the members of the union overlap.
    case VT_INT: hr = ToInteger(v, INT32_MIN, INT32_MAX, s, u, true); result.lVal = static_cast<LONG>(s); break;
    case VT_I8: hr = ToInteger(v, kMinI64, kMaxI64, s, u, true); result.llVal = s; break;
    case VT_UI1: hr = ToInteger(v, 0, 255, s, u, false); result.bVal = static_cast<BYTE>(u); break;
    case VT_UI2: hr = ToInteger(v, 0, 65535, s, u, false); result.uiVal = static_cast<USHORT>(u); break;
    case VT_UI4:
    case VT_UINT: hr = ToInteger(v, 0, UINT32_MAX, s, u, false); result.ulVal = static_cast<ULONG>(u); break;
    case VT_UI8: hr = ToInteger(v, 0, kMaxU64, s, u, false); result.ullVal = u; break;
    case VT_R4: {
      double d = 0;
      hr = ToReal(v, d);
      // Only finite values are tested, so infinity and NaN pass through to the float.
      if (SUCCEEDED(hr) && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) hr = DISP_E_OVERFLOW;
      result.fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8: hr = ToReal(v, result.dblVal); break;
    case VT_BOOL: {
      bool b = false;
      hr = ToBool(v, b);
      result.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_BSTR: {
      std::string text;
      hr = ToText(v, src.vt, flags, text);
      if (SUCCEEDED(hr)) {
        result.bstrVal = JxBstrFromUtf8(text);
        if (!result.bstrVal) hr = E_OUTOFMEMORY;
      }
      break;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) {
    // A failed case may already have stored something in the union, so it is wiped before
    // returning.
    VariantInit(&result);
    return hr;
  }
  // The tag is set last, once the value is known to be good.
  result.vt = vt;
  return S_OK;
}

}  // namespace jx_variant_impl

// Overwrites without freeing anything, so it suits fresh storage or a variant whose contents were
// already given up.
void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (!jx_variant_impl::IsSupported(v->vt)) return DISP_E_BADVARTYPE;
  // Only these tags own something. A by-reference string carries a different tag value and is
  // merely reset, leaving its target alone.
  if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
    if (v->punkVal) v->punkVal->Release();
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Without this, clearing dest below would destroy the source before it was copied.
  if (dest == src) return S_OK;
  if (!jx_variant_impl::IsSupported(src->vt)) return DISP_E_BADVARTYPE;
  // From here the old contents of dest are gone: if the string allocation fails, dest stays
  // VT_EMPTY.
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  VARIANT copy = *src;
  if (copy.vt == VT_BSTR && copy.bstrVal) {
    // Copied by stored length, so null characters inside the string are kept.
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if ((copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) && copy.punkVal) {
    copy.punkVal->AddRef();
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!jx_variant_impl::IsSupported(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT result;
  HRESULT hr;
  if (src->vt == vt) {
    // VariantCopy clears its destination first, so the uninitialised local must be made empty
    // before the call.
    VariantInit(&result);
    hr = VariantCopy(&result, src);
  } else {
    hr = jx_variant_impl::Convert(*src, flags, vt, result);
  }
  // By now result holds its own string or reference, so clearing dest cannot take away what it
  // needs, even when dest is src.
  if (FAILED(hr)) return hr;
  // Built apart first so dest may be src.
  VariantClear(dest);
  *dest = result;
  return S_OK;
}
