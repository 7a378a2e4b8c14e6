// The faces a program hands over for the standard controls: a control draws
// the picture of its state stretched to its size with the borders kept, and
// its old look where no face was handed over.
#include "platform/gdi/ControlFaces.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/UpDownControl.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace uitest {
namespace {

// A picture whose borders and middle have colours of their own, so that what
// is drawn shows which part of which state landed where.
ControlFacePicture Picture(int width, int height, RECT borders, COLORREF border, COLORREF middle) {
  ControlFacePicture p;
  p.width = width;
  p.height = height;
  p.borders = borders;
  auto dib = [](COLORREF c) { return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c); };
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inBorder = x < borders.left || y < borders.top || x >= width - borders.right ||
                            y >= height - borders.bottom;
      p.pixels[static_cast<size_t>(y) * width + x] = dib(inBorder ? border : middle);
    }
  return p;
}

// Per state a border and a middle colour no built-in look uses.
COLORREF BorderOf(ControlFaceState s) { return RGB(250, 20 + 40 * static_cast<int>(s), 10); }
COLORREF MiddleOf(ControlFaceState s) { return RGB(10, 20 + 40 * static_cast<int>(s), 250); }
COLORREF InkOf(ControlFaceState s) { return RGB(30 + 40 * static_cast<int>(s), 250, 30); }

constexpr ControlFaceState kStates[] = {ControlFaceState::Normal, ControlFaceState::Pressed, ControlFaceState::Hot,
                                        ControlFaceState::Disabled};

ControlFace Face(int width, int height, RECT borders) {
  ControlFace face;
  for (ControlFaceState s : kStates) {
    face.pictures[static_cast<int>(s)] = Picture(width, height, borders, BorderOf(s), MiddleOf(s));
    face.text[static_cast<int>(s)] = InkOf(s);
  }
  return face;
}

COLORREF At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

int PixelsOf(const QImage& image, COLORREF c, int tolerance = 0) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const COLORREF p = At(image, x, y);
      if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance && std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
          std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
        ++n;
    }
  return n;
}

class UiControlFaces : public UiTest {
 public:
  HWND parent = nullptr;
  ControlFaceTable before;

  void SetUp() override {
    UiTest::SetUp();
    before = CurrentControlFaces();
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    JxPumpMessages();
  }
  void TearDown() override {
    SetControlFaces(before);
    UiTest::TearDown();
  }

  HWND Make(const char* cls, DWORD style, const char* text, RECT r, int id) {
    HWND h = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                            nullptr);
    EXPECT_NE(h, nullptr) << cls;
    JxPumpMessages();
    return h;
  }
  static QImage Drawn(HWND h) {
    InvalidateRect(h, nullptr, TRUE);
    JxPumpMessages();
    return JxReadWindowPixels(h, true);
  }
  static void Hand(ControlFaceKind kind, const ControlFace& face) {
    ControlFaceTable t = CurrentControlFaces();
    t.faces[static_cast<int>(kind)] = face;
    SetControlFaces(t);
  }
};

