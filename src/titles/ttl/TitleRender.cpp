/*
 * Turns a title's rich text into a video frame with colour and alpha, cut to the text and carrying
 * its outline, shadow and 3D depth. TitleHQRender leads: it loads the text into a rich edit
 * control, measures it in layout units, draws it enlarged, scales the planes to frame pixels, cuts
 * them, applies the effects and copies them into the frame. Coverage comes from drawing the text
 * in pure black or white. The control is shared working state: measuring trims its text and
 * drawing can recolour it, so the order of the steps matters.
 */
#include "titles/ttl/TitleRender.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "titles/ttl/TitleRecord.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"

namespace {

constexpr UINT kHugeTitleQuestion = 3570;
constexpr UINT kNormalResolutionButton = 3572;
constexpr UINT kIgnoreButton = 1089;

// The raw length, in which a break counts as two characters, unlike the positions that
// ControlLength counts.
LONG CharCount(HWND edit) { return static_cast<LONG>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0)); }

// The text with one character per position (breaks as "\n").
std::string ControlText(HWND edit) {
  // The reported length can be more than what arrives, so the text is cut at its terminating zero,
  // for which one extra byte is kept.
  const LONG n = static_cast<LONG>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessage(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  std::string out;
  // Without the "\r" an index into the result is also a character position for Select, Replace and
  // PosOf: "a\r\nb" becomes "a\nb", with b at 2.
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

LONG ControlLength(HWND edit) { return static_cast<LONG>(ControlText(edit).size()); }

void Select(HWND edit, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// With equal ends this inserts, with an empty text it deletes. FALSE keeps the change out of the
// control's undo list.
void Replace(HWND edit, LONG from, LONG to, const char* text) {
  Select(edit, from, to);
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

POINTL PosOf(HWND edit, LONG at) {
  POINTL p{0, 0};
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
  return p;
}

// The x behind a blank put in at `at` (with a second blank after it when
// asked); the text is put back afterwards.
LONG EdgeBehindBlank(HWND edit, LONG at, bool second) {
  Replace(edit, at, at, second ? "  " : " ");
  // Position at + 1 lies just behind the first blank, so the edge read includes that blank's
  // width.
  const LONG x = PosOf(edit, at + 1).x;
  Replace(edit, at, at + (second ? 2 : 1), "");
  return x;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// A COLORREF holds red in its low byte while the planes store blue first: 0x0000FF, pure red,
// gives 0, 0, 255 for the indices 0 to 2.
uint8_t Channel(COLORREF c, int index) {  // index 0 blue, 1 green, 2 red
  return static_cast<uint8_t>(index == 0 ? (c >> 16) & 0xFF : index == 1 ? (c >> 8) & 0xFF : c & 0xFF);
}

// Eight bytes as one word, and whether one of them is 0.
uint64_t Word(const uint8_t* p) {
  uint64_t v;
  // Copied rather than cast, since p may point at any byte and not only at a multiple of eight.
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Taking 1 from a zero byte borrows into its top bit, and ~v drops bytes whose top bit was set
// already. The result is non-zero exactly when some byte of v is 0.
bool HasZeroByte(uint64_t v) { return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0; }

// Colour mixed through a coverage plane shifted by (dx, dy): c = colour × g
// + c × (1 − g).
void FillThroughAlpha(TitlePlane* c, const TitlePlane& g, COLORREF colour, int dx, int dy) {
  // Only the overlap is visited. With dx = 5 and both planes 100 wide, x runs from 5 to 99 and
  // reads coverage columns 0 to 94; with dx = -5 it runs from 0 to 94 and reads 5 to 99.
  const int x0 = std::max(0, dx), x1 = std::min(c->width, g.width + dx);
  const uint8_t rgb[3] = {Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)};
  for (int y = std::max(0, dy); y < std::min(c->height, g.height + dy); ++y) {
    const uint8_t* a = g.At(0, y - dy);
    uint8_t* p = c->At(0, y);
    for (int x = x0; x < x1; ++x) {
      // The test against x1 keeps the eight bytes inside the row. Seven is added here and the
      // loop's ++x makes it eight.
      if (x + 8 <= x1 && Word(a + x - dx) == 0) {
        x += 7;
        continue;
      }
      const int v = a[x - dx];
      if (!v) continue;
      uint8_t* q = p + 3 * x;
      if (v == 255) {
        q[0] = rgb[0], q[1] = rgb[1], q[2] = rgb[2];
        continue;
      }
      // A truncated mix: colour 200 at coverage 128 over 100 gives (25600 + 12700) / 255 = 150.
      for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>((rgb[k] * v + q[k] * (255 - v)) / 255);
    }
  }
}

// Adds the shifted coverage into the alpha, saturating.
void AddAlpha(TitlePlane* a, const TitlePlane& g, int dx, int dy) {
  // The same overlap as in FillThroughAlpha, so that a layer's colour and alpha reach the same
  // pixels.
  const int x0 = std::max(0, dx), x1 = std::min(a->width, g.width + dx);
  for (int y = std::max(0, dy); y < std::min(a->height, g.height + dy); ++y) {
    const uint8_t* s = g.At(0, y - dy);
    uint8_t* p = a->At(0, y);
    for (int x = x0; x < x1; ++x) {
      if (x + 8 <= x1 && Word(s + x - dx) == 0) {
        x += 7;
        continue;
      }
      // Coverage adds up where layers overlap and stops at 255: 200 + 100 gives 255, where a plain
      // byte would wrap to 44.
      p[x] = static_cast<uint8_t>(std::min(255, p[x] + s[x - dx]));
    }
  }
}

// The foreground mixed over the colour through its coverage.
void MixOver(TitlePlane* c, const TitlePlane& f, const TitlePlane& g) {
  // The three planes must have the same size: they are walked as one run of pixels without row
  // padding, and nothing is checked here.
  const size_t n = static_cast<size_t>(c->width) * c->height;
  uint8_t* p = c->pixels.data();
  const uint8_t* q = f.pixels.data();
  const uint8_t* a = g.pixels.data();
  for (size_t i = 0; i < n; ++i, p += 3, q += 3) {
    // Blocks start only at multiples of eight. All clear leaves c as it is, all covered copies 24
    // bytes of f; the pointers move by 21 here and by 3 in the loop head.
    if ((i & 7) == 0 && i + 8 <= n) {
      const uint64_t eight = Word(a + i);
      if (eight == 0 || eight == ~uint64_t{0}) {
        if (eight) std::memcpy(p, q, 24);
        i += 7, p += 21, q += 21;
        continue;
      }
    }
    const int v = a[i];
    if (v == 0) continue;
    if (v == 255) {
      p[0] = q[0], p[1] = q[1], p[2] = q[2];
      continue;
    }
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((q[k] * v + p[k] * (255 - v)) / 255);
  }
}

// The rectangle may reach beyond the plane on any side, and what lies outside takes the fill. It
// must be at least one pixel wide and high, and fill needs one byte for each channel.
TitlePlane CropPlane(const TitlePlane& from, const RECT& r, uint8_t fill[3]) {
  TitlePlane out(r.right - r.left, r.bottom - r.top, from.channels);
  const int c = from.channels;
  for (int x = 0; x < out.width; ++x) std::memcpy(out.At(x, 0), fill, static_cast<size_t>(c));
  for (int y = 1; y < out.height; ++y) std::memcpy(out.At(0, y), out.At(0, 0), static_cast<size_t>(out.width) * c);
  // For r.left = -3 the source is read from column 0 on and written from column 3 on.
  const int x0 = std::max<int>(0, r.left), x1 = std::min<int>(from.width, r.right);
  for (int y = std::max<int>(0, r.top); y < std::min<int>(from.height, r.bottom) && x1 > x0; ++y)
    std::memcpy(out.At(x0 - r.left, y - r.top), from.At(x0, y), static_cast<size_t>(x1 - x0) * c);
  return out;
}

// The one colour every character of the text has, when the text is all of
// one colour and holds no pictures (which draw in colours of their own).
bool SingleTextColour(HWND edit, const TitleObjectRecord& record, COLORREF* colour) {
  static constexpr char kPicture[] = "\\pict";
  // The RTF is searched, as a picture shows there by its keyword. The length bounds the search, so
  // no terminating zero is needed.
  if (record.tr_Text && std::search(record.tr_Text, record.tr_Text + record.tr_TextLength, kPicture,
                                    kPicture + sizeof kPicture - 1) != record.tr_Text + record.tr_TextLength)
    return false;
  const std::string text = ControlText(edit);
  bool found = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') continue;
    Select(edit, static_cast<LONG>(i), static_cast<LONG>(i));
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    if (found && cf.crTextColor != *colour) return false;
    *colour = cf.crTextColor;
    found = true;
  }
  // Text that is empty or holds nothing but breaks has no colour. *colour means something only
  // when the result is true.
  return found;
}

// The text's own colour wherever the coverage has it, the background
// elsewhere: the colour plane of text of one colour with its mixing over the
// background already taken out.
TitlePlane SolidThroughCoverage(const TitlePlane& alpha, COLORREF text, COLORREF background) {
  // Row 0 is the background and row 1 the text; comparing a pixel's coverage with 0 picks the row.
  // Even a coverage of 1 takes the full text colour, since the alpha plane carries the softness.
  const uint8_t colours[2][3] = {{Channel(background, 0), Channel(background, 1), Channel(background, 2)},
                                 {Channel(text, 0), Channel(text, 1), Channel(text, 2)}};
  const uint8_t* a = alpha.pixels.data();
  const size_t n = alpha.pixels.size();
  if (colours[0][0] == colours[0][1] && colours[0][1] == colours[0][2]) {
    // A grey background (black or white) fills the plane at once; then only
    // the covered pixels are written, eight clear ones passed over at once.
    TitlePlane out(alpha.width, alpha.height, 3, colours[0][0]);
    uint8_t* p = out.pixels.data();
    for (size_t i = 0; i < n; ++i) {
      if ((i & 7) == 0 && i + 8 <= n && Word(a + i) == 0) {
        i += 7;
        continue;
      }
      if (a[i]) std::memcpy(p + 3 * i, colours[1], 3);
    }
    return out;
  }
  TitlePlane out(alpha.width, alpha.height, 3);
  uint8_t* p = out.pixels.data();
  for (size_t i = 0; i < n; ++i, p += 3) std::memcpy(p, colours[a[i] != 0], 3);
  return out;
}

}  // namespace

// The nominal layout height in screen pixels. At 96 dpi, 259200 / 96 = 2700 twips and 2700 × 96 /
// 1440 = 180; at 120 dpi, 311040 / 120 = 2592 twips and 216. Above 96 dpi the result stays near
// 216, as the resolution cancels out.
int TitleLayoutUnitHeight() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  const int k = dpi <= 96 ? 259200 : 311040;
  return MulDiv(k / std::max(1, dpi), dpi, 1440);
}

// White is the answer for everything without the black bit, a null object included; the white bit
// is not consulted.
COLORREF TitleBackground(const PlayListEntry* object) {
  return object && (object->ple_VideoMixFlags & kTitleBlackBackground) ? 0x000000 : 0xFFFFFF;
}

// Exchanges the system-wide smoothing setting with *state. Two calls with the same variable
// therefore set and restore it, as DrawRichText does around its drawing; a return between the two
// would leave the setting changed for the whole desktop.
void SwapFontSmoothing(BOOL* state) {
  if (!state) return;
  BOOL previous = TRUE;
  SystemParametersInfo(SPI_GETFONTSMOOTHING, 0, &previous, 0);
  SystemParametersInfo(SPI_SETFONTSMOOTHING, *state ? 1 : 0, nullptr, 0);
  *state = previous;
}

// Works on the control itself, so the lines are gone for later measuring and drawing too. "
// \nHi\n \n" loses its last break, then the line of one blank with the break before it, then the
// leading line, and ends as "Hi".
void TrimBlankTitleLines(HWND edit) {
  if (!edit) return;
  std::string text = ControlText(edit);
  // Trailing lines of blanks, with the break before them.
  size_t end = text.size();
  while (end > 0) {
    size_t start = text.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    if (!std::all_of(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end), Blank)) break;
    const size_t from = start > 0 ? start - 1 : 0;
    Replace(edit, static_cast<LONG>(from), static_cast<LONG>(end), "");
    text = ControlText(edit);
    end = from;
    // The first line was blank as well, so the text is now empty.
    if (start == 0) break;
  }
  // Leading ones, with their breaks.
  for (;;) {
    text = ControlText(edit);
    const size_t br = text.find('\n');
    // A single line is left alone: had it been blank, the loop above would have removed it.
    if (br == std::string::npos) break;
    if (!std::all_of(text.begin(), text.begin() + static_cast<long>(br), Blank)) break;
    Replace(edit, 0, static_cast<LONG>(br + 1), "");
  }
}

// Sets where lines wrap. The control takes the width in twips: 240 pixels at 96 dpi are 240 × 1440
// / 96 = 3600. No device with a width of 1 turns wrapping off, for horizontally moving titles and
// when there is no screen context.
void SetTitleLineWidth(HWND edit, int layoutWidth, bool horizontal) {
  if (!edit) return;
  HDC screen = horizontal ? nullptr : GetDC(nullptr);
  if (!screen)
    SendMessage(edit, EM_SETTARGETDEVICE, 0, 1);
  else
    SendMessage(edit, EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(screen),
                MulDiv(layoutWidth, 1440, GetDeviceCaps(screen, LOGPIXELSX)));
  if (screen) ReleaseDC(nullptr, screen);
}

// Measures in screen pixels under the same wrapping rule as SetTitleLineWidth. It changes the
// control: blank lines at both ends are trimmed for good and the wrapping stays set, on which the
// line count in ApplyHighQualityFactor rests. The break and blanks put in for measuring are taken
// out again.
SIZE MeasureTitleText(HWND edit, HDC screen, const RECT& layout, PlayListEntry* object) {
  if (!edit || !object) return {0, 0};
  const int w = layout.right - layout.left;
  const bool horizontal = (object->ple_TitleScrollFlags & kTitleMovesHorizontally) != 0;
  if (horizontal || !screen)
    SendMessage(edit, EM_SETTARGETDEVICE, 0, 1);
  else
    SendMessage(edit, EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(screen),
                MulDiv(w, 1440, GetDeviceCaps(screen, LOGPIXELSX)));
  TrimBlankTitleLines(edit);
  // The height: the y of the character after a break appended at the end.
  const LONG n = ControlLength(edit);
  const LONG top = PosOf(edit, 0).y;
  Replace(edit, n, n, "\n");
  // The appended break opens a new last line, whose y is the bottom of the text, whatever font the
  // line above has. Taking off the first character's y removes any offset of the text within the
  // control.
  const LONG height = PosOf(edit, n + 1).y - top;
  Replace(edit, n, n + 1, "");
  // Taken once the break is gone, so that its indices match the control during the loop.
  const std::string text = ControlText(edit);
  const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  // These marks tell that no edge was read; the width then stays 0, and TitleHQRender draws
  // nothing.
  constexpr LONG kNone = std::numeric_limits<LONG>::max();
  LONG left = kNone, right = -kNone;
  for (int i = 0; i < lines; ++i) {
    const LONG start = static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0));
    if (start < 0) break;
    const LONG length = static_cast<LONG>(SendMessage(edit, EM_LINELENGTH, 0, start));
    left = std::min(left, PosOf(edit, start).x);
    if (length <= 0) continue;
    const LONG end = start + length;
    // The right edge: the x behind a blank put in after the line's last
    // character for the time of reading.
    LONG at = end;
    bool second = false;
    if (end >= static_cast<LONG>(text.size())) {
      TraceLog("End Of Text\n");
    } else if (text[static_cast<size_t>(end)] == '\n') {
      TraceLog("String ends in new line\n");
    } else {
      // A wrapped line. Its closing blank hangs over the edge and is left
      // out; a word broken inside takes a second blank, as the position
      // behind a single one would open the next line.
      const char last = text[static_cast<size_t>(end - 1)];
      if (last == ' ') {
        TraceLog("String ends in space\n");
        at = end - 1;
      } else if (last == '\0') {
        TraceLog("ERROR: no last char\n");
      } else {
        TraceLog("String ends in '%c'\n", last);
        second = true;
      }
    }
    const LONG edge = EdgeBehindBlank(edit, at, second);
    right = std::max(right, edge);
  }
  SIZE size{0, std::max<LONG>(0, height)};
  if (left != kNone && right != -kNone) {
    const LONG textWidth = right - left;
    // A wrapped title is never reported wider than the layout; a horizontally moving one is not
    // wrapped and keeps its full width.
    size.cx = textWidth < w || horizontal ? textWidth : w;
  }
  return size;
}

