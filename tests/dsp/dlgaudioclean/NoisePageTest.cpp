// The noise reduction page of the audio cleaning dialog and the advanced
// denoiser behind it, driven through their faders, value fields, buttons
// and noise sample box on the live effects of the object shown.
#include "dsp/dlgaudioclean/AudioCleaningFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <filesystem>
#include <iostream>
#include <utility>
#include <chrono>
#include <thread>
#include <vector>
#include <string>

#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "audio/output/BlockRenderer.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/dlgaudioclean/DlgDenoisAdv.h"
#include "dsp/dlgaudioclean/PageServices.h"
#include "dsp/noise/DenoiserNoiseSamples.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "dsp/effects/ToneAndNoiseFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "audiofx/kernels/FftAccess.h"
#include <cmath>
#include "formats/services/FormatServices.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ProjectStoreServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "project/load/ProjectFiles.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace audiocleantest {
namespace {

class NoisePageTest : public AudioCleaningTest {
 protected:
  void SetUp() override {
    AudioCleaningTest::SetUp();
    // Stored samples are opened through the project files.
    savedStore_ = ProjectStoreServiceSlot().Get();
    savedInsert_ = SetInsertServices(InsertServices{});
    InstallFormatServices();
    InstallProjectFileServices();
    InstallNoisePrintCompanion();
    SetStockNoiseSampleFolder(jxtest::ScratchDir("stock").string());
    for (const char* name : {"Default", "Hum_User"})
      audiotest::WriteWave(std::filesystem::path(NoiseSampleStoreFolder()) / (std::string(name) + ".wav"),
                           std::vector<int16_t>(9600, 40), 1);
    Open(first_);
    ChooseTab(0);
    page_ = dynamic_cast<CACDenoiserDehisser*>(dialog_->GetPage(0));
  }
  void TearDown() override {
    if (dialog_ && dialog_->GetSafeHwnd()) Click(*dialog_, IDCANCEL);
    AudioCleaningTest::TearDown();
    SetSpectralCompanionMaker(nullptr);
    SetStockNoiseSampleFolder("");
    ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = savedStore_; });
    SetInsertServices(savedInsert_);
  }
  CACDenoiserDehisser* page_ = nullptr;
  ProjectStoreServices savedStore_;
  InsertServices savedInsert_;
};

}  // namespace

TEST_F(NoisePageTest, TheDeclipperFaderRunsFromZeroDownToMinusFifteen) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* declipper = page_->Declipper();
  ASSERT_NE(declipper, nullptr);
  EXPECT_EQ(page_->DeclipPosition(), 2);  // the default -0.1 dB
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDeclipperEdit), "-0.10");
  page_->DeclipperFader().SetValueEx(0, true, true);
  jxtest::PumpAsTheProgram();
  EXPECT_FLOAT_EQ(declipper->GetParameterValueById(2), 0.0f);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDeclipperEdit), "0.00");
  page_->DeclipperFader().SetValueEx(240, true, true);
  jxtest::PumpAsTheProgram();
  EXPECT_FLOAT_EQ(declipper->GetParameterValueById(2), -15.0f);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDeclipperEdit), "-15.00");
  // Letters typed in its field store 0 dB and the field shows it.
  Type(*page_, CACDenoiserDehisser::kDeclipperEdit, "abc");
  EXPECT_FLOAT_EQ(declipper->GetParameterValueById(2), 0.0f);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDeclipperEdit), "0.00");
  EXPECT_EQ(page_->DeclipperFader().GetValue(), 0);
}

TEST_F(NoisePageTest, ATypedReductionIsHeldToItsRangeAndTheFieldShowsTheStoredValue) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  ASSERT_NE(denoiser, nullptr);
  Type(*page_, CACDenoiserDehisser::kDenoiserEdit, "99");
  EXPECT_FLOAT_EQ(denoiser->GetParameterValueById(1), 40.0f);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDenoiserEdit), "40.00");
  EXPECT_EQ(page_->DenoiserFader().GetValue(), 40);
  page_->DenoiserFader().SetValueEx(25, true, true);
  jxtest::PumpAsTheProgram();
  EXPECT_FLOAT_EQ(denoiser->GetParameterValueById(1), 25.0f);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDenoiserEdit), "25.00");
}

TEST_F(NoisePageTest, TheNoiseSampleBoxListsTheStoreAndAChoiceSwitchesTheDenoiserOn) {
  ASSERT_NE(page_, nullptr);
  CWnd* box = page_->GetDlgItem(CACDenoiserDehisser::kNoiseSample);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->SendMessage(CB_GETCOUNT, 0, 0), 2);
  char text[64] = {};
  box->SendMessage(CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Hum_User");
  CAudioEffect* denoiser = page_->Denoiser();
  audioclean::SetEffectActive(denoiser, false);
  box->SendMessage(CB_SETCURSEL, 1, 0);
  page_->SendMessage(WM_COMMAND, MAKEWPARAM(CACDenoiserDehisser::kNoiseSample, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
  jxtest::PumpAsTheProgram();
  EXPECT_TRUE(audioclean::IsEffectActive(denoiser));
  EXPECT_EQ(page_->GetSelectedNoiseSample(), 1);
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->SelectedName(), "Default");
  ASSERT_NE(companion->m_pCurrentNoiseSample, nullptr);
  // Its print is the engine's now.
  const float* print = denoiser->GetParameterFloatBuffer(11, 16);
  ASSERT_NE(print, nullptr);
  EXPECT_GT(print[0], 0.0f);
}

// The box is filled from the denoiser's own presets, the noise samples, and
// shows the print the denoiser names, wherever the sample list points.
TEST_F(NoisePageTest, EnteringAnObjectShowsTheNoiseSampleItsDenoiserNames) {
  ASSERT_NE(page_, nullptr);
  CWnd* box = page_->GetDlgItem(CACDenoiserDehisser::kNoiseSample);
  ASSERT_NE(box, nullptr);
  auto* denoiser = dynamic_cast<CVirtualDenoiser*>(page_->Denoiser());
  ASSERT_NE(denoiser, nullptr);
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  ASSERT_EQ(box->SendMessage(CB_GETCOUNT, 0, 0), 2);
  // A new denoiser names the default print, though "Hum_User" is listed first.
  EXPECT_EQ(page_->GetSelectedNoiseSample(), 1);
  EXPECT_EQ(companion->SelectedName(), "Default");
  struct Case {
    const char* named;  // as copied from another denoiser by "Apply to all"
    int shown;
    const char* applied;
  };
  for (const Case& c : {Case{"Hum_User", 0, "Hum_User"}, Case{"Default", 1, "Default"},
                        Case{"Gone", 0, "Hum_User"}}) {
    SCOPED_TRACE(c.named);
    denoiser->UserCommand(1, const_cast<char*>(c.named));
    Click(*dialog_, kPrevNextNextId);
    ASSERT_EQ(dialog_->CurrentObject(), second_);
    Click(*dialog_, kPrevNextPreviousId);
    ASSERT_EQ(dialog_->CurrentObject(), first_);
    jxtest::PumpAsTheProgram();
    ASSERT_EQ(page_->Denoiser(), denoiser);
    EXPECT_EQ(page_->GetSelectedNoiseSample(), c.shown);
    EXPECT_EQ(companion->SelectedName(), c.applied);
  }
}

TEST_F(NoisePageTest, GetClipLevelTakesTheLevelFoundAndSwitchesTheDeclipperOn) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* declipper = page_->Declipper();
  ASSERT_NE(declipper, nullptr);
  audioclean::SetEffectActive(declipper, false);
  Click(*page_, CACDenoiserDehisser::kGetClipLevel);
  EXPECT_TRUE(audioclean::IsEffectActive(declipper));
  EXPECT_TRUE(page_->IsDlgButtonChecked(CACDenoiserDehisser::kDeclipperOn));
  const float found = declipper->GetParameterValueById(7);
  ASSERT_LT(found, 0.0f);
  EXPECT_FLOAT_EQ(declipper->GetParameterValueById(2), found);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDeclipperEdit), audioclean::FormatPageValue(found));
  // Finding the level it already has changes nothing but the switch.
  audioclean::SetEffectActive(declipper, false);
  page_->SetDlgItemText(CACDenoiserDehisser::kDeclipperEdit, "kept");
  Click(*page_, CACDenoiserDehisser::kGetClipLevel);
  EXPECT_TRUE(audioclean::IsEffectActive(declipper));
  EXPECT_FLOAT_EQ(declipper->GetParameterValueById(2), found);
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kDeclipperEdit), "kept");
}

