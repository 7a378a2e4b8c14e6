// The platform's own dialogs wear the skin's faces: the start-up hands the
// shipped skin's pictures over, cut as the skinned controls cut them, and a
// standard control draws with them.
#include "app/application/SkinControlFaces.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

// The result ends in a slash, so callers append a bare file name.
std::string SkinFolder() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return folder;
}

// A 24-bit picture file as rows from the top, each pixel 0x00RRGGBB, read
// straight from its bytes.
struct FilePicture {
  // A width of 0 means the file could not be read; ReadPicture returns the picture in this state
  // on each of its early exits.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// Decodes the file without the program's own picture loader, so the expected pixels do not depend
// on the code under test.
FilePicture ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FilePicture p;
  // A bitmap's two headers take 14 + 40 = 54 bytes, so the fixed offsets read below exist after
  // this check. A file that cannot be opened gives an empty vector and leaves here too.
  if (d.size() < 54) return p;
  // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24 does
  // not fit an int. The cast back to signed keeps negative heights negative.
  auto le32 = [&d](size_t at) {
    return static_cast<int32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t{d[at + 3]} << 24));
  };
  const size_t offset = static_cast<size_t>(le32(10));
  const int w = le32(18), h = le32(22);
  // Only uncoloured-table 24-bit pictures are decoded. A negative height is valid: it marks rows
  // stored from the top down.
  if (d[28] != 24 || w <= 0 || h == 0) return p;
  const int rows = h < 0 ? -h : h;
  // Rows in the file are padded to a multiple of 4 bytes: 14 pixels take 42 bytes and occupy 44,
  // while 48 pixels take 144 and need no padding.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  if (d.size() < offset + stride * rows) return p;
  p.width = w;
  p.height = rows;
  p.pixels.resize(static_cast<size_t>(w) * rows);
  for (int y = 0; y < rows; ++y) {
    // With a positive height the bottom row is stored first, so for 22 rows y = 0 reads stored row
    // 21.
    const size_t row = offset + stride * static_cast<size_t>(h < 0 ? y : rows - 1 - y);
    for (int x = 0; x < w; ++x) {
      const size_t at = row + static_cast<size_t>(x) * 3;
      // The file holds blue, green, red: the bytes 28 96 E8 (hex) become 0x00E89628.
      p.pixels[static_cast<size_t>(y) * w + x] = (uint32_t{d[at + 2]} << 16) | (uint32_t{d[at + 1]} << 8) | d[at];
    }
  }
  return p;
}

class SkinControlFacesAtStart : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    // Has to be read before the install, which replaces the table that TearDown puts back.
    saved_ = CurrentControlFaces();
    InstallSkinControlFaces();
  }
  void TearDown() override {
    // Windows go before the faces are restored, so none of them is left to draw with a changed
    // table.
    JxDestroyThreadWindows();
    SetControlFaces(saved_);
  }
  ControlFaceTable saved_;
};

