// The cache monitor's plot and the settings dialog, driven headless.
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheSettingsDialog.h"

#include "core/DialogScript.h"
#include "core/log/DebugDialogSettings.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "model/records/ShellServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"
#include "video/cache/FrameCacheServices.h"
#include "support/ScopedValue.h"
#include "video/cache/CacheTestSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using cachetest::CacheTest;
using cachetest::FreeFrame;
using cachetest::kFrame;
using cachetest::MakeFrame;
using dialogtest::Click;
using dialogtest::ItemText;
using dialogtest::ModalScript;

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

class CacheWindows : public CacheTest {
 protected:
  void TearDown() override {
    if (CDynamicFrameCache* open = GetFrameCacheWindow()) open->DestroyWindow();
    JxDestroyThreadWindows();
    CacheTest::TearDown();
  }
};

TEST_F(CacheWindows, TheMonitorPlotsCachedFramesDownColumnsOfHalfItsHeight) {
  ShowFrameCacheWindow();
  CDynamicFrameCache* window = GetFrameCacheWindow();
  ASSERT_NE(nullptr, window);
  HWND hwnd = window->m_hWnd;
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDOK)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDCANCEL)));
  ShowFrameCacheWindow();  // one at a time
  EXPECT_EQ(window, GetFrameCacheWindow());
  // Out-frames 0..2 with stamps 0..2; one in-frame at frame 40.
  for (int f = 0; f < 3; ++f) RenderFrameIntoCache(Movie(), f * kFrame);
  int owner = 0;
  BITMAPINFOHEADER* source = MakeFrame(8, 8, 24, 1);
  PutInFrameIntoCache(Movie(), &owner, source, 40 * kFrame, 0, 0);
  FreeFrame(source);
  DrawFrameCacheWindow(-1);
  QImage picture = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(picture.isNull());
  const int h = picture.height() / 2;
  ASSERT_GT(h, 45);
  EXPECT_EQ(Rgb(0, 255, 0), picture.pixel(1, 1 + 2));   // frame 2
  EXPECT_EQ(Rgb(0, 255, 0), picture.pixel(1, 1 + 0));
  EXPECT_EQ(Rgb(0, 255, 255), picture.pixel(1, 1 + 40));  // the in-frame
  EXPECT_EQ(Rgb(0, 0, 0), picture.pixel(1, 1 + 20));
  // All three lie ahead of frame -1: the first preload count in red.
  EXPECT_EQ(Rgb(255, 0, 0), picture.pixel(0, h - 1));
  EXPECT_EQ(Rgb(255, 0, 0), picture.pixel(2, h - 1));
  EXPECT_EQ(Rgb(0, 0, 0), picture.pixel(3, h - 1));
  // The lower half is the time strip.
  EXPECT_EQ(Rgb(255, 255, 255), picture.pixel(picture.width() / 2, h + h / 2));
  // The current frame, two pixels, light grey; red while overloaded.
  DrawFrameCacheWindow(1);
  picture = JxReadWindowPixels(hwnd, true);
  EXPECT_EQ(Rgb(220, 220, 220), picture.pixel(1, 2));
  EXPECT_EQ(Rgb(220, 220, 220), picture.pixel(2, 2));
  FrameCaches().sb_CacheFlags |= CACHEFLAG_OVERLOAD;
  DrawFrameCacheWindow(1);
  EXPECT_EQ(Rgb(255, 50, 50), JxReadWindowPixels(hwnd, true).pixel(2, 2));
  // A mark of the time strip lands in the lower half.
  MarkCacheTimeStrip(0xFF0000);  // blue
  picture = JxReadWindowPixels(hwnd, true);
  int marks = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == Rgb(0, 0, 255)) {
        ++marks;
        EXPECT_GT(y, h);
      }
  EXPECT_EQ(1, marks);
  // The user closes it: it does not come back at the next start.
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, GetFrameCacheWindow());
  EXPECT_TRUE(IsDebugDialogClosed(kFrameCacheWindowTemplate, kDebugDialogIniName));
  // Without the window every drawing call returns at once.
  DrawFrameCacheWindow(0);
  MarkCacheTimeStrip(0);
  ClearFrameCacheWindow();
}

