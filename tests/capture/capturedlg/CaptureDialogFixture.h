// The capture dialog on the simulated TV card and its sound device, run
// modally in a program with a main window, a movie to record for, a capture
// folder of its own, the manual window clock (the dialog's timers tick when
// the test moves it) and the preview drawn by the monitor's renderers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/capturedlg/CaptureDlg.h"
#include "core/system/Requesters.h"
#include "model/insert/ImportFixture.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "support/ModalSteps.h"

namespace capturedlgtest {

class CaptureDialogTest : public importtest::ImportTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the INI text as "<name>.ini" in the devices folder.
  void Describe(const std::string& name, const std::string& ini);
  // The TV card (720 x 576 at 25 frames) and its sound card.
  void DescribeTvCard();
  // A USB camera of 160 x 120 pictures as `name`.ini, with more INI lines.
  void DescribeCamera(const std::string& name, const std::string& friendlyName, int rate,
                      const std::string& more = "");

  // Runs the dialog with the steps; its result.
  INT_PTR Run(CCaptureDlg* dialog, std::vector<jxtest::ModalSteps::Step> steps);


 public:
  static void Click(HWND dialog, int id);
  // A click on a button that opens a dialog of its own: posted, so that the
  // next step runs in that dialog's loop.
  static void PostClick(HWND dialog, int id);
  static void Choose(HWND dialog, int id, int index);
  static std::string Text(HWND dialog, int id);
  static std::vector<std::string> Entries(HWND dialog, int id);
  static bool IsChecked(HWND dialog, int id);
  static void Type(HWND dialog, int id, const std::string& text);
 protected:
  // The texts of the requesters shown so far.
  std::vector<std::string> Shown() const;

  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  ProjektInfo* movie_ = nullptr;
  std::string devices_;
  std::string capture_;
  std::unique_ptr<ScriptedRequesters> requesters_;

 private:
  JxCaptureDeviceSource before_ = nullptr;
  long savedCaptureKind_ = 0;
};

}  // namespace capturedlgtest
