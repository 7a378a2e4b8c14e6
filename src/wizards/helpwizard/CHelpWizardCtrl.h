// The help wizard: a window of the main frame that offers the help topics as
// a two-level outline in a tree list, categories that open and close and the
// topics under them. One definition file gives the look (section "Layout")
// and the items ("ID=", "Level=", "Height=", "Title=", "Text=", "Icon="
// lines). Pointing at an item posts 1179 to the owner (it shows the item's
// Text as a tip), choosing one posts 1178, hiding it posts 1180. Every item
// and the areas around them are drawn here, not by the tree list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/DialogWnd.h"

class JxHandedPointer;

constexpr UINT kHelpWizardTemplate = 3750;
constexpr UINT WM_HELPWIZARD_NOTIFY = 1177;
constexpr UINT WM_HELPWIZARD_CHOSEN = 1178;
constexpr UINT WM_HELPWIZARD_POINTED = 1179;
constexpr UINT WM_HELPWIZARD_HIDDEN = 1180;
constexpr int kHelpWizardPopup = 0x1;
// Draw state of an item under the mouse.
constexpr UINT kHelpWizardHighlighted = 0x10000000;

// One item of the outline, handed to the owner with 1178 and 1179 (the ID
// first, so a receiver may read it as an int).
struct HelpWizardItem {
  int ID = 0;  // 0: a category that only opens and closes
  int Level = 0;
  int Height = -1;
  int children = 0;
  std::string number;
  std::string Title;
  std::string Text;
  int icons[6] = {-1, -1, -1, -1, -1, -1};
  int textHeight = 0;
  unsigned state = 0;  // bit 0: expanded
  HJXTLITEM treeItem = 0;
  bool Expanded() const { return (state & 1) != 0; }
};

class CHelpWizardCtrl : public CDialog {
 public:
  struct Style {
    std::string face;
    double size = 8;
    int weight = 400;
    int italic = 0;
    int underline = 0;
    COLORREF text = 0;
    COLORREF background = 0;
  };
  struct Metrics {
    int indexing = 0, height = 20, leading = 10, indent = 30, spacer = 5, cutter = 5, icons = 1;
    int defIcons[2] = {0, 0};
    COLORREF colour = 0;
    Style normal, highlighted, selected;
  };
  struct Layout {
    RECT margins{0, 10, 0, 10};
    COLORREF background = 0, foreground = 0, shades = 0;
    int line = 2;
    std::string iconbar;
    int iconCount = 0;
    int headerHeight = 0;
    Metrics category, topic;
  };

  // The definition file's name is taken relative to the program's folder;
  // flags bit 0 (kHelpWizardPopup) is the main frame's pop-up form.
  CHelpWizardCtrl(const char* fileName, int flags);
  ~CHelpWizardCtrl() override;

  BOOL Create(UINT nIDTemplate, CWnd* pOwner) override;
  // Keeps the width; the height shows every visible item and the margins.
  void FitHeight(int x, int y, bool keepPosition);
  int GetVisibleHeight() const;

  const Layout& GetLayout() const { return m_layout; }
  const std::vector<std::unique_ptr<HelpWizardItem>>& Items() const { return m_items; }
  CJXTreeListBaseV1_13* GetTreeControl() const { return m_pTree; }
  // The item's rectangle in the help wizard's client coordinates; empty when
  // it is not showing.
  RECT ItemRect(const HelpWizardItem& item) const;
  RECT ListArea() const { return m_list; }
  bool HiddenByUser() const { return m_hiddenByUser; }
  // True once when the pop-up went because a press on that window (its
  // owner's button) took the activation away a moment ago: the command the
  // press ends in then finds it just closed and leaves it closed.
  bool ClosedByAPressOn(HWND window);
  int GetIconIndex(const HelpWizardItem& item, int iconState, bool expanded) const;

  // Backslash pairs to their characters, blanks at the end removed.
  static std::string DecodeHelpText(const std::string& text);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReadLayout();
  void ReadItems();
  bool CreateTreeControl();
  void BuildTree();
  size_t InsertLevel(int depth, size_t index, const std::string& prefix, HelpWizardItem* parent);
  void InsertItem(HelpWizardItem* item, HelpWizardItem* parent);
  void ApplyDefaultHeights();
  void FreeItems();
  void FreePictures();
  void FreeTreeListLibrary();
  LRESULT OnNotify(WPARAM code, LPARAM data);
  void OnItemActivated(HJXTLITEM item);
  void OnExpandCollapse(HelpWizardItem* item, bool expanded);
  void OnMouseMove(POINT screen);
  LRESULT OnKey(const JXTLKeyRecord* key);
  void ReportSelectedItem();
  void OnSizeLayout();
  void DrawItem(const JXTLDrawRecord* record);
  void DrawOne(const JXTLDrawRecord* record, HelpWizardItem* item, bool category);
  void DrawIcon(HDC dc, int index, int x, int itemHeight);
  void DrawBackground(const JXTLDrawRecord* record);
  HelpWizardItem* ItemOf(HJXTLITEM handle) const;
  void HideByUser(WPARAM reason, bool setFlag);
  void Post(UINT message, WPARAM wParam, LPARAM lParam);

  int m_flags = 0;
  std::string m_path;
  HJXTLCMODULE m_library = nullptr;
  CJXTreeListBaseV1_13* m_pTree = nullptr;
  HWND m_owner = nullptr;
  Layout m_layout;
  std::vector<BYTE> m_iconBits;  // 24-bit bottom-up rows
  BITMAPINFOHEADER m_iconHeader{};
  int m_iconWidth = 0, m_iconHeight = 0;
  std::vector<std::unique_ptr<HelpWizardItem>> m_items;
  // The records stay handed in while they live: the owner takes them from
  // posted messages.
  std::vector<std::unique_ptr<JxHandedPointer>> m_handed;
  POINT m_lastMouse{0, 0};
  int m_hoveredPart = -1;
  bool m_hiddenByUser = false;
  // Where the pointer was and when, as the lost activation hid the pop-up.
  bool m_closedByDeactivation = false;
  POINT m_closedAt{0, 0};
  DWORD m_closedTick = 0;
  HJXTLITEM m_hot = 0;
  RECT m_list{0, 0, 0, 0};
};