// Narrower text is enlarged more, judged by its width divided by the lines: 90 on 3 lines gives 30
// and so a factor of 3. The limits belong to the higher factor: exactly 35 gives 3, exactly 15
// gives 6.
int HighQualityFactor(const TitleObjectRecord& record, SIZE textSize, int lines) {
  if (!(record.tr_Flags & kTitleHighResolution)) return 1;
  if (lines <= 0) return 2;
  const double x = static_cast<double>(textSize.cx) / lines;
  return x > 35 ? 2 : x > 22 ? 3 : x > 15 ? 4 : 6;
}

// Rows are padded to four bytes: a width of 101 gives (2424 + 31) / 32 × 4 = 304. A negative
// height, as of a top-down bitmap, counts by its amount.
uint64_t TitleImageBytes24(int64_t width, int64_t height) {
  if (width <= 0 || height == 0) return 0;
  const uint64_t row = (static_cast<uint64_t>(width) * 24 + 31) / 32 * 4;
  return row * static_cast<uint64_t>(height < 0 ? -height : height);
}

// Multiplies the bitmap size in place. An unchanged size means drawing at normal resolution:
// without the high-resolution flag, when the user picks normal resolution, or when the product
// would not fit a LONG.
void ApplyHighQualityFactor(HWND edit, PlayListEntry* object, SIZE textSize, SIZE* bitmapSize) {
  TitleObjectRecord* record = GetTitleRecord(object);
  if (!record || !bitmapSize || !(record->tr_Flags & kTitleHighResolution)) return;
  const int lines = edit ? static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)) : 0;
  const int f = HighQualityFactor(*record, textSize, lines);
  const int64_t w = int64_t{bitmapSize->cx} * f, h = int64_t{bitmapSize->cy} * f;
  // The question comes only for an image over the limit, with the ask flag set and no earlier
  // choice recorded. Without the ask flag the large size is used silently.
  if (TitleImageBytes24(w, h) > kTitleLargeImageBytes && !(record->tr_Flags & kTitleLargeRenderChosen) &&
      (record->tr_Flags & kTitleAskLargeRender)) {
    std::string question;
    LoadResString(kHugeTitleQuestion, question);
    if (Req::AskTwoChoicesOnce(question.c_str(), kNormalResolutionButton, kIgnoreButton, "TitleHQRender", nullptr) ==
        1) {
      // High resolution is switched off in the record itself, so later renders of this title keep
      // the factor 1 too.
      record->tr_Flags &= ~(kTitleHighResolution | kTitleLargeRenderChosen);
      return;
    }
    // Recorded so that the next render of this title does not ask again.
    record->tr_Flags |= kTitleLargeRenderChosen;
  }
  // Checked before either side is written, so width and height change together or not at all.
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return;
  bitmapSize->cx = static_cast<LONG>(w);
  bitmapSize->cy = static_cast<LONG>(h);
}

