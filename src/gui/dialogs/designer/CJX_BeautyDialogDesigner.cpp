/*
 * Loads a dialog's skin from an INI file and keeps two lists the other methods work on: the
 * control records read from the file's sections, and the name table that ties names to ids,
 * objects and parents. LoadFromIni drives the work in a fixed order: dialog section, template
 * entries, the dialog's own look, control sections, control objects, windows, and last the
 * alignment rules, which look those windows up. An object already in the name table is used
 * instead of a new one. Listeners are told along the way and supply the controls of unknown type.
 * Template entries come from a shared cache and are held until the controls are released.
 */
#include "gui/dialogs/designer/CJX_BeautyDialogDesigner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/text/IniFileReader.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/designer/DesignerControlClasses.h"
#include "gui/dialogs/designer/DesignerGeometry.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/layout/CJXStringAndIntTable.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace designer_impl {

// A value of the skin file: "" when the key is absent or empty.
std::string ReadValue(CJXIniFileReader* reader, const char* section, const char* key, int limit) {
  // One byte more than the limit leaves room for the terminator: a limit of 259 gives a buffer of
  // 260.
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
  int length = reader->GetString(section, key, "", buffer.data(), limit + 1);
  if (length <= 0) return std::string();
  // The reported length is capped at the limit, so a longer count can't make the string read past
  // the buffer.
  return std::string(buffer.data(), static_cast<size_t>(std::min(length, limit)));
}

// The flag list parsed by the symbol table; 0 while there is none.
DWORD ParseFlags(const std::string& text) {
  DWORD value = 0;
  CJXStringAndIntTable* table = GetGuiStringAndIntTable();
  if (table && !text.empty()) table->ParseFlagList(text.c_str(), &value);
  return value;
}

// All section names of a file, in file order.
std::vector<std::string> SectionNames(CJXIniFileReader* reader, int bufferSize) {
  std::vector<char> buffer(static_cast<size_t>(bufferSize), '\0');
  reader->GetSectionNames(buffer.data(), bufferSize);
  std::vector<std::string> names;
  // The names lie one after another, each ended by a zero byte, and an empty name ends the list.
  // With "dialog" and "ALIGNMENT1" the walk goes from 0 to 7 to 18 and stops at the zero there.
  // strnlen keeps the last name inside the buffer when the list fills it.
  for (size_t i = 0; i < buffer.size() && buffer[i] != '\0';) {
    size_t length = strnlen(&buffer[i], buffer.size() - i);
    names.emplace_back(&buffer[i], length);
    i += length + 1;
  }
  return names;
}

