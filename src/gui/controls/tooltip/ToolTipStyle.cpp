// The tooltip's mark-up acting on its tools, and what the style file holds:
// styles, text and bitmap links with their fonts, static pictures, and the
// shared link pictures they are cut from.
#include "gui/controls/tooltip/CJX_ToolTip.h"
#include "gui/controls/tooltip/ToolTipMarkup.h"

#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Style values are pixels; anything beyond this is no tip anyone can see, and
// keeps the layout arithmetic far from overflow.
constexpr long kMaxStyleNumber = 4096;
// Font sizes from the file are bounded the same way.
constexpr long kMaxFontSize = 256;

// Length limits passed to ReadString, not counting the terminator. A longer value comes back cut,
// not refused. kMaxCaption bounds link actions as well as captions.
constexpr size_t kMaxNumberText = 127;
constexpr size_t kMaxCaption = 1023;
constexpr size_t kMaxFaceName = 31;
constexpr size_t kMaxFontSection = 99;

// Up to four comma- or blank-separated decimal numbers; the count read.
int ParseNumbers(const std::string& text, int* values) {
  int count = 0;
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) values[i] = 0;
  while (*p && count < 4) {
    while (*p == ' ' || *p == '\t' || *p == ',') ++p;
    // Trailing separators end the list without adding a zero, so "5, " gives one number.
    if (!*p) break;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // strtol leaves end at p when it finds no digits, and the skip to the comma keeps the loop
    // moving. A blank does not end such an item: "abc 7,5" gives 0 and 5.
    if (end == p) {
      // Not a number: the rest of this item counts as 0.
      while (*p && *p != ',') ++p;
      values[count++] = 0;
      continue;
    }
    // The clamp works on the long, before the narrowing to int: "99999" becomes 4096, and so does
    // a number too big for strtol, which returns LONG_MAX.
    values[count++] = static_cast<int>(std::clamp(v, -kMaxStyleNumber, kMaxStyleNumber));
    // What is glued to the digits is dropped up to the next separator, so "12px,5" gives 12 and 5.
    p = end;
    while (*p && *p != ',' && *p != ' ' && *p != '\t') ++p;
  }
  return count;
}

}  // namespace

// ---------------------------------------------------------------- reading the file

const char* CJX_ToolTip::StyleFile(const char* pszFile) const {
  // Null and empty names both select the default style file. The pointer is borrowed from the
  // argument or from s_styleFile, so it must not outlive either.
  return pszFile && *pszFile ? pszFile : s_styleFile.c_str();
}

// A missing key, an empty value and a null section or key all give an empty string, so callers
// cannot tell them apart.
std::string CJX_ToolTip::ReadString(const char* pszFile, const char* pszSection, const char* pszKey,
                                    size_t nMax) const {
  if (!pszSection || !pszKey) return std::string();
  // The extra character is room for the terminator that GetPrivateProfileString writes. Its result
  // does not count that terminator, so the resize below trims the buffer to the text alone.
  std::string buffer(nMax + 1, '\0');
  const DWORD n = GetPrivateProfileString(pszSection, pszKey, "", buffer.data(), static_cast<DWORD>(nMax + 1),
                                          StyleFile(pszFile));
  buffer.resize(std::min<size_t>(n, nMax));
  return buffer;
}

// The count of numbers (0: the key is missing or empty).
int CJX_ToolTip::ReadNumbers(const char* pszFile, const char* pszSection, const char* pszKey, int* pValues) const {
  const std::string text = ReadString(pszFile, pszSection, pszKey, kMaxNumberText);
  // The output is cleared before the early return, so all four values can be read whatever the
  // result.
  for (int i = 0; i < 4; ++i) pValues[i] = 0;
  if (text.empty()) return 0;
  // Text without a number, such as ",", still counts as one number, a zero. That keeps a result of
  // 0 free to mean that there was no value.
  return std::max(ParseNumbers(text, pValues), 1);
}

// The result says whether the key has a value, not whether the colour was usable: "300,0,0"
// returns 1 and leaves *pColor alone. Callers therefore fill *pColor beforehand with the colour to
// fall back on.
int CJX_ToolTip::ReadColor(const char* pszFile, const char* pszSection, const char* pszKey, COLORREF* pColor, int) {
  int v[4];
  if (!ReadNumbers(pszFile, pszSection, pszKey, v)) return 0;
  // Numbers not given are 0, so "10,20" is accepted as RGB(10, 20, 0), while a fourth number other
  // than 0 rejects the whole value.
  const bool valid = v[0] >= 0 && v[0] <= 255 && v[1] >= 0 && v[1] <= 255 && v[2] >= 0 && v[2] <= 255 && v[3] == 0;
  if (valid && pColor) *pColor = RGB(v[0], v[1], v[2]);
  return 1;
}

