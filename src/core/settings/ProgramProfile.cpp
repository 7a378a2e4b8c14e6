/*
 * Keeps the program's settings in two INI files through the platform's profile calls, turning
 * numbers and line breaks into text and back. The free functions reach the shared profile object
 * through one atomic slot, or build a short-lived one when the slot is empty. Inside the class,
 * the number writers end in WriteIniString, which escapes, and the long, DWORD, double and path
 * readers start from ReadIniString, which unescapes. Values are not cached, so each read goes back
 * to the profile.
 */
#include "core/settings/ProgramProfile.h"

#include "platform/win/Profile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The slot does not own the object: nothing here deletes it, so whoever installs a profile must
// keep it alive until it is replaced.
std::atomic<CProgramProfile*> g_programProfile{nullptr};

}  // namespace

CProgramProfile* GetProgramProfile() { return g_programProfile.load(std::memory_order_acquire); }

// The exchange swaps in one step, and its release half pairs with the acquire in
// GetProgramProfile, so a thread that sees the new pointer also sees the finished object. Null is
// allowed and brings back the fallback.
CProgramProfile* SetProgramProfile(CProgramProfile* profile) {
  return g_programProfile.exchange(profile, std::memory_order_acq_rel);
}

namespace {

// The fallback dies on return, so `f` must hand back a value, never a pointer into the profile.
template <typename F>
auto WithProgramProfile(F f) {
  if (CProgramProfile* profile = GetProgramProfile()) return f(*profile);
  CProgramProfile fallback;
  return f(fallback);
}

}  // namespace

int ReadProgramIniInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return WithProgramProfile([&](CProgramProfile& p) { return p.ReadIniInt(section, key, defaultValue); });
}

CString ReadProgramIniString(LPCSTR section, LPCSTR key, LPCSTR defaultValue) {
  return WithProgramProfile([&](CProgramProfile& p) { return p.ReadIniString(section, key, defaultValue); });
}

BOOL WriteProgramIniString(LPCSTR section, LPCSTR key, LPCSTR text) {
  return WithProgramProfile([&](CProgramProfile& p) {
    // A null key goes straight to the platform, which then removes the section; `text` is ignored
    // and an override of WriteIniString does not see the call.
    if (!key) return WritePrivateProfileString(section, nullptr, nullptr, p.IniPath().c_str());
    return p.WriteIniString(section, key, text, nullptr);
  });
}

BOOL WriteProgramIniInt(LPCSTR section, LPCSTR key, int value) {
  return WithProgramProfile([&](CProgramProfile& p) { return p.WriteIniInt(section, key, value, nullptr); });
}

std::string EscapeIniLineBreaks(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    // The pair is tested before the lone characters, otherwise CR LF would be stored as two
    // breaks.
    if (*p == '\r' && p[1] == '\n') {
      out += "\\\\n";
      ++p;
    } else if (*p == '\n' || *p == '\r') {
      // A lone break would be refused by the profile (it would start a new
      // line in the file); stored the same way, it reads back as LF.
      out += "\\\\n";
    } else {
      out += *p;
    }
  }
  return out;
}

std::string UnescapeIniLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\\\\n") == 0) {
      out += '\n';
      // With the loop's own step this passes all three characters of the mark.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void CopyTextCut(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return;
  size_t n = std::strlen(text);
  if (n >= static_cast<size_t>(size)) {
    // If the first byte left out is a continuation byte, the cut falls inside a character, so it
    // moves back to that character's lead byte. With size 5 and "abc" plus a two-byte letter, n
    // goes from 4 to 3 and "abc" remains.
    n = static_cast<size_t>(size) - 1;
    // Never leave half a UTF-8 character at the end.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

CProgramProfile::CProgramProfile()
    : m_iniPath(JxProfilePath(kProgramIniName)), m_crmIniPath(JxProfilePath(kCrmIniName)) {}

int CProgramProfile::ReadIniInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, m_iniPath.c_str()));
}

int CProgramProfile::ReadIniStringToBuffer(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return static_cast<int>(
      GetPrivateProfileString(section, key, defaultValue, buffer, static_cast<DWORD>(size), m_iniPath.c_str()));
}

CString CProgramProfile::ReadIniString(LPCSTR section, LPCSTR key, LPCSTR defaultValue) {
  // The limit applies to the stored form, where each line break takes three characters.
  std::vector<char> buffer(kIniStringLimit);
  GetPrivateProfileString(section, key, defaultValue, buffer.data(), kIniStringLimit, m_iniPath.c_str());
  return CString(UnescapeIniLineBreaks(buffer.data()).c_str());
}

CString CProgramProfile::ReadCrmIniString(LPCSTR section, LPCSTR key, LPCSTR defaultValue) {
  char buffer[kCrmStringLimit];
  GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, m_crmIniPath.c_str());
  // Two characters replace two, so the text can be changed in place without moving the rest.
  for (char* p = buffer; p[0] && p[1]; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      p[0] = '\r';
      p[1] = '\n';
      ++p;
    }
  }
  return CString(buffer);
}

