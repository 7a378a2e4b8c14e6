/*
 * Lets a control read its settings from ini data and pass notifications on to other controls
 * linked to it. Every typed read, whether integer, rectangle, colour or font, goes through
 * ReadIniString, which looks in the given or stored section and then in a fallback section, and
 * parses the text it gets back. The values come from the ini reader if one is set, otherwise from
 * the Windows profile functions. Typed reads parse the default text in the same way, so a result
 * of false can still come with usable default values.
 */
#include "gui/dialogs/base/CIJX_ControlIdentification.h"

#include "core/text/IniFileReader.h"
#include "outside/fontlib/KflFont.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace control_ident_impl {

// Raised by the constructor and lowered by the destructor. It is a plain int without locking, so
// the count relies on controls being created and destroyed on one thread.
int g_instances = 0;

// Includes the terminating zero, so the Windows profile call delivers at most 259 characters of a
// value.
constexpr int kValueSize = 260;

// Null becomes an empty string, and longer text is shortened to leave room for a terminating zero
// within kNameSize.
std::string Cut(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > static_cast<size_t>(CIJX_ControlIdentification::kNameSize - 1))
    s.resize(CIJX_ControlIdentification::kNameSize - 1);
  return s;
}

bool Empty(const char* text) { return !text || !*text; }

// Lets one sscanf pattern read both "1,2,3" and "1 2 3".
std::string CommasToBlanks(std::string text) {
  std::replace(text.begin(), text.end(), ',', ' ');
  return text;
}

// Text made only of blanks and tabs gives an empty string. For "  Arial " b is 2 and e is 6, so
// five characters are kept.
std::string TrimBlanks(const std::string& text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

// A font height read from a skin file; a value no font can have (not a
// number, beyond the range of a height) counts as 0, the default height.
LONG FontHeight(float height) {
  constexpr float kLargest = 1.0e6f;
  // The test is negated so that NaN is caught as well, since both comparisons are false for it.
  // Casting such a value, or one too large for LONG, is undefined in C++. Fractions are dropped:
  // -12.7 becomes -12.
  if (!(height > -kLargest && height < kLargest)) return 0;
  return static_cast<LONG>(height);
}

}  // namespace control_ident_impl

CIJX_ControlIdentification::CIJX_ControlIdentification() { ++control_ident_impl::g_instances; }

CIJX_ControlIdentification::~CIJX_ControlIdentification() { --control_ident_impl::g_instances; }

int CIJX_ControlIdentification::GetInstanceCount() { return control_ident_impl::g_instances; }

void CIJX_ControlIdentification::SetValue(float, int, int) {}

double CIJX_ControlIdentification::GetNumericValue() { return 0.0; }

void CIJX_ControlIdentification::OnLinkedNotify(CIJX_ControlIdentification*, LPARAM, LPARAM) {}

