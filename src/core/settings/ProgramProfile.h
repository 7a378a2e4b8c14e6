// Access to the program's INI profile and to the usage-statistics file
// crm.ini: every part of the program that keeps a value in the profile goes
// through these operations (the application object is one of these). Typed
// readers, writers that skip a value equal to the one last read or written,
// whole-section operations, and the line-break escaping of each file.
//
// Line breaks: in the program INI a line break is stored as the three
// characters backslash, backslash, n (read back as one LF); in crm.ini as
// backslash, n (read back as CR LF).
#pragma once

#include "platform/mfc/Array.h"
#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <string>

// The program INI and the usage-statistics file, in the home folder.
constexpr const char* kProgramIniName = "jxstudio.ini";
constexpr const char* kCrmIniName = "crm.ini";

// Limits of the readers.
constexpr int kIniStringLimit = 2048;
constexpr int kCrmStringLimit = 260;
constexpr int kIniSectionLimit = 32765;

class CProgramProfile {
 public:
  CProgramProfile();
  virtual ~CProgramProfile() = default;

  // The key's profile integer; the default when it is missing.
  virtual int ReadIniInt(LPCSTR section, LPCSTR key, int defaultValue);
  // The raw value (not unescaped) into the caller's buffer; the number of
  // characters copied.
  virtual int ReadIniStringToBuffer(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
  // Up to 2048 characters, line breaks unescaped to LF.
  virtual CString ReadIniString(LPCSTR section, LPCSTR key, LPCSTR defaultValue);
  // Up to 260 characters of crm.ini, line breaks unescaped to CR LF.
  virtual CString ReadCrmIniString(LPCSTR section, LPCSTR key, LPCSTR defaultValue);
  // Nothing (0) when an old value is given and equal; else "%ld" through
  // WriteIniString.
  virtual BOOL WriteIniInt(LPCSTR section, LPCSTR key, int value, const int* oldValue);
  // Nothing (0) when an old text is given and equal byte for byte; else the
  // escaped text is written (a null text deletes the key). The platform's
  // result: non-zero on success.
  virtual BOOL WriteIniString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR oldText);
  // Escapes CR LF pairs in the caller's own buffer and writes it to crm.ini.
  virtual BOOL WriteCrmIniString(LPCSTR section, LPCSTR key, LPSTR text);
  // The names of the section's keys (lines holding "="), in file order.
  virtual void ReadIniSection(LPCSTR section, CStringArray& names);
  // Leaves the section with no keys.
  virtual void DeleteIniSection(LPCSTR section);

  BOOL WriteIniIntIfChanged(LPCSTR section, LPCSTR key, int value, const int* oldValue);
  // Read as text with the default formatted in, then parsed: a missing key
  // gives the default, a value that is no number leaves the default.
  long ReadIniLong(LPCSTR section, LPCSTR key, long defaultValue);
  DWORD ReadIniDword(LPCSTR section, LPCSTR key, DWORD defaultValue);
  double ReadIniDouble(LPCSTR section, LPCSTR key, double defaultValue);
  // "%lf", unless an old value is given and compares equal.
  BOOL WriteIniDoubleIfChanged(LPCSTR section, LPCSTR key, double value, const double* oldValue);
  // ReadIniString into a fixed buffer of `size` bytes. A value that does not
  // fit would name another path when cut: it is refused and the default
  // taken instead (cut to the buffer when even that does not fit).
  void ReadIniPath(LPSTR destination, LPCSTR section, LPCSTR key, LPCSTR defaultValue, int size = MAX_PATH);

  const std::string& IniPath() const { return m_iniPath; }
  const std::string& CrmIniPath() const { return m_crmIniPath; }

 protected:
  std::string m_iniPath;
  std::string m_crmIniPath;
};

// The program's profile object (the application object), or null.
CProgramProfile* GetProgramProfile();
// Makes `profile` the program's profile object; returns the one before.
CProgramProfile* SetProgramProfile(CProgramProfile* profile);

// One value of the program INI, for code that keeps no setting of its own
// in the settings record: through the program's profile object, or a plain
// profile of the home folder's "jxstudio.ini" before the application has
// made its own. Never the user-wide profile.
int ReadProgramIniInt(LPCSTR section, LPCSTR key, int defaultValue);
CString ReadProgramIniString(LPCSTR section, LPCSTR key, LPCSTR defaultValue);
// A null text deletes the key, a null key the whole section.
BOOL WriteProgramIniString(LPCSTR section, LPCSTR key, LPCSTR text);
BOOL WriteProgramIniInt(LPCSTR section, LPCSTR key, int value);

// The escaping rules on their own: CR LF (and a lone LF or CR) to the three
// characters backslash, backslash, n, and back to LF.
std::string EscapeIniLineBreaks(const char* text);
std::string UnescapeIniLineBreaks(const std::string& text);
// Copies `text` into a buffer of `size` bytes, cut at a character boundary.
void CopyTextCut(char* buffer, int size, const char* text);
