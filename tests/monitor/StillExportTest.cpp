// Stills of the movie's frame written as bitmaps and JPEGs and read back.
#include "monitor/MonitorFixture.h"
#include "platform/mfc/WinApp.h"

#include <QImage>

#include <chrono>
#include <thread>

#include "core/DialogScript.h"
#include "core/system/Requesters.h"
#include "monitor/graphics/StillExport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/win/Shell.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

// Exports stills of flat-coloured movies and reads the files back, byte by byte or through QImage,
// then works the size dialog and the whole export command with simulated mouse and key input. A
// dialog script is set up before the call that opens the modal dialog, clicks items by their ids,
// and leaves what it saw in locals that are checked once the dialog has closed. The command's test
// also queues its requester and file dialog answers beforehand, and puts back the program flags
// and the shell opener it replaced.
class StillExport : public MonitorTest {};

// A click of the mouse in the middle of a dialog item.
void ClickItem(HWND dialog, int id) {
  RECT r;
  // A click may close the dialog, so a later click on the dead window does nothing; the size test
  // relies on this when it clicks OK more often than needed.
  if (!::IsWindow(dialog) || !::GetWindowRect(::GetDlgItem(dialog, id), &r)) return;
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
}

// The old text is selected and deleted before typing, so an empty text leaves the field empty
// instead of keeping its former value.
void TypeInto(HWND dialog, int id, const std::string& text) {
  ::SetFocus(::GetDlgItem(dialog, id));
  ::SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  JxInputKey(VK_BACK, true);
  JxInputKey(VK_BACK, false);
  JxTypeText(text);
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Reads four bytes, lowest first, without a bounds check, so callers assert the size beforehand.
// The top byte is widened before its shift, as it could otherwise run into the sign bit of an int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(StillExport, TheFrameAtTheCursorIsWrittenAsBitmapAndJpegAndTheMovieFlagsStayAsTheyWere) {
  ProjektInfo* movie = ColourMovie(30, 90, 210);
  // A recognisable value set before both exports, so that a flag changed during either one and not
  // put back shows up below.
  movie->pi_Flags = 0x30001;
  const std::filesystem::path folder = jxtest::ScratchDir("stills");
  const std::string bmp = (folder / "still.bmp").string();
  const std::string jpg = (folder / "still.jpg").string();
  ASSERT_EQ(S_OK, ExportStillPictureTo(movie, bmp, SIZE{320, 240}, 4.0 / 3.0, false));
  ASSERT_EQ(S_OK, ExportStillPictureTo(movie, jpg, SIZE{320, 240}, 4.0 / 3.0, true));
  EXPECT_EQ(0x30001u, movie->pi_Flags);
  // The bitmap: file header, 40-byte header, bottom-up BGR rows.
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(bmp);
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ('B', bytes[0]);
  EXPECT_EQ('M', bytes[1]);
  // The pixels start after the 14-byte file header and the 40-byte info header: 14 + 40 = 54.
  // Width, height and bit depth follow at 18, 22 and 28.
  EXPECT_EQ(54u, Le32(bytes, 10));
  EXPECT_EQ(320u, Le32(bytes, 18));
  EXPECT_EQ(240u, Le32(bytes, 22));
  EXPECT_EQ(24, bytes[28]);
  EXPECT_EQ(30, bytes[54]);
  EXPECT_EQ(90, bytes[55]);
  EXPECT_EQ(210, bytes[56]);
  QImage picture(QString::fromStdString(jpg));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(320, picture.width());
  const QRgb c = picture.pixel(160, 120);
  // JPEG is lossy, so the colour may be off by 3, while the bitmap's bytes above must match
  // exactly.
  EXPECT_NEAR(210, qRed(c), 3);
  EXPECT_NEAR(90, qGreen(c), 3);
  EXPECT_NEAR(30, qBlue(c), 3);
}

