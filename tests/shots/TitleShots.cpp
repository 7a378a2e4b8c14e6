// The title dialogs with scripted input: the advanced settings with the
// shadow switched on and offsets typed, the title editor on a title of the
// movie with its template browser, a border switched on and the text
// running from right to left, and the file information of a song and of a
// recorded programme.
#include "Shots.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "platform/ui/Input.h"
#include "platform/ui/RichEditControl.h"
#include "project/avd/VideoDescription.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "titles/dialogs/AudioInfoDialog.h"
#include "titles/dialogs/TitleAdvancedDialog.h"
#include "titles/dialogs/TitleEditorDialog.h"
#include "titles/dialogs/TitleFileInfo.h"
#include "titles/dialogs/TitleFileInfoDialog.h"
#include "titles/dialogs/TitlePresetBrowser.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleServices.h"
#include "video/engine/EngineServices.h"
#include "video/geometry/AspectRatio.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace shots {
namespace {

template <class Dialog>
class Modeless : public Dialog {
 public:
  using Dialog::Dialog;
  void PostNcDestroy() override {}
};

void ClickItem(CWnd* dialog, int id) {
  HWND item = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  RECT r{};
  ::GetWindowRect(item, &r);
  JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  JxPumpMessages();
}

void TypeItem(CWnd* dialog, int id, const char* text) {
  HWND item = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  ::SetFocus(item);
  ::SendMessage(item, EM_SETSEL, 0, -1);
  JxTypeText(text);
  JxPumpMessages();
}

// A title on the movie's first track with two lines of bold text.
PlayListEntry* MakeTitle(ShotFixture& f) {
  PlayListEntry* title = f.KindObject(MEDIA_KIND_TITLE, 0, 4 * 48000);
  CreateTitleRecord(title);
  title->ple_VideoMixFlags = VMF_STAMP | kTitleBlackBackground;
  HWND edit = GetMainTitleRichEdit();
  SetWindowText(edit, "Summer holiday\n2026");
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  std::strcpy(cf.szFaceName, "DejaVu Sans");
  cf.yHeight = 480;
  cf.crTextColor = RGB(255, 230, 80);
  SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_CENTER;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  SaveRichEditToTitle(title, edit);
  return title;
}

void RemoveTitle(ShotFixture& f, PlayListEntry* title) {
  if (SampleInfo* track = FirstTrack(f.movie)) RemoveNode(&title->ple_MinNode, &track->si_PlayListEntries);
  UnLockSample(title->ple_SourceSample);
  FreePlayListEntry(title);
  DestroyWindow(GetMainTitleRichEdit());
}

void AdvancedShot(ShotFixture& f, ShotRun& run) {
  PlayListEntry* title = MakeTitle(f);
  // Each effect with a colour of its own, so that each colour field shows one.
  GetTitleRecord(title)->tr_ShadowColor = RGB(70, 90, 200);
  GetTitleRecord(title)->tr_OutlineColor = RGB(230, 120, 30);
  GetTitleRecord(title)->tr_3DColor = RGB(180, 30, 40);
  {
    Modeless<CVideoTitleAdvancedDlg> dialog(&f.owner);
    dialog.m_pObject = title;
    ASSERT_TRUE(dialog.Create(CVideoTitleAdvancedDlg::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    ClickItem(&dialog, CVideoTitleAdvancedDlg::kShadowId);
    TypeItem(&dialog, CVideoTitleAdvancedDlg::kShadowXId, "-1a2");
    ClickItem(&dialog, CVideoTitleAdvancedDlg::kSmoothEdgesId);
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  RemoveTitle(f, title);
}

// The title editor on the title, its browser reading the template folders
// made here (each with its pictures); `act` scripts the open editor before
// the picture is taken.
void RunEditorShot(ShotFixture& f, ShotRun& run, int moreHolidays, const std::function<void(CVideoTitle&)>& act) {
  char savedFolder[sizeof ProgramSettings.TitleDirectory];
  std::memcpy(savedFolder, ProgramSettings.TitleDirectory, sizeof savedFolder);
  const fs::path folder = jxtest::ScratchDir("shot-titles");
  fs::create_directories(folder / "Party");
  fs::create_directories(folder / "Holiday");
  // Template files: a RIFF "ZYLO" form with the subject chunk "ISBJ".
  auto templ = [&](const std::string& name, const std::string& subject) {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string chunk = "ISBJ" + u32(subject.size() + 1) + subject + '\0';
    if (chunk.size() % 2) chunk += '\0';
    std::ofstream(folder / name, std::ios::binary) << "RIFF" + u32(4 + chunk.size()) + "ZYLO" + chunk;
  };
  templ("Party/balloons.tfx", "Party: Balloons");
  templ("Party/cake.tfx", "Party: Birthday cake");
  templ("Holiday/beach.tfx", "Beach");
  templ("Holiday/snow.tfx", "Snow");
  const char* more[] = {"Mountains", "Lake", "Forest", "City lights", "Harbour", "Desert", "Island", "Road trip"};
  for (int i = 0; i < moreHolidays && i < static_cast<int>(std::size(more)); ++i)
    templ("Holiday/more" + std::to_string(i) + ".tfx", more[i]);
  // Each template's picture in its folder's "Icons", as the shipped titles
  // bring them: a title's words over a coloured ground.
  auto icon = [&](const char* name, QColor ground, QColor ink) {
    fs::create_directories((folder / name).parent_path());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(ground);
    QPainter paint(&picture);
    paint.fillRect(8, 14, 48, 8, ink);
    paint.fillRect(16, 28, 32, 6, ink.darker(130));
    paint.end();
    picture.save(QString::fromStdString((folder / name).string()), "JPG", 95);
  };
  icon("Party/Icons/balloons.jpg", QColor(200, 60, 120), QColor(250, 220, 80));
  icon("Party/Icons/cake.jpg", QColor(120, 70, 40), QColor(250, 240, 230));
  icon("Holiday/Icons/beach.jpg", QColor(60, 150, 220), QColor(250, 230, 150));
  icon("Holiday/Icons/snow.jpg", QColor(220, 230, 245), QColor(40, 70, 130));
  if (moreHolidays > 0) icon("Holiday/Icons/_default_.jpg", QColor(70, 130, 90), QColor(240, 240, 220));
  std::ofstream(folder / "Holiday/translation.ini") << "[category]\nname=Holiday\n[beach]\nname=Sun - and beach\n";
  std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder.c_str());
  const VideoTitleServices savedTitles = GetVideoTitleServices();
  InstallTitleServices();
  f.movie->pi_Periods = 48000;
  f.movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
  f.movie->pi_FrameRate = 25.0;
  PlayListEntry* title = MakeTitle(f);
  {
    Modeless<CVideoTitle> editor(&f.owner);
    editor.m_pMovie = f.movie;
    editor.m_pCurrent = title;
    editor.m_pTrack = FirstTrack(f.movie);
    editor.m_nKindMask = SF_TITLE;
    editor.m_bReady = true;
    ASSERT_TRUE(editor.Create(CVideoTitle::IDD, &f.owner));
    editor.ShowWindow(SW_SHOW);
    JxPumpMessages();
    act(editor);
    run.Grab(editor.m_hWnd);
    editor.DestroyWindow();
  }
  RemoveTitle(f, title);
  SetVideoTitleServices(savedTitles);
  std::memcpy(ProgramSettings.TitleDirectory, savedFolder, sizeof savedFolder);
  fs::remove_all(folder);
}

// A click on a group's bar in the browser, counted from the list's top.
void ClickGroupBar(CVideoTitle& editor, int barTop) {
  POINT bar{100, 64 + barTop + 13};
  ::ClientToScreen(editor.m_hWnd, &bar);
  JxClickAt(bar);
  JxPumpMessages();
}

// The border switched on, then a click into the text after its last letter:
// the caret there and no text selected, as the editor shows a title being
// worked on.
void EditorShot(ShotFixture& f, ShotRun& run) {
  RunEditorShot(f, run, 0, [](CVideoTitle& editor) {
    ClickGroupBar(editor, 26);  // the second group opens
    ClickItem(&editor, CVideoTitle::kBorderId);
    ClickItem(&editor, CVideoTitle::kMoveRightToLeftId);
    HWND text = ::GetDlgItem(editor.m_hWnd, CVideoTitle::kRichEditId);
    ASSERT_NE(text, nullptr);
    const int length = ::GetWindowTextLength(text);
    ASSERT_GT(length, 0);
    POINTL last{};
    ::SendMessage(text, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), length - 1);
    JxClickClient(text, POINT{last.x + 30, last.y + 8});
    JxPumpMessages();
    CHARRANGE selection{};
    ::SendMessage(text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, selection.cpMax) << "the click leaves no text selected";
  });
}

// Running text stays on one line wider than the picture: a click on its
// start and End bring the line's end into view.
void EditorTickerEndShot(ShotFixture& f, ShotRun& run) {
  RunEditorShot(f, run, 0, [](CVideoTitle& editor) {
    ClickItem(&editor, CVideoTitle::kMoveRightToLeftId);
    HWND text = ::GetDlgItem(editor.m_hWnd, CVideoTitle::kRichEditId);
    ASSERT_NE(text, nullptr);
    RECT frame{};
    ::SendMessage(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&frame));
    JxClickClient(text, POINT{frame.left + 2, frame.top + 4});
    JxPressKey(VK_END);
    JxPumpMessages();
  });
}

// Running text: a press on the line's start and the pointer held right of
// the picture select on while the line scrolls on to its end.
void EditorDragHeldShot(ShotFixture& f, ShotRun& run) {
  RunEditorShot(f, run, 0, [](CVideoTitle& editor) {
    ClickItem(&editor, CVideoTitle::kMoveRightToLeftId);
    HWND text = ::GetDlgItem(editor.m_hWnd, CVideoTitle::kRichEditId);
    ASSERT_NE(text, nullptr);
    RECT frame{};
    ::SendMessage(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&frame));
    JxUseManualClock(true);
    ::SendMessage(text, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(frame.left + 2, frame.top + 4));
    ::SendMessage(text, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(frame.right + 6, frame.top + 4));
    for (int i = 0; i < 40; ++i) {
      JxAdvanceClock(100);
      JxPumpMessages();
    }
    JxUseManualClock(false);
    ::SendMessage(text, WM_LBUTTONUP, 0, MAKELPARAM(frame.right + 6, frame.top + 4));
    JxPumpMessages();
  });
}

