// The DV recording's record list: entries with the first frame's picture,
// drawn with their tape times; the Delete key removes a line and tells the
// dialog; Up and Down stop at the ends. And the post-editing progress of
// the capture engine with its "Abort".
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../dvcontroller/DvTapeFixture.h"
#include "capture/dvrecord/DVBatchRecorder.h"
#include "capture/dvrecord/DVPostProcessDlg.h"
#include "capture/dvrecord/DVRecordList.h"
#include "gui/legacy/WR_Status.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ProgressBarControl.h"
#include "platform/ui/UiTest.h"
#include "support/ModalSteps.h"
#include "support/SkinnedControlPixels.h"
#include "platform/ui/User.h"

namespace {

class Listener : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override { return S_OK; }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD code, void* value, DWORD size) override {
    if (code == 4 && value && size == 8) removed.push_back(static_cast<DVListNotification*>(value)->recording);
    return S_OK;
  }
  std::vector<RecordItem*> removed;
};

class DVRecordListTest : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<CWinApp>("DVRecordListTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    list_ = std::make_unique<CDVRecordList>(&listener_, nullptr);
    ASSERT_TRUE(list_->Create(1027, nullptr));
    for (auto& item : items_) {
      item = new RecordItem;
      static_cast<IJXRecordItem*>(item)->AddRef();
    }
  }
  void TearDown() override {
    if (list_->GetSafeHwnd()) list_->DestroyWindow();
    list_.reset();
    for (RecordItem* item : items_) static_cast<IJXRecordItem*>(item)->Release();
    JxDestroyThreadWindows();
    app_.reset();
  }
  std::unique_ptr<CWinApp> app_;
  Listener listener_;
  std::unique_ptr<CDVRecordList> list_;
  RecordItem* items_[3] = {};
};