// A push button in each state: the picture's corner and border at the
// button's edges, unscaled; its middle stretched over the rest; the caption
// in the face's colour of the state.
TEST_F(UiControlFaces, APushButtonDrawsTheFaceOfItsStateWithItsBordersKept) {
  Hand(ControlFaceKind::PushButton, Face(12, 12, RECT{3, 3, 3, 3}));
  struct Case {
    const char* name;
    ControlFaceState state;
    std::function<void(HWND)> into;
  };
  const Case cases[] = {
      {"normal", ControlFaceState::Normal, [](HWND) {}},
      {"held down", ControlFaceState::Pressed, [](HWND b) { SendMessage(b, BM_SETSTATE, TRUE, 0); }},
      {"disabled", ControlFaceState::Disabled, [](HWND b) { EnableWindow(b, FALSE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, BS_PUSHBUTTON, "OK", RECT{10, 10, 90, 34}, 1);
    c.into(b);
    const QImage img = Drawn(b);
    ASSERT_EQ(img.width(), 80);
    EXPECT_EQ(At(img, 0, 0), BorderOf(c.state));
    EXPECT_EQ(At(img, 2, 12), BorderOf(c.state)) << "the left border keeps its three columns";
    EXPECT_EQ(At(img, 77, 21), BorderOf(c.state)) << "the bottom right corner";
    EXPECT_EQ(At(img, 3, 12), MiddleOf(c.state)) << "the middle starts after the border";
    EXPECT_EQ(At(img, 70, 5), MiddleOf(c.state)) << "the middle is stretched over the button";
    EXPECT_GT(PixelsOf(img, InkOf(c.state), 40), 4) << "the caption in the face's colour";
    for (ControlFaceState other : kStates)
      if (other != c.state) EXPECT_EQ(PixelsOf(img, MiddleOf(other)), 0);
    DestroyWindow(b);
  }
}

// The default button keeps its frame around the face, and the focused one its
// dotted focus rectangle inside it.
TEST_F(UiControlFaces, ADefaultFocusedPushButtonKeepsItsFrameAndFocusRectangleAroundAndOnTheFace) {
  Hand(ControlFaceKind::PushButton, Face(12, 12, RECT{3, 3, 3, 3}));
  HWND b = Make(WC_BUTTON, BS_DEFPUSHBUTTON, "OK", RECT{10, 10, 90, 34}, 1);
  SetFocus(b);
  const QImage img = Drawn(b);
  EXPECT_EQ(At(img, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(At(img, 40, 23), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(At(img, 1, 1), BorderOf(ControlFaceState::Normal));
  // The focus rectangle runs four pixels in, over the face's middle.
  int changed = 0;
  for (int x = 10; x < 70; ++x)
    if (At(img, x, 4) != MiddleOf(ControlFaceState::Normal)) ++changed;
  EXPECT_GT(changed, 20);
  DestroyWindow(b);
}

// Without a face a push button is drawn as before: the button face colour in
// its middle, nothing of a picture.
TEST_F(UiControlFaces, WithoutAFaceAPushButtonKeepsItsBuiltInLook) {
  SetControlFaces(ControlFaceTable{});
  HWND b = Make(WC_BUTTON, BS_PUSHBUTTON, "OK", RECT{10, 10, 90, 34}, 1);
  const QImage img = Drawn(b);
  EXPECT_EQ(At(img, 10, 12), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(img, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "the raised edge";
  EXPECT_EQ(PixelsOf(img, MiddleOf(ControlFaceState::Normal)), 0);
  DestroyWindow(b);
}

// The face of a state without its own picture is the normal one; a table
// handed over is the one read back.
TEST_F(UiControlFaces, AStateWithoutAPictureTakesTheNormalOne) {
  ControlFace face = Face(12, 12, RECT{3, 3, 3, 3});
  face.pictures[static_cast<int>(ControlFaceState::Disabled)] = ControlFacePicture{};
  Hand(ControlFaceKind::PushButton, face);
  EXPECT_EQ(CurrentControlFaces().faces[0].pictures[0].width, 12);
  EXPECT_EQ(ControlFaceSize(ControlFaceKind::PushButton).cx, 12);
  EXPECT_FALSE(HasControlFace(ControlFaceKind::CheckBox));
  HWND b = Make(WC_BUTTON, BS_PUSHBUTTON | WS_DISABLED, "OK", RECT{10, 10, 90, 34}, 1);
  const QImage img = Drawn(b);
  EXPECT_EQ(At(img, 70, 5), MiddleOf(ControlFaceState::Normal));
  DestroyWindow(b);
}

// A check box or radio button draws its face at the face's own size where
// its square stands: empty, chosen, held down and disabled each with their
// picture; the caption beside it, and the focus frame around the caption.
TEST_F(UiControlFaces, ACheckBoxAndARadioButtonDrawTheFaceOfTheirState) {
  Hand(ControlFaceKind::CheckBox, Face(16, 16, RECT{2, 2, 2, 2}));
  Hand(ControlFaceKind::RadioButton, Face(16, 16, RECT{2, 2, 2, 2}));
  struct Case {
    const char* name;
    DWORD type;
    ControlFaceState state;
    std::function<void(HWND)> into;
  };
  const Case cases[] = {
      {"empty", BS_CHECKBOX, ControlFaceState::Normal, [](HWND) {}},
      {"ticked", BS_CHECKBOX, ControlFaceState::Pressed, [](HWND b) { SendMessage(b, BM_SETCHECK, BST_CHECKED, 0); }},
      {"held down", BS_CHECKBOX, ControlFaceState::Hot, [](HWND b) { SendMessage(b, BM_SETSTATE, TRUE, 0); }},
      {"disabled", BS_CHECKBOX, ControlFaceState::Disabled, [](HWND b) { EnableWindow(b, FALSE); }},
      {"radio, empty", BS_RADIOBUTTON, ControlFaceState::Normal, [](HWND) {}},
      {"radio, chosen", BS_RADIOBUTTON, ControlFaceState::Pressed,
       [](HWND b) { SendMessage(b, BM_SETCHECK, BST_CHECKED, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.type, "Loop", RECT{10, 10, 130, 27}, 2);
    c.into(b);
    const QImage img = Drawn(b);
    // The square stands centred in the 17 rows: the 16-pixel face from row 1.
    EXPECT_EQ(At(img, 0, 1), BorderOf(c.state));
    EXPECT_EQ(At(img, 15, 16), BorderOf(c.state));
    EXPECT_EQ(At(img, 8, 8), MiddleOf(c.state));
    EXPECT_NE(At(img, 16, 8), MiddleOf(c.state)) << "the face keeps its own width";
    for (ControlFaceState other : kStates)
      if (other != c.state) EXPECT_EQ(PixelsOf(img, MiddleOf(other)), 0);
    DestroyWindow(b);
  }
}

// What the pictures do not show stays marked: a ticked disabled box gets the
// grey tick over its disabled picture; a focused box its focus frame.
TEST_F(UiControlFaces, ADisabledTickedBoxKeepsAGreyTickAndAFocusedOneItsFrame) {
  Hand(ControlFaceKind::CheckBox, Face(16, 16, RECT{2, 2, 2, 2}));
  HWND off = Make(WC_BUTTON, BS_CHECKBOX | WS_DISABLED, "Loop", RECT{10, 10, 130, 27}, 2);
  SendMessage(off, BM_SETCHECK, BST_CHECKED, 0);
  const QImage grey = Drawn(off);
  EXPECT_GT(PixelsOf(grey, GetSysColor(COLOR_GRAYTEXT)), 10);
  EXPECT_EQ(At(grey, 0, 1), BorderOf(ControlFaceState::Disabled));
  HWND on = Make(WC_BUTTON, BS_CHECKBOX, "Loop", RECT{10, 40, 130, 57}, 3);
  const QImage unfocused = Drawn(on);
  SetFocus(on);
  const QImage focused = Drawn(on);
  int changed = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x)
      if (At(focused, x, y) != At(unfocused, x, y)) {
        EXPECT_GE(x, 16) << "the face stays as it is";
        ++changed;
      }
  EXPECT_GT(changed, 20) << "the focus frame around the caption";
  DestroyWindow(off);
  DestroyWindow(on);
}

// The grey mark of a chosen disabled box, an undecided box and a chosen
// disabled radio button stands in the middle of the 16-pixel face (columns
// 0..15, rows 1..16), not in the smaller built-in square's place.
TEST_F(UiControlFaces, TheGreyMarkStandsInTheMiddleOfTheFace) {
  Hand(ControlFaceKind::CheckBox, Face(16, 16, RECT{2, 2, 2, 2}));
  Hand(ControlFaceKind::RadioButton, Face(16, 16, RECT{2, 2, 2, 2}));
  struct Case {
    const char* name;
    DWORD style;
    WPARAM check;
  };
  const Case cases[] = {
      {"disabled ticked box", BS_CHECKBOX | WS_DISABLED, BST_CHECKED},
      {"undecided box", BS_3STATE, BST_INDETERMINATE},
      {"disabled chosen radio button", BS_RADIOBUTTON | WS_DISABLED, BST_CHECKED},
  };
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.style, "Loop", RECT{10, 10, 130, 27}, 2);
    SendMessage(b, BM_SETCHECK, c.check, 0);
    const QImage img = Drawn(b);
    int left = 16, right = -1, top = 17, bottom = -1;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 16; ++x)
        if (At(img, x, y) == grey) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no grey mark";
    // Odd-sized marks cannot sit on the even face's exact middle: half a pixel off at most.
    EXPECT_LE(std::abs((left + right) - 15), 1) << left << ".." << right;
    EXPECT_LE(std::abs((top + bottom) - 17), 1) << top << ".." << bottom;
    DestroyWindow(b);
  }
}

// A face with a picture of its own for a disabled chosen box: such a box
// shows it whole, with no grey mark over it; a disabled empty box and an
// undecided one keep the disabled picture (the undecided one its grey mark).
ControlFace FaceWithDisabledChecked() {
  ControlFace face = Face(16, 16, RECT{2, 2, 2, 2});
  const ControlFaceState dc = ControlFaceState::DisabledChecked;
  face.pictures[static_cast<int>(dc)] = Picture(16, 16, RECT{2, 2, 2, 2}, BorderOf(dc), MiddleOf(dc));
  return face;
}

TEST_F(UiControlFaces, ADisabledChosenBoxWearsTheFacesDisabledCheckedPicture) {
  Hand(ControlFaceKind::CheckBox, FaceWithDisabledChecked());
  Hand(ControlFaceKind::RadioButton, FaceWithDisabledChecked());
  struct Case {
    const char* name;
    DWORD style;
    WPARAM check;
    ControlFaceState state;
    bool greyMark;
  };
  const Case cases[] = {
      {"disabled ticked box", BS_CHECKBOX | WS_DISABLED, BST_CHECKED, ControlFaceState::DisabledChecked, false},
      {"disabled chosen radio button", BS_RADIOBUTTON | WS_DISABLED, BST_CHECKED, ControlFaceState::DisabledChecked,
       false},
      {"disabled empty box", BS_CHECKBOX | WS_DISABLED, BST_UNCHECKED, ControlFaceState::Disabled, false},
      {"disabled undecided box", BS_3STATE | WS_DISABLED, BST_INDETERMINATE, ControlFaceState::Disabled, true},
      {"ticked box", BS_CHECKBOX, BST_CHECKED, ControlFaceState::Pressed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.style, "Loop", RECT{10, 10, 130, 27}, 2);
    SendMessage(b, BM_SETCHECK, c.check, 0);
    const QImage img = Drawn(b);
    EXPECT_EQ(At(img, 0, 1), BorderOf(c.state));
    EXPECT_EQ(At(img, 15, 16), BorderOf(c.state));
    if (!c.greyMark) EXPECT_EQ(At(img, 8, 8), MiddleOf(c.state));
    int grey = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 16; ++x) grey += At(img, x, y) == GetSysColor(COLOR_GRAYTEXT);
    EXPECT_EQ(grey > 0, c.greyMark) << grey;
    DestroyWindow(b);
  }
}

// A list view's check boxes (LVS_EX_CHECKBOXES) wear the check box face in
// the middle of the room a press takes as one on the box: empty, ticked,
// and in a disabled list the disabled pictures.
TEST_F(UiControlFaces, AListViewsCheckBoxesWearTheCheckBoxFace) {
  Hand(ControlFaceKind::CheckBox, FaceWithDisabledChecked());
  HWND lv = Make(WC_LISTVIEW, LVS_REPORT | LVS_NOCOLUMNHEADER, "", RECT{10, 10, 210, 160}, 9);
  SendMessage(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVCOLUMN col{};
  col.mask = LVCF_WIDTH;
  col.cx = 180;
  SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  for (const char* name : {"Volume", "Distortion"}) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = 99;
    it.pszText = const_cast<char*>(name);
    SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  LVITEM ticked{};
  ticked.stateMask = LVIS_STATEIMAGEMASK;
  ticked.state = INDEXTOSTATEIMAGEMASK(2);
  SendMessage(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&ticked));
  auto row = [lv](int i) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessage(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  };
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    EnableWindow(lv, enabled);
    const QImage img = Drawn(lv);
    const ControlFaceState empty = enabled ? ControlFaceState::Normal : ControlFaceState::Disabled;
    const ControlFaceState chosen = enabled ? ControlFaceState::Pressed : ControlFaceState::DisabledChecked;
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const RECT r = row(i);
      const int h = r.bottom - r.top;
      // The box's middle at the middle of the room (the row's height less 2 each side, from x 2).
      const int cx = r.left + 2 + (h - 4) / 2, cy = (r.top + r.bottom) / 2;
      EXPECT_EQ(At(img, cx, cy), MiddleOf(i == 0 ? empty : chosen));
    }
    for (ControlFaceState other : {ControlFaceState::Normal, ControlFaceState::Pressed, ControlFaceState::Disabled,
                                   ControlFaceState::DisabledChecked})
      if (other != empty && other != chosen) EXPECT_EQ(PixelsOf(img, MiddleOf(other)), 0);
  }
  DestroyWindow(lv);
}

// A check box without a face of its own keeps the built-in square, also
// while push buttons wear a face.
TEST_F(UiControlFaces, WithoutAFaceACheckBoxKeepsItsBuiltInSquare) {
  SetControlFaces(ControlFaceTable{});
  Hand(ControlFaceKind::PushButton, Face(12, 12, RECT{3, 3, 3, 3}));
  HWND b = Make(WC_BUTTON, BS_CHECKBOX, "Loop", RECT{10, 10, 130, 27}, 2);
  const QImage img = Drawn(b);
  EXPECT_EQ(At(img, 6, 8), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(At(img, 6, 2), GetSysColor(COLOR_BTNSHADOW)) << "the sunken square's top edge";
  for (ControlFaceState s : kStates) EXPECT_EQ(PixelsOf(img, MiddleOf(s)), 0);
  DestroyWindow(b);
}

// A combo box's drop button wears its face at the button's place: normal,
// pressed while the list is open, disabled; the field beside it as before.
TEST_F(UiControlFaces, AComboBoxsDropButtonDrawsTheFaceOfItsState) {
  Hand(ControlFaceKind::ComboArrow, Face(16, 22, RECT{2, 2, 2, 2}));
  struct Case {
    const char* name;
    ControlFaceState state;
    std::function<void(HWND)> into;
  };
  const Case cases[] = {
      {"closed", ControlFaceState::Normal, [](HWND) {}},
      {"open", ControlFaceState::Pressed, [](HWND c) { SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0); }},
      {"disabled", ControlFaceState::Disabled, [](HWND c) { EnableWindow(c, FALSE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, "", RECT{10, 10, 160, 30}, 4);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("PAL 16:9"));
    c.into(combo);
    const QImage img = Drawn(combo);
    RECT client{};
    GetClientRect(combo, &client);
    int w = GetSystemMetrics(SM_CXVSCROLL);
    if (w <= 0) w = 16;
    const int left = client.right - 2 - w, top = 2, right = client.right - 2, bottom = client.bottom - 2;
    EXPECT_EQ(At(img, left, top), BorderOf(c.state));
    EXPECT_EQ(At(img, right - 1, bottom - 1), BorderOf(c.state));
    EXPECT_EQ(At(img, (left + right) / 2, (top + bottom) / 2), MiddleOf(c.state));
    EXPECT_NE(At(img, left - 1, (top + bottom) / 2), MiddleOf(c.state)) << "the field is not the face";
    for (ControlFaceState other : kStates)
      if (other != c.state) EXPECT_EQ(PixelsOf(img, MiddleOf(other)), 0);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(combo);
  }
}

// A date picker's drop button is the combo box's, pixel for pixel, when
// both buttons have the same size: with the face handed over and with the
// built-in raised box and its arrow, enabled and disabled.
TEST_F(UiControlFaces, APickersDropButtonIsTheComboBoxsDropButton) {
  struct Case {
    const char* name;
    bool face, enabled;
  };
  const Case cases[] = {
      {"built-in", false, true}, {"built-in, disabled", false, false},
      {"face", true, true},      {"face, disabled", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetControlFaces(ControlFaceTable{});
    if (c.face) Hand(ControlFaceKind::ComboArrow, Face(16, 22, RECT{2, 2, 2, 2}));
    // The combo box's button stands 2 pixels inside its client area, the
    // picker's fills the height of its client area inside its sunken edge.
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, "", RECT{10, 10, 160, 30}, 4);
    RECT cc{};
    GetClientRect(combo, &cc);
    HWND picker = Make(DATETIMEPICK_CLASS, 0, "", RECT{10, 50, 160, 70}, 5);
    RECT pc{}, pw{};
    GetClientRect(picker, &pc);
    GetWindowRect(picker, &pw);
    SetWindowPos(picker, nullptr, 0, 0, pw.right - pw.left, (pw.bottom - pw.top) - (pc.bottom - cc.bottom) - 4,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(picker, &pc);
    ASSERT_EQ(pc.bottom, cc.bottom - 4);
    EnableWindow(combo, c.enabled);
    EnableWindow(picker, c.enabled);
    const QImage ci = Drawn(combo);
    const QImage pi = Drawn(picker);
    const int w = GetSystemMetrics(SM_CXVSCROLL) > 0 ? GetSystemMetrics(SM_CXVSCROLL) : 16;
    int differ = 0;
    for (int y = 0; y < pc.bottom; ++y)
      for (int x = 0; x < w; ++x)
        differ += At(ci, cc.right - 2 - w + x, 2 + y) != At(pi, pc.right - w + x, y);
    EXPECT_EQ(differ, 0);
    DestroyWindow(combo);
    DestroyWindow(picker);
  }
}

// A face whose middle keeps its size (the drop button's arrow) shows its
// glyph row for row on a button lower than its picture, where a stretched
// middle would drop rows of it.
TEST_F(UiControlFaces, AMiddleThatKeepsItsSizeShowsItsGlyphWhole) {
  ControlFace face = Face(16, 22, RECT{1, 1, 1, 1});
  ControlFacePicture& p = face.pictures[0];
  const COLORREF glyph = RGB(240, 240, 20);
  for (int y = 4; y < 19; ++y)
    for (int x = 5; x < 11; ++x) p.pixels[static_cast<size_t>(y) * 16 + x] = 0xF0F014;
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "kept" : "stretched");
    p.middleUnscaled = unscaled;
    Hand(ControlFaceKind::ComboArrow, face);
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, "", RECT{10, 10, 160, 30}, 4);
    const QImage img = Drawn(combo);
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) {
      bool any = false;
      for (int x = 0; x < img.width(); ++x) any = any || At(img, x, y) == glyph;
      rows += any;
    }
    ASSERT_LT(img.height(), 26) << "the button is lower than the picture";
    if (unscaled)
      EXPECT_EQ(rows, 15);
    else
      EXPECT_LT(rows, 15);
    DestroyWindow(combo);
  }
}

