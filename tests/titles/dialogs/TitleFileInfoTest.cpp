// A title's text from the information of the media under it: the lines of
// a song and of a recording item by item, the rows the list offers, the
// sound objects that count as a source, the length taken from the source,
// and a copy of the title for every similar object with a free place.
#include "titles/dialogs/TitleFileInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QColor>
#include <QImage>

#include "TitleDialogFixture.h"
#include "model/records/Lookups.h"
#include "project/avd/VideoDescription.h"
#include "titles/ttl/TitleRender.h"
#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"

namespace {

TEST(TitleFileInfoText, SongAndRecordingItemsMakeTheirLines) {
  const TitleSongInfo nameOnly{"Summer", "", ""};
  const TitleSongInfo nameAlbum{"Summer", "", "Holidays"};
  const TitleSongInfo all{"Summer", "The Band", "Holidays"};
  TitleRecordingInfo show;
  show.name = "News";
  show.subtitle = "Evening";
  show.description = "The day";
  struct Case {
    const TitleSongInfo* song;
    const TitleRecordingInfo* recording;
    int32_t episode;
    uint32_t bits;
    const char* text;
  };
  const Case cases[] = {
      {&nameOnly, nullptr, 0, 7, "Summer"},
      {&nameAlbum, nullptr, 0, 7, "Summer\nAlbum: Holidays"},
      {&all, nullptr, 0, 7, "Summer\nArtists: The Band\nAlbum: Holidays"},
      {&all, nullptr, 0, kInfoAlbum, "Album: Holidays"},
      {nullptr, &show, 0, 0xFFFF, "News\nEvening\nThe day"},
      {nullptr, &show, 12, 0xFFFF, "News\nEvening\nEpisode 12\nThe day"},
      {nullptr, &show, 12, kInfoProgramme | kInfoDescription, "News\nThe day"},
  };
  for (const Case& c : cases) {
    show.episode = c.episode;
    EXPECT_EQ(BuildInfoText(c.song, c.recording, c.bits), c.text) << c.text;
  }
  // Episode 0 offers no row; the rows keep the list's order.
  show.episode = 0;
  std::vector<uint32_t> bits;
  for (const TitleInfoRow& row : TitleInfoRows(&nameAlbum, &show)) bits.push_back(row.bit);
  EXPECT_EQ(bits, (std::vector<uint32_t>{kInfoSongName, kInfoAlbum, kInfoProgramme, kInfoSubtitle, kInfoDescription}));
  show.episode = 3;
  EXPECT_EQ(TitleInfoRows(nullptr, &show).back().text, 6229u);
}

class TitleFileInfoTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    InstallSongInfoAttachment();
    movie_ = NewMovie(3);
    sound_ = NewSource(SF_MEMORY | SF_WAVE, 1000000);
  }
  PlayListEntry* Song(int32_t start, int32_t end, const char* name) {
    PlayListEntry* o = AddObject(Track(movie_, 2), start, end, sound_);
    SetSongInfo(o, TitleSongInfo{name, "", "Album"});
    return o;
  }
  ProjektInfo* movie_ = nullptr;
  SampleInfo* sound_ = nullptr;
};

TEST_F(TitleFileInfoTest, ASongUnderTheTitleIsItsSourceAndGivesItsLength) {
  PlayListEntry* title = NewTitle(movie_, 1000, 3000);
  EXPECT_EQ(FindFileInfoSource(movie_, title), nullptr);
  PlayListEntry* plain = AddObject(Track(movie_, 2), 0, 900, sound_);  // no song
  PlayListEntry* song = Song(2000, 9000, "First");
  EXPECT_FALSE(HasSongInfo(movie_, plain, title, false));
  EXPECT_EQ(FindFileInfoSource(movie_, title), song);
  // The title's own group does not count.
  song->ple_GroupId = title->ple_GroupId = 7;
  EXPECT_EQ(FindFileInfoSource(movie_, title), nullptr);
  song->ple_GroupId = 0;
  // Alone, and in the movie through the title length adjuster.
  int32_t at = 10000;
  for (ProjektInfo* movie : {static_cast<ProjektInfo*>(nullptr), movie_}) {
    PlayListEntry* other = NewTitle(movie_, at, at + 2000);
    PlayListEntry* later = Song(at + 500, at + 5000, "Later");
    AdaptTitleLength(later, other, movie);
    EXPECT_EQ(other->ple_StartZeit, at + 500);
    EXPECT_EQ(other->ple_EndZeit, at + 5000);
    at += 10000;
  }
  AdaptTitleLength(song, title, movie_);
  EXPECT_EQ(title->ple_StartZeit, 2000);
  EXPECT_EQ(title->ple_EndZeit, 9000);
}