// A result of 0 means either that the value was equal or that the write failed.
BOOL CProgramProfile::WriteIniIntIfChanged(LPCSTR section, LPCSTR key, int value, const int* oldValue) {
  if (oldValue && *oldValue == value) return 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return WriteIniString(section, key, text, nullptr);
}

BOOL CProgramProfile::WriteIniInt(LPCSTR section, LPCSTR key, int value, const int* oldValue) {
  return WriteIniIntIfChanged(section, key, value, oldValue);
}

// `oldText` is compared in unescaped form, as ReadIniString returns it.
BOOL CProgramProfile::WriteIniString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR oldText) {
  if (oldText && text && std::strcmp(oldText, text) == 0) return 0;
  // Null has to branch off here because EscapeIniLineBreaks reads through its pointer.
  if (!text) return WritePrivateProfileString(section, key, nullptr, m_iniPath.c_str());
  return WritePrivateProfileString(section, key, EscapeIniLineBreaks(text).c_str(), m_iniPath.c_str());
}

BOOL CProgramProfile::WriteCrmIniString(LPCSTR section, LPCSTR key, LPSTR text) {
  if (text) {
    for (char* p = text; p[0] && p[1]; ++p) {
      if (p[0] == '\r' && p[1] == '\n') {
        p[0] = '\\';
        p[1] = 'n';
        ++p;
      }
    }
  }
  return WritePrivateProfileString(section, key, text, m_crmIniPath.c_str());
}

void CProgramProfile::ReadIniSection(LPCSTR section, CStringArray& names) {
  names.RemoveAll();
  std::vector<char> buffer(kIniSectionLimit);
  GetPrivateProfileSection(section, buffer.data(), kIniSectionLimit, m_iniPath.c_str());
  // The section arrives as terminated lines closed by an empty one: "A=1", "B=2", "" gives A and
  // B.
  for (const char* line = buffer.data(); *line; line += std::strlen(line) + 1) {
    const char* equals = std::strchr(line, '=');
    if (equals) names.Add(CString(line, static_cast<int>(equals - line)));
  }
}

void CProgramProfile::DeleteIniSection(LPCSTR section) {
  // The literal holds two terminators, which is an empty list in the form the platform expects.
  WritePrivateProfileSection(section, "\0", m_iniPath.c_str());
}

long CProgramProfile::ReadIniLong(LPCSTR section, LPCSTR key, long defaultValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", defaultValue);
  CString value = ReadIniString(section, key, text);
  // Leading blanks, a sign and digits, as "%ld" reads them; no digits leave
  // the default, a number out of range stops at the limit.
  char* end = nullptr;
  long result = std::strtol(value.GetString(), &end, 10);
  return end == value.GetString() ? defaultValue : result;
}

DWORD CProgramProfile::ReadIniDword(LPCSTR section, LPCSTR key, DWORD defaultValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(defaultValue));
  CString value = ReadIniString(section, key, text);
  // Flag words are 32 bits; a stored negative number ("%ld" of an old
  // writer) is taken modulo 2^32.
  char* end = nullptr;
  // Parsed in 64 bits because a 32-bit long would stop at 2147483647 and lose flag words with the
  // top bit set. A stored "-1" becomes 4294967295.
  long long parsed = std::strtoll(value.GetString(), &end, 10);
  if (end == value.GetString()) return defaultValue;
  return static_cast<DWORD>(static_cast<unsigned long long>(parsed));
}

// The default passes through six decimals, so a missing key turns 0.1234567 into 0.123457; text
// that is no number leaves it exact.
double CProgramProfile::ReadIniDouble(LPCSTR section, LPCSTR key, double defaultValue) {
  char text[64];
  std::snprintf(text, sizeof text, "%lf", defaultValue);
  CString value = ReadIniString(section, key, text);
  double result = defaultValue;
  std::sscanf(value.GetString(), "%lf", &result);
  return result;
}

BOOL CProgramProfile::WriteIniDoubleIfChanged(LPCSTR section, LPCSTR key, double value, const double* oldValue) {
  if (oldValue && *oldValue == value) return 0;
  // The largest double has 309 digits before the point; with sign, point, six decimals and
  // terminator it needs 318 bytes.
  char text[400];
  std::snprintf(text, sizeof text, "%lf", value);
  return WriteIniString(section, key, text, nullptr);
}

void CProgramProfile::ReadIniPath(LPSTR destination, LPCSTR section, LPCSTR key, LPCSTR defaultValue, int size) {
  if (!destination || size <= 0) return;
  CString value = ReadIniString(section, key, defaultValue);
  if (value.GetLength() < size) {
    std::memcpy(destination, value.GetString(), static_cast<size_t>(value.GetLength()) + 1);
    return;
  }
  // A caller may pass the destination as its own default; it then keeps its present content, and
  // no copy onto itself takes place.
  if (defaultValue != destination) CopyTextCut(destination, size, defaultValue ? defaultValue : "");
}
