// The LNB configuration shows one caption: the skin's band with
// "LNB configuration" in the caption font, which the window is dragged by,
// and neither the platform's caption bar above it nor the title's own small
// text in it.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/SkinnedCaption.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/LnbDialog.h"

TEST(LnbCaption, TheDialogShowsOneCaptionTheSkinsWithItsTitle) {
  CBDACaptureCtrl controller;
  controller.m_eNetType = kDvbNetworkSatellite;
  CBDAAdvanced dialog(&controller, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_BDA_ADVANCED, nullptr));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  jxtest::ExpectOneSkinnedCaption(dialog, "LNB configuration");
  // The title static is the caption's place; the caption font draws there,
  // not the static's own text.
  HWND title = ::GetDlgItem(dialog.GetSafeHwnd(), 5831);
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(::IsWindowVisible(title));
  dialog.DestroyWindow();
}
