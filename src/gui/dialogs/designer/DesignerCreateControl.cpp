// Giving one control record of a dialog skin its window, by class name.
#include <algorithm>
#include <cstring>

#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/designer/CJX_BeautyDialogDesigner.h"
#include "gui/dialogs/designer/DesignerControlClasses.h"
#include "gui/dialogs/designer/DesignerGeometry.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace designer_create_impl {

// Replaces a window's style word: all current bits out, the new ones in,
// except that a control keeps the group mark its dialog template gave it (a
// skin's style words name a control's look, not where its radio group or
// its tab group begins). A new style word can enable or disable the window
// without the WM_ENABLE that EnableWindow sends; the control is told then, so
// that one keeping its own enabled state (a skinned button draws from it)
// draws as its window is and follows the dialog's later EnableWindow calls.
void ReplaceStyle(HWND window, int index, DWORD style) {
  const DWORD before = static_cast<DWORD>(::GetWindowLong(window, GWL_STYLE));
  if (index == GWL_STYLE) style |= before & WS_GROUP;
  ::SetWindowLong(window, index, static_cast<LONG>(style));
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (index == GWL_STYLE && ((before ^ style) & WS_DISABLED))
    ::SendMessage(window, WM_ENABLE, (style & WS_DISABLED) ? FALSE : TRUE, 0);
}

// A window the skin (or a listener, for a control of type "unknown") makes
// gets no font from the dialog manager, which gives one only to the items of
// a dialog template, and would draw in the stock system font. Unless its
// template gave it a font, it takes the dialog's (or, without one, its
// parent's), the font the dialog's own items have.
void GiveDialogFont(HWND window, HWND dialog, HWND parent) {
  if (!window || ::SendMessage(window, WM_GETFONT, 0, 0)) return;
  LRESULT font = dialog ? ::SendMessage(dialog, WM_GETFONT, 0, 0) : 0;
  if (!font && parent) font = ::SendMessage(parent, WM_GETFONT, 0, 0);
  if (font) ::SendMessage(window, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
}

}  // namespace designer_create_impl

bool CJX_BeautyDialogDesigner::CreateControl(int index) {
  if (index < 0 || index >= GetControlCount()) return false;
  DesignerControlInfo& info = m_Controls[static_cast<size_t>(index)];
  CWnd* parent = GetControlValueByName(info.name.c_str());
  if (!parent) parent = m_pDialog;
  CJX_Sender sender(this, 0);

  if (info.type == "unknown") {
    int id = GetControlId(info.name.c_str());
    if (id != -1 && parent && parent->GetSafeHwnd()) {
      if (HWND child = ::GetDlgItem(parent->GetSafeHwnd(), id)) {
        info.window = child;
        if (!designer_geometry::IsRectEmptyValue(info.rect))
          ::MoveWindow(child, info.rect.left, info.rect.top, info.rect.right - info.rect.left,
                       info.rect.bottom - info.rect.top, TRUE);
        if (!info.text.empty()) ::SetWindowText(child, info.text.c_str());
        if (info.style) designer_create_impl::ReplaceStyle(child, GWL_STYLE, info.style);
        if (info.styleEx) designer_create_impl::ReplaceStyle(child, GWL_EXSTYLE, info.styleEx);
        ApplyIniZOrder(child);
      }
    }
    CJXControlTemplateCacheEntry* owner = nullptr;
    if (!info.templateName.empty()) {
      for (CJXControlTemplateCacheEntry* entry : {m_pControlTemplates, m_pDialogControlTemplates}) {
        CJXIniFileReader* reader = entry ? entry->GetIniReader() : nullptr;
        if (reader && reader->HasSection(info.templateName.c_str())) {
          owner = entry;
          break;
        }
      }
    }
    CWnd* object = nullptr;
    FireCreateUnknownControl(&sender, info.name, info.templateName, info.rect, info.create, &object, &id, owner);
    if (info.create && id != -1) {
      // The window a listener made under that id takes the dialog's font as
      // the skin's own windows do.
      if (HWND made = parent && parent->GetSafeHwnd() ? ::GetDlgItem(parent->GetSafeHwnd(), id) : nullptr)
        designer_create_impl::GiveDialogFont(made, m_pDialog ? m_pDialog->GetSafeHwnd() : nullptr,
                                             parent->GetSafeHwnd());
      AddControlEntry(info.name.c_str(), id, nullptr, nullptr);
    }
    return true;
  }
  if (!info.valid) return false;

  int templateIndex = -1;
  CJXControlTemplateCacheEntry* owner = nullptr;
  if (!FindTemplate(info.templateName, &templateIndex, &owner)) return false;
  ControlTemplateEntry found = owner->GetTemplateAt(templateIndex);

  const DesignerControlClass* cls = FindDesignerControlClass(info.type.c_str(), false);
  if (cls && cls->makesWindow) {
    DesignerCreationRecord record;
    if (!cls->copyRecord || !cls->copyRecord(found, &record)) return false;

    int id = -1;
    if (info.create) {
      *record.options |= cls->createOption;
      id = GetControlId(info.name.c_str());
      if (id == -1) id = FindFreeControlId(parent);
    } else {
      *record.options |= cls->subclassOption;
      id = GetControlId(info.name.c_str());
      if (id == -1) return false;
    }
    if (info.style)
      *record.style = info.style;
    else if (info.create)
      return false;
    if (!designer_geometry::IsRectEmptyValue(info.rect)) {
      *record.rect = info.rect;
      *record.options |= cls->moveOption;
    } else if (info.create) {
      return false;
    }
    if (cls->applyClassSettings) cls->applyClassSettings(&record);
    if (record.text && !info.text.empty()) {
      // The record's text field is fixed; a longer skin text is cut to it.
      size_t length = std::min(info.text.size(), record.textSize - 1);
      std::memcpy(record.text, info.text.data(), length);
      record.text[length] = '\0';
    }
    if (!info.control || !cls->isInstance || !cls->isInstance(info.control)) return false;
    if (info.control->GetSafeHwnd()) *record.options &= ~cls->subclassOption;

    switch (cls->designerEvent) {
      case 10: FireCreateUniButton(&sender, record.record.get(), &id, info.name); break;
      case 11: FireCreateStatic(&sender, record.record.get(), &id, info.name); break;
      case 12: FireCreateEdit(&sender, record.record.get(), &id, info.name); break;
      case 13: FireCreateFader(&sender, record.record.get(), &id, info.name); break;
      default: break;
    }
    cls->create(info.control, parent, id, &record);

    HWND window = info.control->GetSafeHwnd();
    if (window) info.rect = designer_geometry::WindowRectInParent(window);
    if (info.create) {
      designer_create_impl::GiveDialogFont(window, m_pDialog ? m_pDialog->GetSafeHwnd() : nullptr,
                                           parent ? parent->GetSafeHwnd() : nullptr);
      AddControlEntry(info.name.c_str(), id, nullptr, nullptr);
    } else if (info.style && window) {
      designer_create_impl::ReplaceStyle(window, GWL_STYLE, info.style);
    }
    if (window && cls->setsWindowText && !info.text.empty()) ::SetWindowText(window, info.text.c_str());
    if (window && cls->appliesStyleEx && info.styleEx)
      designer_create_impl::ReplaceStyle(window, GWL_EXSTYLE, info.styleEx);
  }

  // Common end; also for the classes that never get a window and for names
  // outside the table.
  if (info.control) info.window = info.control->GetSafeHwnd();
  ApplyIniZOrder(info.window);
  return true;
}