TEST_F(StillExport, PaddedRowsAreWrittenWithoutSkew) {
  // 322 pixels: each 24-bit row carries two bytes of padding. A white
  // column at x 300 stays at x 300 from the top to the bottom.
  const LONG w = 322, h = 120;
  BITMAPINFOHEADER* dib = CreateLpbi(w, h, 24, MEMTYPE_TEMPORARY);
  ASSERT_NE(nullptr, dib);
  // 322 pixels take 966 bytes, rounded up to a multiple of four: 968. A writer stepping by 966
  // would shift the column by two bytes a row, which is 78 pixels by row 117.
  const size_t stride = LpbiStride(w, 24);
  ASSERT_EQ(968u, stride);
  BYTE* p = GetLpbiPixels(dib);
  std::memset(p, 0, stride * h);
  for (LONG y = 0; y < h; ++y) std::memset(p + stride * y + 3 * 300, 255, 3);
  const std::string jpg = (jxtest::ScratchDir("stills") / "padded.jpg").string();
  ASSERT_TRUE(WriteLpbiToJpegFile(jpg.c_str(), dib, -1));
  FreeLpbiBlock(dib, MEMTYPE_TEMPORARY);
  QImage picture(QString::fromStdString(jpg));
  ASSERT_EQ(w, picture.width());
  // Near the top, in the middle and near the bottom. Columns 290 and 310 lie outside the 8-pixel
  // block 296 to 303 that holds the white column, so JPEG ringing does not reach them.
  for (int y : {2, 60, 117}) {
    EXPECT_GT(qGreen(picture.pixel(300, y)), 200) << y;
    EXPECT_LT(qGreen(picture.pixel(290, y)), 40) << y;
    EXPECT_LT(qGreen(picture.pixel(310, y)), 40) << y;
  }
}

// The first value of the file's first quantisation table (its DQT segment),
// which the quality scales: 16 at 50, 8 at the default 75, 1 at 100.
int FirstQuantiser(const std::vector<uint8_t>& b) {
  // The search starts behind the two-byte start marker. After FF DB come two length bytes and one
  // byte for precision and table number, so the first value is at i + 5. Without a table the
  // result is -1, which matches no expected value.
  for (size_t i = 2; i + 5 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xDB) return b[i + 5];
  return -1;
}

TEST_F(StillExport, TheJpegQualityIsAHundredForMinusOneAndTheDefaultForZero) {
  BITMAPINFOHEADER* dib = CreateLpbi(32, 16, 24, MEMTYPE_TEMPORARY);
  ASSERT_NE(nullptr, dib);
  std::memset(GetLpbiPixels(dib), 128, GetLpbiImageSize(dib));
  const std::string jpg = (jxtest::ScratchDir("stills") / "quality.jpg").string();
  // Of the negative qualities tried, -1 gives the finest table, like 100, while -7 falls back to
  // the default, like 0.
  for (const auto& [quality, quantiser] : {std::pair{-1, 1}, {0, 8}, {-7, 8}, {50, 16}, {100, 1}}) {
    ASSERT_TRUE(WriteLpbiToJpegFile(jpg.c_str(), dib, quality));
    EXPECT_EQ(quantiser, FirstQuantiser(jxtest::ReadFileBytes(jpg))) << quality;
  }
  FreeLpbiBlock(dib, MEMTYPE_TEMPORARY);
}

TEST_F(StillExport, TheExportSizeHasAWidthOfWholeSixteens) {
  struct Case {
    SIZE render;
    double aspect;
    SIZE expected;
  };
  const Case cases[] = {
      {{720, 576}, 16.0 / 9.0, {1024, 576}},
      {{720, 576}, 4.0 / 3.0, {768, 576}},
      {{720, 575}, 1.0, {320, 240}},  // neither 575 nor 766 is a multiple of 16
      {{640, 480}, 1.9, {912, 480}},  // 912 is 57 × 16
  };
  // Where the height is kept, the width is height times aspect, not the render width: 576 × 16/9 =
  // 1024 and 480 × 1.9 = 912.
  for (const Case& c : cases) {
    const SIZE s = StillExportSize(c.render, c.aspect, nullptr);
    EXPECT_EQ(c.expected.cx, s.cx) << c.render.cx << "x" << c.render.cy << " @ " << c.aspect;
    EXPECT_EQ(c.expected.cy, s.cy);
  }
}

