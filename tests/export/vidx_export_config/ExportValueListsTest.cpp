// The export value lists: the standard sizes of both norms, the texts and
// parsers of rates and ratios with decimal commas, the range checks and
// their corrections, and the combo fillers, whose lists keep the order of
// their values and select the current one.
#include "export/vidx_export_config/ExportValueLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/combo/CJX_ComboBox.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

// The two norms differ in their 576-line and 480-line sizes. The PAL list has 704x576, 720x576 and
// 768x576, the NTSC list only 704x480 and 720x480, so they hold ten and nine entries. The walk by
// index also fixes the order, ascending by width.
TEST(ExportValueLists, StandardSizesFollowTheNorm) {
  struct Case {
    bool ntsc;
    std::vector<std::string> sizes;
  };
  const Case cases[] = {
      {false, {"160x120", "240x180", "320x240", "480x360", "640x480", "704x576", "720x576", "768x576", "1280x720",
               "1920x1080"}},
      {true, {"160x120", "240x180", "320x240", "480x360", "640x480", "704x480", "720x480", "1280x720", "1920x1080"}},
  };
  for (const Case& c : cases) {
    StandardResolutionList list(c.ntsc);
    std::vector<std::string> sizes;
    for (int i = 0; i < list.GetCount(); ++i) {
      int w = 0, h = 0;
      ASSERT_TRUE(list.Get(i, &w, &h));
      sizes.push_back(FormatResolution(w, h));
    }
    EXPECT_EQ(c.sizes, sizes) << c.ntsc;
    // The index equal to the count is the first one outside the list. It is asked with null
    // pointers, so the range check has to come before any write through them.
    EXPECT_FALSE(list.Get(list.GetCount(), nullptr, nullptr));
    // 768x576 is in the PAL list only, so the answer of Contains is the opposite of the norm flag.
    EXPECT_EQ(!c.ntsc, list.Contains(768, 576));
  }
}

TEST(ExportValueLists, StandardValuesAndTheirItemValues) {
  std::vector<double> rates;
  double rate = 0;
  // The getter's false answer ends the loop. No count is needed, but a getter that never refused
  // an index would never let the loop end.
  for (int i = 0; GetStandardFrameRate(i, &rate); ++i) rates.push_back(rate);
  EXPECT_EQ((std::vector<double>{7, 12, 15, 20, 24, 25, 29.97, 30}), rates);
  EXPECT_FALSE(GetStandardFrameRate(-1, &rate));
  int sampleRate = 0;
  // Five sample rates have the indices 0 to 4, with 48000 last. The ratios below end at index 2.
  EXPECT_TRUE(GetStandardSampleRate(4, &sampleRate));
  EXPECT_EQ(48000, sampleRate);
  EXPECT_FALSE(GetStandardSampleRate(5, &sampleRate));
  double ratio = 0;
  EXPECT_FALSE(GetStandardAspectRatio(3, &ratio));
  // An item value keeps the height in the upper 16 bits and the width in the lower ones: 480 is
  // 0x01E0 and 640 is 0x0280. The unpacking below goes the other way, where 0x0500 is 1280 and
  // 0x02D0 is 720.
  EXPECT_EQ(0x01E00280u, PackResolution(640, 480));
  int w = 0, h = 0;
  UnpackResolution(0x02D00500u, &w, &h);
  EXPECT_EQ(1280, w);
  EXPECT_EQ(720, h);
  // A fixed value is the number times ten million, so 29.97 becomes 299700000. It is unsigned,
  // which is why -3 has to end at 0 instead of wrapping round to a huge value.
  EXPECT_EQ(299700000u, ValueToFixed(29.97));
  EXPECT_EQ(0u, ValueToFixed(-3));
  EXPECT_DOUBLE_EQ(25.0, FixedToValue(ValueToFixed(25)));
}