// An up-down control's halves wear their two faces, the held half its
// pressed one; disabled without a disabled picture, and lying on its side,
// it keeps the built-in look.
TEST_F(UiControlFaces, AnUpDownControlsHalvesDrawTheirFaces) {
  Hand(ControlFaceKind::SpinUp, Face(16, 10, RECT{2, 2, 2, 2}));
  ControlFace down;
  down.pictures[0] = Picture(16, 10, RECT{2, 2, 2, 2}, BorderOf(ControlFaceState::Hot), MiddleOf(ControlFaceState::Hot));
  Hand(ControlFaceKind::SpinDown, down);
  HWND spin = Make(UPDOWN_CLASS, 0, "", RECT{10, 10, 26, 40}, 5);
  SendMessage(spin, UDM_SETRANGE32, 0, 100);
  QImage img = Drawn(spin);
  ASSERT_EQ(img.height(), 30);
  EXPECT_EQ(At(img, 0, 0), BorderOf(ControlFaceState::Normal));
  EXPECT_EQ(At(img, 8, 7), MiddleOf(ControlFaceState::Normal));
  EXPECT_EQ(At(img, 0, 15), BorderOf(ControlFaceState::Hot)) << "the lower half starts at the middle";
  EXPECT_EQ(At(img, 8, 22), MiddleOf(ControlFaceState::Hot));
  // Held down on the upper half.
  SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4));
  img = Drawn(spin);
  EXPECT_EQ(At(img, 8, 7), MiddleOf(ControlFaceState::Pressed));
  EXPECT_EQ(At(img, 8, 22), MiddleOf(ControlFaceState::Hot)) << "the lower one has no pressed picture";
  SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 4));
  // Disabled: the upper face has a disabled picture, the lower none.
  EnableWindow(spin, FALSE);
  img = Drawn(spin);
  EXPECT_EQ(At(img, 8, 7), MiddleOf(ControlFaceState::Disabled));
  EXPECT_EQ(At(img, 3, 22), GetSysColor(COLOR_BTNFACE)) << "the built-in half";
  DestroyWindow(spin);
  HWND side = Make(UPDOWN_CLASS, UDS_HORZ, "", RECT{10, 50, 40, 66}, 6);
  img = Drawn(side);
  for (ControlFaceState st : kStates) EXPECT_EQ(PixelsOf(img, MiddleOf(st)), 0);
  DestroyWindow(side);
}