TEST_F(NoisePageTest, TheClipLedStaysLitSevenTicksAfterAClipAndGoesDarkWhenTheDeclipperIsOff) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* declipper = page_->Declipper();
  ASSERT_NE(declipper, nullptr);
  audioclean::SetEffectActive(declipper, true);
  declipper->SetParameterValueById(14, 0.0f, false, false);
  int lit = 0;
  for (int tick = 0; tick < 10; ++tick) {
    page_->UpdateClipLed();
    if (page_->ClipLedLevel() > 50) ++lit;
  }
  EXPECT_EQ(lit, 7);
  declipper->SetParameterValueById(14, 0.0f, false, false);
  page_->UpdateClipLed();
  EXPECT_GT(page_->ClipLedLevel(), 50);
  audioclean::SetEffectActive(declipper, false);
  page_->UpdateClipLed();
  EXPECT_EQ(page_->ClipLedLevel(), 0);
}

// The clip LED beside "Get clip level" reads as a lamp: off, its face is a
// dark red that stands apart from the page's ground (not an empty dark
// field); after a clip it lights bright red.
TEST_F(NoisePageTest, TheClipLedShowsADarkRedLampThatLightsRedOnAClip) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* declipper = page_->Declipper();
  ASSERT_NE(declipper, nullptr);
  HWND led = ::GetDlgItem(page_->GetSafeHwnd(), CACDenoiserDehisser::kClipLed);
  ASSERT_NE(led, nullptr);
  ASSERT_TRUE(::IsWindowVisible(led));
  // The share of the lamp's pixels that are red: red well above green and blue.
  auto reds = [&](int least) {
    ::RedrawWindow(led, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(led, true);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) >= least && qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p)) ++red;
      }
    return image.isNull() ? 0.0 : static_cast<double>(red) / (image.width() * image.height());
  };
  audioclean::SetEffectActive(declipper, false);
  page_->UpdateClipLed();
  ASSERT_EQ(page_->ClipLedLevel(), 0);
  EXPECT_GT(reds(80), 0.5) << "the lamp off is a dark red face";
  EXPECT_LT(reds(200), 0.05) << "and not lit";
  audioclean::SetEffectActive(declipper, true);
  declipper->SetParameterValueById(14, 0.0f, false, false);
  page_->UpdateClipLed();
  ASSERT_GT(page_->ClipLedLevel(), 50);
  EXPECT_GT(reds(200), 0.5) << "lit after a clip";
}

// The two noise sample boxes drop as wide as the longest sample name.
TEST_F(NoisePageTest, ANoiseSampleBoxDropsWideEnoughForItsLongestName) {
  const std::string wide = "Hum of the old fridge in the kitchen at night_User";
  audiotest::WriteWave(std::filesystem::path(NoiseSampleStoreFolder()) / (wide + ".wav"), std::vector<int16_t>(9600, 40),
                       1);
  auto widthOf = [&](HWND combo) {
    HDC dc = ::GetDC(combo);
    HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(combo, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    ::SelectObject(dc, before);
    ::ReleaseDC(combo, dc);
    return static_cast<int>(extent.cx);
  };
  auto check = [&](CWnd& window, int id) {
    HWND combo = window.GetDlgItem(id)->GetSafeHwnd();
    ASSERT_NE(::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str())),
              CB_ERR);
    CRect box;
    ::GetWindowRect(combo, &box);
    const int text = widthOf(combo);
    ASSERT_GT(text, box.Width());
    EXPECT_GE(static_cast<int>(::SendMessage(combo, CB_GETDROPPEDWIDTH, 0, 0)), text);
  };
  // The page fills its box when it shows an object.
  Click(*dialog_, IDCANCEL);
  Open(first_);
  ChooseTab(0);
  page_ = dynamic_cast<CACDenoiserDehisser*>(dialog_->GetPage(0));
  ASSERT_NE(page_, nullptr);
  check(*page_, CACDenoiserDehisser::kNoiseSample);
  CDlgDenoisAdv advanced(page_->Denoiser(), first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  check(advanced, CDlgDenoisAdv::kSampleCombo);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  advanced.DestroyWindow();
}