TEST(ExportValueLists, Texts) {
  struct Case {
    std::string got, want;
  };
  // Rates have two decimals unless the value is too small to show in them, as with 0.005. Ratios
  // near a known pair get its name, so 1.6 reads 16:10 and not 8:5. Others, such as 1.85, fall
  // back to six decimals. A ratio of zero or less gives question marks, and an unknown interlace
  // or media value gives an empty text.
  const Case cases[] = {
      {FormatFrameRate(29.97), "29.97"},         {FormatFrameRate(0.005), "0.005"},
      {FormatFrameRate(0.00005), "0.00005"},     {FormatFrameRate(0), "0.000000"},
      {FormatAspectRatio(4.0 / 3.0), "4:3"},     {FormatAspectRatio(16.0 / 9.0), "16:9"},
      {FormatAspectRatio(1.6), "16:10"},         {FormatAspectRatio(2.21), "2.21"},
      {FormatAspectRatio(1.0), "1:1"},           {FormatAspectRatio(1.5), "3:2"},
      {FormatAspectRatio(0.5), "1:2"},           {FormatAspectRatio(1.85), "1.850000"},
      {FormatAspectRatio(0), "???"},             {FormatAspectRatio(-1), "???"},
      {FormatInterlace(0), "Progressive"},       {FormatInterlace(1), "Interlaced (Bottom field first)"},
      {FormatInterlace(2), "Interlaced (Top field first)"}, {FormatInterlace(3), ""},
      {FormatMediaKind(0), "Video + Audio"},     {FormatMediaKind(2), "Audio"},
      {FormatMediaKind(7), ""},                  {FormatSampleRate(44100), "44100"},
      {FormatResolution(720, 576), "720x576"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(ExportValueLists, ParsersTakeDecimalCommasAndRefuseOtherText) {
  struct Case {
    const char* text;
    double rate;   // ParseFrameRate
    double ratio;  // ParseAspectRatio
  };
  // The answer for refused text is -1. The whole text must be used up, so "25 fps" and "1.2.3"
  // fail while the exponent form "1e1" gives 10. A colon is for ratios only, with one whole number
  // on each side: "1.5:1", "4:3:2" and the zero divisor in "16:0" are all refused.
  const Case cases[] = {
      {"29,97", 29.97, 29.97},  {"25", 25, 25},       {"16:9", -1, 16.0 / 9.0}, {"1,85", 1.85, 1.85},
      {"1.2.3", -1, -1},        {"25 fps", -1, -1},   {"16:0", -1, -1},         {":9", -1, -1},
      {"", -1, -1},             {"1e1", 10, 10},      {"4:3:2", -1, -1},        {"1.5:1", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.rate, ParseFrameRate(c.text), 1e-9) << c.text;
    EXPECT_NEAR(c.ratio, ParseAspectRatio(c.text), 1e-9) << c.text;
  }
  EXPECT_EQ(-1, ParseFrameRate(nullptr));
  EXPECT_EQ(-1, ParseAspectRatio(nullptr));
  // Unlike the two parsers above, this one answers 0 and not -1 for a null or empty text.
  EXPECT_EQ(0, ParseInteger(nullptr));
  EXPECT_EQ(0, ParseInteger(""));
  EXPECT_EQ(48000, ParseInteger("48000"));
}

TEST(ExportValueLists, ChecksAndCorrections) {
  struct SizeCase {
    int width, height;
    bool invalid;
    int correctedWidth, correctedHeight;
  };
  // 722 falls to 720, the next lower step. 8 and 13 rise to the minimum of 16, and 9700 is cut to
  // the maximum of 9600. Each side is corrected for itself, so a good side stays as it was.
  const SizeCase sizes[] = {
      {720, 576, false, 720, 576}, {722, 576, true, 720, 576},  {8, 576, true, 16, 576},
      {9700, 9604, true, 9600, 9600}, {640, 13, true, 640, 16},
  };
  for (const SizeCase& c : sizes) {
    EXPECT_EQ(c.invalid, IsInvalidFrameSize(c.width, c.height, kSizeStep)) << c.width << "x" << c.height;
    // The correction writes through its pointers, so it works on copies. Its return value tells
    // whether anything had to change and must agree with the check.
    int w = c.width, h = c.height;
    EXPECT_EQ(c.invalid, CorrectFrameSize(&w, &h, kSizeStep));
    EXPECT_EQ(c.correctedWidth, w);
    EXPECT_EQ(c.correctedHeight, h);
  }
  // The function pointers let rates and ratios share one loop. A row must pair the check and the
  // correction of the same kind, because the loop compares their answers.
  struct ValueCase {
    double value;
    bool (*invalid)(double);
    bool (*correct)(double*);
    double corrected;
  };
  // Rates are kept within 0.00001 and 100, ratios within 0.1 and 10. A rate of 0 is thus raised to
  // the smallest one, and values already inside come back unchanged.
  const ValueCase values[] = {
      {120, IsInvalidFrameRate, CorrectFrameRate, 100},  {0, IsInvalidFrameRate, CorrectFrameRate, 0.00001},
      {25, IsInvalidFrameRate, CorrectFrameRate, 25},     {12, IsInvalidAspectRatio, CorrectAspectRatio, 10},
      {0.05, IsInvalidAspectRatio, CorrectAspectRatio, 0.1}, {1.5, IsInvalidAspectRatio, CorrectAspectRatio, 1.5},
  };
  for (const ValueCase& c : values) {
    double v = c.value;
    const bool invalid = c.invalid(v);
    EXPECT_EQ(invalid, c.correct(&v)) << c.value;
    EXPECT_DOUBLE_EQ(c.corrected, v);
  }
  // Both bounds are themselves allowed: 8000 and 96000 stay, and one step beyond either is brought
  // back to it.
  const std::pair<int, int> rates[] = {{96001, 96000}, {7999, 8000}, {8000, 8000}, {96000, 96000}};
  for (const auto& [rate, corrected] : rates) {
    int r = rate;
    EXPECT_EQ(rate != corrected, CorrectSampleRate(&r));
    EXPECT_EQ(corrected, r);
  }
  int32_t value = 50;
  ClampToRange(&value, 60, 90);
  EXPECT_EQ(60, value);
  ClampToRange(&value, 90, 10);  // minimum above maximum: untouched
  EXPECT_EQ(60, value);
  // This number does not fit a signed 32-bit integer. A clamp that worked through int32_t would
  // see it as negative, so the unsigned type needs its own comparison.
  uint32_t big = 4000000000u;
  ClampToRange(&big, 1u, 3000000000u);
  EXPECT_EQ(3000000000u, big);
}

TEST(ExportValueLists, RatesMatchAcrossTheirNtscForms) {
  // 30000/1001 is 29.97002997 and 24000/1001 is about 23.976. The second lies some 0.006 away from
  // 23.97 and still has to match, while 30 is only 0.03 away from 29.97 and must not.
  EXPECT_TRUE(FrameRatesMatch(29.97, 29.97002997));
  EXPECT_TRUE(FrameRatesMatch(30000.0 / 1001.0, 29.97));
  EXPECT_TRUE(FrameRatesMatch(23.97, 24000.0 / 1001.0));
  EXPECT_FALSE(FrameRatesMatch(29.97, 30));
  EXPECT_FALSE(FrameRatesMatch(29.97, 59.94));
  EXPECT_TRUE(IsStandardAspectRatio(16.0 / 9.0 + 0.0000001));
  // The check against the standard list is stricter than FrameRatesMatch: the long NTSC form
  // matches 29.97 there but does not count as a standard rate. For ratios a deviation of 0.0000001
  // is still let through.
  EXPECT_FALSE(IsStandardFrameRate(29.97002997));
  // "Auto" sorts behind every ratio.
  EXPECT_GT(CompareFixedValuesNearly(kAutoAspectRatioItem, ValueToFixed(9.9)), 0);
  // A difference of 0.0000001 is one unit in the fixed values. The near comparison treats that as
  // equal, so a ratio with a rounding error finds its item.
  EXPECT_EQ(0, CompareFixedValuesNearly(ValueToFixed(16.0 / 9.0), ValueToFixed(16.0 / 9.0 + 0.0000001)));
}

class ValueComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    // The style has no CBS_SORT, so the list box does not sort by text. The order comes from the
    // compare function that a test sets.
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 200, 200}, &owner, 1007));
  }
  void TearDown() override {
    // The combo is a child of the owner and goes first, while its window still exists. The
    // temporary window wrappers are dropped at the end, when the handles they stand for are gone.
    combo.DestroyWindow();
    owner.DestroyWindow();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      items.push_back(static_cast<const char*>(text));
    }
    return items;
  }
  std::string Selected() {
    const int i = combo.GetCurSel();
    // Without a selection the index is negative and no item can be read. The empty text makes a
    // comparison fail with a readable message.
    if (i < 0) return "";
    CString text;
    combo.GetLBText(i, text);
    return static_cast<const char*>(text);
  }
  CWnd owner;
  CJX_DataSortedComboBox combo;
};

