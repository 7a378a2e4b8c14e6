/*
 * Fills the page from m_media, lists the open movies that use it, and decides where OK and Cancel
 * go. OnInitDialog puts the texts into the string members and sends them to the controls, then
 * adds the movie paths straight to the list box. OnShowWindow measures those paths later, once the
 * list has its content and font. On the way back DoDataExchange also reads the chosen movie into
 * m_selectedMovie.
 */
#include "settings/dialogs/MediaProjectInformation.h"

#include "core/files/Paths.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/media/MediaProjekts.h"
#include "model/services/Traversal.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace media_information_impl {

// The C run-time's ctime form, without its line break.
CString TimeText(time_t when) {
  // Zeroed first, so that the text is empty and not garbage if ctime_r writes nothing.
  char text[64] = {};
  ctime_r(&when, text);
  std::string shown = text;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  return shown.c_str();
}

}  // namespace media_information_impl

IMPLEMENT_DYNAMIC(CVirtualProjectInformation, CDialog)

BEGIN_MESSAGE_MAP(CVirtualProjectInformation, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CVirtualProjectInformation::CVirtualProjectInformation(CWnd* parent) : CDialog(IDD, parent) {}

void CVirtualProjectInformation::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kName, m_name);
  DDX_Text(pDX, kFolder, m_folder);
  DDX_Text(pDX, kCreated, m_created);
  DDX_Text(pDX, kChanged, m_changed);
  DDX_Text(pDX, kObjects, m_objects);
  if (pDX->m_bSaveAndValidate) {
    HWND list = ::GetDlgItem(m_hWnd, kMovies);
    // LB_GETCURSEL gives -1 when nothing is chosen. The text then stays empty, which clears a
    // choice kept from an earlier exchange.
    const int selected = list ? static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)) : -1;
    char text[1024] = {};
    if (selected >= 0) ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    m_selectedMovie = text;
  }
}

BOOL CVirtualProjectInformation::OnInitDialog() {
  CDialog::OnInitDialog();
  int32_t objects = 0;
  if (m_media) {
    m_name = m_media->pi_FileName;
    m_folder = m_media->pi_DirName;
    m_created = media_information_impl::TimeText(m_media->pi_CreationTime);
    m_changed = media_information_impl::TimeText(m_media->pi_LastEditTime);
    objects = CountProjectObjects(m_media);
  }
  char count[32];
  std::snprintf(count, sizeof count, "%ld", static_cast<long>(objects));
  m_objects = count;
  // The strings were set after the base class had initialised the dialog, so they need this
  // transfer of their own. The movie list takes no part in it and is filled below.
  UpdateData(FALSE);
  if (m_media && SampleBase) {
    // A node without a successor is the list's end marker and not a movie, so the loop stops
    // before using it. The cast below relies on ProjektInfo starting with its list node.
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
      auto* movie = reinterpret_cast<ProjektInfo*>(node);
      if (!IsMediaProjektUsedInProjekt(movie, m_media)) continue;
      char path[1024];
      BuildPath(path, movie->pi_DirName, movie->pi_FileName);
      SendDlgItemMessage(kMovies, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return TRUE;
}

void CVirtualProjectInformation::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  HWND list = ::GetDlgItem(m_hWnd, kMovies);
  if (!show || !list) return;
  // Long paths can be scrolled to.
  HDC dc = ::GetDC(list);
  // The list's own font has to be selected, as a fresh device context would measure with another
  // one.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[1024] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
    // Paths 310 and 480 pixels wide give an extent of 480; an empty list gives 0.
    widest = std::max<int>(widest, size.cx);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(list, dc);
  ::SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

// On a tab control the page hands OK and Cancel to the tabbed dialog.
void CVirtualProjectInformation::OnOK() {
  HWND parent = ::GetParent(m_hWnd);
  char name[64] = {};
  if (parent) ::GetClassName(parent, name, sizeof name);
  // The tab control's parent is the tabbed dialog. Posting lets this handler return before that
  // dialog reacts, and the base OnOK is skipped because it would end only the page.
  if (parent && std::string(name) == "SysTabControl32") {
    ::PostMessage(::GetParent(parent), WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
  CDialog::OnOK();
}

void CVirtualProjectInformation::OnCancel() {
  HWND parent = ::GetParent(m_hWnd);
  char name[64] = {};
  if (parent) ::GetClassName(parent, name, sizeof name);
  if (parent && std::string(name) == "SysTabControl32") {
    ::PostMessage(::GetParent(parent), WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
  CDialog::OnCancel();
}