// Help asks the program for the help topic of the dialog it is pressed in.
class HelpRecordingApp : public CWinApp {
 public:
  HelpRecordingApp() : CWinApp("cleaninghelp") {}
  void WinHelp(DWORD_PTR helpId, UINT command) override { asked.emplace_back(helpId, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> asked;
};

TEST_F(NoisePageTest, HelpAsksForTheTopicOfTheDialogItIsPressedIn) {
  if (AfxGetApp()) GTEST_SKIP() << "an application object exists already";
  ASSERT_NE(page_, nullptr);
  HelpRecordingApp app;
  ASSERT_TRUE(dialog_->GetDlgItem(CDlgAudioCleaning::kHelp)->IsWindowVisible());
  Click(*dialog_, CDlgAudioCleaning::kHelp);
  CDlgDenoisAdv advanced(page_->Denoiser(), first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  advanced.ShowWindow(SW_SHOW);
  jxtest::PumpAsTheProgram();
  ASSERT_TRUE(advanced.GetDlgItem(CDlgDenoisAdv::kHelp)->IsWindowVisible());
  Click(advanced, CDlgDenoisAdv::kHelp);
  const std::vector<std::pair<DWORD_PTR, UINT>> expected{{0x20000 + 2661, 1}, {0x20000 + 988, 1}};
  EXPECT_EQ(app.asked, expected);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  advanced.DestroyWindow();
}

// The advanced denoiser's tips panel shows its heading and both steps, every
// line of them inside the panel's text box, which stays in the panel's frame
// and clear of "Hide tips".
TEST_F(NoisePageTest, TheAdvancedDenoisersTipsShowBothStepsWithinTheirPanel) {
  ASSERT_NE(page_, nullptr);
  CDlgDenoisAdv advanced(page_->Denoiser(), first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  advanced.ShowWindow(SW_SHOW);
  jxtest::PumpAsTheProgram();
  char tips[2048] = {};
  advanced.GetDlgItemText(CDlgDenoisAdv::kTipsText, tips, sizeof tips);
  for (int id : {2080, 2081, 2082, 2083}) {
    std::string part;
    ASSERT_TRUE(LoadResString(id, part)) << id;
    ASSERT_FALSE(part.empty()) << id;
    EXPECT_NE(std::string(tips).find(part), std::string::npos) << id;
  }
  CWnd* text = advanced.GetDlgItem(CDlgDenoisAdv::kTipsText);
  ASSERT_NE(text, nullptr);
  CRect box, frame, hide;
  text->GetWindowRect(&box);
  advanced.GetDlgItem(1068)->GetWindowRect(&frame);
  advanced.GetDlgItem(CDlgDenoisAdv::kHideTips)->GetWindowRect(&hide);
  HWND field = text->GetSafeHwnd();
  HDC dc = ::GetDC(field);
  HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(field, WM_GETFONT, 0, 0)));
  // The blank lines after the last part show nothing.
  std::string shown(tips);
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  RECT needed{0, 0, box.Width(), 0};
  ::DrawText(dc, shown.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
  ::SelectObject(dc, before);
  ::ReleaseDC(field, dc);
  EXPECT_LE(needed.bottom - needed.top, box.Height()) << "the tips take more lines than their box holds";
  EXPECT_TRUE(frame.PtInRect(box.TopLeft()) && box.right <= frame.right && box.bottom <= frame.bottom);
  EXPECT_TRUE((box & hide).IsRectEmpty());
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  advanced.DestroyWindow();
}

TEST_F(NoisePageTest, TheAdvancedDenoiserEnablesItsStepsByModePassagesAndSample) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  CDlgDenoisAdv::RememberedSearchMode() = 1;
  CDlgDenoisAdv advanced(denoiser, first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  advanced.ShowWindow(SW_SHOW);
  jxtest::PumpAsTheProgram();
  // Search mode, no passage yet.
  EXPECT_TRUE(advanced.IsItemEnabled(CDlgDenoisAdv::kNext));
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kCreate));
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kPlayPassage));
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kPrevious));
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kSave));
  // "Default" selected: it cannot be made the default again.
  CWnd* box = advanced.GetDlgItem(CDlgDenoisAdv::kSampleCombo);
  const LRESULT entry = box->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Default"));
  ASSERT_NE(entry, CB_ERR);
  box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDenoisAdv::kSampleCombo, CBN_SELCHANGE), 0);
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kDefault));
  box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry == 0 ? 1 : 0), 0);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDenoisAdv::kSampleCombo, CBN_SELCHANGE), 0);
  EXPECT_TRUE(advanced.IsItemEnabled(CDlgDenoisAdv::kDefault));
  // The play cursor mode: a sample can be made at once.
  Click(advanced, CDlgDenoisAdv::kAtCursor);
  EXPECT_EQ(advanced.SearchMode(), 0);
  EXPECT_TRUE(advanced.IsItemEnabled(CDlgDenoisAdv::kCreate));
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kNext));
  EXPECT_EQ(CDlgDenoisAdv::RememberedSearchMode(), 0);
  // "Hide tips" takes the panel away and is remembered.
  CRect before;
  advanced.GetWindowRect(&before);
  Click(advanced, CDlgDenoisAdv::kHideTips);
  EXPECT_FALSE(advanced.TipsShown());
  CRect after;
  advanced.GetWindowRect(&after);
  EXPECT_LT(after.Height(), before.Height());
  EXPECT_EQ(advanced.ButtonText(CDlgDenoisAdv::kTipsToggle), ">>");
  EXPECT_NE(ProgramSettings.Flags2 & 0x20000000u, 0u);
  Click(advanced, CDlgDenoisAdv::kTipsToggle);
  EXPECT_TRUE(advanced.TipsShown());
  EXPECT_EQ(ProgramSettings.Flags2 & 0x20000000u, 0u);
  // "Hear only removed noise" never outlasts the dialog.
  Click(advanced, CDlgDenoisAdv::kRemovedOnly);
  EXPECT_FLOAT_EQ(denoiser->GetParameterValueById(12), 1.0f);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FLOAT_EQ(denoiser->GetParameterValueById(12), 0.0f);
  advanced.DestroyWindow();
}

}  // namespace audiocleantest

namespace audiocleantest {

TEST_F(NoisePageTest, ANoisePrintIsTakenAtAPositionOfTheObjectThatHoldsTheDenoiser) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  companion->m_pWorkProject = movie_;
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = 3 * kLength;
  // The automatic length: a quarter of a second, 12000 frames at 48 kHz.
  denoiser->SetParameterValueById(4, 1.0f, false, false);
  ProjektInfo* sample = companion->TakeNoisePrintAtPosition(denoiser, 1000);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->pi_Size, 12000);
  EXPECT_EQ(companion->m_pOwnNoisePrintSample, sample);
  EXPECT_EQ(companion->SelectedName(), "NoisePrint");
  // Where no object holds this denoiser, message 115 and no sample.
  ScriptedRequesters requesters;
  EXPECT_EQ(companion->TakeNoisePrintAtPosition(denoiser, 2 * kLength + 100), nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("start marker"), std::string::npos);
  // The earlier print's sample was given up: "NoisePrint" stands without one.
  EXPECT_EQ(companion->m_pOwnNoisePrintSample, nullptr);
  EXPECT_EQ(companion->m_pCurrentNoiseSample, nullptr);
  EXPECT_EQ(companion->SelectedName(), "NoisePrint");
  // A stretch reaching past the object's end gives none, without a message.
  requesters.Clear();
  EXPECT_EQ(companion->TakeNoisePrintAtPosition(denoiser, kLength - 100), nullptr);
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(NoisePageTest, ApplyToAllGivesTheOtherDenoisersTheNoiseSampleChosenOnThePage) {
  ASSERT_NE(page_, nullptr);
  CWnd* box = page_->GetDlgItem(CACDenoiserDehisser::kNoiseSample);
  ASSERT_NE(box, nullptr);
  box->SendMessage(CB_SETCURSEL, 0, 0);
  page_->SendMessage(WM_COMMAND, MAKEWPARAM(CACDenoiserDehisser::kNoiseSample, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
  jxtest::PumpAsTheProgram();
  auto* mine = dynamic_cast<CVirtualDenoiser*>(page_->Denoiser());
  auto* theirs = dynamic_cast<CVirtualDenoiser*>(EffectOf(second_, audioclean::kTypeDenoiser));
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  mine->UserCommand(1, const_cast<char*>("Hum_User"));
  ASSERT_NE(theirs->NoisePrintName(), "Hum_User");
  AnswerRequester(true);
  Click(*dialog_, CDlgAudioCleaning::kApplyToAll);
  EXPECT_EQ(theirs->NoisePrintName(), "Hum_User");
  CDSP1* companion = NoisePrintCompanionOf(theirs);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->SelectedName(), "Hum_User");
  EXPECT_TRUE(audioclean::IsEffectActive(theirs));
  // The other object was changed at once: Cancel leaves it so.
  Click(*dialog_, IDCANCEL);
  EXPECT_EQ(theirs->NoisePrintName(), "Hum_User");
}

}  // namespace audiocleantest

