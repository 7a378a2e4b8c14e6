// INI profile functions with the original platform's rules: section and key
// names without case; values trimmed of blanks and stripped of one pair of
// enclosing quotes; a null value deletes a key, a null key a whole section;
// lists are zero-separated and end with a second zero. A file name without a
// folder lies in the home folder; a null file name is the user's "win.ini"
// there. "\" counts as a folder separator.
//
// Writes keep comments, blank lines, the order of untouched lines and the
// file's line ends (a new file, or one without a line break yet, gets CR LF),
// and are
// crash-safe: the new text goes to a temporary file that is renamed over the
// old one, under an flock() of the file's folder so that two writers do not
// lose each other's change. Lines starting with ";" are comments.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

// Value of a key into `buffer`: the number of bytes copied without the final
// zero; a value that does not fit is cut to size − 1. Null section: the
// section names; null key: the key names of the section; a list that does
// not fit ends with two zeros and the result is size − 2, as it is for a
// list that fills the buffer exactly. A missing key
// gives the default (trailing blanks removed; null is the empty text) and the
// last error ERROR_FILE_NOT_FOUND.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);
// The value as a number: leading blanks, an optional sign, then digits up to
// the first other character ("0x" hexadecimal, "0o" octal, "0b" binary).
// Text without digits is 0; a missing or empty value gives the default.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Sets, or with a null value deletes, a key; a null key deletes the section.
// Names and values holding a line break (and keys holding "=", sections "]")
// are refused with ERROR_INVALID_PARAMETER: they would change other entries.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The section's "key=value" lines (and lines without "="), list rules as above.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
// Replaces the lines of the first section of that name with the given
// zero-separated lines (ending with a second zero), creating the section when
// it is missing; an empty list leaves the section empty, a null list deletes
// it. Lines holding a line break or starting with "[" are refused.
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName);

// The same on the user's "win.ini".
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// Gathers this thread's writes to one profile file while it lives: they go
// to an image in memory (which this thread's reads of that file see) and
// reach the file in one crash-safe replacement when the batch ends, applied
// to the file as it is then. A killed writer leaves the file as it was before
// the batch. Other threads and processes see the file as it is on disk.
class JxProfileBatch {
 public:
  explicit JxProfileBatch(LPCSTR fileName);
  ~JxProfileBatch();
  JxProfileBatch(const JxProfileBatch&) = delete;
  JxProfileBatch& operator=(const JxProfileBatch&) = delete;
  // Writes the gathered changes now (once); false when the file cannot be
  // written.
  BOOL Commit();

 private:
  void* state_ = nullptr;
};

// A JxProfileBatch for every profile file this thread writes while it lives:
// each file written gets its own batch at its first write, and all of them
// end with this one (each file replaced once).
class JxProfileFilesBatch {
 public:
  JxProfileFilesBatch();
  ~JxProfileFilesBatch();
  JxProfileFilesBatch(const JxProfileFilesBatch&) = delete;
  JxProfileFilesBatch& operator=(const JxProfileFilesBatch&) = delete;
  // Writes every gathered file now (once each); false when one cannot be written.
  BOOL Commit();

 private:
  void* state_ = nullptr;
};

// The file a profile name stands for.
std::string JxProfilePath(LPCSTR fileName);

#define GetPrivateProfileStringA GetPrivateProfileString
#define GetPrivateProfileIntA GetPrivateProfileInt
#define WritePrivateProfileStringA WritePrivateProfileString
#define GetPrivateProfileSectionA GetPrivateProfileSection
#define WritePrivateProfileSectionA WritePrivateProfileSection
#define GetPrivateProfileSectionNamesA GetPrivateProfileSectionNames
#define GetProfileStringA GetProfileString
#define GetProfileIntA GetProfileInt
#define WriteProfileStringA WriteProfileString
