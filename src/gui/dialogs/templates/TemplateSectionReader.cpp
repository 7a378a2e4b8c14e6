/*
 * Turns the text values of one section into numbers, colours, rectangles, fonts and bitmaps. The
 * typed reads rest on GetText, which fetches the raw value and reports whether there is one, and
 * the group reads are built from the typed reads by adding suffixes to a prefix. Flag reads also
 * need the GUI symbol table and report absence without it. Outputs are both defaults and results:
 * a caller fills in its default or inherited value first, and a read that returns false leaves it
 * standing.
 */
#include "gui/dialogs/templates/TemplateSectionReader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/text/IniFileReader.h"
#include "gui/controls/button/CJXTextFormat.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "outside/fontlib/KflFont.h"

namespace template_section_reader_impl {

// A face the outside font library claims while its fonts cannot be used
// would draw nothing; such a face is passed over for the alternative.
bool IsUsableFace(const char* face) {
  return !(CKFLFont::IsKorvaFont(face) && !CKFLFont::IsKorvaFontAvailable());
}

std::string Key(const std::string& prefix, const char* suffix) { return prefix + suffix; }

}  // namespace template_section_reader_impl

// The section name is kept as a pointer, so the caller's string must outlive the reader. A null
// entry gives a null INI reader, which IsValid reports and GetText checks before each access.
CJXTemplateSectionReader::CJXTemplateSectionReader(CJXControlTemplateCacheEntry* entry, const char* section)
    : m_pEntry(entry), m_pReader(entry ? entry->GetIniReader() : nullptr), m_section(section) {}

bool CJXTemplateSectionReader::HasNameTable() { return GetGuiStringAndIntTable() != nullptr; }

// One character is enough to tell a present value from an empty one, so the text is cut to that.
bool CJXTemplateSectionReader::Has(const char* key) const {
  std::string text;
  return GetText(key, text, 1);
}

bool CJXTemplateSectionReader::GetText(const char* key, std::string& out, int maxChars) const {
  if (!IsValid() || !key || maxChars < 1) return false;
  // One char more than maxChars, for the closing zero: the default of 511 asks for a 512-byte
  // buffer.
  std::vector<char> buffer(static_cast<size_t>(maxChars) + 1, '\0');
  int length = m_pReader->GetString(m_section, key, "", buffer.data(), maxChars + 1);
  if (length <= 0 || buffer[0] == '\0') return false;
  out.assign(buffer.data());
  return true;
}

bool CJXTemplateSectionReader::ReadInt(const char* key, int& value) const {
  std::string text;
  if (!GetText(key, text)) return false;
  // atoi takes the leading number and gives 0 for text without one: "12px" stores 12 and "abc"
  // stores 0, and both count as present.
  value = std::atoi(text.c_str());
  return true;
}

bool CJXTemplateSectionReader::ReadFlags(const char* key, DWORD& value) const {
  // Tested before the key is looked up, so without the table a flag key that is in the file still
  // leaves the caller's value alone.
  if (!HasNameTable()) return false;
  std::string text;
  if (!GetText(key, text)) return false;
  value = ParseFlagText(text.c_str(), 0);
  return true;
}

bool CJXTemplateSectionReader::ReadFlags16(const char* key, WORD& value) const {
  DWORD flags = 0;
  if (!ReadFlags(key, flags)) return false;
  // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
  value = static_cast<WORD>(flags);
  return true;
}

bool CJXTemplateSectionReader::ReadFlags16(const char* key, SHORT& value) const {
  DWORD flags = 0;
  if (!ReadFlags(key, flags)) return false;
  // Goes through WORD so that the low 16 bits are taken as they are: 0xFFFF is stored as -1.
  value = static_cast<SHORT>(static_cast<WORD>(flags));
  return true;
}

bool CJXTemplateSectionReader::ReadColor(const char* key, COLORREF& value) const {
  std::string text;
  if (!GetText(key, text)) return false;
  // Parsed into a local that starts at 0, so a present key replaces the old colour completely
  // instead of mixing with it.
  COLORREF color = 0;
  ParseColorString(text.c_str(), color);
  value = color;
  return true;
}

