/*
 * Runs the editing state of a live dialog: switching it on and off, marking controls, and carrying
 * property changes to real windows. The object reaches its dialog and its designer by casting
 * itself, and the designer's control list and edit flag words are the state its methods share.
 * ApplyProperty writes a request into that state and sets a bit; ApplyPendingChanges or
 * ApplyDialogChanges then acts on the bit and clears it, and Redraw shows the result. Marks are
 * drawn over a snapshot of the dialog, which has to be dropped when the window's content changes.
 */
#include "gui/layout/CJX_BeautyDialogDesignerMode.h"

#include "gui/dialogs/base/CJX_Sender.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/designer/CJX_BeautyDialogDesigner.h"
#include "gui/dialogs/designer/DesignerGeometry.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/layout/CJX_BeautyDialogDesignerInfo.h"
#include "platform/ui/User.h"

namespace designer_mode_impl {

void FrameWith(HDC dc, const RECT& rect, HBRUSH brush) { ::FrameRect(dc, &rect, brush); }

// Replaces the whole style word instead of merging bits, so the caller passes the complete value.
// SetWindowLong alone leaves the cached frame as it was; SWP_FRAMECHANGED makes the system work it
// out anew, without moving, resizing, restacking or activating the window.
void ReplaceStyle(HWND window, int index, DWORD style) {
  ::SetWindowLong(window, index, static_cast<LONG>(style));
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace designer_mode_impl

using namespace designer_mode_impl;

CJX_BeautyDialogDesignerMode::CJX_BeautyDialogDesignerMode() = default;

// The derived parts of the object are gone by the time this body runs, so Designer() yields null
// here and DestroyInfoWindow deletes the Info window without calling RemoveListener.
CJX_BeautyDialogDesignerMode::~CJX_BeautyDialogDesignerMode() {
  DropSnapshot();
  DestroyInfoWindow();
  delete m_pBackup;
}

CJX_BeautyDialogDesigner* CJX_BeautyDialogDesignerMode::Designer() {
  return dynamic_cast<CJX_BeautyDialogDesigner*>(this);
}

CWnd* CJX_BeautyDialogDesignerMode::DialogWindow() { return dynamic_cast<CWnd*>(this); }

bool CJX_BeautyDialogDesignerMode::SetMode(bool on) {
  CJX_BeautyDialogDesigner* designer = Designer();
  delete m_pBackup;
  // A new backup state replaces the old one on each call, even if the mode stays the same, so a
  // pointer from GetBackupState does not outlive the next SetMode.
  m_pBackup = new CJX_BeautyDialogDesignerBackupState(designer, this);
  CWnd* dialog = DialogWindow();
  if (!designer || !dialog) return false;
  const bool previous = m_bActive;
  m_bActive = on;
  if (on == previous) return previous;
  if (on) {
    designer->ReloadTemplates();
    designer->CaptureLayoutFromWindows();
    CreateInfoWindow();
  } else {
    DestroyInfoWindow();
  }
  // With the mode now off, this still repaints the window, which wipes the marks from the screen
  // and drops the snapshot.
  Redraw(true);
  return previous;
}

DesignerControlInfo* CJX_BeautyDialogDesignerMode::FindCurrentControl(int* index) {
  if (index) *index = -1;
  CJX_BeautyDialogDesigner* designer = Designer();
  if (!designer) return nullptr;
  for (size_t i = 0; i < designer->m_Controls.size(); ++i) {
    DesignerControlInfo& info = designer->m_Controls[i];
    if (info.window && (info.editFlags & JXBDM_CURRENT)) {
      if (index) *index = static_cast<int>(i);
      return &info;
    }
  }
  return nullptr;
}

// Moves both marks to one control, so that no second description stays current. Null clears the
// marks everywhere, the dialog's own flags included, and still returns true.
bool CJX_BeautyDialogDesignerMode::SelectControl(DesignerControlInfo* info) {
  CJX_BeautyDialogDesigner* designer = Designer();
  if (!designer || !DialogWindow()) return false;
  const DWORD marks = JXBDM_CURRENT | JXBDM_SELECTED;
  designer->m_dwEditFlags &= ~marks;
  for (DesignerControlInfo& each : designer->m_Controls) each.editFlags &= ~marks;
  if (info) info->editFlags |= marks;
  return true;
}

bool CJX_BeautyDialogDesignerMode::TakeSnapshot(HDC dc, const RECT& client) {
  if (m_pSnapshot) return false;
  m_pSnapshot = new CJXDCLayer(dc, client, true);
  return true;
}

bool CJX_BeautyDialogDesignerMode::DropSnapshot() {
  if (!m_pSnapshot) return false;
  delete m_pSnapshot;
  m_pSnapshot = nullptr;
  return true;
}

bool CJX_BeautyDialogDesignerMode::Redraw(bool refresh) {
  CJX_BeautyDialogDesigner* designer = Designer();
  CWnd* dialog = DialogWindow();
  if (!designer || !dialog) return false;
  HWND window = dialog->GetSafeHwnd();
  if (!window || !::IsWindow(window)) return true;
  if (refresh) {
    // The old snapshot shows the dialog before the change. It must go, and the dialog and its
    // direct children must finish painting at once, before a new one is taken below; otherwise the
    // snapshot could hold outdated content.
    DropSnapshot();
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::UpdateWindow(child);
  }
  if (!m_bActive) return true;
  if (HDC dc = ::GetDC(window)) {
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(window, &client);
    // Taken before this pass draws its marks, so that they stay out of it. The marks are then
    // composed in a layer and copied to the screen in one go.
    if (!m_pSnapshot) TakeSnapshot(dc, client);
    CJXDCLayer layer(dc, client, true);
    DrawMarks(layer.GetDC(), client);
    layer.BlitTo(&dc, client);
    ::ReleaseDC(window, dc);
  }
  CJX_Sender sender(this, 0);
  designer->FireDesignerEvent2(&sender);
  return true;
}

bool CJX_BeautyDialogDesignerMode::DrawMarks(HDC dc, const RECT& client) {
  CJX_BeautyDialogDesigner* designer = Designer();
  if (!designer || !DialogWindow()) return false;
  // The snapshot goes down first and covers the marks of an earlier pass, so frames that moved
  // leave no trace.
  if (m_pSnapshot) m_pSnapshot->BlitTo(&dc, client);
  if (!m_bActive) return true;
  HBRUSH plain = ::CreateSolidBrush(JXBDM_PLAIN_COLOR);
  HBRUSH selected = ::CreateSolidBrush(JXBDM_SELECTED_COLOR);
  HBRUSH current = ::CreateSolidBrush(JXBDM_CURRENT_COLOR);
  // Current outranks selected, so a control marked by SelectControl, which sets both bits, gets
  // the current colour.
  auto brushOf = [&](DWORD flags) {
    return (flags & JXBDM_CURRENT) ? current : (flags & JXBDM_SELECTED) ? selected : plain;
  };
  FrameWith(dc, designer->m_rcClient, brushOf(designer->m_dwEditFlags));
  const int lw = m_nHandleSize[0], th = m_nHandleSize[1], rw = m_nHandleSize[2], bh = m_nHandleSize[3];
  for (const DesignerControlInfo& info : designer->m_Controls) {
    if (!info.window) continue;
    HBRUSH brush = brushOf(info.editFlags);
    const RECT& r = info.rect;
    FrameWith(dc, r, brush);
    // The handles lie inside the control's corners. With r = {10, 20, 110, 60} and sizes of 5, the
    // top left one is {10, 20, 15, 25} and the bottom right one {105, 55, 110, 60}.
    FrameWith(dc, RECT{r.left, r.top, r.left + lw, r.top + th}, brush);
    FrameWith(dc, RECT{r.right - rw, r.top, r.right, r.top + th}, brush);
    FrameWith(dc, RECT{r.left, r.bottom - bh, r.left + lw, r.bottom}, brush);
    FrameWith(dc, RECT{r.right - rw, r.bottom - bh, r.right, r.bottom}, brush);
  }
  ::DeleteObject(plain);
  ::DeleteObject(selected);
  ::DeleteObject(current);
  return true;
}

bool CJX_BeautyDialogDesignerMode::CreateInfoWindow() {
  CJX_BeautyDialogDesigner* designer = Designer();
  CWnd* dialog = DialogWindow();
  if (!designer || !dialog || m_pInfo) return false;
  m_pInfo = new CJX_BeautyDialogDesignerInfo();
  m_pInfo->Create(dialog);
  designer->AddListener(m_pInfo, 0);
  return true;
}

bool CJX_BeautyDialogDesignerMode::DestroyInfoWindow() {
  if (!m_pInfo) return true;
  CJX_BeautyDialogDesignerInfo* info = m_pInfo;
  // The member is cleared before the listener is removed and the object deleted, so a nested call
  // finds null and returns.
  m_pInfo = nullptr;
  if (CJX_BeautyDialogDesigner* designer = Designer()) designer->RemoveListener(info);
  delete info;
  return true;
}

// Takes one property per request: change->property is compared as a whole value, not tested as a
// bit mask. For rectangle, text and template a current control has priority, and the dialog is the
// target when no control is current and dialogShown is true. Without either target nothing is
// marked and the result is false.
bool CJX_BeautyDialogDesignerMode::ApplyProperty(const CJX_BeautyDialogDesignerChange* change, bool dialogShown) {
  CJX_BeautyDialogDesigner* designer = Designer();
  if (!designer || !DialogWindow() || !m_pInfo || !change) return false;
  int index = -1;
  DesignerControlInfo* current = FindCurrentControl(&index);
  auto findTemplate = [designer](const std::string& name, ControlTemplateEntry* out) {
    int at = -1;
    CJXControlTemplateCacheEntry* owner = nullptr;
    if (!designer->FindTemplate(name, &at, &owner)) return false;
    *out = owner->GetTemplateAt(at);
    return true;
  };
  bool controlChange = false, dialogChange = false;
  switch (change->property) {
    case JXBDM_CREATE: {
      ControlTemplateEntry found;
      const RECT& r = change->rect;
      // A new control needs the general templates loaded, a known template, an unused non-empty
      // name (-1 means no control has it), a non-zero style and a rectangle with an area. {10, 10,
      // 10, 40} is refused, as left is not below right.
      if (!designer->m_pControlTemplates || !findTemplate(change->templateName, &found) || change->name.empty() ||
          designer->GetControlId(change->name.c_str()) != -1 || change->style == 0 || r.left >= r.right ||
          r.top >= r.bottom)
        return false;
      DesignerControlInfo info;
      info.type = found.strClass;
      info.name = change->name;
      info.templateName = change->templateName;
      info.rect = r;
      info.style = change->style;
      info.styleEx = change->styleEx;
      info.text = change->text;
      info.create = true;
      info.valid = true;
      info.editFlags = JXBDM_CREATE;
      index = designer->AddControlInfo(info);
      controlChange = true;
      break;
    }
    case JXBDM_RECT:
    case JXBDM_TEXT:
      if (current) {
        if (change->property == JXBDM_RECT) current->rect = change->rect;
        else current->text = change->text;
        current->editFlags |= change->property;
        controlChange = true;
      } else if (dialogShown) {
        if (change->property == JXBDM_RECT) designer->m_rcPosition = change->rect;
        else designer->m_Text = change->text;
        designer->m_dwEditFlags |= change->property;
        dialogChange = true;
      }
      break;
    case JXBDM_TEMPLATE: {
      ControlTemplateEntry found;
      if (!findTemplate(change->templateName, &found)) return false;
      if (current) {
        // A skinned control keeps its class; a plain window takes any template.
        const bool plainWindow = current->control == nullptr;
        if (!plainWindow && current->type != "unknown" && found.strClass != current->type) return false;
        current->type = found.strClass;
        current->templateName = found.strName;
        current->valid = true;
        current->editFlags |= JXBDM_TEMPLATE;
        controlChange = true;
      } else if (dialogShown) {
        designer->m_TemplateName = found.strName;
        designer->m_dwEditFlags |= JXBDM_TEMPLATE;
        dialogChange = true;
      }
      break;
    }
    case JXBDM_STYLE:
    case JXBDM_STYLEEX:
      if (!current) return false;
      if (change->property == JXBDM_STYLE) current->style = change->style;
      else current->styleEx = change->styleEx;
      current->editFlags |= change->property;
      controlChange = true;
      break;
    case JXBDM_GENERAL_TEMPLATES:
    case JXBDM_DIALOG_TEMPLATES: {
      const bool general = change->property == JXBDM_GENERAL_TEMPLATES;
      // A reference to the pointer lets one branch serve both collections. A collection that is
      // already loaded is not replaced; pointer, file name and flag change together, once the
      // entry has been obtained.
      CJXControlTemplateCacheEntry*& collection =
          general ? designer->m_pControlTemplates : designer->m_pDialogControlTemplates;
      if (collection) return false;
      const std::string& file = general ? change->generalTemplatesFile : change->dialogTemplatesFile;
      CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(designer->m_Folder.c_str(), file.c_str());
      if (!entry) return false;
      collection = entry;
      (general ? designer->m_ControlTemplateFile : designer->m_DialogControlTemplateFile) = file;
      designer->m_dwEditFlags |= change->property;
      dialogChange = true;
      break;
    }
    case JXBDM_GENERAL_CONTROLS:
      designer->m_GeneralControlsFile = change->generalControlsFile;
      designer->m_dwEditFlags |= JXBDM_GENERAL_CONTROLS;
      dialogChange = true;
      break;
    default:
      return false;
  }
  const bool applied = controlChange ? ApplyPendingChanges(index) : dialogChange && ApplyDialogChanges();
  if (applied) Redraw(true);
  return applied;
}

bool CJX_BeautyDialogDesignerMode::ApplyPendingChanges(int index) {
  CJX_BeautyDialogDesigner* designer = Designer();
  if (!designer || !DialogWindow() || index < 0 || index >= designer->GetControlCount()) return false;
  // Looks the entry up anew at each use, because the designer calls below work on the same list
  // and a kept reference could go stale.
  auto info = [designer, index]() -> DesignerControlInfo& { return designer->m_Controls[static_cast<size_t>(index)]; };
  // Measured before creation. A control created below therefore leaves at the test of live with
  // just its create step done, and a dead handle leaves with its other bits still pending.
  const bool live = info().window && ::IsWindow(info().window);
  bool handled = false;
  if (info().editFlags & JXBDM_CREATE) {
    designer->CreateControlObject(index);
    designer->CreateControl(index);
    SelectControl(&info());
    info().editFlags &= ~JXBDM_CREATE;
    handled = true;
  }
  if (!live) return handled;
  HWND window = info().window;
  if (info().editFlags & JXBDM_RECT) {
    const RECT& r = info().rect;
    ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    info().editFlags &= ~JXBDM_RECT;
    handled = true;
  }
  if (info().editFlags & JXBDM_TEXT) {
    ::SetWindowText(window, info().text.c_str());
    info().editFlags &= ~JXBDM_TEXT;
    handled = true;
  }
  if (info().editFlags & JXBDM_TEMPLATE) {
    if (info().control) {
      // For an entry whose create is false, UnsubclassWindow detaches the control object but
      // leaves the window itself in place for the new object.
      if (!info().create && info().control->GetSafeHwnd()) info().control->UnsubclassWindow();
      designer->ReleaseControl(index, false);
    }
    designer->CreateControlObject(index);
    designer->CreateControl(index);
    info().editFlags &= ~JXBDM_TEMPLATE;
    handled = true;
    // The rebuilt control may have another handle, and the style steps below must reach that one.
    if (info().window) window = info().window;
  }
  if (info().editFlags & JXBDM_STYLE) {
    ReplaceStyle(window, GWL_STYLE, info().style);
    info().editFlags &= ~JXBDM_STYLE;
    handled = true;
  }
  if (info().editFlags & JXBDM_STYLEEX) {
    ReplaceStyle(window, GWL_EXSTYLE, info().styleEx);
    info().editFlags &= ~JXBDM_STYLEEX;
    handled = true;
  }
  return handled;
}

bool CJX_BeautyDialogDesignerMode::ApplyDialogChanges() {
  CJX_BeautyDialogDesigner* designer = Designer();
  CWnd* dialog = DialogWindow();
  if (!designer || !dialog) return false;
  DWORD& flags = designer->m_dwEditFlags;
  bool handled = false;
  if (flags & JXBDM_RECT) {
    if (auto* skinned = dynamic_cast<CJX_BeautyDialog*>(dialog)) {
      const RECT& r = designer->m_rcPosition;
      // The corner of m_rcPosition is ignored: {100, 50, 500, 350} gives a width of 400 and a
      // height of 300 where the dialog stands. The client rectangle is read back because DrawMarks
      // frames the dialog with it.
      skinned->SetWindowPosByClient(nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      skinned->GetClientRect(&designer->m_rcClient);
    }
    flags &= ~JXBDM_RECT;
    handled = true;
  }
  if (flags & JXBDM_TEXT) {
    dialog->SetWindowText(designer->m_Text.c_str());
    flags &= ~JXBDM_TEXT;
    handled = true;
  }
  if (flags & JXBDM_TEMPLATE) {
    designer->ApplyDialogTemplate();
    flags &= ~JXBDM_TEMPLATE;
    handled = true;
  }
  if (flags & (JXBDM_GENERAL_TEMPLATES | JXBDM_DIALOG_TEMPLATES)) {
    // ApplyProperty has already put the collections in place, so just the bits are left to clear.
    flags &= ~(JXBDM_GENERAL_TEMPLATES | JXBDM_DIALOG_TEMPLATES);
    handled = true;
  }
  if (flags & JXBDM_GENERAL_CONTROLS) {
    ::MessageBox(dialog->GetSafeHwnd(),
                 "The dialog characteristics have been updated successfully. Please, save changes and restart "
                 "dialog for verification.",
                 "Info", MB_OK);
    flags &= ~JXBDM_GENERAL_CONTROLS;
    handled = true;
  }
  return handled;
}
