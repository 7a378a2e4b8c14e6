// A TV card's pages through the capture controller: which pages a device
// has (its crossbars' and its tuner's), the crossbar page routing an input
// at once and Cancel routing it back, the second crossbar's page for the
// sound inputs, and the tuner page tuning by its arrows and its edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/SourcePages.h"
#include "outside/devices/sim/SimulatedTvCard.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/UpDownControl.h"
#include "support/ModalSteps.h"

namespace {

using capturefix::SimulatedCaptureTest;

// Describes the simulated card in lines of key and value. Only channel 3 carries a signal, which
// the tuner test uses to tell "Signal: none" on channel 2 from a received station on 3.
constexpr const char* kTvCard = "Inputs=tuner,composite,svideo\nAudioInputs=tuner,line\nChannels=2-5\n"
                                "Channel3=signal\n";

// Gives each test an owner window for the modal pages, a manually driven clock and at most one
// controller, held in controller_. The static helpers read and operate an open page from within
// the armed steps.
class SourcePagesTest : public SimulatedCaptureTest {
 protected:
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    owner_ = CreateWindowEx(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    JxUseManualClock(true);
  }
  // Unused steps are disarmed first, so they cannot act on a later test's dialog. The controller
  // is shut down and released while the owner window and the simulated devices still exist.
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    JxUseManualClock(false);
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    DestroyWindow(owner_);
    SimulatedCaptureTest::TearDown();
  }
  // The card must be described before the controller binds to the first video device. The new
  // controller overwrites controller_, so a test that opens several cards has to shut down and
  // release the previous one itself.
  CDirectShowController* Open(const std::string& card) {
    DescribeCamera("card", "Simulated TV Card", card);
    controller_ = capturefix::BindFirstVideoDevice(CreateCaptureController(nullptr, 0));
    controller_->SetDeviceName("Simulated TV Card");
    return controller_;
  }
  // Works for combo boxes as well as for labels and edits: for a drop-down list, the text is that
  // of the selected entry.
  static std::string Text(HWND dialog, int id) {
    char text[128] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  // Reads the entries of a combo box in list order, so a test can check both which inputs are
  // offered and how they are sorted.
  static std::vector<std::string> Entries(HWND dialog, int id) {
    std::vector<std::string> entries;
    HWND list = GetDlgItem(dialog, id);
    const LRESULT count = SendMessage(list, CB_GETCOUNT, 0, 0);
    for (LRESULT at = 0; at < count; ++at) {
      char text[64] = {};
      SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }
  // Sends a press and a release to whichever control has the focus, so a step must set the focus
  // beforehand.
  static void Key(UINT vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
  }
  // Asks the tuner itself and not the page, which shows whether an edit was really carried out. It
  // gives 0 when there is no tuner.
  LONG Channel() {
    JxComPtr<IAMTVTuner> tuner;
    // GetTVTuner hands over a reference, which Attach takes without adding another.
    tuner.Attach(controller_->GetTVTuner());
    LONG channel = 0, video = 0, audio = 0;
    if (tuner) tuner->get_Channel(&channel, &video, &audio);
    return channel;
  }

  HWND owner_ = nullptr;
  CDirectShowController* controller_ = nullptr;
};

TEST_F(SourcePagesTest, ACardHasThePagesOfItsCrossbarsAndTunerACameraNone) {
  struct Case {
    const char* card;
    DWORD pages;
  } cases[] = {
      {"", 0},
      {kTvCard, kPagesCrossbar | kPagesTuner},
      {"Inputs=tuner,composite\nAudioInputs=tuner,line\nAudioCrossbar=1\nChannels=2-5\n",
       kPagesCrossbar | kPagesSecondCrossbar | kPagesTuner},
      // A Video4Linux card: its node's inputs and tuner; a camera's one input is no crossbar.
      {"V4l2=1\nFormats=160x120@30/YUYV\nInputs=tuner,composite\nAudioInputs=tuner,line\n",
       kPagesCrossbar | kPagesTuner},
      {"V4l2=1\nFormats=160x120@30/YUYV\n", 0},
  };
  // Each card gets its own controller. A page whose flag is missing must also refuse to open with
  // E_NOINTERFACE, so the flags and the pages cannot drift apart.
  for (const Case& c : cases) {
    Open(c.card);
    EXPECT_EQ(controller_->UpdatePropertyPageFlags(), 1);
    EXPECT_EQ(controller_->PropertyPageFlags(), c.pages) << c.card;
    if (!(c.pages & kPagesTuner)) {
      EXPECT_EQ(controller_->ShowTunerPage(owner_), E_NOINTERFACE) << c.card;
    }
    if (!(c.pages & kPagesSecondCrossbar)) {
      EXPECT_EQ(controller_->ShowAudioSourcePage(owner_), E_NOINTERFACE) << c.card;
    }
    // The missing parent is reported as E_FAIL for every card, including those with no crossbar at
    // all.
    EXPECT_EQ(controller_->ShowVideoSourcePage(nullptr), E_FAIL) << "no parent";
    controller_->Shutdown();
    controller_->Release();
    // Cleared so that TearDown does not release the same controller again after the last case.
    controller_ = nullptr;
  }
}

TEST_F(SourcePagesTest, TheCrossbarPageRoutesTheChosenInputAtOnceAndCancelRoutesItBack) {
  Open(kTvCard);
  ASSERT_EQ(controller_->GetCurrentVideoInputType(), PhysConn_Video_Tuner);
  std::string caption, output0, output1;
  std::vector<std::string> videoInputs, audioInputs;
  LONG routedDuringPage = -1;
  std::string shownAfterStep;
  // The steps are armed before the page is opened, because ShowVideoSourcePage returns only once
  // the page has closed. They run in order with the page's window, and what they collect is
  // checked afterwards.
  jxtest::ModalSteps::Arm({[&](HWND page) {
                             char text[64] = {};
                             GetWindowText(page, text, sizeof text);
                             caption = text;
                             output0 = Text(page, kCrossbarOutputName);
                             // Control ids run on by one per crossbar output: the base id belongs
                             // to the video decoder and the next one to the audio decoder. The
                             // input lists are numbered the same way.
                             output1 = Text(page, kCrossbarOutputName + 1);
                             videoInputs = Entries(page, kCrossbarInputList);
                             audioInputs = Entries(page, kCrossbarInputList + 1);
                             SetFocus(GetDlgItem(page, kCrossbarInputList));
                           },
                           [](HWND) { Key(VK_DOWN); },
                           [&](HWND page) {
                             // Read in a step of its own, after the one that pressed the key, so
                             // that the page has handled the key and routed the input by then.
                             routedDuringPage = controller_->GetCurrentVideoInputType();
                             shownAfterStep = Text(page, kCrossbarInputList);
                             // Posted and not sent, so the step returns before the page begins to
                             // close.
                             PostMessage(page, WM_COMMAND, IDCANCEL, 0);
                           }});
  EXPECT_EQ(controller_->ShowVideoSourcePage(owner_), S_FALSE);
  EXPECT_EQ(caption, "Simulated TV Card");
  EXPECT_EQ(output0, "0: Video Decoder");
  EXPECT_EQ(output1, "1: Audio Decoder");
  // Only the inputs that can reach an output are offered to it.
  EXPECT_EQ(videoInputs, (std::vector<std::string>{"0: Video Tuner", "1: Video Composite", "2: Video SVideo"}));
  // Inputs are numbered over the whole crossbar. The three video inputs take 0 to 2, so the sound
  // inputs begin at 3 in their own list.
  EXPECT_EQ(audioInputs, (std::vector<std::string>{"3: Audio Tuner", "4: Audio Line"}));
  EXPECT_EQ(routedDuringPage, PhysConn_Video_Composite) << "the preview shows the input while the page is open";
  EXPECT_EQ(shownAfterStep, "1: Video Composite");
  EXPECT_EQ(controller_->GetCurrentVideoInputType(), PhysConn_Video_Tuner) << "Cancel routes the tuner back";

  // Cancel has put the tuner, entry 0, back, so two presses of the down key lead past composite to
  // SVideo, entry 2. This would fail if the first page had left its routing in place.
  jxtest::ModalSteps::Arm({[](HWND page) { SetFocus(GetDlgItem(page, kCrossbarInputList)); },
                           [](HWND) {
                             Key(VK_DOWN);
                             Key(VK_DOWN);
                           },
                           [](HWND page) { PostMessage(page, WM_COMMAND, IDOK, 0); }});
  EXPECT_EQ(controller_->ShowVideoSourcePage(owner_), S_OK);
  EXPECT_EQ(controller_->GetCurrentVideoInputType(), PhysConn_Video_SVideo) << "OK keeps it";
}

TEST_F(SourcePagesTest, TheAudioSourcePageRoutesTheSecondCrossbarsSoundInputs) {
  Open("Inputs=tuner,composite\nAudioInputs=tuner,line\nAudioCrossbar=1\nChannels=2-5\n");
  // Starting from the tuner makes the later change to the line input visible and fixes the entry
  // from which the down key moves.
  ASSERT_EQ(controller_->SelectAudioInput(PhysConn_Audio_Tuner), 1);
  std::vector<std::string> inputs;
  jxtest::ModalSteps::Arm({[&](HWND page) {
                             inputs = Entries(page, kCrossbarInputList);
                             SetFocus(GetDlgItem(page, kCrossbarInputList));
                           },
                           [](HWND) { Key(VK_DOWN); },
                           [](HWND page) { PostMessage(page, WM_COMMAND, IDOK, 0); }});
  EXPECT_EQ(controller_->ShowAudioSourcePage(owner_), S_OK);
  // The second crossbar numbers its pins from 0 again and has only sound inputs, unlike the single
  // crossbar above, where the same inputs are 3 and 4.
  EXPECT_EQ(inputs, (std::vector<std::string>{"0: Audio Tuner", "1: Audio Line"}));
  EXPECT_EQ(controller_->GetCurrentAudioInputType(77), PhysConn_Audio_Line);
}

TEST_F(SourcePagesTest, TheTunerPageTunesByItsArrowsAndItsEditAndCancelTunesBack) {
  Open(kTvCard);
  // Sets the channel that Cancel must bring back. It has no signal, so the first signal text
  // differs from the one read after the step up to channel 3.
  ASSERT_EQ(controller_->SetChannel(2), S_OK);
  std::vector<std::string> shown;
  jxtest::ModalSteps::Arm({[&](HWND page) {
                             shown.push_back(Text(page, kTunerChannelEdit));
                             shown.push_back(Text(page, kTunerInputList));
                             shown.push_back(Text(page, kTunerSignalText));
                             SetFocus(GetDlgItem(page, kTunerChannelEdit));
                           },
                           // A click on the upper arrow.
                           [](HWND page) {
                             RECT r{};
                             GetWindowRect(GetDlgItem(page, kTunerChannelArrows), &r);
                             // A point two pixels below the top edge, in the middle of the width,
                             // falls on the upper of the two stacked arrows, the one that raises
                             // the channel.
                             const POINT at{(r.left + r.right) / 2, r.top + 2};
                             JxInputMouseButton(at, VK_LBUTTON, true);
                             JxInputMouseButton(at, VK_LBUTTON, false);
                           },
                           [&](HWND page) {
                             shown.push_back(Text(page, kTunerChannelEdit));
                             shown.push_back(Text(page, kTunerFrequencyText));
                             shown.push_back(Text(page, kTunerSignalText));
                             shown.push_back(std::to_string(Channel()));
                             // Past the tuner's last channel: the one tuned stays.
                             SetDlgItemText(page, kTunerChannelEdit, "9");
                             // Moving the focus away makes the page take the typed text. 9 lies
                             // outside channels 2 to 5, so the edit returns to 3, as the next step
                             // reads.
                             SetFocus(GetDlgItem(page, kTunerInputList));
                           },
                           [&](HWND page) {
                             shown.push_back(Text(page, kTunerChannelEdit));
                             // The edit needs the focus again before 5 is typed, since the page
                             // takes the text when the focus leaves it.
                             SetFocus(GetDlgItem(page, kTunerChannelEdit));
                             SetDlgItemText(page, kTunerChannelEdit, "5");
                             SetFocus(GetDlgItem(page, kTunerInputList));
                           },
                           [&](HWND) {
                             shown.push_back(std::to_string(Channel()));
                             // The focus is on the input list after the previous step, so the key
                             // moves its selection from "Cable" to "Antenna".
                             Key(VK_DOWN);  // "Antenna"
                           },
                           [&](HWND page) {
                             shown.push_back(Text(page, kTunerInputList));
                             PostMessage(page, WM_COMMAND, IDCANCEL, 0);
                           }});
  EXPECT_EQ(controller_->ShowTunerPage(owner_), S_FALSE);
  // In step order: three texts at opening, four after the arrow click, "3" for the refused 9, "5"
  // from the tuner and the new input type.
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "Cable", "Signal: none", "3", "Frequency: 55.250 MHz",
                                             "Signal: station received", "3", "3", "5", "Antenna"}));
  EXPECT_EQ(Channel(), 2) << "Cancel tunes the channel the page opened with";
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(controller_->GetTVTuner());
  LONG input = -1;
  ASSERT_TRUE(tuner);
  tuner->get_InputType(0, &input);
  // Cancel restores the input type as well as the channel; the page had changed it to antenna.
  EXPECT_EQ(input, TunerInputCable);

  // Enter takes the channel typed.
  jxtest::ModalSteps::Arm({[](HWND page) {
                             SetFocus(GetDlgItem(page, kTunerChannelEdit));
                             SetDlgItemText(page, kTunerChannelEdit, "4");
                           },
                           [](HWND) { Key(VK_RETURN); }});
  // Return in the edit both tunes and closes the page as OK does, so no message is posted and the
  // channel stays at 4 afterwards.
  EXPECT_EQ(controller_->ShowTunerPage(owner_), S_OK);
  EXPECT_EQ(Channel(), 4);
}

}  // namespace