TEST_F(StillExport, TheSizeDialogOffersTheFixedSizesTheMonitorsAndAnOwnOneOfWholeFours) {
  OpenMonitor();
  MonitorGeometry& g = GetMonitorGeometry();
  // The monitor at 320 x 240 is the fixed size, not the monitor's.
  const LONG monitorW = g.videoWidth, monitorH = g.videoHeight;
  LONG w = 320, h = 240;
  double aspect = 4.0 / 3.0;
  std::string shownMonitor;
  // These start at values that fail the checks below if the script does not run, apart from
  // monitorChecked, which the script overwrites.
  bool fixedChecked = false, monitorChecked = true, editsOff = false;
  {
    dialogtest::ModalScript script([&](HWND d) {
      shownMonitor = dialogtest::ItemText(d, IDC_FRAME_MONITOR_SIZE);
      fixedChecked = Checked(d, 514);
      editsOff = !::IsWindowEnabled(::GetDlgItem(d, IDC_FRAME_WIDTH));
      ClickItem(d, 517);
      // Choosing the monitor's size must also release the fixed size that was checked at the
      // start.
      monitorChecked = Checked(d, 517) && !Checked(d, 514);
      ClickItem(d, IDOK);
    });
    ASSERT_TRUE(ShowSingleFrameExportDialog(&w, &h, &aspect));
  }
  EXPECT_EQ("( " + std::to_string(monitorW) + " x " + std::to_string(monitorH) + ")", shownMonitor);
  EXPECT_TRUE(fixedChecked);
  EXPECT_TRUE(editsOff);
  EXPECT_TRUE(monitorChecked);
  EXPECT_EQ(monitorW, w);
  EXPECT_EQ(monitorH, h);
  // An own size of whole fours: 322 becomes 320 and the dialog stays with it
  // selected, then the height; an empty one counts as 0 and becomes 16.
  struct Typed {
    const char* width;
    const char* height;
    const char* afterFirstOk;
    LONG width2, height2;
  };
  // With 322 and 181 the first OK corrects just the width, the second turns 181 into 180, and the
  // third accepts. With an empty height the first OK puts in 16 and the second accepts.
  for (const Typed& t : {Typed{"322", "181", "320x181", 320, 180}, Typed{"640", "", "640x16", 640, 16}}) {
    SCOPED_TRACE(t.width);
    std::string afterFirst;
    bool stayed = false, selected = false;
    {
      dialogtest::ModalScript script([&](HWND d) {
        // The own size has to be chosen before typing, since the edit fields are disabled while a
        // fixed size is selected.
        ClickItem(d, 518);
        TypeInto(d, IDC_FRAME_WIDTH, t.width);
        TypeInto(d, IDC_FRAME_HEIGHT, t.height);
        ClickItem(d, IDOK);
        stayed = ::IsWindowVisible(d) != FALSE;
        afterFirst = dialogtest::ItemText(d, IDC_FRAME_WIDTH) + "x" + dialogtest::ItemText(d, IDC_FRAME_HEIGHT);
        // An impossible selection to begin with, so an unanswered EM_GETSEL cannot pass for a
        // fully selected field.
        DWORD from = 1, to = 0;
        ::SendMessage(::GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        selected = from == 0 && to == static_cast<DWORD>(::GetWindowTextLength(::GetFocus())) && to > 0;
        // Enough clicks for the longer case; those left over find no window.
        for (int i = 0; i < 3; ++i) ClickItem(d, IDOK);
      });
      ASSERT_TRUE(ShowSingleFrameExportDialog(&w, &h, &aspect));
    }
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(selected);
    EXPECT_EQ(t.afterFirstOk, afterFirst);
    EXPECT_EQ(t.width2, w);
    EXPECT_EQ(t.height2, h);
  }
  // Abort leaves the values.
  dialogtest::ModalScript script([&](HWND d) {
    // Another size is picked first, so that cancelling has a change to discard; w keeps the 640 of
    // the last pass.
    ClickItem(d, 513);
    ClickItem(d, IDCANCEL);
  });
  EXPECT_FALSE(ShowSingleFrameExportDialog(&w, &h, &aspect));
  EXPECT_EQ(640, w);
}

TEST_F(StillExport, TheCommandAsksForTheSizeAndTheFileAndAnOverwriteDeclinedAsksForTheFileAgain) {
  OpenMonitor();
  ProjektInfo* movie = ColourMovie(255, 0, 0);
  const std::filesystem::path folder = jxtest::ScratchDir("stills");
  const std::string taken = (folder / "taken.bmp").string();
  jxtest::WriteFileText(taken, "keep");
  const std::filesystem::path target = folder / "asked";
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);  // "Cancel": not overwritten
  JxClearFileDialogLog();
  // The first answer names the existing file and leads to the overwrite question. The second has
  // no extension, and the export is expected to add ".bmp".
  JxScriptFileDialogAnswers(
      {JxFileDialogAnswer{true, {taken}, 0}, JxFileDialogAnswer{true, {target.string()}, 0}});
  const LONG monitorWidth = GetMonitorGeometry().videoWidth;
  // With the option to see it, the written file goes to the desktop's opener.
  const std::filesystem::path opener = folder / "opener", opened = folder / "opened.txt";
  // The script writes its arguments to a temporary file and renames it, so the awaited file
  // appears with its full content.
  jxtest::WriteFileText(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + opened.string() + ".tmp\"\n"
                                "mv \"" + opened.string() + ".tmp\" \"" + opened.string() + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string openerBefore = JxSetShellOpener(opener.c_str());
  const uint32_t flags = ProgramSettings.Flags2;
  ProgramSettings.Flags2 |= 0x1000;
  // The file dialog opens over the program's main window.
  CWinApp app("StillExportTest");
  app.m_pMainWnd = &owner_;
  {
    dialogtest::ModalScript script([&](HWND d) { ClickItem(d, 515); ClickItem(d, IDOK); });
    EXPECT_EQ(S_OK, ExportStillPicture(movie, false));
  }
  app.m_pMainWnd = nullptr;
  // Two file dialogs and one requester show that declining led back to the file choice, not to the
  // end of the command.
  ASSERT_EQ(2u, JxFileDialogLog().size());
  for (const JxFileDialogShown& dialog : JxFileDialogLog()) EXPECT_EQ(owner_.m_hWnd, dialog.owner);
  ProgramSettings.Flags2 = flags;
  JxSetShellOpener(openerBefore.c_str());
  // The opener runs as its own process and may finish after the export has returned, hence the
  // wait.
  EXPECT_TRUE(jxtest::WaitFor("the opener run", [&] { return std::filesystem::exists(opened); }));
  EXPECT_EQ(target.string() + ".bmp\n", jxtest::ReadFileText(opened));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("taken.bmp"));
  EXPECT_EQ("keep", jxtest::ReadFileText(taken));
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(target.string() + ".bmp");
  ASSERT_GT(bytes.size(), 54u);
  // Item 515 stands for 640 x 480, and exporting at that size must leave the monitor's own width
  // as it was.
  EXPECT_EQ(640u, Le32(bytes, 18));
  EXPECT_EQ(480u, Le32(bytes, 22));
  EXPECT_EQ(monitorWidth, GetMonitorGeometry().videoWidth);
  // The size dialog aborted: no file is asked for.
  dialogtest::ModalScript script([&](HWND d) { ClickItem(d, IDCANCEL); });
  // An abort gives S_FALSE, which sets it apart from the E_FAIL for media that is no movie.
  EXPECT_EQ(S_FALSE, ExportStillPicture(movie, true));
  // Only a movie has a frame to export.
  requesters.Clear();
  // The requesters were cleared just before, so the earlier overwrite question does not count
  // towards the one message expected here.
  EXPECT_EQ(E_FAIL, ExportStillPicture(FlatMedia(0, 0, 0), true));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ("Operation only possible for movies!", requesters.Shown()[0].text);
}

}  // namespace