// Works on the default style file only. Without the key the caller gets a one-pixel rectangle
// along with the 0, so one that ignores the result still has a non-empty rectangle.
int CJX_ToolTip::ReadRect(const char* pszSection, const char* pszKey, RECT* pRect, int, BOOL bApplyOffset) {
  int v[4];
  if (!ReadNumbers(nullptr, pszSection, pszKey, v)) {
    if (pRect) *pRect = RECT{0, 0, 1, 1};
    return 0;
  }
  RECT r{v[0], v[1], v[2], v[3]};
  int offset[4];
  // The offset moves the rectangle without resizing it: "0,0,16,16" with a SectionOffset of "32,8"
  // becomes 32,8,48,24. A rectangle whose bottom is not above 0 stays where it is.
  if (bApplyOffset && r.bottom > 0 && ReadNumbers(nullptr, pszSection, "SectionOffset", offset) &&
      (offset[0] != 0 || offset[1] != 0))
    OffsetRect(&r, offset[0], offset[1]);
  if (pRect) *pRect = r;
  return 1;
}

// Keys without a value leave their fields as they were, so several style sections can be applied
// to one tool in turn, each overriding only what it sets.
int CJX_ToolTip::ReadStyle(const char* pszSection, int nToolId, const char* pszFile) {
  JXToolTipTool* tool = ToolOrCurrent(nToolId);
  if (!tool) return 0;
  JXToolTipStyle& s = tool->style;
  COLORREF last = RGB(0, 0, 0);
  // An unusable colour takes the last one read in this call, black at first. With TT_BORDERCOLOR
  // "10,20,30", a TT_HR_BGCOLOR of "300,0,0" also becomes 10,20,30. The order of the colour calls
  // below is therefore part of the result.
  auto colour = [&](const char* key, COLORREF* field) {
    COLORREF c = last;
    if (ReadColor(pszFile, pszSection, key, &c, 0)) {
      *field = c;
      last = c;
    }
  };
  auto number = [&](const char* key, int* field) {
    int v[4];
    if (ReadNumbers(pszFile, pszSection, key, v)) *field = v[0];
  };
  auto four = [&](const char* key, RECT* field) {
    int v[4];
    if (ReadNumbers(pszFile, pszSection, key, v)) *field = RECT{v[0], v[1], v[2], v[3]};
  };
  colour("TT_BORDERCOLOR", &s.crBorder);
  number("TT_BORDERSIZE", &s.nBorderSize);
  // number() writes an int and only when the key has a value, so the copy starts with the present
  // bits to keep them otherwise.
  int shape = static_cast<int>(s.dwShape);
  number("TT_DWSTYLE", &shape);
  s.dwShape = static_cast<DWORD>(shape);
  four("TT_SPACING", &s.rcSpacing);
  number("TT_FORCEDWIDTH", &s.nForcedWidth);
  {
    int v[4];
    if (ReadNumbers(pszFile, pszSection, "TT_ROUNDED", v)) s.szRounded = SIZE{v[0], v[1]};
  }
  struct Part {
    const char* prefix;
    JXToolTipSection* section;
  };
  // Key names are prefix plus suffix, as in "TT_HR_" + "BGCOLOR". Header, body and footer share
  // the fallback colour, so a bad first colour in the body takes the last one read for the header.
  for (Part part : {Part{"TT_HR_", &s.header}, Part{"TT_BR_", &s.body}, Part{"TT_FR_", &s.footer}}) {
    const std::string p = part.prefix;
    JXToolTipSection& sec = *part.section;
    colour((p + "BGCOLOR").c_str(), &sec.crBackground);
    colour((p + "FGCOLOR").c_str(), &sec.crText);
    colour((p + "BORDERCOLOR").c_str(), &sec.crBorder);
    number((p + "ALIGNMENT").c_str(), &sec.nAlignment);
    number((p + "BORDERSIZE").c_str(), &sec.nBorderSize);
    number((p + "NUMOFLINES").c_str(), &sec.nLines);
    four((p + "SPACING").c_str(), &sec.rcSpacing);
  }
  return 1;
}

