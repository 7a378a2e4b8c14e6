// An INI file read once into memory and answered from there, in the manner of
// the private-profile functions. Skin and layout files are read through it.
//
// Syntax: "[name]" in the first column starts a section; "key = value" lines
// follow; lines starting with "#", ";" or "//" are comments; a line
// "$include<name>" (blanks anywhere) is replaced by the lines of the named
// file, which must lie in the loaded file's folder or below it; includes nest
// at most five deep. A load that would take more than kMaxIncludeCount
// includes or kMaxLoadBytes of text fails. Values quoted at both ends are
// returned without quotes.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <cstdio>
#include <string>
#include <vector>

class CJXIniFileReader {
 public:
  // Longest line read at once; a longer one continues as the next line.
  static constexpr int kMaxLineLength = 10239;
  static constexpr int kMaxIncludeLevel = 5;
  // Bounds of one load with its includes: skins and layouts stay far below.
  static constexpr int kMaxIncludeCount = 256;
  static constexpr size_t kMaxLoadBytes = 16u << 20;

  CJXIniFileReader();
  virtual ~CJXIniFileReader();

  virtual bool LoadFromMemory(const char* text, int length);
  virtual bool LoadFile(const char* path);
  virtual bool IsLoaded();
  // The loaded file's path ("" after a memory load); null when nothing is loaded.
  virtual const char* GetFileName();
  virtual bool CopyFrom(CJXIniFileReader* other);
  virtual bool Save();
  // Copies the value (or the default) into the buffer, cut to size - 1 bytes;
  // returns the length of the copied text.
  virtual int GetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size);
  virtual int GetInt(const char* section, const char* key, int defaultValue);
  virtual int WriteString(const char* section, const char* key, const char* value);
  virtual int GetSectionNames(char* buffer, int size);
  virtual int GetSection(const char* section, char* buffer, int size);
  virtual bool WriteSection(const char* section, const char* entries);

  bool GetFirstKey(const char* section, CString& key, CString& value);
  bool GetNextKey(const char* section, CString& key, CString& value);
  bool HasSection(const char* section);
  size_t GetDataSizeEstimate();

  // The number of GetString calls so far.
  DWORD GetLookupCount() const { return m_dwLookups; }

 private:
  struct KeyEntry {
    std::string name;
    std::string value;
    int line = 0;
  };
  struct Section {
    std::vector<KeyEntry> keys;
    std::string name;
    int line = 0;
  };
  struct Data {
    std::vector<Section> sections;
    std::string rememberedSection;
    std::string path;
  };

  void Clear();
  bool ExpandIncludeFile(FILE* file, std::vector<std::string>& lines, int level);
  // True for an include line, with the file name it gives.
  bool ParseIncludeDirective(const std::string& line, std::string& name);
  // The path of an include name, or "" when it would leave the folder.
  std::string ResolveIncludePath(const std::string& name);
  void ParseLines(const std::vector<std::string>& lines);
  void SortEntries();
  int FindSection(const char* name);
  int FindKey(const Section& section, const char* name);
  void ShiftLines(int fromLine, int delta);
  int HighestLine();
  bool WriteFileLines();

  BYTE m_bModified = 0;
  BYTE m_bLoaded = 0;
  DWORD m_dwLookups = 0;
  int m_iRememberedSection = -1;
  int m_iEnumIndex = 0;
  BYTE m_bHaveData = 0;
  Data m_Data;
  std::string m_IncludeFolder;  // the loaded file's folder as given
  std::string m_IncludeRoot;    // the same, canonical: includes must stay inside
  int m_IncludeCount = 0;       // includes opened by the running load
  size_t m_LoadedBytes = 0;     // text read by the running load
};
