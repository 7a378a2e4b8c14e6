// The control template cache: each control template file (an INI file of a
// skin folder) is read once into a CJXControlTemplateCacheEntry, which turns
// every template section into the record of its control class, resolves
// "baseTemplate" inheritance, and hands out the named bitmaps of the file's
// [general] section, loaded on first use through the shared bitmap list.
// Entries are shared by every dialog naming the same file in the same folder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/templates/TemplateRecordTypes.h"
#include "platform/win/WinTypes.h"

class CJX_DIB;
class CJXIniFileReader;

// The record kinds, one per "controlClass" the cache knows.
enum class JXTemplateKind {
  None,  // "unknown", a class without reader, or an empty entry
  UniButton,
  Static,
  ColorFrame,
  Edit,
  RichEdit,
  ComboBox,
  Menu,
  ListBox,
  ScrollBar,
  Fader,
  SpinButton,
  PeakMeter,
  DateTime,
  FarbTafel,
  Knob,
  Dialog,
};

// The record type of each kind, for the typed look-ups below.
template <class Record>
struct JXTemplateKindOf;
#define JX_TEMPLATE_KIND_OF(Record, Kind) \
  template <>                             \
  struct JXTemplateKindOf<Record> {       \
    static constexpr JXTemplateKind kind = JXTemplateKind::Kind; \
  }
JX_TEMPLATE_KIND_OF(CJXUniButtonTemplate, UniButton);
JX_TEMPLATE_KIND_OF(CJXStaticTemplate, Static);
JX_TEMPLATE_KIND_OF(CJXColorFrameTemplate, ColorFrame);
JX_TEMPLATE_KIND_OF(CJXEditTemplate, Edit);
JX_TEMPLATE_KIND_OF(CJXRichEditTemplate, RichEdit);
JX_TEMPLATE_KIND_OF(CJXComboBoxTemplate, ComboBox);
JX_TEMPLATE_KIND_OF(CJXMenuTemplate, Menu);
JX_TEMPLATE_KIND_OF(CJXListBoxTemplate, ListBox);
JX_TEMPLATE_KIND_OF(CJXScrollBarTemplate, ScrollBar);
JX_TEMPLATE_KIND_OF(CJXFaderTemplate, Fader);
JX_TEMPLATE_KIND_OF(CJXSpinButtonTemplate, SpinButton);
JX_TEMPLATE_KIND_OF(CJXPeakMeterTemplate, PeakMeter);
JX_TEMPLATE_KIND_OF(CJXDateTimeTemplate, DateTime);
JX_TEMPLATE_KIND_OF(CJXFarbTafelTemplate, FarbTafel);
JX_TEMPLATE_KIND_OF(CJXKnobTemplate, Knob);
JX_TEMPLATE_KIND_OF(CJXDialogSkinInfo, Dialog);
#undef JX_TEMPLATE_KIND_OF

// One template of a file, copied out by GetTemplateAt.
struct ControlTemplateEntry {
  void* pRecord = nullptr;  // owned by the cache entry; null for classes without record
  std::string strName;      // the section name
  std::string strClass;     // "controlClass" as written
  BYTE bResolved = 1;       // everything the section names was found
  JXTemplateKind kind = JXTemplateKind::None;

  // The record when it is of that class, else null: a record is never
  // handed out as one of another class.
  template <class Record>
  Record* GetRecord() const {
    return kind == JXTemplateKindOf<Record>::kind ? static_cast<Record*>(pRecord) : nullptr;
  }
};

class CJXControlTemplateCacheEntry {
 public:
  // The four [general] state bitmaps, as GetStateDib names them.
  static constexpr int kStateStandard = 1;
  static constexpr int kStatePressed = 2;
  static constexpr int kStateHilite = 4;
  static constexpr int kStateDisabled = 8;

  CJXControlTemplateCacheEntry();
  virtual ~CJXControlTemplateCacheEntry();
  CJXControlTemplateCacheEntry(const CJXControlTemplateCacheEntry&) = delete;
  CJXControlTemplateCacheEntry& operator=(const CJXControlTemplateCacheEntry&) = delete;

