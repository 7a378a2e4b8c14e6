// "Fine settings" driven through its controls: the entries whose intensity
// window holds the fader's value listed with their check boxes, the fader
// moving entries out and back in, an unchecked entry staying unchecked,
// Cancel giving back every flag, Select all with OK enabling the listed
// entries and the first- and last-object flags, the scene option hiding cut
// entries.
#include "wizards/stylewizard/CEffectTuningDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "wizards/styles/VideoStyles.h"

namespace effect_tuning_test {

class ShownTuningDialog : public CEffectTuningDlg {
 public:
  using CEffectTuningDlg::CEffectTuningDlg;
  void PostNcDestroy() override {}
};

struct Entry {
  const char* name;
  int minVal, maxVal, type;
  uint32_t flags;
};

class EffectTuningDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    style_ = std::make_unique<VideoStyle>();
    std::memset(style_.get(), 0, sizeof(VideoStyle));
    NewList(&style_->vs_EntryList, &style_->vs_EntryCount);
    const Entry entries[] = {
        {"Sepia", 0, 100, 1, 0},        {"Zoom", 0, 60, 1, 0},         {"Scene cut", 0, 100, 9, 0},
        {"Opening", 0, 100, 5, VSE_FIRST}, {"Closing", 70, 100, 6, VSE_LAST},
    };
    for (const Entry& e : entries) {
      entries_.push_back(std::make_unique<VideoStyleEntry>());
      VideoStyleEntry* v = entries_.back().get();
      std::memset(v, 0, sizeof(VideoStyleEntry));
      std::snprintf(v->vse_Name, sizeof v->vse_Name, "%s", e.name);
      v->vse_MinVal = e.minVal;
      v->vse_MaxVal = e.maxVal;
      v->vse_Type = e.type;
      v->vse_Flags = e.flags;
      AddTail(&style_->vs_EntryList, &v->vse_Node, &style_->vs_EntryCount);
    }
  }
  void TearDown() override {
    if (dialog_ && dialog_->GetSafeHwnd()) dialog_->DestroyWindow();
  }
  ShownTuningDialog* Open(int intensity, bool hideCuts = false) {
    dialog_ = std::make_unique<ShownTuningDialog>(nullptr);
    dialog_->m_pStyle = style_.get();
    dialog_->m_nIntensity = intensity;
    dialog_->m_bHideType9 = hideCuts ? 1 : 0;
    EXPECT_TRUE(dialog_->Create(CEffectTuningDlg::IDD, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return dialog_.get();
  }
  // The listed names, "-" before an unchecked one.
  std::string Listed() {
    std::string out;
    CJX_ListCtrl& list = dialog_->List();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      if (!out.empty()) out += ",";
      if (!list.GetCheck(i)) out += "-";
      out += std::string(list.GetItemText(i, 0));
    }
    return out;
  }
  void MoveFader(int value) {
    dialog_->Fader().SetValueEx(value, true, true);
    JxPumpMessages();
  }
  void Click(int id) {
    HWND button = ::GetDlgItem(dialog_->GetSafeHwnd(), id);
    ASSERT_NE(nullptr, button);
    RECT r{};
    ::GetClientRect(button, &r);
    JxClickClient(button, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }
  VideoStyleEntry& E(int i) { return *entries_[static_cast<size_t>(i)]; }

  std::unique_ptr<VideoStyle> style_;
  std::vector<std::unique_ptr<VideoStyleEntry>> entries_;
  std::unique_ptr<ShownTuningDialog> dialog_;
};

TEST_F(EffectTuningDialogTest, TheFaderMovesEntriesOutAndBackIn) {
  Open(50);
  EXPECT_EQ("Sepia,Zoom,Scene cut,Opening", Listed());
  EXPECT_TRUE(E(1).vse_Flags & VSE_ENABLED);
  MoveFader(90);
  EXPECT_EQ("Sepia,Scene cut,Opening,Closing", Listed());
  EXPECT_FALSE(E(1).vse_Flags & (VSE_ENABLED | VSE_LISTED | VSE_IN_RANGE));
  MoveFader(50);
  EXPECT_EQ("Sepia,Scene cut,Opening,Zoom", Listed());
  EXPECT_TRUE(E(1).vse_Flags & VSE_ENABLED);
  EXPECT_EQ(50, dialog_->m_nIntensity);
}

TEST_F(EffectTuningDialogTest, AnUncheckedEntryStaysUncheckedInsideItsWindowAndCancelGivesTheFlagsBack) {
  std::vector<uint32_t> before;
  for (auto& e : entries_) before.push_back(e->vse_Flags);
  Open(50);
  dialog_->List().SetCheck(0, FALSE);
  dialog_->ApplyChecks();
  MoveFader(40);
  EXPECT_EQ("-Sepia,Zoom,Scene cut,Opening", Listed());
  EXPECT_FALSE(E(0).vse_Flags & VSE_ENABLED);
  MoveFader(90);
  Click(IDCANCEL);
  for (size_t i = 0; i < entries_.size(); ++i) EXPECT_EQ(before[i], entries_[i]->vse_Flags) << i;
}

TEST_F(EffectTuningDialogTest, SelectAllWithOkEnablesTheListedEntriesAndTheFirstAndLastFlags) {
  Open(80);
  Click(CEffectTuningDlg::kUnselectAllId);
  EXPECT_EQ("-Sepia,-Scene cut,-Opening,-Closing", Listed());
  Click(CEffectTuningDlg::kSelectAllId);
  Click(IDOK);
  EXPECT_EQ(1, dialog_->m_bFirstObject);
  EXPECT_EQ(1, dialog_->m_bLastObject);
  for (int i : {0, 2, 3, 4}) EXPECT_TRUE(E(i).vse_Flags & VSE_ENABLED) << i;
  EXPECT_FALSE(E(1).vse_Flags & VSE_ENABLED);
  EXPECT_EQ(80, dialog_->m_nIntensity);
}

TEST_F(EffectTuningDialogTest, TheSceneOptionHidesCutEntries) {
  Open(50, true);
  EXPECT_EQ("Sepia,Zoom,Opening", Listed());
  EXPECT_FALSE(E(2).vse_Flags & VSE_ENABLED);
}

// The list stands on its own light ground with dark blue-grey names, not in
// the skin's light text on a dark ground: the rows, the ground below the
// last row and the names' ink in the list's colours.
TEST_F(EffectTuningDialogTest, TheListDrawsItsNamesInItsOwnColoursOnItsLightGround) {
  Open(50);
  ASSERT_EQ("Sepia,Zoom,Scene cut,Opening", Listed());
  CJX_ListCtrl& list = dialog_->List();
  ::InvalidateRect(list.GetSafeHwnd(), nullptr, TRUE);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(list.GetSafeHwnd(), true);
  ASSERT_FALSE(image.isNull());
  std::map<QRgb, int> count;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y) & 0xFFFFFF];
  const QRgb ground = qRgb(239, 238, 244) & 0xFFFFFF, ink = qRgb(112, 124, 138) & 0xFFFFFF;
  // Most of the list is its ground, also below the rows.
  EXPECT_GT(count[ground], image.width() * image.height() / 2);
  EXPECT_EQ(ground, image.pixel(image.width() / 2, image.height() - 3) & 0xFFFFFF);
  // The names' strokes in the text colour.
  EXPECT_GT(count[ink], 20);
  // The first row shows no dark ground of the skin behind its name.
  RECT first{};
  ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
  int dark = 0;
  for (int y = first.top; y < first.bottom && y < image.height(); ++y)
    for (int x = first.left; x < first.right && x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      dark += qGray(p) < 100;
    }
  EXPECT_LT(dark, (first.right - first.left) * (first.bottom - first.top) / 10);
}

}  // namespace effect_tuning_test
