// Reads the keys of one template section of a control template file in the
// value kinds the files use (integer, flags, colour, rectangle, pair, bitmap
// name, template reference, string, font, skin blit parameters, icon
// animation). Every read changes its output only when the key is present; a
// key with an empty value counts as absent.
#pragma once

#include <string>

#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/JXIconAnimationValues.h"
#include "platform/gdi/Gdi.h"

class CJXTextFormat;

class CJXTemplateSectionReader {
 public:
  // Longest value of most keys.
  static constexpr int kMaxValueChars = 511;

  CJXTemplateSectionReader(CJXControlTemplateCacheEntry* entry, const char* section);

  // Entry, section and the entry's INI reader are all there.
  bool IsValid() const { return m_pEntry && m_pReader && m_section; }
  // The symbol table exists: flag keys can be read.
  static bool HasNameTable();

  CJXControlTemplateCacheEntry* GetEntry() const { return m_pEntry; }
  const char* GetSection() const { return m_section; }

  bool Has(const char* key) const;
  // The value cut to maxChars characters; false when absent.
  bool GetText(const char* key, std::string& out, int maxChars = kMaxValueChars) const;

  bool ReadInt(const char* key, int& value) const;
  // A present key starts from 0; nothing happens without the symbol table.
  bool ReadFlags(const char* key, DWORD& value) const;
  bool ReadFlags16(const char* key, WORD& value) const;
  bool ReadFlags16(const char* key, SHORT& value) const;
  bool ReadColor(const char* key, COLORREF& value) const;
  // Four numbers red, green, blue, alpha (a missing one counts as 0).
  bool ReadColorWithAlpha(const char* key, DWORD& value) const;
  bool ReadRect(const char* key, RECT& value) const;
  bool ReadPair(const char* key, SIZE& value) const;
  bool ReadPair(const char* key, POINT& value) const;

  // "options", then "optionsToAdd" or-ed in and "optionsToRemove" cleared.
  void ReadOptions(DWORD& options) const;

  // The bitmap that the key names, or the fallback name's bitmap when the key
  // is absent (no fallback: null).
  CJX_DIB* ReadDib(const char* key, const char* fallbackName) const;

  // The font group of a prefix read on top of the font; false when its
  // "%s.name" is absent (nothing is read then).
  bool ReadFontGroup(const std::string& prefix, LOGFONT& font) const;
  // The group with its "%s.alternative" group, as the classes read "font":
  // the main group when its face is usable, else the alternative when it has
  // a name, else the main group. True when a font was taken.
  bool ReadFont(const std::string& prefix, LOGFONT& font) const;

  // The skin blit parameter group of a prefix; true when any key of it other
  // than "%s.quality" is present.
  bool ReadSkinBlitParams(const std::string& prefix, JXSkinBlitParams& params) const;

  // The text format group of a prefix: "%s.font" (with "%s.font.alternative",
  // read on top of an all-zero font and set only when one was found),
  // "%s.color", "%s.offset" and "%s.format".
  void ReadTextFormat(const std::string& prefix, CJXTextFormat& format) const;

  // "iconAnimation" and "iconAnimation.cycles".
  void ReadIconAnimation(JXIconAnimationValues& values) const;

  // A part that names a template of its own (a scroll bar's buttons, an
  // edit's scroll bars): "%s.template", "%s.offset" (when withOffset),
  // "%s.style" and "%s.exstyle". False when its template is named but missing
  // (the reference is then null).
  template <class Part>
  bool ReadTemplatePart(const std::string& prefix, Part& part, bool withOffset = true) const {
    bool found = ReadReference((prefix + ".template").c_str(), part.pTemplate);
    if (withOffset) ReadRect((prefix + ".offset").c_str(), part.rcOffset);
    ReadFlags((prefix + ".style").c_str(), part.dwStyle);
    ReadFlags((prefix + ".exstyle").c_str(), part.dwStyleEx);
    return found;
  }

  // The icon keys that buttons and statics share, each group read when its
  // option bit is set in options: "iconPlacement" (which also takes the
  // "iconStaticDib" bitmap) with "iconCount" (at least 1), "iconIndex",
  // "iconOffset" and the icon animation.
  template <class Record>
  void ReadIconKeys(Record& record, DWORD options, DWORD dibBit, DWORD indexBit, DWORD offsetBit,
                    DWORD animationBit) const {
    if (options & dibBit) {
      if (ReadRect("iconPlacement", record.rcIconPlacement)) record.pIconDib = ReadDib("iconStaticDib", "dibStandard");
      int count = record.nIconCount != 0 ? record.nIconCount : 1;
      ReadInt("iconCount", count);
      record.nIconCount = count;
    }
    if (options & indexBit) ReadInt("iconIndex", record.nIconIndex);
    if (options & offsetBit) ReadRect("iconOffset", record.rcIconOffset);
    if (options & animationBit) ReadIconAnimation(record.iconAnimation);
  }

  // The base step: when "baseTemplate" is present, the base's record (same
  // class) replaces the record. Gives false when the base is named but
  // missing, of another class or not itself resolved yet (so that a later
  // pass copies it again once it is complete); true otherwise.
  template <class Record>
  bool CopyBase(Record& record) const {
    std::string base;
    if (!GetText("baseTemplate", base)) return true;
    int index = m_pEntry->FindTemplateIndex(base.c_str());
    if (index < 0) return false;
    ControlTemplateEntry found = m_pEntry->GetTemplateAt(index);
    Record* source = found.GetRecord<Record>();
    if (!source) return false;
    if (source != &record) record = *source;
    return found.bResolved != 0;
  }

  // A template reference: when the key is present, the named template's
  // record of the expected class, or null when it is missing or of another
  // class. Returns false only for a present key whose template is not there.
  template <class Record>
  bool ReadReference(const char* key, Record*& reference) const {
    std::string name;
    if (!GetText(key, name)) return true;
    reference = m_pEntry->FindTemplateRecord<Record>(name.c_str());
    return reference != nullptr;
  }

 private:
  CJXControlTemplateCacheEntry* m_pEntry;
  CJXIniFileReader* m_pReader;
  const char* m_section;
};