  // Reads folder + fileName (plain concatenation) through the INI reader cache
  // and parses it. False when the file cannot be read or a [general] state
  // bitmap file is missing.
  bool Load(const char* folder, const char* fileName);

  // Index of the template of that name (case-sensitive), -1 when absent.
  int FindTemplateIndex(const char* name) const;
  // A copy of the list entry; out of range gives an empty, resolved entry.
  ControlTemplateEntry GetTemplateAt(int index) const;
  int GetTemplateCount() const { return static_cast<int>(m_templates.size()); }

  // The typed record of a template, null when absent or of another class.
  template <class Record>
  Record* FindTemplateRecord(const char* name) const {
    int index = FindTemplateIndex(name);
    return index < 0 ? nullptr : m_templates[index].GetRecord<Record>();
  }

  // The bitmap of a name of the bitmap table ("dibStandard", "dib7" ...),
  // loaded on first use; null for an unknown name or a file that does not load.
  CJX_DIB* GetDib(const char* name);
  // The bitmap that a template's key names, or the fallback name's when the
  // key is absent.
  CJX_DIB* GetTemplateDib(const char* templateName, const char* key, const char* fallbackName);
  // 1 "dibStandard", 2 "dibPressed", 4 "dibHilite", 8 "dibDisabled"; else null.
  CJX_DIB* GetStateDib(int state);
  // The full path of a [general] state bitmap (index 0..3 in the order
  // standard, pressed, hilite, disabled); empty where the key is absent.
  const std::string& GetStateDibPath(int index) const;

  // The template file's reader, for further keys of a section.
  CJXIniFileReader* GetIniReader() const { return m_pIniReader; }
  const std::string& GetFolder() const { return m_strFolder; }
  const std::string& GetFileName() const { return m_strFileName; }

 private:
  struct BitmapEntry {
    std::string path;
    CJX_DIB* pDib = nullptr;
  };

  bool Parse();
  void FillBitmapTable();
  void AddTemplate(const std::string& section, const std::string& className);
  void RunResolutionPasses();
  // Runs the class reader of a kind on a record; its result is "resolved".
  bool ReadRecord(JXTemplateKind kind, const char* name, void* record);
  static void* NewRecord(JXTemplateKind kind);
  static void FreeTemplateRecord(JXTemplateKind kind, void* record);
  void ReleaseBitmaps();

  CJXIniFileReader* m_pIniReader = nullptr;  // from the INI reader cache, not owned
  std::vector<ControlTemplateEntry> m_templates;
  std::string m_stateDibPaths[4];
  std::string m_strFolder;
  std::string m_strFileName;
  std::map<std::string, BitmapEntry> m_bitmaps;
};

// The process-wide cache. Returns the entry of the file in the folder (both
// compared without letter case), loading and caching it on first use; null
// when the file cannot be loaded (nothing is cached then).
CJXControlTemplateCacheEntry* GetControlTemplateCacheEntry(const char* folder, const char* fileName);
// Takes a cached entry out of the cache, so that the next request reads the
// file again; false for null or an entry not in the cache. An entry that no
// window holds is deleted at once; a held one lives on until its last holder
// lets go, so the controls made from it keep their pictures and records.
bool ReleaseControlTemplateCacheEntry(CJXControlTemplateCacheEntry* entry);
// A window that made controls from the entry holds it while they live, and
// lets go when they are gone. Unknown entries are ignored.
void HoldControlTemplateCacheEntry(CJXControlTemplateCacheEntry* entry);
void LetGoControlTemplateCacheEntry(CJXControlTemplateCacheEntry* entry);
// Deletes every entry, held or not (at the end of the program, before the
// bitmap list and the INI reader cache go).
void FreeControlTemplateCache();
// The number of cached entries (not those released but still held).
int GetControlTemplateCacheCount();
