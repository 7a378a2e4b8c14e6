// The older owner-drawn buttons: the bit button's "down" look that each click
// flips (or never, when told not to) and its centred image, and the flat
// button's relief and the icon it keeps only with the icon option.
#include "gui/legacy/CBitButton.h"
#include "gui/legacy/COwnerDrawnButton.h"

#include "LegacyTestSupport.h"

namespace legacy_test {
namespace {

// Draws the two buttons in a headless parent window, sends them clicks or new states and reads the
// result back as pixels. Positions are the button's own client coordinates, so the expected
// numbers follow from the rectangle given to Create.
constexpr COLORREF kImage = RGB(220, 30, 30);

// A bitmap of one colour.
HBITMAP SolidBitmap(int w, int h, COLORREF c) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The bitmap has to leave the device context before the caller can select it into another one.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Whether the rectangle shows white and light grey alternating pixels.
bool Checkered(const QImage& image, int x, int y) {
  // In a checkered pattern the right neighbour differs and the diagonal one is equal; a plain face
  // already fails the first half.
  return gui_test::PixelAt(image, x, y) != gui_test::PixelAt(image, x + 1, y) &&
         gui_test::PixelAt(image, x, y) == gui_test::PixelAt(image, x + 1, y + 1);
}

class OwnerDrawnButtonsTest : public LegacyControlTest {};

TEST_F(OwnerDrawnButtonsTest, EachClickFlipsTheDownLookUnlessToldNotTo) {
  for (bool noToggle : {false, true}) {
    CBitButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 100, 60), &parent, 700));
    button.SetNoToggle(noToggle);
    Click(button, 40, 20);
    EXPECT_EQ(button.IsChecked(), !noToggle);
    EXPECT_EQ(Checkered(Pixels(button), 10, 10), !noToggle);
    // Moves the manual clock on, so that the next click is a new single click and not the second
    // half of a double click.
    Wait(1000);
    Click(button, 40, 20);
    EXPECT_FALSE(button.IsChecked());
    EXPECT_FALSE(Checkered(Pixels(button), 10, 10));
    button.DestroyWindow();
    Wait(1000);
  }
}

TEST_F(OwnerDrawnButtonsTest, WithoutTextTheImageIsCentred) {
  CBitButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 100, 60), &parent, 701));
  button.SetBitmaps(SolidBitmap(10, 8, kImage), nullptr);
  button.Invalidate();
  const QImage image = Pixels(button);
  // The button is 80 by 40 and the image 10 by 8, so it starts at (80 - 10) / 2 = 35 and (40 - 8)
  // / 2 = 16 and ends at 44 and 23.
  EXPECT_EQ(gui_test::PixelAt(image, 35, 16), kImage);
  EXPECT_EQ(gui_test::PixelAt(image, 44, 23), kImage);
  EXPECT_NE(gui_test::PixelAt(image, 34, 16), kImage);
  EXPECT_NE(gui_test::PixelAt(image, 45, 16), kImage);
  // A coordinate of -1 asks for centring along that axis only; the 5 is kept as given.
  const POINT origin = button.GetImageOrigin(POINT{-1, 5}, 10, 8);
  EXPECT_EQ(origin.x, 35);
  EXPECT_EQ(origin.y, 5);
}

TEST_F(OwnerDrawnButtonsTest, TheFlatButtonKeepsAnIconOnlyWithTheIconOption) {
  COwnerDrawnButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 60, 50), &parent, 702));
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = SolidBitmap(16, 16, kImage);
  info.hbmMask = SolidBitmap(16, 16, RGB(0, 0, 0));
  HICON icon = CreateIconIndirect(&info);
  button.SetIcon(icon);
  // Without ODB_ICON the icon is not kept, so the options have to be set before SetIcon.
  EXPECT_EQ(button.GetOwnIcon(), nullptr);
  button.SetOptions(ODB_ICON | ODB_RELIEF);
  button.SetIcon(icon);
  EXPECT_EQ(button.GetOwnIcon(), icon);
  button.Invalidate();
  const QImage raised = Pixels(button);
  EXPECT_EQ(gui_test::PixelAt(raised, 20, 15), kImage);
  EXPECT_EQ(gui_test::PixelAt(raised, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(gui_test::PixelAt(raised, 39, 29), GetSysColor(COLOR_BTNSHADOW));
  button.SetFrameState(ODB_FRAME_PRESSED);
  button.Invalidate();
  const QImage pressed = Pixels(button);
  EXPECT_EQ(gui_test::PixelAt(pressed, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  // Pressing does not simply swap the two edge colours: the lower right corner turns to the face
  // colour, not to the highlight.
  EXPECT_EQ(gui_test::PixelAt(pressed, 39, 29), GetSysColor(COLOR_BTNFACE));
  // CreateIconIndirect copies both bitmaps, so the originals still belong to the test.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

}  // namespace
}  // namespace legacy_test