namespace {

// The drawing of RenderRichTextToPlane; with `coverage` the plane is one
// channel: the blue of each pixel, inverted for a white background (the
// coverage of white text on black, or of black text on white).
bool DrawRichText(TitlePlane* out, HWND edit, HDC screen, SIZE logical, SIZE bitmap, PlayListEntry* object,
                  COLORREF textColour, COLORREF background, bool coverage) {
  // Checked before any GDI object is made, so there is nothing to release here. *out is written
  // only after a successful drawing.
  if (!out || !edit || !screen || bitmap.cx <= 0 || bitmap.cy <= 0 || logical.cx <= 0 || logical.cy <= 0) return false;
  if (background == static_cast<COLORREF>(-1)) background = TitleBackground(object);
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = CreateCompatibleDC(display);
  // The text is laid out in logical units and the mapping enlarges it: 100 × 20 units on a bitmap
  // of 640 × 128 draw each unit 6.4 pixels wide and high. Lines thus break as measured, however
  // large the bitmap is.
  SetMapMode(memory, MM_ANISOTROPIC);
  SetWindowExtEx(memory, logical.cx, logical.cy, nullptr);
  SetViewportExtEx(memory, bitmap.cx, bitmap.cy, nullptr);
  // The page is in twips and one unit larger than the text, which leaves room for rounding: 96
  // units at 96 dpi give 97 × 1440 / 96 = 1455.
  RECT page{0, 0, MulDiv(logical.cx + 1, 1440, GetDeviceCaps(screen, LOGPIXELSX)),
            MulDiv(logical.cy + 1, 1440, GetDeviceCaps(screen, LOGPIXELSY))};
  SendMessage(edit, EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(screen), page.right);
  FORMATRANGE range{memory, screen, page, page, {0, -1}};
  // FALSE only formats; EM_DISPLAYBAND below draws from this layout.
  const LONG fitted = static_cast<LONG>(SendMessage(edit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)));
  const LONG lines = static_cast<LONG>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  // CharCount counts a break twice, so one is taken off for each line but the first. Text that
  // does not fit is only logged, and the drawing goes on.
  if (fitted < CharCount(edit) - lines + 1) TraceLog("Bitmap dont fit\n");
  BOOL smoothing = (object && (object->ple_Flags & kTitleSmoothEdges)) ? TRUE : FALSE;
  SwapFontSmoothing(&smoothing);
  SendMessage(edit, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(background));
  // This recolours the text in the control and is not undone. Whoever needs the original colours
  // must read or draw them first, or load the title again.
  if (textColour != static_cast<COLORREF>(-1)) {
    Select(edit, 0, -1);
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = textColour;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    SendMessage(edit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  }
  // A 32-bit section: the drawing works in 32 bits, so no drawing step turns
  // the whole picture into another depth and back.
  BITMAPINFO info{};
  info.bmiHeader = JXMakeDibHeader(bitmap.cx, bitmap.cy, 32);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib && bits) {
    HGDIOBJ old = SelectObject(memory, dib);
    ok = SendMessage(edit, EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(&page)) != 0;
    // GDI may still hold batched drawing; the pixels can be read directly only after the flush.
    GdiFlush();
    SelectObject(memory, old);
    if (ok) {
      // The DIB section's rows bottom-up, as its pixels lie in memory.
      TitlePlane plane(bitmap.cx, bitmap.cy, coverage ? 1 : 3);
      const size_t stride = static_cast<size_t>(bitmap.cx) * 4;
      const auto* rows = static_cast<const uint8_t*>(bits);
      // White text on black has its coverage in the blue channel as it stands; black on white
      // needs it turned round, so that 55 becomes 200.
      const uint8_t invert = background == 0 ? 0 : 255;
      for (int y = 0; y < bitmap.cy; ++y) {
        const uint8_t* from = rows + stride * static_cast<size_t>(bitmap.cy - 1 - y);
        uint8_t* to = plane.At(0, y);
        if (coverage) {
          for (int x = 0; x < bitmap.cx; ++x, from += 4) to[x] = from[0] ^ invert;
          continue;
        }
        for (int x = 0; x < bitmap.cx; ++x, from += 4, to += 3) {
          to[0] = from[0];
          to[1] = from[1];
          to[2] = from[2];
        }
      }
      *out = std::move(plane);
    }
  }
  if (dib) DeleteObject(dib);
  SwapFontSmoothing(&smoothing);
  // A null range frees the layout the control cached, while the device context it was made for
  // still exists.
  SendMessage(edit, EM_FORMATRANGE, FALSE, 0);
  // The control no longer wraps from here on, so a line count read after a drawing does not
  // reflect the layout width.
  SendMessage(edit, EM_SETTARGETDEVICE, 0, 1);
  DeleteDC(memory);
  DeleteDC(display);
  return ok;
}

}  // namespace

