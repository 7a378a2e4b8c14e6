/*
 * Reads a monitor skin from an INI file in the skin folder: a background, a title colour, pictures
 * of the transport bar by state, and the rectangles of its buttons. Load drops the previous
 * pictures and buttons first and fails without a file name or background; the other parts may be
 * missing. The file's path is kept, so ReadRect can fetch further rectangles later.
 */
#include "monitor/graphics/MonitorSkin.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "gui/legacy/SkinImages.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

constexpr const char* kSection = "VIDEO_MONITOR";
// In the order of the picture states, since the index here is also the index into m_pTransport.
constexpr const char* kStateKeys[4] = {"transportNormal", "transportPressed", "transportHover", "transportDisabled"};
// The transport buttons by control id.
constexpr int kButtonIds[] = {34783, 507, 508, 509, 510, 511, 512, 34784};

// Callers append a file name directly, so kMonitorSkinFolder has to end with a separator.
std::string Folder() { return JxProgramDir() + "/" + kMonitorSkinFolder; }

// A missing key gives an empty string; a value longer than 259 characters is cut off.
std::string ReadText(const std::string& file, const char* key) {
  char value[260] = "";
  GetPrivateProfileString(kSection, key, "", value, sizeof value, file.c_str());
  return value;
}

std::unique_ptr<CDIB> LoadPicture(const std::string& file, const char* key) {
  const std::string name = ReadText(file, key);
  // A picture is named inside the skin folder, never by a path.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
    return nullptr;
  CDIB* picture = nullptr;
  if (!LoadSkinImageFromFile(name.c_str(), Folder().c_str(), &picture)) return nullptr;
  // The loader hands back a raw pointer, and the caller owns the picture from here on.
  return std::unique_ptr<CDIB>(picture);
}

}  // namespace

CMonitorSkin::CMonitorSkin() = default;
CMonitorSkin::~CMonitorSkin() = default;

void CMonitorSkin::Clear() {
  m_pBackground.reset();
  for (auto& picture : m_pTransport) picture.reset();
  m_Buttons.clear();
  m_nTransportTop = 0;
}

bool CMonitorSkin::Load(const char* fileName) {
  Clear();
  if (!fileName) return false;
  m_File = Folder() + fileName;
  m_pBackground = LoadPicture(m_File, "background");
  if (!m_pBackground) return false;
  int r = 0, g = 0, b = 0;
  // All three numbers are needed, or the colour stays as it was. "300,-5,10" is clamped to 255, 0,
  // 10.
  if (std::sscanf(ReadText(m_File, "titleColor").c_str(), "%d,%d,%d", &r, &g, &b) == 3)
    m_crTitle = RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
  for (int s = 0; s < 4; ++s) m_pTransport[s] = LoadPicture(m_File, kStateKeys[s]);
  m_nTransportTop = static_cast<int>(GetPrivateProfileInt(kSection, "transportTop", 0, m_File.c_str()));
  // Buttons need their normal picture and a rectangle inside it.
  const CDIB* normal = m_pTransport[kMonitorSkinNormal].get();
  for (int id : kButtonIds) {
    char key[32];
    std::snprintf(key, sizeof key, "BUTTON_%d", id);
    RECT source{};
    if (!normal || !ReadRect(key, &source)) continue;
    // Right and bottom are exclusive: in a picture 400 wide a right edge of 400 is accepted and
    // 401 drops the button.
    if (source.left < 0 || source.top < 0 || source.right > normal->GetWidth() ||
        source.bottom > normal->GetHeight() || source.right <= source.left || source.bottom <= source.top)
      continue;
    m_Buttons.push_back(MonitorSkinButton{id, source});
  }
  return true;
}

// Taken from the accepted buttons, not from the picture: right edges of 40 and 90 with bottoms of
// 24 and 20 give 90 by 24. Without buttons it is 0 by 0.
SIZE CMonitorSkin::TransportSize() const {
  SIZE size{0, 0};
  for (const MonitorSkinButton& b : m_Buttons) {
    size.cx = std::max<LONG>(size.cx, b.source.right);
    size.cy = std::max<LONG>(size.cy, b.source.bottom);
  }
  return size;
}

bool CMonitorSkin::ReadRect(const char* key, RECT* rect, const char* section) const {
  if (m_File.empty() || !rect) return false;
  return ReadIniRect(m_File.c_str(), section ? section : kSection, key, rect) != 0;
}

const std::vector<int>& MonitorTransportButtonIds() {
  // Built on the first call and kept, so the returned reference stays valid while the program
  // runs.
  static const std::vector<int> ids(std::begin(kButtonIds), std::end(kButtonIds));
  return ids;
}

// Reads the file directly and needs no loaded skin. Unlike in Load, the file name must not be
// null, because it is appended to a string.
int ReadMonitorSkinInt(const char* fileName, const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileInt(kSection, key, fallback, (Folder() + fileName).c_str()));
}
