// Helpers of the older skinned controls' tests: the layout file and program
// font through the skin services, small BMP and JPEG pictures of one colour
// per region; a parent window that records the messages its controls send,
// 24-bit skin pictures painted from a function, input given as a person gives
// it (in a control's client coordinates) and the pixels of a control.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../GuiTestSupport.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinTables.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "video/bitmaps/dib/CDIB.h"
#include "support/TestSupport.h"

namespace legacy_test {

// Points the layout file at a file of the test's own and forgets the tables;
// puts everything back afterwards.
class SkinFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("skin");
    LayoutPath() = (folder_ / "surface.ini").string();
    LegacySkinServices s;
    s.defaultConfigFilePath = [](DWORD selector) {
      return selector == kSkinLayoutConfigSelector ? LayoutPath() : std::string();
    };
    s.programLogFont = [](LOGFONT* f) {
      std::memset(f, 0, sizeof *f);
      f->lfHeight = -13;
      f->lfWeight = 400;
      std::strcpy(f->lfFaceName, "Tahoma");
    };
    before_ = SetLegacySkinServices(s);
    ResetSkinTables();
  }
  void TearDown() override {
    SetLegacySkinServices(before_);
    ResetSkinTables();
  }
  void WriteLayout(const std::string& text) { jxtest::WriteFileText(LayoutPath(), text); }
  static std::string& LayoutPath() {
    static std::string path;
    return path;
  }
  std::filesystem::path folder_;

 private:
  LegacySkinServices before_;
};

// A JPEG file (best quality) whose pixel (x, y from the top) is colour(x, y).
inline void WriteJpeg(const std::filesystem::path& file, int width, int height,
                      const std::function<COLORREF(int, int)>& colour) {
  std::vector<BYTE> rows(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      BYTE* p = &rows[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  CJpegEncoder encoder;
  std::vector<BYTE> out;
  ASSERT_TRUE(encoder.Encode(rows.data(), width * 3, width, height, JpegPixelLayout::Bgr24, 100, out));
  jxtest::WriteFileBytes(file, std::vector<uint8_t>(out.begin(), out.end()));
}

// Colours compared with a little room for the JPEG coding.
inline bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A top-level window that notes every message in the control range it gets
// (commands, scrolls, private messages from WM_USER on, posted mouse
// messages) and answers 1 to those it does not know.
class RecordingParent : public CWnd {
 public:
  std::vector<Sent> sent;
  // Only the messages of one kind.
  std::vector<Sent> Of(UINT message) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.message == message) out.push_back(s);
    return out;
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Sent& s : sent) out.push_back(s.message);
    return out;
  }
  // WM_COMMAND notification codes, in order.
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (const Sent& s : Of(WM_COMMAND)) out.push_back(HIWORD(s.wParam));
    return out;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL || message >= WM_USER ||
        ((message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK || message == WM_KEYDOWN || message == WM_KEYUP) &&
         recordMouse)) {
      sent.push_back({message, wParam, lParam});
      if (message >= WM_USER) return 1;
      if (message != WM_LBUTTONUP && message != WM_LBUTTONDBLCLK) return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 public:
  bool recordMouse = false;
};

// A 24-bit picture of w × h whose pixel (x, y from the top) is colour(x, y).
inline std::unique_ptr<CDIB> Picture(int w, int h, const std::function<COLORREF(int, int)>& colour) {
  auto dib = std::make_unique<CDIB>();
  EXPECT_TRUE(dib->Create(w, h, 24, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = dib->GetPixelAddress(x, y);
      const COLORREF c = colour(x, y);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return dib;
}
inline std::unique_ptr<CDIB> Solid(int w, int h, COLORREF c) {
  return Picture(w, h, [c](int, int) { return c; });
}

// A headless window system with a manual clock and a recording parent at
// (100, 100), 400 × 300.
class LegacyControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400,
                                300, nullptr, nullptr));
  }
  void TearDown() override {
    JxInputMouseButton(POINT{0, 0}, VK_LBUTTON, false);
    JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }

  static POINT Screen(CWnd& control, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(control.GetSafeHwnd(), &p);
    return p;
  }
  static void Press(CWnd& c, int x, int y, int button = VK_LBUTTON) {
    JxInputMouseButton(Screen(c, x, y), button, true);
    JxPumpMessages();
  }
  static void Release(CWnd& c, int x, int y, int button = VK_LBUTTON) {
    JxInputMouseButton(Screen(c, x, y), button, false);
    JxPumpMessages();
  }
  static void Click(CWnd& c, int x, int y, int button = VK_LBUTTON) {
    Press(c, x, y, button);
    Release(c, x, y, button);
  }
  static void Move(CWnd& c, int x, int y) {
    JxInputMouseMove(Screen(c, x, y));
    JxPumpMessages();
  }
  static void Wait(uint32_t ms) {
    JxAdvanceClock(ms);
    JxPumpMessages();
  }
  // The control's client area as drawn.
  static QImage Pixels(CWnd& c) { return JxReadWindowPixels(c.GetSafeHwnd(), true); }
  static COLORREF At(CWnd& c, int x, int y) { return gui_test::PixelAt(Pixels(c), x, y); }

  RecordingParent parent;
};

}  // namespace legacy_test