namespace audiocleantest {

TEST_F(NoisePageTest, TheAdvancedDenoiserSavesTheSampleItCreatedIntoTheStoreAndOffersIt) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  companion->m_pWorkProject = movie_;
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = 3 * kLength;
  const int32_t savedStart = NoiseSampleStartPosition;
  NoiseSampleStartPosition = 1000;
  denoiser->SetParameterValueById(4, 1.0f, false, false);  // a quarter of a second
  CDlgDenoisAdv::RememberedSearchMode() = 0;
  CDlgDenoisAdv advanced(denoiser, first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  advanced.ShowWindow(SW_SHOW);
  jxtest::PumpAsTheProgram();
  EXPECT_FALSE(advanced.IsItemEnabled(CDlgDenoisAdv::kSave));
  Click(advanced, CDlgDenoisAdv::kAtCursor);
  Click(advanced, CDlgDenoisAdv::kCreate);
  ASSERT_TRUE(companion->HasOwnNoisePrintSample());
  EXPECT_EQ(companion->m_pOwnNoisePrintSample->pi_Size, 12000);
  ASSERT_TRUE(advanced.IsItemEnabled(CDlgDenoisAdv::kSave));

  // "Save noise sample at...": the name typed with a folder part lands in
  // the store as its name alone, and the box offers it.
  const std::filesystem::path store = std::filesystem::path(NoiseSampleStoreFolder()).parent_path();
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({{true, {"../../Cursor_User.hdp"}, 0}});
  Click(advanced, CDlgDenoisAdv::kSave);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(JxFileDialogLog()[0].file, "PrivateNoisePrintSample.hdp");
  ASSERT_TRUE(std::filesystem::exists(store / "Cursor_User.wav"));
  EXPECT_FALSE(std::filesystem::exists(store.parent_path() / "Cursor_User.wav"));
  EXPECT_GE(std::filesystem::file_size(store / "Cursor_User.wav"), 44u + 2u * 2u * 12000u);
  CWnd* box = advanced.GetDlgItem(CDlgDenoisAdv::kSampleCombo);
  ASSERT_NE(box, nullptr);
  const LRESULT entry =
      box->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Cursor_User"));
  ASSERT_NE(entry, CB_ERR);

  // Chosen in the box, it is read back from the store and becomes the
  // denoiser's noise sample.
  box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDenoisAdv::kSampleCombo, CBN_SELCHANGE), 0);
  EXPECT_EQ(static_cast<CVirtualDenoiser*>(denoiser)->NoisePrintName(), "Cursor_User");
  ASSERT_NE(companion->m_pCurrentNoiseSample, nullptr);
  EXPECT_EQ(companion->m_pCurrentNoiseSample->pi_Size, 12000);
  JxScriptFileDialogAnswers({});
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  advanced.DestroyWindow();
  NoiseSampleStartPosition = savedStart;
}

}  // namespace audiocleantest

namespace audiocleantest {
namespace {

constexpr int32_t kNoisySeconds = 6;
constexpr int32_t kNoisyLeadIn = 2 * audiotest::kRate;

// The engine's offline mono run over the samples with `print` as its noise
// print, at the strengths of the denoiser `like`.
std::vector<double> OfflineClean(const std::vector<int16_t>& mono, const std::vector<float>& print,
                                 CAudioEffect* like) {
  const int32_t N = static_cast<int32_t>(print.size()) * 2;
  std::vector<ProjektInfo*> owned;
  SampleInfo* track = dsptest::NewMemoryTrack(mono, audiotest::kRate, &owned);
  if (!track) return {};
  auto run = [&](CFFTMBFX& engine, int32_t length) {
    engine.m_pFrameSetup->frameLength = N;
    engine.m_pFrameSetup->windowCode = 3;
    engine.m_pNoiseFrameSetup->frameLength = N;
    engine.AllocateBuffers();
    engine.m_pRunState->realTime = 0;
    engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, length, 0,
                                 static_cast<int32_t>(track->si_Length), 1, 1, 0, 0, 2, nullptr);
  };
  CFFTMBFX engine(kEngineCompound, 1, 1, N);
  run(engine, 10);
  dsptest::PutTrackValues(track, mono);
  std::copy(print.begin(), print.end(), engine.m_pDenoiseState->print);
  auto* settings = new CCompoundDenoisDehiss(203);
  CAudioEffect* d = settings->Denoiser();
  for (int32_t id : {0, 1, 26, 27, 28}) d->SetParameterValueById(id, like->GetParameterValueById(id), false, false);
  d->SetModeFlags(0, false);
  engine.m_pDenoiserEffect = d;
  run(engine, static_cast<int32_t>(mono.size()));
  engine.m_pDenoiserEffect = nullptr;
  settings->CloseEffect();
  std::vector<double> out;
  for (int16_t v : dsptest::GetTrackValues<int16_t>(track)) out.push_back(v / 32767.0);
  for (ProjektInfo* p : owned) DeleteProjekt(p);
  return out;
}

// The mean magnitude spectrum of the lead-in through the analysis window
// of an engine that has run (mode of the offline run, frame length N).
std::vector<float> HandMadePrint(const std::vector<int16_t>& mono, int32_t N) {
  std::vector<ProjektInfo*> owned;
  SampleInfo* track = dsptest::NewMemoryTrack(std::vector<int16_t>(8 * static_cast<size_t>(N), 0), audiotest::kRate, &owned);
  if (!track) return {};
  CFFTMBFX engine(kEngineCompound, 1, 1, N);
  engine.m_pFrameSetup->frameLength = N;
  engine.m_pFrameSetup->windowCode = 3;
  engine.m_pNoiseFrameSetup->frameLength = N;
  engine.AllocateBuffers();
  engine.m_pRunState->realTime = 0;
  engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, 10, 0, static_cast<int32_t>(track->si_Length), 1,
                               1, 0, 0, 2, nullptr);
  const WolaState* w = engine.m_pBlockState;
  const int32_t h = w->h;
  std::vector<double> sum(static_cast<size_t>(N / 2), 0.0);
  int32_t count = 0;
  for (int32_t centre = h; centre + h < kNoisyLeadIn; centre += N / 2, ++count) {
    std::vector<float> frame(static_cast<size_t>(N + 2), 0.0f);
    for (int32_t j = -h; j < h; ++j)
      frame[static_cast<size_t>((centre + j) % N)] += mono[static_cast<size_t>(centre + j)] * w->analysis[2 * N + j];
    RealFftForward(frame.data(), N);
    for (int32_t k = 0; k < N / 2; ++k) sum[static_cast<size_t>(k)] += std::hypot(frame[2 * k], frame[2 * k + 1]);
  }
  std::vector<float> print(static_cast<size_t>(N / 2));
  for (int32_t k = 0; k < N / 2; ++k) print[static_cast<size_t>(k)] = static_cast<float>(sum[static_cast<size_t>(k)] / count);
  for (ProjektInfo* p : owned) DeleteProjekt(p);
  return print;
}

}  // namespace

