/*
 * Lets the user pick an object that overlaps the title in time and turns its song or recording
 * data into the title's text. Opening the dialog gathers the candidates from the other tracks into
 * m_Sources and the combo box. Every change of source goes through FillList, which rebuilds the
 * rows and their check boxes together, so that row i, check box kFirstRowId + i and m_Rows[i] stay
 * the same item. OK reads the checked bits, writes the text and fits the title's length, and may
 * then do the same for similar objects of the source's track.
 */
#include "titles/dialogs/TitleFileInfoDialog.h"

#include <cstring>
#include <strings.h>
#include <string>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "core/files/ProgramFolders.h"
#include "gui/legacy/requester/Requesters.h"
#include "titles/dialogs/AudioInfoDialog.h"
#include "model/records/Lookups.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "titles/ttl/TitleRecord.h"

namespace title_file_info_dialog_impl {

constexpr const char* kSkinFile = "CTtlAddFileInfoDlg.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
// The skin's general control templates (its "controlTemplateFile").
constexpr const char* kControlTemplateFile = "jxgui4_0_controls.ini";
constexpr int kCaptionId = 5831;
// Row i starts 4 + i * 22 pixels below the list's top and is 18 high, so the third row (i = 2)
// starts at 48 and a gap of 4 follows it.
constexpr int kRowHeight = 22;

struct Named {
  const char* name;
  int id;
};
// Pairs the names the skin knows the controls by with their ids; OnInitDialog registers them
// before it loads the skin.
constexpr Named kNames[] = {{"IDC_TITLE_CAPTION", kCaptionId},
                            {"IDC_TTL_FILE_TEXT", 6104},
                            {"IDC_TTL_FILE_LIST", CTtlAddFileInfoDlg::kFilesId},
                            {"IDC_TTL_ADVANCED_INFO", CTtlAddFileInfoDlg::kAdvancedId},
                            {"IDC_TTL_ITEMS", CTtlAddFileInfoDlg::kListId},
                            {"IDOK", IDOK},
                            {"IDCANCEL", IDCANCEL}};

// An id without a string gives an empty text; a string longer than the buffer is cut.
std::string StringOf(UINT id) {
  char text[1024] = {};
  return LoadString(nullptr, id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// A sound object by the file name of its media without the folder, a
// video by the name of its media project; else the object's own name.
std::string NameOf(const PlayListEntry* o) {
  if (o->ple_SourceProjekt && o->ple_SourceProjekt->pi_FileName[0]) {
    // The name stands in a fixed array, so its length is bounded by the array's size in case no
    // zero ends it.
    const std::string path(o->ple_SourceProjekt->pi_FileName,
                           strnlen(o->ple_SourceProjekt->pi_FileName, sizeof o->ple_SourceProjekt->pi_FileName));
    // Both kinds of slash end a folder: "a/b\c.mp3" gives "c.mp3". A path that ends with a slash
    // leaves nothing, and the object's own name is used.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!name.empty()) return name;
  }
  return std::string(o->ple_Name, strnlen(o->ple_Name, sizeof o->ple_Name));
}

// The information of a source: its song, or its recording (in *recording).
const TitleSongInfo* SongOf(const PlayListEntry* source, TitleRecordingInfo* recording, bool* isRecording) {
  *isRecording = source && GetRecordingInfo(source, recording);
  // A recording wins over a song, so at most one of the two is reported. A null source has
  // neither.
  return *isRecording || !source ? nullptr : GetSongInfo(source);
}

}  // namespace title_file_info_dialog_impl

using namespace title_file_info_dialog_impl;

IMPLEMENT_DYNAMIC(CTtlAddFileInfoDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CTtlAddFileInfoDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CTtlAddFileInfoDlg::CTtlAddFileInfoDlg(ProjektInfo* movie, PlayListEntry* title, HWND edit, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pMovie(movie), m_pTitle(title), m_hEdit(edit) {}

CTtlAddFileInfoDlg::~CTtlAddFileInfoDlg() {
  // The rows go before the templates they were made from.
  m_RowButtons.clear();
  // Gives back the hold RowTemplate took; it is null when no entry was ever held.
  if (m_pRowTemplates) LetGoControlTemplateCacheEntry(m_pRowTemplates);
}

BOOL CTtlAddFileInfoDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  for (const Named& n : kNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  const bool skinned = LoadDialogSkin(kSkinFile, false, kSkinFolder) &&
                       ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  CenterWindow();
  // Without a skin, movie, title or edit control no source is gathered; m_pSource stays null and
  // OK then only closes the dialog.
  if (!skinned || !m_pMovie || !m_pTitle || !m_hEdit) return TRUE;
  SampleInfo* own = GetTrackOfObject(m_pMovie, m_pTitle);
  for (SampleInfo* track : TracksOf(m_pMovie)) {
    if (track == own) continue;
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (!HasSongInfo(m_pMovie, o, m_pTitle, true) && !HasRecordingInfo(o, m_pTitle, true)) continue;
      // Entry n of the combo box must be m_Sources[n], since OnCommand uses the selection as an
      // index; that is why both grow together here.
      m_Sources.push_back(o);
      SendDlgItemMessage(kFilesId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameOf(o).c_str()));
    }
  }
  if (!m_Sources.empty()) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the first source is set by hand and FillList is
    // called below.
    SendDlgItemMessage(kFilesId, CB_SETCURSEL, 0, 0);
    m_pSource = m_Sources.front();
  }
  FillList();
  return TRUE;
}

const CJXUniButtonTemplate* CTtlAddFileInfoDlg::RowTemplate() {
  // The skin's own check box, the one its other dialogs' check boxes wear,
  // from the cache entry of the skin's control templates that the dialog's
  // skin loaded (read once for every dialog).
  if (!m_pRowTemplates) {
    // The entry already loaded for this dialog serves when its file name matches, whatever the
    // case; otherwise the file is asked for in the skin folder.
    CJXControlTemplateCacheEntry* shared = GetControlTemplateEntry();
    if (!shared || strcasecmp(shared->GetFileName().c_str(), kControlTemplateFile) != 0) {
      char folder[1024] = {};
      GetPathInProgramFolder(folder, kSkinFolder, sizeof folder);
      shared = GetControlTemplateCacheEntry(folder, kControlTemplateFile);
    }
    if (!shared) return nullptr;
    // The hold is taken once, on first use, and matched by the one release in the destructor.
    HoldControlTemplateCacheEntry(shared);
    m_pRowTemplates = shared;
  }
  return m_pRowTemplates->FindTemplateRecord<CJXUniButtonTemplate>("JXGUICheckBox");
}

void CTtlAddFileInfoDlg::FillList() {
  // The old windows are found by the old row count, so they must go before m_Rows is replaced;
  // with fewer new rows, some would otherwise stay on screen. They also go before the button
  // objects attached to them.
  for (size_t i = 0; i < m_Rows.size(); ++i)
    if (HWND row = ::GetDlgItem(GetSafeHwnd(), kFirstRowId + static_cast<int>(i))) ::DestroyWindow(row);
  m_RowButtons.clear();
  TitleRecordingInfo recording;
  bool isRecording = false;
  const TitleSongInfo* song = SongOf(m_pSource, &recording, &isRecording);
  m_Rows = m_pSource ? TitleInfoRows(song, isRecording ? &recording : nullptr) : std::vector<TitleInfoRow>{};
  HWND list = ::GetDlgItem(GetSafeHwnd(), kListId);
  RECT area{};
  if (list) {
    ::GetWindowRect(list, &area);
    ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&area), 2);
  }
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    const std::string text = StringOf(m_Rows[i].text);
    HWND row = ::CreateWindowEx(0, "Button", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                area.left + 6, area.top + 4 + static_cast<int>(i) * kRowHeight,
                                area.right - area.left - 12, kRowHeight - 4, GetSafeHwnd(),
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kFirstRowId + static_cast<int>(i))),
                                nullptr, nullptr);
    ::SendMessage(row, WM_SETFONT, ::SendMessage(GetSafeHwnd(), WM_GETFONT, 0, 0), FALSE);
    // Each row is one of the skin's check boxes, at the place the list gives it.
    if (const CJXUniButtonTemplate* check = row ? RowTemplate() : nullptr) {
      // Changes are made to a copy, because the template belongs to an entry other dialogs share.
      CJXUniButtonTemplate record = *check;
      // The window was created and placed just above, so the skin button attaches to it instead of
      // making or moving one.
      record.dwOptions = (record.dwOptions | JXB_OPT_SUBCLASS) & ~(JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW);
      auto button = std::make_unique<CJX_UniButton>();
      // When the template can't be applied, the row stays a plain check box and still counts in
      // CheckedBits.
      if (button->ApplyControlTemplate(this, static_cast<UINT>(kFirstRowId + static_cast<int>(i)), &record)) {
        button->SetText(text.c_str());
        m_RowButtons.push_back(std::move(button));
      }
    }
    ::SendMessage(row, BM_SETCHECK, BST_CHECKED, 0);
  }
  if (list) ::EnableWindow(list, m_pSource != nullptr);
  if (CWnd* advanced = GetDlgItem(kAdvancedId)) advanced->EnableWindow(m_pSource != nullptr);
}

