// The control factories' base over a style file and bitmaps written here:
// which file each of the eight bitmaps comes from (the style's section, the
// fallback section for the control states only, the defaults), when a
// missing one fails the load and what the report says, and how statics are
// made, skinned or placed from the style.
#include "gui/controls/factory/CJX_CreateCtrlBase.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <string>
#include <vector>

#include "gui/controls/static/CJX_Static.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

using Base = CJX_CreateCtrlBase;

// Each test gets a fresh parent window and a scratch folder with small bitmaps. The names d, p, x
// and h stand for the four control states, and a leading d marks the dialog's counterpart.
class CreateCtrlBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    // Clears windows and logged message boxes left by earlier tests, because the tests below check
    // the log's exact contents.
    JxDestroyThreadWindows();
    JxClearMessageBoxLog();
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr));
    folder_ = jxtest::ScratchDir("create_base").string() + "/";
    for (const char* name : {"d.bmp", "p.bmp", "x.bmp", "h.bmp", "dd.bmp", "dp.bmp", "dx.bmp", "dh.bmp",
                             "fallback_pressed.bmp", "fallback_dialog.bmp", "other.bmp"})
      gui_test::WriteBmp24(folder_ + name, 8, 8, RGB(10, 20, 30));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    CWnd::DeleteTempMap();
    JxClearMessageBoxLog();
    JxDestroyThreadWindows();
  }
  // Gives an empty string when the factory holds no bitmap for that slot, so a missing picture
  // shows up as a mismatch and not as a crash.
  std::string FileOf(const Base& factory, Base::Bitmap which) {
    const CJX_DIB* dib = factory.GetCachedBitmap(which);
    return dib ? std::string(dib->GetFileName()) : std::string();
  }

  class ParentWnd : public CWnd {};
  ParentWnd parent_;
  std::string folder_;
};

// The order must match the Bitmap enumeration, since a default is picked by index: the four
// control states first, then the four dialog ones.
const char* const kDefaults[Base::kBitmapCount] = {"d.bmp", "p.bmp", "x.bmp", "h.bmp", "dd.bmp", "dp.bmp", "dx.bmp",
                                                  "dh.bmp"};

TEST_F(CreateCtrlBaseTest, EachBitmapComesFromTheSectionTheFallbackOrItsDefault) {
  jxtest::WriteFileText(folder_ + "style.ini",
                        "[Style]\nbitmap_default = other.bmp\n"
                        "[Fallback]\nbitmap_pressed = fallback_pressed.bmp\nbitmap_dialog_pressed = fallback_dialog.bmp\n");
  struct Case {
    const char* ini;
    Base::Bitmap which;
    const char* file;
  };
  // kDefault is named in [Style] and gives other.bmp. kPressed is missing there and comes from
  // [Fallback]. kDialogPressed also stands in [Fallback], but that section counts only for control
  // states, so the default dp.bmp is used. Without a style file all slots take their defaults.
  for (Case c : {Case{"", Base::kDefault, "d.bmp"}, Case{"", Base::kDialogHighlighted, "dh.bmp"},
                 Case{"style.ini", Base::kDefault, "other.bmp"},
                 Case{"style.ini", Base::kPressed, "fallback_pressed.bmp"},
                 Case{"style.ini", Base::kDialogPressed, "dp.bmp"}, Case{"style.ini", Base::kDisabled, "x.bmp"}}) {
    // A new factory per case, so no bitmap from an earlier load can satisfy the check.
    Base factory;
    ASSERT_TRUE(factory.LoadBitmaps("Style", &parent_, 0, "Fallback", c.ini, folder_.c_str(), kDefaults)) << c.file;
    EXPECT_EQ(folder_ + c.file, FileOf(factory, c.which)) << c.ini << " " << c.which;
    EXPECT_FALSE(factory.GetBitmap(c.which).IsEmpty()) << "the member shows the shared picture";
  }
}

