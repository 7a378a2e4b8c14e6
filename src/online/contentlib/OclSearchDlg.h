// The content library's advanced search: the user's words, how they combine,
// where to search and since when, turned into the catalogue's query.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "online/contentlib/ContentLibrary.h"
#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <string>

class COclSearchDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(COclSearchDlg)

 public:
  static constexpr UINT IDD = 2835;
  static constexpr int kTextId = 1368;
  static constexpr int kOrId = 1361;
  static constexpr int kAndId = 1360;
  static constexpr int kAllId = 1367;
  static constexpr int kActiveId = 1366;
  static constexpr int kCategoryNameId = 1369;
  static constexpr int kSinceId = 1370;
  static constexpr int kDateId = 1371;

  explicit COclSearchDlg(CWnd* parent);

  // Before the run: the last search, the tree's selected category (may be
  // null), the last category text, date ("%04i-%02i-%02i") and method.
  void SetFromQuery(const std::string& searchText, const OclCategory* selected, const std::string& lastCategory,
                    const std::string& lastDate, int lastMethod);
  // After OK.
  void BuildQuery(OclQuery* query) const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPublishedSinceClicked();

  int m_nMethod = 0;      // 0 OR, 1 AND, -1 none checked
  CString m_strText;
  int m_nContent = 0;     // 0 all, 1 audio, 2 images, 3 videos, 4 the active category
  CString m_strCategoryName;
  int m_bSince = 0;
  SYSTEMTIME m_date{};
  std::string m_activeCategory;
  bool m_activeIsType = false;

 protected:
  DECLARE_MESSAGE_MAP()
};