ProjektInfo* g_active = nullptr;

// Two seconds of sound ahead of the play clock, and two sound blocks waiting
// at frames 500 and 501.
bool Playing(ProjektInfo*, CachePlaybackFigures* figures) {
  figures->writtenSamples = 96000;
  figures->playTimeSamples = 0;
  figures->directSound = true;
  figures->devicePosition = -1;
  figures->playbackStartMs = timeGetTime();
  figures->pendingBlocks = 2;
  figures->pendingPositions[0] = 500 * 1920;
  figures->pendingPositions[1] = 501 * 1920;
  return true;
}

// The monitor over the active movie: a short movie's frames take blocks of
// four pixels a side, a long one's a pixel each; each frame held in both
// caches shows both colours; every mark reads on its ground, in its own
// colour where that reads.
TEST_F(CacheWindows, EachFrameTakesABlockThatReadsOnItsGroundAsLargeAsTheMoviesLengthAllows) {
  struct Case {
    int seconds;
    int cell;
  };
  for (const Case c : {Case{60, 4}, Case{3600, 1}}) {
    SCOPED_TRACE(c.seconds);
    Movie()->pi_Size = c.seconds * 48000;
    g_active = Movie();
    ShellServices shellBefore =
        ShellServiceSlot().Update([](ShellServices& set) { set.getActiveProjekt = [] { return g_active; }; });
    FrameCacheServices before = FrameCacheServiceSlot().Update([](FrameCacheServices& set) {
      set.playbackFigures = Playing;
    });
    ShowFrameCacheWindow();
    CDynamicFrameCache* window = GetFrameCacheWindow();
    ASSERT_NE(nullptr, window);
    HWND hwnd = window->m_hWnd;
    // Frames 0..2 in both caches, frame 40 only in the source cache.
    int owner = 0;
    BITMAPINFOHEADER* source = MakeFrame(8, 8, 24, 1);
    for (int f = 0; f < 3; ++f) {
      RenderFrameIntoCache(Movie(), f * kFrame);
      PutInFrameIntoCache(Movie(), &owner, source, f * kFrame, f * kFrame, 0);
    }
    PutInFrameIntoCache(Movie(), &owner, source, 40 * kFrame, 40 * kFrame, 0);
    FreeFrame(source);
    MarkCacheTimeSpan(0x00FFFF, window->GetTimeStripStart(), window->GetTimeStripStart() + 99);  // yellow
    MarkCacheTimeSpan(0xFF0000, window->GetTimeStripStart() + 100, window->GetTimeStripStart() + 199);  // blue
    DrawFrameCacheWindow(20);
    const QImage picture = JxReadWindowPixels(hwnd, true);
    ASSERT_FALSE(picture.isNull());
    const int h = picture.height() / 2, cell = c.cell, rows = h / cell;
    auto at = [&](int x, int y) { return picture.pixel(x, y); };
    auto block = [&](int frame, int column) {
      return QPoint(1 + (frame / rows + column) * cell, 1 + (frame % rows) * cell);
    };
    // Frame 2: the source cache's colour on the block's left, the rendered
    // frame's on its right (one pixel: the rendered frame over it).
    const QPoint two = block(2, 0);
    EXPECT_EQ(Rgb(0, 255, 0), at(two.x() + cell - 1, two.y() + cell - 1));
    EXPECT_EQ(cell > 1 ? Rgb(0, 255, 255) : Rgb(0, 255, 0), at(two.x(), two.y()));
    EXPECT_EQ(Rgb(0, 255, 255), at(block(40, 0).x(), block(40, 0).y() + cell - 1));
    EXPECT_EQ(Rgb(0, 0, 0), at(block(30, 0).x(), block(30, 0).y()));
    // The current frame, a whole block and the one beside it.
    EXPECT_EQ(Rgb(220, 220, 220), at(block(20, 1).x() + cell - 1, block(20, 1).y() + cell - 1));
    // The sound blocks waiting, two columns to the left, are a dark red on
    // black in the given colours: they take a red that reads.
    const QRgb waiting = at(block(500, -2).x(), block(500, -2).y());
    EXPECT_GE(InkContrast(RGB(qRed(waiting), qGreen(waiting), qBlue(waiting)), RGB(0, 0, 0)), kReadableContrast);
    EXPECT_GT(qRed(waiting), 128);
    EXPECT_EQ(qGreen(waiting), qBlue(waiting));
    // Two seconds of sound ahead: 50 blocks in the two rows above the foot.
    EXPECT_EQ(Rgb(255, 255, 255), at(49 * cell, h - 3 * cell));
    EXPECT_EQ(Rgb(255, 255, 255), at(49 * cell, h - cell - 1));
    EXPECT_EQ(Rgb(0, 0, 0), at(50 * cell, h - 3 * cell));
    // The time strip's rows are as tall as the blocks: yellow on white takes
    // a dark yellow that reads, the blue stays blue.
    const QRgb yellow = at(50, h + 1 + cell - 1);
    EXPECT_GE(InkContrast(RGB(qRed(yellow), qGreen(yellow), qBlue(yellow)), RGB(255, 255, 255)), kReadableContrast);
    EXPECT_EQ(qRed(yellow), qGreen(yellow));
    EXPECT_EQ(qBlue(yellow), 0);
    EXPECT_EQ(Rgb(0, 0, 255), at(150, h + 1 + cell - 1));
    EXPECT_EQ(Rgb(255, 255, 255), at(150, h + 1 + cell));
    window->DestroyWindow();
    ClearOutFrameCache();
    ClearInFrameCache();
    FrameCacheServiceSlot().Update([&](FrameCacheServices& set) { set = before; });
    ShellServiceSlot().Update([&](ShellServices& set) { set = shellBefore; });
    g_active = nullptr;
  }
}