// A caption's close box wears its face at the face's own size at the band's
// right end; the band keeps its height, and without a face the built-in box
// stands there.
TEST_F(UiControlFaces, ACaptionsCloseBoxWearsItsFaceAndTheBandKeepsItsHeight) {
  auto draw = []() {
    HWND top = CreateWindowEx(0, RecorderClass(), "Movie properties", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                              50, 50, 300, 120, nullptr, nullptr, nullptr, nullptr);
    JxPumpMessages();
    RedrawWindow(top, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    JxPumpMessages();
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    RECT window{};
    GetWindowRect(top, &window);
    const QImage img = JxReadWindowPixels(top, false);
    DestroyWindow(top);
    return std::make_pair(img, origin.y - window.top);
  };
  SetControlFaces(ControlFaceTable{});
  const auto [plain, plainBand] = draw();
  EXPECT_EQ(PixelsOf(plain, MiddleOf(ControlFaceState::Normal)), 0);
  Hand(ControlFaceKind::CaptionClose, Face(14, 14, RECT{3, 3, 3, 3}));
  const auto [faced, band] = draw();
  EXPECT_EQ(band, plainBand) << "the caption band keeps its height";
  EXPECT_EQ(PixelsOf(faced, MiddleOf(ControlFaceState::Normal)), 8 * 8);
  EXPECT_EQ(PixelsOf(faced, BorderOf(ControlFaceState::Normal)), 14 * 14 - 8 * 8);
  // At the band's right end, inside the band.
  int minX = faced.width(), maxY = 0;
  for (int y = 0; y < faced.height(); ++y)
    for (int x = 0; x < faced.width(); ++x)
      if (At(faced, x, y) == BorderOf(ControlFaceState::Normal)) {
        minX = std::min(minX, x);
        maxY = std::max(maxY, y);
      }
  EXPECT_GT(minX, faced.width() - 24);
  EXPECT_LT(maxY, band);
}

// The columns of a caption band that hold pixels of a colour, grouped where
// they touch, left to right, each with the rows it reaches (window
// coordinates of the whole window's picture).
std::vector<RECT> GroupsOf(const QImage& image, COLORREF c, int bandBottom) {
  std::vector<RECT> groups;
  bool open = false;
  for (int x = 0; x < image.width(); ++x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < bandBottom; ++y)
      if (At(image, x, y) == c) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
    if (top < 0) {
      open = false;
      continue;
    }
    if (!open) groups.push_back(RECT{x, top, x + 1, bottom});
    RECT& g = groups.back();
    g.right = x + 1;
    g.top = std::min<LONG>(g.top, top);
    g.bottom = std::max<LONG>(g.bottom, bottom);
    open = true;
  }
  return groups;
}