uint32_t CTtlAddFileInfoDlg::CheckedBits() {
  uint32_t bits = 0;
  // With the song's name and album checked and the artists cleared, the result is 1 | 4 = 5.
  for (size_t i = 0; i < m_Rows.size(); ++i)
    if (IsDlgButtonChecked(kFirstRowId + static_cast<int>(i)) == BST_CHECKED) bits |= m_Rows[i].bit;
  return bits;
}

BOOL CTtlAddFileInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kAdvancedId && HIWORD(wParam) == BN_CLICKED) {
    // A recording's programme guide information is shown; the song of the
    // chosen sound object is edited.
    if (m_pSource && GetRecordingInfo(m_pSource, nullptr)) {
      // The service may be unset; the click is then handled without showing anything.
      if (auto* show = TitleFileInfoServiceSlot().Get().showRecordingDetails)
        show(this, static_cast<const EpgProgrammeInfo*>(m_pSource->ple_SourceProjekt->pi_EPGInfo));
      return TRUE;
    }
    const TitleSongInfo* song = m_pSource ? GetSongInfo(m_pSource) : nullptr;
    if (!song) return TRUE;
    CEditAudioInfoDlg dialog(this);
    // The texts are copied into the dialog, so nothing here depends on the song record when
    // SetSongInfo replaces it.
    dialog.m_strTitle = song->name;
    dialog.m_strAlbum = song->album;
    dialog.m_strArtist = song->artists;
    if (dialog.DoModal() == IDOK) {
      SetSongInfo(m_pSource, TitleSongInfo{dialog.m_strTitle, dialog.m_strArtist, dialog.m_strAlbum});
      // Rows exist only for texts that are present, so an edit can add or remove some; rebuilding
      // also checks them all again.
      FillList();
    }
    return TRUE;
  }
  if (LOWORD(wParam) == kFilesId && HIWORD(wParam) == CBN_SELCHANGE) {
    // Without a selection CB_GETCURSEL returns -1, which becomes a huge index here, fails the
    // range test and leaves no source.
    const auto index = static_cast<size_t>(SendDlgItemMessage(kFilesId, CB_GETCURSEL, 0, 0));
    m_pSource = index < m_Sources.size() ? m_Sources[index] : nullptr;
    FillList();
    return TRUE;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void CTtlAddFileInfoDlg::OnOK() {
  const uint32_t bits = CheckedBits();
  // With no source or no checked item the dialog closes and leaves the title as it is.
  if (!m_pSource || !bits || !m_pTitle || !m_hEdit) {
    CJXPirv_BeautyDialog::OnOK();
    return;
  }
  TitleRecordingInfo recording;
  bool isRecording = false;
  const TitleSongInfo* song = SongOf(m_pSource, &recording, &isRecording);
  const std::string text = BuildInfoText(song, isRecording ? &recording : nullptr, bits);
  if (isRecording) {
    // The text first, stored, so that the length follows what it measures.
    SetTitleTextKeepFormat(m_hEdit, text.c_str(), true);
    SaveRichEditToTitle(m_pTitle, m_hEdit);
    AdaptTitleLength(m_pSource, m_pTitle, m_pMovie, m_hEdit);
  } else {
    // The title over the song: its start and length, then the text line by
    // line (the editor stores it when it ends).
    AdaptTitleLength(m_pSource, m_pTitle, m_pMovie);
    SetTitleTextKeepFormat(m_hEdit, text.c_str(), true);
  }
  // The question is put only if another object of the track has the same kind of information.
  // Overlap isn't asked for, so objects far from the title count too.
  bool similar = false;
  if (SampleInfo* track = GetTrackOfObject(m_pMovie, m_pSource))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o != m_pSource && HasSameInfoKind(m_pMovie, o, m_pSource, m_pTitle, false)) similar = true;
  if (similar && Req::AskTwoChoices(StringOf(kAskSimilar).c_str(), kForAll, kOnlySelected) == 1)
    ApplyToSimilarObjects(m_pMovie, m_pSource, m_pTitle, bits);
  views::RedrawVisibleTracks(m_pMovie);
  CJXPirv_BeautyDialog::OnOK();
}