bool RenderRichTextToPlane(TitlePlane* out, HWND edit, HDC screen, SIZE logical, SIZE bitmap, PlayListEntry* object,
                           COLORREF textColour, COLORREF background) {
  return DrawRichText(out, edit, screen, logical, bitmap, object, textColour, background, false);
}

// Draws through a plane and packs it into a 24-bit bottom-up DIB. The caller must free the bitmap
// with DeleteObject; *bits points into it and ends with it. On failure the result and *bits are
// null and *header is untouched.
HBITMAP RenderRichTextToDib(BITMAPINFOHEADER* header, void** bits, HWND edit, HDC screen, SIZE logical, SIZE bitmap,
                            PlayListEntry* object, COLORREF textColour, COLORREF background) {
  if (bits) *bits = nullptr;
  TitlePlane plane;
  if (!DrawRichText(&plane, edit, screen, logical, bitmap, object, textColour, background, false)) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader = JXMakeDibHeader(bitmap.cx, bitmap.cy, 24);
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!dib || !pixels) {
    if (dib) DeleteObject(dib);
    return nullptr;
  }
  // The DIB's rows are padded to four bytes, the plane's are not: at 101 pixels the stride is 304,
  // of which 303 are copied.
  const size_t stride = LpbiStride(bitmap.cx, 24);
  const size_t row = static_cast<size_t>(bitmap.cx) * 3;
  for (int y = 0; y < bitmap.cy; ++y)
    std::memcpy(static_cast<uint8_t*>(pixels) + stride * static_cast<size_t>(bitmap.cy - 1 - y), plane.At(0, y), row);
  if (header) *header = info.bmiHeader;
  if (bits) *bits = pixels;
  return dib;
}

