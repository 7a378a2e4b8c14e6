#include "gui/dialogs/beauty/CMyBeautyDialog.h"

#include <string>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "platform/mfc/Dc.h"

namespace my_beauty_dialog_impl {
COLORREF g_crBackground = CMyBeautyDialog::kBackground;
COLORREF g_crSecond = CMyBeautyDialog::kSecond;

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kControlTemplateFile = "jxgui4_0_controls.ini";
}  // namespace my_beauty_dialog_impl

COLORREF GetGlobalDialogBackgroundColor() { return my_beauty_dialog_impl::g_crBackground; }
COLORREF GetGlobalDialogSecondColor() { return my_beauty_dialog_impl::g_crSecond; }
void SetGlobalDialogColors(COLORREF background, COLORREF second) {
  my_beauty_dialog_impl::g_crBackground = background;
  my_beauty_dialog_impl::g_crSecond = second;
}

PlainDialogColours ReadPlainDialogColours(const char* folder) {
  PlainDialogColours colours{CMyBeautyDialog::kBackground, RGB(0, 0, 0), CMyBeautyDialog::kSecond,
                             RGB(255, 255, 255)};
  if (!folder || !*folder) return colours;
  std::string path = folder;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  // The cache reads the file once for every dialog that names it.
  CJXControlTemplateCacheEntry* templates =
      GetControlTemplateCacheEntry(path.c_str(), my_beauty_dialog_impl::kControlTemplateFile);
  if (!templates) return colours;
  if (const auto* dialog = templates->FindTemplateRecord<CJXDialogSkinInfo>("JXGUIDialog"))
    colours.ground = dialog->crBackground;
  if (const auto* text = templates->FindTemplateRecord<CJXStaticTemplate>("JXGUIRequesterText"))
    colours.text = text->crText;
  if (const auto* edit = templates->FindTemplateRecord<CJXEditTemplate>("JXGUIEdit")) {
    colours.field = edit->crBackground;
    colours.fieldText = edit->crText;
  }
  return colours;
}

PlainDialogColours SkinPlainDialogColours() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, my_beauty_dialog_impl::kSkinFolder, sizeof folder);
  return ReadPlainDialogColours(folder);
}

BEGIN_MESSAGE_MAP(CMyBeautyDialog, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMyBeautyDialog::CMyBeautyDialog(UINT templateId, CWnd* pParent)
    : CDialog(templateId, pParent),
      m_colours(SkinPlainDialogColours()),
      m_crFoundBackground(GetGlobalDialogBackgroundColor()),
      m_crFoundSecond(GetGlobalDialogSecondColor()) {
  SetGlobalDialogColors(m_colours.ground, m_colours.field);
  m_hBackgroundBrush = ::CreateSolidBrush(m_colours.ground);
  m_hSecondBrush = ::CreateSolidBrush(m_colours.field);
}

CMyBeautyDialog::~CMyBeautyDialog() {
  SetGlobalDialogColors(m_crFoundBackground, m_crFoundSecond);
  ::DeleteObject(m_hBackgroundBrush);
  ::DeleteObject(m_hSecondBrush);
}

BOOL CMyBeautyDialog::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  HBRUSH brush = ::CreateSolidBrush(GetGlobalDialogBackgroundColor());
  ::FillRect(pDC->GetSafeHdc(), &client, brush);
  ::DeleteObject(brush);
  return TRUE;
}

HBRUSH CMyBeautyDialog::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  bool field = nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX;
  if (pDC) {
    pDC->SetTextColor(field ? m_colours.fieldText : m_colours.text);
    pDC->SetBkColor(field ? GetGlobalDialogSecondColor() : GetGlobalDialogBackgroundColor());
  }
  return field ? m_hSecondBrush : m_hBackgroundBrush;
}
