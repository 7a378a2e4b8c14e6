#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/text/IniFileReader.h"
#include "gui/controls/dib/CJX_DIBList.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "gui/dialogs/templates/CJXMenuTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "platform/win/Files.h"

namespace template_cache_impl {

struct ClassInfo {
  const char* name;
  JXTemplateKind kind;
};

// The "controlClass" values with a record and a reader.
constexpr ClassInfo kClasses[] = {
    {"CJX_UniButton", JXTemplateKind::UniButton},   {"CJX_Static", JXTemplateKind::Static},
    {"CJX_ColorFrame", JXTemplateKind::ColorFrame}, {"CJX_Edit", JXTemplateKind::Edit},
    {"CJX_RichEditCtrlEx", JXTemplateKind::RichEdit}, {"CJX_ComboBox", JXTemplateKind::ComboBox},
    {"CJX_Menu", JXTemplateKind::Menu},             {"CJX_ListBox", JXTemplateKind::ListBox},
    {"CJX_ScrollBar", JXTemplateKind::ScrollBar},   {"CJX_Fader", JXTemplateKind::Fader},
    {"CJX_SpinButtonCtrl", JXTemplateKind::SpinButton}, {"CJX_PeakMeterCtrl", JXTemplateKind::PeakMeter},
    {"CJX_DateTimeCtrl", JXTemplateKind::DateTime}, {"CJX_FarbTafelCtrl", JXTemplateKind::FarbTafel},
    {"CJX_Knob", JXTemplateKind::Knob},             {"CJX_BeautyDialog", JXTemplateKind::Dialog},
};

// The first reading matches the class without letter case.
JXTemplateKind KindOfClassNoCase(const char* className) {
  for (const ClassInfo& info : kClasses)
    if (strcasecmp(info.name, className) == 0) return info.kind;
  return JXTemplateKind::None;
}

// The resolution passes only recognise the class written exactly.
bool IsExactClassName(const std::string& className) {
  for (const ClassInfo& info : kClasses)
    if (className == info.name) return true;
  return false;
}

const char* const kStateKeys[4] = {"dibStandard", "dibPressed", "dibHilite", "dibDisabled"};

// A path that stands on its own: absolute, or with a drive letter.
bool IsRootedPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool CanOpenForReading(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

std::vector<std::string> SplitSectionNames(const std::vector<char>& buffer) {
  std::vector<std::string> names;
  size_t position = 0;
  while (position < buffer.size() && buffer[position] != '\0') {
    names.emplace_back(&buffer[position]);
    position += names.back().size() + 1;
  }
  return names;
}

struct CacheElement {
  std::string fileName;
  std::string folder;
  CJXControlTemplateCacheEntry* entry;
  int holders = 0;
};

// Heap-held so that no static destructor runs it after the bitmap list is gone.
std::vector<CacheElement>* g_pCache = nullptr;
// Entries released from the cache while a window still held them: they live
// on, out of every look-up, until the last holder lets go.
std::vector<CacheElement>* g_pReleased = nullptr;

CacheElement* FindElement(std::vector<CacheElement>* list, const CJXControlTemplateCacheEntry* entry) {
  if (!list || !entry) return nullptr;
  for (CacheElement& element : *list)
    if (element.entry == entry) return &element;
  return nullptr;
}

}  // namespace template_cache_impl

CJXControlTemplateCacheEntry::CJXControlTemplateCacheEntry() = default;

CJXControlTemplateCacheEntry::~CJXControlTemplateCacheEntry() {
  for (ControlTemplateEntry& entry : m_templates) FreeTemplateRecord(entry.kind, entry.pRecord);
  m_templates.clear();
  if (m_pIniReader) SetIniReaderInUse(m_pIniReader, false);
  m_pIniReader = nullptr;
  ReleaseBitmaps();
}

void CJXControlTemplateCacheEntry::ReleaseBitmaps() {
  CJX_DIBList* list = GetGuiDIBList();
  for (auto& [name, bitmap] : m_bitmaps) {
    if (bitmap.pDib && list) list->ReleaseDIB(&bitmap.pDib);
    bitmap.pDib = nullptr;
  }
  m_bitmaps.clear();
}

bool CJXControlTemplateCacheEntry::Load(const char* folder, const char* fileName) {
  m_strFolder = folder ? folder : "";
  m_strFileName = fileName ? fileName : "";
  std::string path = m_strFolder + m_strFileName;
  m_pIniReader = ::GetIniReader(path.c_str(), false, false);
  if (!m_pIniReader) return false;
  return Parse();
}

bool CJXControlTemplateCacheEntry::Parse() {
  using namespace template_cache_impl;
  FillBitmapTable();
  SetIniReaderInUse(m_pIniReader, true);

  for (int i = 0; i < 4; ++i) {
    std::vector<char> value(512, '\0');
    if (m_pIniReader->GetString("general", kStateKeys[i], "", value.data(), 512) <= 0 || value[0] == '\0') continue;
    // Paths in skin files may use "\".
    m_stateDibPaths[i] = JxToNativePath((m_strFolder + value.data()).c_str());
    if (!CanOpenForReading(m_stateDibPaths[i])) return false;
  }

  std::vector<char> names(10240, '\0');
  m_pIniReader->GetSectionNames(names.data(), static_cast<int>(names.size()));
  for (const std::string& section : SplitSectionNames(names)) {
    if (strcasecmp(section.c_str(), "general") == 0) continue;
    std::vector<char> className(512, '\0');
    if (m_pIniReader->GetString(section.c_str(), "controlClass", "", className.data(), 512) <= 0 ||
        className[0] == '\0')
      continue;
    AddTemplate(section, className.data());
  }
  RunResolutionPasses();
  return true;
}

void CJXControlTemplateCacheEntry::FillBitmapTable() {
  using namespace template_cache_impl;
  std::vector<std::string> keys(std::begin(kStateKeys), std::end(kStateKeys));
  for (int i = 0; i <= 99; ++i) keys.push_back("dib" + std::to_string(i));
  for (const std::string& key : keys) {
    std::vector<char> value(256, '\0');
    if (m_pIniReader->GetString("general", key.c_str(), "", value.data(), 256) <= 0 || value[0] == '\0') continue;
    BitmapEntry& bitmap = m_bitmaps[key];
    bitmap.path = value.data();
    bitmap.pDib = nullptr;
  }
}

void CJXControlTemplateCacheEntry::AddTemplate(const std::string& section, const std::string& className) {
  ControlTemplateEntry entry;
  entry.strName = section;
  entry.strClass = className;
  entry.kind = template_cache_impl::KindOfClassNoCase(className.c_str());
  entry.pRecord = NewRecord(entry.kind);
  entry.bResolved = 1;
  if (entry.pRecord) entry.bResolved = ReadRecord(entry.kind, section.c_str(), entry.pRecord) ? 1 : 0;
  // Inserting at the sorted place keeps the list sorted after each section.
  auto position = std::upper_bound(m_templates.begin(), m_templates.end(), entry.strName,
                                   [](const std::string& name, const ControlTemplateEntry& element) {
                                     return std::strcmp(name.c_str(), element.strName.c_str()) < 0;
                                   });
  m_templates.insert(position, entry);
}

void CJXControlTemplateCacheEntry::RunResolutionPasses() {
  int previous = -1;
  for (;;) {
    int counted = 0;
    for (ControlTemplateEntry& entry : m_templates) {
      if (entry.bResolved || !entry.pRecord || !template_cache_impl::IsExactClassName(entry.strClass)) continue;
      ++counted;
      entry.bResolved = ReadRecord(entry.kind, entry.strName.c_str(), entry.pRecord) ? 1 : 0;
    }
    if (counted == previous) break;
    previous = counted;
  }
}

bool CJXControlTemplateCacheEntry::ReadRecord(JXTemplateKind kind, const char* name, void* record) {
  switch (kind) {
    case JXTemplateKind::UniButton:
      return ReadUniButtonTemplate(this, name, static_cast<CJXUniButtonTemplate*>(record));
    case JXTemplateKind::Static:
      return ReadStaticTemplate(this, name, static_cast<CJXStaticTemplate*>(record));
    case JXTemplateKind::ColorFrame:
      return ReadColorFrameTemplate(this, name, static_cast<CJXColorFrameTemplate*>(record));
    case JXTemplateKind::Edit:
      return ReadEditTemplate(this, name, static_cast<CJXEditTemplate*>(record));
    case JXTemplateKind::RichEdit:
      return ReadRichEditTemplate(this, name, static_cast<CJXRichEditTemplate*>(record));
    case JXTemplateKind::ComboBox:
      return ReadComboBoxTemplate(this, name, static_cast<CJXComboBoxTemplate*>(record));
    case JXTemplateKind::Menu:
      return ReadMenuTemplate(this, name, static_cast<CJXMenuTemplate*>(record));
    case JXTemplateKind::ListBox:
      return ReadListBoxTemplate(this, name, static_cast<CJXListBoxTemplate*>(record));
    case JXTemplateKind::ScrollBar:
      return ReadScrollBarTemplate(this, name, static_cast<CJXScrollBarTemplate*>(record));
    case JXTemplateKind::Fader:
      return ReadFaderTemplate(this, name, static_cast<CJXFaderTemplate*>(record));
    case JXTemplateKind::SpinButton:
      return ReadSpinButtonTemplate(this, name, static_cast<CJXSpinButtonTemplate*>(record));
    case JXTemplateKind::PeakMeter:
      return ReadPeakMeterTemplate(this, name, static_cast<CJXPeakMeterTemplate*>(record));
    case JXTemplateKind::DateTime:
      return ReadDateTimeTemplate(this, name, static_cast<CJXDateTimeTemplate*>(record));
    case JXTemplateKind::FarbTafel:
      return ReadFarbTafelTemplate(this, name, static_cast<CJXFarbTafelTemplate*>(record));
    case JXTemplateKind::Knob:
      return ReadKnobTemplate(this, name, static_cast<CJXKnobTemplate*>(record));
    case JXTemplateKind::Dialog:
      return ReadDialogTemplate(this, name, static_cast<CJXDialogSkinInfo*>(record));
    case JXTemplateKind::None:
      break;
  }
  return true;
}

void* CJXControlTemplateCacheEntry::NewRecord(JXTemplateKind kind) {
  switch (kind) {
    case JXTemplateKind::UniButton: return new CJXUniButtonTemplate();
    case JXTemplateKind::Static: return new CJXStaticTemplate();
    case JXTemplateKind::ColorFrame: return new CJXColorFrameTemplate();
    case JXTemplateKind::Edit: return new CJXEditTemplate();
    case JXTemplateKind::RichEdit: return new CJXRichEditTemplate();
    case JXTemplateKind::ComboBox: return new CJXComboBoxTemplate();
    case JXTemplateKind::Menu: return new CJXMenuTemplate();
    case JXTemplateKind::ListBox: return new CJXListBoxTemplate();
    case JXTemplateKind::ScrollBar: return new CJXScrollBarTemplate();
    case JXTemplateKind::Fader: return new CJXFaderTemplate();
    case JXTemplateKind::SpinButton: return new CJXSpinButtonTemplate();
    case JXTemplateKind::PeakMeter: return new CJXPeakMeterTemplate();
    case JXTemplateKind::DateTime: return new CJXDateTimeTemplate();
    case JXTemplateKind::FarbTafel: return new CJXFarbTafelTemplate();
    case JXTemplateKind::Knob: return new CJXKnobTemplate();
    case JXTemplateKind::Dialog: return new CJXDialogSkinInfo();
    case JXTemplateKind::None: break;
  }
  return nullptr;
}

void CJXControlTemplateCacheEntry::FreeTemplateRecord(JXTemplateKind kind, void* record) {
  if (!record) return;
  switch (kind) {
    case JXTemplateKind::UniButton: delete static_cast<CJXUniButtonTemplate*>(record); break;
    case JXTemplateKind::Static: delete static_cast<CJXStaticTemplate*>(record); break;
    case JXTemplateKind::ColorFrame: delete static_cast<CJXColorFrameTemplate*>(record); break;
    case JXTemplateKind::Edit: delete static_cast<CJXEditTemplate*>(record); break;
    case JXTemplateKind::RichEdit: delete static_cast<CJXRichEditTemplate*>(record); break;
    case JXTemplateKind::ComboBox: delete static_cast<CJXComboBoxTemplate*>(record); break;
    case JXTemplateKind::Menu: delete static_cast<CJXMenuTemplate*>(record); break;
    case JXTemplateKind::ListBox: delete static_cast<CJXListBoxTemplate*>(record); break;
    case JXTemplateKind::ScrollBar: delete static_cast<CJXScrollBarTemplate*>(record); break;
    case JXTemplateKind::Fader: delete static_cast<CJXFaderTemplate*>(record); break;
    case JXTemplateKind::SpinButton: delete static_cast<CJXSpinButtonTemplate*>(record); break;
    case JXTemplateKind::PeakMeter: delete static_cast<CJXPeakMeterTemplate*>(record); break;
    case JXTemplateKind::DateTime: delete static_cast<CJXDateTimeTemplate*>(record); break;
    case JXTemplateKind::FarbTafel: delete static_cast<CJXFarbTafelTemplate*>(record); break;
    case JXTemplateKind::Knob: delete static_cast<CJXKnobTemplate*>(record); break;
    case JXTemplateKind::Dialog: delete static_cast<CJXDialogSkinInfo*>(record); break;
    case JXTemplateKind::None: break;
  }
}

int CJXControlTemplateCacheEntry::FindTemplateIndex(const char* name) const {
  if (!name || m_templates.empty()) return -1;
  auto position = std::lower_bound(m_templates.begin(), m_templates.end(), name,
                                   [](const ControlTemplateEntry& element, const char* key) {
                                     return std::strcmp(element.strName.c_str(), key) < 0;
                                   });
  if (position == m_templates.end() || position->strName != name) return -1;
  return static_cast<int>(position - m_templates.begin());
}

ControlTemplateEntry CJXControlTemplateCacheEntry::GetTemplateAt(int index) const {
  if (index < 0 || index >= static_cast<int>(m_templates.size())) return ControlTemplateEntry();
  return m_templates[index];
}

CJX_DIB* CJXControlTemplateCacheEntry::GetDib(const char* name) {
  using namespace template_cache_impl;
  if (!name) return nullptr;
  auto found = m_bitmaps.find(name);
  if (found == m_bitmaps.end()) return nullptr;
  BitmapEntry& bitmap = found->second;
  if (bitmap.pDib) return bitmap.pDib;
  CJX_DIBList* list = GetGuiDIBList();
  if (!list) return nullptr;
  std::string path = JxToNativePath(bitmap.path.c_str());
  if (!IsRootedPath(path)) path = JxToNativePath(m_strFolder.c_str()) + path;
  bitmap.pDib = list->GetDIB(path.c_str(), false);
  return bitmap.pDib;
}

CJX_DIB* CJXControlTemplateCacheEntry::GetTemplateDib(const char* templateName, const char* key,
                                                      const char* fallbackName) {
  const char* name = fallbackName;
  std::vector<char> value(256, '\0');
  if (m_pIniReader && templateName && key &&
      m_pIniReader->GetString(templateName, key, "", value.data(), 256) > 0 && value[0] != '\0')
    name = value.data();
  return GetDib(name);
}

CJX_DIB* CJXControlTemplateCacheEntry::GetStateDib(int state) {
  switch (state) {
    case kStateStandard: return GetDib("dibStandard");
    case kStatePressed: return GetDib("dibPressed");
    case kStateHilite: return GetDib("dibHilite");
    case kStateDisabled: return GetDib("dibDisabled");
    default: return nullptr;
  }
}

const std::string& CJXControlTemplateCacheEntry::GetStateDibPath(int index) const {
  static const std::string kEmpty;
  return index >= 0 && index < 4 ? m_stateDibPaths[index] : kEmpty;
}

CJXControlTemplateCacheEntry* GetControlTemplateCacheEntry(const char* folder, const char* fileName) {
  using namespace template_cache_impl;
  if (!folder || !fileName) return nullptr;
  if (g_pCache) {
    for (const CacheElement& element : *g_pCache)
      if (strcasecmp(element.fileName.c_str(), fileName) == 0 && strcasecmp(element.folder.c_str(), folder) == 0)
        return element.entry;
  }
  auto* entry = new CJXControlTemplateCacheEntry();
  if (!entry->Load(folder, fileName)) {
    delete entry;
    return nullptr;
  }
  if (!g_pCache) g_pCache = new std::vector<CacheElement>();
  g_pCache->push_back({fileName, folder, entry});
  return entry;
}

bool ReleaseControlTemplateCacheEntry(CJXControlTemplateCacheEntry* entry) {
  using namespace template_cache_impl;
  if (!entry || !g_pCache) return false;
  for (auto it = g_pCache->begin(); it != g_pCache->end(); ++it) {
    if (it->entry != entry) continue;
    const CacheElement element = *it;
    g_pCache->erase(it);
    // Windows still drawing with its pictures keep it until they let go.
    if (element.holders > 0) {
      if (!g_pReleased) g_pReleased = new std::vector<CacheElement>();
      g_pReleased->push_back(element);
    } else {
      delete entry;
    }
    return true;
  }
  return false;
}

void HoldControlTemplateCacheEntry(CJXControlTemplateCacheEntry* entry) {
  using namespace template_cache_impl;
  CacheElement* element = FindElement(g_pCache, entry);
  if (!element) element = FindElement(g_pReleased, entry);
  if (element) ++element->holders;
}

void LetGoControlTemplateCacheEntry(CJXControlTemplateCacheEntry* entry) {
  using namespace template_cache_impl;
  if (CacheElement* element = FindElement(g_pCache, entry)) {
    if (element->holders > 0) --element->holders;
    return;
  }
  if (!g_pReleased) return;
  for (auto it = g_pReleased->begin(); it != g_pReleased->end(); ++it) {
    if (it->entry != entry) continue;
    if (--it->holders > 0) return;
    g_pReleased->erase(it);
    delete entry;
    if (g_pReleased->empty()) {
      delete g_pReleased;
      g_pReleased = nullptr;
    }
    return;
  }
}

void FreeControlTemplateCache() {
  using namespace template_cache_impl;
  for (std::vector<CacheElement>** list : {&g_pCache, &g_pReleased}) {
    std::vector<CacheElement>* elements = *list;
    *list = nullptr;
    if (!elements) continue;
    for (CacheElement& element : *elements) delete element.entry;
    delete elements;
  }
}

int GetControlTemplateCacheCount() {
  return template_cache_impl::g_pCache ? static_cast<int>(template_cache_impl::g_pCache->size()) : 0;
}
