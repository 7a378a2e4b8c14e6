// Title presets: the style of a title without its object (motion, position,
// background, shadow, outline, 3D depth, high resolution, a name and maybe
// the text), read from ".tpt" archives and carried between presets and
// title objects.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/win/WinTypes.h"

struct PlayListEntry;

class CTitlePreset {
 public:
  CTitlePreset() { Reset(); }
  ~CTitlePreset() = default;
  CTitlePreset(const CTitlePreset& other) { Copy(other); }
  CTitlePreset& operator=(const CTitlePreset& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  void Reset();
  void Copy(const CTitlePreset& other);
  std::string GetName() const { return m_strName; }
  // Length 0: the string length of the text; a null or empty text: none.
  void SetText(const char* text, uint32_t length);

  // Reads the archive's bytes (the file path kept as m_strFilePath); false
  // when even the fixed fields are missing.
  bool Load(const void* data, size_t size, const std::string& path = std::string());
  // The archive's bytes, in the order they are read.
  std::string Store() const;

  // The setters a preset is filled with from a title, each with the fix of
  // its version.
  void SetMotion(uint32_t motion);
  void SetBackground(COLORREF colour);
  void SetHighQuality(uint32_t on);
  void SetShadow(uint32_t on);
  void SetShadowOffsetX(int32_t x);
  void SetShadowOffsetY(int32_t y);
  void SetOutline(uint32_t on);
  void SetOutlineWidth(int32_t width);
  void Set3D(uint32_t on);
  void Set3DOffsetX(int32_t x);
  void Set3DOffsetY(int32_t y);

  uint32_t m_nVersion = 21;
  uint32_t m_nMotion = 0;
  double m_dPosX = 0.5;
  double m_dPosY = 0.5;
  COLORREF m_crBackground = 0;
  uint32_t m_bShadow = 0;
  COLORREF m_crShadow = 0;
  int32_t m_nShadowX = 0;
  int32_t m_nShadowY = 0;
  uint32_t m_bOutline = 0;
  COLORREF m_crOutline = 0;
  uint32_t m_bOutlineSolid = 0;
  int32_t m_nOutlineWidth = 0;
  uint32_t m_b3D = 0;
  COLORREF m_cr3D = 0;
  int32_t m_n3DX = 0;
  int32_t m_n3DY = 0;
  std::string m_strName;
  std::string m_strFilePath;
  std::string m_text;  // m_nTextLength is its size
  uint32_t m_bHighQuality = 0;

 private:
  bool OldEffectVersion() const { return m_nVersion >= 10 && m_nVersion <= 19; }
  void FixBackground();
};

// Why a preset file could not be read.
struct TitlePresetFileError {
  enum Cause { InvalidFile, FileNotFound } cause;
};

// The program-wide preset the archive was read into; throws
// TitlePresetFileError for an empty path or a file that does not open.
CTitlePreset& LoadTitlePresetFile(const char* path);
// The same from a file already open (the preset's file path set to path);
// a file that is not open or cannot be read throws the cause InvalidFile.
CTitlePreset& LoadTitlePresetFromFile(std::ifstream& file, const std::string& path);

// The object's style into the preset (its text a copy of the title's); 0
// without object, record or preset.
int StoreTitleStyle(const PlayListEntry* object, CTitlePreset* preset);
// The preset's style onto the object; with replaceText its text as well.
// The high-resolution bit follows the program setting, not the preset.
int ApplyTitleStyle(PlayListEntry* object, const CTitlePreset& preset, bool replaceText, bool highResolution);
