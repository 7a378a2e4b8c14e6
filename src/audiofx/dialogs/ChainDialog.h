// The plug-in chain dialog (template 2879): the installed plug-ins and the
// plug-ins of a chain, to insert, remove, reorder, mute, solo, edit, copy and
// paste them. The offline editor runs it modally on the offline chain; for
// a real-time chain it runs modeless.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "audiofx/dialogs/IconBitmapButton.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/dialogs/ownerdrawn/CColorButton.h"
#include "gui/dialogs/ownerdrawn/CColoredFrame.h"
#include "platform/mfc/DialogWnd.h"

struct ProjektInfo;

namespace dxp {
class FilterGraph;
}  // namespace dxp

// A coloured button of the chain dialog wearing the skin's push-button face:
// the face and the raised edge of the standard buttons in the system colours
// the skin sets, so that it looks as the dialog's plain buttons do.
class CChainFaceButton : public CColorButton {
 public:
  BOOL Attach(UINT nID, CWnd* pParent, COLORREF face, COLORREF text) {
    m_face = face;
    return CColorButton::Attach(nID, pParent, face, text, RGB(160, 160, 160), 1);
  }
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 private:
  COLORREF m_face = RGB(192, 192, 192);
};

class CDirectEdDlg : public CDialog {
 public:
  static constexpr UINT IDD = 2879;
  static constexpr int kInstalled = 1020, kActive = 1018, kInsert = 856, kDelete = 1019, kProperties = 858,
                       kMute = 585, kSolo = 584, kDown = 117, kUp = 857, kCopy = 586, kPaste = 587, kMono = 648,
                       kCreateCopy = 382, kPreview = 103, kHelp = 57670;
  static constexpr DWORD kHelpResourceBase = 0x20000;
  static constexpr UINT kHelpContext = 1;

  // The push buttons drawn as the program's coloured buttons (those of the
  // template), the frames, and the labels drawn in the skin's text colour.
  static constexpr std::array<int, 16> kSkinnedButtons{272, 271, 275, 588, 855, 585, 856, 584,
                                                       1019, 858, 199, 103, 1, 2, 57670, 4122};
  static constexpr std::array<int, 5> kFrames{871, 866, 5, 863, 4127};
  static constexpr std::array<int, 4> kLabels{865, 867, 872, 706};
  // The buttons that do nothing (the template keeps them hidden).
  static constexpr std::array<int, 5> kIdleButtons{381, 855, 966, 969, 4122};
  static constexpr int kIcon = 101;
  // The rows' images: a muted plug-in and one that sounds.
  static constexpr int kMutedIcon = 9, kSoundingIcon = 4;

  // The separator rows of the two chains' form.
  static constexpr const char* kPreRow = "-------------Pre--------------------------------";
  static constexpr const char* kPostRow = "-------------Post-----------------------------";

  // With a post chain slot the dialog shows both chains: a "Pre" row, the
  // pre chain's plug-ins, a "Post" row and the post chain's.
  CDirectEdDlg(CWnd* parent, dxp::FilterGraph** preSlot, ProjektInfo* projekt = nullptr,
               dxp::FilterGraph** postSlot = nullptr);
  ~CDirectEdDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  // Refills the chain's rows (image 0 bypassed, 1 active, 2 a separator).
  void RefreshRows();
  int32_t SelectedRow() const { return m_nSelected; }
  void SelectRow(int32_t row);
  void SelectInstalled(int32_t index);
  // The chain and position of the plug-in a row shows; false for the
  // separators and rows beyond the last.
  bool RowPlugIn(int32_t row, dxp::FilterGraph** chain, int32_t* position) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The chain list's one column: its own width, or the list's inside where
  // that is narrower.
  static constexpr int kActiveColumnWidth = 250;
  void FitActiveColumn();
  dxp::FilterGraph* Chain() const { return m_pPreSlot ? *m_pPreSlot : nullptr; }
  dxp::FilterGraph* PostChain() const { return m_pPostSlot ? *m_pPostSlot : nullptr; }
  // The first row of the pre chain's plug-ins, and the "Post" row.
  int32_t PreRow() const { return m_pPostSlot ? 1 : 0; }
  int32_t PostRow() const;
  void Insert();
  void Delete();
  void Move(int32_t step);
  void TogglePreview();
  // The user's keys and right clicks on the two lists (their window
  // procedures hand them here); true when taken.
  static LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnListKey(int id, WPARAM key);
  void OnListRightClick(int id, POINT at);
  // A click (or double click) on the chain's list at a point of its client.
  void OnRowClick(POINT at, bool doubleClick);
  void ToggleRow(int32_t row, bool solo);
  // The property window of the row's plug-in.
  void OpenRow(int32_t row);
  // Asks (string 9), then hides the selected installed plug-in and lists
  // the catalogue again.
  void HidePlugIn();
  void Finish(bool ok);
  // The coloured buttons and frames over the template's items, the icon.
  void SetUpSkinnedControls();
  // The three rows of buttons under the chain's list, moved apart within the
  // room between the list and the copy frame.
  void SpaceTheChainButtons();
  void DrawRowImage(HDC dc, const RECT& rowRect, int32_t row, COLORREF back);
  // The chain's list in the dialog's field colours: its ground, the rows
  // that are not selected and the "Pre" and "Post" rows.
  LRESULT DrawActiveList(NMLVCUSTOMDRAW* draw, HWND list);
  // Minimised, the dialog shows its icon in the middle of what is left.
  void PaintMinimised();

  dxp::FilterGraph** m_pPreSlot;
  dxp::FilterGraph** m_pPostSlot;
  ProjektInfo* m_pProjekt;
  int32_t m_nKind = 1;
  int32_t m_nSelected = -1;
  bool m_bFilling = false;
  std::array<CChainFaceButton, kSkinnedButtons.size()> m_Buttons;
  std::array<CColoredFrame, kFrames.size()> m_Frames;
  CIconBitmapButton m_Copy, m_Paste;
  // The skin's dialog colours: the ground, the labels' text, the lists' field.
  PlainDialogColours m_colours{};
  HBRUSH m_hBackground = nullptr;
  HBRUSH m_hField = nullptr;
};

// The chain dialog of a real-time chain (and its post chain), modeless; one
// already open on the chain comes to the top. It frees itself when it closes.
CDirectEdDlg* OpenChainDialog(CWnd* parent, dxp::FilterGraph** preSlot, dxp::FilterGraph** postSlot,
                              ProjektInfo* projekt);
// Keeps where the chain's open dialog is and destroys it.
void CloseChainDialogOf(dxp::FilterGraph* chain);
// Lets the host refill and close the chain dialogs.
void InstallChainDialogHooks();

// The offline editor: the chain dialog on a new offline chain of the
// project; nonzero when it ended with OK and the chain holds plug-ins.
int32_t RunOfflineEditDialog(ProjektInfo* projekt);
