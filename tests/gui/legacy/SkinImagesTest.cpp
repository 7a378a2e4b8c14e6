// Skin pictures from folders, rectangles cut from them, and rectangles and
// colours read from the skin's layout file.
#include "LegacyTestSupport.h"

#include "core/system/Requesters.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/legacy/SkinImages.h"
#include "platform/ui/User.h"
#include "video/bitmaps/dib/CDIB.h"

#include <memory>

namespace {

using legacy_test::SkinFileTest;

class SkinImagesTest : public SkinFileTest {
 protected:
  // The colour of pixel (x, y from the top) of a 24-bit picture.
  static COLORREF At(const CDIB& dib, int x, int y) {
    // A 24-bit pixel is stored as blue, green, red, so the red value is the third byte, p[2].
    const BYTE* p = dib.GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
  }
};

TEST_F(SkinImagesTest, JpegIsPreferredOverBmp) {
  // Both files share the stem "knob" and the size, so the colour alone tells which one was loaded:
  // blue for the BMP, green for the JPEG.
  gui_test::WriteBmp24(folder_ / "knob.bmp", 8, 4, RGB(0, 0, 255));
  legacy_test::WriteJpeg(folder_ / "knob.jpg", 8, 4, [](int, int) { return RGB(0, 200, 0); });
  CDIB* image = nullptr;
  ASSERT_EQ(LoadSkinImage("knob", folder_.c_str(), &image, false), 1);
  // The caller owns the loaded picture. The ASSERT above has already established success, so the
  // pointer is valid here.
  std::unique_ptr<CDIB> owned(image);
  // JPEG is lossy, so the colour is compared with a tolerance instead of exactly.
  EXPECT_TRUE(legacy_test::Near(At(*image, 3, 2), RGB(0, 200, 0)));
}

TEST_F(SkinImagesTest, BmpWithCapitalExtensionLoads) {
  // The caller passes the bare name "Pointer", so the loader has to find the capital extension
  // itself, which matters where file names are case sensitive.
  gui_test::WriteBmp24(folder_ / "Pointer.BMP", 5, 3, [](int x, int) { return x < 2 ? RGB(255, 0, 0) : RGB(1, 2, 3); });
  CDIB* image = nullptr;
  ASSERT_EQ(LoadSkinImage("Pointer", folder_.c_str(), &image, false), 1);
  std::unique_ptr<CDIB> owned(image);
  EXPECT_EQ(image->GetWidth(), 5);
  EXPECT_EQ(At(*image, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(At(*image, 4, 2), RGB(1, 2, 3));
}

TEST_F(SkinImagesTest, MissingPictureIsReportedWhenAsked) {
  ScriptedRequesters requesters;
  // The pointer starts as a non-null dummy, so the null check below proves that a failed load
  // clears the output. It must not be dereferenced.
  CDIB* image = reinterpret_cast<CDIB*>(1);
  EXPECT_EQ(LoadSkinImage("absent", folder_.c_str(), &image, false), 0);
  EXPECT_EQ(image, nullptr);
  EXPECT_TRUE(requesters.Shown().empty());
  // The same failure with the last argument true brings up one requester, whose text holds the
  // full path with the .bmp ending.
  EXPECT_EQ(LoadSkinImage("absent", folder_.c_str(), &image, true), 0);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  const std::string& text = requesters.Shown()[0].text;
  EXPECT_NE(text.find((folder_ / "absent.bmp").string()), std::string::npos) << text;
  EXPECT_NE(text.find("could not be loaded"), std::string::npos) << text;
}

TEST_F(SkinImagesTest, DamagedFilesLoadNothing) {
  // Both files begin with the proper signature, "BM" or FF D8, and go on as plain text, so they
  // are found and must then fail while being decoded.
  jxtest::WriteFileText(folder_ / "broken.bmp", "BM not a picture");
  jxtest::WriteFileText(folder_ / "cracked.jpg", "\xff\xd8 not a picture");
  CDIB* image = nullptr;
  EXPECT_EQ(LoadSkinImage("broken", folder_.c_str(), &image, false), 0);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(LoadSkinImage("cracked", folder_.c_str(), &image, false), 0);
  EXPECT_EQ(image, nullptr);
}

TEST_F(SkinImagesTest, BlitCopiesTheRectangleRows) {
  // Red encodes the column and green the row, so a shifted or flipped copy gives wrong values. The
  // largest, 6 * 30 = 180 and 4 * 40 = 160, still fit a byte.
  gui_test::WriteBmp24(folder_ / "strip.bmp", 7, 5, [](int x, int y) { return RGB(x * 30, y * 40, 7); });
  CDIB* source = nullptr;
  ASSERT_EQ(LoadSkinImageFromFile("strip.bmp", folder_.c_str(), &source), 1);
  std::unique_ptr<CDIB> owned(source);
  CDIB part;
  // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 3 make a 3 x 3 part, whose first
  // pixel is the source's (2, 1), RGB(60, 40, 7).
  ASSERT_EQ(BlitSkinDibPart(&part, source, 2, 1, 5, 4), 1);
  EXPECT_EQ(part.GetWidth(), 3);
  EXPECT_EQ(part.GetHeight(), 3);
  EXPECT_EQ(part.GetBitCount(), 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(part, x, y), RGB((x + 2) * 30, (y + 1) * 40, 7)) << x << "," << y;

  CJX_DIB gui;
  ASSERT_EQ(CutSkinDib(&gui, source, 1, 0, 3, 2), 1);
  EXPECT_EQ(gui.GetWidth(), 2);
  const BYTE* p = gui.GetLine(1);
  EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(30, 40, 7));
}

TEST_F(SkinImagesTest, BlitRefusesRectanglesOutsideTheSource) {
  CDIB source;
  ASSERT_TRUE(source.Create(10, 6, 24, 0));
  struct Case {
    int l, t, r, b, result;
  } cases[] = {{0, 0, 11, 6, 0}, {0, 0, 10, 7, 0}, {-1, 0, 5, 5, 0}, {5, 0, 4, 6, 0},
               {0, 3, 10, 2, 0}, {0, 0, 10, 6, 1}, {4, 4, 4, 4, 1}};
  // The refused cases are one column too wide, one row too tall, a negative left, a right before
  // the left and a bottom above the top. The full picture is accepted, and so is the empty
  // rectangle at (4, 4).
  for (const Case& c : cases) {
    CDIB target;
    EXPECT_EQ(BlitSkinDibPart(&target, &source, c.l, c.t, c.r, c.b), c.result) << c.l << c.t << c.r << c.b;
    // A refused cut must leave the target without a bitmap.
    if (!c.result) {
      EXPECT_EQ(target.GetLpbi(), nullptr);
    }
  }
}

TEST_F(SkinImagesTest, RectanglesFromTheLayoutFile) {
  WriteLayout(
      "[PANEL]\n"
      "two=12,4\n"
      "four=1,2,3,4\n"
      "empty=\n"
      "words=abc\n"
      "SectionOffset=10,0\n"
      "flat=5,5,20,0\n");
  // The nines would show up in any field that a call left unwritten.
  RECT r{9, 9, 9, 9};
  // With two numbers given, the other two fields become 0. An empty or wordy value still counts as
  // found and gives all zeros.
  EXPECT_EQ(ReadSkinRect("PANEL", "two", &r), 1);
  gui_test::ExpectRect(RECT{12, 4, 0, 0}, r);
  EXPECT_EQ(ReadSkinRect("PANEL", "empty", &r), 1);
  gui_test::ExpectRect(RECT{0, 0, 0, 0}, r);
  EXPECT_EQ(ReadSkinRect("PANEL", "words", &r), 1);
  gui_test::ExpectRect(RECT{0, 0, 0, 0}, r);
  // A missing key returns 0 and sets the fallback rectangle 0,0,1,1 in place of the previous
  // contents.
  EXPECT_EQ(ReadSkinRect("PANEL", "none", &r), 0);
  gui_test::ExpectRect(RECT{0, 0, 1, 1}, r);

  // SectionOffset=10,0 moves left 1 to 11 and right 3 to 13, while top and bottom gain 0.
  EXPECT_EQ(ReadSkinRectWithOffset("PANEL", "four", &r, nullptr, true), 1);
  gui_test::ExpectRect(RECT{11, 2, 13, 4}, r);
  EXPECT_EQ(ReadSkinRectWithOffset("PANEL", "four", &r, nullptr, false), 1);
  gui_test::ExpectRect(RECT{1, 2, 3, 4}, r);
  EXPECT_EQ(ReadSkinRectWithOffset("PANEL", "flat", &r, nullptr, true), 1);
  gui_test::ExpectRect(RECT{5, 5, 20, 0}, r);  // a bottom of 0 is not moved

  RECT kept{7, 7, 7, 7};
  // Unlike ReadSkinRect, this function leaves the caller's rectangle as it was when the key is
  // missing.
  EXPECT_EQ(ReadIniRect((folder_ / "surface.ini").c_str(), "PANEL", "missing", &kept), 0);
  gui_test::ExpectRect(RECT{7, 7, 7, 7}, kept);
}

TEST_F(SkinImagesTest, ColoursFromTheLayoutFile) {
  WriteLayout("[C]\nok=10,20,30\nflagged=255,0,0,1\nhigh=300,0,0\nzero=1,2,3,0\n");
  struct Case {
    const char* key;
    int result;
    COLORREF expected;
  } cases[] = {{"ok", 1, RGB(10, 20, 30)}, {"flagged", 1, RGB(9, 9, 9)}, {"high", 1, RGB(9, 9, 9)},
               {"zero", 1, RGB(1, 2, 3)},  {"missing", 0, RGB(9, 9, 9)}};
  // The colour is reset for each case, so RGB(9, 9, 9) afterwards means it was not written. A
  // result of 1 just says the key exists: a non-zero fourth value or a red of 300 gives 1 and
  // still leaves the colour alone.
  for (const Case& c : cases) {
    COLORREF colour = RGB(9, 9, 9);
    EXPECT_EQ(ReadSkinColor("C", c.key, &colour, nullptr), c.result) << c.key;
    EXPECT_EQ(colour, c.expected) << c.key;
  }
}

TEST_F(SkinImagesTest, NotifyTextGoesToTheStatusWindow) {
  CNotifyCtrl mixin;
  mixin.m_strText = "Volume 50%";
  mixin.ShowText();  // no window: nothing happens
  HWND status = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(status, nullptr);
  // With a window handle set, the same call must put m_strText into that window's text.
  mixin.m_hStatusWnd = status;
  mixin.ShowText();
  char text[64] = {};
  GetWindowText(status, text, sizeof text);
  EXPECT_STREQ(text, "Volume 50%");
  DestroyWindow(status);
}

}  // namespace
