// The advanced title settings as a person uses them: numbers typed or
// pasted into the offset edits keep only what they may hold, an effect
// switched on takes its usual colour and sizes, OK writes the offsets and
// Cancel puts back what the dialog found.
#include <QImage>

#include "titles/dialogs/TitleAdvancedDialog.h"

#include "TitleDialogFixture.h"

namespace {

using AdvancedProbe = Modeless<CVideoTitleAdvancedDlg>;

class TitleAdvancedDialogTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    movie_ = NewMovie(2);
    title_ = NewTitle(movie_);
    record_ = GetTitleRecord(title_);
  }
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* title_ = nullptr;
  TitleObjectRecord* record_ = nullptr;
};

TEST(TitleNumberFilter, KeepsDigitsALeadingSignAndTheRange) {
  struct Case {
    const char* typed;
    const char* kept;
    int value;
  };
  const Case cases[] = {{"-1a2", "-12", -12}, {"150", "99", 99},  {"3.7", "37", 37},   {"-150", "-99", -99},
                        {"+5", "+5", 5},      {"1-2", "12", 12},  {"-", "-", 0},      {"", "", 0},
                        {"abc", "", 0},       {"0099", "0099", 99}, {"99999999999", "99", 99}};
  for (const Case& c : cases) {
    int value = -1000;
    EXPECT_EQ(FilterSignedNumberText(c.typed, -99, 99, &value), c.kept) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

TEST_F(TitleAdvancedDialogTest, TypedAndPastedNumbersAreFilteredAndOkWritesThem) {
  record_->tr_Flags |= kTitleShadow | kTitle3D;  // their edits are enabled
  AdvancedProbe dialog(nullptr);
  dialog.m_pObject = title_;
  ASSERT_TRUE(dialog.Open());
  ASSERT_TRUE(dialog.m_bFilled);
  struct Case {
    int edit;
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{CVideoTitleAdvancedDlg::kShadowXId, "-1a2", "-12"},
                        Case{CVideoTitleAdvancedDlg::k3DXId, "150", "99"},
                        Case{CVideoTitleAdvancedDlg::k3DYId, "3.7", "37"}}) {
    TypeInto(&dialog, c.edit, c.typed);
    EXPECT_EQ(TextOf(&dialog, c.edit), c.shown) << c.typed;
  }
  // The fields stay when the focus leaves them.
  ::SetFocus(dialog.GetSafeHwnd());
  JxPumpMessages();
  EXPECT_EQ(TextOf(&dialog, CVideoTitleAdvancedDlg::kShadowXId), "-12");
  // A paste replaces the selection and is filtered the same way.
  HWND edit = ::GetDlgItem(dialog.GetSafeHwnd(), CVideoTitleAdvancedDlg::kShadowYId);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x-4y5"));
  JxPumpMessages();
  EXPECT_EQ(TextOf(&dialog, CVideoTitleAdvancedDlg::kShadowYId), "-45");
  // The offsets reach the record only with OK.
  EXPECT_EQ(record_->tr_ShadowOffsetX, 0);
  Click(&dialog, IDOK);
  EXPECT_EQ(record_->tr_ShadowOffsetX, -12);
  EXPECT_EQ(record_->tr_ShadowOffsetY, -45);
  EXPECT_EQ(record_->tr_3DOffsetX, 99);
  EXPECT_EQ(record_->tr_3DOffsetY, 37);
  dialog.DestroyWindow();
}

TEST_F(TitleAdvancedDialogTest, AnEffectSwitchedOnTakesItsDefaultsAndCancelPutsTheOldLookBack) {
  title_->ple_VideoMixFlags |= kTitleBlackBackground;
  record_->tr_ShadowColor = 0xFFFFFF;  // white vanishes on the black background
  record_->tr_OutlineColor = 0x123456;
  AdvancedProbe dialog(nullptr);
  dialog.m_pObject = title_;
  ASSERT_TRUE(dialog.Open());
  EXPECT_TRUE(Checked(&dialog, CVideoTitleAdvancedDlg::kBlackBackgroundId));
  EXPECT_FALSE(Enabled(&dialog, CVideoTitleAdvancedDlg::kShadowXId));
  Click(&dialog, CVideoTitleAdvancedDlg::kShadowId);
  EXPECT_TRUE(record_->tr_Flags & kTitleShadow);
  EXPECT_EQ(record_->tr_ShadowColor, 0x000000u);
  EXPECT_EQ(record_->tr_ShadowOffsetX, 3);
  EXPECT_EQ(record_->tr_ShadowOffsetY, 3);
  EXPECT_EQ(TextOf(&dialog, CVideoTitleAdvancedDlg::kShadowXId), "3");
  EXPECT_TRUE(Enabled(&dialog, CVideoTitleAdvancedDlg::kShadowXId));
  Click(&dialog, CVideoTitleAdvancedDlg::kBorderId);
  EXPECT_TRUE(record_->tr_Flags & kTitleOutline);
  EXPECT_EQ(record_->tr_OutlineColor, 0x123456u);  // visible: kept
  EXPECT_EQ(record_->tr_OutlineWidth, 2);
  Click(&dialog, CVideoTitleAdvancedDlg::kWhiteBackgroundId);
  EXPECT_EQ(title_->ple_VideoMixFlags & (kTitleBlackBackground | kTitleWhiteBackground), kTitleWhiteBackground);
  Click(&dialog, IDCANCEL);
  EXPECT_FALSE(record_->tr_Flags & (kTitleShadow | kTitleOutline));
  EXPECT_EQ(record_->tr_ShadowColor, 0xFFFFFFu);
  EXPECT_EQ(record_->tr_ShadowOffsetX, 0);
  EXPECT_EQ(record_->tr_OutlineWidth, 0);
  EXPECT_EQ(title_->ple_VideoMixFlags & (kTitleBlackBackground | kTitleWhiteBackground), kTitleBlackBackground);
  dialog.DestroyWindow();
}


// A combo box's dropped list as wide as its widest entry: with the fitted
// height a short list needs no scroll bar, a long one does; the list that
// drops is that wide and its height half the work area at most.
TEST_F(TitleAdvancedDialogTest, AComboBoxDropsAsWideAsItsWidestEntry) {
  HWND parent = CreateWindowEx(0, "Static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  auto combo = [&](int entries) {
    HWND c = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 60,
                            24, parent, nullptr, nullptr, nullptr);
    ::SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Blur"));
    ::SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Colour correction with curves"));
    for (int i = 2; i < entries; ++i) ::SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Mosaic"));
    return c;
  };
  HWND measure = combo(2);
  SIZE widest{};
  HDC dc = ::GetDC(measure);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(measure, WM_GETFONT, 0, 0)));
  ::GetTextExtentPoint32(dc, "Colour correction with curves", 29, &widest);
  ::SelectObject(dc, old);
  ::ReleaseDC(measure, dc);
  const int edges = 2 * ::GetSystemMetrics(SM_CXEDGE), bar = ::GetSystemMetrics(SM_CXVSCROLL);
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const int half = (work.bottom - work.top) / 2;
  struct Case {
    int entries;
    bool fitHeight;
    int width;  // beyond the widest entry and the edges
  };
  const Case cases[] = {{2, false, bar}, {2, true, 0}, {200, true, bar}};
  for (const Case& c : cases) {
    HWND box = combo(c.entries);
    RECT field{};
    ::GetWindowRect(box, &field);
    EXPECT_EQ(FitComboDropWidth(box, c.fitHeight), widest.cx + edges + c.width) << c.entries << c.fitHeight;
    EXPECT_EQ(::SendMessage(box, CB_GETDROPPEDWIDTH, 0, 0), widest.cx + edges + c.width);
    RECT after{}, dropped{};
    ::GetWindowRect(box, &after);
    EXPECT_EQ(after.bottom - after.top, field.bottom - field.top);  // the field keeps its line
    ::SendMessage(box, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    if (c.fitHeight) EXPECT_EQ(dropped.bottom - after.bottom, half) << c.entries;
    // The list that drops shows that width, and a long one half the work area.
    ::SendMessage(box, CB_SHOWDROPDOWN, TRUE, 0);
    JxPumpMessages();
    HWND list = FindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    RECT lr{};
    ::GetWindowRect(list, &lr);
    EXPECT_EQ(lr.right - lr.left, widest.cx + edges + c.width) << c.entries;
    if (c.entries == 200) EXPECT_EQ(lr.bottom - lr.top, half);
    ::SendMessage(box, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(box);
  }
  // Without entries only the edges and the scroll bar count.
  HWND empty = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 24, parent, nullptr,
                              nullptr, nullptr);
  EXPECT_EQ(FitComboDropWidth(empty, true), edges + bar);
  EXPECT_EQ(FitComboDropWidth(nullptr, true), 0);
  DestroyWindow(parent);
}

}  // namespace

