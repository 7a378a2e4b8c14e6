// The file properties dialog shows a generated wave file's facts (and a
// project's), a right click closes it as OK does; a click on a list finds
// the item under the mouse; the studio buffer size follows the output style
// and the offline processing.
#include "audio/midi/FileProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/midi/StudioBuffer.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/ImageList.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace audiotest {
namespace {

// Runs the dialogs without a real display: windows go to the null presenter on one screen of fixed
// size. Each test starts and ends without windows, so none finds another's controls.
class FilePropertiesTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    // Looking up controls by handle makes temporary wrapper objects. They are dropped after their
    // windows, so that a handle used again later does not meet an old wrapper.
    CWnd::DeleteTempMap();
    MovieTest::TearDown();
  }

  // A second of 16-bit stereo at 48000 Hz, with INFO texts when given.
  std::string Wave(const char* name, const std::vector<std::pair<const char*, const char*>>& info) {
    jxtest::ByteWriter w;
    // The RIFF size is written as 0 here and filled in at the end, when the length of the whole
    // file is known.
    w.Id("RIFF").U32(0).Id("WAVE");
    // The format chunk has 16 bytes: PCM, two channels, 48000 frames a second, 192000 bytes a
    // second, 4 bytes a frame, 16 bits a sample. The dialog's text "48000 Hz; 16 Bit; Stereo"
    // comes from these.
    w.Id("fmt ").U32(16).U16(1).U16(2).U32(48000).U32(48000 * 4).U16(4).U16(16);
    // 192000 bytes at 4 bytes a frame are 48000 frames, which the dialog shows as "1.000 sec.".
    w.Id("data").U32(48000 * 4).Zeros(48000 * 4);
    if (!info.empty()) {
      jxtest::ByteWriter list;
      list.Id("INFO");
      for (const auto& [id, text] : info) {
        // The size counts the ending zero: "Morning take" has 12 characters and gives 13.
        const uint32_t size = static_cast<uint32_t>(std::strlen(text) + 1);
        list.Id(id).U32(size).Text(text);
        // RIFF chunks start at even offsets, so an odd text is followed by one byte that its size
        // does not count. Without it a reader would look for the next text one byte too late.
        if (size & 1) list.U8(0);
      }
      w.Id("LIST").U32(static_cast<uint32_t>(list.size())).Raw(list.bytes());
    }
    std::vector<uint8_t> bytes = w.bytes();
    // The RIFF size leaves out the first 8 bytes, the id and the size itself. A file without texts
    // has 12 + 24 + 192008 = 192044 bytes, so 192036 is stored.
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    // Bytes 4 to 7 take the size with its lowest byte first, as RIFF stores numbers.
    for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
    const std::filesystem::path path = folder_ / name;
    jxtest::WriteFileBytes(path, bytes);
    return path.string();
  }

  // Reads a control's text as the window holds it, cut at 511 characters. The id must belong to a
  // control of the dialog, because the result of the lookup is used unchecked.
  static std::string Text(CWnd& dialog, int id) {
    char text[512] = {};
    ::GetWindowText(dialog.GetDlgItem(id)->m_hWnd, text, sizeof text);
    return text;
  }
};

TEST_F(FilePropertiesTest, AWaveFileShowsItsFormatLengthAndTexts) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> info;
    const char* comment;
    const char* copyright;
    const char* software;
  };
  const Case cases[] = {
      {"without INFO chunk", {}, "", "---", "---"},
      {"the name shows in the comment box",
       {{"INAM", "Morning take"}, {"ICMT", "first try"}, {"ICOP", "(c) us"}, {"ISFT", "Recorder"}},
       "Morning take",
       "(c) us",
       "Recorder"},
      {"a comment without a name", {{"ICMT", "first try"}}, "first try", "---", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Wave("facts.wav", c.info);
    CWaveInfo dialog(nullptr);
    // The facts are handed over before the window exists; the controls show them once Create has
    // run.
    FillFileProperties(dialog, nullptr, path.c_str());
    ASSERT_TRUE(dialog.Create(CWaveInfo::kTemplateId, nullptr));
    EXPECT_EQ(Text(dialog, 334), path);
    EXPECT_EQ(Text(dialog, 469), "48000 Hz; 16 Bit; Stereo");
    EXPECT_EQ(Text(dialog, 941), "1.000 sec.");
    EXPECT_EQ(Text(dialog, 338), c.comment);
    EXPECT_EQ(Text(dialog, 335), c.copyright);
    EXPECT_EQ(Text(dialog, 337), c.software);
    // Tempo and the text in 245 come from a project, so a plain wave file has "---" in both.
    EXPECT_EQ(Text(dialog, 245), "---");
    EXPECT_EQ(Text(dialog, 244), "---");
    EXPECT_EQ(Text(dialog, 333), "");
    dialog.DestroyWindow();
  }
}