TEST(DVThumbnail, ThePictureCoversTheWholeBitmap) {
  struct Case {
    double ratio;
    RECT at;
  };
  const Case cases[] = {
      {16.0 / 9.0, {0, 0, 48, 36}}, {4.0 / 3.0, {0, 0, 48, 36}}, {1.0, {0, -6, 48, 42}},
      {1.25, {0, -1, 48, 37}},      {0.0, {0, 0, 48, 36}},       {0.5, {-12, 0, 60, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const RECT at = DVThumbnailPlacement(c.ratio);
    EXPECT_EQ(at.left, c.at.left);
    EXPECT_EQ(at.top, c.at.top);
    EXPECT_EQ(at.right, c.at.right);
    EXPECT_EQ(at.bottom, c.at.bottom);
  }
}

TEST_F(DVRecordListTest, DeleteRemovesTheLineAndTellsTheDialogUpAndDownStopAtTheEnds) {
  for (int i = 0; i < 3; ++i) {
    const std::string name = "/tmp/Take" + std::to_string(i) + ".AVI";
    EXPECT_EQ(list_->AddOrUpdate(name.c_str(), items_[i], 1), i);
  }
  ASSERT_NE(list_->TreeList(), nullptr);
  CRZDVListBox& box = list_->ListBox();
  HWND listBox = box.GetSafeHwnd();
  box.SetCaretIndex(0);
  SendMessage(listBox, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(box.GetCaretIndex(), 0);
  box.SetCaretIndex(2);
  SendMessage(listBox, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(box.GetCaretIndex(), 2);
  SendMessage(listBox, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(box.GetCaretIndex(), 1);
  SendMessage(listBox, WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_EQ(listener_.removed.size(), 1u);
  EXPECT_EQ(listener_.removed[0], items_[1]);
  ASSERT_EQ(box.GetCount(), 2);
  CString line;
  box.GetText(1, line);
  EXPECT_STREQ(line.GetString(), "Take2");
  // The third entry is line 1 now; the deleted one keeps its recording.
  const auto& entries = box.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ((*std::next(entries.begin(), 1))->line, -1);
  EXPECT_EQ((*std::next(entries.begin(), 2))->line, 1);
}

TEST_F(DVRecordListTest, ALineShowsItsPictureTitleStateAndTapeTimes) {
  const std::string tape = dvfix::DvTape(true);
  ASSERT_FALSE(tape.empty());
  items_[0]->rib_StateFlags = kRecordItemFinished;
  items_[0]->rib_TapeStart = 600 * 61;   // 0:1:1
  items_[0]->rib_TapeStop = 600 * 3723;  // 1:2:3
  ASSERT_EQ(list_->AddOrUpdate(tape.c_str(), items_[0], 0), 0);
  CRZDVListBox& box = list_->ListBox();
  ASSERT_EQ(box.ImageCount(), 1);
  // A picture that cannot be made leaves the list as it was.
  EXPECT_EQ(list_->AddOrUpdate("/nonexistent/none.avi", items_[1], 0), -1);
  EXPECT_EQ(box.GetCount(), 1);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 240;
  info.bmiHeader.biHeight = -57;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ before = SelectObject(dc, bitmap);
  auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * 240 + x] & 0xFFFFFF; };
  const std::vector<uint32_t>& picture = *box.Image(0);
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.itemID = 0;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = selected ? ODS_SELECTED : 0;
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 240, 57};
    box.DrawItem(&draw);
    GdiFlush();
    const uint32_t flip = selected ? 0xFFFFFF : 0;
    // The picture at (3, 18), the ground white around it.
    EXPECT_EQ(pixel(3 + 20, 18 + 10), (picture[20 + 10 * 48] & 0xFFFFFF) ^ flip);
    EXPECT_EQ(pixel(1, 56), 0xFFFFFFu ^ flip);
    // Dark text in the title row and beside the picture.
    auto inked = [&](int left, int top, int right, int bottom) {
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          if (((pixel(x, y) ^ flip) & 0xFF) < 0x80) return true;
      return false;
    };
    EXPECT_TRUE(inked(3, 3, 120, 16));
    EXPECT_TRUE(inked(58, 21, 200, 34));
    EXPECT_TRUE(inked(58, 36, 200, 50));
  }
  SelectObject(dc, before);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The list as the dialog shows it, in the skin of the recording dialogs: the
// tree list's framed dark ground with its scroll bar in the skin's tones, the
// lines in the skin's light text, a clicked line on the selection colour
// with dark text; no white box, no light platform bar. The clicked line is
// the one "Delete selected entries" removes.
TEST_F(DVRecordListTest, TheListStandsOnTheSkinsFramedGroundInTheSkinsColoursAndAClickedLineCanBeDeleted) {
  const std::string tape = dvfix::DvTape(true);
  ASSERT_FALSE(tape.empty());
  items_[0]->rib_StateFlags = kRecordItemFinished;
  items_[0]->rib_TapeStart = 600 * 12;
  items_[0]->rib_TapeStop = 600 * 75;
  ASSERT_EQ(list_->AddOrUpdate(tape.c_str(), items_[0], 0), 0);
  ASSERT_EQ(list_->AddOrUpdate("/tmp/Garden.AVI", items_[1], 1), 1);
  CJXTreeListBaseV1_13* tree = list_->TreeList();
  ASSERT_NE(tree, nullptr);
  list_->ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND view = tree->GetSafeHwnd();
  auto light = [](QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; };
  const QImage before = jxtest::RepaintedWindow(view);
  ASSERT_FALSE(before.isNull());
  const int w = before.width(), h = before.height();
  // The ground below the lines: the frame picture's dark inner ground.
  EXPECT_EQ(before.pixel(w / 3, h - 20) & 0xFFFFFF, qRgb(28, 32, 40) & 0xFFFFFF);
  // The scroll bar at the right edge: with every line in view its thumb fills
  // the track between the picture's arrow caps, one even mid-tone, and the
  // lower cap shows its arrow whole.
  const QRgb thumb = before.pixel(w - 8, h / 2);
  EXPECT_GT(light(thumb), light(qRgb(28, 32, 40)) + 40) << "a thumb, not the bare track";
  EXPECT_LT(light(thumb), 200);
  for (int y = 30; y < h - 45; y += 4) EXPECT_EQ(before.pixel(w - 8, y), thumb) << y;
  int arrow = 0;
  for (int y = h - 41; y < h - 17; ++y)
    for (int x = w - 15; x < w - 2; ++x) arrow += light(before.pixel(x, y)) > 170 ? 1 : 0;
  EXPECT_GE(arrow, 10) << "the down arrow below the thumb";
  const HJXTLITEM first = tree->GetFirstVisibleItem();
  ASSERT_NE(first, 0u);
  RECT row{};
  ASSERT_TRUE(tree->GetItemRect(first, &row, 0));
  // The title line's ink: light text on the dark ground, nothing white.
  auto counts = [&](const QImage& image, const RECT& r, int* lit, int* dark, int* white) {
    *lit = *dark = *white = 0;
    for (int y = r.top + 3; y < r.top + 17; ++y)
      for (int x = r.left + 3; x < r.left + 120 && x < image.width(); ++x) {
        const int l = light(image.pixel(x, y));
        if (l > 170) ++*lit;
        if (l < 60) ++*dark;
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++*white;
      }
  };
  int lit = 0, dark = 0, white = 0;
  counts(before, row, &lit, &dark, &white);
  EXPECT_GT(lit, 20) << "the title reads light";
  EXPECT_GT(dark, lit) << "on the dark ground";
  EXPECT_EQ(white, 0);
  // A click selects the line: the selection colour under dark text.
  JxClickClient(view, POINT{(row.left + row.right) / 2, row.top + 10});
  JxPumpMessages();
  ASSERT_EQ(tree->GetFirstSelectedItem(), first) << "a click selects the line";
  const QImage after = jxtest::RepaintedWindow(view);
  EXPECT_EQ(after.pixel(row.right - 12, row.top + 30) & 0xFFFFFF, qRgb(232, 150, 40) & 0xFFFFFF);
  counts(after, row, &lit, &dark, &white);
  EXPECT_GT(dark, 20) << "the selected title reads dark";
  EXPECT_EQ(white, 0);
  // "Delete selected entries" removes the clicked line and tells the dialog.
  HWND button = GetDlgItem(list_->GetSafeHwnd(), dvreclist::kDeleteSelected);
  ASSERT_NE(button, nullptr);
  RECT face{};
  GetClientRect(button, &face);
  JxClickClient(button, POINT{face.right / 2, face.bottom / 2});
  JxPumpMessages();
  EXPECT_EQ(listener_.removed, (std::vector<RecordItem*>{items_[0]}));
  EXPECT_EQ(tree->GetFirstVisibleItem() ? tree->GetNextVisibleItem(tree->GetFirstVisibleItem()) : 1u, 0u)
      << "one line is left";
}

// The "x" is the skin's caption close box: small, in the caption band at the
// right, and a click on it closes the list as the caption's own box does.
TEST_F(DVRecordListTest, TheCloseBoxStandsInTheCaptionBandAndClosesTheList) {
  list_->ShowWindow(SW_SHOW);
  JxPumpMessages();
  HWND box = GetDlgItem(list_->GetSafeHwnd(), dvreclist::kClose);
  ASSERT_NE(box, nullptr);
  RECT dialog{}, at{};
  GetWindowRect(list_->GetSafeHwnd(), &dialog);
  GetWindowRect(box, &at);
  EXPECT_LE(at.bottom - dialog.top, 20) << "inside the caption band";
  EXPECT_GE(at.top - dialog.top, 1);
  EXPECT_LE(dialog.right - at.right, 6) << "at the band's right end";
  EXPECT_EQ(at.right - at.left, 14);
  EXPECT_EQ(at.bottom - at.top, 14);
  RECT face{};
  GetClientRect(box, &face);
  JxClickClient(box, POINT{face.right / 2, face.bottom / 2});
  JxPumpMessages();
  EXPECT_FALSE(list_->GetSafeHwnd() && IsWindowVisible(list_->GetSafeHwnd())) << "the list is closed";
}

class FakeEngine : public IJXStatus {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetStatusData(void* data, DWORD*, DWORD type) override {
    if (type != 2 || !data) return E_INVALIDARG;
    auto* progress = static_cast<DVEngineProgress*>(data);
    progress->first = first;
    progress->second = second;
    return done ? S_FALSE : S_OK;
  }
  HRESULT SetStatusData(const void* data, DWORD size, DWORD, DWORD code) override {
    if (code == 2 && data && size == 20) cancelled = static_cast<const DVEngineProgress*>(data)->cancel;
    return S_OK;
  }
  HRESULT SetStatusRecord(void*) override { return S_OK; }
  int32_t first = 1000, second = 200;
  DWORD cancelled = 0;
  bool done = false;  // the engine's work ended
};

std::string Shown(HWND dialog, int id) {
  char text[32] = {};
  GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
  return text;
}

// Both figures count as their labels say, from the same record at every look:
// the frames received and the frames processed; the bar fills with the frames
// processed since the window opened, out of those waiting then, also past the
// 16 bits of a small range.
TEST(DVPostProcess, ShowsTheFramesReceivedAndProcessedAndAbortsTheEngine) {
  struct Case {
    int32_t first, second, later;
  };
  for (const Case c : {Case{1000, 200, 700}, Case{90000, 10000, 60000}}) {
    SCOPED_TRACE(c.first);
    CWinApp app("DVPostProcessTest");
    FakeEngine engine;
    engine.first = c.first;
    engine.second = c.second;
    CDVPostProcessDlg dialog(&engine, nullptr);
    ASSERT_TRUE(dialog.Create(CDVPostProcessDlg::IDD, nullptr));
    HWND w = dialog.GetSafeHwnd();
    EXPECT_EQ(Shown(w, CDVPostProcessDlg::kReceived), std::to_string(c.first));
    EXPECT_EQ(Shown(w, CDVPostProcessDlg::kProcessed), std::to_string(c.second));
    HWND bar = GetDlgItem(w, CDVPostProcessDlg::kProgress);
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), c.first - c.second);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);
    // A tick: more are processed; the label and the bar move by the same count.
    engine.second = c.later;
    SendMessage(w, WM_TIMER, CDVPostProcessDlg::kTimer, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.later - c.second);
    EXPECT_EQ(Shown(w, CDVPostProcessDlg::kProcessed), std::to_string(c.later));
    EXPECT_EQ(Shown(w, CDVPostProcessDlg::kReceived), std::to_string(c.first));
    // All of them: a full bar, as many processed as received.
    engine.second = c.first;
    SendMessage(w, WM_TIMER, CDVPostProcessDlg::kTimer, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.first - c.second);
    EXPECT_EQ(Shown(w, CDVPostProcessDlg::kProcessed), std::to_string(c.first));
    SendMessage(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, IDCANCEL)));
    EXPECT_EQ(engine.cancelled, 1u);
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
    JxDestroyThreadWindows();
  }
}