// A recorded programme: a media project with the programme guide's data.
class TitleRecordingInfoTest : public TitleFileInfoTest {
 protected:
  void TearDown() override {
    for (auto& media : media_) delete static_cast<EpgProgrammeInfo*>(media->pi_EPGInfo);
    SetTitleMonitorSize(savedMonitor_.cx, savedMonitor_.cy);
    TitleFileInfoTest::TearDown();
  }
  PlayListEntry* Recording(int32_t start, int32_t end, const char* file, const char* name, const char* subtitle,
                           uint32_t episode) {
    auto media = std::make_unique<ProjektInfo>();
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", file);
    auto* epg = new EpgProgrammeInfo();
    epg->Texts[0] = name;
    epg->Texts[1] = subtitle;
    for (int i = 0; i < 4; ++i) epg->Time[8 + i] = static_cast<uint8_t>(episode >> (8 * i));  // the episode word
    media->pi_EPGInfo = epg;
    PlayListEntry* o = AddVideo(Track(movie_, 1), start, end, media.get());
    media_.push_back(std::move(media));
    return o;
  }
  std::vector<std::unique_ptr<ProjektInfo>> media_;
  SIZE savedMonitor_ = GetTitleMonitorSize();
};

TEST_F(TitleRecordingInfoTest, ARecordingUnderTheTitleIsASourceAndAMovingTitleCrossesAPictureInSevenSeconds) {
  movie_->pi_Periods = 48000;
  PlayListEntry* title = NewTitle(movie_, 0, 3 * 48000);
  Recording(0, 48000, "/videos/empty.mpg", "", "", 0);  // no item: no source
  EXPECT_EQ(FindFileInfoSource(movie_, title), nullptr);
  PlayListEntry* news = Recording(2 * 48000, 60 * 48000, "/videos/news.mpg", "Evening news", "", 0);
  EXPECT_EQ(FindFileInfoSource(movie_, title), news);
  TitleRecordingInfo info;
  ASSERT_TRUE(GetRecordingInfo(news, &info));
  EXPECT_EQ(info.name, "Evening news");
  EXPECT_EQ(TitleInfoRows(nullptr, &info).size(), 1u);  // episode 0: no row

  // A still title keeps its length.
  SetText(title, "Evening news");
  HWND control = LoadTitleIntoMainRichEdit(title);
  AdaptTitleLength(news, title, movie_, control);
  EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 3 * 48000);
  // Running from right to left across a monitor as wide as the text: 7
  // seconds; a short text: the least, 5 seconds.
  title->ple_TitleScrollFlags = kTitleMovesHorizontally;
  const int unit = TitleLayoutUnitHeight();
  const SIZE text = MeasureTitleText(control, nullptr, RECT{0, 0, unit * 4 / 3, unit}, title);
  ASSERT_GT(text.cx, 0);
  SetTitleMonitorSize(text.cx, unit);  // monitor pixels are layout units
  control = LoadTitleIntoMainRichEdit(title);
  AdaptTitleLength(news, title, movie_, control);
  EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 7 * 48000);
  SetText(title, "N");
  control = LoadTitleIntoMainRichEdit(title);
  AdaptTitleLength(news, title, movie_, control);
  EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 5 * 48000);
  EXPECT_EQ(title->ple_StartZeit, 0);  // a recording's title keeps its start
}