TEST_F(FilePropertiesTest, AProjectShowsItsTempoAndARightClickClosesTheDialog) {
  ASSERT_TRUE(NewMovie(1, 48000));
  movie_->pi_PiRv.pirv_BPM_Integer = 98;
  // The fraction counts hundred-millionths, so 50000000 is a half and the tempo is 98.5. The
  // dialog shows it with two decimals, padded on the left to six characters.
  movie_->pi_PiRv.pirv_BPM_Fraction = 50000000;
  // Three bytes are copied so that the ending zero goes along with "Am"; the text turns up in
  // control 245.
  std::memcpy(reinterpret_cast<char*>(&movie_->pi_PiRv) + 34, "Am", 3);  // the record's first text
  CWaveInfo dialog(nullptr);
  FillFileProperties(dialog, movie_, "/media/movie.vip");
  ASSERT_TRUE(dialog.Create(CWaveInfo::kTemplateId, nullptr));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(Text(dialog, 244), " 98.50");
  // No wave file stands behind the project, so the format and length texts are empty rather than
  // "---".
  EXPECT_EQ(Text(dialog, 469), "");
  EXPECT_EQ(Text(dialog, 941), "");
  EXPECT_EQ(Text(dialog, 245), "Am");
  EXPECT_EQ(Text(dialog, 337), "---");
  RECT rect{};
  dialog.GetWindowRect(&rect);
  // A dialog unit covers more than one pixel here and the frame adds to it, so the window must be
  // larger in pixels than the template is in units.
  EXPECT_GT(rect.right - rect.left, 223);  // 223 x 174 dialog units
  EXPECT_GT(rect.bottom - rect.top, 174);
  RECT control{};
  ASSERT_TRUE(GetCtrlRectInClient(&dialog, 338, &control));
  EXPECT_GT(control.bottom - control.top, 3 * 8);  // four lines high
  // An unknown control id and a missing dialog are both answered with false.
  EXPECT_FALSE(GetCtrlRectInClient(&dialog, 9999, &control));
  EXPECT_FALSE(GetCtrlRectInClient(nullptr, 338, &control));
  // A right click, on the dialog or on one of its texts, closes it.
  ASSERT_TRUE(::IsWindowVisible(dialog.m_hWnd));
  JxClickClient(dialog.m_hWnd, POINT{control.left + 5, control.top + 5}, VK_RBUTTON);
  // The right click only takes the dialog off the screen here; the window is destroyed explicitly
  // on the next line.
  EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
  dialog.DestroyWindow();
  // Modally, as command 33149 shows it.
  std::string shown;
  FilePropertiesOpenedHook before = SetFilePropertiesOpenedHook([&shown](CWaveInfo& open) {
    // Runs while the modal dialog is open, so the text is read before anything closes it. The
    // right click is sent and acts at once; the cancel command is only posted and ends the modal
    // loop should the dialog still be open, so the test cannot hang there.
    shown = Text(open, 244);
    ::SendMessage(open.m_hWnd, WM_RBUTTONUP, 0, 0);
    ::PostMessage(open.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  });
  ShowFileProperties(movie_, "/media/movie.vip", 0, 0);
  // The hook refers to a local string, so the previous hook is put back before that string goes
  // out of scope.
  SetFilePropertiesOpenedHook(before);
  EXPECT_EQ(shown, " 98.50");
}

// What the dialog draws for each kind of file: every row it shows has its
// label and, but for the comment, the text beside it; the rows with nothing
// to tell for the kind of file are left out, those below closed up, and the
// dialog ends as far below OK as the full one does.
TEST_F(FilePropertiesTest, EachRowShownHasItsTextAndRowsWithNothingForTheFileCloseUp) {
  ASSERT_TRUE(NewMovie(1, 48000));
  movie_->pi_PiRv.pirv_BPM_Integer = 96;
  std::memcpy(reinterpret_cast<char*>(&movie_->pi_PiRv) + 34, "Dm", 3);  // the record's first text
  const std::string wave = Wave("take.wav", {{"INAM", "Morning take"}});
  // A MIDI file named as the explorer names it: no wave file.
  jxtest::ByteWriter midi;
  // MIDI files store numbers with the high byte first while the writer puts the low byte first, so
  // the values are given swapped: 0x06000000 becomes 00 00 00 06, a header length of 6, 0x0100
  // becomes one track, and 0x6000 becomes 96 ticks a quarter note.
  midi.Id("MThd").U32(0x06000000).U16(0).U16(0x0100).U16(0x6000);
  jxtest::WriteFileBytes(folder_ / "theme.mid", midi.bytes());
  const std::string midiPath = (folder_ / "theme.mid").string();
  struct Case {
    const char* what;
    ProjektInfo* project;
    std::string path;
    std::vector<int> labels;  // top to bottom
  };
  const std::vector<int> every{536, 537, 538, 539, 535, 541, 542, 543};
  // The same order without 537 and 538, the labels of format and length, which only a wave file
  // can fill.
  const std::vector<int> closed{536, 539, 535, 541, 542, 543};
  const Case cases[] = {
      {"a wave file", nullptr, wave, every},
      {"a MIDI object's project", movie_, "/media/music/theme.mid", closed},
      {"a MIDI file from the explorer", nullptr, midiPath, closed},
  };
  // The text beside each label.
  auto textOf = [](int label) {
    switch (label) {
      case 536: return 334;
      case 537: return 469;
      case 538: return 941;
      case 539: return 244;
      case 535: return 245;
      case 541: return 335;
      case 542: return 337;
      // Label 543 falls through to here; its text is the comment box.
      default: return 338;
    }
  };
  // These carry measurements from one case to the next. The first case shows all the rows and
  // supplies the reference, so the wave file has to stay at the head of the table.
  int fullHeight = 0, fullMargin = 0, twoRows = 0, firstRowTop = 0, pitch = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWaveInfo dialog(nullptr);
    FillFileProperties(dialog, c.project, c.path.c_str());
    ASSERT_TRUE(dialog.Create(CWaveInfo::kTemplateId, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND window = dialog.m_hWnd;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(window, true);
    ASSERT_FALSE(image.isNull());
    RECT client{};
    ::GetClientRect(window, &client);
    // The background colour is taken near the lower left corner, where no control may lie. The
    // mask drops the alpha byte, so only the colour is compared.
    const QRgb ground = image.pixel(2, client.bottom - 2) & 0xFFFFFF;
    // Only the bottom edge is used: it is converted by the vertical scale of the dialog's font and
    // gives the row distance in pixels.
    RECT row{0, 0, 0, 12};  // the template's rows stand 12 units apart
    ::MapDialogRect(window, &row);
    pitch = row.bottom;
    // A missing control fails the expectation but does not end the test; the rectangle then stays
    // empty.
    auto rectOf = [window](int id) {
      RECT r{};
      EXPECT_TRUE(GetCtrlRectInClient(CWnd::FromHandle(window), id, &r)) << id;
      return r;
    };
    // The pixels unlike the ground inside a control's place.
    auto ink = [&](int id) {
      const RECT r = rectOf(id);
      int inked = 0;
      // The control's rectangle is cut to the image, so no pixel outside it is read.
      for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(image.height(), static_cast<int>(r.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(image.width(), static_cast<int>(r.right)); ++x)
          if ((image.pixel(x, y) & 0xFFFFFF) != ground) ++inked;
      return inked;
    };
    // The labels shown, top to bottom.
    std::vector<std::pair<int, int>> shown;
    for (int id : every)
      if (::IsWindowVisible(::GetDlgItem(window, id))) shown.push_back({static_cast<int>(rectOf(id).top), id});
    // The pairs begin with the top edge, so sorting orders the labels by where they stand, and a
    // row moved to the wrong place fails the comparison.
    std::sort(shown.begin(), shown.end());
    std::vector<int> labels;
    for (const auto& [top, id] : shown) labels.push_back(id);
    EXPECT_EQ(labels, c.labels);
    for (int id : every) {
      // For a label that is left out, the text that belongs to it must be hidden as well.
      if (std::find(c.labels.begin(), c.labels.end(), id) != c.labels.end()) continue;
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, textOf(id)))) << textOf(id);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      const int label = shown[i].second, text = textOf(label);
      SCOPED_TRACE(label);
      EXPECT_GT(ink(label), 20) << "the label is drawn";
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(window, text)));
      EXPECT_EQ(rectOf(text).top, rectOf(label).top) << "the text stands beside its label";
      if (label != 543) {
        // The comment box may be empty and is exempt; every other text has at least "---" to draw.
        EXPECT_GT(ink(text), 4) << "a label with nothing beside it";
      }
      // From the second row on the rows follow each other at the template's
      // pitch (dialog units rounded to pixels): none left empty between them.
      if (i >= 2) {
        // Each row's position is rounded to whole pixels by itself, so two neighbours may be one
        // pixel nearer or farther than the pitch. A gap left by a hidden row would be off by a
        // whole pitch.
        const int step = shown[i].first - shown[i - 1].first;
        EXPECT_LE(std::abs(step - pitch), 1) << step;
      }
    }
    if (firstRowTop == 0) firstRowTop = shown[1].first;
    EXPECT_EQ(shown[1].first, firstRowTop) << "the first row after the path stands where the format's does";
    const RECT ok = rectOf(IDOK);
    const RECT comment = rectOf(338);
    EXPECT_GT(ok.top, comment.bottom);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    if (fullHeight == 0) {
      fullHeight = frame.bottom - frame.top;
      fullMargin = client.bottom - ok.bottom;
      // From the format row to the tempo row is exactly two rows, the amount by which the dialog
      // must be shorter when format and length are left out.
      twoRows = rectOf(539).top - rectOf(537).top;
    } else {
      EXPECT_EQ(client.bottom - ok.bottom, fullMargin) << "the dialog ends as far below OK";
      EXPECT_EQ(fullHeight - (frame.bottom - frame.top), twoRows) << "shorter by the two rows left out";
    }
    dialog.DestroyWindow();
  }
}

