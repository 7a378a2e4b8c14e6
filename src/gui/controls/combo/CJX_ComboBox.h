// CJX_ComboBox: the skinned combo box. The platform combo box keeps the
// items, the selection and the notifications; this class gives it one of
// three faces, chosen by its style flags: an owner-drawn list (texts enabled
// per item, or bitmaps), a universal button standing in for the hidden combo
// box whose click opens a skinned popup menu of the items (button display
// mode), or the combo box itself with a skinned frame, a drop button over the
// arrow and a skinned edit field (custom combo mode).
#pragma once

#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/controls/combo/CJX_ComboBoxListener.h"
#include "gui/controls/combo/ComboBoxFlags.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObjects.h"

#include <string>

class CJX_UniButton;
class CJX_Menu;
class CJX_Edit;
class CMenu;

class CJX_ComboBox : public CJXGUIAllocer<CComboBox, 7>,
                     public CJX_UniButtonListener,
                     public CJX_ComboBoxListenerAccu,
                     public CIJX_ControlIdentification {
 public:
  static constexpr int kDisplayTextMax = 511;
  static constexpr int kStepTextMax = 255;
  static constexpr int kPageStep = 10;
  static constexpr UINT kDropButtonId = 101;
  static constexpr UINT kDefaultPopupFlags = 0x188;  // TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN
  static constexpr DWORD kMenuFlags = 0x11;
  static constexpr COLORREF kDisabledItemColor = RGB(128, 128, 128);

  CJX_ComboBox();
  ~CJX_ComboBox() override;

  // Creates the platform combo box and makes it an owner-drawn text list,
  // as subclassing does.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXComboBoxTemplate* pTemplate);
  void InitButtonDisplay(CWnd* pOwner, const CJX_DIB* pNormal, const CJX_DIB* pPressed, const RECT* pComboPart,
                         const RECT* pArrowPart, UINT nButtonId, DWORD dwStyleFlags, DWORD dwButtonFlags,
                         DWORD dwButtonXFlags);
  void ShowCombo(int nCmdShow);
  void ResetContent();
  BOOL DestroyWindow() override;
  void SetWindowTextFromResource(UINT nStringId);
  void SetTextColors(COLORREF text, COLORREF selectedText, COLORREF disabledText);
  COLORREF GetTextColor(bool bSelected) const { return bSelected ? m_crSelText : m_crText; }
  COLORREF GetDisabledTextColor() const { return m_crDisabledText; }
  void SetMenuBackgroundColors(COLORREF background, COLORREF selected);
  COLORREF GetMenuBackgroundColor(bool bSelected) const { return bSelected ? m_crMenuSelBkg : m_crMenuBkg; }
  void SetFont(const LOGFONT* pFont);
  void GetLogFont(LOGFONT* pFont) const;
  UINT GetButtonId() const { return m_nButtonId; }
  CJX_UniButton* GetDisplayButton() const { return m_pDisplayButton; }
  CJX_UniButton* GetDropButton() const { return m_pDropButton; }
  CJX_Edit* GetCustomEdit() const { return m_pCustomEdit; }
  CJX_Menu* GetPopupMenu() const { return m_pPopupMenu; }
  void SetExtraMenu(CMenu* pMenu, bool bUseFirstSubmenu);
  void UpdateBaseCommandId();
  UINT GetBaseCommandId() const { return m_nBaseCommandId; }
  int SetMenuAlign(int nAlign);
  void ModifyPopupFlags(UINT nAdd, UINT nRemove);
  UINT GetPopupFlags() const { return m_nPopupFlags; }
  BOOL EnableCustomCombo(const CJXUniButtonTemplate* pButtonTemplate, const CJXEditTemplate* pEditTemplate);
  BOOL SetCustomBackground(const CJX_DIB* pSource, const JXSkinBlitParams* pParams);
  int AddBitmapItem(CJX_DIB* pBitmap, const char* pszText);
  int InsertBitmapItem(int nIndex, CJX_DIB* pBitmap, const char* pszText);
  virtual bool IsItemEnabled(int nIndex) const;
  void SelectNext(int nStep);
  void SelectPrevious(int nStep);
  void ShowDropDownMenu();
  void FireSelectionChanged();
  void FireMenuCommand(UINT nCommand);
  void Redraw() override;

  DWORD GetStyleFlags() const { return m_dwStyleFlags; }
  void SetMenuBreakString(const char* psz) { m_strMenuBreak = psz ? psz : ""; }
  const std::string& GetSeparatorMarker() const { return m_strSeparator; }
  int GetLeftWidth() const { return m_nLeftWidth; }
  int GetArrowWidth() const { return m_nArrowWidth; }
  const CJX_DIB* GetDisplayBitmap(bool bPressed) const { return bPressed ? m_pPressedBitmap : m_pNormalBitmap; }
  SIZE GetLargestBitmap() const { return SIZE{m_nLargestWidth, m_nLargestHeight}; }
  RECT GetDropButtonRect() const;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  // The display and drop buttons' events.
  bool OnButtonPreTranslateMessage(CJX_Sender* sender, MSG* msg) override;
  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;
  bool OnButtonMoved(CJX_Sender* sender, int x, int y) override;
  void OnButtonPaint(CJX_Sender* sender, CDC* dc, const RECT& rect) override;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void BecomeOwnerDrawnList();
  void FitTextRows();
  bool ButtonMode() const { return (m_dwStyleFlags & JXCB_STYLE_OTHER) && !(m_dwStyleFlags & JXCB_STYLE_CUSTOMCOMBO); }
  bool HasDisplayButton() const;
  HWND NotifyTarget() const;
  std::string ItemText(int index, int max) const;
  std::string ShownText(int index, const std::string& text);
  void SetDisplayText(const std::string& text);
  void Step(int nStep, bool forward);
  void DrawTextItem(LPDRAWITEMSTRUCT di);
  void DrawBitmapItem(LPDRAWITEMSTRUCT di);
  void DrawBitmapContent(LPDRAWITEMSTRUCT di);
  void PaintCustomFrame();
  void GrowBitmapSizes(const CJX_DIB* bitmap);
  void ComposeDisplayBitmaps(int width, int height);
  void FollowDisplaySize(int width, int height);
  void SetDisabledDisplay(const CJX_DIB* source, const RECT* placement);
  void ComposeDisabledDisplay(int width, int height);

  DWORD m_dwStyleFlags = 0;
  int m_nControlId = 0;
  CWnd* m_pOwner = nullptr;
  std::string m_strSelectionText;
  int m_nLargestWidth = 0;
  int m_nLargestHeight = 0;
  COLORREF m_crDisabledText = 0;
  COLORREF m_crSelText = 0;
  COLORREF m_crText = 0;
  COLORREF m_crMenuSelBkg = 0;
  COLORREF m_crMenuBkg = 0;
  // Set once a skin gave the list's colours; until then the list keeps the
  // system's.
  bool m_bListColors = false;
  bool m_bTextColors = false;
  HBRUSH m_hListBrush = nullptr;
  CFont m_Font;
  CJX_UniButton* m_pDisplayButton = nullptr;
  CJX_DIB* m_pNormalBitmap = nullptr;
  CJX_DIB* m_pPressedBitmap = nullptr;
  int m_nArrowWidth = 0;
  // The pieces the display pictures are made of (normal, pressed, disabled),
  // kept so that the pictures are made again when the box changes its size.
  struct DisplayPieces {
    CJX_DIB left, column, arrow;
  };
  void ComposeFace(const DisplayPieces& pieces, CJX_DIB* target, int width, int height) const;
  DisplayPieces m_DisplayPieces[3];
  UINT m_nButtonId = 0;
  int m_nLeftWidth = 6;
  CJX_Menu* m_pPopupMenu = nullptr;
  CMenu* m_pExtraMenu = nullptr;
  bool m_bExtraFirstSubmenu = false;
  UINT m_nBaseCommandId = 0;
  int m_nMenuAlign = JXCB_MENUALIGN_BUTTONTOPLEFT;
  UINT m_nPopupFlags = kDefaultPopupFlags;
  std::string m_strMenuBreak;
  std::string m_strSeparator = "$----------$";
  DWORD m_dwStyleAtSubclass = 0;
  CJX_UniButton* m_pDropButton = nullptr;
  CJX_Edit* m_pCustomEdit = nullptr;
  CJX_DIB m_FrameBitmap;
  JXSkinBlitParams m_FrameParams = DefaultSkinBlitParams();
  POINT m_ptImageOffset = {0, 0};
  bool m_bOwnSelEndOk = false;
};

// A combo box whose items stay in the order of their item data: the
// ordering function answers positive when the new item belongs after the
// existing one. Without one, items are appended.
class CJX_DataSortedComboBox : public CJX_ComboBox {
 public:
  using Compare = int (*)(DWORD_PTR newData, DWORD_PTR itemData);
  void SetCompareFunction(Compare compare) { m_pCompare = compare; }
  Compare GetCompareFunction() const { return m_pCompare; }
  // Inserts behind the last item the new one sorts after (at the front when
  // there is none, so an equal item keeps the new one before it) and sets
  // its item data; the index, negative when the list refused the item.
  int AddSortedItem(const char* pszText, DWORD_PTR dwData);

 private:
  Compare m_pCompare = nullptr;
};
