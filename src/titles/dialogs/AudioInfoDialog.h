// "Edit audio information...": the song of a sound object (title, album,
// artist) edited in three fields.
#pragma once

#include <functional>
#include <string>

#include "gui/controls/edit/CJX_Edit.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CEditAudioInfoDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CEditAudioInfoDlg)
 public:
  static constexpr UINT IDD = 2491;
  static constexpr int kTitleId = 814;
  static constexpr int kAlbumId = 186;
  static constexpr int kArtistId = 187;
  static constexpr int kApplyToTrackId = 2493;

  explicit CEditAudioInfoDlg(CWnd* parent);
  ~CEditAudioInfoDlg() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  std::string m_strTitle;
  std::string m_strAlbum;
  std::string m_strArtist;
  bool m_bApplyToTrack = true;
  bool m_bModal = false;
  CJX_Edit m_Fields[3];

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  DECLARE_MESSAGE_MAP()
};

// Tests: called once the dialog shows, from inside its modal loop; while
// set, the dialog runs even where no display shows it. Without it and
// without a display it does not open (DoModal answers IDCANCEL).
using AudioInfoOpenedHook = std::function<void(CEditAudioInfoDlg& dialog)>;
AudioInfoOpenedHook SetAudioInfoOpenedHook(AudioInfoOpenedHook hook);