// A list dialog as the list dialogs use the helper: its click handler asks
// which item lies under the mouse of the click.
class ClickedListWindow : public CWnd {
 public:
  static constexpr int kListId = 14;
  // The value -2 means that the click handler has not run, which -1, the answer for a click on no
  // item, could not show.
  int clicked = -2;
  POINT point{};

 protected:
  void OnListClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // Takes no position from the notification: the helper works from the mouse position of the
    // message being handled, so it has to be called while the click is handled. It also returns
    // the point in the list's client coordinates.
    clicked = HitTestListCtrlAtMessagePos(this, kListId, &point);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClickedListWindow, CWnd)
ON_NOTIFY(NM_CLICK, ClickedListWindow::kListId, OnListClick)
END_MESSAGE_MAP()

TEST_F(FilePropertiesTest, AClickOnAListHitsTheItemUnderTheMouseAndNoneBelowTheLast) {
  ClickedListWindow window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "list dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              400, 300, nullptr, nullptr));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT, CRect(10, 10, 210, 200), &window,
                          ClickedListWindow::kListId));
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 180);
  for (const char* name : {"first.wav", "second.wav", "third.wav"}) list.InsertItem(list.GetItemCount(), name);
  RECT first{}, third{};
  // The rows are measured after the items are in, so the clicks do not depend on a font height.
  // The column is 180 wide in a list of 200, which leaves room to click beside it on the same row.
  ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
  ASSERT_TRUE(list.GetItemRect(2, &third, LVIR_BOUNDS));
  struct Case {
    const char* what;
    POINT at;  // in the list's client coordinates
    int item;
  };
  const Case cases[] = {
      {"the first item", {20, (first.top + first.bottom) / 2}, 0},
      {"the third item", {20, (third.top + third.bottom) / 2}, 2},
      {"below the last item", {20, third.bottom + 20}, -1},
      {"right of the column, on the row", {first.right + 5, (first.top + first.bottom) / 2}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so a click that does not arrive cannot pass with the previous answer.
    window.clicked = -2;
    JxClickClient(list.GetSafeHwnd(), c.at);
    EXPECT_EQ(window.clicked, c.item);
    EXPECT_EQ(window.point.x, c.at.x);
    EXPECT_EQ(window.point.y, c.at.y);
  }
  // Scrolled down: the item under the mouse counts from the top visible one.
  for (int i = 0; i < 40; ++i) list.InsertItem(list.GetItemCount(), "more.wav");
  list.EnsureVisible(list.GetItemCount() - 1, FALSE);
  const int top = list.GetTopIndex();
  // The list must really have scrolled; with the top index at 0, an answer counted from the
  // visible top would look right too.
  ASSERT_GT(top, 0);
  RECT row{};
  ASSERT_TRUE(list.GetItemRect(top + 1, &row, LVIR_BOUNDS));
  JxClickClient(list.GetSafeHwnd(), POINT{20, (row.top + row.bottom) / 2});
  // The answer is the index in the whole list, not the second visible row.
  EXPECT_EQ(window.clicked, top + 1);
  EXPECT_EQ(HitTestListCtrlAtMessagePos(&window, 99, nullptr), -1);  // no such list
  EXPECT_EQ(HitTestListCtrlAtMessagePos(nullptr, ClickedListWindow::kListId, nullptr), -1);
  window.DestroyWindow();
}