// A window with a sizing frame and its three caption boxes, its picture and
// the height of its frame and caption above the client area.
struct Captioned {
  HWND top = nullptr;
  RECT window{};
  int band = 0;
  QImage Picture() {
    RedrawWindow(top, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    JxPumpMessages();
    GetWindowRect(top, &window);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    band = origin.y - window.top;
    return JxReadWindowPixels(top, false);
  }
  // The group of glyph pixels that stands where the window answers
  // HTMAXBUTTON.
  RECT MaximiseGlyph(COLORREF ink) {
    const QImage image = Picture();
    for (const RECT& g : GroupsOf(image, ink, band)) {
      const POINT at{window.left + (g.left + g.right) / 2, window.top + (g.top + g.bottom) / 2};
      if (SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == HTMAXBUTTON) return g;
    }
    ADD_FAILURE() << "no glyph under the maximise box";
    return RECT{};
  }
  // Whether the glyph shows two overlapping frames (its top left and bottom
  // right corners empty) rather than one frame (all four corners inked).
  bool ShowsRestore(COLORREF ink) {
    const RECT g = MaximiseGlyph(ink);
    const QImage image = JxReadWindowPixels(top, false);
    EXPECT_EQ(At(image, g.right - 1, g.top), ink);
    EXPECT_EQ(At(image, g.left, g.bottom - 1), ink);
    const bool open = At(image, g.left, g.top) != ink && At(image, g.right - 1, g.bottom - 1) != ink;
    EXPECT_EQ(open, At(image, g.left, g.top) != ink || At(image, g.right - 1, g.bottom - 1) != ink)
        << "both corners or none";
    return open;
  }
};

// A maximised window's maximise box shows the restore glyph, with the
// built-in boxes and with a face for the close box; clicking it restores the
// window and the box shows the maximise glyph again.
TEST_F(UiControlFaces, AMaximisedWindowsBoxShowsTheRestoreGlyphAndClickingItRestores) {
  const COLORREF ink = RGB(1, 200, 90);
  const SystemColourTable colours = CurrentSystemColours();
  struct Case {
    const char* name;
    bool faced;
  };
  for (const Case& c : {Case{"built-in", false}, Case{"faced", true}}) {
    SCOPED_TRACE(c.name);
    SetControlFaces(ControlFaceTable{});
    SystemColourTable t = colours;
    if (c.faced) {
      ControlFace face = Face(14, 14, RECT{3, 3, 3, 3});
      face.text[static_cast<int>(ControlFaceState::Normal)] = ink;
      Hand(ControlFaceKind::CaptionClose, face);
    } else {
      t.colours[COLOR_BTNTEXT] = ink;
    }
    SetSystemColours(t);
    Captioned w{MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{80, 80, 480, 380})};
    JxPumpMessages();
    EXPECT_FALSE(w.ShowsRestore(ink));
    ShowWindow(w.top, SW_MAXIMIZE);
    JxPumpMessages();
    ASSERT_TRUE(IsZoomed(w.top));
    EXPECT_TRUE(w.ShowsRestore(ink));
    const RECT g = w.MaximiseGlyph(ink);
    JxClickAt(POINT{w.window.left + (g.left + g.right) / 2, w.window.top + (g.top + g.bottom) / 2});
    JxPumpMessages();
    EXPECT_FALSE(IsZoomed(w.top));
    EXPECT_FALSE(w.ShowsRestore(ink));
    DestroyWindow(w.top);
    SetSystemColours(colours);
  }
}