TEST_F(ValueComboTest, SizesSortByWidthThenHeight) {
  // The packed values cannot simply be compared as numbers, because the height sits in the upper
  // half. 700x400 is 0x019002BC and so below 640x480 with 0x01E00280, yet it belongs behind it.
  // The compare function has to look at the width first.
  combo.SetCompareFunction(CompareResolutions);
  combo.AddSortedItem("640x480", PackResolution(640, 480));
  combo.AddSortedItem("320x240", PackResolution(320, 240));
  combo.AddSortedItem("640x400", PackResolution(640, 400));
  EXPECT_EQ((std::vector<std::string>{"320x240", "640x400", "640x480"}), Items());
  // An equal item goes in front of the one already there.
  combo.AddSortedItem("again", PackResolution(640, 400));
  EXPECT_EQ((std::vector<std::string>{"320x240", "again", "640x400", "640x480"}), Items());
}

TEST_F(ValueComboTest, AFreeSizeIsAddedInItsPlaceAndSelected) {
  combo.SetCompareFunction(CompareResolutions);
  ASSERT_TRUE(FillResolutionCombo(&combo, 700, 400, StandardResolutionList(false)));
  const std::vector<std::string> items = Items();
  // Ten PAL sizes and the free one. 700 lies between the widths 640 and 704, which puts it at
  // index 5.
  ASSERT_EQ(11u, items.size());
  EXPECT_EQ("640x480", items[4]);
  EXPECT_EQ("700x400", items[5]);
  EXPECT_EQ("704x576", items[6]);
  EXPECT_EQ("700x400", Selected());
  int w = 0, h = 0;
  ASSERT_TRUE(GetSelectedResolution(&combo, &w, &h));
  EXPECT_EQ(700, w);
  EXPECT_EQ(400, h);
  // A standard size is not added twice.
  ASSERT_TRUE(FillResolutionCombo(&combo, 720, 576, StandardResolutionList(false)));
  // Ten items show that a fill empties the list first. Neither the former items nor the free
  // 700x400 are left.
  EXPECT_EQ(10, combo.GetCount());
  EXPECT_EQ("720x576", Selected());
}