TEST_F(TitleFileInfoTest, SimilarSongsGetCopiesWhereTheTitleTrackIsFree) {
  PlayListEntry* song = Song(0, 1000, "First");
  PlayListEntry* second = Song(2000, 3000, "Second");
  Song(5000, 6000, "Third");
  PlayListEntry* title = NewTitle(movie_, 0, 1000);
  SetText(title, "First");
  AddVideo(Track(movie_, 0), 5500, 5800, nullptr);  // the title track is taken under the third song
  EXPECT_EQ(ApplyToSimilarObjects(movie_, song, title, kInfoSongName | kInfoAlbum), 1);
  PlayListEntry* copy = NextObject(title);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ple_StartZeit, second->ple_StartZeit);
  EXPECT_EQ(copy->ple_EndZeit, second->ple_EndZeit);
  EXPECT_TRUE(GetTitleRecord(copy)->tr_Flags & kTitleFromFileInfo);
  HWND edit = LoadTitleIntoMainRichEdit(copy);
  char text[128] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_NE(std::string(text).find("Second"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("Album: Album"), std::string::npos) << text;
}

}  // namespace

#include "gui/legacy/requester/CReq.h"
#include "titles/dialogs/TitleFileInfoDialog.h"

namespace {

using FileInfoProbe = Modeless<CTtlAddFileInfoDlg>;

TEST_F(TitleFileInfoTest, TheDialogTakesTheCheckedItemsAndOnlyTheSelectedSong) {
  PlayListEntry* song = Song(1000, 4000, "First");
  Song(6000, 8000, "Second");
  PlayListEntry* title = NewTitle(movie_, 0, 2000);
  SetText(title, "Old");
  int asked = 0;
  SetCReqOpenedHook([&](CReq& req) {
    ++asked;
    HWND second = ::GetDlgItem(req.GetSafeHwnd(), 399);  // "Only for the selected object"
    ::PostMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::PostMessage(second, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  });
  HWND edit = LoadTitleIntoMainRichEdit(title);
  FileInfoProbe dialog(movie_, title, edit, nullptr);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.SendDlgItemMessage(CTtlAddFileInfoDlg::kFilesId, CB_GETCOUNT, 0, 0), 1);
  ASSERT_EQ(dialog.m_Rows.size(), 2u);  // the name and the album
  EXPECT_EQ(TextOf(&dialog, CTtlAddFileInfoDlg::kFirstRowId), "Name of the music piece");
  Click(&dialog, CTtlAddFileInfoDlg::kFirstRowId + 1);  // the album off
  EXPECT_EQ(dialog.CheckedBits(), kInfoSongName);
  Click(&dialog, IDOK);
  SetCReqOpenedHook(nullptr);
  EXPECT_EQ(asked, 1);
  char text[64] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "First");
  EXPECT_EQ(title->ple_StartZeit, song->ple_StartZeit);
  EXPECT_EQ(title->ple_EndZeit, song->ple_EndZeit);
  EXPECT_EQ(Track(movie_, 0)->si_PlayListEntries, 1);  // no copy for the second song
  dialog.DestroyWindow();
}