// ---------------------------------------------------------------- mark-up

class ToolTipSink : public JXToolTipMarkupSink {
 public:
  // Borrows the tooltip for a single parse. The handlers pass -1, which leaves the choice of tool
  // to ToolOrCurrent, and a null file for the default style file.
  explicit ToolTipSink(CJX_ToolTip& tip) : tip_(tip) {}
  void OnStyleTag(const std::string& section) override { tip_.ReadStyle(section.c_str(), -1, nullptr); }
  void OnStaticTag(const std::string& section) override { tip_.AddStaticFromSection(section.c_str(), -1); }
  bool OnTextLinkTag(const std::string& section, const std::string& inner) override {
    // A refused link must report false, so that no placeholder goes into the text and the marks
    // keep matching the tool's links by position.
    return tip_.AddTextLinkFromSection(section.c_str(), inner.c_str(), -1, nullptr) != 0;
  }
  bool OnGraphicLinkTag(const std::string& section, const std::string& inner) override {
    return tip_.AddGraphicLinkFromSection(section.c_str(), inner.c_str(), -1, nullptr) != 0;
  }

 private:
  CJX_ToolTip& tip_;
};

// Parsing changes the tool as tags are met, so the tool that ToolOrCurrent finds for -1 has to be
// in place first. Links and statics are appended and earlier ones are not cleared here: parsing a
// text twice adds them twice.
std::string CJX_ToolTip::ParseMarkup(const char* pszText) {
  if (!pszText) return std::string();
  ToolTipSink sink(*this);
  return JXParseToolTipMarkup(pszText, std::strlen(pszText), sink);
}

// ---------------------------------------------------------------- links

int CJX_ToolTip::AddTextLink(const char* pszCaption, COLORREF crNormal, COLORREF crPressed, COLORREF crHover,
                             int nActionFlag, const char* pszAction, int nToolId) {
  JXToolTipTool* tool = ToolOrCurrent(nToolId);
  // At the limit the link is refused rather than replacing an older one, since placeholders refer
  // to links by their order.
  if (!tool || tool->links.size() >= kMaxLinks) return 0;
  JXToolTipLink link;
  link.nKind = 0;
  link.caption = pszCaption ? pszCaption : "";
  link.crNormal = crNormal;
  link.crPressed = crPressed;
  link.crHover = crHover;
  link.nActionFlag = nActionFlag;
  // An action is kept only with a non-zero flag; otherwise the pointer stays null.
  if (nActionFlag && pszAction) link.action = std::make_unique<std::string>(pszAction);
  tool->links.push_back(std::move(link));
  return 1;
}

int CJX_ToolTip::AddTextLinkFromSection(const char* pszSection, const char* pszCaption, int nToolId,
                                        const char* pszFile) {
  if (!ToolOrCurrent(nToolId)) return 0;
  COLORREF normal = RGB(40, 40, 200), pressed = RGB(50, 50, 50), hover = RGB(100, 100, 100);
  ReadColor(pszFile, pszSection, "LNK_PLAIN", &normal, 0);
  ReadColor(pszFile, pszSection, "LNK_PRESS", &pressed, 0);
  ReadColor(pszFile, pszSection, "LNK_MOVER", &hover, 0);
  std::string caption = ReadString(pszFile, pszSection, "LNK_TEXT", kMaxCaption);
  // LNK_TEXT from the file wins over the text between the tags, which serves only when the key
  // gives nothing.
  if (caption.empty() && pszCaption) caption = pszCaption;
  int flag[4];
  // LNK_ACTIONFLAG is mandatory. With "0" the link is made without an action, with any other
  // number LNK_ACTION must have a value too, and without the key there is no link.
  if (!ReadNumbers(pszFile, pszSection, "LNK_ACTIONFLAG", flag)) return 0;
  std::string action;
  if (flag[0]) {
    action = ReadString(pszFile, pszSection, "LNK_ACTION", kMaxCaption);
    if (action.empty()) return 0;
  }
  if (!AddTextLink(caption.c_str(), normal, pressed, hover, flag[0], flag[0] ? action.c_str() : nullptr, nToolId))
    return 0;
  const std::string font = ReadString(pszFile, pszSection, "LNK_FONT", kMaxFontSection);
  // SetLinkFont works on the tool's last link, so it has to run after the link was added. Its
  // result is ignored: a font that cannot be made does not undo the link.
  if (!font.empty()) SetLinkFont(font.c_str(), nullptr, nToolId, pszFile);
  return 1;
}

