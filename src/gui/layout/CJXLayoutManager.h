// Anchors that keep a dialog's controls in place when it is resized: each
// entry ties the edges of one control to edges of a reference window (the
// dialog or another control), by pixel distances or by percentages of the
// reference's size. The dialog designer fills one manager per dialog from the
// skin's ALIGNMENT rules; RecalcLayout re-applies them after a resize.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "platform/mfc/Wnd.h"

// One anchor: the four edge codes packed in one word (left in bits 24-31, top
// 16-23, right 8-15, bottom 0-7), the size/centre options and four margins
// (reference edge minus control edge, or a percentage for percentage codes).
struct CJXAnchorEntry {
  CWnd* pControl = nullptr;
  CWnd* pReference = nullptr;  // null: the managed window (see option 2)
  DWORD dwAnchors = 0;
  DWORD dwOptions = 0;
  int nLeft = 0;
  int nTop = 0;
  int nRight = 0;
  int nBottom = 0;

  bool operator==(const CJXAnchorEntry& other) const;
};

class CJXLayoutManager : public CJXGUINoBcAllocer<40> {
 public:
  // Manager option: controls without a reference follow their own parent's
  // window rectangle instead of the managed window's client area.
  static constexpr DWORD OPTION_ALIGN_TO_PARENT = 2;
  // Entry option: invalidate the old and the new area after a move.
  static constexpr DWORD ENTRY_INVALIDATE = 0x40;

  CJXLayoutManager();
  virtual ~CJXLayoutManager();
  CJXLayoutManager(const CJXLayoutManager&) = delete;
  CJXLayoutManager& operator=(const CJXLayoutManager&) = delete;

  bool SetWindow(CWnd* pWnd);
  CWnd* GetWindow() const { return m_pWnd; }
  bool SelectSet(unsigned index);
  unsigned GetActiveSet() const { return m_activeSet; }
  unsigned GetSetCount() const { return static_cast<unsigned>(m_sets.size()); }
  unsigned GetEntryCount() const;  // of the active set
  bool ChangeOptions(DWORD set, DWORD clear);
  DWORD GetOptions() const { return m_options; }

  static DWORD PackAnchors(int left, int top, int right, int bottom);
  static void UnpackAnchors(DWORD anchors, int* left, int* top, int* right, int* bottom);

  bool InsertControl(unsigned set, CWnd* pReference, CWnd* pControl, int left, int top, int right, int bottom,
                     DWORD options, int marginLeft, int marginTop, int marginRight, int marginBottom);
  virtual bool RecalcLayout();

  bool GetEntry(unsigned set, unsigned index, CJXAnchorEntry* pEntry) const;
  CJXAnchorEntry* FindEntry(CWnd* pControl, CWnd* pReference, unsigned* pStart);
  bool ReplaceEntry(unsigned index, const CJXAnchorEntry& entry);
  bool RemoveEntry(unsigned index);
  bool ClearSet();
  bool SwapControls(CWnd* pFirst, CWnd* pSecond);
  CWnd* FindControlAlignedTo(CWnd* pReference, int edge) const;
  CWnd* FindOutermostControl(int side) const;
  bool FormatAlignment(std::string* pText, unsigned index) const;
  static CJXAnchorEntry MakeInverseEntry(const CJXAnchorEntry& entry);

  // The name of an anchor code ("JXGUI_LEFT" ...), or null for a code
  // without a name.
  const char* GetCodeName(int code) const;

  void SetRedraw(bool redraw) { m_bRedraw = redraw; }
  void SetKeepInverseEntries(bool keep) { m_bInverseEntries = keep; }

 protected:
  std::vector<CJXAnchorEntry>& ActiveSet() { return m_sets[m_activeSet]; }
  const std::vector<CJXAnchorEntry>& ActiveSet() const { return m_sets[m_activeSet]; }

  CWnd* m_pWnd = nullptr;
  std::vector<std::pair<int, std::string>> m_codeNames;
  unsigned m_activeSet = 0;
  std::vector<std::vector<CJXAnchorEntry>> m_sets;
  bool m_bRedraw = true;
  bool m_bInverseEntries = true;
  DWORD m_options = 1;
};