// The rows of items wear the skin's check box, as every other check box of
// the skinned dialogs does: a dark box with the skin's orange mark when
// checked, never the platform's white box; a click takes the mark away.
TEST_F(TitleFileInfoTest, TheItemRowsAreTheSkinsCheckBoxesAndShowTheirState) {
  Song(1000, 4000, "First");
  PlayListEntry* title = NewTitle(movie_, 0, 2000);
  HWND edit = LoadTitleIntoMainRichEdit(title);
  FileInfoProbe dialog(movie_, title, edit, nullptr);
  ASSERT_TRUE(dialog.Open());
  ASSERT_EQ(dialog.m_Rows.size(), 2u);
  Click(&dialog, CTtlAddFileInfoDlg::kFirstRowId + 1);  // the album off
  // The box's pixels: the row's first 20 columns.
  struct Box {
    int white = 0, orange = 0;
  };
  auto box = [&](int row) {
    const QImage picture =
        JxReadWindowPixels(::GetDlgItem(dialog.GetSafeHwnd(), CTtlAddFileInfoDlg::kFirstRowId + row));
    Box seen;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < std::min(20, picture.width()); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.red() > 220 && c.green() > 220 && c.blue() > 220) ++seen.white;
        if (c.red() > 180 && c.green() > 90 && c.green() < 200 && c.blue() < 90) ++seen.orange;
      }
    return seen;
  };
  const Box checked = box(0), unchecked = box(1);
  // The platform's box is 13 x 13 white pixels; the skin's mark has a few
  // light ones, the focus frame a few dots.
  EXPECT_LT(checked.white, 40) << "the platform's white box";
  EXPECT_LT(unchecked.white, 40) << "the platform's white box";
  EXPECT_GT(checked.orange, 4) << "the skin's mark of a checked row";
  EXPECT_EQ(unchecked.orange, 0) << "a row clicked off shows no mark";
  EXPECT_EQ(dialog.CheckedBits(), kInfoSongName);
  EXPECT_EQ(TextOf(&dialog, CTtlAddFileInfoDlg::kFirstRowId), "Name of the music piece");
  dialog.DestroyWindow();
}

// The buttons' texts, in the font each button draws with, keep a margin to
// their buttons' edges on either side.
TEST_F(TitleFileInfoTest, TheButtonTextsKeepAMarginInsideTheirButtons) {
  Song(1000, 4000, "First");
  PlayListEntry* title = NewTitle(movie_, 0, 2000);
  HWND edit = LoadTitleIntoMainRichEdit(title);
  FileInfoProbe dialog(movie_, title, edit, nullptr);
  ASSERT_TRUE(dialog.Open());
  for (int id : {IDOK, IDCANCEL, static_cast<int>(CTtlAddFileInfoDlg::kAdvancedId)}) {
    HWND button = ::GetDlgItem(dialog.GetSafeHwnd(), id);
    ASSERT_NE(button, nullptr) << id;
    char text[128] = {};
    ::GetWindowText(button, text, sizeof text);
    RECT client{};
    ::GetClientRect(button, &client);
    HDC dc = ::GetDC(button);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(button, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(button, dc);
    EXPECT_GE((client.right - extent.cx) / 2, 8) << "\"" << text << "\" fills its button";
  }
  dialog.DestroyWindow();
}

// The pixels of a row's box (its first 20 columns): the platform's white
// box, the skin's orange mark.
struct RowBox {
  int white = 0, orange = 0;
};
RowBox BoxOfRow(HWND dialog, int row) {
  const QImage picture = JxReadWindowPixels(::GetDlgItem(dialog, CTtlAddFileInfoDlg::kFirstRowId + row));
  RowBox seen;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < std::min(20, picture.width()); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 220 && c.green() > 220 && c.blue() > 220) ++seen.white;
      if (c.red() > 180 && c.green() > 90 && c.green() < 200 && c.blue() < 90) ++seen.orange;
    }
  return seen;
}

