// The configuration of the explorer on the main screen: its skin, the table
// of the tool bar's location buttons (CD/DVD, projects, photos, music,
// movies, effects, recordings, borders, styles, transitions, TV recordings,
// database, downloads, online album, then the user's own links) and its one
// file list "IDC_JXTLC1". Its tool bar scrolls with its skinned scroll bar,
// and a small tab triangle in every location button opens the button's menu.
#pragma once

#include <set>
#include <string>

#include "explorer/easy/ExplorerConfigEasy.h"

class CExplorerConfigEasyFotos : public CExplorerConfigEasy {
 public:
  CExplorerConfigEasyFotos();
  ~CExplorerConfigEasyFotos() override;

  // The base's creation; the tool bar's buttons then have their tips (and
  // tell their folders' hints) unless tool tips are switched off.
  bool InitAfterCreate() override;
  // The base's folder views; the music folder always opens as a list.
  bool ApplyFolderViews() override;
  // The button table, before any control is made.
  void PrepareCreate() override { FillButtonTable(); }
  void FillButtonTable() override;
  // The main list joins the first link group and shows details.
  void AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) override;
  std::string GetToolBarIniName() const { return m_toolBarIniName; }
  // A user link becomes a button at the tool bar's end; false without tool
  // bar or when the button cannot be made (the table is left as it was).
  bool InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) override;
  // Only the user's own links go (the standard buttons stay).
  void RemoveLinkButton(const std::string& name) override;

  // Each time the window shows: the tool bar's buttons that are no user
  // links are its standard ones, and every button reports pointer moves and
  // presses here.
  void AttachToolBarButtons() override;
  // The tab triangle of the buttons ("placementExplorerTabTriangle" of the
  // control templates' [initialization], else 96, 13, 105, 21).
  void OnTemplatesLoaded(CJX_Sender* sender, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                         CJXControlTemplateCacheEntry* dialogControls) override;
  // Over a tool bar button's tab triangle the pointer becomes the menu cursor.
  void OnButtonMouseMove(CJX_Sender* sender, CPoint point) override;
  // A press inside a tool bar button's tab triangle opens the button's menu
  // instead of pressing it.
  bool OnButtonQueryPress(CJX_Sender* sender, UINT flags, CPoint point) override;

  // ---- the tool bar's scrolling
  void jxtbScrollBarButtonPressed(CJX_Sender* sender, bool firstArrow) override;
  // The buttons take the tool bar's area right of the scroll bar, which
  // shows only while they do not fit.
  bool OnPlaceButtonWindow(CJX_Sender* sender, RECT* rect) override;
  void OnScrollPosChanged(CJX_Sender* sender, SCROLLINFO info) override;
  // The pointer on a button: its folder's help image and status text; on the
  // tool bar beside the buttons: the help image goes.
  void OnToolTip(CJX_Sender* sender, int controlId, std::string name) override;
  void OnMouseMove(CJX_Sender* sender, UINT flags, CPoint* point) override;
  // The scroll bar's range follows the buttons (steps of 30); false without
  // tool bar or scroll bar.
  bool UpdateToolBarScrollBar(bool reset);

  const std::set<CJX_UniButton*>& GetStandardButtons() const { return m_standardButtons; }
  const RECT& GetTabTriangle() const { return m_tabTriangleRect; }
  int32_t GetToolBarScrollPos() const { return m_toolBarScrollPos; }

  // The CD/DVD drive: the first CD-ROM drive that holds anything among the
  // first run of CD-ROM drives, else the first one, else "no:\cdrom\found".
  static std::string FindCdDrivePath();

 private:
  // The tool bar button the sender speaks for, or null.
  CJX_UniButton* ToolBarButtonOf(CJX_Sender* sender);
  // The tool bar back at its top, the scroll bar's position with it.
  void ScrollToolBarToTop();

  int32_t m_toolBarScrollPos = 0;  // the negated vertical offset last applied
  std::set<CJX_UniButton*> m_standardButtons;
  HCURSOR m_savedCursor = nullptr;
  RECT m_tabTriangleRect{0, 0, 0, 0};
};