TEST_F(FilePropertiesTest, TheStudioBufferFollowsTheOutputStyle) {
  // The settings and the play unit are globals shared with other tests, so their values are kept
  // and put back at the end.
  const int32_t savedStudio = InitialSettings.studioBuffer;
  const int32_t savedDirect = ProgramSettings.StudioBufferDirectSound;
  const bool savedStyle = PlayUnits[0].pu_UseDirectSound;
  struct Case {
    const char* what;
    int32_t studio, direct;
    bool looping, offline;
    // A setting of 0 selects a default, 65536 for wave-out and 16384 for looping output, while a
    // set value is doubled: 10000 gives 20000 and 4096 gives 8192. Offline processing gives the
    // wave-out size even with looping output.
    int32_t size;
  };
  const Case cases[] = {
      {"defaults, wave-out", 0, 0, false, false, 65536},
      {"defaults, looping output", 0, 0, true, false, 16384},
      {"looping output during offline processing", 0, 0, true, true, 65536},
      {"set sizes, wave-out", 10000, 4096, false, false, 20000},
      {"set sizes, looping output", 10000, 4096, true, false, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitialSettings.studioBuffer = c.studio;
    ProgramSettings.StudioBufferDirectSound = c.direct;
    PlayUnits[0].pu_UseDirectSound = c.looping;
    SetOfflineProcessing(c.offline);
    EXPECT_EQ(GetStudioBufferSize(), c.size);
  }
  // Offline processing is switched off as well, since the last case alone should not decide what
  // later tests find.
  SetOfflineProcessing(false);
  InitialSettings.studioBuffer = savedStudio;
  ProgramSettings.StudioBufferDirectSound = savedDirect;
  PlayUnits[0].pu_UseDirectSound = savedStyle;
}

// An image list that tells when it goes and whether it was still a list then.
class WatchedImageList : public CImageList {
 public:
  explicit WatchedImageList(int* ends) : ends_(ends) {}
  // Adds 1 when the list was already ended and 100 when it still had its handle. A sum of 0 thus
  // means never deleted, 1 correctly released, 2 deleted twice, and 100 deleted while still a
  // list.
  ~WatchedImageList() override { *ends_ += GetSafeHandle() ? 100 : 1; }

 private:
  int* ends_;
};

TEST_F(FilePropertiesTest, ReleasingAnImageListEndsAndDeletesItAndClearsThePointer) {
  // Three 16 x 16 pictures side by side in one bitmap: red, green, blue.
  std::vector<uint32_t> bits(48 * 16);
  // Each pixel is one 0xRRGGBB value, and the colour depends only on the column, so each picture
  // has one flat colour that identifies it.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x) bits[static_cast<size_t>(y * 48 + x)] = x < 16 ? 0xFF0000u : x < 32 ? 0x00FF00u : 0x0000FFu;
  CBitmap strip;
  ASSERT_TRUE(strip.CreateBitmap(48, 16, 1, 32, bits.data()));
  struct Case {
    const char* what;
    bool created;
  };
  for (const Case& c : {Case{"a list with pictures", true}, Case{"a list never created", false}}) {
    SCOPED_TRACE(c.what);
    int ends = 0;
    // Made with new because ReleaseImageList takes over the object and deletes it.
    auto* watched = new WatchedImageList(&ends);
    if (c.created) {
      ASSERT_TRUE(watched->Create(16, 16, 0, 3, 1));
      // One bitmap 48 wide is cut into three pictures of 16, and the result is the index of the
      // first. The mask colour, magenta, does not occur in the strip, so no pixel of it turns
      // transparent.
      ASSERT_EQ(watched->Add(&strip, RGB(255, 0, 255)), 0);
      ASSERT_EQ(watched->GetImageCount(), 3);
      // Pixel 17 is the second one of the second row, and 255 is the last of 16 x 16, so both rows
      // and picture borders are checked.
      EXPECT_EQ(watched->GetImagePixels(1)[17], 0x00FF00u);
      EXPECT_EQ(watched->GetImagePixels(2)[255], 0x0000FFu);
    }
    // The function takes the address of a base class pointer so that it can clear it. The
    // overridden destructor still runs when the list is deleted through that pointer.
    CImageList* list = watched;
    CWnd owner;
    ReleaseImageList(&owner, &list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(ends, 1) << "deleted once, after the list was ended";
  }
  CImageList* none = nullptr;
  ReleaseImageList(nullptr, &none);  // nothing to release
  EXPECT_EQ(none, nullptr);
  // A missing owner, a pointer that is already null and a missing address of the pointer are all
  // accepted and do nothing.
  ReleaseImageList(nullptr, nullptr);
}

}  // namespace
}  // namespace audiotest