// The bar stood in the selection's slate blue while every other progress bar
// of the program fills in the skin's amber: it fills in the skin's bar
// colour as far as the frames are processed, the skin's unlit bar beyond.
TEST(DVPostProcess, TheBarFillsInTheSkinsProgressColour) {
  CWinApp app("DVPostProcessTest");
  FakeEngine engine;  // 800 frames waiting at the start
  CDVPostProcessDlg dialog(&engine, nullptr);
  ASSERT_TRUE(dialog.Create(CDVPostProcessDlg::IDD, nullptr));
  HWND w = dialog.GetSafeHwnd();
  engine.second = 600;  // half of them processed
  SendMessage(w, WM_TIMER, CDVPostProcessDlg::kTimer, 0);
  HWND bar = GetDlgItem(w, CDVPostProcessDlg::kProgress);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 400);
  ShowWindow(w, SW_SHOW);
  JxPumpMessages();
  RECT r{};
  GetWindowRect(bar, &r);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
  const QImage picture = JxReadWindowPixels(w, true);
  const int y = (r.top + r.bottom) / 2, width = r.right - r.left;
  const COLORREF fill = SkinStatusLineColours().bar;
  const QColor skin(GetRValue(fill), GetGValue(fill), GetBValue(fill));
  ASSERT_GT(skin.red(), skin.blue() + 80) << "the skin's bar is amber";
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 24;
  };
  for (int x : {r.left + width / 8, r.left + width / 4, r.left + width * 3 / 8})
    EXPECT_TRUE(near(picture.pixelColor(x, y), skin)) << x << ": " << picture.pixelColor(x, y).name().toStdString();
  for (int x : {r.left + width * 5 / 8, r.left + width * 7 / 8})
    EXPECT_FALSE(near(picture.pixelColor(x, y), skin)) << x << ": the unlit bar";
  dialog.DestroyWindow();
  JxDestroyThreadWindows();
}

// The engine ended its work before it could close the window (its end came
// while the window was being made): the window's next look at the progress
// closes it, without aborting the engine.
TEST(DVPostProcess, ClosesByItselfWhenTheEngineSaysItsWorkIsDone) {
  CWinApp app("DVPostProcessTest");
  FakeEngine engine;
  CDVPostProcessDlg dialog(&engine, nullptr);
  jxtest::ModalSteps::Arm({[&](HWND w) {
    EXPECT_EQ(Shown(w, CDVPostProcessDlg::kReceived), "1000");
    engine.second = 1000;
    engine.done = true;
  }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(engine.cancelled, 0u);
  jxtest::ModalSteps::Disarm();
  JxDestroyThreadWindows();
}

}  // namespace
