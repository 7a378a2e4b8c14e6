// "Edit after recording" and the advanced settings, opened from the capture
// dialog or on their own: the options the user checks are stored (scene
// detection in the mode's own bit), the rules between the boxes, the
// capacity hint once per run; a timer recording made with "burn right
// after" stops at its time limit and closes the dialog with OK; the
// advanced settings show the device's driver facts line by line and only
// the buttons of the dialogs the device has, in rows without holes; the
// sound mixer is started by its path with an argument list, and its absence
// is told.
#include "CaptureDialogFixture.h"
#include "../capturebase/SimulatedCaptureFixture.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "capture/capturebase/RecordItem.h"
#include "capture/capturedlg/CaptureAdv.h"
#include "capture/capturedlg/SoundMixer.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/SourcePages.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "capture/options/CaptureOptions.h"
#include "core/settings/ProgramSettings.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DeviceControlsPage.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"

namespace capturedlgtest {
namespace {

namespace fs = std::filesystem;

// Runs the option tests against the program's global settings, so the values that the dialogs
// write are saved before each test and put back after it. Without that, a box checked in one test
// would already be checked in the next.
class CaptureOptionsTest : public CaptureDialogTest {
 protected:
  void SetUp() override {
    CaptureDialogTest::SetUp();
    // The order is fixed by position: TearDown puts element 0 back as the option flags, 1 as the
    // burn type and 2 as the commercial cut. A setting added here needs its own index there and a
    // larger array.
    saved_ = {ProgramSettings.CaptureOptionFlags, ProgramSettings.DirectBurnTypeSetting, ProgramSettings.CommercialCut};
    savedFlags2_ = ProgramSettings.Flags2;
    // Tests begin with no option stored. The commercial cut and Flags2 are saved but not reset, so
    // a test that depends on the cut has to set it first, as the stored-options test does for each
    // case.
    ProgramSettings.CaptureOptionFlags = 0;
    ProgramSettings.DirectBurnTypeSetting = 0;
  }
  void TearDown() override {
    ProgramSettings.CaptureOptionFlags = saved_[0];
    ProgramSettings.DirectBurnTypeSetting = saved_[1];
    ProgramSettings.CommercialCut = saved_[2];
    ProgramSettings.Flags2 = savedFlags2_;
    CaptureDialogTest::TearDown();
  }
  // This overload hides the base class's DescribeCamera. A test that needs extra description
  // lines, such as the driver facts, has to name CaptureDialogTest:: in its call.
  void DescribeCamera(int rate = 30) { CaptureDialogTest::DescribeCamera("webcam", "Simulated Camera", rate); }
  // Opens the advanced settings of the described device and expects its
  // shown buttons in these rows, from the driver box's left edge, each button
  // just beside the one before and each row just under the one above, with OK
  // at the box's right edge below them: no hidden button leaves a hole.
  void ExpectAdvancedButtonRows(const std::vector<std::vector<int>>& rows);
  // A Video4Linux camera of 160 x 120 pictures with these controls.
  void DescribeVideo4LinuxCamera(const std::string& controls);
  std::array<int32_t, 3> saved_{};
  uint32_t savedFlags2_ = 0;
};

// The ASSERT returns from this helper alone and not from the test, which is why callers wrap the
// call in ASSERT_NO_FATAL_FAILURE. Otherwise a test would go on without its camera.
void CaptureOptionsTest::DescribeVideo4LinuxCamera(const std::string& controls) {
  const std::string camera = capturefix::CameraFrames(1);
  ASSERT_FALSE(camera.empty());
  // The picture file is copied into the devices folder under the name that the Source line of the
  // description below uses. An older copy is overwritten instead of making the copy fail.
  fs::copy_file(camera, devices_ + "/v4l.yuv", fs::copy_options::overwrite_existing);
  // Controls are separated by semicolons. "Brightness:0:255:128" gives the lowest value, the
  // highest and the one the camera starts with; "Backlight Compensation:bool:0" is an on/off
  // control that starts off.
  Describe("v4l", "[Device]\nCategory=video\nFriendlyName=Simulated Web Camera\nBus=usb\nVendor=046d\n"
                  "Product=0825\nInterface=00\nV4l2=1\nSource=v4l.yuv\nFormats=160x120@30/YUYV\n"
                  "Controls=" + controls + "\n");
}

// Measures the windows while the advanced settings are open and compares the rectangles after the
// dialogs have closed, so a failed expectation cannot leave a modal dialog waiting for its next
// step.
void CaptureOptionsTest::ExpectAdvancedButtonRows(const std::vector<std::vector<int>>& rows) {
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  RECT box{}, ok{};
  std::vector<int> shown;
  std::map<int, RECT> at;
  // The click is posted because the advanced settings are modal: a sent click would not return
  // until they closed, and the step that closes them comes after this one.
  Run(&dialog, {[&](HWND w) { PostClick(w, CCaptureDlg::kAdvancedId); },
                [&](HWND) {
                  // The step's own window argument is left unnamed; the nested dialog is found as
                  // the active window while it is open.
                  HWND advanced = GetActiveWindow();
                  GetWindowRect(GetDlgItem(advanced, CCaptureAdv::kDriverInfoId), &box);
                  GetWindowRect(GetDlgItem(advanced, IDOK), &ok);
                  for (int id : {CCaptureAdv::kDisplayId, CCaptureAdv::kFormatId, CCaptureAdv::kSourceId,
                                 CCaptureAdv::kAudioSourceId, CCaptureAdv::kTunerId, CCaptureAdv::kEncoderId}) {
                    HWND button = GetDlgItem(advanced, id);
                    // A button that was not created and one that is merely hidden count the same:
                    // neither gets an entry in the list or a rectangle in the map.
                    if (!button || !IsWindowVisible(button)) continue;
                    shown.push_back(id);
                    GetWindowRect(button, &at[id]);
                  }
                  Click(advanced, IDOK);
                },
                [&](HWND w) { Click(w, IDCANCEL); }});
  std::vector<int> expected;
  for (const auto& row : rows) expected.insert(expected.end(), row.begin(), row.end());
  // Both lists are sorted so that this comparison is about which buttons show, not their order.
  // The order within and between rows is checked by the positions below.
  std::sort(expected.begin(), expected.end());
  std::sort(shown.begin(), shown.end());
  // This has to end the helper on a mismatch: the map's operator[] below would quietly create an
  // all-zero rectangle for a button that was not measured.
  ASSERT_EQ(shown, expected);
  // The lower edge that the next row must clear: first that of the driver box, then that of each
  // row as it is passed.
  LONG above = box.bottom;
  for (const auto& row : rows) {
    const RECT& first = at[row.front()];
    EXPECT_EQ(first.left, box.left) << "the row of " << row.front() << " begins at the driver box's edge";
    EXPECT_GT(first.top, above);
    // The gap above a row must be smaller than one button's height, so a row of hidden buttons
    // left empty in between would fail here.
    EXPECT_LT(first.top - above, first.bottom - first.top) << "the row of " << row.front() << " stands just below";
    for (size_t i = 1; i < row.size(); ++i) {
      const RECT& before = at[row[i - 1]];
      const RECT& next = at[row[i]];
      EXPECT_EQ(next.top, before.top) << row[i] << " stands in the row of " << row.front();
      EXPECT_GT(next.left, before.right);
      // The gap between neighbours must be under a quarter of the left button's width: beside a
      // button 80 wide, the next has to begin less than 20 further right. A hidden button's empty
      // place would be wider than that.
      EXPECT_LT(next.left - before.right, (before.right - before.left) / 4)
          << row[i] << " stands beside " << row[i - 1];
    }
    above = first.bottom;
  }
  // OK shares the box's right edge and lies below the top of the last row's first button's lower
  // edge, whatever number of rows there is.
  EXPECT_EQ(ok.right, box.right);
  EXPECT_GT(ok.top, above) << "OK stands below the buttons";
}

// Each case clicks boxes in a fresh dialog and compares the whole flag word, so a bit set by
// mistake fails as surely as one missing.
TEST_F(CaptureOptionsTest, TheCheckedOptionsAreStoredSceneDetectionInTheModesOwnBit) {
  struct Case {
    int mode;
    std::vector<int> clicks;
    int32_t flags;
    int32_t cut;
  };
  // In analog mode 0x22 is scene detection (0x20) together with takes (0x02). The DV case gives
  // 0x05, so the same scene box does not set 0x20 there. The ad search with cut markers gives the
  // flag 0x08 and moves the cut setting from 2 to 1.
  const Case cases[] = {
      {kCaptureOptionsAnalog, {CCaptureOptions::kScenesId, CCaptureOptions::kTakesId}, 0x22, 2},
      {kCaptureOptionsDV, {CCaptureOptions::kScenesId, CCaptureOptions::kImportId}, 0x05, 2},
      {kCaptureOptionsAnalog, {CCaptureOptions::kCommercialsId, CCaptureOptions::kCutMarkersId}, 0x08, 1},
      {kCaptureOptionsDV, {CCaptureOptions::kChaptersId}, 0x10, 2},
  };
  for (const Case& c : cases) {
    // The trace shows the flags in decimal: a failure in the 0x22 case is reported under 34.
    SCOPED_TRACE(c.flags);
    ProgramSettings.CaptureOptionFlags = 0;
    // The cut starts at 2 in every case, so the 1 expected in the third case can come only from
    // its own clicks and the others show that the setting is left alone.
    ProgramSettings.CommercialCut = 2;
    CCaptureOptions options(c.mode, frame_);
    // The steps are armed before DoModal, which does not return until one of them has closed the
    // dialog.
    jxtest::ModalSteps::Arm({[&](HWND w) {
      for (int id : c.clicks) Click(w, id);
      Click(w, IDOK);
    }});
    EXPECT_EQ(options.DoModal(), IDOK);
    EXPECT_EQ(ProgramSettings.CaptureOptionFlags, c.flags);
    EXPECT_EQ(ProgramSettings.CommercialCut, c.cut);
  }
  // Cancel keeps what was stored.
  CCaptureOptions options(kCaptureOptionsAnalog, frame_);
  // The last case left 0x10 stored. The click changes the chapter box in the dialog, and the
  // stored word must still read 0x10 after Cancel.
  jxtest::ModalSteps::Arm({[&](HWND w) {
    Click(w, CCaptureOptions::kChaptersId);
    Click(w, IDCANCEL);
  }});
  EXPECT_EQ(options.DoModal(), IDCANCEL);
  EXPECT_EQ(ProgramSettings.CaptureOptionFlags, 0x10);
}

TEST_F(CaptureOptionsTest, ChapterMarkersTurnSceneDetectionAndTheAdSearchOff) {
  // 0x20 is the scene detection bit of the analog mode, so the dialog opens with that box already
  // checked.
  ProgramSettings.CaptureOptionFlags = 0x20;
  CCaptureOptions options(kCaptureOptionsAnalog, frame_);
  std::vector<bool> before, chapters;
  jxtest::ModalSteps::Arm({[&](HWND w) {
    auto enabled = [w](int id) { return IsWindowEnabled(GetDlgItem(w, id)) != FALSE; };
    // With scene detection on, takes can be chosen and chapter markers cannot. Cut markers are
    // disabled too, as the ad search they belong to is off.
    before = {IsChecked(w, CCaptureOptions::kScenesId), enabled(CCaptureOptions::kTakesId),
              enabled(CCaptureOptions::kChaptersId), enabled(CCaptureOptions::kCutMarkersId)};
    Click(w, CCaptureOptions::kScenesId);  // off: the chapter markers may be chosen
    Click(w, CCaptureOptions::kChaptersId);
    // Once chapter markers are chosen the lock works the other way: scene detection and the ad
    // search are disabled, and the chapter settings button becomes available.
    chapters = {enabled(CCaptureOptions::kScenesId), enabled(CCaptureOptions::kCommercialsId),
                enabled(CCaptureOptions::kChapterSettingsId)};
    Click(w, IDCANCEL);
  }});
  options.DoModal();
  EXPECT_EQ(before, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(chapters, (std::vector<bool>{false, false, true}));
}

TEST_F(CaptureOptionsTest, TheCapacityHintComesWithTheFirstDiscTypeChangeOnly) {
  CCaptureOptions options(kCaptureOptionsAnalog, frame_);
  jxtest::ModalSteps::Arm({[&](HWND w) {
    Click(w, CCaptureOptions::kBurnId);
    // Two changes of the disc type follow the burn box, yet one message is expected in the end.
    // The second choice also differs from the first, so the stored value shows which one counted.
    Choose(w, CCaptureOptions::kDiscTypeId, 3);
    Choose(w, CCaptureOptions::kDiscTypeId, 1);
    Click(w, IDOK);
  }});
  EXPECT_EQ(options.DoModal(), IDOK);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Please check inserted disc's capacity.\nPressing \"OK\" or ending timer "
                                              "recording starts disc burning immediately!"});
  // The member is read after the window is gone; the options object outlives its dialog, and the
  // caller learns of the burn request from it.
  EXPECT_TRUE(options.m_bBurnImmediately);
  EXPECT_EQ(ProgramSettings.DirectBurnTypeSetting, 1);
}

TEST_F(CaptureOptionsTest, ATimerRecordingToBurnStopsAtItsLimitAndClosesTheDialog) {
  // The dialog's graph runs on its own clock: the minute is a real one, of
  // five small pictures a second.
  DescribeCamera(5);
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  Run(&dialog, {
                   [&](HWND w) { PostClick(w, CCaptureDlg::kEditAfterId); },
                   [&](HWND) {
                     // The options dialog is opened from the capture dialog here, so its burn
                     // choice has to travel back to the capture dialog, which the next step
                     // checks.
                     HWND options = GetActiveWindow();
                     Click(options, CCaptureOptions::kBurnId);
                     Click(options, IDOK);
                   },
                   [&](HWND w) {
                     EXPECT_TRUE(dialog.IsBurnAfterRecording());
                     Click(w, CCaptureDlg::kTimeLimitId);
                     // Checking the time limit leaves its value at 1, the shortest wait this test
                     // can use without typing a number.
                     EXPECT_EQ(Text(w, CCaptureDlg::kTimeLimitValueId), "1");
                     Click(w, CCaptureDlg::kRecordId);
                     ASSERT_TRUE(dialog.IsRecording());
                     // Declared outside both lambdas so that the text describing a timeout can
                     // report the figures last read by the condition.
                     CaptureStatistics statistics{};
                     EXPECT_TRUE(jxtest::WaitFor(
                         "a minute recorded",
                         [&] {
                           dialog.Controller()->GetVideoStatistics(&statistics);
                           // Stream time counts in units of 100 nanoseconds, so a minute is 60 *
                           // 10000000 = 600000000. At five pictures a second that is about 300
                           // frames; the 150 seconds allowed leave room for a slow machine.
                           return statistics.streamTime > 60 * 10000000LL;
                         },
                         [&] {
                           return std::to_string(statistics.frames) + " frames, " +
                                  std::to_string(statistics.streamTime) + " stream time";
                         },
                         {}, std::chrono::seconds(150)));
                     EXPECT_TRUE(dialog.IsRecording()) << "the limit is found by the dialog's timer";
                     // The next tick of the dialog's timer finds the limit passed.
                     JxAdvanceClock(100);
                     // Pumping delivers the timer message that became due with the 100 ms step.
                     // The dialog then stops the recording and closes itself, which is why no
                     // later step clicks OK.
                     JxPumpMessages();
                   },
               });
  EXPECT_EQ(dialog.GetRecordItemCount(), 1);
  RecordItem* item = nullptr;
  ASSERT_TRUE(dialog.GetRecordItem(0, &item));
  EXPECT_TRUE(dialog.IsRecordItemFinished(item));
  EXPECT_TRUE(dialog.IsAutomaticRecording());
  EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd())) << "the dialog closed itself";
  const std::string hint = "Please check inserted disc's capacity.\nPressing \"OK\" or ending timer recording starts "
                           "disc burning immediately!";
  // Comparing with the complete list also says that nothing else was told during the minute, such
  // as a warning about disc space or a failed recording.
  EXPECT_EQ(Shown(), (std::vector<std::string>{hint, hint}));
}