// Each built-in caption box answers the hit test for itself from its
// leftmost to its rightmost drawn column, so that a click on a box's edge
// does what the box shows.
TEST_F(UiControlFaces, EachBuiltInCaptionBoxAnswersForItselfToItsEdges) {
  SetControlFaces(ControlFaceTable{});
  const SystemColourTable colours = CurrentSystemColours();
  SystemColourTable t = colours;
  const COLORREF left = RGB(3, 201, 77), right = RGB(201, 3, 77);
  t.colours[COLOR_3DLIGHT] = left;
  t.colours[COLOR_3DDKSHADOW] = right;
  SetSystemColours(t);
  Captioned w{MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{80, 80, 480, 380})};
  JxPumpMessages();
  const QImage image = w.Picture();
  // A row through the boxes, away from the window's own edges.
  const int y = w.band / 2;
  std::vector<int> lefts, rights;
  for (int x = 4; x < image.width() - 4; ++x) {
    if (At(image, x, y) == left) lefts.push_back(x);
    if (At(image, x, y) == right) rights.push_back(x);
  }
  ASSERT_EQ(lefts.size(), 3u);
  ASSERT_EQ(rights.size(), 3u);
  const LRESULT kinds[] = {HTMINBUTTON, HTMAXBUTTON, HTCLOSE};
  for (int i = 0; i < 3; ++i)
    for (int x : {lefts[i], rights[i]}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(SendMessage(w.top, WM_NCHITTEST, 0, MAKELPARAM(w.window.left + x, w.window.top + y)), kinds[i]);
    }
  DestroyWindow(w.top);
  SetSystemColours(colours);
}

