// The rich edit 2.0 control of the class library: made as a "RichEdit20A"
// window, again and again, with its link marking switched by its own call.
#include "gui/dialogs/richedit/CRichEditCtrlEx.h"

#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <string>

TEST(CRichEditCtrlEx, MakesRichEdit20WindowsThatMarkLinksWhenAsked) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                              nullptr));
  ASSERT_TRUE(InitRichEdit20());
  for (int round = 0; round < 2; ++round) {  // a second control needs nothing new
    CRichEditCtrlEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 0, 300, 60}, &parent, 100 + round));
    char name[64] = {};
    GetClassName(edit.m_hWnd, name, sizeof name);
    EXPECT_EQ(std::string(name), RICHEDIT_CLASS);
    edit.SetWindowText("go to https://example.org now");
    auto blue = [&] {
      QImage p = JxReadWindowPixels(edit.m_hWnd, true);
      int n = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x) n += p.pixel(x, y) == qRgb(0, 0, 255);
      return n;
    };
    EXPECT_EQ(blue(), 0);
    EXPECT_EQ(edit.SetAutoURLDetect(TRUE), 0);
    EXPECT_GT(blue(), 5);
    edit.DestroyWindow();
  }
  parent.DestroyWindow();
  JxDestroyThreadWindows();
}
