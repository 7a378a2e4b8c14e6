// The identification every skinned control and dialog carries: its name, the
// INI file and section that describe it, an optional shared INI reader, typed
// readers of skin values, and the objects linked to it that hear when its
// value changes.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CJXIniFileReader;

class CIJX_ControlIdentification {
 public:
  static constexpr int kNameSize = 260;

  CIJX_ControlIdentification();
  virtual ~CIJX_ControlIdentification();
  CIJX_ControlIdentification(const CIJX_ControlIdentification&) = delete;
  CIJX_ControlIdentification& operator=(const CIJX_ControlIdentification&) = delete;

  // Value-carrying controls override these two; the defaults do nothing / 0.
  virtual void SetValue(float value, int index = 0, int part = 0);
  virtual double GetNumericValue();
  // Called on each linked object by NotifyLinked.
  virtual void OnLinkedNotify(CIJX_ControlIdentification* source, LPARAM a, LPARAM b);
  // A window redraws itself at once (invalidate, erase, update now).
  virtual void Redraw();

  // Both names, cut to 259 characters; returns the section's length + 1.
  int SetIniLocation(const char* file, const char* section);
  // Returns the reader set before.
  CJXIniFileReader* SetIniReader(CJXIniFileReader* reader);
  CJXIniFileReader* GetIniReader() const { return m_pIniReader; }
  int SetIdentName(const char* name);
  // Copies the name out; returns its length + 1.
  int GetIdentName(std::string& out) const;
  const char* GetIdentName() const { return m_szIdentName.c_str(); }
  const char* GetIniFile() const { return m_szIniFile.c_str(); }
  const char* GetIniSection() const { return m_szIniSection.c_str(); }

  // The typed readers. An empty file or section falls back to the
  // identification's own; the fallback section is read when the section has
  // no value. False (and the default in `out`) when nothing was read.
  bool ReadIniString(std::string& out, const char* defaultValue, const char* key, const char* file,
                     const char* section, const char* fallbackSection);
  // out = prefix followed by the value (or the default).
  bool ReadIniStringWithPrefix(std::string& out, const char* prefix, const char* defaultValue, const char* key,
                               const char* file, const char* section, const char* fallbackSection);
  bool ReadIntValue(int& out, int defaultValue, const char* key, const char* file, const char* section,
                    const char* fallbackSection);
  // "l t r b" (commas or blanks); true only with all four numbers.
  bool ReadRectValue(RECT& out, const char* defaultValue, const char* key, const char* file, const char* section,
                     const char* fallbackSection);
  // "r g b"; true only with all three numbers.
  bool ReadColorValue(COLORREF& out, const char* defaultValue, const char* key, const char* file,
                      const char* section, const char* fallbackSection);
  // Face from faceKey, "height weight italic underline qualitySwitch charset
  // quality" from attributeKey.
  bool ReadFontValue(LOGFONT& out, const char* defaultFace, const char* defaultAttributes, const char* faceKey,
                     const char* attributeKey, const char* file, const char* section, const char* fallbackSection);
  // As ReadFontValue; a face that cannot be used is replaced by the keys
  // faceKey + ".alternative" and attributeKey + ".alternative".
  bool ReadFontValueWithAlternative(LOGFONT& inOut, const char* defaultFace, const char* defaultAttributes,
                                    const char* faceKey, const char* attributeKey, const char* file,
                                    const char* section, const char* fallbackSection);
  // False only for a face of the font library while that library is missing.
  static bool IsFontAvailable(const char* face);

  // Linked objects: told by NotifyLinked, in the order they were added.
  bool AddLinked(CIJX_ControlIdentification* linked);
  bool RemoveLinked(CIJX_ControlIdentification* linked);
  int GetLinkedCount() const { return static_cast<int>(m_Linked.size()); }
  // OnLinkedNotify on every linked object; a nested call does nothing.
  void NotifyLinked(CIJX_ControlIdentification* source, LPARAM a, LPARAM b);

  // The number of identifications alive now.
  static int GetInstanceCount();

 private:
  // One value read from file/section; true when it gave any characters.
  bool ReadValue(const std::string& file, const std::string& section, const char* key, std::string& out);

  std::string m_szIniFile;
  std::string m_szIniSection;
  std::string m_szIdentName;
  CJXIniFileReader* m_pIniReader = nullptr;
  std::vector<CIJX_ControlIdentification*> m_Linked;
  BYTE m_bNotifying = 0;
};