// The comparison is exact in case, so "Alignment1" does not count as "ALIGNMENT1".
bool HasSectionExact(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// ALIGNMENT followed by a non-zero decimal number (exact case).
bool IsAlignmentSection(const std::string& name) {
  static const char kPrefix[] = "ALIGNMENT";
  if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
  // "ALIGNMENT2" passes, while "ALIGNMENT0" and "ALIGNMENTS" both give 0 and are therefore read as
  // ordinary control sections.
  return std::atoi(name.c_str() + sizeof kPrefix - 1) != 0;
}


// Splits an alignment value at commas after dropping blanks and tabs; a
// line feed ends it.
std::vector<std::string> SplitAlignmentRule(const std::string& value) {
  std::string cleaned;
  for (char c : value) {
    if (c == '\n') break;
    if (c != ' ' && c != '\t') cleaned += c;
  }
  std::vector<std::string> fields;
  size_t start = 0;
  // Empty fields are kept, because callers address fields by position: "a,,b" gives three fields
  // and an empty text gives one empty field. Blanks inside a name are gone by now, so "my button"
  // arrives as "mybutton".
  for (;;) {
    size_t comma = cleaned.find(',', start);
    fields.push_back(cleaned.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Text after the digits is ignored, so "12px" gives 12. When no number can be read, the target
// keeps its old value.
bool ParseInteger(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Names that are not dialog items carry ids at or below this value.
constexpr int kNonItemIdLimit = -666;

}  // namespace designer_impl

// A layout manager exists from the start, so the pointer is null only after ReleaseLayout, until a
// later load makes a new one.
CJX_BeautyDialogDesigner::CJX_BeautyDialogDesigner() : m_pLayout(new CJXLayoutManager()) {}

// The controls go first and the held templates last, since the controls may still draw with them.
// Windows are not unsubclassed here. Virtual calls made from this destructor reach this class's
// own versions, as the derived dialog is already gone.
CJX_BeautyDialogDesigner::~CJX_BeautyDialogDesigner() {
  ReleaseAllControls(false);
  delete m_pLayout;
  m_pLayout = nullptr;
  for (CJXControlTemplateCacheEntry* entry : m_HeldTemplates) LetGoControlTemplateCacheEntry(entry);
  m_HeldTemplates.clear();
}

void CJX_BeautyDialogDesigner::HoldTemplates() {
  std::vector<CJXControlTemplateCacheEntry*> held;
  // Both pointers can name the same entry. It is then held once, to match the single release it
  // gets later.
  for (CJXControlTemplateCacheEntry* entry : {m_pControlTemplates, m_pDialogControlTemplates})
    if (entry && std::find(held.begin(), held.end(), entry) == held.end()) {
      HoldControlTemplateCacheEntry(entry);
      held.push_back(entry);
    }
  // The new holds are taken before the old ones are let go. An entry that is in both sets thus
  // stays held throughout; the other order could drop its last hold in between.
  for (CJXControlTemplateCacheEntry* entry : m_HeldTemplates) LetGoControlTemplateCacheEntry(entry);
  m_HeldTemplates = std::move(held);
}

// ------------------------------------------------------------- name table --

bool CJX_BeautyDialogDesigner::AddControlEntry(const char* name, int id, CWnd* control, CWnd* parent) {
  // The id -1 is refused because GetControlId returns it for "not registered". Names are unique in
  // the table, but ids need not be.
  if (id == -1 || !name) return false;
  for (const DesignerControlEntry& entry : m_Entries)
    if (entry.name == name) return false;
  m_Entries.push_back({name, id, control, parent});
  return true;
}

// Both name and id must match, so a caller with an outdated id can't remove an entry that was
// registered again under another one.
bool CJX_BeautyDialogDesigner::RemoveControlEntry(const char* name, int id) {
  if (!name) return false;
  for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
    if (it->name == name && it->id == id) {
      m_Entries.erase(it);
      return true;
    }
  }
  return false;
}

int CJX_BeautyDialogDesigner::GetControlId(const char* name) {
  if (!name) return -1;
  for (const DesignerControlEntry& entry : m_Entries)
    if (entry.name == name) return entry.id;
  return -1;
}

// With several entries of one id the first one wins. The returned pointer leads into the entry's
// own string, so use or copy it before the table changes.
const char* CJX_BeautyDialogDesigner::GetControlNameById(int id) {
  for (const DesignerControlEntry& entry : m_Entries)
    if (entry.id == id) return entry.name.c_str();
  return nullptr;
}

// Null can mean either that the name is unknown or that it was registered without an object;
// GetControlId tells the two apart.
CWnd* CJX_BeautyDialogDesigner::GetControlByName(const char* name) {
  if (!name) return nullptr;
  for (const DesignerControlEntry& entry : m_Entries)
    if (entry.name == name) return entry.control;
  return nullptr;
}

// As with GetControlByName, null is also the answer for an unregistered name, not just for an
// entry whose parent is the dialog.
CWnd* CJX_BeautyDialogDesigner::GetControlValueByName(const char* name) {
  if (!name) return nullptr;
  for (const DesignerControlEntry& entry : m_Entries)
    if (entry.name == name) return entry.parent;
  return nullptr;
}

bool CJX_BeautyDialogDesigner::CheckControlName(const char* name, bool mustExist) {
  int id = GetControlId(name);
  // The two questions are not opposites. A name registered with id -700 fails both: it is not
  // above 0, so it doesn't count as an existing item, and it is not -1, so the name isn't free
  // either.
  return mustExist ? id > 0 : id == -1;
}

// ---------------------------------------------------------------- loading --

CJX_BeautyDialog* CJX_BeautyDialogDesigner::GetBeautyDialog() const {
  return dynamic_cast<CJX_BeautyDialog*>(m_pDialog);
}

// The file name is put straight behind the folder, with no separator added. An empty name gives
// null, so optional files need no check of their own beyond the null test.
CJXIniFileReader* CJX_BeautyDialogDesigner::GetCachedReader(const std::string& fileName, bool forceReload) const {
  if (fileName.empty()) return nullptr;
  return GetIniReader((m_Folder + fileName).c_str(), forceReload, false);
}

bool CJX_BeautyDialogDesigner::LoadFromIni(const char* folder, const char* fileName, CWnd* dialog) {
  m_Folder = folder ? folder : "";
  m_FileName = fileName ? fileName : "";
  // Folder and file name are already replaced at this point, even if the load is refused here. The
  // window has to be a CJX_BeautyDialog, as GetBeautyDialog casts to it later.
  if (m_FileName.empty() || !dynamic_cast<CJX_BeautyDialog*>(dialog)) return false;

  CJXIniFileReader* reader = GetCachedReader(m_FileName);
  if (!reader) return false;
  // The reader is marked as in use for the whole load. Both ways out below take the mark off
  // again, and a new early return has to do the same.
  SetIniReaderInUse(reader, true);

  // A fresh manager drops the rules of an earlier load, which would otherwise stay beside the new
  // ones. It gets its window before any rule is inserted.
  delete m_pLayout;
  m_pLayout = new CJXLayoutManager();
  m_pLayout->SetWindow(dialog);
  m_pDialog = dialog;

  m_bLoaded = true;
  if (!ReadDialogSection(reader)) {
    SetIniReaderInUse(reader, false);
    return false;
  }
  CreateAllControlObjects();
  CreateAllControls();
  // ReadAlignments returns true whenever there is a manager, even if the file has no rules, so the
  // layout is calculated in that case too. ResizeLayout ignores the size passed here.
  if (ReadAlignments())
    ResizeLayout(0, m_rcPosition.right - m_rcPosition.left, m_rcPosition.bottom - m_rcPosition.top);

  CJX_Sender sender(this, 0);
  // Listeners hear of the finished skin after the layout, while the reader is still marked and can
  // be read by them.
  FireSkinLoaded(&sender, reader);
  SetIniReaderInUse(reader, false);
  return true;
}

bool CJX_BeautyDialogDesigner::ReadDialogSection(CJXIniFileReader* reader) {
  if (!reader || !reader->IsLoaded()) return false;
  // The old records are cleared before new ones are read, and subclassed windows are given back
  // first so that they can be subclassed again. The indexes of old records are invalid from here
  // on.
  ReleaseAllControls(true);

  auto read = [&](const char* key, std::string* target) {
    std::string value = designer_impl::ReadValue(reader, "dialog", key, kDialogValueLength);
    // An absent or empty key leaves the field alone, so a value set earlier, also by a previous
    // load, stays in force.
    if (!value.empty()) *target = value;
  };
  read("controlTemplateFile", &m_ControlTemplateFile);
  read("dialogControlTemplateFile", &m_DialogControlTemplateFile);
  read("name", &m_Name);
  read("text", &m_Text);
  read("template", &m_TemplateName);
  std::string position = designer_impl::ReadValue(reader, "dialog", "position", kDialogValueLength);
  if (!position.empty()) ParseRectString(position.c_str(), m_rcPosition);
  read("generalControlsFile", &m_GeneralControlsFile);
  std::string flags = designer_impl::ReadValue(reader, "dialog", "dialogIniFlags", kDialogValueLength);
  if (!flags.empty()) {
    // The text is kept beside the parsed value because GetDialogInfo hands out the flags as text.
    m_DialogIniFlagsText = flags;
    m_dwDialogIniFlags = designer_impl::ParseFlags(flags);
  }

  CJX_Sender sender(this, 0);
  FireDialogSectionRead(&sender, m_Name, reader);

  // Both template files are optional: if neither is named, this stays true and loading goes on
  // without templates. A file that is named but can't be had stops the load, and after a failed
  // first lookup the second isn't tried.
  bool found = true;
  if (!m_ControlTemplateFile.empty()) {
    m_pControlTemplates = GetControlTemplateCacheEntry(m_Folder.c_str(), m_ControlTemplateFile.c_str());
    found = m_pControlTemplates != nullptr;
  }
  if (found && !m_DialogControlTemplateFile.empty()) {
    m_pDialogControlTemplates = GetControlTemplateCacheEntry(m_Folder.c_str(), m_DialogControlTemplateFile.c_str());
    found = m_pDialogControlTemplates != nullptr;
  }
  // Holds are renewed even when a lookup failed, so that they match the two pointers as they stand
  // now.
  HoldTemplates();
  if (!found) return false;
  FireTemplatesLoaded(&sender, reader, m_pControlTemplates, m_pDialogControlTemplates);

  // The result is ignored on purpose of order only: whether or not the dialog's template applies,
  // the control sections are read next.
  if (m_pControlTemplates) ApplyDialogTemplate();
  ReadAllControlSections(reader);
  return true;
}

bool CJX_BeautyDialogDesigner::FindTemplate(const std::string& name, int* index,
                                            CJXControlTemplateCacheEntry** owner) const {
  // The first entry that has the name wins, so a control template hides one of the same name in
  // the dialog's entry. On failure the output values are left untouched.
  for (CJXControlTemplateCacheEntry* entry : {m_pControlTemplates, m_pDialogControlTemplates}) {
    if (!entry) continue;
    int found = entry->FindTemplateIndex(name.c_str());
    if (found >= 0) {
      *index = found;
      *owner = entry;
      return true;
    }
  }
  return false;
}

bool CJX_BeautyDialogDesigner::TemplateExists(const char* name) const {
  if (!m_pControlTemplates || !name) return false;
  int index = -1;
  CJXControlTemplateCacheEntry* owner = nullptr;
  return FindTemplate(name, &index, &owner);
}

bool CJX_BeautyDialogDesigner::ApplyDialogTemplate() {
  CJX_BeautyDialog* dialog = GetBeautyDialog();
  // A window of another class has no skin to take, which counts as success.
  if (!dialog) return true;

  int index = -1;
  CJXControlTemplateCacheEntry* owner = nullptr;
  if (!FindTemplate(m_TemplateName, &index, &owner)) return false;
  ControlTemplateEntry found = owner->GetTemplateAt(index);
  const CJXDialogSkinInfo* info = found.GetRecord<CJXDialogSkinInfo>();
  // The name alone isn't enough: the template must be of the dialog's class and its record of the
  // matching type, otherwise a button template of that name could be applied to the dialog.
  if (found.strClass != "CJX_BeautyDialog" || !info) return false;

  dialog->ApplyDialogSkin(info);
  // The text is set after the skin, so the skin file's own caption has the last word; an empty one
  // leaves the caption alone.
  if (!m_Text.empty()) dialog->SetWindowText(m_Text.c_str());

  if (info->dwSkinFlags & JXBDLG_FLG_CLOSE_BUTTON) {
    std::string closeTemplate;
    // The name of the close button's template is read from the template file itself, from the
    // section named after the dialog's template. If it is empty or not found, the button keeps its
    // look but is still placed below.
    if (CJXIniFileReader* templates = owner->GetIniReader())
      closeTemplate = designer_impl::ReadValue(templates, m_TemplateName.c_str(), "closeButtonTemplate", 255);
    CJX_UniButton* close = nullptr;
    UINT closeId = 0;
    if (!closeTemplate.empty() && dialog->GetCaptionButton(JXBDLG_FLG_CLOSE_BUTTON, &close, &closeId) && close) {
      if (const CJXUniButtonTemplate* button = owner->FindTemplateRecord<CJXUniButtonTemplate>(closeTemplate.c_str())) {
        // The button is given a local copy, which keeps the record in the shared cache out of its
        // reach.
        CJXUniButtonTemplate record = *button;
        close->ApplyControlTemplate(dialog, closeId, &record);
      }
    }
    POINT offset = {3, 4};
    dialog->SetCaptionButtonOffset(&offset);
    // The close box takes its corner now, at its picture's size: a dialog
    // that is never sized again would keep it where it was made.
    dialog->LayoutCaptionButtons();
  }

  // Only the size of the rectangle is used, and it is the size of the client area: left 100 and
  // right 500 give a client width of 400 wherever the dialog stands. CaptureLayoutFromWindows
  // stores the client area too, so the two agree.
  if (!designer_geometry::IsRectEmptyValue(m_rcPosition))
    dialog->SetWindowPosByClient(nullptr, 0, 0, m_rcPosition.right - m_rcPosition.left,
                                 m_rcPosition.bottom - m_rcPosition.top,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void CJX_BeautyDialogDesigner::ReadAllControlSections(CJXIniFileReader* reader) {
  if (!reader || !reader->IsLoaded()) return;
  if (!m_GeneralControlsFile.empty()) {
    if (CJXIniFileReader* general = GetCachedReader(m_GeneralControlsFile)) {
      SetIniReaderInUse(general, true);
      ReadControlSections(general, true);
      SetIniReaderInUse(general, false);
    }
  }
  // The dialog's own sections follow the general ones, so general controls have the lower indexes
  // and are created first. If both files have a section of the same name, FindControlInfo returns
  // the general one.
  ReadControlSections(reader, false);
}

void CJX_BeautyDialogDesigner::ReadControlSections(CJXIniFileReader* reader, bool general) {
  // Section names of one file: up to 5120 characters.
  for (const std::string& section : designer_impl::SectionNames(reader, 5121)) {
    if (strcasecmp(section.c_str(), "dialog") == 0) continue;
    if (designer_impl::IsAlignmentSection(section)) continue;

    DesignerControlInfo info;
    info.name = section;
    info.general = general;
    auto value = [&](const char* key) {
      return designer_impl::ReadValue(reader, section.c_str(), key, kControlValueLength);
    };
    std::string create = value("create");
    // The value must be exactly "create" or "subclass". Anything else, an absent key included,
    // makes the record invalid, yet it is still stored and CreateControlObject treats it
    // separately.
    if (create == "create")
      info.create = true;
    else if (create != "subclass")
      info.valid = false;
    std::string type = value("type");
    if (type.empty())
      info.valid = false;
    else
      info.type = type;
    std::string position = value("position");
    if (!position.empty())
      ParseRectString(position.c_str(), info.rect);
    else if (info.create)
      info.valid = false;
    info.templateName = value("template");
    if (info.templateName.empty()) info.valid = false;
    std::string style = value("style");
    if (!style.empty())
      info.style = designer_impl::ParseFlags(style);
    else if (info.create)
      info.valid = false;
    std::string styleEx = value("styleEx");
    if (!styleEx.empty()) info.styleEx = designer_impl::ParseFlags(styleEx);
    info.text = value("text");

    CJX_Sender sender(this, 0);
    // A listener that answers false keeps the section out of the records.
    if (!FireControlSection(&sender, info.type)) continue;
    m_Controls.push_back(info);
    // The pointer leads into the record vector and holds only until the next record is appended,
    // so listeners must not keep it.
    FireControlSectionAdded(&sender, &m_Controls.back(), reader);
  }
}

// ------------------------------------------------------------- alignment --

bool CJX_BeautyDialogDesigner::ReadAlignments() {
  if (!m_pLayout) return false;
  if (!m_GeneralControlsFile.empty()) {
    if (CJXIniFileReader* general = GetCachedReader(m_GeneralControlsFile)) {
      SetIniReaderInUse(general, true);
      ReadAlignmentSections(general);
      SetIniReaderInUse(general, false);
    }
  }
  CollectAlignmentText();
  // Rules of the same section number from both files share one index in the manager, the general
  // file's first. LoadFromIni still has this reader marked as in use, so no mark is set here.
  if (CJXIniFileReader* own = GetCachedReader(m_FileName)) ReadAlignmentSections(own);
  return true;
}

CWnd* CJX_BeautyDialogDesigner::ResolveAlignmentWindow(const std::string& name) {
  int id = GetControlId(name.c_str());
  if (id == -1) return nullptr;
  // Ids in this range can't be found with GetDlgItem, so the record is used: its window handle if
  // it has one, else its control object. An id of -666 takes this way, -665 the other.
  if (id <= designer_impl::kNonItemIdLimit) {
    DesignerControlInfo info;
    if (FindControlInfo(name.c_str(), &info) < 0) return nullptr;
    if (info.window) return CWnd::FromHandle(info.window);
    return info.control;
  }
  return m_pDialog ? m_pDialog->GetDlgItem(id) : nullptr;
}

void CJX_BeautyDialogDesigner::ReadAlignmentSections(CJXIniFileReader* reader) {
  if (!reader || !m_pLayout) return;
  std::vector<std::string> sections = designer_impl::SectionNames(reader, 10241);
  // Counting stops at the first missing number: with ALIGNMENT1 and ALIGNMENT3 only the first is
  // applied.
  for (int n = 1;; ++n) {
    std::string section = "ALIGNMENT" + std::to_string(n);
    if (!designer_impl::HasSectionExact(sections, section)) break;
    CString key;
    CString value;
    for (bool more = reader->GetFirstKey(section.c_str(), key, value); more;
         more = reader->GetNextKey(section.c_str(), key, value)) {
      std::vector<std::string> fields = designer_impl::SplitAlignmentRule(std::string(value.GetString()));
      // A rule needs seven fields: control, reference, four position codes and a flag word. Four
      // margins may follow. The key in front of the rule isn't used.
      if (fields.size() < 7) continue;
      DWORD codes[5];
      for (int i = 0; i < 5; ++i) codes[i] = designer_impl::ParseFlags(fields[2 + i]);
      auto horizontal = [](DWORD c) { return c == 0 || c == 1 || c == 2 || c == 16; };
      auto vertical = [](DWORD c) { return c == 0 || c == 4 || c == 8 || c == 32; };
      // The codes alternate between horizontal and vertical, and each must be one single value of
      // its own set. A rule with the two mixed up, such as 4 in the first place, is dropped as a
      // whole.
      if (!horizontal(codes[0]) || !vertical(codes[1]) || !horizontal(codes[2]) || !vertical(codes[3])) continue;
      // A flag word of 0 is accepted; any other needs at least one of these four bits. So 129
      // passes and 64 drops the rule.
      if (codes[4] != 0 && !(codes[4] & (128 | 256 | 512 | 1024))) continue;
      int margins[4] = {0, 0, 0, 0};
      bool all = fields.size() >= 11;
      for (int i = 0; all && i < 4; ++i) all = designer_impl::ParseInteger(fields[7 + i], &margins[i]);
      // Margins count all together or not at all: "5,x,3,2" gives four zeros, as does a rule with
      // only ten fields.
      if (!all) std::fill(margins, margins + 4, 0);
      CWnd* control = ResolveAlignmentWindow(fields[0]);
      CWnd* reference = ResolveAlignmentWindow(fields[1]);
      // The file names the control first, but the manager takes the reference first. A name that
      // wasn't resolved is passed on as null, and section number 1 becomes index 0.
      m_pLayout->InsertControl(static_cast<unsigned>(n - 1), reference, control, static_cast<int>(codes[0]),
                               static_cast<int>(codes[1]), static_cast<int>(codes[2]), static_cast<int>(codes[3]),
                               codes[4], margins[0], margins[1], margins[2], margins[3]);
    }
  }
}

// Keeps the dialog's own rules as text lines for GetAlignmentText; those of the general file are
// not included. Unlike ReadAlignmentSections, it steps over missing numbers and looks at 1 to 9.
void CJX_BeautyDialogDesigner::CollectAlignmentText() {
  m_AlignmentText.clear();
  CJXIniFileReader* reader = GetCachedReader(m_FileName);
  if (!reader) return;
  for (int n = 1; n <= 9; ++n) {
    std::string section = "ALIGNMENT" + std::to_string(n);
    CString key;
    CString value;
    bool more = reader->GetFirstKey(section.c_str(), key, value);
    if (!more) continue;
    m_AlignmentText.push_back("[" + section + "]");
    for (; more; more = reader->GetNextKey(section.c_str(), key, value))
      m_AlignmentText.push_back(std::string(key.GetString()) + " = " + value.GetString());
  }
}

bool CJX_BeautyDialogDesigner::ResizeLayout(UINT /*sizeType*/, int /*width*/, int /*height*/) {
  if (!m_pLayout) return false;
  // The manager lays the controls out for the dialog's current client area.
  m_pLayout->RecalcLayout();
  return true;
}

// Only the cache's entry is released. The hold in m_HeldTemplates remains, so controls that still
// live keep their template data until the holds are renewed or the designer is destroyed.
bool CJX_BeautyDialogDesigner::ReleaseLayout() {
  delete m_pLayout;
  m_pLayout = nullptr;
  bool found = ReleaseControlTemplateCacheEntry(m_pDialogControlTemplates);
  m_pDialogControlTemplates = nullptr;
  return found;
}

// Fetches the entries again by file name, for example after ReleaseLayout has cleared one. A
// failed lookup leaves null in the pointer, and existing controls are not made anew.
void CJX_BeautyDialogDesigner::ReloadTemplates() {
  if (!m_ControlTemplateFile.empty())
    m_pControlTemplates = GetControlTemplateCacheEntry(m_Folder.c_str(), m_ControlTemplateFile.c_str());
  if (!m_DialogControlTemplateFile.empty())
    m_pDialogControlTemplates = GetControlTemplateCacheEntry(m_Folder.c_str(), m_DialogControlTemplateFile.c_str());
  HoldTemplates();
}

// -------------------------------------------------------- control records --

int CJX_BeautyDialogDesigner::FindControlInfo(const char* name, DesignerControlInfo* out) const {
  if (!name) return -1;
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    if (m_Controls[i].name == name) {
      // The caller gets a copy, so changes to it don't reach the stored record.
      if (out) *out = m_Controls[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string CJX_BeautyDialogDesigner::FindControlName(const CWnd* control) const {
  for (const DesignerControlInfo& info : m_Controls)
    if (info.control == control) return info.name;
  return std::string();
}

bool CJX_BeautyDialogDesigner::GetControlInfo(int index, DesignerControlInfo* out) const {
  if (!out || index < 0 || index >= GetControlCount()) return false;
  *out = m_Controls[static_cast<size_t>(index)];
  return true;
}

int CJX_BeautyDialogDesigner::AddControlInfo(const DesignerControlInfo& info) {
  m_Controls.push_back(info);
  return GetControlCount() - 1;
}

// Neither the window nor the object is released here, so ReleaseControl has to come first. The
// name entry is removed while the record can still supply its name.
bool CJX_BeautyDialogDesigner::EraseControlInfo(int index) {
  if (index < 0 || index >= GetControlCount()) return false;
  const std::string name = m_Controls[static_cast<size_t>(index)].name;
  const int id = GetControlId(name.c_str());
  if (id != -1) RemoveControlEntry(name.c_str(), id);
  m_Controls.erase(m_Controls.begin() + index);
  return true;
}

bool CJX_BeautyDialogDesigner::GetDialogInfo(DesignerDialogInfo* out) const {
  if (!out) return false;
  out->name = m_Name;
  out->text = m_Text;
  out->templateName = m_TemplateName;
  out->position = m_rcPosition;
  out->client = m_rcClient;
  out->controlTemplateFile = m_ControlTemplateFile;
  out->dialogControlTemplateFile = m_DialogControlTemplateFile;
  out->generalControlsFile = m_GeneralControlsFile;
  out->dialogIniFlags = m_DialogIniFlagsText;
  out->folder = m_Folder;
  out->fileName = m_FileName;
  out->editFlags = m_dwEditFlags;
  return true;
}

bool CJX_BeautyDialogDesigner::CreateControlObject(int index) {
  if (index < 0 || index >= GetControlCount()) return false;
  DesignerControlInfo& info = m_Controls[static_cast<size_t>(index)];
  // An object the dialog registered itself takes precedence and stays the dialog's property: owned
  // is false, so ReleaseControl doesn't delete it.
  CWnd* registered = GetControlByName(info.name.c_str());

  if (info.valid && info.type != "unknown") {
    info.owned = false;
    const DesignerControlClass* cls = FindDesignerControlClass(info.type.c_str(), true);
    if (!cls) return false;
    if (registered) {
      info.control = registered;
      return true;
    }
    // A class this program does not have gives no object.
    if (!cls->newObject) return false;
    info.control = cls->newObject();
    info.owned = info.control != nullptr;
    return info.owned;
  }
  // An incomplete record gets no new object, only the registered one if there is one, and the
  // result is false in both cases.
  if (info.type != "unknown" || registered) {
    info.control = registered;
    info.owned = registered == nullptr;
    return false;
  }
  CWnd* made = nullptr;
  CJX_Sender sender(this, 0);
  // An unknown type with no registered object is left to the listeners, which may put an object
  // into the last argument.
  FireCreateUnknownControlObject(&sender, info.name, info.rect, info.create, &made);
  info.control = made;
  info.owned = made != nullptr;
  return made != nullptr;
}

bool CJX_BeautyDialogDesigner::ReleaseControl(int index, bool unsubclass) {
  if (index < 0 || index >= GetControlCount()) return false;
  DesignerControlInfo& info = m_Controls[static_cast<size_t>(index)];
  if (info.valid && info.type != "unknown") {
    // Only a window that was subclassed through an owned object is given back, and this must
    // happen before the object is deleted, or the window would go on calling it. Windows the
    // designer created are not unsubclassed.
    if (unsubclass && info.owned && !info.create && info.control && info.control->GetSafeHwnd())
      info.control->UnsubclassWindow();
    const DesignerControlClass* cls = FindDesignerControlClass(info.type.c_str(), true);
    if (!cls) return true;
    if (info.owned) delete info.control;
  } else if (info.type == "unknown") {
    CJX_Sender sender(this, 0);
    // Listeners may have made this object, so its release is left to them and nothing is deleted
    // here.
    FireReleaseUnknownControl(&sender, info.name, info.rect, info.create);
  } else {
    return true;
  }
  // Cleared pointers keep a second call from deleting the same object again.
  info.control = nullptr;
  info.window = nullptr;
  return true;
}

void CJX_BeautyDialogDesigner::CreateAllControlObjects() {
  for (int i = 0; i < GetControlCount(); ++i) CreateControlObject(i);
}

void CJX_BeautyDialogDesigner::CreateAllControls() {
  for (int i = 0; i < GetControlCount(); ++i) CreateControl(i);
}

// ReleaseControl needs the records, so they are cleared only after the loop.
void CJX_BeautyDialogDesigner::ReleaseAllControls(bool unsubclass) {
  for (int i = 0; i < GetControlCount(); ++i) ReleaseControl(i, unsubclass);
  m_Controls.clear();
}

// Each window goes below those placed before it. Called for A, B and C in turn, this leaves A on
// top and C at the bottom, which is the order of the calls.
void CJX_BeautyDialogDesigner::ApplyIniZOrder(HWND window) const {
  if (window && (m_dwDialogIniFlags & JXBDD_FLAG_USE_INI_Z_ORDER))
    ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Takes the present window positions into the records. The result is the count of all records, not
// of changed ones, and 0 if the dialog has no window.
int CJX_BeautyDialogDesigner::CaptureLayoutFromWindows() {
  CJX_BeautyDialog* dialog = GetBeautyDialog();
  if (!dialog || !dialog->GetSafeHwnd()) return 0;
  dialog->GetClientScreenRect(&m_rcPosition);
  dialog->GetClientRect(&m_rcClient);

  HWND hwndDialog = dialog->GetSafeHwnd();
  for (HWND child = ::GetWindow(hwndDialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    bool known = false;
    for (DesignerControlInfo& info : m_Controls) {
      if (info.window == child) {
        info.rect = designer_geometry::WindowRectInParent(child);
        known = true;
        break;
      }
    }
    if (known) continue;
    const char* name = GetControlNameById(::GetDlgCtrlID(child));
    // A child window without a record is taken up only if its id has a name in the table; others
    // are passed over.
    if (!name) continue;
    DesignerControlInfo info;
    info.name = name;
    info.type = "unknown";
    info.create = false;
    info.valid = false;
    info.rect = designer_geometry::WindowRectInParent(child);
    // With the handle stored, the next capture finds this record and updates it instead of adding
    // a second one. The type "unknown" makes ReleaseControl ask the listeners.
    info.window = child;
    info.control = GetControlByName(name);
    info.owned = info.control == nullptr;
    m_Controls.push_back(info);
  }
  return GetControlCount();
}
