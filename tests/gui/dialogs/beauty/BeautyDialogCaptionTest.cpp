// The caption text of the skinned dialog, drawn with a bitmap font at the
// caption control's place in the active or inactive colour, clear of the
// dialog's corner, and the designer events of text changes and activation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

namespace beauty_caption_test {

// A bitmap font of two glyphs, "A" and "B", each 4 pixels wide: all ink, or
// with paper (white) in their right two columns.
std::string WriteSolidFont(const std::filesystem::path& folder, bool paperRight = false) {
  const int width = 8, height = 8, stride = 24;
  std::vector<uint8_t> bytes;
  auto put16 = [&](uint32_t v) {
    bytes.push_back(v & 0xFF);
    bytes.push_back((v >> 8) & 0xFF);
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put16(0x4D42);
  put32(54 + stride * height);
  put32(0);
  put32(54);
  put32(40);
  put32(width);
  put32(height);
  put16(1);
  put16(24);
  put32(0);
  put32(stride * height);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = 0; y < height; ++y)
    for (int b = 0; b < stride; ++b) bytes.push_back(paperRight && b < width * 3 && (b / 3) % 4 >= 2 ? 255 : 0);
  std::string font = (folder / (paperRight ? "striped" : "solid")).string();
  jxtest::WriteFileBytes(font + ".bmp", bytes);
  jxtest::WriteFileText(font + ".bmp.description.txt", "solid test font\n0 0 0 8\nchar. 65: 4\nchar. 66: 4\n");
  return font;
}

int CountColour(const QImage& image, const RECT& r, QRgb colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (image.pixel(x, y) == colour) ++n;
  return n;
}

class EventListener : public CJX_BeautyDialogDesignerListener {
 public:
  int textChanged = 0;
  std::vector<UINT> activations;
  void OnTextChanged(CJX_Sender*, CJX_BeautyDialog*) override { ++textChanged; }
  void OnActivate(CJX_Sender*, CJX_BeautyDialog*, UINT state, CWnd*, BOOL) override {
    activations.push_back(state);
  }
};

// A 24-bit picture of one colour over its top band rows and another below.
void MakeBandPicture(CJX_DIB* dib, int width, int height, int band, COLORREF top, COLORREF body) {
  ASSERT_TRUE(dib->Create(width, height, 24, 0));
  for (int y = 0; y < height; ++y) {
    BYTE* row = dib->GetLine(y);
    const COLORREF c = y < band ? top : body;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
}

}  // namespace beauty_caption_test

using beauty_test::BeautyDialogTest;
using beauty_test::kItemA;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, CaptionTextIsDrawnAtTheCaptionControlInTheActiveColour) {
  std::string font = beauty_caption_test::WriteSolidFont(jxtest::ScratchDir("fonts"));
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  HWND label = ::GetDlgItem(dialog.m_hWnd, kItemA);
  ::SetWindowText(label, "AB");
  ::ShowWindow(label, SW_HIDE);
  dialog.UpdateWindow();

  const COLORREF red = RGB(220, 0, 0), blue = RGB(0, 0, 200), white = RGB(255, 255, 255);
  CJXCaptionFontInfo info;
  info.pszFontPath = font.c_str();
  info.dwMode = JXBDLG_CFM_ERASECTRLBKGND;
  info.crActive = red;
  info.crInactive = blue;
  info.crBackground = white;
  info.nCaptionCtrlId = kItemA;
  info.nFontHeight = 8;
  ASSERT_TRUE(dialog.ApplyCaptionFont(&info));
  // The caption control's text became the dialog's text.
  CString title;
  dialog.GetWindowText(title);
  EXPECT_EQ(CString("AB"), title);

  RECT place;
  ::GetWindowRect(label, &place);
  dialog.ScreenToClient(&place);
  EXPECT_EQ(8, dialog.DrawCaptionText(nullptr));
  QImage image = JxReadWindowPixels(dialog.m_hWnd, true);
  // The text at the control's left, centred in its height; the rest of the
  // control erased.
  const int above = (place.bottom - place.top - 8) / 2;
  ASSERT_GT(above, 0);
  RECT text{place.left, place.top + above, place.left + 8, place.top + above + 8};
  EXPECT_EQ(64, beauty_caption_test::CountColour(image, text, Rgb(red)));
  RECT rest{place.left + 8, place.top, place.right, place.bottom};
  EXPECT_EQ((rest.right - rest.left) * (rest.bottom - rest.top),
            beauty_caption_test::CountColour(image, rest, Rgb(white)));
  RECT over{place.left, place.top, place.left + 8, place.top + above};
  EXPECT_EQ(8 * above, beauty_caption_test::CountColour(image, over, Rgb(white)));

  // Deactivated, the caption turns to the inactive colour.
  dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  image = JxReadWindowPixels(dialog.m_hWnd, true);
  EXPECT_EQ(64, beauty_caption_test::CountColour(image, text, Rgb(blue)));

  // A caption control low and in the corner: the text keeps a margin from the
  // left edge and sits in the middle of the caption bar.
  dialog.SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  ::MoveWindow(label, 0, 0, 120, 6, FALSE);
  const int bar = dialog.GetCaptionBarHeight();
  ASSERT_GE(bar, 12);
  dialog.DrawCaptionText(nullptr);
  image = JxReadWindowPixels(dialog.m_hWnd, true);
  const int top = (bar - 8) / 2;
  EXPECT_EQ(64, beauty_caption_test::CountColour(image, RECT{8, top, 16, top + 8}, Rgb(red)));
  EXPECT_EQ(0, beauty_caption_test::CountColour(image, RECT{0, 0, 8, bar}, Rgb(red)));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, CaptionFontFailures) {
  std::string font = beauty_caption_test::WriteSolidFont(jxtest::ScratchDir("fonts"));
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  CJXCaptionFontInfo info;
  EXPECT_FALSE(dialog.ApplyCaptionFont(nullptr));
  std::string missing = font + "-missing";
  info.pszFontPath = missing.c_str();
  info.dwMode = JXBDLG_CFM_USEDIALOGTEXT;
  EXPECT_FALSE(dialog.ApplyCaptionFont(&info));
  EXPECT_EQ(0, dialog.DrawCaptionText(nullptr));  // no font: nothing drawn
  // A caption control that does not exist fails after the font was loaded.
  info.pszFontPath = font.c_str();
  info.dwMode = JXBDLG_CFM_ERASECTRLBKGND;
  info.nCaptionCtrlId = 999;
  EXPECT_FALSE(dialog.ApplyCaptionFont(&info));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, TextChangesAndActivationReachTheDesignerListeners) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  beauty_caption_test::EventListener listener;
  dialog.AddListener(&listener, JxDesignerEvent::kTextChanged | JxDesignerEvent::kActivate);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  listener.activations.clear();
  dialog.SetWindowText("New title");
  EXPECT_EQ(1, listener.textChanged);
  dialog.SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ((std::vector<UINT>{WA_CLICKACTIVE, WA_INACTIVE}), listener.activations);
  dialog.DestroyWindow();
  dialog.RemoveListener(&listener);
}