// With a face for the close box, the minimise and maximise boxes wear its
// frame and ground at its size, each with a glyph of its own in the face's
// caption colour; the close box keeps the face as it is.
TEST_F(UiControlFaces, TheMinimiseAndMaximiseBoxesWearTheCloseFacesFrameAndGround) {
  const ControlFace face = Face(14, 14, RECT{3, 3, 3, 3});
  Hand(ControlFaceKind::CaptionClose, face);
  Captioned w{MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{80, 80, 480, 380})};
  JxPumpMessages();
  const QImage image = w.Picture();
  const COLORREF border = BorderOf(ControlFaceState::Normal), ground = MiddleOf(ControlFaceState::Normal);
  const COLORREF ink = InkOf(ControlFaceState::Normal);
  const std::vector<RECT> boxes = GroupsOf(image, border, w.band);
  ASSERT_EQ(boxes.size(), 3u) << "minimise, maximise and close";
  const LRESULT kinds[] = {HTMINBUTTON, HTMAXBUTTON, HTCLOSE};
  const RECT& close = boxes[2];
  for (int i = 0; i < 3; ++i) {
    const RECT& b = boxes[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(b.right - b.left, 14);
    ASSERT_EQ(b.bottom - b.top, 14);
    const POINT centre{w.window.left + (b.left + b.right) / 2, w.window.top + (b.top + b.bottom) / 2};
    EXPECT_EQ(SendMessage(w.top, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), kinds[i]);
    EXPECT_EQ(b.top, close.top);
    int inked = 0, grounded = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) {
        const COLORREF p = At(image, b.left + x, b.top + y);
        const bool frame = x < 3 || y < 3 || x >= 11 || y >= 11;
        if (frame) {
          EXPECT_EQ(p, At(image, close.left + x, close.top + y)) << x << "," << y;
        } else {
          EXPECT_TRUE(p == ground || p == ink) << x << "," << y;
        }
        inked += p == ink;
        grounded += !frame && p == ground;
      }
    EXPECT_GT(grounded, 0) << "the glyph stands on the face's ground";
    if (i == 2) {
      EXPECT_EQ(inked, 0);
    } else {
      EXPECT_GT(inked, 6);
    }
  }
  // The two glyphs differ from each other.
  bool differ = false;
  for (int y = 3; y < 11; ++y)
    for (int x = 3; x < 11; ++x)
      differ |= At(image, boxes[0].left + x, boxes[0].top + y) != At(image, boxes[1].left + x, boxes[1].top + y);
  EXPECT_TRUE(differ);
  DestroyWindow(w.top);
}

// The pointer over a push button brings its hot face and caption colour, and
// leaving it the normal ones again.
TEST_F(UiControlFaces, APushButtonUnderThePointerShowsItsHotFace) {
  Hand(ControlFaceKind::PushButton, Face(12, 12, RECT{3, 3, 3, 3}));
  HWND b = Make(WC_BUTTON, BS_PUSHBUTTON, "OK", RECT{10, 10, 90, 34}, 1);
  RECT r{};
  GetWindowRect(b, &r);
  // Read as the button repainted itself, without asking it to.
  JxMoveMouse(POINT{r.left + 20, r.top + 10});
  JxPumpMessages();
  QImage img = JxReadWindowPixels(b, true);
  EXPECT_EQ(At(img, 70, 5), MiddleOf(ControlFaceState::Hot));
  EXPECT_GT(PixelsOf(img, InkOf(ControlFaceState::Hot), 40), 4);
  JxMoveMouse(POINT{r.right + 40, r.bottom + 40});
  JxPumpMessages();
  img = JxReadWindowPixels(b, true);
  EXPECT_EQ(At(img, 70, 5), MiddleOf(ControlFaceState::Normal));
  DestroyWindow(b);
}

}  // namespace
}  // namespace uitest