// Undoes the mix p = (v × a + b × (255 − a)) / 255 of partly covered pixels and leaves the text's
// own colour v. On white, coverage 128 and a value of 127 give (127 × 255 − 127 × 255) / 128 = 0,
// black text. Planes that differ in size or have other channel counts are refused.
bool RemovePremuliplication(TitlePlane* colour, const TitlePlane& alpha, COLORREF background) {
  if (!colour || colour->channels != 3 || alpha.channels != 1 || colour->width != alpha.width ||
      colour->height != alpha.height || !colour->Valid() || !alpha.Valid())
    return false;
  const size_t n = alpha.pixels.size();
  const uint8_t* coverage = alpha.pixels.data();
  for (size_t i = 0; i < n; ++i) {
      const int a = coverage[i];
      // Full coverage already shows the pure colour; at 0 there is no text colour to recover, and
      // the division would fail.
      if (a == 0 || a == 255) continue;
      uint8_t* p = colour->pixels.data() + 3 * i;
      for (int k = 0; k < 3; ++k) {
        const int b = Channel(background, k);
        long v;
        if (background == 0) {
          // Black adds nothing to the mix, so a truncating division is enough: 100 at coverage 200
          // gives 127.
          v = p[k] * 255L / a;
        } else {
          v = std::lround((p[k] * 255.0 - (255 - a) * static_cast<double>(b)) / a);
          if (v < 0) {
            TraceLog("%s(%ld) RemovePremuliplication underflow\n", __FILE__, static_cast<long>(__LINE__));
            v = 0;
          }
        }
        // Rounding, or scaling colour and coverage apart, can push the value out of range; it is
        // held at the end rather than wrapped in the byte.
        if (v > 255) {
          TraceLog("%s(%ld) RemovePremuliplication overflow\n", __FILE__, static_cast<long>(__LINE__));
          v = 255;
        }
        p[k] = static_cast<uint8_t>(v);
      }
    }
  return true;
}

// Judges by colour, not coverage: a pixel is content when it differs from the background in some
// channel. Right and bottom are exclusive, and a plane without content gives 0, 0, 1, 1, which
// still has an area.
RECT FindContentBounds(const TitlePlane& c, COLORREF background) {
  const uint8_t bg[3] = {Channel(background, 0), Channel(background, 1), Channel(background, 2)};
  auto isBg = [&](int x, int y) { return std::memcmp(c.At(x, y), bg, 3) == 0; };
  // A whole row of the background, to hold each row against at once.
  std::vector<uint8_t> ground(static_cast<size_t>(c.width) * 3);
  for (size_t i = 0; i < ground.size(); i += 3) std::memcpy(&ground[i], bg, 3);
  auto rowBg = [&](int y) { return std::memcmp(c.At(0, y), ground.data(), ground.size()) == 0; };
  int top = 0, bottom = c.height - 1;
  while (top < c.height && rowBg(top)) ++top;
  if (top >= c.height) return {0, 0, 1, 1};
  while (bottom > top && rowBg(bottom)) --bottom;
  // Columns are tested only between the rows found, as everything above and below is known to be
  // background.
  auto columnBg = [&](int x) {
    for (int y = top; y <= bottom; ++y)
      if (!isBg(x, y)) return false;
    return true;
  };
  int left = 0, right = c.width - 1;
  while (left < c.width && columnBg(left)) ++left;
  while (right > left && columnBg(right)) --right;
  return {left, top, right + 1, bottom + 1};
}

namespace {

// The content's rectangle widened by the room the outline, the shadow and the
// 3D depth need, kept symmetric left and right; false when nothing is cut.
bool TitleCropRect(const TitleObjectRecord* r, RECT content, int width, int height, RECT* out) {
  // One pixel more than the outline's width, because DilateAlphaStep clears the outermost pixels
  // of the plane.
  const int o = (r->tr_Flags & kTitleOutline) ? r->tr_OutlineWidth + 1 : 0;
  const bool d3 = (r->tr_Flags & kTitle3D) != 0, shadow = (r->tr_Flags & kTitleShadow) != 0;
  auto neg = [](int v) { return v < 0 ? -v : 0; };
  auto pos = [](int v) { return v > 0 ? v : 0; };
  // Shadow and depth start from the same shape, so the larger of the two is enough, while the
  // outline adds to either. Outline 2 with a shadow 5 to the right needs 3 + 5 = 8 on the right
  // and 3 on the left.
  const int left = o + std::max(d3 ? neg(r->tr_3DOffsetX) : 0, shadow ? neg(r->tr_ShadowOffsetX) : 0);
  const int top = o + std::max(d3 ? neg(r->tr_3DOffsetY) : 0, shadow ? neg(r->tr_ShadowOffsetY) : 0);
  const int right = o + std::max(d3 ? pos(r->tr_3DOffsetX) : 0, shadow ? pos(r->tr_ShadowOffsetX) : 0);
  const int bottom = o + std::max(d3 ? pos(r->tr_3DOffsetY) : 0, shadow ? pos(r->tr_ShadowOffsetY) : 0);
  RECT rect = content;
  rect.left -= left;
  rect.top -= top;
  rect.right += right;
  rect.bottom += bottom;
  // The smaller margin serves both sides, so the centre stays where it was. Content from 10 to 40
  // in a width of 60 with outline 2 widens to 7 and 43; the margins are 7 and 17, and the cut runs
  // from 7 to 53. A negative margin enlarges the plane.
  const LONG side = std::min<LONG>(rect.left, width - rect.right);
  rect.left = side;
  rect.right = width - side;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  if (rect.left == 0 && rect.top == 0 && rect.right == width && rect.bottom == height) return false;
  *out = rect;
  return true;
}

// Left, top, right + 1, bottom + 1 of the covered pixels; 0, 0, 1, 1 for
// none (as FindContentBounds for a plane all of the background).
RECT FindCoverageBounds(const TitlePlane& a) {
  int top = 0, bottom = a.height - 1, left = a.width, right = -1;
  auto empty = [&](int y) {
    const uint8_t* row = a.At(0, y);
    return std::find_if(row, row + a.width, [](uint8_t v) { return v != 0; }) == row + a.width;
  };
  while (top < a.height && empty(top)) ++top;
  if (top >= a.height) return {0, 0, 1, 1};
  while (bottom > top && empty(bottom)) --bottom;
  // left and right only move outwards, so each row is searched just as far as it could still widen
  // the bounds.
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = a.At(0, y);
    for (int x = 0; x < left; ++x)
      if (row[x]) {
        left = x;
        break;
      }
    for (int x = a.width - 1; x > right; --x)
      if (row[x]) {
        right = x;
        break;
      }
  }
  return {left, top, right + 1, bottom + 1};
}

}  // namespace

