// A movie of two audio objects on a track, each with its effect chains, and
// the audio cleaning dialog opened on it without its modal loop: the test
// drives it through input messages and the virtual sound device.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "dsp/dlgaudioclean/DlgAudioCleaning.h"
#include "dsp/effects/SpectralEffects.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/FaderFlags.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "support/ProgramPump.h"

namespace audiocleantest {

// The dialog without its modal loop.
class CleaningProbe : public CDlgAudioCleaning {
 public:
  bool Open(ProjektInfo* movie, PlayListEntry* object) {
    Init(movie, object, kKindMask, kPrevNextMultiSelection, nullptr);
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
    return true;
  }
  void PostNcDestroy() override {}
};

struct ShellState {
  ProjektInfo* movie = nullptr;
  PlayListEntry* current = nullptr;
};
inline ShellState& Shell() {
  static ShellState state;
  return state;
}

// What OK and Cancel waited for, and whether playback was stopped by then.
struct WaitLog {
  std::vector<uint32_t> waits;
  std::vector<bool> playingAtWait;
};
inline WaitLog& Waits() {
  static WaitLog log;
  return log;
}

// The live effect of the kind in the object's first chain.
inline CAudioEffect* EffectOf(PlayListEntry* object, int32_t type) {
  CAudioEffect* chain = GetObjectChain(object, 0);
  return chain ? chain->FindFirstEff(type, 0) : nullptr;
}

class AudioCleaningTest : public audiotest::PlaybackTest {
 protected:
  static constexpr int32_t kLength = 24000;

  void SetUp() override {
    PlaybackTest::SetUp();
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    InstallChainRowPlaceholders();
    InstallAudioEffectChainServices();
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    Waits() = {};
    savedWait_ = audioclean::SetReleaseWait([](uint32_t ms) {
      Waits().waits.push_back(ms);
      Waits().playingAtWait.push_back(PlaybackIsPlaying);
    });
    ASSERT_TRUE(NewMovie(2, 3 * kLength));
    std::vector<int16_t> tone;
    for (int32_t f = 0; f < 3 * kLength; ++f)
      for (int32_t c = 0; c < 2; ++c) tone.push_back(Tone(f, c));
    source_ = NewSource("tone", tone, 2);
    ASSERT_NE(source_, nullptr);
    first_ = AddObject(1, 0, kLength, source_, 0);
    second_ = AddObject(1, kLength, kLength, source_, kLength);
    for (PlayListEntry* o : {first_, second_}) {
      std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", o == first_ ? "First sound" : "Second sound");
      o->ple_SourceProjekt = media_.back();
      ASSERT_TRUE(InitObjectAudioFX(o, nullptr, -1));
      // Every band at 0 dB to start with.
      if (CAudioEffect* eq = EffectOf(o, 101)) eq->ApplyPreset(0, 0);
    }
    Shell() = {movie_, first_};
    ShellServices shell;
    shell.getActiveProjekt = [] { return Shell().movie; };
    shell.getCurrentObject = [] { return Shell().current; };
    savedShell_ = ShellServiceSlot().Exchange(shell);
  }
  void TearDown() override {
    SetCReqOpenedHook(nullptr);
    JxUseManualClock(false);
    dialog_.reset();
    CWnd::DeleteTempMap();
    ShellServiceSlot().Exchange(savedShell_);
    audioclean::SetReleaseWait(savedWait_);
    for (PlayListEntry* o : {first_, second_})
      if (o) FreeObjectAudioFX(o);
    PlaybackTest::TearDown();
    UninstallAudioEffectChainServices();
  }

  CleaningProbe& Open(PlayListEntry* object) {
    dialog_ = std::make_unique<CleaningProbe>();
    EXPECT_TRUE(dialog_->Open(movie_, object));
    return *dialog_;
  }
  static std::string Text(CWnd& window, int id) {
    char text[256] = {};
    window.GetDlgItemText(id, text, sizeof text);
    return text;
  }
  // The text a preset box shows.
  static std::string Shown(CWnd& page, int id) {
    auto* combo = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(page.GetDlgItem(id)->GetSafeHwnd()));
    if (combo && combo->GetDisplayButton() && combo->GetDisplayButton()->GetSafeHwnd())
      return combo->GetDisplayButton()->GetText();
    return Text(page, id);
  }
  // A click on the control as the user gives it.
  static void Click(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    CRect r;
    control->GetWindowRect(&r);
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxInputMouseButton(p, VK_LBUTTON, true);
    jxtest::PumpAsTheProgram();
    JxInputMouseButton(p, VK_LBUTTON, false);
    jxtest::PumpAsTheProgram();
  }
  // A key pressed and let go, as the keyboard gives it to the focus.
  static void Key(int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
    jxtest::PumpAsTheProgram();
  }
  // Turns the fader's wheel by `steps` notches of ten.
  static void Wheel(CJX_Fader& fader, int steps) {
    for (int i = 0; i < std::abs(steps); ++i)
      fader.SendMessage(JXF_MSG_FORWARDED_WHEEL, static_cast<WPARAM>(static_cast<WORD>(steps > 0 ? 120 : -120)), 0);
    jxtest::PumpAsTheProgram();
  }
  // Types into a value field and leaves it with Enter.
  static void Type(CWnd& page, int id, const std::string& text) {
    CWnd* edit = page.GetDlgItem(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    JxTypeText(text);
    Key(VK_RETURN);
  }
  // The next requester answered with its first button (Enter) or not (Escape).
  static void AnswerRequester(bool first) {
    static bool answer;
    answer = first;
    SetCReqOpenedHook([](CReq&) {
      JxInputKey(answer ? VK_RETURN : VK_ESCAPE, true);
      JxInputKey(answer ? VK_RETURN : VK_ESCAPE, false);
    });
  }
  void ChooseTab(int index) {
    dialog_->Tabs().SetCurSel(index);
    NMHDR header{dialog_->Tabs().GetSafeHwnd(), static_cast<UINT_PTR>(CDlgAudioCleaning::kTabs), TCN_SELCHANGE};
    dialog_->SendMessage(WM_NOTIFY, CDlgAudioCleaning::kTabs, reinterpret_cast<LPARAM>(&header));
    jxtest::PumpAsTheProgram();
  }

  SampleInfo* source_ = nullptr;
  PlayListEntry* first_ = nullptr;
  PlayListEntry* second_ = nullptr;
  std::unique_ptr<CleaningProbe> dialog_;

 private:
  ShellServices savedShell_;
  audioclean::ReleaseWait savedWait_ = nullptr;
};

}  // namespace audiocleantest