// More templates than the list shows: both groups open, and two clicks on
// the fader's down arrow move the list on.
void EditorPresetsScrolledShot(ShotFixture& f, ShotRun& run) {
  RunEditorShot(f, run, 8, [](CVideoTitle& editor) {
    ClickGroupBar(editor, 26);  // "Party", below the longer "Holiday"
    ClickGroupBar(editor, 0);
    HWND list = editor.m_pPresets ? editor.m_pPresets->Control()->GetSafeHwnd() : nullptr;
    ASSERT_NE(list, nullptr);
    RECT client{};
    ::GetClientRect(list, &client);
    const TitlePresetMetrics& m = editor.m_pPresets->Metrics();
    for (int i = 0; i < 2; ++i) JxClickClient(list, POINT{client.right - m.faderWidth / 2, client.bottom - m.faderBottom / 2});
    JxPumpMessages();
  });
}

void FileInfoShot(ShotFixture& f, ShotRun& run) {
  InstallSongInfoAttachment();
  ProjektInfo* movie = f.FreshMovie(3);
  static ProjektInfo media{};
  std::snprintf(media.pi_FileName, sizeof media.pi_FileName, "Beach party.wav");
  PlayListEntry* song = f.ObjectOn(movie, 2, 0, 6 * 48000, f.sound);
  song->ple_SourceProjekt = &media;
  SetSongInfo(song, TitleSongInfo{"Beach party", "The Seagulls", "Summer songs"});
  PlayListEntry* title = f.ObjectOn(movie, 0, 0, 4 * 48000, f.Source(MEDIA_KIND_TITLE, 4 * 48000));
  CreateTitleRecord(title);
  {
    Modeless<CTtlAddFileInfoDlg> dialog(movie, title, GetMainTitleRichEdit(), &f.owner);
    ASSERT_TRUE(dialog.Create(CTtlAddFileInfoDlg::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    ClickItem(&dialog, CTtlAddFileInfoDlg::kFirstRowId + 1);  // the artists off
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  song->ple_SourceProjekt = nullptr;
  DestroyWindow(GetMainTitleRichEdit());
}

void RecordingInfoShot(ShotFixture& f, ShotRun& run) {
  ProjektInfo* movie = f.FreshMovie(3);
  static ProjektInfo media{};
  std::snprintf(media.pi_FileName, sizeof media.pi_FileName, "/videos/Evening news.mpg");
  EpgProgrammeInfo programme;
  programme.Texts[0] = "Evening news";
  programme.Texts[1] = "Weather and sports";
  programme.Texts[2] = "The day's news from home and abroad";
  programme.Texts[6] = "Anna Berg, Tom Lind";
  programme.Time[8] = 12;  // episode 12
  media.pi_EPGInfo = &programme;
  PlayListEntry* video = f.ObjectOn(movie, 1, 0, 20 * 48000, f.Source(MEDIA_KIND_VIDEO, 20 * 48000));
  video->ple_SourceProjekt = &media;
  PlayListEntry* title = f.ObjectOn(movie, 0, 0, 4 * 48000, f.Source(MEDIA_KIND_TITLE, 4 * 48000));
  CreateTitleRecord(title);
  {
    Modeless<CTtlAddFileInfoDlg> dialog(movie, title, GetMainTitleRichEdit(), &f.owner);
    ASSERT_TRUE(dialog.Create(CTtlAddFileInfoDlg::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    ClickItem(&dialog, CTtlAddFileInfoDlg::kFirstRowId + 2);  // the description off
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  video->ple_SourceProjekt = nullptr;
  media.pi_EPGInfo = nullptr;
  DestroyWindow(GetMainTitleRichEdit());
}

void AudioInfoShot(ShotFixture& f, ShotRun& run) {
  Modeless<CEditAudioInfoDlg> dialog(&f.owner);
  dialog.m_strTitle = "Beach party";
  dialog.m_strAlbum = "Summer songs";
  dialog.m_strArtist = "The Seagulls";
  ASSERT_TRUE(dialog.Create(CEditAudioInfoDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  TypeItem(&dialog, CEditAudioInfoDlg::kAlbumId, "Summer songs 2026");
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> TitleShotTable() {
  return {
      {"title-advanced", "Advanced title settings: the shadow switched on, \"-1a2\" typed as its offset", AdvancedShot},
      {"title-editor", "Title editor: templates by folder, the border on, text running from right to left",
       EditorShot},
      {"title-editor-ticker-end",
       "Title editor: text running from right to left on one line wider than the picture, End pressed on it (the "
       "line's end and the caret in view)",
       EditorTickerEndShot},
      {"title-editor-drag-held",
       "Title editor: text running from right to left on one line wider than the picture, pressed at its start and "
       "the pointer held right of the picture (the line scrolled on to its end, selected)",
       EditorDragHeldShot},
      {"title-editor-presets-scrolled",
       "Title editor: more templates than the Presets list shows, both folders open, moved on by two clicks on the "
       "fader's down arrow (its thumb partway down)",
       EditorPresetsScrolledShot},
      {"title-file-info", "Add file information: the song under the title, its artists unticked", FileInfoShot},
      {"title-file-info-recording",
       "Add file information: a recorded programme under the title, its description unticked", RecordingInfoShot},
      {"title-audio-info", "Edit audio information: a song's title, album (typed anew) and artist", AudioInfoShot},
  };
}

const ShotGroup kTitleShots("72-titles", TitleShotTable);

}  // namespace
}  // namespace shots