TEST_F(NoisePageTest, APrintTakenFromTheLeadInSavedAndChosenOnThePageCleansTheObjectAsTheOfflineRunDoes) {
  // A noisy object (the tone-plus-noise clip after a noise-only lead-in) on
  // the first track; the dialog opened on it.
  const std::vector<int16_t> mono = dsptest::ToneAndNoise(audiotest::kRate, kNoisySeconds, kNoisyLeadIn);
  std::vector<int16_t> stereo;
  for (int16_t v : mono) stereo.insert(stereo.end(), {v, v});
  const int32_t length = kNoisySeconds * audiotest::kRate;
  Click(*dialog_, IDCANCEL);
  movie_->pi_Size = length + audiotest::kRate / 2;
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = length;
  PlayListEntry* noisy = AddObject(0, 0, length, NewSource("noisy", stereo, 2), 0);
  noisy->ple_SourceProjekt = media_.back();
  ASSERT_TRUE(InitObjectAudioFX(noisy, nullptr, -1));
  if (CAudioEffect* eq = EffectOf(noisy, 101)) eq->ApplyPreset(0, 0);
  Shell().current = noisy;
  Open(noisy);
  ChooseTab(0);
  page_ = dynamic_cast<CACDenoiserDehisser*>(dialog_->GetPage(0));
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  companion->m_pWorkProject = movie_;

  // The advanced denoiser takes two seconds at the play cursor and saves
  // them into the store.
  const int32_t savedStart = NoiseSampleStartPosition;
  NoiseSampleStartPosition = 0;
  denoiser->SetParameterValueById(4, 0.0f, false, false);
  denoiser->SetParameterValueById(3, 20000.0f, false, false);
  page_->Dehisser()->SetParameterValueById(15, 2.0f, true, false);  // the offline run's window
  {
    CDlgDenoisAdv advanced(denoiser, noisy, dialog_.get());
    ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
    advanced.ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
    Click(advanced, CDlgDenoisAdv::kAtCursor);
    Click(advanced, CDlgDenoisAdv::kCreate);
    ASSERT_TRUE(companion->HasOwnNoisePrintSample());
    EXPECT_EQ(companion->m_pOwnNoisePrintSample->pi_Size, kNoisyLeadIn);
    JxScriptFileDialogAnswers({{true, {"Lead_In_User.hdp"}, 0}});
    Click(advanced, CDlgDenoisAdv::kSave);
    advanced.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    advanced.DestroyWindow();
  }
  NoiseSampleStartPosition = savedStart;
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(NoiseSampleStoreFolder()) / "Lead_In_User.wav"));
  companion->ReleaseOwnNoisePrintSample();
  audioclean::EffectContainer* container = dialog_->CurrentContainer();
  page_->AttachEffects(container->Find(audioclean::kTypeDenoiser), container->Find(audioclean::kTypeDehisser),
                       container->Find(audioclean::kTypeDeclipper));

  // Chosen on the page, it is read back from the store into the denoiser.
  CWnd* box = page_->GetDlgItem(CACDenoiserDehisser::kNoiseSample);
  ASSERT_NE(box, nullptr);
  const LRESULT entry =
      box->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Lead_In_User"));
  ASSERT_NE(entry, CB_ERR);
  box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  page_->SendMessage(WM_COMMAND, MAKEWPARAM(CACDenoiserDehisser::kNoiseSample, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(static_cast<CVirtualDenoiser*>(denoiser)->NoisePrintName(), "Lead_In_User");
  EXPECT_TRUE(audioclean::IsEffectActive(denoiser));
  for (auto [id, value] : {std::pair{0, 50.0f}, {1, 40.0f}, {26, 0.0f}, {27, 0.0f}})
    denoiser->SetParameterValueById(id, value, false, false);
  audioclean::SetEffectActive(page_->Dehisser(), false);
  audioclean::SetEffectActive(page_->Declipper(), false);

  // The print at the page's engine's frame length.
  ASSERT_NE(companion->engine, nullptr);
  const int32_t half = companion->engine->m_pFrameSetup->frameLength / 2;
  const float* print = denoiser->GetParameterFloatBuffer(11, half);
  ASSERT_NE(print, nullptr);
  const std::vector<float> stored(print, print + half);
  const std::vector<double> offline = OfflineClean(mono, stored, denoiser);
  Click(*dialog_, IDOK);

  // The object's mixdown against the offline run with the same print.
  const std::vector<int16_t> mixed = Mixdown(0, length);
  ASSERT_EQ(mixed.size(), 2u * length);
  std::vector<double> left, input;
  for (size_t i = 0; i < mixed.size(); i += 2) left.push_back(mixed[i] / 32767.0);
  for (int16_t v : mono) input.push_back(v / 32767.0);
  ASSERT_EQ(offline.size(), mono.size());
  const size_t from = 4 * audiotest::kRate;
  const double before = dsptest::NoiseDbOutsideTone(input, from, audiotest::kRate);
  const double offlineDb = dsptest::NoiseDbOutsideTone(offline, from, audiotest::kRate);
  const double after = dsptest::NoiseDbOutsideTone(left, from, audiotest::kRate);
  std::cout << "noise: input " << before << " dBFS, offline " << offlineDb << " dBFS, through the page " << after
            << " dBFS\n";
  EXPECT_LE(after, before - 12.0);
  EXPECT_NEAR(after, offlineDb, 0.5);
  // The print taken before the page's engine ever ran is the one measured
  // through the window the engine runs with.
  const std::vector<float> byHand = HandMadePrint(mono, 2 * half);
  ASSERT_EQ(byHand.size(), stored.size());
  for (int32_t k = 1; k < half; ++k)
    ASSERT_NEAR(stored[static_cast<size_t>(k)], byHand[static_cast<size_t>(k)], 2e-3 * byHand[static_cast<size_t>(k)] + 1e-3)
        << k;
  JxScriptFileDialogAnswers({});
  FreeObjectAudioFX(noisy);
}

}  // namespace audiocleantest

