// Shared set-up of the skinned dialog tests: a scratch dialog template, the
// null presenter, a fixed screen, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace beauty_test {

constexpr UINT kTemplateId = 4711;
constexpr int kItemA = 201;
constexpr int kItemB = 202;

// A resizable popup dialog with a caption and two plain items.
inline const char* kTemplateText =
    "dialog 0 0 200 120 WS_POPUP|WS_CAPTION|WS_SYSMENU|WS_THICKFRAME|WS_VISIBLE\n"
    "caption \"Skinned\"\n"
    "item \"Static\" 201 10 10 40 12 WS_VISIBLE \"A\"\n"
    "item \"Button\" 202 60 10 40 14 WS_VISIBLE|WS_TABSTOP \"B\"\n";

class BeautyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    auto dir = jxtest::ScratchDir("dialogs");
    jxtest::WriteFileText(dir / (std::to_string(kTemplateId) + ".dlg"), kTemplateText);
    JxSetDialogTemplateFolder(dir.string());
    JxClearMessageBoxLog();
  }
  void TearDown() override {
    JxSetDialogTemplateFolder("");
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }

  static QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
  static COLORREF PixelAt(HWND hwnd, int x, int y) {
    QImage image = JxReadWindowPixels(hwnd, true);
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
};

}  // namespace beauty_test
