/*
 * Translates between the catalogue's query and the controls of the advanced search dialog.
 * SetFromQuery fills the members before the dialog runs, DoDataExchange moves them to and from the
 * controls, and BuildQuery turns them into a fresh query after OK. The two directions use
 * different numbers for the method, and both know the three content types by the same texts.
 */
#include "online/contentlib/OclSearchDlg.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(COclSearchDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(COclSearchDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(COclSearchDlg::kSinceId, OnPublishedSinceClicked)
END_MESSAGE_MAP()

COclSearchDlg::COclSearchDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  GetLocalTime(&m_date);
}

void COclSearchDlg::SetFromQuery(const std::string& searchText, const OclCategory* selected,
                                 const std::string& lastCategory, const std::string& lastDate, int lastMethod) {
  if (!searchText.empty()) m_strText = searchText.c_str();
  m_activeCategory = selected ? selected->id : std::string();
  m_activeIsType = false;
  m_strCategoryName = selected ? selected->name.substr(0, 1023).c_str() : "";
  static const char* const types[] = {"audio", "image", "video"};
  // A remembered category starts as the active category (4); if its text is one of the three
  // types, the loop moves the choice to 1, 2 or 3.
  m_nContent = lastCategory.empty() ? 0 : 4;
  for (int i = 0; i < 3; ++i) {
    if (lastCategory == types[i]) {
      m_nContent = i + 1;
      m_activeCategory = types[i];
      m_activeIsType = true;
    }
  }
  // The fixed positions of "2024-05-17" are read: the year at 0, the month at 5, the day at 8. A
  // shorter text leaves the constructor's current date.
  if (lastDate.size() >= 10) {
    m_bSince = 1;
    m_date = SYSTEMTIME{};
    m_date.wYear = static_cast<WORD>(std::atoi(lastDate.c_str()));
    m_date.wMonth = static_cast<WORD>(std::atoi(lastDate.c_str() + 5));
    m_date.wDay = static_cast<WORD>(std::atoi(lastDate.c_str() + 8));
  }
  m_nMethod = lastMethod == 1 ? 1 : 0;
}

void COclSearchDlg::BuildQuery(OclQuery* query) const {
  *query = OclQuery{};
  query->searchText = std::string(static_cast<const char*>(m_strText)).substr(0, 259);
  // The radio index becomes the query's method: 0 gives 2 (OR), 1 gives 1 (AND), and -1 with no
  // button checked gives 0.
  query->searchMethod = m_nMethod == 0 ? 2 : m_nMethod == 1 ? 1 : 0;
  static const char* const types[] = {"audio", "image", "video"};
  if (m_nContent >= 1 && m_nContent <= 3) {
    query->category = types[m_nContent - 1];
    query->categoryIsType = true;
    query->hasCategory = true;
  } else if (m_nContent == 4) {
    query->category = m_activeCategory;
    query->categoryIsType = m_activeIsType;
    query->hasCategory = true;
  }
  if (m_bSince) {
    char date[16];
    std::snprintf(date, sizeof(date), "%04i-%02i-%02i", m_date.wYear, m_date.wMonth, m_date.wDay);
    query->date = date;
  }
}

void COclSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, kOrId, m_nMethod);
  DDX_Text(pDX, kTextId, m_strText);
  DDX_Radio(pDX, kAllId, m_nContent);
  DDX_Text(pDX, kCategoryNameId, m_strCategoryName);
  DDX_Check(pDX, kSinceId, m_bSince);
  // The date control has no exchange function here, so its SYSTEMTIME is sent and fetched by
  // message.
  HWND picker = ::GetDlgItem(GetSafeHwnd(), kDateId);
  if (!picker) return;
  if (pDX->m_bSaveAndValidate) {
    ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&m_date));
  } else {
    ::SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&m_date));
  }
}

BOOL COclSearchDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!LoadDialogSkin("COclSearchDlg.ini", false, "Bitmaps/jxgui.4.0/", false)) return TRUE;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return TRUE;
  OnPublishedSinceClicked();
  return TRUE;
}

void COclSearchDlg::OnPublishedSinceClicked() {
  // The check box is read into m_bSince first, since the date control is enabled only while a
  // start date is wanted.
  UpdateData(TRUE);
  if (HWND picker = ::GetDlgItem(GetSafeHwnd(), kDateId)) ::EnableWindow(picker, m_bSince ? TRUE : FALSE);
}