namespace audiocleantest {

namespace {

// A noise of the given peak, the same every run.
std::vector<int16_t> NoiseOf(int peak, size_t count) {
  std::vector<int16_t> samples(count);
  uint32_t state = 12345;
  for (auto& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<int16_t>(static_cast<int>(state >> 16) % (2 * peak + 1) - peak);
  }
  return samples;
}

// The picture's rows where its yellow print curve lies, averaged; -1 without one.
double MeanCurveRow(const QImage& picture, int* points) {
  double rows = 0;
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) {
        rows += y;
        ++n;
      }
  *points = n;
  return n ? rows / n : -1;
}

}  // namespace

TEST_F(NoisePageTest, TheAdvancedDenoiserPicturesTheChosenNoisePrintOnBlackInASunkenFrame) {
  ASSERT_NE(page_, nullptr);
  const std::filesystem::path store(NoiseSampleStoreFolder());
  audiotest::WriteWave(store / "Loud_User.wav", NoiseOf(12000, 48000), 1);
  audiotest::WriteWave(store / "Soft_User.wav", NoiseOf(120, 48000), 1);
  CAudioEffect* denoiser = page_->Denoiser();
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  companion->FillNoisePrintList();
  CDlgDenoisAdv advanced(denoiser, first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  advanced.ShowWindow(SW_SHOW);
  CWnd* box = advanced.GetDlgItem(CDlgDenoisAdv::kSampleCombo);
  CWnd* picture = advanced.GetDlgItem(CDlgDenoisAdv::kPicture);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(picture, nullptr);
  auto choose = [&](const char* name) {
    const LRESULT entry = box->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    EXPECT_NE(entry, CB_ERR) << name;
    box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    advanced.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDenoisAdv::kSampleCombo, CBN_SELCHANGE), 0);
    jxtest::PumpAsTheProgram();
    return JxReadWindowPixels(picture->GetSafeHwnd(), true);
  };
  const QImage loud = choose("Loud_User");
  ASSERT_FALSE(loud.isNull());
  const int width = loud.width(), height = loud.height();
  // The frame: shadow at the top and left, light at the bottom and right;
  // inside, black round the curve.
  EXPECT_EQ(loud.pixel(0, height / 2) & 0xFFFFFF, GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);
  EXPECT_EQ(loud.pixel(width / 2, 0) & 0xFFFFFF, GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);
  const QRgb light = qRgb(GetRValue(GetSysColor(COLOR_BTNHIGHLIGHT)), GetGValue(GetSysColor(COLOR_BTNHIGHLIGHT)),
                          GetBValue(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(loud.pixel(width - 1, height / 2) & 0xFFFFFF, light & 0xFFFFFF);
  EXPECT_EQ(loud.pixel(width / 2, height - 1) & 0xFFFFFF, light & 0xFFFFFF);
  EXPECT_EQ(loud.pixel(1, 1) & 0xFFFFFF, 0u);
  int loudPoints = 0, softPoints = 0;
  const double loudRow = MeanCurveRow(loud, &loudPoints);
  EXPECT_GT(loudPoints, width / 2);
  // A print 40 dB softer lies lower in the picture.
  const double softRow = MeanCurveRow(choose("Soft_User"), &softPoints);
  EXPECT_GT(softPoints, width / 2);
  EXPECT_GT(softRow, loudRow + height / 8.0) << "loud at row " << loudRow << ", soft at row " << softRow;
  advanced.DestroyWindow();
}

}  // namespace audiocleantest

namespace audiocleantest {
namespace {

PlayListEntry* g_stretchedObject = nullptr;
float TwiceAsFastForTheStretchedObject(PlayListEntry* object, uint32_t, ProjektInfo*) {
  return object == g_stretchedObject ? 2.0f : 1.0f;
}

}  // namespace

TEST_F(NoisePageTest, APrintTakenFromAStretchedObjectIsTheSourceItPlaysRenderedAtItsSpeed) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  companion->m_pWorkProject = movie_;
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = 3 * kLength;
  // A tenth of a second: 4800 frames heard, 9600 source frames played.
  denoiser->SetParameterValueById(4, 0.0f, false, false);
  denoiser->SetParameterValueById(3, 1000.0f, false, false);
  g_stretchedObject = first_;
  ArrangementServices stretching = GetArrangementServices();
  stretching.getTempoFactor = TwiceAsFastForTheStretchedObject;
  const ArrangementServices saved = SetArrangementServices(stretching);
  ProjektInfo* sample = companion->TakeNoisePrintAtPosition(denoiser, 1000);
  SetArrangementServices(saved);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->pi_Size, 4801);
  EXPECT_EQ(companion->m_pOwnNoisePrintSample, sample);
  EXPECT_EQ(companion->m_pCurrentNoiseSample, sample);
  // Frame i is source frame 2000 + 2i, the object being at 0 and played at
  // twice its speed.
  auto* track = reinterpret_cast<SampleInfo*>(sample->pi_SampleInfoList.mlh_Head);
  ASSERT_NE(track, nullptr);
  VPointer* p = CreateSampleVPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(p, nullptr);
  int worst = 0;
  for (int32_t i = 0; i < 4000; ++i)
    for (int32_t c = 0; c < 2; ++c) {
      const int value = ReadVPointerSampleAsShort(p);
      if (i >= 100) worst = std::max(worst, std::abs(value - Tone(2000 + 2 * i, c)));
    }
  FreeVPointer(p, __FILE__, __LINE__);
  EXPECT_LT(worst, 200);
  // The source frames it would need reach past the object's: none.
  SetArrangementServices(stretching);
  EXPECT_EQ(companion->TakeNoisePrintAtPosition(denoiser, kLength - 4000), nullptr);
  SetArrangementServices(saved);
  g_stretchedObject = nullptr;
}

}  // namespace audiocleantest