bool CJXTemplateSectionReader::ReadColorWithAlpha(const char* key, DWORD& value) const {
  std::string text;
  if (!GetText(key, text)) return false;
  RECT parts{};
  ParseRectString(text.c_str(), parts);
  // Packs the four numbers from the low byte up, alpha in the top byte: 255, 128, 0, 64 become
  // 0x400080FF. Each is masked to 8 bits, so 256 wraps to 0 rather than spilling into its
  // neighbour.
  value = (static_cast<DWORD>(parts.left) & 0xFF) | ((static_cast<DWORD>(parts.top) & 0xFF) << 8) |
          ((static_cast<DWORD>(parts.right) & 0xFF) << 16) | ((static_cast<DWORD>(parts.bottom) & 0xFF) << 24);
  return true;
}

bool CJXTemplateSectionReader::ReadRect(const char* key, RECT& value) const {
  std::string text;
  if (!GetText(key, text)) return false;
  RECT rect{};
  ParseRectString(text.c_str(), rect);
  value = rect;
  return true;
}

bool CJXTemplateSectionReader::ReadPair(const char* key, SIZE& value) const {
  // A pair is parsed as a rectangle whose first two numbers are kept; the other two are dropped.
  RECT rect{};
  if (!ReadRect(key, rect)) return false;
  value.cx = rect.left;
  value.cy = rect.top;
  return true;
}

bool CJXTemplateSectionReader::ReadPair(const char* key, POINT& value) const {
  RECT rect{};
  if (!ReadRect(key, rect)) return false;
  value.x = rect.left;
  value.y = rect.top;
  return true;
}

void CJXTemplateSectionReader::ReadOptions(DWORD& options) const {
  // The order matters: "options" replaces the incoming value, then bits are added, then removed,
  // so a bit named in both lists ends up cleared. From 0x3, adding 0x4 and removing 0x1 gives 0x6.
  // Without an "options" key the two lists adjust what the caller passed in, such as options taken
  // over from a base.
  ReadFlags("options", options);
  DWORD flags = 0;
  if (ReadFlags("optionsToAdd", flags)) options |= flags;
  if (ReadFlags("optionsToRemove", flags)) options &= ~flags;
}

CJX_DIB* CJXTemplateSectionReader::ReadDib(const char* key, const char* fallbackName) const {
  // GetText would cover the lookup of the key, but the fallback uses the entry directly and needs
  // this check itself.
  if (!IsValid()) return nullptr;
  std::string name;
  if (GetText(key, name, 255)) return m_pEntry->GetDib(name.c_str());
  return fallbackName ? m_pEntry->GetDib(fallbackName) : nullptr;
}

bool CJXTemplateSectionReader::ReadFontGroup(const std::string& prefix, LOGFONT& font) const {
  using template_section_reader_impl::Key;
  std::string face;
  // The name is cut to LF_FACESIZE - 1 characters, so after the clearing below the copied face
  // always ends in a zero.
  if (!GetText(Key(prefix, ".name").c_str(), face, LF_FACESIZE - 1)) return false;
  std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
  std::memcpy(font.lfFaceName, face.data(), face.size());
  // From here each field is optional and keeps the value the font came in with. Quality and family
  // are symbolic and so need the symbol table; the others are plain numbers, and those stored in a
  // BYTE field keep their low 8 bits.
  int value = 0;
  if (ReadInt(Key(prefix, ".height").c_str(), value)) font.lfHeight = value;
  if (ReadInt(Key(prefix, ".weight").c_str(), value)) font.lfWeight = value;
  if (ReadInt(Key(prefix, ".width").c_str(), value)) font.lfWidth = value;
  if (ReadInt(Key(prefix, ".escapement").c_str(), value)) font.lfEscapement = value;
  if (ReadInt(Key(prefix, ".orientation").c_str(), value)) font.lfOrientation = value;
  if (ReadInt(Key(prefix, ".charset").c_str(), value)) font.lfCharSet = static_cast<BYTE>(value);
  if (ReadInt(Key(prefix, ".precision").c_str(), value)) font.lfOutPrecision = static_cast<BYTE>(value);
  if (ReadInt(Key(prefix, ".clip").c_str(), value)) font.lfClipPrecision = static_cast<BYTE>(value);
  DWORD flags = 0;
  if (ReadFlags(Key(prefix, ".quality").c_str(), flags)) font.lfQuality = static_cast<BYTE>(flags);
  if (ReadFlags(Key(prefix, ".family").c_str(), flags)) font.lfPitchAndFamily = static_cast<BYTE>(flags);
  if (ReadInt(Key(prefix, ".underline").c_str(), value)) font.lfUnderline = static_cast<BYTE>(value);
  if (ReadInt(Key(prefix, ".strikeout").c_str(), value)) font.lfStrikeOut = static_cast<BYTE>(value);
  if (ReadInt(Key(prefix, ".italic").c_str(), value)) font.lfItalic = static_cast<BYTE>(value);
  return true;
}

