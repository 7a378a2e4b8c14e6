// The video monitor's skin file ("CGraphics.ini", "CGraphics_maximized.ini"
// in the main screen's skin folder), section "VIDEO_MONITOR": the frame
// picture stretched around the video area, the title colour, and the
// transport buttons with their pictures in four states.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

class CDIB;

enum MonitorSkinState { kMonitorSkinNormal, kMonitorSkinPressed, kMonitorSkinHover, kMonitorSkinDisabled };

struct MonitorSkinButton {
  int id;
  RECT source;  // in the transport pictures
};

class CMonitorSkin {
 public:
  CMonitorSkin();
  ~CMonitorSkin();
  CMonitorSkin(const CMonitorSkin&) = delete;
  CMonitorSkin& operator=(const CMonitorSkin&) = delete;

  // Reads the file from the main screen's skin folder; false when it or its
  // frame picture is missing (the skin is then empty).
  bool Load(const char* fileName);
  bool IsLoaded() const { return m_pBackground != nullptr; }
  const CDIB* Background() const { return m_pBackground.get(); }
  COLORREF TitleColour() const { return m_crTitle; }
  const CDIB* Transport(MonitorSkinState state) const { return m_pTransport[state].get(); }
  const std::vector<MonitorSkinButton>& Buttons() const { return m_Buttons; }
  // Width and height of the row of buttons, and its distance below the top
  // of the bottom margin.
  SIZE TransportSize() const;
  int TransportTop() const { return m_nTransportTop; }
  // A rectangle of the section (null: "VIDEO_MONITOR"); false when the key
  // is missing.
  bool ReadRect(const char* key, RECT* rect, const char* section = nullptr) const;

 private:
  void Clear();
  std::string m_File;
  std::unique_ptr<CDIB> m_pBackground;
  std::unique_ptr<CDIB> m_pTransport[4];
  std::vector<MonitorSkinButton> m_Buttons;
  COLORREF m_crTitle = 0xE0E0E0;
  int m_nTransportTop = 0;
};

// The ids of the buttons under the picture a skin may give pictures.
const std::vector<int>& MonitorTransportButtonIds();
// An integer of a skin file's section "VIDEO_MONITOR", read before any skin
// is loaded.
int ReadMonitorSkinInt(const char* fileName, const char* key, int fallback);

// The main screen's skin folder, below the program folder.
constexpr const char* kMonitorSkinFolder = "Bitmaps/jxgui.4.0/mainscreen/";
