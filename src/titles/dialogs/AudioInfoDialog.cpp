/*
 * Shows three text fields and a check box for a song's title, album and artist in a modal dialog.
 * OnInitDialog copies the members into the controls, and OnOK copies them back, so a caller sets
 * the members before DoModal and reads them after it; Cancel leaves them as they were. An
 * installed hook is reached by a message posted to the dialog itself.
 */
#include "titles/dialogs/AudioInfoDialog.h"

#include <cstring>

#include "platform/mfc/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"

namespace audio_info_impl {

constexpr const char* kSkinFile = "CEditAudioInfoDlg.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
constexpr UINT kOpenedMessage = WM_APP + 0x177;

struct Named {
  const char* name;
  int id;
};
constexpr Named kNames[] = {{"IDC_TITLE_CAPTION", kCaptionId}, {"IDC_AI_TITLE_TEXT", 2494},
                            {"IDC_AI_ALBUM_TEXT", 2495},         {"IDC_AI_ARTIST_TEXT", 2496},
                            {"IDC_AI_APPLY", CEditAudioInfoDlg::kApplyToTrackId},
                            {"IDOK", IDOK},                      {"IDCANCEL", IDCANCEL}};

// Created at the first use and never freed, so it does not depend on the order in which static
// objects are built or destroyed.
AudioInfoOpenedHook& Hook() {
  static auto* hook = new AudioInfoOpenedHook;
  return *hook;
}

// The buffer holds 511 characters and a terminator; longer text is cut.
std::string TextOf(CWnd* dialog, int id) {
  char text[512] = {};
  dialog->GetDlgItemText(id, text, sizeof text);
  return text;
}

}  // namespace audio_info_impl

using namespace audio_info_impl;

AudioInfoOpenedHook SetAudioInfoOpenedHook(AudioInfoOpenedHook hook) {
  AudioInfoOpenedHook before = Hook();
  Hook() = std::move(hook);
  return before;
}

IMPLEMENT_DYNAMIC(CEditAudioInfoDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CEditAudioInfoDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CEditAudioInfoDlg::CEditAudioInfoDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

CEditAudioInfoDlg::~CEditAudioInfoDlg() = default;

INT_PTR CEditAudioInfoDlg::DoModal() {
  if (!Hook() && std::strcmp(JxCurrentPresenter()->Name(), "null") == 0) return IDCANCEL;
  // Set before the base runs the dialog, because OnInitDialog posts the opened message only when
  // it is true.
  m_bModal = true;
  return CJXPirv_BeautyDialog::DoModal();
}

BOOL CEditAudioInfoDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  const char* const fields[] = {"IDC_AI_TITLE", "IDC_AI_ALBUM", "IDC_AI_ARTIST"};
  const int ids[] = {kTitleId, kAlbumId, kArtistId};
  for (int i = 0; i < 3; ++i) AddControlEntry(fields[i], ids[i], &m_Fields[i], nullptr);
  for (const Named& n : kNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder)) ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  SetDlgItemText(kTitleId, m_strTitle.c_str());
  SetDlgItemText(kAlbumId, m_strAlbum.c_str());
  SetDlgItemText(kArtistId, m_strArtist.c_str());
  CheckDlgButton(kApplyToTrackId, m_bApplyToTrack ? BST_CHECKED : BST_UNCHECKED);
  CenterWindow();
  // Posted, not sent: the hook runs once messages are being dispatched, after this method has
  // returned.
  if (Hook() && m_bModal) PostMessage(kOpenedMessage, 0, 0);
  return TRUE;
}

void CEditAudioInfoDlg::OnOK() {
  m_strTitle = TextOf(this, kTitleId);
  m_strAlbum = TextOf(this, kAlbumId);
  m_strArtist = TextOf(this, kArtistId);
  m_bApplyToTrack = IsDlgButtonChecked(kApplyToTrackId) == BST_CHECKED;
  CJXPirv_BeautyDialog::OnOK();
}

LRESULT CEditAudioInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kOpenedMessage) {
    if (Hook()) {
      // The copy keeps the function alive while it runs, even if it replaces the hook through
      // SetAudioInfoOpenedHook.
      const AudioInfoOpenedHook hook = Hook();
      hook(*this);
    }
    return 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}
