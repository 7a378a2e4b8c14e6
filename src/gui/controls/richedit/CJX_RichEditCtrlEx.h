// CJX_RichEditCtrlEx: the rich edit 2.0 control made to fit skinned dialogs.
// Made from a control template, it can clip away its own frame and scroll
// bars (skinned mode) and then keeps two skinned scroll bars beside its
// client area in step with its scrolling; their scroll messages come to the
// control itself. Shortcuts set and read character and paragraph formats.
#pragma once

#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "platform/mfc/RichEditCtrl.h"

class CJX_ScrollBar;
struct CJXScrollBarTemplate;

// The rich edit library of the whole program: loaded at the first creation
// of a control, kept until the program ends.
struct CJX_AFX_RICHEDITEX_STATE {
  CJX_AFX_RICHEDITEX_STATE() = default;
  ~CJX_AFX_RICHEDITEX_STATE();
  CJX_AFX_RICHEDITEX_STATE(const CJX_AFX_RICHEDITEX_STATE&) = delete;
  CJX_AFX_RICHEDITEX_STATE& operator=(const CJX_AFX_RICHEDITEX_STATE&) = delete;

  HMODULE m_hInstRichEdit20 = nullptr;  // null until loaded
  int m_nLoads = 0;                     // times the library was loaded
};
const CJX_AFX_RICHEDITEX_STATE& GetRichEditExState();

// True when the class library's rich edit is there and the 2.0 library is
// loaded (once; later calls find it loaded).
BOOL LoadRichEdit20();

class CJX_RichEditCtrlEx : public CJXGUIAllocer<CRichEditCtrl, 31>, public CIJX_ControlIdentification {
  DECLARE_DYNAMIC(CJX_RichEditCtrlEx)

 public:
  static constexpr int kHorizontal = 0;
  static constexpr int kVertical = 1;
  static constexpr int kBoth = 3;

  CJX_RichEditCtrlEx();
  ~CJX_RichEditCtrlEx() override;

  // EM_AUTOURLDETECT with the flag: the control's answer.
  virtual LRESULT EnableAutoUrlDetect(BOOL bEnable);
  // Makes sure the library is loaded, then a "RichEdit20A" window; 0 when
  // the library could not be loaded.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

  // 0 without dialog or template, or when subclassing or creation fails.
  BOOL ApplyTemplate(CWnd* pDialog, UINT nID, const CJXRichEditTemplate* pTemplate);
  // Stores the options; frame amounts grow the window; skinned mode clips
  // the window to its client area, drops the companion bars and asks for
  // EN_UPDATE and EN_REQUESTRESIZE.
  void SetSkinOptions(DWORD dwOptions, SIZE frame);
  DWORD GetSkinOptions() const { return m_dwOptions; }
  bool IsSkinned() const { return (m_dwOptions & JXRE_FLAG_USEJXSCROLLBARS) != 0; }
  // A companion bar (0 horizontal, 1 vertical) in the dialog beside the
  // client area; skinned mode with a parent only.
  CJX_ScrollBar* CreateCompanionScrollBar(int which, UINT nID, DWORD dwStyle, DWORD dwScrollOptions,
                                          const CJXScrollBarTemplate* pTemplate);
  CJX_ScrollBar* GetScrollBar(int which, BOOL bCreate);
  // 0 horizontal, 1 vertical, 3 both.
  void DestroyScrollBars(int which);

  // Format shortcuts: each fills the record's size field itself.
  BOOL SetDefaultCharFormat(CHARFORMAT2& cf);
  BOOL SetSelectionCharFormat(CHARFORMAT2& cf);
  DWORD GetDefaultCharFormat(CHARFORMAT2& cf);
  DWORD GetSelectionCharFormat(CHARFORMAT2& cf);
  DWORD GetParaFormat(PARAFORMAT2& pf);
  BOOL SetParaFormat(PARAFORMAT2& pf);

  // The control's scroll state into the companion bars.
  void SyncScrollBars();

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  DWORD m_dwOptions = 0;
  CJX_ScrollBar* m_pScrollBarH = nullptr;
  CJX_ScrollBar* m_pScrollBarV = nullptr;
};
