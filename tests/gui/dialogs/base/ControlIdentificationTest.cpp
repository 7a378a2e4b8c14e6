// Control identification: locations, typed reads from the shared reader or
// the INI file itself, fonts, and linked objects.
#include "gui/dialogs/base/CIJX_ControlIdentification.h"

#include "core/text/IniFileReader.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace control_identification_test {

// Spaces, a tab, a fraction and numbers out of range are part of the test data: the expected
// values below depend on them. The key onlyHere stands in [general] alone, so from [fader] it can
// be reached only through a fallback section.
const char* const kSkin =
    "[fader]\n"
    "rect = 10,20 , 30,40\n"
    "short = 10 20 30\n"
    "color = 255,0,0\n"
    "face =  Arial \t\n"
    "font = 12.7 700 1 0\n"
    "font2 = 9,400,0,1,0,0,5\n"
    "count = 17\n"
    "huge = 1e30 700\n"
    "nan = nan 700\n"
    "inf = -inf 700\n"
    "[general]\n"
    "onlyHere = fallback value\n";

class ControlIdentification : public testing::Test {
 protected:
  void SetUp() override {
    path = (jxtest::ScratchDir("ident") / "skin.ini").string();
    jxtest::WriteFileText(path, kSkin);
    // From here on an empty file or section argument means this file and [fader], which is why
    // most reads below pass empty strings.
    ident.SetIniLocation(path.c_str(), "fader");
  }
  std::string path;
  CIJX_ControlIdentification ident;
};

TEST_F(ControlIdentification, RectanglesAndColours) {
  CJXIniFileReader reader;
  ASSERT_TRUE(reader.LoadFile(path.c_str()));
  // The same answers from the file itself and through a shared reader.
  for (CJXIniFileReader* shared : {static_cast<CJXIniFileReader*>(nullptr), &reader}) {
    // Null makes the object read the file itself; otherwise it reads through the given reader,
    // which it does not copy, as the last check of this test shows.
    ident.SetIniReader(shared);
    RECT r{};
    EXPECT_TRUE(ident.ReadRectValue(r, "", "rect", "", "", ""));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // Three numbers are not a full rectangle, so the answer is false, yet r is written: right
    // becomes 30 and bottom falls from 40 to 0. A caller cannot count on the old value after a
    // failure.
    EXPECT_FALSE(ident.ReadRectValue(r, "", "short", "", "", ""));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 0);
    COLORREF c = 0;
    EXPECT_TRUE(ident.ReadColorValue(c, "", "color", "", "", ""));
    // COLORREF has red in its lowest byte, so 255,0,0 becomes 0x0000FF.
    EXPECT_EQ(c, 0x0000FFu);
    int n = 0;
    EXPECT_TRUE(ident.ReadIntValue(n, 5, "count", "", "", ""));
    EXPECT_EQ(n, 17);
    // A missing key answers false and still stores the default: n goes from 17 to 5.
    EXPECT_FALSE(ident.ReadIntValue(n, 5, "absent", "", "", ""));
    EXPECT_EQ(n, 5);
  }
  // The setter returns the reader it replaces. Passing null also takes the local reader out of
  // ident, which lives longer than this test body.
  EXPECT_EQ(ident.SetIniReader(nullptr), &reader);
}

TEST_F(ControlIdentification, SectionsFilesAndFallback) {
  std::string out;
  // The last argument names a section to try when the key is missing from the first one; here
  // [fader] has no onlyHere and [general] answers.
  EXPECT_TRUE(ident.ReadIniString(out, "d", "onlyHere", "", "", "general"));
  EXPECT_EQ(out, "fallback value");
  EXPECT_FALSE(ident.ReadIniString(out, "d", "onlyHere", "", "", ""));
  EXPECT_EQ(out, "d");
  EXPECT_FALSE(ident.ReadIniString(out, "d", "", "", "", "general"));  // empty key
  // An object without a location can read nothing from empty arguments, but a call that names both
  // file and section needs no location.
  CIJX_ControlIdentification unplaced;
  EXPECT_FALSE(unplaced.ReadIniString(out, "d", "count", "", "", ""));
  EXPECT_EQ(out, "d");
  EXPECT_TRUE(unplaced.ReadIniString(out, "d", "count", path.c_str(), "fader", ""));
  EXPECT_EQ(out, "17");
  EXPECT_TRUE(ident.ReadIniStringWithPrefix(out, "Bitmaps/", "", "count", "", "", ""));
  EXPECT_EQ(out, "Bitmaps/17");
  // The lengths include the terminating zero: nine characters and one more make 10.
  EXPECT_EQ(ident.SetIdentName("IDC_FADER"), 10);
  std::string name;
  EXPECT_EQ(ident.GetIdentName(name), 10);
  EXPECT_EQ(name, "IDC_FADER");
}

