// The configuration's side of the main window: making it, building it from
// its skin (the file lists and the tool bar are the skin's custom controls),
// and hearing its browse buttons and combo boxes.
#include "explorer/config/ExplorerConfig.h"

#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/ui/User.h"

#include <new>

namespace {

// These names must match the skin's control names letter for letter. A name the skin lacks raises
// no error: AttachMainWindow skips that control and no listener is added for it.
constexpr const char* kBrowseUp = "IDC_BTN_EXPBROWSEUP";
constexpr const char* kBrowsePrevious = "IDC_BTN_EXPBROWSEPREV";
constexpr const char* kBrowseNext = "IDC_BTN_EXPBROWSENEXT";
constexpr const char* kDriveBox = "IDC_CBB_EXPDRIVE";
constexpr const char* kPathBox = "IDC_CBB_EXPPATH";
constexpr const char* kOptionsBox = "IDC_CBB_EXPOPTIONS";
constexpr const char* kListMark = "IDC_JXTLC";
constexpr const char* kToolBarName = "IDC_TOOLBAR_RIDER";
constexpr const char* kToolBarScrollBar = "IDC_SCROLLBAR_BACK_FORWARD";

// Null covers a missing window as well as an unknown name (a negative answer from
// FindControlInfo), so callers can put the result straight into a dynamic_cast and test only once.
CWnd* SkinControl(CJXExplorerMainWindow* window, const char* name) {
  DesignerControlInfo info;
  if (!window || window->FindControlInfo(name, &info) < 0) return nullptr;
  return info.control;
}

}  // namespace

bool CJXExplorerConfig::CreateMainWindow(CWnd* parent, int id, bool visible) {
  PrepareCreate();
  // The object goes into m_mainWindow before its window is created, because the handlers for the
  // skin's custom controls read that member: while it is empty, OnCreateUnknownControlObject makes
  // no file list.
  m_mainWindow = std::make_unique<CJXExplorerMainWindow>(this, false);
  if (!m_mainWindow || !m_mainWindow->Create(parent, id, visible)) return false;
  return InitAfterCreate();
}

bool CJXExplorerConfig::AttachMainWindow(CWnd* window) {
  auto* main = dynamic_cast<CJXExplorerMainWindow*>(window);
  if (!main) return false;
  // This must come before LoadFromIni. The skin's custom controls are announced to this listener
  // while the skin is built, and without it neither the file lists nor the tool bar would be made.
  main->CJX_BeautyDialog::AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this), 0);
  if (!main->LoadFromIni(GetSkinFolder().c_str(), GetSkinIniName().c_str(), main)) return false;
  // The controls can be looked up only once the skin is loaded. One that is absent or of another
  // class is passed over, and the window still counts as attached.
  for (const char* name : {kBrowseUp, kBrowsePrevious, kBrowseNext})
    if (auto* button = dynamic_cast<CJX_UniButton*>(SkinControl(main, name)))
      button->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
  for (const char* name : {kDriveBox, kPathBox, kOptionsBox})
    if (auto* box = dynamic_cast<CJX_ComboBox*>(SkinControl(main, name)))
      box->AddListener(static_cast<CJX_ComboBoxListener*>(this), 0);
  return true;
}

// First of two steps for a custom control: only the object is made here and handed back through
// control. OnCreateUnknownControl gives it a window later, finding it again in m_lists or
// m_toolBar.
void CJXExplorerConfig::OnCreateUnknownControlObject(CJX_Sender*, std::string name, RECT, bool, CWnd** control) {
  // The mark may stand anywhere in the name, so "IDC_JXTLC_2" would be a list too, while the tool
  // bar must match its whole name. A list name already in m_lists is not made twice.
  if (name.find(kListMark) != std::string::npos) {
    if (m_lists.count(name) || !m_mainWindow) return;
    if (CreateFileList(name) && control) *control = m_lists[name];
    return;
  }
  // The flag records that the tool bar was made here, and OnReleaseUnknownControl deletes it only
  // when the flag is set.
  if (name == kToolBarName && CreateToolBar(&m_toolBar, control, this)) m_toolBarMade = true;
}