TEST_F(ValueComboTest, RatesRatiosAndSampleRatesFillInOrder) {
  // The compare function has to be set before each fill, because the items are put in their place
  // while they are added. The same combo can take another kind of value afterwards, as a fill
  // starts from an empty list.
  combo.SetCompareFunction(CompareFixedValues);
  ASSERT_TRUE(FillFrameRateCombo(&combo, 50));
  EXPECT_EQ((std::vector<std::string>{"7.00", "12.00", "15.00", "20.00", "24.00", "25.00", "29.97", "30.00", "50.00"}),
            Items());
  EXPECT_EQ("50.00", Selected());
  double rate = 0;
  ASSERT_TRUE(GetSelectedFrameRate(&combo, &rate));
  EXPECT_DOUBLE_EQ(50, rate);
  combo.SetCompareFunction(CompareFixedValuesNearly);
  ASSERT_TRUE(FillAspectRatioCombo(&combo, 1.5));
  // 1.5 lies between 1.333 and 1.778, so 3:2 goes between 4:3 and 16:9. This filler adds no "Auto"
  // item by itself.
  EXPECT_EQ((std::vector<std::string>{"4:3", "3:2", "16:9", "2.21"}), Items());
  EXPECT_EQ("3:2", Selected());
  combo.SetCompareFunction(CompareSampleRates);
  ASSERT_TRUE(FillSampleRateCombo(&combo, 44100));
  EXPECT_EQ(5, combo.GetCount());
  EXPECT_EQ("44100", Selected());
  // Without a compare function the texts must still stand in the order of their values 0, 1 and 2.
  // By the alphabet "Progressive" would come last.
  combo.SetCompareFunction(nullptr);
  ASSERT_TRUE(FillInterlaceCombo(&combo, 2));
  EXPECT_EQ((std::vector<std::string>{"Progressive", "Interlaced (Bottom field first)", "Interlaced (Top field first)"}),
            Items());
  int interlace = -1;
  ASSERT_TRUE(GetSelectedInterlace(&combo, &interlace));
  EXPECT_EQ(2, interlace);
  // An interlace value outside the list empties and disables the combo.
  EXPECT_FALSE(FillInterlaceCombo(&combo, 5));
  EXPECT_EQ(0, combo.GetCount());
  EXPECT_FALSE(combo.IsWindowEnabled());
  EXPECT_FALSE(GetSelectedInterlace(&combo, &interlace));
  EXPECT_FALSE(FillFrameRateCombo(nullptr, 25));
}

TEST_F(ValueComboTest, AButtonShowsTheIconOfItsIdAndAnIdWithoutIconLeavesItAlone) {
  CButton button;
  ASSERT_TRUE(button.Create("DIR ...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, RECT{0, 0, 48, 32}, &owner, 1001));
  HICON icon = nullptr;
  // The button had no picture before.
  EXPECT_EQ(0, SetButtonIcon(&owner, 874, &icon, 1001));
  // The test stops here on a null icon. Otherwise the comparisons below would hold for a button
  // without any picture.
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), button.SendMessage(BM_GETIMAGE, IMAGE_ICON, 0));
  // An id without an icon changes nothing; the answer is 0.
  HICON none = nullptr;
  EXPECT_EQ(0, SetButtonIcon(&owner, 5751, &none, 1001));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), button.SendMessage(BM_GETIMAGE, IMAGE_ICON, 0));
  // Again: the answer is the picture it had.
  HICON again = nullptr;
  // The answer is the icon set by the first call, as with BM_SETIMAGE, which returns the image it
  // replaces. The caller can thus tell which picture was taken off the button.
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), SetButtonIcon(&owner, 874, &again, 1001));
  EXPECT_EQ(0, SetButtonIcon(nullptr, 874, &again, 1001));
  // The button is local to this test, so its window is destroyed here, before TearDown destroys
  // the owner.
  button.DestroyWindow();
}

}  // namespace