bool CJXTemplateSectionReader::ReadFont(const std::string& prefix, LOGFONT& font) const {
  // Both groups start from copies of the incoming font. The alternative therefore inherits nothing
  // from a rejected main group, and the caller's font stays untouched when neither has a name.
  LOGFONT main = font;
  bool hasMain = ReadFontGroup(prefix, main);
  if (hasMain && template_section_reader_impl::IsUsableFace(main.lfFaceName)) {
    font = main;
    return true;
  }
  LOGFONT alternative = font;
  if (ReadFontGroup(prefix + ".alternative", alternative)) {
    font = alternative;
    return true;
  }
  // An unusable main face without an alternative is still handed over and reported as found.
  if (hasMain) font = main;
  return hasMain;
}

bool CJXTemplateSectionReader::ReadSkinBlitParams(const std::string& prefix, JXSkinBlitParams& params) const {
  using template_section_reader_impl::Key;
  bool present = false;
  DWORD flags = 0;
  if (ReadFlags(Key(prefix, ".type").c_str(), flags)) {
    params.wType = static_cast<WORD>(flags);
    present = true;
  }
  if (ReadFlags(Key(prefix, ".flags").c_str(), flags)) {
    params.dwFlags = flags;
    present = true;
  }
  // The |= on a bool evaluates its right side each time, so later keys are read even when present
  // is already true. A short-circuiting || would skip them.
  present |= ReadRect(Key(prefix, ".source").c_str(), params.rcSource);
  present |= ReadRect(Key(prefix, ".inner").c_str(), params.rcInner);
  present |= ReadRect(Key(prefix, ".borders").c_str(), params.rcBorders);
  if (ReadFlags(Key(prefix, ".center").c_str(), flags)) {
    params.wCenterMode = static_cast<WORD>(flags);
    present = true;
  }
  present |= ReadFlags(Key(prefix, ".left").c_str(), params.dwModeLeft);
  present |= ReadFlags(Key(prefix, ".top").c_str(), params.dwModeTop);
  present |= ReadFlags(Key(prefix, ".right").c_str(), params.dwModeRight);
  present |= ReadFlags(Key(prefix, ".bottom").c_str(), params.dwModeBottom);
  int quality = 0;
  // Quality does not touch present: a group that holds nothing else changes dwQuality and still
  // returns false.
  if (ReadInt(Key(prefix, ".quality").c_str(), quality)) params.dwQuality = static_cast<DWORD>(quality);
  present |= ReadFlags(Key(prefix, ".ROP").c_str(), params.dwRop);
  present |= ReadColor(Key(prefix, ".transparency").c_str(), params.crKey);
  present |= ReadColor(Key(prefix, ".centerColor").c_str(), params.crCenter);
  return present;
}

void CJXTemplateSectionReader::ReadTextFormat(const std::string& prefix, CJXTextFormat& format) const {
  using template_section_reader_impl::Key;
  LOGFONT font{};
  if (ReadFont(prefix + ".font", font)) format.SetFont(font);
  // The format's current colour, like its flags further down, merely seeds the variable; the
  // setter runs when the key was read.
  COLORREF color = format.GetTextColor();
  if (ReadColor(Key(prefix, ".color").c_str(), color)) format.SetTextColor(color);
  RECT offset{};
  if (ReadRect(Key(prefix, ".offset").c_str(), offset)) format.SetMargins(offset);
  DWORD flags = format.GetFormatFlags();
  if (ReadFlags(Key(prefix, ".format").c_str(), flags)) format.SetFormatFlags(flags);
}

void CJXTemplateSectionReader::ReadIconAnimation(JXIconAnimationValues& values) const {
  RECT numbers{};
  // The rectangle parser serves as a reader of four numbers: first frame, last frame, mode and
  // interval. A negative number wraps in the cast, so -1 becomes 0xFFFFFFFF.
  if (ReadRect("iconAnimation", numbers)) {
    values.dwFirstFrame = static_cast<DWORD>(numbers.left);
    values.dwLastFrame = static_cast<DWORD>(numbers.top);
    values.dwMode = static_cast<DWORD>(numbers.right);
    values.dwInterval = static_cast<DWORD>(numbers.bottom);
  }
  // Read on its own, so a section can change the cycles and keep the other four values.
  int cycles = 0;
  if (ReadInt("iconAnimation.cycles", cycles)) values.dwCycles = static_cast<DWORD>(cycles);
}