// The rows' check boxes come from the skin's entry of the control template
// cache that every skinned dialog shares: a dialog opened twice reads no copy
// of its own. An entry that another dialog's closing takes out of the cache
// while this one is open stays with it: the rows made again for another file
// still wear the skin's boxes.
TEST_F(TitleFileInfoTest, TheRowsWearTheSharedControlTemplatesAndKeepThemWhenTheCacheLetsThemGo) {
  Song(1000, 4000, "First");
  PlayListEntry* other = AddObject(Track(movie_, 1), 500, 3000, sound_);
  SetSongInfo(other, TitleSongInfo{"Other", "The Band", "Album"});
  PlayListEntry* title = NewTitle(movie_, 0, 2000);
  HWND edit = LoadTitleIntoMainRichEdit(title);
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* shared = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(shared, nullptr);
  const int cached = GetControlTemplateCacheCount();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "opened first" : "opened again");
    FileInfoProbe dialog(movie_, title, edit, nullptr);
    ASSERT_TRUE(dialog.Open());
    ASSERT_FALSE(dialog.m_Rows.empty());
    EXPECT_EQ(dialog.RowTemplates(), shared) << "a copy of the templates of its own";
    dialog.DestroyWindow();
  }
  EXPECT_EQ(GetControlTemplateCacheCount(), cached);

  FileInfoProbe dialog(movie_, title, edit, nullptr);
  ASSERT_TRUE(dialog.Open());
  ASSERT_EQ(dialog.SendDlgItemMessage(CTtlAddFileInfoDlg::kFilesId, CB_GETCOUNT, 0, 0), 2);
  ASSERT_EQ(dialog.m_Rows.size(), 3u);  // the other song's name, artists and album
  ASSERT_TRUE(ReleaseControlTemplateCacheEntry(shared));  // as a closing tool dialog does
  // The other file (the first song, on the lower track): its two rows made
  // again from the entry held.
  dialog.SendDlgItemMessage(CTtlAddFileInfoDlg::kFilesId, CB_SETCURSEL, 1, 0);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTtlAddFileInfoDlg::kFilesId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog.GetSafeHwnd(), CTtlAddFileInfoDlg::kFilesId)));
  ASSERT_EQ(dialog.m_Rows.size(), 2u);
  EXPECT_EQ(dialog.RowTemplates(), shared);
  Click(&dialog, CTtlAddFileInfoDlg::kFirstRowId + 1);  // the album off
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    const RowBox box = BoxOfRow(dialog.GetSafeHwnd(), row);
    EXPECT_LT(box.white, 40) << "the platform's white box";
    if (row == 0)
      EXPECT_GT(box.orange, 4) << "the skin's mark of a checked row";
    else
      EXPECT_EQ(box.orange, 0) << "a row clicked off shows no mark";
  }
  dialog.DestroyWindow();
}

}  // namespace

#include "titles/dialogs/AudioInfoDialog.h"

