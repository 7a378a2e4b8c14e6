// The audio cleaning dialog on a movie of two sound objects: live working
// copies with backups, walking to the next object and back, OK and Cancel,
// "Apply to all", the bypass of all effects and the transport.
#include "dsp/dlgaudioclean/AudioCleaningFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>

#include "core/settings/ProgramSettings.h"
#include "support/Deadline.h"
#include "dsp/dlgaudioclean/PageServices.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "monitor/graphics/CVideo.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTest.h"

namespace audiocleantest {
namespace {

constexpr int32_t kEq = 101;

float Band(PlayListEntry* object, int32_t band) {
  CAudioEffect* eq = EffectOf(object, kEq);
  return eq ? eq->GetParameterValueByIndex(band) : -99.0f;
}

TEST_F(AudioCleaningTest, OpeningPutsWorkingCopiesInTheChainsAndCancelPutsTheOriginalsBack) {
  CAudioEffect* original = GetObjectChain(first_, 0);
  CleaningProbe& dialog = Open(first_);
  EXPECT_EQ(Text(dialog, CDlgAudioCleaning::kObjectName), "First sound");
  CAudioEffect* working = GetObjectChain(first_, 0);
  EXPECT_NE(working, original);
  EXPECT_TRUE(working->HasAudioEffectBackup());
  // The page edits the live equaliser of the working copy.
  ChooseTab(1);
  CACEqualizer* page = dialog.EqualizerPage();
  ASSERT_NE(page->Effect(), nullptr);
  EXPECT_EQ(page->Effect(), EffectOf(first_, kEq));
  Wheel(page->Fader(5), 6);
  EXPECT_FLOAT_EQ(Band(first_, 4), 6.25f);
  Click(dialog, IDCANCEL);
  EXPECT_EQ(GetObjectChain(first_, 0), original);
  EXPECT_FLOAT_EQ(Band(first_, 4), 0.0f);
  ASSERT_EQ(Waits().waits.size(), 1u);
  EXPECT_EQ(Waits().waits[0], audioclean::kReleaseWaitMs);
}

TEST_F(AudioCleaningTest, CancelTakesAwayTheChainsTheDialogMade) {
  FreeObjectAudioFX(first_);
  CleaningProbe& dialog = Open(first_);
  ASSERT_NE(GetObjectChain(first_, 0), nullptr);
  Click(dialog, IDCANCEL);
  EXPECT_EQ(GetObjectChain(first_, 0), nullptr);
  // Made and kept with OK.
  CleaningProbe& again = Open(first_);
  Click(again, IDOK);
  EXPECT_NE(GetObjectChain(first_, 0), nullptr);
}

// Cancel takes the working copies away while the clip meter's timer is due:
// the meter must not read the freed declipper (the checked build sees it).
TEST_F(AudioCleaningTest, ACancelWithTheClipMeterDueLeavesTheFreedEffectsAlone) {
  JxUseManualClock(true);
  FreeObjectAudioFX(first_);
  CleaningProbe& dialog = Open(first_);
  auto* noise = static_cast<CACDenoiserDehisser*>(dialog.GetPage(0));
  ASSERT_NE(noise->Declipper(), nullptr);
  // Cancel pressed, the meter's time come, Cancel let go: the release is
  // handled before the timer, which comes only once the queue is empty.
  CRect r;
  dialog.GetDlgItem(IDCANCEL)->GetWindowRect(&r);
  const POINT p = r.CenterPoint();
  JxInputMouseButton(p, VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  JxAdvanceClock(CACDenoiserDehisser::kClipTimerMs * 2);
  JxInputMouseButton(p, VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(GetObjectChain(first_, 0), nullptr);
  JxUseManualClock(false);
}

TEST_F(AudioCleaningTest, NextAndBackShowTheEditedSettingsAndCancelRestoresBoth) {
  CleaningProbe& dialog = Open(first_);
  ChooseTab(1);
  Wheel(dialog.EqualizerPage()->Fader(5), 6);
  Click(dialog, kPrevNextNextId);
  EXPECT_EQ(dialog.CurrentObject(), second_);
  EXPECT_EQ(Text(dialog, CDlgAudioCleaning::kObjectName), "Second sound");
  EXPECT_EQ(dialog.EqualizerPage()->Fader(5).GetValue(), 120);
  Wheel(dialog.EqualizerPage()->Fader(1), -3);
  EXPECT_FLOAT_EQ(Band(second_, 0), -12.5f + 25.0f * 90 / 240);
  Click(dialog, kPrevNextPreviousId);
  EXPECT_EQ(dialog.CurrentObject(), first_);
  // The first object's working copy is shown again, as it was left.
  EXPECT_EQ(dialog.EqualizerPage()->Fader(5).GetValue(), 180);
  EXPECT_EQ(Text(*dialog.EqualizerPage(), CACEqualizer::kFirstEdit + 4), "6.25");
  EXPECT_EQ(dialog.Containers().size(), 2u);
  Click(dialog, IDCANCEL);
  EXPECT_FLOAT_EQ(Band(first_, 4), 0.0f);
  EXPECT_FLOAT_EQ(Band(second_, 0), 0.0f);
}

TEST_F(AudioCleaningTest, OkKeepsTheWorkingCopiesAfterStoppingPlayback) {
  CleaningProbe& dialog = Open(first_);
  ChooseTab(1);
  Wheel(dialog.EqualizerPage()->Fader(5), 6);
  dialog.SendMessage(WM_COMMAND, CDlgAudioCleaning::kPlay, 0);
  ASSERT_TRUE(PlaybackIsPlaying);
  Click(dialog, IDOK);
  ASSERT_EQ(Waits().waits.size(), 1u);
  EXPECT_FALSE(Waits().playingAtWait[0]);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_FLOAT_EQ(Band(first_, 4), 6.25f);
  EXPECT_FALSE(GetObjectChain(first_, 0)->HasAudioEffectBackup());
  EXPECT_TRUE(first_->ple_Flags & PLE_CHANGED);
}

// OK with another object selected asks whether the changes go to all the
// selected objects; they get copies of their own, or nothing.
TEST_F(AudioCleaningTest, OkWithAnotherObjectSelectedAsksAndGivesItCopiesOrNothing) {
  // The main window runs the requesters that may be answered once and for all.
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  };
  wc.lpszClassName = "CleaningMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "CleaningMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  CWinApp app("AudioCleaningTest");
  CWnd mainWnd;
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    second_->ple_Flags |= PLE_SELECTED;
    first_->ple_Flags &= ~PLE_SELECTED;
    CleaningProbe& dialog = Open(first_);
    ASSERT_EQ(dialog.m_Selection.size(), 1u);
    ChooseTab(1);
    Wheel(dialog.EqualizerPage()->Fader(5), 6);
    static std::vector<std::string> asked;
    asked.clear();
    static bool answerAll;
    answerAll = all;
    SetCReqOpenedHook([](CReq& req) {
      char text[1024] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.push_back(text);
      JxInputKey(answerAll ? VK_RETURN : VK_ESCAPE, true);
      JxInputKey(answerAll ? VK_RETURN : VK_ESCAPE, false);
    });
    Click(dialog, IDOK);
    SetCReqOpenedHook(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("You have selected several objects."), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("currently selected object"), std::string::npos) << asked[0];
    EXPECT_FLOAT_EQ(Band(first_, 4), 6.25f);
    EXPECT_FLOAT_EQ(Band(second_, 4), all ? 6.25f : 0.0f);
    // A copy of its own: changing the first object leaves the second alone.
    EXPECT_NE(EffectOf(second_, kEq), EffectOf(first_, kEq));
    EffectOf(first_, kEq)->SetParameterValueByIndex(4, -3.0f, false, true);
    EXPECT_FLOAT_EQ(Band(second_, 4), all ? 6.25f : 0.0f);
    dialog_.reset();
    for (PlayListEntry* o : {first_, second_}) EffectOf(o, kEq)->ApplyPreset(0, 0);
  }
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
  DestroyWindow(main);
}

// The object name field: a name wider than the field ends in "..." and fits.
TEST_F(AudioCleaningTest, TheObjectNameFieldCutsALongNameToItsWidth) {
  const std::string longName = "Birthday speech of grandfather in the garden, second take";
  for (const std::string& name : {std::string("Speech"), longName}) {
    SCOPED_TRACE(name);
    std::snprintf(first_->ple_Name, sizeof first_->ple_Name, "%s", name.c_str());
    CleaningProbe& dialog = Open(first_);
    CWnd* field = dialog.GetDlgItem(CDlgAudioCleaning::kObjectName);
    ASSERT_NE(field, nullptr);
    const std::string shown = Text(dialog, CDlgAudioCleaning::kObjectName);
    RECT client{};
    field->GetClientRect(&client);
    CDC* dc = field->GetDC();
    CFont* before = dc->SelectObject(field->GetFont());
    const int width = dc->GetTextExtent(shown.c_str()).cx;
    const int whole = dc->GetTextExtent(name.c_str()).cx;
    dc->SelectObject(before);
    field->ReleaseDC(dc);
    if (name != longName) {
      EXPECT_EQ(shown, name);
    } else {
      ASSERT_GT(whole, client.right);
      ASSERT_GT(shown.size(), 3u);
      EXPECT_EQ(shown.substr(shown.size() - 3), "...");
      EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
      EXPECT_LE(width, client.right);
    }
    Click(dialog, IDCANCEL);
    dialog_.reset();
  }
}

// The object name field's tip: the name, with "..." after one of 29 characters or more.
TEST_F(AudioCleaningTest, TheObjectNameTipShowsTheNameAndMarksALongOne) {
  struct Case {
    std::string name;
    std::string tip;
  };
  const std::string name28(28, 'n'), name29(29, 'n');
  for (const Case& c : {Case{"Speech", "Speech"}, Case{name28, name28}, Case{name29, name29 + "..."}}) {
    SCOPED_TRACE(c.name);
    std::snprintf(first_->ple_Name, sizeof first_->ple_Name, "%s", c.name.c_str());
    CleaningProbe& dialog = Open(first_);
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(dialog.GetDlgItem(CDlgAudioCleaning::kObjectName)->GetSafeHwnd());
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(std::string(info.lpszText), c.tip);
    // Another control of the dialog asks in vain.
    NMTTDISPINFOA other = info;
    other.lpszText = nullptr;
    other.hdr.idFrom = reinterpret_cast<UINT_PTR>(dialog.GetDlgItem(IDOK)->GetSafeHwnd());
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(other.lpszText, nullptr);
    Click(dialog, IDCANCEL);
    dialog_.reset();
  }
}

TEST_F(AudioCleaningTest, CancelAfterApplyToAllRestoresOnlyTheObjectsShown) {
  CleaningProbe& dialog = Open(first_);
  ChooseTab(1);
  Wheel(dialog.EqualizerPage()->Fader(5), 6);
  AnswerRequester(true);
  Click(dialog, CDlgAudioCleaning::kApplyToAll);
  EXPECT_FLOAT_EQ(Band(second_, 4), 6.25f);
  EXPECT_TRUE(EffectOf(second_, kEq)->IsEffectOn(false));
  Click(dialog, IDCANCEL);
  EXPECT_FLOAT_EQ(Band(first_, 4), 0.0f);
  EXPECT_FLOAT_EQ(Band(second_, 4), 6.25f);
}

TEST_F(AudioCleaningTest, AbortingApplyToAllChangesNothing) {
  CleaningProbe& dialog = Open(first_);
  ChooseTab(1);
  Wheel(dialog.EqualizerPage()->Fader(5), 6);
  AnswerRequester(false);
  Click(dialog, CDlgAudioCleaning::kApplyToAll);
  EXPECT_FLOAT_EQ(Band(second_, 4), 0.0f);
  Click(dialog, IDCANCEL);
}

// The buttons of the object row stand on one line, 4 pixels apart, and each
// leaves at least 8 pixels on both sides of its text, "Apply from previous"
// too (disabled right after opening).
TEST_F(AudioCleaningTest, TheObjectRowsButtonsLeaveRoomRoundTheirTexts) {
  CleaningProbe& dialog = Open(first_);
  const int row[] = {4256, CDlgAudioCleaning::kHelp, CDlgAudioCleaning::kTipsToggle, CDlgAudioCleaning::kApplyToAll,
                     IDOK, IDCANCEL};
  CRect before;
  for (size_t i = 0; i < std::size(row); ++i) {
    SCOPED_TRACE(row[i]);
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(dialog.GetDlgItem(row[i])->GetSafeHwnd()));
    ASSERT_NE(button, nullptr);
    CRect r;
    button->GetWindowRect(&r);
    EXPECT_GE(r.Width() - button->CalcTextSize().cx, 16) << button->GetText();
    if (i > 0) {
      EXPECT_EQ(r.top, before.top);
      EXPECT_EQ(r.bottom, before.bottom);
      EXPECT_EQ(r.left - before.right, 4) << "apart from the one before";
    }
    before = r;
  }
  EXPECT_FALSE(dialog.GetDlgItem(4256)->IsWindowEnabled());
  // The object's name keeps its place after "<<" and ">>", and ends 4 pixels
  // before "Apply from previous".
  CRect next, name, apply;
  dialog.GetDlgItem(4224)->GetWindowRect(&next);
  dialog.GetDlgItem(CDlgAudioCleaning::kObjectName)->GetWindowRect(&name);
  dialog.GetDlgItem(4256)->GetWindowRect(&apply);
  EXPECT_EQ(name.left - next.right, 8);
  EXPECT_EQ(apply.left - name.right, 4);
  Click(dialog, IDCANCEL);
}

TEST_F(AudioCleaningTest, ApplyFromPreviousCopiesTheObjectShownBefore) {
  CleaningProbe& dialog = Open(first_);
  EXPECT_FALSE(dialog.GetDlgItem(kPrevNextApplyPreviousId)->IsWindowEnabled());
  ChooseTab(1);
  Wheel(dialog.EqualizerPage()->Fader(5), 6);
  Click(dialog, kPrevNextNextId);
  ASSERT_TRUE(dialog.GetDlgItem(kPrevNextApplyPreviousId)->IsWindowEnabled());
  Click(dialog, kPrevNextApplyPreviousId);
  EXPECT_FLOAT_EQ(Band(second_, 4), 6.25f);
  EXPECT_EQ(dialog.EqualizerPage()->Fader(5).GetValue(), 180);
  // A copy, not the same effect.
  EXPECT_NE(EffectOf(second_, kEq), EffectOf(first_, kEq));
  Click(dialog, IDOK);
  EXPECT_FLOAT_EQ(Band(second_, 4), 6.25f);
}

TEST_F(AudioCleaningTest, SwitchingOffAllEffectsBypassesThemUntilOk) {
  CleaningProbe& dialog = Open(first_);
  Click(dialog, CDlgAudioCleaning::kBypassAll);
  EXPECT_TRUE(EffectOf(first_, kEq)->IsEffectBypassed(false));
  EXPECT_TRUE(dialog.SetBypassAll(false));
  EXPECT_FALSE(EffectOf(first_, kEq)->IsEffectBypassed(false));
  Click(dialog, CDlgAudioCleaning::kBypassAll);
  Click(dialog, IDOK);
  EXPECT_FALSE(EffectOf(first_, kEq)->IsEffectBypassed(false));
}

TEST_F(AudioCleaningTest, SpaceTogglesPlayEvenWithAButtonFocused) {
  CleaningProbe& dialog = Open(first_);
  dialog.GetDlgItem(kPrevNextNextId)->SetFocus();
  CJX_UniButton* play = dialog.PlayButton();
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play->IsAnimationRunning());
  Key(VK_SPACE);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_TRUE(play->IsAnimationRunning());
  EXPECT_FALSE(dialog.GetDlgItem(CDlgAudioCleaning::kForward)->IsWindowEnabled());
  EXPECT_FALSE(dialog.PositionSlider().IsWindowEnabled());
  Key(VK_SPACE);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_FALSE(play->IsAnimationRunning());
  EXPECT_TRUE(dialog.GetDlgItem(CDlgAudioCleaning::kForward)->IsWindowEnabled());
  // The next object was not chosen by the key.
  EXPECT_EQ(dialog.CurrentObject(), first_);
  Click(dialog, IDCANCEL);
}