// Every face the start-up installs is the skin's picture of that state, cut
// at the template's source rectangle and borders, with its caption colours.
TEST_F(SkinControlFacesAtStart, TheSkinsPicturesAreTheFacesInstalledAtStart) {
  const ControlFaceTable t = CurrentControlFaces();
  // One expected table entry. In text, CLR_INVALID stands for a state that has no caption colour
  // of its own.
  struct Case {
    ControlFaceKind kind;
    ControlFaceState state;
    const char* file;
    RECT source, borders;
    COLORREF text;
  };
  const Case cases[] = {
      {ControlFaceKind::PushButton, ControlFaceState::Normal, "jxgui4_0_button_standard.bmp", {0, 0, 48, 22},
       {3, 3, 3, 3}, RGB(224, 228, 236)},
      {ControlFaceKind::PushButton, ControlFaceState::Pressed, "jxgui4_0_button_pressed.bmp", {0, 0, 48, 22},
       {3, 3, 3, 3}, RGB(232, 150, 40)},
      {ControlFaceKind::PushButton, ControlFaceState::Hot, "jxgui4_0_button_hilite.bmp", {0, 0, 48, 22},
       {3, 3, 3, 3}, RGB(255, 255, 255)},
      {ControlFaceKind::PushButton, ControlFaceState::Disabled, "jxgui4_0_button_disabled.bmp", {0, 0, 48, 22},
       {3, 3, 3, 3}, RGB(128, 130, 136)},
      // A check box or radio button: the box at the left of the picture.
      {ControlFaceKind::CheckBox, ControlFaceState::Normal, "jxgui4_0_check_standard.bmp", {0, 0, 16, 16},
       {0, 0, 0, 0}, CLR_INVALID},
      {ControlFaceKind::CheckBox, ControlFaceState::Pressed, "jxgui4_0_check_pressed.bmp", {0, 0, 16, 16},
       {0, 0, 0, 0}, CLR_INVALID},
      {ControlFaceKind::CheckBox, ControlFaceState::Hot, "jxgui4_0_check_hilite.bmp", {0, 0, 16, 16},
       {0, 0, 0, 0}, CLR_INVALID},
      {ControlFaceKind::CheckBox, ControlFaceState::Disabled, "jxgui4_0_check_disabled.bmp", {0, 0, 16, 16},
       {0, 0, 0, 0}, CLR_INVALID},
      {ControlFaceKind::RadioButton, ControlFaceState::Normal, "jxgui4_0_radio_standard.bmp", {0, 0, 16, 16},
       {0, 0, 0, 0}, CLR_INVALID},
      {ControlFaceKind::RadioButton, ControlFaceState::Pressed, "jxgui4_0_radio_pressed.bmp", {0, 0, 16, 16},
       {0, 0, 0, 0}, CLR_INVALID},
      // A ticked box that is disabled: the template's disabled-and-checked picture.
      {ControlFaceKind::CheckBox, ControlFaceState::DisabledChecked, "jxgui4_0_check_disabled_checked.bmp",
       {0, 0, 16, 16}, {0, 0, 0, 0}, CLR_INVALID},
      {ControlFaceKind::RadioButton, ControlFaceState::DisabledChecked, "jxgui4_0_radio_disabled_checked.bmp",
       {0, 0, 16, 16}, {0, 0, 0, 0}, CLR_INVALID},
      // The drop button: the arrow part of the combo pictures, its bevel kept.
      {ControlFaceKind::ComboArrow, ControlFaceState::Normal, "jxgui4_0_combo_standard.bmp", {48, 0, 64, 22},
       {1, 1, 1, 1}, CLR_INVALID},
      {ControlFaceKind::ComboArrow, ControlFaceState::Pressed, "jxgui4_0_combo_pressed.bmp", {48, 0, 64, 22},
       {1, 1, 1, 1}, CLR_INVALID},
      {ControlFaceKind::ComboArrow, ControlFaceState::Disabled, "jxgui4_0_combo_disabled.bmp", {48, 0, 64, 22},
       {1, 1, 1, 1}, CLR_INVALID},
      {ControlFaceKind::CaptionClose, ControlFaceState::Normal, "jxgui4_0_close_standard.bmp", {0, 0, 14, 14},
       {3, 3, 3, 3}, CLR_INVALID},
      {ControlFaceKind::CaptionClose, ControlFaceState::Pressed, "jxgui4_0_close_pressed.bmp", {0, 0, 14, 14},
       {3, 3, 3, 3}, CLR_INVALID},
      {ControlFaceKind::SpinUp, ControlFaceState::Normal, "jxgui4_0_spin_up_standard.bmp", {0, 0, 16, 10},
       {2, 2, 2, 2}, CLR_INVALID},
      {ControlFaceKind::SpinDown, ControlFaceState::Normal, "jxgui4_0_spin_down_standard.bmp", {0, 0, 16, 10},
       {2, 2, 2, 2}, CLR_INVALID},
      {ControlFaceKind::SpinUp, ControlFaceState::Pressed, "jxgui4_0_spin_up_pressed.bmp", {0, 0, 16, 10},
       {2, 2, 2, 2}, CLR_INVALID},
      {ControlFaceKind::SpinDown, ControlFaceState::Pressed, "jxgui4_0_spin_down_pressed.bmp", {0, 0, 16, 10},
       {2, 2, 2, 2}, CLR_INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The enum values serve directly as indexes into the faces, and below into the pictures and
    // text colours.
    const ControlFace& face = t.faces[static_cast<int>(c.kind)];
    const ControlFacePicture& p = face.pictures[static_cast<int>(c.state)];
    const FilePicture file = ReadPicture(SkinFolder() + c.file);
    // Without this stop, a missing file would give an empty picture that an equally empty face
    // could match. It ends the whole test, so later cases are not checked.
    ASSERT_GT(file.width, 0);
    EXPECT_EQ(p.width, file.width);
    EXPECT_EQ(p.height, file.height);
    // Compared as a plain condition, so a mismatch does not print the pixel vectors.
    EXPECT_TRUE(p.pixels == file.pixels);
    EXPECT_TRUE(EqualRect(&p.source, &c.source));
    EXPECT_TRUE(EqualRect(&p.borders, &c.borders));
    EXPECT_EQ(face.text[static_cast<int>(c.state)], c.text);
    EXPECT_EQ(p.middleUnscaled, c.kind == ControlFaceKind::ComboArrow) << "only the drop button's arrow keeps its size";
  }
}

// QRgb keeps red in the high colour byte and COLORREF keeps it in the low one, so the values must
// be converted before they can be compared.
COLORREF At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The same conversion for pixels from ReadPicture: 0x00E89628 becomes RGB(232, 150, 40).
COLORREF Colour(uint32_t dib) { return RGB((dib >> 16) & 0xFF, (dib >> 8) & 0xFF, dib & 0xFF); }

// A standard push button, as the property dialogs show one, is drawn with
// the skin's button picture: its corners and its top border rows as the
// picture has them.
TEST_F(SkinControlFacesAtStart, AStandardPushButtonWearsTheSkinsButtonPicture) {
  const FilePicture file = ReadPicture(SkinFolder() + "jxgui4_0_button_standard.bmp");
  // The fixed picture coordinates below, such as column 47, rely on this width.
  ASSERT_EQ(file.width, 48);
  HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100, nullptr, nullptr, nullptr,
                              nullptr);
  HWND button = CreateWindowEx(0, WC_BUTTON, "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 75, 23, owner,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(button);
  JxPumpMessages();
  const QImage img = JxReadWindowPixels(button, true);
  ASSERT_EQ(img.width(), 75);
  // Looks up the file's pixel as a COLORREF, so both sides of the checks have the same byte order.
  auto pixel = [&file](int x, int y) { return Colour(file.pixels[static_cast<size_t>(y) * file.width + x]); };
  EXPECT_EQ(At(img, 0, 0), pixel(0, 0));
  // The last pixel of the 75 x 23 button against the last of the 48 x 22 picture: corners are
  // placed, not stretched.
  EXPECT_EQ(At(img, 74, 22), pixel(47, 21));
  // The top border is 3 rows high and stretched only sideways, so rows match one to one. Column 37
  // lies in the stretched part and comes from about (37 - 3) * 42 / 69 + 3 = 23.7, hence 24.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(At(img, 37, y), pixel(24, y)) << y;
  EXPECT_EQ(At(img, 1, 11), pixel(1, 11)) << "the left border";
  // Destroying the owner takes its child button with it.
  DestroyWindow(owner);
}

}  // namespace