// Cuts both planes by one rectangle, so that they keep matching sizes. It has to run before
// ApplyTitleTextEffects, which draws only within the planes and needs the margins made here. False
// means that both planes are unchanged.
bool CropTitleToContent(const PlayListEntry* object, TitlePlane* colour, TitlePlane* alpha, COLORREF background) {
  const TitleObjectRecord* r = GetTitleRecord(object);
  if (!r || !colour || !alpha || !colour->Valid() || !alpha->Valid()) return false;
  RECT rect{};
  if (!TitleCropRect(r, FindContentBounds(*colour, background), colour->width, colour->height, &rect)) return false;
  uint8_t bg[3] = {Channel(background, 0), Channel(background, 1), Channel(background, 2)};
  uint8_t zero[3] = {0, 0, 0};
  *colour = CropPlane(*colour, rect, bg);
  *alpha = CropPlane(*alpha, rect, zero);
  return true;
}

// Widens the coverage by one pixel in all eight directions. d and s must be different planes, as
// neighbours in s are read while d is written. A pixel with coverage of its own becomes 255, so a
// soft edge turns hard, and only a step with smooth set makes a new soft one.
void DilateAlphaStep(TitlePlane* d, const TitlePlane& s, bool smooth) {
  if (!d || !s.Valid() || s.channels != 1) return;
  if (d->width != s.width || d->height != s.height || d->channels != 1) *d = TitlePlane(s.width, s.height, 1);
  const int w = s.width, h = s.height;
  // The outermost pixels lack neighbours and are cleared, whatever s holds there.
  std::memset(d->At(0, 0), 0, static_cast<size_t>(w));
  std::memset(d->At(0, h - 1), 0, static_cast<size_t>(w));
  for (int y = 1; y < h - 1; ++y) {
    const uint8_t* up = s.At(0, y - 1);
    const uint8_t* row = s.At(0, y);
    const uint8_t* down = s.At(0, y + 1);
    uint8_t* out = d->At(0, y);
    out[0] = out[w - 1] = 0;
    int x = 1;
    while (x < w - 1) {
      // Eight pixels at once where their neighbourhoods are all clear or
      // they are all covered themselves.
      if (x + 9 <= w) {
        // Two words for each row, starting at x - 1 and x + 1, together take in the columns x - 1
        // to x + 8.
        if (!(Word(up + x - 1) | Word(up + x + 1) | Word(row + x - 1) | Word(row + x + 1) | Word(down + x - 1) |
              Word(down + x + 1))) {
          std::memset(out + x, 0, 8);
          x += 8;
          continue;
        }
        if (!HasZeroByte(Word(row + x))) {
          std::memset(out + x, 255, 8);
          x += 8;
          continue;
        }
      }
      if (row[x]) {
        out[x] = 255;
      } else if (smooth) {
        // The average runs over covered neighbours only: 90 and 150 beside six clear ones give
        // 120, not 30.
        const uint8_t n[8] = {up[x - 1], up[x], up[x + 1], row[x - 1], row[x + 1], down[x - 1], down[x], down[x + 1]};
        int sum = 0, count = 0;
        for (uint8_t v : n) sum += v, count += v != 0;
        out[x] = count ? static_cast<uint8_t>(sum / count) : 0;
      } else {
        // The strongest neighbour is taken; the next step raises whatever is above 0 to 255, so
        // the inner rings of a wide outline end up solid.
        out[x] = std::max({up[x - 1], up[x], up[x + 1], row[x - 1], row[x + 1], down[x - 1], down[x], down[x + 1]});
      }
      ++x;
    }
  }
}

