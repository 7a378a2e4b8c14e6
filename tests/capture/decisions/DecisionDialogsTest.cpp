// "Select source" and "Disc Copy Assistant" driven by clicks in their modal
// loops: each choice sends its command to the main window and keeps the
// choice in the settings; "Close" sends nothing and keeps nothing. And the
// take file names of the audio recording.
#include "capture/decisions/DecisionDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/recordbex/RecordBex.h"
#include "core/memory/ProgramBase.h"
#include "gui/controls/tooltip/CJX_ToolTip.h"
#include "core/settings/ProgramProfile.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/ModalSteps.h"
#include "support/SkinnedControlPixels.h"
#include "support/TestSupport.h"

namespace {

class CommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    (void)lParam;
    return TRUE;
  }
  std::vector<UINT> commands;
};

void Click(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

class DecisionDialogs : public testing::Test {
 protected:
  void SetUp() override {
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("DecisionDialogsTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    frame_ = new CommandFrame;
    ASSERT_TRUE(frame_->Create(nullptr, "Main"));
    app_->m_pMainWnd = frame_;
  }
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    JxUseManualClock(false);
    app_->m_pMainWnd = nullptr;
    JxDestroyThreadWindows();
    app_.reset();
  }
  // Clicks the controls one after the other inside the dialog's modal loop.
  void Run(void (*show)(), std::vector<int> clicks) {
    jxtest::ModalSteps::Arm({[clicks](HWND w) {
      for (int id : clicks) Click(w, id);
    }});
    show();
  }
  std::unique_ptr<CWinApp> app_;
  CommandFrame* frame_ = nullptr;
};

TEST_F(DecisionDialogs, EachSourceSendsItsRecordingCommand) {
  struct Case {
    std::vector<int> clicks;
    UINT command;
    int decision;
  };
  const Case cases[] = {
      {{CRecordDecisionDlg::kAudioId}, 33192, 8},
      {{CRecordDecisionDlg::kDigitalId}, 33311, 2},
      {{CRecordDecisionDlg::kAnalogId}, 33405, 1},
      // "Record DV as MPEG" checked, then digital video: DV as MPEG.
      {{CRecordDecisionDlg::kDvAsMpegCheckId, CRecordDecisionDlg::kDigitalId}, 33419, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    frame_->commands.clear();
    Run(ShowRecordDecisionDialog, c.clicks);
    EXPECT_EQ(std::vector<UINT>{c.command}, frame_->commands);
    EXPECT_EQ(c.decision, ReadProgramIniInt("AudioVideo Record", "RecMode", -1));
  }
}

TEST_F(DecisionDialogs, ClosingTheSourceChoiceSendsAndKeepsNothing) {
  Run(ShowRecordDecisionDialog, {IDCANCEL});
  EXPECT_TRUE(frame_->commands.empty());
  EXPECT_EQ(-1, ReadProgramIniInt("AudioVideo Record", "RecMode", -1));
}

TEST_F(DecisionDialogs, TheCopyChoiceSendsCopyShrinkOrAnalogCopy) {
  const struct {
    int id;
    UINT command;
    int mode;
  } cases[] = {{CCopyDecisionDlg::kShrinkId, 34180, 2},
               {CCopyDecisionDlg::kCopyId, 34179, 1},
               {CCopyDecisionDlg::kAnalogCopyId, 33405, 3}};
  for (const auto& c : cases) {
    frame_->commands.clear();
    Run(ShowCopyDecisionDialog, {c.id});
    EXPECT_EQ(std::vector<UINT>{c.command}, frame_->commands);
    EXPECT_EQ(c.mode, ReadProgramIniInt("Disc", "CopyMode", -1));
  }
  frame_->commands.clear();
  WriteProgramIniInt("Disc", "CopyMode", 7);
  Run(ShowCopyDecisionDialog, {IDCANCEL});
  EXPECT_TRUE(frame_->commands.empty());
  EXPECT_EQ(7, ReadProgramIniInt("Disc", "CopyMode", -1));
}

// The copy assistant's tip comes with its skin, at 200 ms, on when the
// program's tooltip option is; the program's hide-pop-ups message hides it.
TEST_F(DecisionDialogs, TheCopyAssistantsTipFollowsTheTooltipOptionAndHidesOnTheProgramsMessage) {
  const uint32_t saved = InitialSettings.flags;
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option);
    InitialSettings.flags = option ? (saved | 0x8u) : (saved & ~0x8u);
    CCopyDecisionDlg dialog(frame_);
    bool checked = false;
    jxtest::ModalSteps::Arm({[&](HWND w) {
      ASSERT_NE(dialog.m_pToolTip, nullptr);
      ASSERT_NE(dialog.m_pToolTip->GetSafeHwnd(), nullptr);
      EXPECT_EQ(dialog.m_bToolTips, option);
      POINT at{10, 10};
      dialog.m_pToolTip->ShowText("Copy", &at, 0);
      ::SendMessage(w, 1186, 0, 0);
      EXPECT_FALSE(::IsWindowVisible(dialog.m_pToolTip->GetSafeHwnd()));
      checked = true;
      Click(w, IDCANCEL);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
  }
  InitialSettings.flags = saved;
}

// The big buttons stand in template places taller than the skin's button
// picture: each face is made to its whole place, the frame's light line on
// its top row and left column and its shadow line on its bottom row, so that
// no rows of the place are left to anything but the button.
template <typename Dialog>
void ExpectTheBigButtonsFacesFillTheirPlaces(CWnd* owner, std::vector<int> ids) {
  Dialog dialog(owner);
  ASSERT_TRUE(dialog.Create(Dialog::IDD, owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  const HWND d = dialog.GetSafeHwnd();
  const QImage shown = jxtest::RepaintedWindow(d);
  const QRgb light = qRgb(104, 112, 128), dark = qRgb(24, 28, 36);
  for (int id : ids) {
    HWND button = ::GetDlgItem(d, id);
    auto* skinned = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(button));
    ASSERT_NE(skinned, nullptr) << id;
    RECT client{}, place{};
    ::GetClientRect(button, &client);
    ::GetWindowRect(button, &place);
    ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&place), 2);
    // The case this guards: a place taller than the 22-pixel picture.
    EXPECT_GT(place.bottom - place.top, 22) << id;
    const RECT face = skinned->GetFaceRect(client);
    EXPECT_EQ(client.bottom - client.top, face.bottom - face.top) << id;
    const int x = (place.left + place.right) / 2, y = (place.top + place.bottom) / 2;
    EXPECT_EQ(shown.pixel(x, place.top) & 0xFFFFFF, light & 0xFFFFFF) << id << ": the top row";
    EXPECT_EQ(shown.pixel(x, place.bottom - 1) & 0xFFFFFF, dark & 0xFFFFFF) << id << ": the bottom row";
    EXPECT_EQ(shown.pixel(place.left, y) & 0xFFFFFF, light & 0xFFFFFF) << id << ": the left column";
  }
  dialog.DestroyWindow();
}

TEST_F(DecisionDialogs, TheBigButtonsFacesFillTheirPlaces) {
  {
    SCOPED_TRACE("Disc Copy Assistant");
    ExpectTheBigButtonsFacesFillTheirPlaces<CCopyDecisionDlg>(
        frame_, {CCopyDecisionDlg::kCopyId, CCopyDecisionDlg::kShrinkId, CCopyDecisionDlg::kAnalogCopyId});
  }
  {
    SCOPED_TRACE("Select source");
    ExpectTheBigButtonsFacesFillTheirPlaces<CRecordDecisionDlg>(
        frame_, {CRecordDecisionDlg::kDigitalId, CRecordDecisionDlg::kAnalogId, CRecordDecisionDlg::kAudioId});
  }
}

TEST(TakeFileNames, NameOfTheTrackFileWithMAndTheModeExtension) {
  InstallSampleEngineServices();
  ASSERT_EQ(InitProgramBase(), 1);
  const std::string folder = jxtest::ScratchDir("takes").string();
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_DirName = folder.c_str();
  params.npp_FileName = "Take3.HDP";
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE;
  ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_TRUE(projekt);
  std::snprintf(FirstTrack(projekt)->si_Extension->fsi_Name, kSampleNameSize, "%s/Take3.wav", folder.c_str());
  char name[260] = "";
  BuildTakeFileName(projekt, name, 0, 2, false);
  EXPECT_EQ(folder + "/Take3M.HDP", name);
  BuildTakeFileName(projekt, name, 0, 1, true);
  EXPECT_EQ(folder + "/Take3.RAP", name);
  char untouched[260] = "kept";
  BuildTakeFileName(nullptr, untouched, 0, 2, false);
  EXPECT_STREQ("kept", untouched);
  EXPECT_EQ(nullptr, FindTakeProject(projekt, 0, 2, false));
  projekt->pi_Flags |= PF_RECORD_TARGET;
  ClearRecordTargetMarks();
  EXPECT_FALSE(projekt->pi_Flags & PF_RECORD_TARGET);
  DeleteProjekt(projekt);
  FreeProgramBase();
}

}  // namespace