// The class is not a window itself; the cast succeeds only if the derived control is also a CWnd,
// and otherwise nothing happens. RDW_UPDATENOW has the window painted before the call returns.
void CIJX_ControlIdentification::Redraw() {
  CWnd* window = dynamic_cast<CWnd*>(this);
  if (!window || !::IsWindow(window->GetSafeHwnd())) return;
  window->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// Stores the file and section used when a read passes empty strings for them. The result is the
// section's stored length plus one for a terminating zero.
int CIJX_ControlIdentification::SetIniLocation(const char* file, const char* section) {
  m_szIniFile = control_ident_impl::Cut(file);
  m_szIniSection = control_ident_impl::Cut(section);
  return static_cast<int>(m_szIniSection.size()) + 1;
}

// The reader is not owned: the old one is returned and not deleted, and the new one must live as
// long as it is set here.
CJXIniFileReader* CIJX_ControlIdentification::SetIniReader(CJXIniFileReader* reader) {
  CJXIniFileReader* previous = m_pIniReader;
  m_pIniReader = reader;
  return previous;
}

int CIJX_ControlIdentification::SetIdentName(const char* name) {
  m_szIdentName = control_ident_impl::Cut(name);
  return static_cast<int>(m_szIdentName.size()) + 1;
}

int CIJX_ControlIdentification::GetIdentName(std::string& out) const {
  out = m_szIdentName;
  return static_cast<int>(out.size()) + 1;
}

// Reads from m_pIniReader when it is set, and then file plays no part. An empty value looks the
// same as a missing key, because the default passed is empty too, so both return false and leave
// out untouched.
bool CIJX_ControlIdentification::ReadValue(const std::string& file, const std::string& section, const char* key,
                                           std::string& out) {
  char buffer[control_ident_impl::kValueSize] = {};
  int length = 0;
  if (m_pIniReader)
    length = m_pIniReader->GetString(section.c_str(), key, "", buffer, sizeof(buffer));
  else
    length = static_cast<int>(
        GetPrivateProfileString(section.c_str(), key, "", buffer, sizeof(buffer), file.c_str()));
  if (length <= 0) return false;
  out.assign(buffer, static_cast<size_t>(length));
  return true;
}

// Null arguments return false before out is written; an empty key gives the default and false. An
// empty file or section means the stored one, and a file name is required even when a reader is
// set. An entry that exists but is empty in the first section does not stop the search in
// fallbackSection.
bool CIJX_ControlIdentification::ReadIniString(std::string& out, const char* defaultValue, const char* key,
                                               const char* file, const char* section, const char* fallbackSection) {
  if (!defaultValue || !key || !file || !section || !fallbackSection) return false;
  out = defaultValue;
  if (!*key) return false;
  const std::string useFile = *file ? std::string(file) : m_szIniFile;
  const std::string useSection = *section ? std::string(section) : m_szIniSection;
  if (useFile.empty()) return false;
  std::string value;
  if (!useSection.empty() && ReadValue(useFile, useSection, key, value)) {
    out = value;
    return true;
  }
  if (*fallbackSection && ReadValue(useFile, fallbackSection, key, value)) {
    out = value;
    return true;
  }
  out = defaultValue;
  return false;
}

// The prefix goes in front of the default value as well, and the result tells whether the value
// was really found.
bool CIJX_ControlIdentification::ReadIniStringWithPrefix(std::string& out, const char* prefix,
                                                         const char* defaultValue, const char* key, const char* file,
                                                         const char* section, const char* fallbackSection) {
  std::string value;
  const bool ok = ReadIniString(value, defaultValue ? defaultValue : "", key, file, section, fallbackSection);
  out = std::string(prefix ? prefix : "") + value;
  return ok;
}

// The default is turned into text so that found and default values share one path. atoi reads
// leading digits, so "12px" gives 12, and text without a number gives 0 while the result is still
// true.
bool CIJX_ControlIdentification::ReadIntValue(int& out, int defaultValue, const char* key, const char* file,
                                              const char* section, const char* fallbackSection) {
  char defaultText[32];
  std::snprintf(defaultText, sizeof(defaultText), "%d", defaultValue);
  std::string text;
  const bool ok = ReadIniString(text, defaultText, key, file, section, fallbackSection);
  out = std::atoi(text.c_str());
  return ok;
}

bool CIJX_ControlIdentification::ReadRectValue(RECT& out, const char* defaultValue, const char* key,
                                               const char* file, const char* section, const char* fallbackSection) {
  std::string text;
  const bool ok = ReadIniString(text, defaultValue ? defaultValue : "", key, file, section, fallbackSection);
  text = control_ident_impl::CommasToBlanks(text);
  int v[4] = {0, 0, 0, 0};
  // Numbers that are missing stay 0: "10,20" gives left 10, top 20, right 0 and bottom 0, and the
  // result is false because only two were read.
  const int n = std::sscanf(text.c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
  out.left = v[0];
  out.top = v[1];
  out.right = v[2];
  out.bottom = v[3];
  return ok && n == 4;
}

bool CIJX_ControlIdentification::ReadColorValue(COLORREF& out, const char* defaultValue, const char* key,
                                                const char* file, const char* section, const char* fallbackSection) {
  std::string text;
  const bool ok = ReadIniString(text, defaultValue ? defaultValue : "", key, file, section, fallbackSection);
  text = control_ident_impl::CommasToBlanks(text);
  int r = 0, g = 0, b = 0;
  const int n = std::sscanf(text.c_str(), "%d %d %d", &r, &g, &b);
  // RGB keeps the low byte of each part, so a 300 ends up as 44. Parts that could not be read are
  // 0.
  out = RGB(r, g, b);
  return ok && n == 3;
}

// Fills out completely in every case; true needs both the face and the attributes to be found, and
// says nothing about how many attributes could be read.
bool CIJX_ControlIdentification::ReadFontValue(LOGFONT& out, const char* defaultFace, const char* defaultAttributes,
                                               const char* faceKey, const char* attributeKey, const char* file,
                                               const char* section, const char* fallbackSection) {
  out = LOGFONT{};
  std::string face;
  bool ok = ReadIniString(face, defaultFace ? defaultFace : "", faceKey, file, section, fallbackSection);
  face = control_ident_impl::TrimBlanks(face);
  std::string attributes;
  if (!ReadIniString(attributes, defaultAttributes ? defaultAttributes : "", attributeKey, file, section,
                     fallbackSection))
    ok = false;
  attributes = control_ident_impl::CommasToBlanks(attributes);
  float height = 0.0f;
  int weight = 0, italic = 0, underline = 0, qualitySwitch = 1, charset = 1, quality = -1;
  // Reading stops at the first part that is not a number, and the rest keep the values set above.
  // "-12,700,1" gives height -12, weight 700 and italic, with charset 1 and no explicit quality.
  std::sscanf(attributes.c_str(), "%f %d %d %d %d %d %d", &height, &weight, &italic, &underline, &qualitySwitch,
              &charset, &quality);
  out.lfHeight = control_ident_impl::FontHeight(height);
  out.lfWeight = weight;
  out.lfItalic = italic != 0 ? 1 : 0;
  out.lfUnderline = underline != 0 ? 1 : 0;
  // Any nonzero switch, including the default of 1, turns antialiasing off. An explicit quality of
  // 0 or more is applied later and overrides it, so the order of these lines matters.
  if (qualitySwitch != 0) out.lfQuality = NONANTIALIASED_QUALITY;
  out.lfCharSet = static_cast<BYTE>(charset);
  if (quality >= 0) out.lfQuality = static_cast<BYTE>(quality);
  out.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  std::strncpy(out.lfFaceName, face.c_str(), sizeof(out.lfFaceName) - 1);
  out.lfFaceName[sizeof(out.lfFaceName) - 1] = '\0';
  return ok;
}

// The alternative keys are tried only when the first font was found in the ini data but is not
// available. The alternative is accepted without an availability check of its own. If it is
// missing, inOut receives the first font and the result is false.
bool CIJX_ControlIdentification::ReadFontValueWithAlternative(LOGFONT& inOut, const char* defaultFace,
                                                              const char* defaultAttributes, const char* faceKey,
                                                              const char* attributeKey, const char* file,
                                                              const char* section, const char* fallbackSection) {
  LOGFONT first = inOut;
  const bool ok = ReadFontValue(first, defaultFace, defaultAttributes, faceKey, attributeKey, file, section,
                                fallbackSection);
  if (ok && IsFontAvailable(first.lfFaceName)) {
    inOut = first;
    return true;
  }
  if (ok) {
    LOGFONT alternative = inOut;
    // A face key "Title" leads to "Title.alternative"; the attribute key is extended in the same
    // way, and both entries must exist.
    const std::string altFace = std::string(faceKey ? faceKey : "") + ".alternative";
    const std::string altAttributes = std::string(attributeKey ? attributeKey : "") + ".alternative";
    if (ReadFontValue(alternative, defaultFace, defaultAttributes, altFace.c_str(), altAttributes.c_str(), file,
                      section, fallbackSection)) {
      inOut = alternative;
      return true;
    }
  }
  inOut = first;
  return false;
}

// Only the one font family that CKFLFont recognizes is really checked; other faces count as
// available.
bool CIJX_ControlIdentification::IsFontAvailable(const char* face) {
  if (!CKFLFont::IsKorvaFont(face)) return true;
  return CKFLFont::IsKorvaFontAvailable();
}

// Refuses null and controls already in the list, so each one is notified once per round. The list
// holds bare pointers that it does not own, so a control has to be removed before it is destroyed.
bool CIJX_ControlIdentification::AddLinked(CIJX_ControlIdentification* linked) {
  if (!linked || std::find(m_Linked.begin(), m_Linked.end(), linked) != m_Linked.end()) return false;
  m_Linked.push_back(linked);
  return true;
}

bool CIJX_ControlIdentification::RemoveLinked(CIJX_ControlIdentification* linked) {
  auto it = std::find(m_Linked.begin(), m_Linked.end(), linked);
  if (it == m_Linked.end()) return false;
  m_Linked.erase(it);
  return true;
}

// The flag breaks circles: if A and B are linked to each other and B passes a notification on, the
// call coming back to A returns at once.
void CIJX_ControlIdentification::NotifyLinked(CIJX_ControlIdentification* source, LPARAM a, LPARAM b) {
  if (m_bNotifying) return;
  m_bNotifying = 1;
  // The index and the size are checked anew on each pass, so a handler may add a link, which could
  // invalidate an iterator; the added control is then notified in the same round.
  for (size_t i = 0; i < m_Linked.size(); ++i) m_Linked[i]->OnLinkedNotify(source, a, b);
  m_bNotifying = 0;
}