// Builds the layers from back to front as shadow, 3D depth, outline and letters. The outline is
// worked out first, because shadow and depth are cast by the outlined shape. The planes keep their
// size, so what an effect puts beyond the edge is lost.
void ApplyTitleTextEffects(const PlayListEntry* object, TitlePlane* c, TitlePlane* a) {
  const TitleObjectRecord* r = GetTitleRecord(object);
  if (!r || !c || !a || !c->Valid() || !a->Valid()) return;
  // A flag without an offset or width counts as off; for the depth this also keeps the divisor n
  // below from being 0.
  const bool shadow = (r->tr_Flags & kTitleShadow) && (r->tr_ShadowOffsetX || r->tr_ShadowOffsetY);
  const bool outline = (r->tr_Flags & kTitleOutline) && r->tr_OutlineWidth > 0;
  const bool depth = (r->tr_Flags & kTitle3D) && (r->tr_3DOffsetX || r->tr_3DOffsetY);
  if (!shadow && !outline && !depth) return;
  const int w = c->width, h = c->height;
  // The foreground F and its coverage G: the letters as they came. Each step
  // below writes the colour and alpha planes anew, so they are moved rather
  // than copied.
  TitlePlane f = std::move(*c), g = std::move(*a);
  if (outline) {
    // The first step reads the letters' coverage, the last one ends in A.
    TitlePlane scratch(w, h, 1);
    *a = TitlePlane(w, h, 1);
    const TitlePlane* from = &g;
    for (int i = 0; i < r->tr_OutlineWidth; ++i) {
      const bool last = i == r->tr_OutlineWidth - 1;
      // The targets alternate so that no step reads the plane it writes and the last one writes
      // *a: for a width of 3 they are *a, scratch, *a.
      TitlePlane* to = (r->tr_OutlineWidth - 1 - i) % 2 == 0 ? a : &scratch;
      DilateAlphaStep(to, *from, last);
      from = to;
    }
    const uint8_t outlineColour[3] = {Channel(r->tr_OutlineColor, 0), Channel(r->tr_OutlineColor, 1),
                                      Channel(r->tr_OutlineColor, 2)};
    *c = TitlePlane(w, h, 3);
    for (int x = 0; x < w; ++x) std::memcpy(c->At(x, 0), outlineColour, 3);
    for (int y = 1; y < h; ++y) std::memcpy(c->At(0, y), c->At(0, 0), static_cast<size_t>(w) * 3);
    // A solid outline keeps the letters, mixed over its colour. Otherwise the letters are cut out
    // of the alpha and only the ring remains: 255 under a letter coverage of 64 becomes 191.
    if (r->tr_OutlineSolid) {
      MixOver(c, f, g);
    } else {
      for (size_t i = 0; i < a->pixels.size(); ++i)
        a->pixels[i] = static_cast<uint8_t>(a->pixels[i] * (255 - g.pixels[i]) / 255);
    }
    // The outlined result takes the letters' place as the shape that shadow and depth copy.
    if (shadow || depth) {
      f = std::move(*c);
      g = std::move(*a);
    }
  }
  if (shadow || depth) {
    *c = TitlePlane(w, h, 3);
    *a = TitlePlane(w, h, 1);
    if (shadow) {
      FillThroughAlpha(c, g, r->tr_ShadowColor, r->tr_ShadowOffsetX, r->tr_ShadowOffsetY);
      AddAlpha(a, g, r->tr_ShadowOffsetX, r->tr_ShadowOffsetY);
    }
    if (depth) {
      const int n = std::max(std::abs(r->tr_3DOffsetX), std::abs(r->tr_3DOffsetY));
      // One copy for each pixel along the longer axis leaves no gaps, the farthest first. Offsets
      // 4 and 2 give (4, 2), (3, 2), (2, 1), (1, 1), as lround takes 1.5 to 2 and 0.5 to 1.
      for (int k = n; k >= 1; --k) {
        const int dx = static_cast<int>(std::lround(static_cast<double>(r->tr_3DOffsetX) * k / n));
        const int dy = static_cast<int>(std::lround(static_cast<double>(r->tr_3DOffsetY) * k / n));
        FillThroughAlpha(c, g, r->tr_3DColor, dx, dy);
        AddAlpha(a, g, dx, dy);
      }
    }
    MixOver(c, f, g);
    AddAlpha(a, g, 0, 0);
    // The layers were mixed over black, which darkens partly covered pixels; dividing by the
    // summed alpha takes the black out again.
    RemovePremuliplication(c, *a, 0);
  }
}

// The result is built apart and moved in at the end, so *to is untouched when this returns false.
bool ScaleTitlePlaneInto(const TitlePlane& from, int width, int height, int mode, TitlePlane* to) {
  const TitlePlane* plane = &from;
  if (!to || !plane->Valid() || width <= 0 || height <= 0) return false;
  if (width == plane->width && height == plane->height) {
    *to = from;
    return true;
  }
  TitlePlane out(width, height, plane->channels);
  // Whole-number shrinking comes here whatever the mode: 640 × 128 to 320 × 64 has blocks of 2 ×
  // 2. A target of 300 × 64 goes to OpenCV, and so does enlarging, since 100 % 200 is 100.
  if (plane->width % width == 0 && plane->height % height == 0) {
    // Box averages, truncated: the sums of a row of blocks gathered row by
    // row of the source, each read once in order.
    const int kx = plane->width / width, ky = plane->height / height, c = plane->channels;
    const int n = kx * ky;
    // Every sum's average looked up rather than divided.
    std::vector<uint8_t> average(static_cast<size_t>(255) * n + 1);
    // Sums run from 0 to 255 × n, hence one entry more than that: 1021 for 2 × 2 blocks, where a
    // sum of 510 looks up 127.
    for (size_t v = 0; v < average.size(); ++v) average[v] = static_cast<uint8_t>(v / static_cast<size_t>(n));
    std::vector<int> sums(static_cast<size_t>(width) * c);
    for (int y = 0; y < height; ++y) {
      std::fill(sums.begin(), sums.end(), 0);
      for (int j = 0; j < ky; ++j) {
        const uint8_t* source = plane->At(0, y * ky + j);
        int* sum = sums.data();
        if (c == 1 && kx == 2) {
          for (int x = 0; x < width; ++x) sum[x] += source[2 * x] + source[2 * x + 1];
          continue;
        }
        for (int x = 0; x < width; ++x, sum += c)
          for (int i = 0; i < kx; ++i, source += c)
            for (int k = 0; k < c; ++k) sum[k] += source[k];
      }
      uint8_t* row = out.At(0, y);
      for (size_t i = 0; i < sums.size(); ++i) row[i] = average[static_cast<size_t>(sums[i])];
    }
  } else {
    // Area averaging is kept for shrinking; when either side grows, cubic is used whatever the
    // caller asked for.
    if (width > plane->width || height > plane->height) mode = 2;
    const int type = plane->channels == 3 ? CV_8UC3 : CV_8UC1;
    cv::Mat source(plane->height, plane->width, type, const_cast<uint8_t*>(plane->pixels.data()));
    // Both Mats only wrap the planes' memory. The target already has the right size and type, so
    // resize writes into out instead of allocating.
    cv::Mat target(height, width, type, out.pixels.data());
    cv::resize(source, target, cv::Size(width, height), 0, 0, mode == 3 ? cv::INTER_AREA : cv::INTER_CUBIC);
  }
  *to = std::move(out);
  return true;
}

bool ScaleTitlePlane(TitlePlane* plane, int width, int height, int mode) {
  if (!plane) return false;
  if (plane->Valid() && width == plane->width && height == plane->height) return true;
  TitlePlane out;
  if (!ScaleTitlePlaneInto(*plane, width, height, mode, &out)) return false;
  *plane = std::move(out);
  return true;
}