int CJX_ToolTip::AddGraphicLink(const RECT* pPlacement, const CJX_DIB* pNormal, const CJX_DIB* pPressed,
                                const CJX_DIB* pHover, int nActionFlag, const char* pszAction, int nToolId) {
  JXToolTipTool* tool = ToolOrCurrent(nToolId);
  if (!tool || tool->links.size() >= kMaxLinks) return 0;
  if (!pNormal || !pPressed || !pHover || pNormal->IsEmpty() || pPressed->IsEmpty() || pHover->IsEmpty()) return 0;
  RECT cut = pPlacement ? *pPlacement : RECT{0, 0, pNormal->GetWidth(), pNormal->GetHeight()};
  // One rectangle passes through all three pictures, so every state is cut at the same place and
  // size. If nothing of it remains, the link is refused.
  pNormal->ClampRect(&cut);
  pPressed->ClampRect(&cut);
  pHover->ClampRect(&cut);
  if (cut.right <= cut.left || cut.bottom <= cut.top) return 0;
  JXToolTipLink link;
  // The link owns its cuts, so the source pictures may be shared ones or a caller's locals that
  // are gone after the call.
  link.pNormal = std::make_unique<CJX_DIB>();
  link.pPressed = std::make_unique<CJX_DIB>();
  link.pHover = std::make_unique<CJX_DIB>();
  if (!link.pNormal->CreateFromRect(pNormal, &cut) || !link.pPressed->CreateFromRect(pPressed, &cut) ||
      !link.pHover->CreateFromRect(pHover, &cut))
    return 0;
  link.rc = cut;
  link.nKind = 1;
  link.nActionFlag = nActionFlag;
  if (nActionFlag && pszAction) link.action = std::make_unique<std::string>(pszAction);
  tool->links.push_back(std::move(link));
  return 1;
}

int CJX_ToolTip::AddGraphicLinkFromSection(const char* pszSection, const char* pszCaption, int nToolId,
                                           const char* pszFile) {
  JXToolTipTool* tool = ToolOrCurrent(nToolId);
  if (!tool) return 0;
  RECT placement{};
  int v[4];
  // Serves as the test that the key has a value, because ReadRect looks only into the default
  // style file. For a named file these numbers also become the placement below, without
  // SectionOffset.
  if (!ReadNumbers(pszFile, pszSection, "LNK_PLACEMENT", v)) return 0;
  ReadRect(pszSection, "LNK_PLACEMENT", &placement, 0, TRUE);
  if (pszFile && *pszFile) placement = RECT{v[0], v[1], v[2], v[3]};
  int flag[4];
  if (!ReadNumbers(pszFile, pszSection, "LNK_ACTIONFLAG", flag)) return 0;
  std::string action;
  if (flag[0]) {
    action = ReadString(pszFile, pszSection, "LNK_ACTION", kMaxCaption);
    if (action.empty()) return 0;
  }
  LoadLinkBitmaps(this);
  // The slots are in the order plain, hover, pressed, as LoadLinkBitmaps fills them, whereas
  // AddGraphicLink takes plain, pressed, hover.
  const CJX_DIB* normal = s_pLinkBitmaps[0];
  const CJX_DIB* hover = s_pLinkBitmaps[1];
  const CJX_DIB* pressed = s_pLinkBitmaps[2];
  CJX_DIB own[3];
  std::string file = ReadString(pszFile, pszSection, "LNK_DIBPlain", JXDIB_MAX_PATH);
  // The section's own pictures count only when the plain one loads; otherwise all three states
  // stay with the shared pictures.
  if (!file.empty() && own[0].LoadFile((JxProgramDir() + "/" + file).c_str())) {
    normal = &own[0];
    struct State {
      const char* key;
      CJX_DIB* dib;
      const CJX_DIB** source;
    };
    for (State st : {State{"LNK_DIBPress", &own[1], &pressed}, State{"LNK_DIBMover", &own[2], &hover}}) {
      const std::string named = ReadString(pszFile, pszSection, st.key, JXDIB_MAX_PATH);
      // A state without its own name reuses the last name given. With "a.bmp" for plain, "b.bmp"
      // for LNK_DIBPress and no LNK_DIBMover, hover loads "b.bmp". If a load fails, that state
      // keeps the shared picture.
      if (!named.empty()) file = named;
      if (st.dib->LoadFile((JxProgramDir() + "/" + file).c_str())) *st.source = st.dib;
    }
  }
  if (!AddGraphicLink(&placement, normal, pressed, hover, flag[0], flag[0] ? action.c_str() : nullptr, nToolId))
    return 0;
  tool = ToolOrCurrent(nToolId);
  // AddGraphicLink has just appended this link, so back() is the right one until something else is
  // added.
  JXToolTipLink& link = tool->links.back();
  int stretch[4];
  if (ReadNumbers(pszFile, pszSection, "LNK_STRETCH", stretch)) {
    link.nStretchLeft = stretch[0];
    link.nStretchRight = stretch[1];
  }
  std::string caption = ReadString(pszFile, pszSection, "LNK_TEXT", kMaxCaption);
  if (caption.empty() && pszCaption) caption = pszCaption;
  link.caption = caption;
  const std::string font = ReadString(pszFile, pszSection, "LNK_FONT", kMaxFontSection);
  if (!font.empty()) SetLinkFont(font.c_str(), nullptr, nToolId, pszFile);
  return 1;
}