namespace {

TEST_F(TitleFileInfoTest, TheSongsInformationIsEditedBeforeItBecomesTheText) {
  PlayListEntry* song = Song(0, 4000, "Frist");
  PlayListEntry* title = NewTitle(movie_, 0, 2000);
  SetText(title, "Old");
  std::string shownTitle;
  SetAudioInfoOpenedHook([&](CEditAudioInfoDlg& dialog) {
    shownTitle = TextOf(&dialog, CEditAudioInfoDlg::kTitleId);
    TypeInto(&dialog, CEditAudioInfoDlg::kTitleId, "First");
    TypeInto(&dialog, CEditAudioInfoDlg::kArtistId, "The Band");
    Click(&dialog, IDOK);
  });
  HWND edit = LoadTitleIntoMainRichEdit(title);
  FileInfoProbe dialog(movie_, title, edit, nullptr);
  ASSERT_TRUE(dialog.Open());
  ASSERT_TRUE(Enabled(&dialog, CTtlAddFileInfoDlg::kAdvancedId));
  Click(&dialog, CTtlAddFileInfoDlg::kAdvancedId);
  SetAudioInfoOpenedHook(nullptr);
  EXPECT_EQ(shownTitle, "Frist");
  ASSERT_NE(GetSongInfo(song), nullptr);
  EXPECT_EQ(GetSongInfo(song)->name, "First");
  EXPECT_EQ(GetSongInfo(song)->artists, "The Band");
  EXPECT_EQ(GetSongInfo(song)->album, "Album");
  EXPECT_EQ(dialog.m_Rows.size(), 3u);  // the artists now have a row
  Click(&dialog, IDOK);
  char text[96] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "First\r\nArtists: The Band\r\nAlbum: Album");  // the control's line breaks
  dialog.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(TitleRecordingInfoTest, TheDialogPutsTheProgrammeIntoTheTitleAndCopiesItForTheNextRecording) {
  movie_->pi_Periods = 48000;
  PlayListEntry* news = Recording(0, 20 * 48000, "/videos/news.mpg", "Evening news", "Weather", 12);
  PlayListEntry* late = Recording(30 * 48000, 50 * 48000, "/videos/late.mpg", "Late news", "Sports", 0);
  PlayListEntry* title = NewTitle(movie_, 48000, 4 * 48000);
  SetText(title, "Old");
  int asked = 0;
  SetCReqOpenedHook([&](CReq& req) {
    ++asked;
    HWND all = ::GetDlgItem(req.GetSafeHwnd(), 197);  // "For all objects"
    ::PostMessage(all, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::PostMessage(all, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  });
  HWND edit = LoadTitleIntoMainRichEdit(title);
  FileInfoProbe dialog(movie_, title, edit, nullptr);
  ASSERT_TRUE(dialog.Open());
  ASSERT_EQ(dialog.SendDlgItemMessage(CTtlAddFileInfoDlg::kFilesId, CB_GETCOUNT, 0, 0), 1);
  char name[64] = {};
  dialog.SendDlgItemMessage(CTtlAddFileInfoDlg::kFilesId, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_STREQ(name, "news.mpg");  // without its folder
  EXPECT_EQ(dialog.m_pSource, news);
  ASSERT_EQ(dialog.m_Rows.size(), 3u);
  EXPECT_EQ(TextOf(&dialog, CTtlAddFileInfoDlg::kFirstRowId), "Name of the program");
  EXPECT_EQ(TextOf(&dialog, CTtlAddFileInfoDlg::kFirstRowId + 2), "Episode number");
  // "Display/Edit advanced information" shows the programme guide's data.
  static const EpgProgrammeInfo* shown = nullptr;
  shown = nullptr;
  const TitleFileInfoServices saved = TitleFileInfoServiceSlot().Get();
  TitleFileInfoServiceSlot().Update([](TitleFileInfoServices& services) {
    services.showRecordingDetails = [](CWnd*, const EpgProgrammeInfo* info) { shown = info; };
  });
  Click(&dialog, CTtlAddFileInfoDlg::kAdvancedId);
  TitleFileInfoServiceSlot().Update([&](TitleFileInfoServices& services) { services = saved; });
  EXPECT_EQ(shown, news->ple_SourceProjekt->pi_EPGInfo);
  Click(&dialog, IDOK);
  SetCReqOpenedHook(nullptr);
  EXPECT_EQ(asked, 1);
  // The text is the title's at once: the programme, its subtitle, the episode.
  char text[128] = {};
  ::GetWindowText(LoadTitleIntoMainRichEdit(title), text, sizeof text);
  EXPECT_STREQ(text, "Evening news\r\nWeather\r\nEpisode 12");
  EXPECT_EQ(title->ple_StartZeit, 48000);  // a still title keeps its place and length
  EXPECT_EQ(title->ple_EndZeit, 4 * 48000);
  // The later recording got a copy at its start with its own programme.
  PlayListEntry* copy = NextObject(title);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ple_StartZeit, late->ple_StartZeit);
  EXPECT_TRUE(GetTitleRecord(copy)->tr_Flags & kTitleFromFileInfo);
  ::GetWindowText(LoadTitleIntoMainRichEdit(copy), text, sizeof text);
  EXPECT_STREQ(text, "Late news\r\nSports");
  dialog.DestroyWindow();
}

TEST_F(TitleFileInfoTest, ATitleOfAGroupGetsNoCopyWhereItsPartnersTrackIsTaken) {
  PlayListEntry* song = Song(0, 1000, "First");
  Song(2000, 3000, "Second");
  Song(5000, 6000, "Third");
  PlayListEntry* title = NewTitle(movie_, 0, 1000);
  SetText(title, "First");
  // The title's partner on the middle track, and an object of that track
  // under the second song.
  PlayListEntry* partner = AddVideo(Track(movie_, 1), 0, 1000, nullptr);
  partner->ple_GroupId = title->ple_GroupId = 5;
  AddVideo(Track(movie_, 1), 2200, 2400, nullptr);
  EXPECT_EQ(ApplyToSimilarObjects(movie_, song, title, kInfoSongName), 1);
  PlayListEntry* copy = NextObject(title);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ple_StartZeit, 5000);  // the third song's, not the second's
  EXPECT_EQ(copy->ple_GroupId, 0);
}

}  // namespace
