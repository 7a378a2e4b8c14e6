// The multi-line storyboard: a movie's clips and pictures as rows of equal
// cells that wrap across the window, with grid lines, the play cursor's
// frame, a hint in an empty movie and a tip over placeholders. Its cells
// follow the model position by position (SyncItems).
#pragma once

#include "arranger/storyboard/CFotoOverViewBase.h"

constexpr UINT IDD_MULTILINE_STORYBOARD = 5698;
constexpr const char* kEmptyVipHint = "EMPTY_VIP_HINT";
constexpr UINT IDS_DRAG_MOVIES_HERE = 5697;
constexpr UINT IDS_INSERT_RECORDINGS_HERE = 7272;
constexpr int IDR_POPUPMENU_AVI_DISC = 1011;

class CMultiLineStoryBoard : public CFotoOverViewBase {
 public:
  explicit CMultiLineStoryBoard(CWnd* parent = nullptr);

  void ReadSkin() override;
  void CalcBaseCellSize() override;
  void FillItems(uint32_t flags) override;
  void DrawItem(TreeElementEvent* event) override;
  void DrawBackground(TreeElementEvent* event) override;

  void SyncItems();
  void ApplySelectionAndStart(uint32_t flags);
  void AddEmptyHint();
  void RemoveEmptyHint();
  bool IsEmptyHint(TreeElement item);
  void DrawEmptyHint(TreeElementEvent* event);
  void DrawGridLines(TreeElementEvent* event);
  void MoveDroppedObjectsStoryboard(TreeElementEvent* event);
  void ShowPlaceholderTip(ProjektInfo* movie, POINT pt);

  // The movie shown when no draw-mode window answers for it.
  void SetProject(ProjektInfo* movie) { m_pProject = movie; }
  // The skin's style file, relative to the program's "Bitmaps/" folder.
  void SetStyleFile(const char* file) { m_pszStyleFile = file; }

  bool m_bHorizontalLines = false;
  bool m_bVerticalLines = false;
  bool m_bUseBackgroundColour = false;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnGridEvent(WPARAM code, TreeElementEvent* event) override;
  // The grid's frame control follows the window's size (the whole client area).
  virtual void PlaceGridFrame();

 private:
  const char* m_pszStyleFile = "jxgui.4.0/jxgui4_0_style_mlsb.ini";
};