void CJXExplorerConfig::OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT rect,
                                               bool, CWnd**, int* id, CJXControlTemplateCacheEntry* owner) {
  HWND parent = m_mainWindow ? m_mainWindow->GetSafeHwnd() : nullptr;
  // Only a list whose object already exists gets a window. The iterator is used again after
  // CreateFileListWindow, so that call must not remove the entry from m_lists.
  if (auto it = m_lists.find(name); it != m_lists.end()) {
    m_lastListText = templateName;
    m_lastListParameter = owner;
    int made = -1;
    if (CreateFileListWindow(name, parent, nullptr, &made)) {
      it->second->ApplyViewTemplate(owner, templateName);
      if (id) *id = made;
      // The list (as the tool bar) stands where the skin puts it until the
      // skin's alignment moves it.
      if (rect.right > rect.left && rect.bottom > rect.top)
        ::MoveWindow(it->second->GetSafeHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     TRUE);
    }
    return;
  }
  // The listener cast gives null when the actual class of this configuration is no tool bar
  // listener; CreateToolBarWindow then adds none.
  if (name == kToolBarName) {
    CreateToolBarWindow(m_toolBar, nullptr, id, GetSkinFolder(), m_toolBarIniName, m_mainWindow.get(),
                        dynamic_cast<CJX_ToolBarListener*>(this));
    if (m_toolBar && m_toolBar->GetSafeHwnd() && rect.right > rect.left && rect.bottom > rect.top)
      ::MoveWindow(m_toolBar->GetSafeHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
  }
}

void CJXExplorerConfig::OnReleaseUnknownControl(CJX_Sender*, std::string name, RECT, bool) {
  if (m_lists.count(name)) {
    DestroyFileList(name);
    return;
  }
  if (name == kToolBarName && m_toolBarMade) {
    // Pointer and flag are cleared together with the deletion, so a second release does nothing
    // and a later skin load can make a new tool bar.
    delete m_toolBar;
    m_toolBar = nullptr;
    m_toolBarMade = false;
  }
}

bool CJXExplorerConfig::CreateToolBar(CJX_ToolBar** toolBar, CWnd** control, CJX_BeautyDialogDesignerListener* listener) {
  if (!toolBar || !control) return false;
  *toolBar = new CJX_ToolBar();
  if (!*toolBar) return false;
  *control = *toolBar;
  if (listener) (*toolBar)->CJX_BeautyDialog::AddListener(listener, 0);
  return true;
}

// The output values are written only after Create succeeds, so on failure the caller's window and
// id keep what they held. Both pointers may be null.
void CJXExplorerConfig::CreateToolBarWindow(CJX_ToolBar* toolBar, HWND* window, int* controlId,
                                            const std::string& skinFolder, const std::string& iniName, CWnd* parent,
                                            CJX_ToolBarListener* listener) {
  if (!toolBar) return;
  if (!toolBar->Create(skinFolder.c_str(), iniName.c_str(), parent)) return;
  ::SetWindowLong(toolBar->GetSafeHwnd(), GWL_ID, kExplorerToolBarId);
  if (controlId) *controlId = kExplorerToolBarId;
  if (window) *window = toolBar->GetSafeHwnd();
  toolBar->SetOptions(1);
  toolBar->SetFixedControls({kToolBarScrollBar});
  if (listener) toolBar->ToolBarListeners().AddListener(listener, 0);
}

// Finds the name by comparing the sender with the controls the skin holds at this moment, so no
// pointers are kept that a new skin could leave stale. An unknown sender gives an empty string,
// which matches none of the names the handlers test, and the event is dropped.
std::string CJXExplorerConfig::GetSenderControlName(CJX_Sender* sender) {
  if (!sender || !m_mainWindow) return std::string();
  for (const char* name : {kBrowseUp, kBrowsePrevious, kBrowseNext})
    if (auto* button = dynamic_cast<CJX_UniButton*>(SkinControl(m_mainWindow.get(), name)))
      if (sender->IsFrom(button)) return name;
  for (const char* name : {kDriveBox, kPathBox, kOptionsBox})
    if (auto* box = dynamic_cast<CJX_ComboBox*>(SkinControl(m_mainWindow.get(), name)))
      if (sender->IsFrom(box)) return name;
  return std::string();
}

void CJXExplorerConfig::OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) {
  OnExplorerButtonReleased(sender, flags, POINT{point.x, point.y});
}

void CJXExplorerConfig::OnExplorerButtonReleased(CJX_Sender* sender, UINT flags, POINT point) {
  const std::string name = GetSenderControlName(sender);
  if (name == kBrowseUp)
    OnBrowseUp(flags, point);
  else if (name == kBrowsePrevious)
    OnBrowsePrevious(flags, point);
  else if (name == kBrowseNext)
    OnBrowseNext(flags, point);
}

void CJXExplorerConfig::OnExplorerComboSelected(CJX_Sender* sender) {
  const std::string name = GetSenderControlName(sender);
  if (name == kDriveBox)
    OnDriveSelected();
  else if (name == kPathBox)
    OnPathSelected();
  else if (name == kOptionsBox)
    OnOptionsSelected();
}

void CJXExplorerConfig::OnExplorerComboCommand(CJX_Sender* sender, UINT command) {
  const std::string name = GetSenderControlName(sender);
  if (name == kDriveBox)
    OnDriveMenuCommand(command);
  else if (name == kPathBox)
    OnPathMenuCommand(command);
  else if (name == kOptionsBox)
    OnOptionsCommand(command);
}

// Only the path box has its items rewritten; false leaves the text of the other boxes as it is.
bool CJXExplorerConfig::OnExplorerComboItemText(CJX_Sender* sender, int, std::string* text) {
  if (!text || GetSenderControlName(sender) != kPathBox) return false;
  return MakePathDisplayText(text);
}

bool CJXExplorerConfig::MakePathDisplayText(std::string* text) {
  if (!text) return false;
  std::string& t = *text;
  // Comparing from position 0 is valid even for an empty or shorter text, which simply turns out
  // unequal.
  const bool levels = t.compare(0, 4, "db::") == 0 || t.compare(0, 4, "oa::") == 0;
  // Texts with nothing after the prefix and texts of other kinds end in this block: "db::" becomes
  // ">>", "fs::/home" becomes "/home", and a text without a known prefix stays unchanged with
  // false returned.
  if (t.size() < 5 || !levels) {
    if (t == "db::" || t == "oa::") {
      t = ">>";
      return true;
    }
    if (t.size() >= 5 && t.compare(0, 4, "fs::") == 0) {
      t.erase(0, 4);
      return true;
    }
    return false;
  }
  // The loop below leaves out the last character, so a closing line break is added where there is
  // none; otherwise the last level would lose its final letter.
  if (t.back() != '\n') t += '\n';
  std::string shown;
  for (size_t i = 0; i + 1 < t.size(); ++i) shown += t[i] == '\n' ? std::string(" >> ") : std::string(1, t[i]);
  // Cutting five characters removes the prefix and the blank before the first arrow:
  // "db::\nMusic\nRock" becomes "db:: >> Music >> Rock" and then ">> Music >> Rock", in line with
  // the bare ">>" of the root.
  if (shown.size() > 5) t = shown.substr(5);
  return true;
}