// Each effect's colour field shows the colour chosen for it, filling the
// field inside its frame, whether or not the effect is switched on.
TEST_F(TitleAdvancedDialogTest, EachColourFieldShowsItsEffectsColour) {
  record_->tr_Flags |= kTitleShadow;
  record_->tr_ShadowOffsetX = -12;
  record_->tr_ShadowOffsetY = 3;
  record_->tr_ShadowColor = 0x2060E0;
  record_->tr_OutlineColor = 0x30B040;
  record_->tr_3DColor = 0xC02890;
  AdvancedProbe dialog(nullptr);
  dialog.m_pObject = title_;
  ASSERT_TRUE(dialog.Open());
  struct Case {
    int id;
    COLORREF colour;
  };
  for (const Case& c : {Case{CVideoTitleAdvancedDlg::kShadowColorId, record_->tr_ShadowColor},
                        Case{CVideoTitleAdvancedDlg::kOutlineColorId, record_->tr_OutlineColor},
                        Case{CVideoTitleAdvancedDlg::k3DColorId, record_->tr_3DColor}}) {
    HWND field = ::GetDlgItem(dialog.GetSafeHwnd(), c.id);
    ASSERT_NE(field, nullptr) << c.id;
    ::InvalidateRect(field, nullptr, TRUE);
    ::UpdateWindow(field);
    const QImage image = JxReadWindowPixels(field, true);
    const QRgb want = QRgb(GetRValue(c.colour)) << 16 | QRgb(GetGValue(c.colour)) << 8 | GetBValue(c.colour);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == want) ++n;
    // The inside of the field less its frame and margins.
    EXPECT_GE(n, (image.width() - 16) * (image.height() - 14)) << c.id << " " << image.width() << "x"
                                                                 << image.height();
  }
  dialog.DestroyWindow();
}