TEST_F(AudioCleaningTest, ForwardWhilePlayingStopsSearchesWhileHeldAndResumesOnRelease) {
  JxUseManualClock(true);
  CleaningProbe& dialog = Open(first_);
  dialog.SendMessage(WM_COMMAND, CDlgAudioCleaning::kPlay, 0);
  ASSERT_TRUE(PlaybackIsPlaying);
  CWnd* ff = dialog.GetDlgItem(CDlgAudioCleaning::kForward);
  // The button is disabled while playing; the press reaches the dialog first.
  ff->EnableWindow(TRUE);
  CRect r;
  ff->GetWindowRect(&r);
  const POINT p = r.CenterPoint();
  JxInputMouseButton(p, VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(dialog.SearchMode(), CDlgAudioCleaning::kForwardHeld);
  // Every tick of the held button moves at least 3000 samples on.
  for (int i = 0; i < 4; ++i) {
    const int32_t before = dialog.PositionSlider().GetPos();
    JxAdvanceClock(CDlgAudioCleaning::kSearchIntervalMs);
    jxtest::PumpAsTheProgram();
    EXPECT_GE(dialog.PositionSlider().GetPos(), before + CDlgAudioCleaning::kSearchStep) << i;
  }
  JxInputMouseButton(p, VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();
  EXPECT_TRUE(PlaybackIsPlaying);
  // Released: no more steps.
  const int32_t at = dialog.PositionSlider().GetPos();
  JxAdvanceClock(100);
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(dialog.PositionSlider().GetPos(), at);
  Click(dialog, IDCANCEL);
  JxUseManualClock(false);
}

// Rewind held at the object's start stays there; stopped, it stays stopped.
// The slider moved while the preview plays leaves the playing alone.
TEST_F(AudioCleaningTest, RewindAtTheStartStaysThereAndTheSliderIsIgnoredWhilePlaying) {
  JxUseManualClock(true);
  CleaningProbe& dialog = Open(first_);
  CWnd* rw = dialog.GetDlgItem(CDlgAudioCleaning::kRewind);
  ASSERT_TRUE(rw->IsWindowEnabled());
  const int32_t start = dialog.PositionSlider().GetPos();
  EXPECT_EQ(start, first_->ple_StartZeit);
  CRect r;
  rw->GetWindowRect(&r);
  const POINT p = r.CenterPoint();
  JxInputMouseButton(p, VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(dialog.SearchMode(), CDlgAudioCleaning::kRewindHeld);
  for (int i = 0; i < 3; ++i) {
    JxAdvanceClock(CDlgAudioCleaning::kSearchIntervalMs);
    jxtest::PumpAsTheProgram();
    EXPECT_EQ(dialog.PositionSlider().GetPos(), start) << i;
  }
  JxInputMouseButton(p, VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();
  EXPECT_FALSE(PlaybackIsPlaying);
  dialog.SendMessage(WM_COMMAND, CDlgAudioCleaning::kPlay, 0);
  ASSERT_TRUE(PlaybackIsPlaying);
  // The preview does not go there (the slider shows where it plays).
  const int32_t target = start + kLength / 2 + 7;
  dialog.OnSliderMoved(target);
  jxtest::PumpAsTheProgram();
  ASSERT_NE(dialog.PreviewVideo(), nullptr);
  EXPECT_NE(dialog.PreviewVideo()->GetShownPosition(), target);
  Click(dialog, IDCANCEL);
  JxUseManualClock(false);
}

TEST_F(AudioCleaningTest, TheTipsPanelCollapsesAndTheProgramRemembersIt) {
  const uint32_t saved = ProgramSettings.Flags2;
  ProgramSettings.Flags2 &= ~0x10000000u;
  CleaningProbe& dialog = Open(first_);
  CRect open;
  dialog.GetWindowRect(&open);
  EXPECT_EQ(dialog.ButtonText(CDlgAudioCleaning::kTipsToggle), "<<");
  EXPECT_NE(Text(dialog, CDlgAudioCleaning::kTipsText).find("Usage tips"), std::string::npos);
  // The last tip is about moving between the objects.
  char tips[2048] = {};
  dialog.GetDlgItemText(CDlgAudioCleaning::kTipsText, tips, sizeof tips);
  EXPECT_NE(std::string(tips).find("\"Apply to all\" gives"), std::string::npos);
  auto height = [&](int id) {
    CRect r;
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    return r.Height();
  };
  const int clientOpen = height(CDlgAudioCleaning::kClientFrame);
  Click(dialog, CDlgAudioCleaning::kHideTips);
  CRect collapsed;
  dialog.GetWindowRect(&collapsed);
  EXPECT_TRUE(dialog.TipsHidden());
  EXPECT_LT(collapsed.Height(), open.Height());
  // Folded, the dialog ends the height of OK and 8 pixels under the upper
  // frame, with the button row inside it.
  {
    CRect upper, ok;
    dialog.GetDlgItem(CDlgAudioCleaning::kUpperFrame)->GetWindowRect(&upper);
    dialog.GetDlgItem(IDOK)->GetWindowRect(&ok);
    EXPECT_EQ(collapsed.bottom, upper.bottom + ok.Height() + 8);
    EXPECT_GT(ok.top, upper.bottom);
    EXPECT_LE(ok.bottom, collapsed.bottom);
  }
  EXPECT_EQ(dialog.ButtonText(CDlgAudioCleaning::kTipsToggle), ">>");
  EXPECT_TRUE(ProgramSettings.Flags2 & 0x10000000u);
  // The frames close round the buttons: the lower one 4 pixels taller than
  // OK, the client frame the upper frame, OK and 6 pixels.
  EXPECT_EQ(height(CDlgAudioCleaning::kLowerFrame), height(IDOK) + 4);
  EXPECT_EQ(height(CDlgAudioCleaning::kClientFrame), height(CDlgAudioCleaning::kUpperFrame) + height(IDOK) + 6);
  Click(dialog, CDlgAudioCleaning::kTipsToggle);
  EXPECT_EQ(height(CDlgAudioCleaning::kClientFrame), clientOpen);
  EXPECT_EQ(height(CDlgAudioCleaning::kLowerFrame), clientOpen - height(CDlgAudioCleaning::kUpperFrame) - 2);
  // "Hide tips" sits 9 pixels in from the tips frame's lower right corner.
  CRect frame, hide;
  dialog.GetDlgItem(CDlgAudioCleaning::kTipsFrame)->GetWindowRect(&frame);
  dialog.GetDlgItem(CDlgAudioCleaning::kHideTips)->GetWindowRect(&hide);
  EXPECT_EQ(frame.right - hide.right, 9);
  EXPECT_EQ(frame.bottom - hide.bottom, 9);
  Click(dialog, CDlgAudioCleaning::kHideTips);
  Click(dialog, IDCANCEL);
  // Opened again, it comes up collapsed; the toggle opens the panel.
  CleaningProbe& again = Open(first_);
  EXPECT_TRUE(again.TipsHidden());
  Click(again, CDlgAudioCleaning::kTipsToggle);
  EXPECT_FALSE(again.TipsHidden());
  EXPECT_FALSE(ProgramSettings.Flags2 & 0x10000000u);
  Click(again, IDCANCEL);
  ProgramSettings.Flags2 = saved;
}

TEST_F(AudioCleaningTest, WithoutAPreviewObjectTheTransportIsDisabled) {
  first_->ple_SourceProjekt = nullptr;
  CleaningProbe& dialog = Open(first_);
  EXPECT_EQ(dialog.PreviewVideo(), nullptr);
  for (int id : {CDlgAudioCleaning::kHome, CDlgAudioCleaning::kRewind, CDlgAudioCleaning::kForward})
    EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
  EXPECT_FALSE(dialog.PositionSlider().IsWindowEnabled());
  // The disabled slider still shows its thumb at the start, and a drag
  // leaves it there.
  VQ_Fader& slider = dialog.PositionSlider();
  ASSERT_NE(slider.GetSafeHwnd(), nullptr);
  slider.RecalcLayout();
  const CRect thumb = slider.GetThumbRect();
  CPoint grab = thumb.CenterPoint();
  slider.ClientToScreen(&grab);
  JxInputMouseMove(grab);
  JxInputMouseButton(grab, VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  JxInputMouseMove(CPoint(grab.x + 150, grab.y));
  jxtest::PumpAsTheProgram();
  JxInputMouseButton(CPoint(grab.x + 150, grab.y), VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(slider.GetPos(), first_->ple_StartZeit);
  slider.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(slider.GetThumbRect().left, thumb.left);
  HDC dc = ::GetDC(slider.GetSafeHwnd());
  EXPECT_EQ(GetPixel(dc, thumb.left + 5, thumb.top + thumb.Height() / 2), RGB(232, 150, 40));
  ::ReleaseDC(slider.GetSafeHwnd(), dc);
  Click(dialog, IDCANCEL);
}

// The position slider is cut from the skin's picture: dragging its thumb
// with the mouse moves the position along and the preview follows; the
// thumb is drawn where the pointer left it.
TEST_F(AudioCleaningTest, DraggingTheSlidersThumbMovesThePreviewThere) {
  CleaningProbe& dialog = Open(first_);
  VQ_Fader& slider = dialog.PositionSlider();
  ASSERT_NE(slider.GetSafeHwnd(), nullptr);
  // In the skin's place, over the object's samples.
  CRect place;
  slider.GetWindowRect(&place);
  dialog.ScreenToClient(&place);
  EXPECT_EQ(place, CRect(14, 292, 338, 320));
  EXPECT_EQ(slider.GetRangeMin(), first_->ple_StartZeit);
  EXPECT_EQ(slider.GetRangeMax(), first_->ple_EndZeit - 1);
  EXPECT_EQ(slider.GetPos(), first_->ple_StartZeit);
  slider.RecalcLayout();
  const CRect thumb = slider.GetThumbRect();
  EXPECT_EQ(thumb.Width(), 12);
  EXPECT_EQ(thumb.Height(), 24);

  CPoint grab = thumb.CenterPoint();
  slider.ClientToScreen(&grab);
  JxInputMouseMove(grab);
  JxInputMouseButton(grab, VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  const CPoint to(grab.x + 150, grab.y);
  JxInputMouseMove(to);
  jxtest::PumpAsTheProgram();
  JxInputMouseButton(to, VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();

  const int32_t start = first_->ple_StartZeit, last = first_->ple_EndZeit - 1;
  const double travelled = 150.0 / (slider.GetFarEnd() - slider.GetNearEnd());
  const int32_t expected = start + static_cast<int32_t>(travelled * (last - start) + 0.5);
  EXPECT_NEAR(slider.GetPos(), expected, 1);
  ASSERT_NE(dialog.PreviewVideo(), nullptr);
  // The preview shows the picture there on its own time.
  EXPECT_TRUE(jxtest::PollUntil([&] { return dialog.PreviewVideo()->GetShownPosition() == slider.GetPos(); },
                                [] { jxtest::PumpAsTheProgram(); }))
      << dialog.PreviewVideo()->GetShownPosition() << " " << slider.GetPos();

  // The thumb's orange stripe now stands 150 pixels on; where it was lies the track.
  slider.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const CRect moved = slider.GetThumbRect();
  EXPECT_EQ(moved.left, thumb.left + 150);
  HDC dc = ::GetDC(slider.GetSafeHwnd());
  const int y = moved.top + moved.Height() / 2;
  EXPECT_EQ(GetPixel(dc, moved.left + 5, y), RGB(232, 150, 40));
  EXPECT_NE(GetPixel(dc, thumb.left + 5, y), RGB(232, 150, 40));
  ::ReleaseDC(slider.GetSafeHwnd(), dc);
  Click(dialog, IDCANCEL);
}

// The skin's buttons stand for the tabs, in a row across the tab control's
// top, each as wide as its text with the same margins as the others, the
// first checked: a click on one shows its page and leaves that button
// checked, the others not; the pages lie under the buttons.
TEST_F(AudioCleaningTest, ATabButtonClickedShowsItsPage) {
  CleaningProbe& dialog = Open(first_);
  const char* names[] = {"Noise reduction", "Equalizer", "Compressor", "Stereo FX"};
  CRect tabs;
  dialog.Tabs().GetWindowRect(&tabs);
  int right = tabs.left, margins[4] = {};
  for (int i = 0; i < 4; ++i) {
    CJX_UniButton* button = dialog.TabButton(i);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_TRUE(button->IsWindowVisible()) << i;
    EXPECT_STREQ(button->GetText(), names[i]);
    EXPECT_EQ(CRect(button->GetTextOffsets()), CRect(0, 4, 0, 0)) << i;
    CRect r;
    button->GetWindowRect(&r);
    EXPECT_EQ(r.top, tabs.top) << i;
    EXPECT_EQ(r.left, right) << i << ": beside the one before";
    right = r.right;
    margins[i] = r.Width() - button->CalcTextSize().cx;
    EXPECT_GE(margins[i], 16) << i << ": room on both sides of " << names[i];
    EXPECT_EQ(button->GetCheck(), i == 0 ? 1 : 0) << i;
    CRect page;
    dialog.GetPage(i)->GetWindowRect(&page);
    EXPECT_GE(page.top, r.bottom) << i;
  }
  EXPECT_EQ(right, tabs.right) << "the row fills the control's width";
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(margins[i], margins[0], 2) << i;
  // The longest name is drawn clear of its button's edges.
  {
    CJX_UniButton* button = dialog.TabButton(0);
    const QImage picture = JxReadWindowPixels(button->GetSafeHwnd(), true);
    ASSERT_FALSE(picture.isNull());
    int first = picture.width(), last = -1;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (std::abs(c.red() - 0x43) < 24 && std::abs(c.green() - 0x4B) < 24 && std::abs(c.blue() - 0x55) < 24)
          first = std::min(first, x), last = std::max(last, x);
      }
    ASSERT_GE(last, first);
    EXPECT_GE(first, 8);
    EXPECT_LE(last, picture.width() - 9);
  }
  Click(dialog, CDlgAudioCleaning::kFirstTabButton + 2);
  EXPECT_EQ(dialog.Tabs().GetCurSel(), 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog.GetPage(i)->IsWindowVisible() != FALSE, i == 2) << i;
    EXPECT_EQ(dialog.TabButton(i)->GetCheck(), i == 2 ? 1 : 0) << i;
  }
  // Light faces (the shown page's as light as the page) with dark slate text.
  for (int i = 0; i < 4; ++i) {
    CJX_UniButton* button = dialog.TabButton(i);
    EXPECT_EQ(button->GetCurrentTextColor(), CDlgAudioCleaning::kTabText) << i;
    const QImage picture = JxReadWindowPixels(button->GetSafeHwnd(), true);
    ASSERT_FALSE(picture.isNull()) << i;
    int light = 0, text = 0, faceGrey = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.lightness() > 160) ++light;
        if (std::abs(c.red() - 0x43) < 24 && std::abs(c.green() - 0x4B) < 24 && std::abs(c.blue() - 0x55) < 24) ++text;
        if (c == QColor(0xD9, 0xDC, 0xE0)) ++faceGrey;
      }
    EXPECT_GT(light, picture.width() * picture.height() * 2 / 3) << i;
    EXPECT_GT(text, 20) << i;
    EXPECT_EQ(faceGrey > picture.width() * picture.height() / 2, i == 2) << i;
  }
  Click(dialog, IDCANCEL);
}

// Each tab's name stands whole on its button's face: the face covers the
// whole button, and the name's letters, descenders too, end above the face's
// bottom edge.
TEST_F(AudioCleaningTest, EachTabsNameStandsWholeOnItsFace) {
  CleaningProbe& dialog = Open(first_);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    CJX_UniButton* button = dialog.TabButton(i);
    ASSERT_NE(button, nullptr);
    const QImage picture = JxReadWindowPixels(button->GetSafeHwnd(), true);
    ASSERT_FALSE(picture.isNull());
    const int w = picture.width(), h = picture.height();
    int blackRows = 0, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
      int black = 0;
      for (int x = 0; x < w; ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.lightness() < 16) ++black;
        if (std::abs(c.red() - 0x43) < 24 && std::abs(c.green() - 0x4B) < 24 && std::abs(c.blue() - 0x55) < 24 &&
            x > 3 && x < w - 4)
          top = std::min(top, y), bottom = std::max(bottom, y);
      }
      if (black > w / 2) ++blackRows;
    }
    EXPECT_EQ(blackRows, 0) << "rows of the button the face leaves black";
    ASSERT_GE(bottom, top) << "the name is drawn";
    // "Equalizer" and "Compressor" have descenders: their tails are part of
    // the name, and end above the face's bottom edge.
    EXPECT_LE(bottom, h - 2) << "the letters run into the face's bottom edge (" << top << ".." << bottom << " of "
                             << h << ")";
    EXPECT_GE(top, 3) << "the letters start below the face's top edge";
  }
  Click(dialog, IDCANCEL);
}

}  // namespace
}  // namespace audiocleantest