TEST_F(CreateCtrlBaseTest, AMissingBitmapFailsTheLoadAndTheReportNamesItsDefault) {
  jxtest::WriteFileText(folder_ + "style.ini", "[Style]\nbitmap_default = gone.bmp\n");
  // Neither gone.bmp from the style nor lost.bmp exists, so this slot can't be filled either way.
  const char* defaults[Base::kBitmapCount] = {"lost.bmp", "p.bmp", "x.bmp", "h.bmp", "dd.bmp", "dp.bmp", "dx.bmp",
                                              "dh.bmp"};
  {
    Base factory;
    EXPECT_FALSE(factory.LoadBitmaps("Style", &parent_, 0, "", "style.ini", folder_.c_str(), defaults));
    EXPECT_TRUE(JxMessageBoxLog().empty()) << "quiet without the report flag";
  }
  // Queues the answer before the call that opens the box, as no user is there to press OK.
  JxScriptMessageBoxAnswers({IDOK});
  Base factory;
  EXPECT_FALSE(factory.LoadBitmaps("Style", &parent_, Base::kReportMissing, "", "style.ini", folder_.c_str(),
                                   defaults));
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  // The text names the default with its folder, not gone.bmp, which the style asked for.
  EXPECT_EQ("Dialog bitmap missing: " + folder_ + "lost.bmp!", JxMessageBoxLog()[0].text);

  // A pressed bitmap that cannot be loaded counts only when its dialog
  // counterpart has a default name.
  jxtest::WriteFileText(folder_ + "style.ini", "[Style]\nbitmap_pressed = gone.bmp\n");
  // The empty sixth name takes away the default of the dialog's pressed bitmap, the counterpart of
  // kPressed.
  const char* noDialogPressed[Base::kBitmapCount] = {"d.bmp", "p.bmp", "x.bmp", "h.bmp", "dd.bmp", "", "dx.bmp",
                                                     "dh.bmp"};
  Base lenient;
  EXPECT_TRUE(lenient.LoadBitmaps("Style", &parent_, 0, "", "style.ini", folder_.c_str(), noDialogPressed));
  // p.bmp exists, yet the slot stays empty: a name given in the style is not replaced by the
  // default when its file can't be loaded.
  EXPECT_EQ(nullptr, lenient.GetCachedBitmap(Base::kPressed));
  Base strict;
  // The same style fails here only because kDefaults names dp.bmp for the counterpart.
  EXPECT_FALSE(strict.LoadBitmaps("Style", &parent_, 0, "", "style.ini", folder_.c_str(), kDefaults));
}

TEST_F(CreateCtrlBaseTest, StaticsAreMadeSkinnedOrPlacedAsTheOptionsAndTheStyleSay) {
  jxtest::WriteFileText(folder_ + "style.ini", "[Style]\nPlaced = 10, 20, 110, 40\n");
  // Stands for an item that came with the dialog. Its id 77 is what the factory later looks for.
  HWND item = CreateWindowEx(0, WC_STATIC, "item", WS_CHILD | WS_VISIBLE, 5, 5, 30, 12, parent_.GetSafeHwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), nullptr, nullptr);
  ASSERT_NE(nullptr, item);
  {
    Base factory;
    ASSERT_TRUE(factory.LoadBitmaps("Style", &parent_, Base::kNoControls, "", "", folder_.c_str(), kDefaults));
    CJX_Static control;
    // The item exists and 0x41 would skin it, but kNoControls stops the call before the control
    // gets a window.
    EXPECT_EQ(nullptr, factory.CreateStatic("Any", &control, 77, 0, 0, 0, 0x41, nullptr)) << "no controls";
    EXPECT_EQ(nullptr, control.m_hWnd);
  }
  Base factory;
  ASSERT_TRUE(factory.LoadBitmaps("Style", &parent_, Base::kReadPlacements, "", "style.ini", folder_.c_str(),
                                  kDefaults));
  CJX_Static skinned;
  // The item keeps its window handle, and the control object takes over its messages.
  ASSERT_EQ(&skinned, factory.CreateStatic("Item", &skinned, 77, 0, 0, 0, 0x41, nullptr));
  EXPECT_EQ(item, skinned.m_hWnd) << "0x41: the dialog's item is subclassed";
  CJX_Static made;
  // The four numbers passed are zero, so the position can only come from the style's entry
  // "Placed", read as left, top, right, bottom.
  ASSERT_EQ(&made, factory.CreateStatic("Placed", &made, 78, 0, 0, 0, 0x42, nullptr));
  ASSERT_NE(nullptr, made.m_hWnd) << "0x42: a window of its own";
  EXPECT_NE(item, made.m_hWnd);
  RECT r{};
  GetWindowRect(made.m_hWnd, &r);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners from the screen to the
  // parent.
  MapWindowPoints(nullptr, parent_.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(20, r.top);
  EXPECT_EQ(110, r.right);
  EXPECT_EQ(40, r.bottom) << "the style's placement under the control's name";
  // A control that has its window already is skinned where it stands.
  EXPECT_EQ(&skinned, factory.CreateStatic("Item", &skinned, 77, 0, 0, 0, 0x41, nullptr));
  EXPECT_EQ(item, skinned.m_hWnd);
  // Both controls are locals and end before TearDown. One destroys the window it made, while the
  // other gives the item back its own procedure, so the parent can take the item down later.
  made.DestroyWindow();
  skinned.UnsubclassWindow();
}

}  // namespace