// Gives the caller a new frame as large as the cut title, not as the video frame, or null when the
// input is refused, the text measures to nothing or a drawing fails. The control is left with this
// title's text trimmed and recoloured, so it must be loaded again before it is saved to a title.
IJXVideoFrame* TitleHQRender(PlayListEntry* object, SIZE frameSize, double aspect, HWND edit) {
  TitleObjectRecord* record = GetTitleRecord(object);
  // The range test is negated so that an aspect of NaN is refused too.
  if (!record || frameSize.cx <= 0 || frameSize.cy <= 0 || !(aspect >= 0.1 && aspect <= 10)) return nullptr;
  if (!edit) edit = GetMainTitleRichEdit();
  if (!edit) return nullptr;
  HDC screen = GetDC(edit);
  LoadTitleIntoRichEdit(object, edit);
  // The shape of one pixel: 720 × 576 at 4:3 gives 1.3333 / 1.25 = 1.0667. The text is drawn for
  // square pixels, here 768 × 576, and squeezed to frame pixels later. One side is enlarged and
  // none reduced: 720 × 480 becomes 720 × 540.
  double a = aspect / (static_cast<double>(frameSize.cx) / frameSize.cy);
  if (std::fabs(a - 1) < 1e-6) a = 1;
  SIZE square = frameSize;
  if (a > 1) square.cx = static_cast<LONG>(std::lround(a * frameSize.cx));
  if (a < 1) square.cy = static_cast<LONG>(std::lround(frameSize.cy / a));
  const double rw = static_cast<double>(square.cx) / frameSize.cx, rh = static_cast<double>(square.cy) / frameSize.cy;
  const int u = TitleLayoutUnitHeight();
  const RECT layout{0, 0, static_cast<LONG>(std::lround(u * aspect)), u};
  // Square pixels for each layout unit: 576 / 180 = 3.2, so a text measured as 100 × 20 becomes
  // 320 × 64.
  const double e = static_cast<double>(square.cy) / u;
  const SIZE text = MeasureTitleText(edit, screen, layout, object);
  IJXVideoFrame* result = nullptr;
  if (text.cx > 0 && text.cy > 0) {
    SIZE bitmap{static_cast<LONG>(std::lround(text.cx * e)), static_cast<LONG>(std::lround(text.cy * e))};
    // Called while the control still wraps as measured, since its line count goes into the factor.
    ApplyHighQualityFactor(edit, object, text, &bitmap);
    const COLORREF background = TitleBackground(object);
    TitlePlane colour, shape;
    const bool black = background == 0;
    // Text of one colour is drawn once, for its coverage: its colour over
    // the background follows from that.
    COLORREF single = 0;
    const bool once = SingleTextColour(edit, *record, &single);
    // The colours have to be drawn before the coverage, which leaves the whole text in the control
    // black or white.
    if ((once || RenderRichTextToPlane(&colour, edit, screen, text, bitmap, object, static_cast<COLORREF>(-1),
                                       static_cast<COLORREF>(-1))) &&
        DrawRichText(&shape, edit, screen, text, bitmap, object, black ? 0xFFFFFF : 0x000000, background, true)) {
      TitlePlane alpha = std::move(shape);
      // The size comes from the measured text, which takes the high-quality factor out again: a
      // bitmap of 640 × 128 goes to 320 / 1.0667 = 300 by 64.
      const int fw = static_cast<int>(std::lround(text.cx * e / rw)), fh = static_cast<int>(std::lround(text.cy * e / rh));
      if (fw != alpha.width || fh != alpha.height) {
        const int mode = fw > alpha.width ? 2 : 3;
        // The scaled pair replaces the drawn one only when both scalings work.
        TitlePlane c2, a2;
        if ((once || ScaleTitlePlaneInto(colour, fw, fh, mode, &c2)) && ScaleTitlePlaneInto(alpha, fw, fh, mode, &a2)) {
          if (!once) colour = std::move(c2);
          alpha = std::move(a2);
        }
      }
      // Cutting and effects read the offsets from the record, so for this stretch it holds them in
      // frame pixels: 16 / 1.0667 = 15. A return added before they are put back would leave the
      // title changed.
      const TitleObjectRecord saved = *record;
      record->tr_3DOffsetX = static_cast<int32_t>(std::lround(record->tr_3DOffsetX / rw));
      record->tr_ShadowOffsetX = static_cast<int32_t>(std::lround(record->tr_ShadowOffsetX / rw));
      record->tr_3DOffsetY = static_cast<int32_t>(std::lround(record->tr_3DOffsetY / rh));
      record->tr_ShadowOffsetY = static_cast<int32_t>(std::lround(record->tr_ShadowOffsetY / rh));
      if (once && single != background) {
        // Cut to the coverage first: the colour is made for what is kept.
        RECT rect{};
        uint8_t zero[3] = {0, 0, 0};
        if (TitleCropRect(record, FindCoverageBounds(alpha), alpha.width, alpha.height, &rect))
          alpha = CropPlane(alpha, rect, zero);
        colour = SolidThroughCoverage(alpha, single, background);
      } else {
        if (once) colour = SolidThroughCoverage(alpha, single, background);
        CropTitleToContent(object, &colour, &alpha, background);
        // Only a drawn colour plane has background mixed in. The cut comes first, as its bounds
        // are found against that background.
        if (!once) RemovePremuliplication(&colour, alpha, background);
      }
      ApplyTitleTextEffects(object, &colour, &alpha);
      record->tr_3DOffsetX = saved.tr_3DOffsetX;
      record->tr_3DOffsetY = saved.tr_3DOffsetY;
      record->tr_ShadowOffsetX = saved.tr_ShadowOffsetX;
      record->tr_ShadowOffsetY = saved.tr_ShadowOffsetY;
      if (CVideoFrame* frame = CreateVideoFrame(colour.width, colour.height, 24, true, MEMTYPE_GRAPHICS)) {
        BYTE* cb = frame->GetColorBits();
        BYTE* ab = frame->GetAlphaBits();
        const size_t cs = LpbiStride(colour.width, 24), as = LpbiStride(colour.width, 8);
        for (int y = 0; y < colour.height; ++y) {
          // The frame's rows run bottom-up, and each of its two pictures has a stride of its own.
          const size_t row = static_cast<size_t>(colour.height - 1 - y);
          std::memcpy(cb + cs * row, colour.At(0, y), static_cast<size_t>(colour.width) * 3);
          std::memcpy(ab + as * row, alpha.At(0, y), static_cast<size_t>(colour.width));
        }
        result = frame;
      }
    }
  }
  if (screen) ReleaseDC(edit, screen);
  return result;
}