TEST_F(ControlIdentification, Fonts) {
  LOGFONT f{};
  EXPECT_TRUE(ident.ReadFontValue(f, "", "", "face", "font", "", "", ""));
  EXPECT_STREQ(f.lfFaceName, "Arial");
  // The fraction is cut off, not rounded: 12.7 gives 12.
  EXPECT_EQ(f.lfHeight, 12);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfItalic, 1);
  EXPECT_EQ(f.lfUnderline, 0);
  // The text has four numbers, none of them for these fields, and f started zeroed; 3, 1 and 7 are
  // therefore filled in by the read itself.
  EXPECT_EQ(f.lfQuality, 3);
  EXPECT_EQ(f.lfCharSet, 1);
  EXPECT_EQ(f.lfOutPrecision, 7);

  EXPECT_TRUE(ident.ReadFontValue(f, "", "", "face", "font2", "", "", ""));
  EXPECT_EQ(f.lfUnderline, 1);
  EXPECT_EQ(f.lfQuality, 5);  // the explicit quality wins over the switch
  EXPECT_EQ(f.lfCharSet, 0);

  // A height no font can have reads as the default height; the rest still counts.
  for (const char* key : {"huge", "nan", "inf"}) {
    // When the loop starts, f still holds height 9 and weight 400 from font2, so the first round
    // shows that both fields are really written.
    EXPECT_TRUE(ident.ReadFontValue(f, "", "", "face", key, "", "", "")) << key;
    EXPECT_EQ(f.lfHeight, 0) << key;
    EXPECT_EQ(f.lfWeight, 700) << key;
  }

  // No attribute key: the face is read, the answer is false.
  EXPECT_FALSE(ident.ReadFontValue(f, "", "", "face", "nofont", "", "", ""));
  EXPECT_STREQ(f.lfFaceName, "Arial");

  // Every face can be used while no font library is installed.
  EXPECT_TRUE(CIJX_ControlIdentification::IsFontAvailable("Arial"));
  LOGFONT g{};
  // A weight that no key contains, so the 700 below must have come from the file.
  g.lfWeight = 123;
  EXPECT_TRUE(ident.ReadFontValueWithAlternative(g, "", "", "face", "font", "", "", ""));
  EXPECT_EQ(g.lfWeight, 700);
}

class Linked : public CIJX_ControlIdentification {
 public:
  void OnLinkedNotify(CIJX_ControlIdentification* source, LPARAM a, LPARAM b) override {
    heard.push_back(static_cast<int>(a + b));
    // Calls back into the sender while it is still notifying. The sum is noted first, so a nested
    // notification that got through would appear as a 100 after it.
    if (reenter) source->NotifyLinked(source, 100, 0);
  }
  std::vector<int> heard;
  bool reenter = false;
};

TEST(ControlIdentificationLinks, NotifyReachesLinkedObjectsOnceWithoutReentry) {
  // The count covers the whole process, so the test compares with the value before its own three
  // objects; the two Linked ones count through their base class.
  const int before = CIJX_ControlIdentification::GetInstanceCount();
  CIJX_ControlIdentification owner;
  Linked a, b;
  EXPECT_EQ(CIJX_ControlIdentification::GetInstanceCount(), before + 3);
  EXPECT_TRUE(owner.AddLinked(&a));
  EXPECT_TRUE(owner.AddLinked(&b));
  // An object already linked is refused; a second entry would make it hear each notification
  // twice.
  EXPECT_FALSE(owner.AddLinked(&a));
  a.reenter = true;
  owner.NotifyLinked(&owner, 1, 2);
  // 1 + 2 = 3 once, and no 100: the notification that a sends from inside its own call reaches
  // neither a nor b.
  EXPECT_EQ(a.heard, std::vector<int>{3});
  EXPECT_EQ(b.heard, std::vector<int>{3});
  EXPECT_TRUE(owner.RemoveLinked(&a));
  owner.NotifyLinked(&owner, 5, 0);
  // Still the one entry from before the removal, while b has gone on to hear 5.
  EXPECT_EQ(a.heard.size(), 1u);
  EXPECT_EQ(b.heard.back(), 5);
  EXPECT_EQ(owner.GetNumericValue(), 0.0);
}

}  // namespace control_identification_test

namespace control_identification_test {

// A global because the window procedure is a free function with no test object to count in.
int g_paints = 0;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    // BeginPaint validates the update region. Without it the window would stay dirty and WM_PAINT
    // would keep coming, which would spoil the count.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A window and a control identification in one object, the case in which Redraw has something to
// repaint; a plain identification has no window.
class IdentifiedWindow : public CWnd, public CIJX_ControlIdentification {};

TEST(ControlIdentificationRedraw, AWindowRepaintsAtOnceOthersDoNothing) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "IdentRedrawTest";
  RegisterClass(&wc);
  HWND h = CreateWindowEx(0, "IdentRedrawTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(h, nullptr);
  // Lets the paint caused by showing the window happen now, so that it is not counted as the one
  // from Redraw.
  JxPumpMessages();
  IdentifiedWindow window;
  window.Attach(h);
  g_paints = 0;
  window.Redraw();  // no pumping: the paint happens inside the call
  EXPECT_EQ(g_paints, 1);
  // The local object must let go of the handle before the window is destroyed, or it would be left
  // holding a dead one.
  window.Detach();
  DestroyWindow(h);
  CIJX_ControlIdentification plain;
  // Nothing to compare here: the check is that the call returns on an object without a window.
  plain.Redraw();
}

}  // namespace control_identification_test