TEST_F(CacheWindows, TheSettingsDialogShowsTheKeysAndWritesThemBackOnOk) {
  jxtest::ScopedValue<int32_t> marks(ProgramSettings.DebugMarkFrames);
  jxtest::ScopedValue<int32_t> copy(ProgramSettings.MemCpyIndex);
  jxtest::ScopedValue<int32_t> time(InitialSettings.timeWindowFlags);
  FrameCacheSettings& s = GetFrameCacheSettings();
  s.useDynamicFrameCache = 1;
  s.useDynamicInFrameCache = 0;
  s.maxFrameCaches = 50;
  s.numberOfPreLoadFrames = 10;
  s.numberOfReLoadFrames = 2;
  s.inFrameBlockSize = 11;
  s.timeWindowFlags = 18;
  s.memCpyIndex = -1;
  s.debugMarkFrames = 0x40;
  bool ran = false;
  ModalScript script([&](HWND dialog) {
    ran = true;
    EXPECT_EQ(10, SendDlgItemMessage(dialog, kCacheMaxFramesId, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("50", ItemText(dialog, kCacheMaxFramesId));
    EXPECT_EQ("01", [&] {
      char text[8] = {};
      SendDlgItemMessage(dialog, kCacheReloadId, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
      return std::string(text);
    }());
    EXPECT_EQ(1, SendDlgItemMessage(dialog, kCacheReloadId, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, SendDlgItemMessage(dialog, kCacheTimeDisplayId, CB_GETCURSEL, 0, 0));  // 18: Disabled
    EXPECT_EQ(-1, SendDlgItemMessage(dialog, kCacheCopyMethodId, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(6, SendDlgItemMessage(dialog, kCacheCopyMethodId, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, kCacheOutEnableId));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, kCacheNoCursorId));
    EXPECT_EQ(0u, ItemText(dialog, kCacheStatusId).find("Sound: Wave  \tHiPrio Timer: "));
    // The in cache's switch refreshes the estimate at once.
    Click(dialog, kCacheInEnableId);
    EXPECT_NE(std::string::npos, ItemText(dialog, kCacheStatusId).find("up to "));
    Click(dialog, kCacheOutEnableId);
    Click(dialog, kCacheBeepId);
    Click(dialog, kCacheColoredBarsId);
    Click(dialog, kCacheExportTimeStampId);
    SendDlgItemMessage(dialog, kCacheMaxFramesId, CB_SETCURSEL, 4, 0);
    SendDlgItemMessage(dialog, kCachePreloadId, CB_SETCURSEL, 25, 0);
    SendDlgItemMessage(dialog, kCacheReloadId, CB_SETCURSEL, 9, 0);
    SendDlgItemMessage(dialog, kCacheBlockSizeId, CB_SETCURSEL, 3, 0);
    SendDlgItemMessage(dialog, kCacheTimeDisplayId, CB_SETCURSEL, 2, 0);
    SendDlgItemMessage(dialog, kCacheCopyMethodId, CB_SETCURSEL, 5, 0);
    SendDlgItemMessage(dialog, kCacheCursorModeId, CB_SETCURSEL, 1, 0);
    Click(dialog, IDOK);
  });
  EditFrameCacheSettings();
  ASSERT_TRUE(ran);
  EXPECT_EQ(0, s.useDynamicFrameCache);
  EXPECT_EQ(0, s.useMultiMediaTimerForVideoPlayback);
  EXPECT_EQ(1, s.useDynamicInFrameCache);
  EXPECT_EQ(1, s.beepOnCacheFaults);
  EXPECT_EQ(20, s.maxFrameCaches);
  EXPECT_EQ(25, s.numberOfPreLoadFrames);
  EXPECT_EQ(10, s.numberOfReLoadFrames);
  EXPECT_EQ(3, s.inFrameBlockSize);
  EXPECT_EQ(1, s.cursorDrawMode);
  EXPECT_EQ(5, s.memCpyIndex);
  EXPECT_EQ(0x40 | 0x2 | 0x8, s.debugMarkFrames);
  EXPECT_EQ(0x09 | 0x02, s.timeWindowFlags);
  // Written to the program's INI, and the marks reach the engine.
  const std::string ini = CProgramProfile().IniPath();
  EXPECT_EQ(20, static_cast<int>(GetPrivateProfileInt("Video", "MaxFrameCaches", 0, ini.c_str())));
  EXPECT_EQ(0x4A, static_cast<int>(GetPrivateProfileInt("Special", "DebugMarkFrames", 0, ini.c_str())));
  EXPECT_EQ(0x0B, static_cast<int>(GetPrivateProfileInt("Colors", "TimeWindowFlags", 0, ini.c_str())));
  EXPECT_EQ(0x4A, ProgramSettings.DebugMarkFrames);
  EXPECT_EQ(5, ProgramSettings.MemCpyIndex);
  // Cancel changes nothing.
  ModalScript cancel([&](HWND dialog) {
    Click(dialog, kCacheInEnableId);
    Click(dialog, IDCANCEL);
  });
  EditFrameCacheSettings();
  EXPECT_EQ(1, s.useDynamicInFrameCache);
  WritePrivateProfileString("Special", "MemCpyIndex", "-1", ini.c_str());
  ReadFrameCacheSettings();
}

// Every label of the dialog ends its text a few pixels before the box it
// names on its row.
TEST_F(CacheWindows, TheSettingsDialogsLabelsLeaveAGapBeforeTheirBoxes) {
  int rows = 0;
  ModalScript script([&](HWND dialog) {
    std::vector<HWND> labels, boxes;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassName(child, cls, sizeof cls);
      if (std::string(cls) == "Static" && !ItemText(dialog, GetDlgCtrlID(child)).empty()) labels.push_back(child);
      if (std::string(cls) == "ComboBox") boxes.push_back(child);
    }
    HDC dc = GetDC(dialog);
    for (HWND label : labels) {
      RECT l{};
      GetWindowRect(label, &l);
      char text[128] = {};
      GetWindowText(label, text, sizeof text);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
      SelectObject(dc, old);
      // The nearest box to the right of the label on its row.
      const LONG none = std::numeric_limits<LONG>::max();
      LONG nearest = none;
      for (HWND box : boxes) {
        RECT b{};
        GetWindowRect(box, &b);
        if (b.left >= l.left && b.top <= l.bottom && b.top + 20 >= l.top) nearest = std::min(nearest, b.left);
      }
      if (nearest == none) continue;
      ++rows;
      EXPECT_GE(nearest - (l.left + extent.cx), 8) << "\"" << text << "\" runs up to its box";
    }
    ReleaseDC(dialog, dc);
    Click(dialog, IDCANCEL);
  });
  EditFrameCacheSettings();
  EXPECT_GE(rows, 9) << "the labels of the nine boxes";
}

// The status of the dialog as the movie window's command opens it: the
// memory the caches need at the active movie's frame size for the frames the
// dialog keeps, and the kind the monitor really draws with, named for each
// of the six kinds.
int32_t g_outputType = -1;

TEST_F(CacheWindows, TheSettingsDialogEstimatesTheActiveMoviesFramesAndNamesTheKindTheMonitorDrawsWith) {
  jxtest::ScopedValue<int32_t> setting(ProgramSettings.VideoOptimizationMode);
  ProjektInfo* movie = Movie();
  const int32_t width = movie->pi_Res[0], height = movie->pi_Res[1];
  movie->pi_Res[0] = 720;
  movie->pi_Res[1] = 576;
  g_active = movie;
  ShellServices shellBefore =
      ShellServiceSlot().Update([](ShellServices& set) { set.getActiveProjekt = [] { return g_active; }; });
  VideoOutputServices output = GetVideoOutputServices();
  output.getVideoOutputType = [] { return static_cast<uint32_t>(g_outputType); };
  const VideoOutputServices outputBefore = SetVideoOutputServices(output);
  FrameCacheSettings& s = GetFrameCacheSettings();
  s.useDynamicFrameCache = 1;
  s.useDynamicInFrameCache = 1;
  s.maxFrameCaches = 50;
  s.inFrameBlockSize = 11;
  struct Case {
    int32_t outputType;  // -1: no monitor has drawn yet
    int32_t setting;
    const char* drawing;
  };
  const Case cases[] = {
      {4, 4, "DirectShow (Overlay Mixer)"}, {0, 4, "VideoForWindows"},  // the mixer could not be made
      {5, 3, "Standard Renderer"},          {-1, 3, "VideoMixingRenderer9"},
      {-1, 1, "DirectDraw Blit"},           {2, 2, "DirectDraw Overlay"},
      {-1, 7, "(unknown)"},
  };
  for (const Case& c : cases) {
    g_outputType = c.outputType;
    setting.Set(c.setting);
    std::string shown, outOnly;
    ModalScript script([&](HWND dialog) {
      shown = ItemText(dialog, kCacheStatusId);
      Click(dialog, kCacheInEnableId);  // the in cache off: only the out cache's 50 frames
      outOnly = ItemText(dialog, kCacheStatusId);
      Click(dialog, IDCANCEL);
    });
    EditFrameCacheSettings();
    EXPECT_NE(std::string::npos, shown.find(std::string("\nDrawing: ") + c.drawing + "  \t")) << shown;
    // (2 × 11 + 50) frames of 720 × 576 × 3 bytes: 85 MB; the out cache's
    // 50 alone: 59 MB.
    EXPECT_NE(std::string::npos, shown.find("Caches need at the current image resolution up to 85 MB of system memory"))
        << shown;
    EXPECT_NE(std::string::npos, outOnly.find("up to 59 MB of system memory")) << outOnly;
  }
  SetVideoOutputServices(outputBefore);
  ShellServiceSlot().Update([&](ShellServices& set) { set = shellBefore; });
  g_active = nullptr;
  g_outputType = -1;
  movie->pi_Res[0] = width;
  movie->pi_Res[1] = height;
}

}  // namespace