namespace audiocleantest {

TEST_F(NoisePageTest, PlayStartsTheChosenSampleStopsItWhenPressedAgainAndAlwaysStartsATakenPrint) {
  ASSERT_NE(page_, nullptr);
  CAudioEffect* denoiser = page_->Denoiser();
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  ASSERT_NE(companion, nullptr);
  companion->m_pWorkProject = movie_;
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = 3 * kLength;
  const int32_t savedStart = NoiseSampleStartPosition;
  NoiseSampleStartPosition = 1000;
  CDlgDenoisAdv::RememberedSearchMode() = 0;
  CDlgDenoisAdv advanced(denoiser, first_, dialog_.get());
  ASSERT_TRUE(advanced.Create(CDlgDenoisAdv::IDD, dialog_.get()));
  advanced.ShowWindow(SW_SHOW);
  CWnd* box = advanced.GetDlgItem(CDlgDenoisAdv::kSampleCombo);
  ASSERT_NE(box, nullptr);
  const LRESULT stored =
      box->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Hum_User"));
  ASSERT_NE(stored, CB_ERR);
  box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(stored), 0);
  advanced.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgDenoisAdv::kSampleCombo, CBN_SELCHANGE), 0);
  ASSERT_NE(companion->m_pCurrentNoiseSample, nullptr);

  // A stored sample: Play plays it, Play again only stops.
  Click(advanced, CDlgDenoisAdv::kPlaySample);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(GetCurrentProject(), companion->m_pCurrentNoiseSample);
  Click(advanced, CDlgDenoisAdv::kPlaySample);
  EXPECT_FALSE(PlaybackIsPlaying);

  // A print taken here: Play starts its own sample, also while one plays.
  Click(advanced, CDlgDenoisAdv::kCreate);
  ASSERT_TRUE(companion->HasOwnNoisePrintSample());
  EXPECT_EQ(companion->SelectedName(), "NoisePrint");
  Click(advanced, CDlgDenoisAdv::kPlaySample);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(GetCurrentProject(), companion->m_pOwnNoisePrintSample);
  Click(advanced, CDlgDenoisAdv::kPlaySample);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(GetCurrentProject(), companion->m_pOwnNoisePrintSample);
  StopPlayback(1);
  CloseAllPlayUnits();
  Pump();
  NoiseSampleStartPosition = savedStart;
  advanced.DestroyWindow();
}

// The dehisser's "FFT filter..." opens the spectral effect dialog on the
// compound's engine in the FFT filter's mode, where a stroke shapes the
// object's filter curve; Cancel closes it, the mode ends and the dialog
// stays kept in the engine for the next opening.
TEST_F(NoisePageTest, TheDehissersFilterButtonOpensTheSpectralEffectDialogOnTheCompoundsEngine) {
  ASSERT_NE(page_, nullptr);
  InstallSpectralDialogMaker();
  CWnd* button = page_->GetDlgItem(CACDenoiserDehisser::kFilterDialog);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsWindowEnabled());
  EXPECT_EQ(Text(*page_, CACDenoiserDehisser::kFilterDialog), "FFT filter...");
  CAudioEffect* compound = EffectOf(first_, audioclean::kTypeNoiseCompound);
  ASSERT_NE(compound, nullptr);
  CAudioEffect* filter = compound->FindFirstEff(202, 0);
  ASSERT_NE(filter, nullptr);
  struct Seen {
    HWND window = nullptr;
    bool view = false;
    int32_t filterMode = -1;
    CFFTMBFX* engine = nullptr;
  };
  static Seen seen;
  seen = {};
  static CAudioEffect* watched;
  watched = filter;
  static bool stroke;
  stroke = true;
  auto shaped = [&filter] {
    const float* curve = filter->GetParameterFloatBuffer(10, 0);
    const int32_t n = filter->GetParameterBufferSize(10) / static_cast<int32_t>(sizeof(float));
    int changed = 0;
    for (int32_t i = 0; curve && i < n; ++i) changed += curve[i] != 1.0f;
    return changed;
  };
  EXPECT_EQ(shaped(), 0);
  auto openAndCancel = [&] {
    JxUseManualClock(true);
    CRect r;
    button->GetWindowRect(&r);
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxInputMouseButton(p, VK_LBUTTON, true);
    jxtest::PumpAsTheProgram();
    SetTimer(nullptr, 7, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      seen.window = GetActiveWindow();
      seen.view = seen.window && GetDlgItem(seen.window, CDSP9::kView) != nullptr;
      CBlockFunDenoisDehiss* blockFun = nullptr;
      if (watched->UserCommand(1, &blockFun) == 0 && blockFun) seen.engine = blockFun->Engine();
      if (seen.engine && seen.engine->m_pOptions) seen.filterMode = seen.engine->m_pOptions->filterSelector;
      // A stroke across the view, above 0 dB.
      if (SpectrumViewRecords* v = seen.engine ? seen.engine->ViewRecords() : nullptr; v && stroke) {
        const ViewRect16& r = v->layout.main;
        const int y = r.top + (r.bottom - r.top) / 6;
        SendMessage(seen.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 40, y));
        for (int x = r.left + 52; x <= r.right - 40; x += 12)
          SendMessage(seen.window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessage(seen.window, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 40, y));
      }
      PostMessage(seen.window, WM_COMMAND, IDCANCEL, 0);
    });
    JxAdvanceClock(10);
    JxInputMouseButton(p, VK_LBUTTON, false);
    jxtest::PumpAsTheProgram();
    JxUseManualClock(false);
  };
  openAndCancel();
  ASSERT_NE(seen.window, nullptr);
  EXPECT_NE(seen.window, dialog_->GetSafeHwnd());
  EXPECT_TRUE(seen.view);
  EXPECT_EQ(seen.filterMode, 1);
  ASSERT_NE(seen.engine, nullptr);
  EXPECT_EQ(seen.engine->m_pOptions->filterSelector, 0);
  CSpectralDialogObject* kept = seen.engine->m_pSpectralDialog;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Variant(), static_cast<int32_t>(CDSP9::kFilterLayout));
  EXPECT_FALSE(IsWindow(seen.window) && IsWindowVisible(seen.window));
  // The stroke shaped the object's FFT filter curve.
  EXPECT_GT(shaped(), 100);
  // Again: the same dialog object opens.
  seen = {};
  stroke = false;
  openAndCancel();
  EXPECT_TRUE(seen.view);
  ASSERT_NE(seen.engine, nullptr);
  EXPECT_EQ(seen.engine->m_pSpectralDialog, kept);
  // The audio cleaning dialog goes on working.
  EXPECT_TRUE(IsWindowVisible(dialog_->GetSafeHwnd()));
  // Its Cancel takes the drawn curve back with the other settings.
  Click(*dialog_, IDCANCEL);
  CAudioEffect* restored = EffectOf(first_, audioclean::kTypeNoiseCompound);
  ASSERT_NE(restored, nullptr);
  filter = restored->FindFirstEff(202, 0);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(shaped(), 0);
  SetSpectralDialogMaker(nullptr);
}

