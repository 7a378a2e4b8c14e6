// The shared routines of the audio cleaning pages: chain locks, preset
// boxes filled from an effect, the skinned label and the fader grid.
#include "dsp/dlgaudioclean/PageServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "dsp/effects/SpectralEffects.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"

namespace {

// Each test gets a fresh popup page with one drop-down box as its child. The tests fill the box
// through the audioclean routines and read it back with window messages, while effects made by
// Make stay open until TearDown.
class PageServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    JxDestroyThreadWindows();
    parent_ = CreateWindowEx(0, "Static", "page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    // The label test relies on this id and placement: it looks the control up by 1208 and expects
    // its left edge at 10 and its right edge at 10 + 200 = 210.
    combo_ = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 200, 120, parent_,
                            reinterpret_cast<HMENU>(1208), nullptr, nullptr);
  }
  void TearDown() override {
    for (CAudioEffect* e : effects_) e->CloseEffect();
    JxDestroyThreadWindows();
  }
  // A created effect is closed in TearDown, so tests must not close it themselves. A null result
  // is returned but not recorded.
  CAudioEffect* Make(int32_t type) {
    CAudioEffect* e = CreateAudioEffect(type, nullptr, kCreateVirtualEffects);
    if (e) effects_.push_back(e);
    return e;
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    const int n = static_cast<int>(SendMessage(combo_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = {};
      // CB_GETLBTEXT takes no buffer size, so an entry may have at most 127 characters plus the
      // terminator.
      SendMessage(combo_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  // Reads the box's edit text, which can hold words that are no list entry, so it is checked apart
  // from Selection.
  std::string Shown() const {
    char text[128] = {};
    GetWindowText(combo_, text, sizeof text);
    return text;
  }
  // Gives CB_ERR, which is -1, when no entry is selected.
  int Selection() const { return static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0)); }

  HWND parent_ = nullptr, combo_ = nullptr;
  std::vector<CAudioEffect*> effects_;
};

TEST_F(PageServicesTest, TheFirstPresetIsHiddenForTheKindsWhoseFirstIsNoPreset) {
  struct Case {
    int32_t type;
    bool hidden;
  };
  const Case cases[] = {{84, true}, {193, true}, {201, true}, {101, false}, {171, false}};
  for (const Case& c : cases) {
    CAudioEffect* effect = Make(c.type);
    ASSERT_NE(effect, nullptr) << c.type;
    const int32_t presets = effect->GetPresetCount();
    // With a hidden first preset, at least one entry must remain and preset 1 must exist for the
    // name check.
    ASSERT_GT(presets, 1) << c.type;
    // All cases share one box, so the first entry is right only if filling drops the previous
    // effect's entries. An effect with 5 presets gives 5 entries, or 4 starting at preset 1 when
    // the first is hidden.
    const int32_t count = audioclean::FillEffectPresetCombo(combo_, effect);
    EXPECT_EQ(count, c.hidden ? presets - 1 : presets) << c.type;
    ASSERT_FALSE(Items().empty());
    EXPECT_EQ(Items()[0], c.hidden ? effect->GetPresetName(1) : effect->GetPresetName(0)) << c.type;
  }
}

TEST_F(PageServicesTest, TheMatchingPresetIsSelectedElseNoPresetIsShown) {
  CAudioEffect* eq = Make(101);
  // Kind 101 hides nothing, so preset 2 is also entry 2; with a hidden first preset it would be
  // entry 1.
  eq->ApplyPreset(2, 0);
  audioclean::FillEffectPresetCombo(combo_, eq);
  EXPECT_EQ(Selection(), 2);
  eq->SetParameterValueByIndex(0, 4.0f, false, false);
  audioclean::FillEffectPresetCombo(combo_, eq);
  EXPECT_EQ(Selection(), -1);
  EXPECT_EQ(Shown(), "no preset");
  // The denoiser selects its first entry instead.
  CAudioEffect* compound = Make(203);
  ASSERT_NE(compound, nullptr);
  // The denoiser belongs to the compound and is not in effects_; only the compound is closed in
  // TearDown.
  CAudioEffect* denoiser = compound->FindFirstEff(200, 0);
  ASSERT_NE(denoiser, nullptr);
  // Two presets the settings match neither of.
  const float value = denoiser->GetParameterValueByIndex(0);
  // Both values differ from the current one, so selecting entry 0 cannot come from a match with
  // "Soft".
  const float first[] = {value + 1.0f}, second[] = {value + 2.0f};
  const int32_t ids[] = {denoiser->GetParameterIdByIndex(0)};
  denoiser->AddPreset("Soft", first, ids, 1);
  denoiser->AddPreset("Hard", second, ids, 1);
  audioclean::FillEffectPresetCombo(combo_, denoiser);
  EXPECT_EQ(Selection(), 0);
  // No effect: an empty box.
  EXPECT_EQ(audioclean::FillEffectPresetCombo(combo_, nullptr), 0);
}

TEST_F(PageServicesTest, TheDroppedListIsAsWideAsItsWidestPreset) {
  CAudioEffect* eq = Make(101);
  const std::string wide = "Voice of the birthday speech in the garden, clearer";
  const float values[] = {3.0f};
  const int32_t ids[] = {eq->GetParameterIdByIndex(0)};
  eq->AddPreset(wide.c_str(), values, ids, 1);
  audioclean::FillEffectPresetCombo(combo_, eq);
  HDC dc = GetDC(combo_);
  // A fresh DC has the system font, so the box's own font is selected to measure the text as the
  // list draws it.
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(combo_, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  SelectObject(dc, before);
  ReleaseDC(combo_, dc);
  // A dropped list is at least as wide as its box, so a shorter text would pass the lower bound
  // without any widening.
  ASSERT_GT(extent.cx, 200);  // wider than the box
  const int dropped = static_cast<int>(SendMessage(combo_, CB_GETDROPPEDWIDTH, 0, 0));
  EXPECT_GE(dropped, extent.cx);
  // The allowance is two borders and a scroll bar: a text of 300 with a border of 2 and a bar of
  // 17 allows up to 321.
  EXPECT_LE(dropped, extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(PageServicesTest, EveryChainOfTheObjectIsLockedAndUnlocked) {
  PlayListEntry object{};
  // The array and its chains are heap allocated because FreeObjectAudioFX takes them at the end;
  // the test deletes none itself.
  auto** chains = new CAudioEffect*[3];
  for (int i = 0; i < 3; ++i) chains[i] = new CAudioEffChain();
  object.ple_AudioFXChains = chains;
  object.ple_AudioFXChainCount = 3;
  EXPECT_EQ(audioclean::LockObjectAudioFX(&object), 3);
  EXPECT_EQ(audioclean::UnlockObjectAudioFX(&object), 3);
  EXPECT_EQ(audioclean::LockObjectAudioFX(nullptr), 0);
  EXPECT_EQ(audioclean::UnlockObjectAudioFX(nullptr), 0);
  FreeObjectAudioFX(&object);
}

TEST_F(PageServicesTest, TheFaderGridRunsFromTheMinimumToTheMaximumIn240Steps) {
  CAudioEffect* eq = Make(101);
  // The grid is linear: 180 of 240 steps over a range of -12.5 to 12.5 gives -12.5 + 0.75 * 25 =
  // 6.25.
  audioclean::SetParameterFromPosition(eq, 4, 180, false, true);
  EXPECT_FLOAT_EQ(eq->GetParameterValueByIndex(4), 6.25f);
  EXPECT_EQ(audioclean::GetParameterPosition(eq, 4), 180);
  // A position past the grid is held at 240, which gives the maximum.
  audioclean::SetParameterFromPosition(eq, 4, 300, false, true);
  EXPECT_FLOAT_EQ(eq->GetParameterValueByIndex(4), 12.5f);
  // The default lies at the middle step, 0, although the parameter now stands at its maximum.
  EXPECT_EQ(audioclean::GetDefaultParameterPosition(eq, 4), 120);
  EXPECT_EQ(audioclean::FormatPageValue(2.91666), "2.92");
}

// A black picture that draws itself as a filled rectangle.
class BlackLabel : public audioclean::SkinLabelBitmap {
 public:
  int Width() const override { return 10; }
  int Height() const override { return 10; }
  void DrawStretched(HDC dc, const RECT& rect) const override {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &rect, black);
    DeleteObject(black);
    // Keeps the rectangle passed in, so a test can tell where the picture went; an all-zero one
    // means it was not drawn.
    drawn = rect;
  }
  mutable RECT drawn{};
};

// Counts pure white only, leaving out grey edge pixels of smoothed text. The right and bottom
// edges are excluded, as in FillRect.
int WhitePixels(HDC dc, const RECT& r) {
  int white = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc, x, y) == RGB(255, 255, 255)) ++white;
  return white;
}

TEST_F(PageServicesTest, ALabelIsTheStretchedBitmapWithItsTextInWhiteCapitals) {
  HDC screen = GetDC(parent_);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would yield
  // another one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
  HGDIOBJ before = SelectObject(dc, bitmap);
  BlackLabel label;
  // Text id -1 draws the picture alone, so any white pixel in the next call comes from the text.
  audioclean::DrawSkinLabel(parent_, dc, 1208, &label, -1);
  EXPECT_EQ(label.drawn.left, 10);
  EXPECT_EQ(label.drawn.top, 10);
  EXPECT_EQ(label.drawn.right, 210);
  EXPECT_EQ(WhitePixels(dc, label.drawn), 0);
  audioclean::DrawSkinLabel(parent_, dc, 1208, &label, 2086);
  EXPECT_GT(WhitePixels(dc, label.drawn), 10);
  // A control the window lacks draws nothing.
  label.drawn = RECT{};
  audioclean::DrawSkinLabel(parent_, dc, 999, &label, 2086);
  // The rectangle was cleared before the call, so 0 shows that DrawStretched did not run.
  EXPECT_EQ(label.drawn.right, 0);
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, before);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(parent_, screen);
}

}  // namespace