// An index out of range or an entry without a font falls back to the first font, or to s_hFont
// while the list is empty.
HFONT CJX_ToolTip::FontAt(int nIndex) const {
  if (nIndex >= 0 && static_cast<size_t>(nIndex) < m_Fonts.size() && m_Fonts[static_cast<size_t>(nIndex)].hFont)
    return m_Fonts[static_cast<size_t>(nIndex)].hFont;
  return m_Fonts.empty() ? s_hFont : m_Fonts.front().hFont;
}

// Fonts are kept per section name and shared between links. Once a section has its entry, its keys
// are not read again.
int CJX_ToolTip::SetLinkFont(const char* pszFontSection, const char*, int nToolId, const char* pszFile) {
  JXToolTipTool* tool = ToolOrCurrent(nToolId);
  if (!tool || !pszFontSection) return 0;
  const std::string name = std::string(pszFontSection).substr(0, kMaxFontSection);
  int index = -1;
  for (size_t i = 0; i < m_Fonts.size(); ++i)
    if (name == m_Fonts[i].szName) index = static_cast<int>(i);
  if (index < 0) {
    if (m_Fonts.size() >= kMaxFonts) return 0;
    LOGFONT lf = {};
    // The new font starts as a copy of the first one, so the section needs to name only what
    // differs.
    HFONT base = m_Fonts.empty() ? s_hFont : m_Fonts.front().hFont;
    if (base) GetObject(base, sizeof lf, &lf);
    const std::string face = ReadString(pszFile, pszFontSection, "FACENAME", kMaxFaceName);
    if (!face.empty()) {
      // Clearing the whole name first removes the rest of a longer base name and leaves the
      // terminator in place.
      std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
      std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    }
    int v[4];
    auto key = [&](const char* k) { return ReadNumbers(pszFile, pszFontSection, k, v) != 0; };
    if (key("ESCAPEMENT")) lf.lfEscapement = v[0];
    if (key("ORIENTATION")) lf.lfOrientation = v[0];
    if (key("HEIGHT")) lf.lfHeight = std::clamp<LONG>(v[0], -kMaxFontSize, kMaxFontSize);
    if (key("WIDTH")) lf.lfWidth = std::clamp<LONG>(v[0], -kMaxFontSize, kMaxFontSize);
    if (key("WEIGHT")) lf.lfWeight = v[0];
    if (key("ITALIC")) lf.lfItalic = static_cast<BYTE>(v[0] & 0xFF);
    if (key("STRIKEOUT")) lf.lfStrikeOut = static_cast<BYTE>(v[0] & 0xFF);
    if (key("UNDERLINE")) lf.lfUnderline = static_cast<BYTE>(v[0] & 0xFF);
    FontEntry entry;
    std::memcpy(entry.szName, name.data(), name.size());
    entry.hFont = CreateFontIndirect(&lf);
    if (!entry.hFont) return 0;
    m_Fonts.push_back(entry);
    index = static_cast<int>(m_Fonts.size() - 1);
  }
  // Without a link the font is still registered and the call succeeds.
  if (!tool->links.empty()) tool->links.back().nFont = index;
  return 1;
}

// ---------------------------------------------------------------- statics