TEST_F(BeautyDialogTest, CaptionLiesOnTheDialogsOwnBackgroundNotOnABoxOfTheBodyColour) {
  std::string font = beauty_caption_test::WriteSolidFont(jxtest::ScratchDir("fonts"), true);
  const COLORREF band = RGB(20, 24, 30), body = RGB(60, 64, 72), red = RGB(220, 0, 0);
  struct Case {
    const char* name;
    DWORD flags;
  };
  const Case cases[] = {
      {"picture painted on each erase", JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND},
      {"kept picture", JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_GENERICDRAWING |
                           JXBDLG_FLG_CACHE_BACKGROUND},
      {"composed in memory", JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_USE_CONTROL_BLITTING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJX_BeautyDialog dialog(kTemplateId, nullptr);
    ASSERT_TRUE(dialog.Create(kTemplateId));
    RECT client;
    dialog.GetClientRect(&client);
    // The skin's caption band covers the caption control (10,10 to 50,22 in
    // dialog units) and more; the body below has the dialog's colour.
    CJX_DIB picture;
    beauty_caption_test::MakeBandPicture(&picture, client.right, client.bottom, 50, band, body);
    dialog.ApplyDialogInit(c.flags, body, &picture, nullptr);
    HWND label = ::GetDlgItem(dialog.m_hWnd, kItemA);
    ::ShowWindow(label, SW_HIDE);
    CJXCaptionFontInfo info;
    info.pszFontPath = font.c_str();
    info.dwMode = JXBDLG_CFM_ERASECTRLBKGND | JXBDLG_CFM_USEDIALOGTEXT;
    info.crActive = red;
    info.crInactive = red;
    info.crBackground = body;  // what the product dialogs hand over
    info.nCaptionCtrlId = kItemA;
    info.nFontHeight = 8;
    ASSERT_TRUE(dialog.ApplyCaptionFont(&info));
    dialog.SetWindowText("AB");
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(8, dialog.DrawCaptionText(nullptr));

    RECT place;
    ::GetWindowRect(label, &place);
    dialog.ScreenToClient(&place);
    ASSERT_LE(place.bottom, 50);
    const QImage image = JxReadWindowPixels(dialog.m_hWnd, true);
    const int area = (place.right - place.left) * (place.bottom - place.top);
    // Ink of the two letters (two columns each), the band everywhere else in
    // the control's place, between the letters as well: no body colour.
    EXPECT_EQ(32, beauty_caption_test::CountColour(image, place, Rgb(red)));
    EXPECT_EQ(area - 32, beauty_caption_test::CountColour(image, place, Rgb(band)));
    EXPECT_EQ(0, beauty_caption_test::CountColour(image, place, Rgb(body)));
    dialog.DestroyWindow();
  }
}

namespace beauty_caption_test {

// A product dialog on the shipped dialog picture, whose caption piece carries
// the caption; its caption control at the given place.
constexpr UINT kPieceTemplateId = 4713;
constexpr int kCaptionId = 5831;
std::string PieceTemplateText(const char* captionPlace) {
  return std::string("dialog 0 0 227 143 WS_POPUP|WS_VISIBLE\n"
                     "caption \"Send e-mail\"\n"
                     "item \"Static\" 5831 ") +
         captionPlace +
         " SS_LEFT \"Send e-mail\"\n"
         "item \"Button\" 1 100 120 56 14 WS_VISIBLE|WS_TABSTOP \"OK\"\n"
         "item \"Button\" 2 160 120 56 14 WS_VISIBLE|WS_TABSTOP \"Cancel\"\n";
}

// Rows [first, last] of column x, from the top, whose colour is `colour`
// within a step of shading; {-1, -1} when none.
std::pair<int, int> RowsOf(const QImage& image, int x, int below, QRgb colour) {
  int first = -1, last = -1;
  for (int y = 0; y < below; ++y) {
    const QRgb p = image.pixel(x, y);
    if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
            std::abs(qBlue(p) - qBlue(colour)) <= 12) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

}  // namespace beauty_caption_test

namespace beauty_caption_test {

// The ink of a text drawn by the font at its own height on a plain ground,
// as rows of '#' (ink) and '.' (ground).
std::vector<std::string> InkOfText(const char* fontPath, const char* text) {
  CJXTexFontMapper font;
  if (!font.Load(fontPath)) return {};
  const int height = font.GetGlyphHeight(), width = 400;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const COLORREF ink = RGB(255, 0, 0), ground = RGB(0, 0, 255);
  font.SetTextColor(ink);
  font.SetBackgroundColor(ground);
  const int drawn = font.TextOut(dc, 0, 0, text, static_cast<int>(std::strlen(text)), height);
  std::vector<std::string> rows;
  for (int y = 0; drawn > 0 && y < height; ++y) {
    std::string row;
    for (int x = 0; x < drawn; ++x) row += ::GetPixel(dc, x, y) == ink ? '#' : '.';
    rows.push_back(row);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return rows;
}

}  // namespace beauty_caption_test

TEST_F(BeautyDialogTest, ACaptionStandsWholeWithItsTailsInTheMiddleOfTheSkinsCaptionBand) {
  using namespace beauty_caption_test;
  struct Case {
    const char* name;
    const char* place;  // of the caption control, in dialog units
    bool shorter;       // than the band
  };
  const Case cases[] = {
      {"a caption control without a place of its own", "0 0 0 0", false},
      {"a caption control reaching below the caption band", "8 4 200 12", false},
      {"a caption control shorter than the band (the message box's)", "8 3 200 6", true},
  };
  // A capital for the baseline, then every letter with a tail.
  const char* title = "Hgjpqy";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = jxtest::ScratchDir("piece-dialogs");
    jxtest::WriteFileText(dir / (std::to_string(kPieceTemplateId) + ".dlg"), PieceTemplateText(c.place));
    JxSetDialogTemplateFolder(dir.string());
    CJXPirv_BeautyDialog dialog(kPieceTemplateId, nullptr);
    dialog.AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
    ASSERT_TRUE(dialog.Create(kPieceTemplateId));
    // As the product dialogs load theirs: the shipped skin, then the caption
    // font; the control's own text is not drawn.
    ASSERT_TRUE(dialog.LoadDialogSkin("CSongToEmail.ini", false, "Bitmaps/jxgui.4.0/", true));
    ASSERT_TRUE(dialog.ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true));
    ::ShowWindow(::GetDlgItem(dialog.m_hWnd, kCaptionId), SW_HIDE);
    dialog.SetWindowText(title);
    dialog.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_GT(dialog.DrawCaptionText(nullptr), 0);
    const QImage image = JxReadWindowPixels(dialog.m_hWnd, true);
    ASSERT_GE(image.height(), 40);

    // The skin's caption band, seen right of the text: the frame's lines
    // above it, the dialog's body below it.
    const int right = image.width() - 60;
    const QRgb band = image.pixel(right, 10);
    const auto [bandTop, bandBottom] = RowsOf(image, right, 30, band);
    ASSERT_GT(bandTop, 0) << "the frame's lines lie above the band";
    ASSERT_GT(bandBottom - bandTop, 12);
    if (c.shorter) {
      RECT place{};
      ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, kCaptionId), &place);
      ASSERT_LT(place.bottom - place.top, bandBottom - bandTop + 1);
    }
    // The letters: rows with the caption's ink between the margin and the
    // place right of the text.
    const QRgb ink = Rgb(dialog.GetCaptionFontInfo().crActive);
    int inkLeft = -1, inkTop = -1, inkBottom = -1;
    for (int x = 8; x < 100; ++x) {
      const auto [t, b] = RowsOf(image, x, 30, ink);
      if (t < 0) continue;
      if (inkLeft < 0) inkLeft = x;
      inkTop = inkTop < 0 ? t : std::min(inkTop, t);
      inkBottom = std::max(inkBottom, b);
    }
    ASSERT_GE(inkTop, 0) << "no caption drawn";
    // Capitals to tails centred in the band to a pixel, clear of its edges.
    const int above = inkTop - bandTop, below = bandBottom - inkBottom;
    EXPECT_LE(std::abs(above - below), 1) << "ink rows " << inkTop << "-" << inkBottom << " in the band " << bandTop
                                          << "-" << bandBottom;
    EXPECT_GE(std::min(above, below), 2);
    // The capital's last row is the baseline; each letter after it inks
    // rows below it (12 pixels a letter; the capital's left column is inked).
    int baseline = -1;
    for (int x = inkLeft; x < inkLeft + 12; ++x) baseline = std::max(baseline, RowsOf(image, x, 30, ink).second);
    for (int letter = 1; letter < 6; ++letter) {
      int lowest = -1;
      for (int x = inkLeft + 12 * letter; x < inkLeft + 12 * (letter + 1); ++x)
        lowest = std::max(lowest, RowsOf(image, x, 30, ink).second);
      EXPECT_GT(lowest, baseline) << title[letter] << " has no tail";
    }
    // Nothing cut or shrunk: the caption's ink is the font's own letters at
    // the font's own height, pixel for pixel.
    const std::vector<std::string> letters = InkOfText(dialog.GetCaptionFontInfo().pszFontPath, title);
    ASSERT_FALSE(letters.empty());
    int firstInked = 0;
    while (firstInked < static_cast<int>(letters.size()) && letters[firstInked].find('#') == std::string::npos)
      ++firstInked;
    EXPECT_EQ(static_cast<int>(letters.size()) - firstInked, inkBottom - inkTop + 1) << "rows of ink";
    std::string drawn, expected;
    for (int y = firstInked; y < static_cast<int>(letters.size()); ++y) {
      for (int x = 0; x < static_cast<int>(letters[y].size()); ++x)
        drawn += image.pixel(inkLeft + x, inkTop + y - firstInked) == ink ? '#' : '.';
      drawn += '\n';
      expected += letters[y] + '\n';
    }
    EXPECT_EQ(expected, drawn);
    dialog.DestroyWindow();
  }
}
