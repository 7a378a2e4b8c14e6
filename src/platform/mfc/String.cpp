#include "platform/mfc/String.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstring>

namespace jx_string_impl {

constexpr const char* kWhiteSpace = " \t\n\r\v\f";

// Pointer values below 0x10000 are resource numbers in the original's
// calling convention, never text; they are treated as the empty text rather
// than read.
bool IsText(LPCSTR text) { return reinterpret_cast<uintptr_t>(text) >= 0x10000; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace jx_string_impl

using jx_string_impl::IsText;

CString::CString(LPCSTR text) {
  if (IsText(text)) m_text = text;
}

CString::CString(LPCSTR text, int length) {
  if (IsText(text) && length > 0) m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) {}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_text.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(LPCWSTR text) {
  if (text) m_text = JxUtf8FromWide(text);
}

CString& CString::operator=(LPCSTR text) {
  if (!IsText(text))
    m_text.clear();
  else
    m_text = text;  // std::string copes with text inside itself
  return *this;
}

CString& CString::operator=(char ch) {
  m_text.assign(1, ch);
  return *this;
}

CString& CString::operator=(LPCWSTR text) {
  m_text = text ? JxUtf8FromWide(text) : std::string();
  return *this;
}

CString& CString::operator+=(const CString& text) {
  m_text += text.m_text;
  return *this;
}

CString& CString::operator+=(LPCSTR text) {
  if (IsText(text)) m_text += text;
  return *this;
}

CString& CString::operator+=(char ch) {
  m_text += ch;
  return *this;
}

char CString::GetAt(int index) const {
  return (index >= 0 && index < GetLength()) ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) m_text[static_cast<size_t>(index)] = ch;
}

LPSTR CString::GetBuffer() { return m_text.data(); }

LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength), '\0');
  return m_text.data();
}

LPSTR CString::GetBufferSetLength(int length) {
  m_text.resize(static_cast<size_t>(std::max(length, 0)), '\0');
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0)
    m_text.resize(std::strlen(m_text.c_str()));
  else if (static_cast<size_t>(newLength) < m_text.size())
    m_text.resize(static_cast<size_t>(newLength));
}

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_text.data(), count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const {
  int length = GetLength();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first > length) return CString();
  if (count > length - first) count = length - first;
  return CString(m_text.data() + first, count);
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_text.data() + GetLength() - count, count);
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t at = m_text.find(ch, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR sub, int start) const {
  if (!IsText(sub) || start < 0 || start > GetLength()) return -1;
  size_t at = m_text.find(sub, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  size_t at = m_text.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCSTR charSet) const {
  if (!IsText(charSet) || !*charSet) return -1;
  size_t at = m_text.find_first_of(charSet);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char oldCh, char newCh) {
  if (oldCh == newCh) return 0;
  int count = 0;
  for (char& c : m_text)
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText) {
  if (!IsText(oldText) || !*oldText) return 0;
  std::string from = oldText;
  std::string to = IsText(newText) ? newText : "";
  std::string result;
  int count = 0;
  size_t pos = 0;
  for (size_t at; (at = m_text.find(from, pos)) != std::string::npos; pos = at + from.size()) {
    result.append(m_text, pos, at - pos);
    result += to;
    ++count;
  }
  if (count) {
    result.append(m_text, pos, std::string::npos);
    m_text.swap(result);
  }
  return count;
}

int CString::Remove(char ch) {
  size_t before = m_text.size();
  m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
  return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch) {
  index = std::clamp(index, 0, GetLength());
  m_text.insert(m_text.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, LPCSTR text) {
  index = std::clamp(index, 0, GetLength());
  if (IsText(text)) m_text.insert(static_cast<size_t>(index), std::string(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  int length = GetLength();
  if (index < 0) index = 0;
  if (count < 0) count = 0;
  if (index < length && count > 0) {
    if (count > length - index) count = length - index;
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

CString& CString::MakeUpper() {
  for (char& c : m_text) c = jx_string_impl::AsciiUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_text) c = jx_string_impl::AsciiLower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  // Each multi-byte sequence is now backwards (continuation bytes before
  // its lead byte): turn each one round again.
  size_t i = 0;
  while (i < m_text.size()) {
    size_t j = i;
    while (j < m_text.size() && (static_cast<unsigned char>(m_text[j]) & 0xC0) == 0x80) ++j;
    if (j > i && j < m_text.size() && (static_cast<unsigned char>(m_text[j]) & 0xC0) == 0xC0) {
      std::reverse(m_text.begin() + static_cast<std::ptrdiff_t>(i), m_text.begin() + static_cast<std::ptrdiff_t>(j) + 1);
      i = j + 1;
    } else {
      i = j == i ? i + 1 : j;
    }
  }
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCSTR targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft() { return TrimLeft(jx_string_impl::kWhiteSpace); }

CString& CString::TrimLeft(char target) {
  size_t at = m_text.find_first_not_of(target);
  m_text.erase(0, at == std::string::npos ? m_text.size() : at);
  return *this;
}

CString& CString::TrimLeft(LPCSTR targets) {
  if (!IsText(targets) || !*targets) return *this;
  size_t at = m_text.find_first_not_of(targets);
  m_text.erase(0, at == std::string::npos ? m_text.size() : at);
  return *this;
}

CString& CString::TrimRight() { return TrimRight(jx_string_impl::kWhiteSpace); }

CString& CString::TrimRight(char target) {
  size_t at = m_text.find_last_not_of(target);
  m_text.erase(at == std::string::npos ? 0 : at + 1);
  return *this;
}

CString& CString::TrimRight(LPCSTR targets) {
  if (!IsText(targets) || !*targets) return *this;
  size_t at = m_text.find_last_not_of(targets);
  m_text.erase(at == std::string::npos ? 0 : at + 1);
  return *this;
}

int CString::Compare(LPCSTR other) const {
  return jx_string_impl::Sign(std::strcmp(m_text.c_str(), IsText(other) ? other : ""));
}

int CString::CompareNoCase(LPCSTR other) const {
  const char* a = m_text.c_str();
  const char* b = IsText(other) ? other : "";
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(jx_string_impl::AsciiLower(*a));
    unsigned char y = static_cast<unsigned char>(jx_string_impl::AsciiLower(*b));
    if (x != y || x == 0) return x < y ? -1 : x > y ? 1 : 0;
  }
}

int CString::Collate(LPCSTR other) const {
  return jx_string_impl::Sign(std::strcoll(m_text.c_str(), IsText(other) ? other : ""));
}

CString CString::Tokenize(LPCSTR tokens, int& start) const {
  if (start < 0) return CString();
  if (!IsText(tokens) || !*tokens) {
    if (start < GetLength()) return Mid(start);
  } else if (start < GetLength()) {
    const char* from = m_text.c_str() + start;
    int including = static_cast<int>(std::strspn(from, tokens));
    if (start + including < GetLength()) {
      int excluding = static_cast<int>(std::strcspn(from + including, tokens));
      int first = start + including;
      start = first + excluding + 1;
      return Mid(first, excluding);
    }
  }
  start = -1;
  return CString();
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