BOOL CJX_ToolTip::AddStatic(int nToolId, int nRegion, const RECT* pRect, const CJX_DIB* pBitmap, int nStartX,
                            int nStartY, int, int nAlignment, int nHStretchLeft, int nHStretchRight,
                            int nVStretchFirst, int nVStretchSecond) {
  JXToolTipTool* tool = ToolOrCurrent(nToolId);
  if (!tool || tool->statics.size() >= kMaxStatics) return FALSE;
  LoadLinkBitmaps(this);
  // Without a picture of its own, a static is cut from the shared plain link picture, which is why
  // the load comes first.
  const CJX_DIB* source = pBitmap ? pBitmap : s_pLinkBitmaps[0];
  if (!source || source->IsEmpty()) return FALSE;
  RECT cut = pRect ? *pRect : RECT{0, 0, source->GetWidth(), source->GetHeight()};
  source->ClampRect(&cut);
  if (cut.right <= cut.left || cut.bottom <= cut.top) return FALSE;
  JXToolTipStatic st;
  st.pBitmap = std::make_unique<CJX_DIB>();
  if (!st.pBitmap->CreateFromRect(source, &cut)) return FALSE;
  st.nRegion = nRegion;
  st.nStartX = nStartX;
  st.nStartY = nStartY;
  st.nAlignment = nAlignment;
  st.nHStretchLeft = nHStretchLeft;
  st.nHStretchRight = nHStretchRight;
  st.nVStretch[0] = nVStretchFirst;
  st.nVStretch[1] = nVStretchSecond;
  tool->statics.push_back(std::move(st));
  return TRUE;
}

// Only TT_STATIC_RECT decides what is cut, as no picture is passed on. The other keys fall back to
// the defaults of JXToolTipStatic.
BOOL CJX_ToolTip::AddStaticFromSection(const char* pszSection, int nToolId) {
  if (!ToolOrCurrent(nToolId)) return FALSE;
  RECT rect{};
  ReadRect(pszSection, "TT_STATIC_RECT", &rect, 0, TRUE);
  int v[4];
  const int region = ReadNumbers(nullptr, pszSection, "TT_STATIC_RGN", v) ? v[0] : JXTT_ALL_SECTIONS;
  int start[2] = {-1, -1};
  if (ReadNumbers(nullptr, pszSection, "TT_STATIC_START", v)) start[0] = v[0], start[1] = v[1];
  const int alignment = ReadNumbers(nullptr, pszSection, "TT_STATIC_ALIGNMENT", v) ? v[0] : 4;
  int h[2] = {-1, -1}, vs[2] = {-1, -1};
  if (ReadNumbers(nullptr, pszSection, "TT_STATIC_HSTRETCH", v)) h[0] = v[0], h[1] = v[1];
  if (ReadNumbers(nullptr, pszSection, "TT_STATIC_VSTRETCH", v)) vs[0] = v[0], vs[1] = v[1];
  return AddStatic(nToolId, region, &rect, nullptr, start[0], start[1], 0, alignment, h[0], h[1], vs[0], vs[1]);
}

// ---------------------------------------------------------------- shared link pictures

const CJX_DIB* CJX_ToolTip::SharedLinkBitmap(int nIndex) {
  // Does not load anything: the result is null until LoadLinkBitmaps has run, and for an index
  // outside 0 to 2.
  return nIndex >= 0 && nIndex < 3 ? s_pLinkBitmaps[nIndex] : nullptr;
}

void CJX_ToolTip::LoadLinkBitmaps(CJX_ToolTip* pHooks) {
  // The first run fills all three slots, even when a file does not load, so later calls stop here.
  // The first caller's hooks thus settle the paths for every tooltip, and users have to check
  // IsEmpty.
  if (s_pLinkBitmaps[0] && s_pLinkBitmaps[1] && s_pLinkBitmaps[2]) return;
  static const char* const kNames[3] = {"LnkU", "LnkH", "LnkD"};
  const std::string folder = JxProgramDir() + "/Bitmaps/";
  for (int i = 0; i < 3; ++i) {
    char path[256] = {};
    const std::string built = folder + kNames[i] + ".bmp";
    // Copying at most 255 characters into the zeroed buffer keeps it terminated before the hook
    // may rewrite it.
    std::strncpy(path, built.c_str(), sizeof path - 1);
    if (pHooks) pHooks->AdjustLinkBitmapPath(path, sizeof path, "", folder.c_str(), kNames[i], ".bmp", i + 1);
    if (!s_pLinkBitmaps[i]) s_pLinkBitmaps[i] = new CJX_DIB();
    if (s_pLinkBitmaps[i]->IsEmpty()) s_pLinkBitmaps[i]->LoadFile(path);
  }
}
