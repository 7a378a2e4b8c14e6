// The "Video performance monitor": the performance timer tree beside a list
// of live figures (average, maximum, minimum, current time and share of the
// total), refreshed on a window timer, with the display mode of the tree and
// the engine options reached from it. One at a time.
#pragma once

#include <string>

#include "core/log/DebugDialog.h"
#include "platform/mfc/Controls.h"
#include "video/diag/VideoEngineOptions.h"

struct PerfTimerNode;

constexpr UINT kPerformanceDialogTemplate = 1654;
constexpr int kPerfResetId = 387;
constexpr int kPerfDisableId = 988;
constexpr int kPerfPeriodEditId = 1024;
constexpr int kPerfMsLabelId = 842;
constexpr int kPerfSetPeriodId = 197;
constexpr int kPerfAllId = 2493;
constexpr int kPerfDynamicAddId = 2494;
constexpr int kPerfDynamicId = 2495;
constexpr int kPerfDisplayGroupId = 2496;
constexpr int kPerfOptionsId = 2497;
constexpr UINT_PTR kPerfTimerId = 1654;

// A bordered child with the timer tree on the left and the figures as a
// report list on the right, split at a given position.
class CTreeListFrame : public CWnd {
  DECLARE_DYNAMIC(CTreeListFrame)
 public:
  ~CTreeListFrame() override;
  BOOL CreateFrame(CWnd* parent, const RECT& rect, int split);
  void SetSplit(int split);
  CTreeCtrl& Tree() { return m_Tree; }
  const CTreeCtrl& Tree() const { return m_Tree; }
  CListCtrl& List() { return m_List; }

 protected:
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void Arrange(int cx, int cy);
  void ChooseFont(HFONT dialogFont);
  CTreeCtrl m_Tree;
  CListCtrl m_List;
  HFONT m_Font = nullptr;
  int m_Split = 0;
};

class CPerformanceDialog : public CJX_DebugDialog, public CVideoEngineOptionsDialog::Owner {
  DECLARE_DYNAMIC(CPerformanceDialog)
 public:
  explicit CPerformanceDialog(CWnd* pParentWnd);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOptionsClosed() override { m_pOptions = nullptr; }

  CTreeListFrame& Frame() { return m_Frame; }
  int GetUpdatePeriod() const { return m_UpdatePeriod; }
  CVideoEngineOptionsDialog* GetOptionsDialog() const { return m_pOptions; }
  // Builds the rows again from the tree (the window timer does so).
  void FillList();
  void SetBaseTime(DWORD now) { m_BaseTime = now; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  void OnClose();
  void OnTimer(UINT_PTR nIDEvent);
  void OnSize(UINT nType, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  LRESULT OnTimerAdded(WPARAM wParam, LPARAM lParam);
  void OnReset();
  void OnDisable();
  void OnSetPeriod();
  void OnAll();
  void OnDynamicAdd();
  void OnOptions();
  DECLARE_MESSAGE_MAP()

 private:
  void FillTree();
  HTREEITEM InsertBranch(PerfTimerNode* node, HTREEITEM parent);
  HTREEITEM FindItem(const PerfTimerNode* node, HTREEITEM from) const;
  void ShowDisableState(bool enabled);
  void Layout(int cx, int cy);

  CTreeListFrame m_Frame;
  bool m_Filling = false;
  int m_Split = 0;
  CVideoEngineOptionsDialog* m_pOptions = nullptr;
  int m_UpdatePeriod = 500;
  DWORD m_BaseTime = 0;
};

// Opens the monitor, or closes it when it is open.
void ShowPerformanceDialog(CWnd* parent);
bool IsPerformanceDialogOpen();
CPerformanceDialog* GetPerformanceDialog();

// One row of the figures list: the name indented two spaces per depth,
// then "graphic" (empty), avg, max, min, current and total%.
std::vector<std::string> PerformanceRow(const PerfTimerNode* node, int depth, DWORD now, DWORD baseTime,
                                        bool cacheShowsFrames);