TEST_F(CaptureOptionsTest, TheAdvancedSettingsShowTheDriverFactsAndOnlyTheDialogsTheDeviceHas) {
  // The base class's version is named because the driver lines go in as its fourth argument, which
  // this fixture's overload does not take.
  CaptureDialogTest::DescribeCamera("webcam", "Simulated Camera", 30,
                                    "DriverProvider=Simulated Devices\nDriverDesc=Simulated Camera\n");
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  std::string shown;
  std::vector<bool> visible;
  Run(&dialog, {[&](HWND w) { PostClick(w, CCaptureDlg::kAdvancedId); },
                [&](HWND) {
                  ASSERT_NE(dialog.Controller(), nullptr);
                  HWND advanced = GetActiveWindow();
                  shown = Text(advanced, CCaptureAdv::kDriverInfoId);
                  for (int id : {CCaptureAdv::kDisplayId, CCaptureAdv::kFormatId, CCaptureAdv::kSourceId,
                                 CCaptureAdv::kAudioSourceId, CCaptureAdv::kTunerId, CCaptureAdv::kEncoderId})
                    visible.push_back(IsWindowVisible(GetDlgItem(advanced, id)) != FALSE);
                  Click(advanced, IDOK);
                },
                [&](HWND w) {
                  // Opening the advanced settings may interrupt the picture, so the preview is
                  // checked again after they close.
                  EXPECT_TRUE(dialog.IsPreviewing()) << "the preview runs again";
                  Click(w, IDCANCEL);
                }});
  EXPECT_NE(shown.find("\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("046D"), std::string::npos) << "the device instance names the vendor: " << shown;
  // The simulated camera has no dialogs of its own; "Source..." stays, disabled.
  EXPECT_EQ(visible, (std::vector<bool>{false, false, true, false, false, false}));
}

// Walks through nested modal dialogs: capture dialog, advanced settings, input page, advanced
// settings, tuner page, and back out. Each step acts on the dialog that is on top at that moment,
// so the order of the steps is the order of opening and closing.
TEST_F(CaptureOptionsTest, ATvCardsAdvancedSettingsOpenItsInputAndTunerPages) {
  DescribeTvCard();
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  std::vector<bool> visible, enabled;
  bool inputControls = false;
  std::string sourceCaption, tunerCaption, channel;
  std::vector<std::string> inputs;
  Run(&dialog, {[&](HWND w) {
                  inputControls = IsWindowVisible(GetDlgItem(w, CCaptureDlg::kNextInputId)) &&
                                  IsWindowVisible(GetDlgItem(w, CCaptureDlg::kTunerSettingsId));
                  PostClick(w, CCaptureDlg::kAdvancedId);
                },
                [&](HWND) {
                  HWND advanced = GetActiveWindow();
                  for (int id : {CCaptureAdv::kSourceId, CCaptureAdv::kAudioSourceId, CCaptureAdv::kTunerId}) {
                    visible.push_back(IsWindowVisible(GetDlgItem(advanced, id)) != FALSE);
                    // Visibility and enabled state are recorded separately because they differ:
                    // the audio source button is hidden for this card and still counts as enabled.
                    enabled.push_back(IsWindowEnabled(GetDlgItem(advanced, id)) != FALSE);
                  }
                  PostClick(advanced, CCaptureAdv::kSourceId);
                },
                [&](HWND) {
                  HWND page = GetActiveWindow();
                  char text[64] = {};
                  GetWindowText(page, text, sizeof text);
                  sourceCaption = text;
                  inputs = Entries(page, kCrossbarInputList);
                  // Entry 2 is "2: Video SVideo" in the list read just before. OK applies it, and
                  // the last step finds the controller's current input to be S-Video.
                  Choose(page, kCrossbarInputList, 2);
                  Click(page, IDOK);
                },
                [&](HWND) { PostClick(GetActiveWindow(), CCaptureAdv::kTunerId); },
                [&](HWND) {
                  HWND page = GetActiveWindow();
                  char text[64] = {};
                  GetWindowText(page, text, sizeof text);
                  tunerCaption = text;
                  channel = Text(page, kTunerChannelEdit);
                  // The tuner page is cancelled, since its caption and channel are all the test
                  // needs. The channel is checked only for being present, not for a particular
                  // number.
                  Click(page, IDCANCEL);
                },
                [&](HWND) { Click(GetActiveWindow(), IDOK); },
                [&](HWND w) {
                  EXPECT_EQ(dialog.Controller()->GetCurrentVideoInputType(), PhysConn_Video_SVideo);
                  Click(w, IDCANCEL);
                }});
  EXPECT_TRUE(inputControls) << "a card with a crossbar shows its input and tuner buttons";
  EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(sourceCaption, "Simulated TV Card");
  EXPECT_EQ(inputs, (std::vector<std::string>{"0: Video Tuner", "1: Video Composite", "2: Video SVideo"}));
  EXPECT_EQ(tunerCaption, "Simulated TV Card");
  EXPECT_FALSE(channel.empty());
}

// A Video4Linux camera's own controls: "Display..." shows for it and opens
// the page of its controls, whose change reaches the camera at once.
TEST_F(CaptureOptionsTest, AVideo4LinuxCamerasControlsAreOnThePageOfItsDisplayButton) {
  ASSERT_NO_FATAL_FAILURE(DescribeVideo4LinuxCamera("Brightness:0:255:128;Backlight Compensation:bool:0"));
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  bool display = false;
  std::vector<std::string> names;
  Run(&dialog, {[&](HWND w) { PostClick(w, CCaptureDlg::kAdvancedId); },
                [&](HWND) {
                  HWND advanced = GetActiveWindow();
                  display = IsWindowVisible(GetDlgItem(advanced, CCaptureAdv::kDisplayId)) != FALSE;
                  PostClick(advanced, CCaptureAdv::kDisplayId);
                },
                [&](HWND) {
                  HWND page = GetActiveWindow();
                  // The two names come from different places: the slider has a separate name
                  // label, while the on/off control carries its name as the text of its own field.
                  names = {Text(page, kDeviceControlsName), Text(page, kDeviceControlsField + 1)};
                  // The key presses of the next step go to whichever window has the focus, so the
                  // slider must have it first.
                  SetFocus(GetDlgItem(page, kDeviceControlsField));
                },
                // The slider a step to the right.
                [](HWND) {
                  // One press and release moves the slider by one, from the described start value
                  // of 128 to the 129 read back at the end.
                  JxInputKey(VK_RIGHT, true);
                  JxInputKey(VK_RIGHT, false);
                },
                [&](HWND) { Click(GetActiveWindow(), IDOK); },
                [&](HWND) { Click(GetActiveWindow(), IDOK); },
                [&](HWND w) {
                  JxComPtr<IJxDeviceControls> controls;
                  ASSERT_NE(dialog.Controller(), nullptr);
                  // The value is asked of the capture filter itself and not of the page, so it
                  // shows what arrived at the device.
                  ASSERT_EQ(dialog.Controller()->CaptureFilter()->QueryInterface(IID_IJxDeviceControls,
                                                                                 controls.ReceiveVoid()),
                            S_OK);
                  LONG brightness = 0;
                  EXPECT_EQ(controls->GetValue(V4L2_CID_BRIGHTNESS, &brightness), S_OK);
                  EXPECT_EQ(brightness, 129);
                  Click(w, IDCANCEL);
                }});
  EXPECT_TRUE(display);
  EXPECT_EQ(names, (std::vector<std::string>{"Brightness", "Backlight Compensation"}));
}

// The advanced settings' buttons: a TV card's "Source..." and "Tuner..." side
// by side, a camera's "Display..." under its "Source...".
TEST_F(CaptureOptionsTest, ATvCardsSourceAndTunerButtonsStandSideBySideWithoutHoles) {
  DescribeTvCard();
  // One inner list is one row: both buttons are expected at the same height, with the tuner button
  // to the right.
  ExpectAdvancedButtonRows({{CCaptureAdv::kSourceId, CCaptureAdv::kTunerId}});
}

TEST_F(CaptureOptionsTest, ACamerasDisplayButtonStandsJustUnderItsSourceButton) {
  ASSERT_NO_FATAL_FAILURE(DescribeVideo4LinuxCamera("Brightness:0:255:128"));
  // Two inner lists are two rows, so the second button has to start again at the driver box's left
  // edge.
  ExpectAdvancedButtonRows({{CCaptureAdv::kSourceId}, {CCaptureAdv::kDisplayId}});
}

// The starter lambda captures nothing, so the calls it sees and the answer it gives pass through
// these two globals.
std::vector<std::vector<std::string>> g_started;
bool g_startWorks = true;

TEST_F(CaptureOptionsTest, TheSoundMixerIsStartedByItsPathWithAnArgumentListOrItsAbsenceIsTold) {
  g_started.clear();
  // The starter is replaced before the first call, so no real program runs while the calls are
  // recorded. Each record holds the path first and then the arguments, which keeps an argument
  // apart from the path.
  const SoundMixerStarter before = SetSoundMixerStarter([](const std::string& path, const std::vector<std::string>& a) {
    std::vector<std::string> call{path};
    call.insert(call.end(), a.begin(), a.end());
    g_started.push_back(call);
    return g_startWorks;
  });
  // Results above 32 mean success and those up to 32 failure, the convention of ShellExecute.
  EXPECT_GT(OpenSoundMixer(), 32);
  EXPECT_EQ(g_started, (std::vector<std::vector<std::string>>{{"/usr/bin/pavucontrol", "--tab=2"}}));
  g_started.clear();
  g_startWorks = false;
  EXPECT_LE(OpenSoundMixer(), 32);
  // When the start with "--tab=2" fails, the mixer is tried once more without arguments. The
  // message comes after both attempts have failed, and once for the two.
  EXPECT_EQ(g_started, (std::vector<std::vector<std::string>>{{"/usr/bin/pavucontrol", "--tab=2"},
                                                              {"/usr/bin/pavucontrol"}}));
  // The flag is a global that outlives the test, so it is set back for a repeated run in the same
  // process.
  g_startWorks = true;
  SetSoundMixerStarter(before);
  EXPECT_EQ(Shown(), std::vector<std::string>{"No sound mixer found! \nPlease install the volume control "
                                              "(pavucontrol)."});
  // The platform starts only an executable file at that path.
  requesters_->Clear();
  // With the real starter back in place, this part runs only where the program is not installed;
  // elsewhere it would open a mixer window on the machine.
  if (!fs::exists(kSoundMixerProgram)) {
    EXPECT_LE(OpenSoundMixer(), 32);
    EXPECT_EQ(Shown().size(), 1u);
  }
}

}  // namespace
}  // namespace capturedlgtest