// The spectral effect dialog that "FFT filter..." opens starts with its boxes
// showing the engine's settings; its Play (and Space) starts and stops the
// audio cleaning dialog's preview of the object, and its meter shows the
// level of what plays, holding the peak after the preview stops.
TEST_F(NoisePageTest, TheFilterDialogsPlayIsTheCleaningPreviewWhoseLevelItsMeterShows) {
  ASSERT_NE(page_, nullptr);
  InstallSpectralDialogMaker();
  // The level the object plays at: the peak of its mixdown.
  const auto file = folder_ / "meter.WAV";
  ASSERT_EQ(MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kLength, -1), 1);
  const std::vector<int16_t> mixed = audiotest::ReadWaveSamples(file);
  int32_t peak[2] = {0, 0};
  for (size_t i = 0; i < mixed.size(); ++i) peak[i % 2] = std::max<int32_t>(peak[i % 2], std::abs(mixed[i]));
  ASSERT_GT(peak[0], 1000);
  struct Seen {
    HWND window = nullptr;
    int radiosShown = 0, radiosWrong = 0;
    bool precisionShown = false;
    bool started = false, animated = false, stopped = false, spaceStarted = false;
    float levels[2] = {0, 0}, held[2] = {0, 0}, afterStop[2] = {0, 0};
    int lit = 0, litAfterStop = 0;
  };
  static Seen seen;
  seen = {};
  static CleaningProbe* cleaning;
  cleaning = dialog_.get();
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  SetTimer(nullptr, 7, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    seen.window = GetActiveWindow();
    auto* dsp = dynamic_cast<CDSP9*>(CWnd::FromHandlePermanent(seen.window));
    if (dsp && dsp->engine && dsp->engine->ViewRecords()) {
      const SpectrumViewSettings& s = dsp->engine->ViewRecords()->effect;
      const struct {
        int first, second;
        int16_t value;
      } pairs[] = {{CDSP9::kLevelLinear, CDSP9::kLevelDb, s.dB_lin_vs_log},
                   {CDSP9::kFreqLinear, CDSP9::kFreqLog, s.Freq_lin_vs_log},
                   {CDSP9::kDrawLine, CDSP9::kDrawBars, s.Drawmode},
                   {CDSP9::kLabels1, CDSP9::kLabels2, s.ShowNotes}};
      for (const auto& p : pairs) {
        const bool first = dsp->IsDlgButtonChecked(p.first) == BST_CHECKED;
        const bool second = dsp->IsDlgButtonChecked(p.second) == BST_CHECKED;
        seen.radiosShown += first != second;
        seen.radiosWrong += first != (p.value == 1) || second != (p.value == 2);
      }
      int precision = 0;
      for (int b : {CDSP9::kPrecision1, CDSP9::kPrecision2, CDSP9::kPrecision3})
        precision += dsp->IsDlgButtonChecked(b) == BST_CHECKED;
      seen.precisionShown = precision == 1;
      auto litPixels = [&] {
        const QImage picture = JxReadWindowPixels(dsp->Meter().GetSafeHwnd(), true);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
          for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            count += qGreen(c) > 150 && qRed(c) < 100;
          }
        return count;
      };
      Click(*dsp, CDSP9::kPlay);
      seen.started = cleaning->IsPreviewPlaying();
      seen.animated = cleaning->PlayButton() != nullptr;
      Run(600);
      // On a busy machine the first heard blocks may come later: the meter
      // is read once both channels show a level.
      jxtest::PollUntil(
          [&] {
            SendMessage(seen.window, WM_TIMER, CDSP9::kMeterTimer, 0);
            jxtest::PumpAsTheProgram();
            for (short c = 0; c < 2; ++c) {
              const float level = dsp->Meter().GetChannelLevel(c);
              if (!(level > CDSP9::kMeterFloorDb && level < 0.0f)) return false;
            }
            return true;
          },
          [] { Run(20); });
      for (int c = 0; c < 2; ++c) seen.levels[c] = dsp->Meter().GetChannelLevel(static_cast<short>(c));
      seen.lit = litPixels();
      Click(*dsp, CDSP9::kPlay);
      seen.stopped = !cleaning->IsPreviewPlaying() && !PlaybackIsPlaying;
      SendMessage(seen.window, WM_TIMER, CDSP9::kMeterTimer, 0);
      jxtest::PumpAsTheProgram();
      for (int c = 0; c < 2; ++c) {
        seen.afterStop[c] = dsp->Meter().GetChannelLevel(static_cast<short>(c));
        seen.held[c] = dsp->Meter().GetChannelPeak(static_cast<short>(c));
      }
      seen.litAfterStop = litPixels();
      // Space in the dialog starts the preview as well.
      Key(VK_SPACE);
      seen.spaceStarted = cleaning->IsPreviewPlaying();
      if (seen.spaceStarted) Key(VK_SPACE);
    }
    PostMessage(seen.window, WM_COMMAND, IDCANCEL, 0);
  });
  Click(*page_, CACDenoiserDehisser::kFilterDialog);
  ASSERT_NE(seen.window, nullptr);
  EXPECT_NE(seen.window, dialog_->GetSafeHwnd());
  EXPECT_EQ(seen.radiosShown, 4);
  EXPECT_EQ(seen.radiosWrong, 0);
  EXPECT_TRUE(seen.precisionShown);
  EXPECT_TRUE(seen.started);
  EXPECT_TRUE(seen.stopped);
  EXPECT_TRUE(seen.spaceStarted);
  for (int c = 0; c < 2; ++c) {
    const float expected = static_cast<float>(20.0 * std::log10(peak[c] / 32767.0));
    EXPECT_NEAR(seen.levels[c], expected, 0.5f) << c;
    EXPECT_NEAR(seen.held[c], expected, 0.5f) << c;
    EXPECT_LE(seen.afterStop[c], CDSP9::kMeterFloorDb) << c;
  }
  // The bars lit while the preview played, and went dark after it.
  EXPECT_GT(seen.lit, 50);
  EXPECT_EQ(seen.litAfterStop, 0);
  EXPECT_FALSE(dialog_->IsPreviewPlaying());
  EXPECT_TRUE(IsWindowVisible(dialog_->GetSafeHwnd()));
  SetSpectralDialogMaker(nullptr);
}

// Escape held down closes the spectral effect dialog that "FFT filter..."
// opened, and the keyboard's repeats of it do not reach the audio cleaning
// dialog, which would take every change back.
TEST_F(NoisePageTest, EscapeHeldToCloseTheFilterDialogLeavesTheCleaningDialogOpen) {
  ASSERT_NE(page_, nullptr);
  InstallSpectralDialogMaker();
  static HWND shown, cleaning;
  static std::atomic<bool> released;
  shown = nullptr;
  cleaning = dialog_->GetSafeHwnd();
  released = false;
  SetTimer(nullptr, 7, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    // Until the filter dialog is up (a busy machine takes its time) the timer
    // looks again.
    const HWND active = GetActiveWindow();
    if (!active || active == cleaning) return;
    KillTimer(nullptr, id);
    shown = active;
    JxInputKey(VK_ESCAPE, true);
    // The keyboard repeats the key once the dialog has gone, then it is let go.
    std::thread([] {
      jxtest::PollUntil([] { return !IsWindowVisible(shown); });
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
      released = true;
    }).detach();
  });
  Click(*page_, CACDenoiserDehisser::kFilterDialog);
  EXPECT_TRUE(jxtest::WaitFor("the key let go", [] { return released.load(); }, {},
                              [] { jxtest::PumpAsTheProgram(); }));
  jxtest::PumpAsTheProgram();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, dialog_->GetSafeHwnd());
  EXPECT_FALSE(IsWindow(shown) && IsWindowVisible(shown));
  EXPECT_TRUE(dialog_->GetSafeHwnd() && IsWindowVisible(dialog_->GetSafeHwnd()));
  SetSpectralDialogMaker(nullptr);
}

}  // namespace audiocleantest
