// Fonts from LOGFONT on free fonts, text metrics and extents, TextOut,
// ExtTextOut and DrawText with its formatting flags.
#include <strings.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/TextPaintObserver.h"

namespace jxgdi {

namespace textdetail {

// Faces the program names, on the free fonts installed with it. Liberation
// Sans, Serif and Mono share the advance widths of the faces they stand for;
// the dialog faces (Tahoma, MS Sans Serif, MS Shell Dlg) are about as wide as
// Arial at dialog sizes, so they take Liberation Sans as well; Verdana's wide
// letters are closest to DejaVu Sans. Impact, a condensed heavy face, is
// nearest to Liberation Sans Narrow in bold.
struct FaceEntry {
  // Compared with a LOGFONT's face without regard to case, and as a whole: "Arial" does not match
  // "Arial Black".
  const char* face;
  const char* family;
  LONG weight = 0;  // non-zero: the weight the face always has
};
// Both FaceWeight and FamilyFor search this table, and FamilyFor does so before it looks at the
// installed families. A face listed here therefore takes its substitute even where a font of that
// very name is installed.
const FaceEntry kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Arial Black", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Trebuchet MS", "DejaVu Sans"},
    {"Comic Sans MS", "DejaVu Sans"},
    {"Symbol", "DejaVu Sans"},
    {"Wingdings", "DejaVu Sans"},
    {"Marlett", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Georgia", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Consolas", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Impact", "Liberation Sans Narrow", FW_BOLD},
};

// Returns 0 when the table sets no weight for the face, so Build can use the result as a
// condition. The name is copied with a bound of LF_FACESIZE because strcasecmp needs a terminated
// string and a full lfFaceName may have no terminator.
LONG FaceWeight(const LOGFONT& lf) {
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (const FaceEntry& e : kFaces)
    if (e.weight && strcasecmp(face.c_str(), e.face) == 0) return e.weight;
  return 0;
}

// Held by FontObject::Build for its whole run. CellRatio's static cache has no lock of its own and
// relies on being called from there. Measuring and painting use a different lock, gTextLock.
std::mutex gFontLock;

// Tries the table, then the installed families by full name, then by name without the foundry, and
// last the pitch and family bits. Every path returns a family, so an unknown face still gets a
// font: "NoSuchFace" with FF_ROMAN becomes Liberation Serif.
QString FamilyFor(const LOGFONT& lf) {
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (const FaceEntry& e : kFaces)
    if (strcasecmp(face.c_str(), e.face) == 0) return QString::fromLatin1(e.family);
  if (!face.empty()) {
    QString f = QString::fromUtf8(face.c_str());
    // The database's own spelling is returned, not the caller's, so that Qt is asked for a name it
    // lists, with the foundry where the list has one.
    const QStringList families = QFontDatabase::families();
    for (const QString& known : families)
      if (known.compare(f, Qt::CaseInsensitive) == 0) return known;
    // A family that several foundries give is known only with the foundry.
    for (const QString& known : families)
      if (strcasecmp(GdiPlainFontFamilyName(known).c_str(), face.c_str()) == 0) return known;
  }
  // The low two bits hold the pitch and the high four the family. They are compared as values
  // after masking, and either a fixed pitch or FF_MODERN is enough for the monospaced font.
  if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
    return QStringLiteral("Liberation Mono");
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

// Cell height (ascent + descent) per pixel of em, for positive lfHeight.
double CellRatio(const QFont& base) {
  // The ratio depends on family, weight and slant but not on size, so these three make up the key,
  // and each combination is measured once.
  static std::map<std::tuple<QString, int, bool>, double> cache;
  auto key = std::make_tuple(base.family(), base.weight(), base.italic());
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  QFont big(base);
  // At 2048 pixels the rounding of ascent and descent hardly shows in the quotient, which it would
  // at dialog sizes.
  big.setPixelSize(2048);
  QFontMetricsF fm(big);
  double r = (fm.ascent() + fm.descent()) / 2048.0;
  // A font that reports next to no height would make Build divide by almost nothing and ask for a
  // huge size; 1.15 stands in for it.
  if (r <= 0.1) r = 1.15;
  cache.emplace(key, r);
  return r;
}

}  // namespace textdetail

// Turns the LOGFONT into a QFont and fills in the metrics that the text functions read. It runs on
// the first use of the font through FontOf, not on creation, and it is here that the Qt
// application is ensured before the font database is asked.
void FontObject::Build() {
  std::lock_guard<std::mutex> g(textdetail::gFontLock);
  // FontOf tests the flag before calling, but a caller that had to wait for the lock can find the
  // work done by then.
  if (built) return;
  EnsureGuiApp();
  QFont f(textdetail::FamilyFor(lf));
  // FW_DONTCARE is replaced before the clamp, which would otherwise turn its 0 into 1, the
  // thinnest weight.
  LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  // The face's own weight is a lower limit, not a replacement: Impact asked for at 400 is built at
  // 700, but at 900 it stays at 900.
  if (LONG faceWeight = textdetail::FaceWeight(lf)) weight = std::max(weight, faceWeight);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  // Without kerning a character's advance does not depend on its neighbour. GetTextExtentExPoint
  // and the character-by-character drawing in PaintText add up single advances and would drift
  // from the width of the whole string otherwise.
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferFullHinting);
  antialias = lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY ||
              lf.lfQuality == CLEARTYPE_NATURAL_QUALITY;
  f.setStyleStrategy(static_cast<QFont::StyleStrategy>((antialias ? QFont::NoSubpixelAntialias : QFont::NoAntialias) |
                                                       QFont::PreferMatch));
  // Negative heights give the character (em) height, positive ones the cell.
  int pixels;
  if (lf.lfHeight < 0) {
    pixels = -lf.lfHeight;
  } else {
    // The largest size whose hinted cell does not exceed the height asked for.
    int cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    // The ratio gives only a first guess, since hinting rounds the real cell at each size. A
    // height of 16 with a ratio of 1.15 gives 14; the loops below then step down while the cell is
    // taller than 16 and up while the next size still fits.
    pixels = std::max(static_cast<int>(std::lround(cell / textdetail::CellRatio(f))), 1);
    auto cellAt = [&](int px) {
      QFont probe(f);
      probe.setPixelSize(px);
      QFontMetrics m(probe);
      return m.ascent() + m.descent();
    };
    while (pixels > 1 && cellAt(pixels) > cell) --pixels;
    while (cellAt(pixels + 1) <= cell) ++pixels;
  }
  f.setPixelSize(std::max(pixels, 1));
  // lfWidth is the wanted average character width, and the stretch is a percentage of the natural
  // one: 9 asked for where the font has 6 gives 150. Zero or less keeps the font's own
  // proportions. The pixel size must be set before this, as the average is measured at that size.
  if (lf.lfWidth > 0) {
    QFontMetrics natural(f);
    int avg = std::max(natural.averageCharWidth(), 1);
    f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth / avg)), 1, 4000));
  }
  // Measured again after the stretch, because the widths reported to callers must be those of the
  // font that is drawn.
  QFontMetrics fm(f);
  ascent = fm.ascent();
  descent = fm.descent();
  // The part of the cell that exceeds the em: an ascent of 13 and a descent of 3 at 14 pixels
  // leave 2.
  internalLeading = std::max(ascent + descent - f.pixelSize(), 0);
  externalLeading = std::max(fm.leading(), 0);
  aveCharWidth = fm.averageCharWidth();
  maxCharWidth = fm.maxWidth();
  // At least one pixel below the baseline and one pixel thick, so that DrawText's prefix
  // underlines stay visible and clear of the letters at small sizes.
  underlinePos = std::max(fm.underlinePos(), 1);
  lineWidth = std::max(fm.lineWidth(), 1);
  qfont = f;
  // Set last, when all the fields above hold their values, since FontOf skips Build once it is
  // true.
  built = true;
}

}  // namespace jxgdi

std::string GdiPlainFontFamilyName(const QString& family) {
  QString name = family;
  // The last " [" is the one that counts, and only if the name ends in "]": "Sans [Display] [abc]"
  // becomes "Sans [Display]". A name that starts with the bracket is left whole, so the result is
  // not cut down to nothing.
  const int open = name.lastIndexOf(QStringLiteral(" ["));
  if (open > 0 && name.endsWith(QLatin1Char(']'))) name.truncate(open);
  return name.toStdString();
}

namespace {
namespace textapi {

// Every text function gets its font here, so that the metrics are filled in before they are read.
// A DC with no font selected uses the stock system font. The result can be null, and callers check
// for it. The shared pointer keeps the font alive while the caller works with it.
jxgdi::FontPtr FontOf(jxgdi::DcObject& dc) {
  jxgdi::FontPtr f = dc.st.font;
  if (!f) f = jxgdi::LookupAs<jxgdi::FontObject>(GetStockObject(SYSTEM_FONT), jxgdi::ObjKind::Font);
  if (f && !f->built) f->Build();
  return f;
}

// Text is taken as UTF-8. A negative count means a terminated string; otherwise exactly `count`
// bytes are read, zeros included. Null text gives an empty string whatever the count.
QString Decode(LPCSTR text, int count) {
  if (!text) return QString();
  int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  return QString::fromUtf8(text, n);
}

// Qt's font objects share engine caches that are not safe to use from two
// threads at once; text work from any thread goes through this lock.
std::recursive_mutex gTextLock;

// Width in logical units. `extra` is added once per UTF-16 unit, the last one included: three
// letters 20 wide with an extra of 2 give 26. PaintText calls this with gTextLock already held,
// which is why that mutex is recursive.
int Advance(const jxgdi::FontObject& f, const QString& s, int extra) {
  if (s.isEmpty()) return 0;
  std::lock_guard<std::recursive_mutex> g(gTextLock);
  QFontMetrics fm(f.qfont);
  return fm.horizontalAdvance(s) + extra * static_cast<int>(s.size());
}

// Text in the DC's colour with its baseline at `baseline`, clipped to `clip`
// (device coordinates) when given; the opaque background is the caller's.
std::atomic<JxTextPaintObserver> gTextObserver{nullptr};

// Tells the observer of a text painted onto a window's picture.
void ObserveText(jxgdi::DcObject& dc, jxgdi::Target& t, QRect cell, const QString& s, const QRect* clip) {
  JxTextPaintObserver observer = gTextObserver.load();
  if (!observer) return;
  // The picture is passed as an address that identifies it: the image for a surface DC, the bitmap
  // object for a memory DC. Other DC types have none and are not reported.
  const void* picture = dc.type == jxgdi::DcObject::Type::Surface ? static_cast<const void*>(dc.surface)
                        : dc.type == jxgdi::DcObject::Type::Memory ? static_cast<const void*>(dc.st.bitmap.get())
                                                                   : nullptr;
  if (!picture) return;
  const QRect onPicture = dc.ToDevice(cell).translated(t.offset);
  // What is reported as visible is the bounding box of the cell within the DC's clip and the
  // caller's. With a clip of several rectangles it can include pixels where nothing is drawn.
  QRegion shown = t.clip & QRegion(onPicture);
  if (clip) shown &= QRegion(dc.ToDevice(*clip).translated(t.offset));
  const QRect visible = shown.boundingRect();
  if (visible.isEmpty()) return;
  JxTextPaint paint;
  paint.picture = picture;
  paint.text = s.toStdString();
  // QRect's right and bottom name the last pixel inside, RECT's the first one outside, hence the 1
  // added to each.
  paint.cell = RECT{onPicture.left(), onPicture.top(), onPicture.right() + 1, onPicture.bottom() + 1};
  paint.visible = RECT{visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1};
  observer(paint);
}

// Vertical placement comes from `baseline` alone; of `at` only x is read, and callers pass 0 for
// y. `clip` is in logical coordinates. `dx`, when given, replaces the font's advances, while
// `extra` applies to text drawn without it.
void PaintText(jxgdi::DcObject& dc, jxgdi::Target& t, const jxgdi::FontObject& f, QPoint at, int baseline,
               const QString& s, const QRect* clip, const std::vector<int>* dx, int extra) {
  if (s.isEmpty()) return;
  std::lock_guard<std::recursive_mutex> g(gTextLock);
  int width = Advance(f, s, extra);
  // Only unrotated text is reported, as the cell is an upright rectangle. The observer runs before
  // the painting and while gTextLock is held.
  if (f.lf.lfEscapement == 0) {
    int drawn = width;
    if (dx) {
      drawn = 0;
      for (int v : *dx) drawn += v;
    }
    ObserveText(dc, t, QRect(at.x(), baseline - f.ascent, drawn, f.ascent + f.descent), s, clip);
  }
  // Glyphs can reach beyond their advances, as slanted letters do, so the area handed to the
  // painter is one em wider on each side. Too small an area would cut their edges off.
  QRect bounds(at.x() - f.qfont.pixelSize(), baseline - f.ascent - 2, width + 2 * f.qfont.pixelSize() + 4,
               f.ascent + f.descent + 4);
  if (dx) {
    int total = 0;
    for (int v : *dx) total += v;
    bounds.setWidth(std::max(bounds.width(), total + 2 * f.qfont.pixelSize() + 4));
  }
  if (clip) bounds &= *clip;
  if (bounds.isEmpty()) return;
  QColor color = QColor::fromRgb(jxgdi::PixelOf(dc.st.textColor));
  // lfEscapement counts tenths of a degree, so 900 is 90 degrees.
  double angle = f.lf.lfEscapement / 10.0;
  // Rotated text turns about its starting point and can reach its full width in any direction, so
  // the area grows by that width on all four sides.
  QRect logicalBounds = angle != 0 ? bounds.adjusted(-width, -width, width, width) : bounds;
  PaintWithQt(dc, t, dc.ToDevice(logicalBounds).adjusted(-1, -1, 1, 1), false, [&](QPainter& p) {
    // The transform comes before the clip because QPainter reads a clip rectangle in the
    // coordinates in force when it is set, and `clip` is logical.
    p.setWorldTransform(dc.Xform(), true);
    if (clip) p.setClipRect(*clip, Qt::IntersectClip);
    p.setFont(f.qfont);
    p.setPen(color);
    p.setRenderHint(QPainter::TextAntialiasing, f.antialias);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (angle != 0) {
      p.translate(at.x(), baseline);
      // The escapement turns counter-clockwise and QPainter::rotate clockwise, hence the sign: 900
      // makes the text run upwards.
      p.rotate(-angle);
      p.drawText(QPoint(0, 0), s);
      return;
    }
    if (!dx && extra == 0) {
      p.drawText(QPoint(at.x(), baseline), s);
      return;
    }
    // With given advances or extra spacing the pen is moved by hand. With an extra of 2 and a
    // first letter 7 wide, the second letter starts 9 to the right of the first.
    int x = at.x();
    for (qsizetype i = 0; i < s.size(); ++i) {
      QString ch = s.mid(i, 1);
      if (s[i].isHighSurrogate() && i + 1 < s.size()) ch = s.mid(i++, 2);
      p.drawText(QPoint(x, baseline), ch);
      if (dx && static_cast<size_t>(i) < dx->size())
        x += (*dx)[static_cast<size_t>(i)];
      else
        x += Advance(f, ch, 0) + extra;
    }
  });
}

// The brush lives only for this call and is not registered, so no GDI handle is used up.
// R2_COPYPEN is passed outright: the background replaces what is there, whatever drawing mode the
// DC has.
void FillBk(jxgdi::DcObject& dc, jxgdi::Target& t, QRect r) {
  jxgdi::BrushObject bk;
  bk.color = dc.st.bkColor;
  FillDeviceRect(dc, t, dc.ToDevice(r), bk, R2_COPYPEN);
}

}  // namespace textapi
}  // namespace

// Keeps a copy of the LOGFONT, so the caller's may go away at once. No font is looked up yet; that
// waits for the first text call through FontOf.
HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<jxgdi::FontObject>();
  f->lf = *font;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(jxgdi::RegisterObject(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  // Zeroed first, so that strncpy, which stops one short of the array's end, leaves a terminated
  // name even when `face` is too long. A null `face` leaves the name empty, and FamilyFor then
  // goes by pitch and family.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Heights and widths are those of the substitute font as built, while weight, style flags and
// character set echo what the LOGFONT asked for.
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !tm) return FALSE;
  jxgdi::FontPtr f = textapi::FontOf(*dc);
  if (!f) return FALSE;
  *tm = TEXTMETRIC{};
  tm->tmHeight = f->ascent + f->descent;
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmInternalLeading = f->internalLeading;
  tm->tmExternalLeading = f->externalLeading;
  tm->tmAveCharWidth = f->aveCharWidth;
  tm->tmMaxCharWidth = f->maxCharWidth;
  tm->tmWeight = f->lf.lfWeight == FW_DONTCARE ? FW_NORMAL : f->lf.lfWeight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->lf.lfItalic ? 0xFF : 0;
  tm->tmUnderlined = f->lf.lfUnderline ? 0xFF : 0;
  tm->tmStruckOut = f->lf.lfStrikeOut ? 0xFF : 0;
  bool fixed;
  {
    std::lock_guard<std::recursive_mutex> g(textapi::gTextLock);
    fixed = QFontInfo(f->qfont).fixedPitch();
  }
  BYTE family = f->lf.lfPitchAndFamily & 0xF0;
  // A family named in the LOGFONT is reported back as given; only FF_DONTCARE is filled in from
  // the font actually in use.
  if (family == FF_DONTCARE) family = fixed ? FF_MODERN : FF_SWISS;
  // TMPF_FIXED_PITCH means the opposite of its name in the Windows API: the bit is set for a font
  // of variable pitch.
  tm->tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = f->lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f->lf.lfCharSet;
  return TRUE;
}

// Measures a single run: tabs, line breaks and "&" get no special treatment here, unlike in
// DrawText. The height is the font's cell height, whatever the letters.
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !size || (!text && count > 0) || count < 0) return FALSE;
  jxgdi::FontPtr f = textapi::FontOf(*dc);
  if (!f) return FALSE;
  QString s = textapi::Decode(text, count);
  // Nothing to measure has no height either.
  if (s.isEmpty()) {
    size->cx = size->cy = 0;
    return TRUE;
  }
  size->cx = textapi::Advance(*f, s, dc->st.charExtra);
  size->cy = f->ascent + f->descent;
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32(hdc, text, count, size);
}

// Finds how many bytes fit into `maxExtent`. A negative limit means none. `dx` and `size` cover
// the whole text, also the part beyond the limit.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  jxgdi::FontPtr f = textapi::FontOf(*dc);
  if (!f) return FALSE;
  // Per byte: every byte of a multi-byte character gets that character's end.
  int total = 0, fitted = 0;
  bool stillFits = true;
  // The lead byte tells the length of the UTF-8 character: 0xC3 starts one of two bytes, and both
  // their entries in `dx` get the same end position.
  for (int i = 0; i < count;) {
    int len = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    // A character cut short by `count` takes just the bytes that are there, so nothing behind the
    // caller's text is read.
    len = std::min(len, count - i);
    total += textapi::Advance(*f, QString::fromUtf8(text + i, len), dc->st.charExtra);
    for (int k = 0; k < len; ++k) {
      if (dx) dx[i + k] = total;
    }
    // `fitted` moves on by whole characters, so the caller can cut the text there without
    // splitting one. The flag stops it for good at the first character that does not fit.
    if (stillFits && (maxExtent < 0 || total <= maxExtent))
      fitted = i + len;
    else
      stillFits = false;
    i += len;
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{total, f->ascent + f->descent};
  return TRUE;
}

// Gives the name the font was created with, not the family that FamilyFor put in its place. For
// "Arial" a null buffer returns 6, the room needed with the terminator; a buffer of 4 receives
// "Ari" and the result is 3.
int GetTextFace(HDC hdc, int count, LPSTR face) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return 0;
  jxgdi::FontPtr f = textapi::FontOf(*dc);
  if (!f) return 0;
  int n = static_cast<int>(strnlen(f->lf.lfFaceName, LF_FACESIZE));
  if (!face) return n + 1;
  if (count <= 0) return 0;
  int copy = std::min(n, count - 1);
  std::memcpy(face, f->lf.lfFaceName, static_cast<size_t>(copy));
  face[copy] = 0;
  return copy;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return FALSE;
  // An information DC has no pixels to draw on, so the call succeeds without doing anything.
  if (dc->type == jxgdi::DcObject::Type::Info) return TRUE;
  jxgdi::FontPtr f = textapi::FontOf(*dc);
  if (!f) return FALSE;
  jxgdi::Target t(*dc);
  if (!t.Ok()) return FALSE;
  QString s = textapi::Decode(text, text ? static_cast<int>(count) : 0);
  // The corners sorted below are inclusive, hence the 1 taken off: left 20 and right 10 cover
  // columns 10 to 19. Equal edges give an empty rectangle, which is not filled.
  QRect clipRect;
  // The rectangle counts with its corners in either order, as callers that
  // fill edges with a negative width rely on.
  if (rect)
    clipRect = QRect(QPoint(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom)),
                     QPoint(std::max(rect->left, rect->right) - 1, std::max(rect->top, rect->bottom) - 1));
  // Comes before the test for empty text because callers use ETO_OPAQUE with no text at all just
  // to fill a rectangle.
  if ((options & ETO_OPAQUE) && rect && !clipRect.isEmpty()) textapi::FillBk(*dc, t, clipRect);
  if (s.isEmpty()) return TRUE;
  std::vector<int> widths;
  if (dx) {
    // The advances come a byte each; a character takes its first byte's.
    QByteArray bytes(text, static_cast<int>(count));
    for (int i = 0; i < static_cast<int>(count);) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      int w = 0;
      // The advances of a character's bytes are added up: 7, 0, 0 for a three-byte character moves
      // the pen by 7.
      for (int k = 0; k < len && i + k < static_cast<int>(count); ++k) w += dx[i + k];
      widths.push_back(w);
      if (len == 4) widths.push_back(0);  // the second half of a surrogate pair
      i += len;
    }
  }
  int width = 0;
  if (dx)
    for (int v : widths) width += v;
  else
    width = textapi::Advance(*f, s, dc->st.charExtra);
  UINT align = dc->st.textAlign;
  // With TA_UPDATECP the DC's current position replaces the x and y passed in, and this has to
  // happen before the alignment is worked out from them.
  if (align & TA_UPDATECP) {
    x = dc->st.cur.x;
    y = dc->st.cur.y;
  }
  int left = x;
  // TA_CENTER includes the bit of TA_RIGHT, so the masked value is compared as a whole; testing
  // for TA_RIGHT as a flag would match centred text too. The same holds for TA_BASELINE and
  // TA_BOTTOM below.
  switch (align & TA_CENTER) {
    case TA_RIGHT:
      left = x - width;
      break;
    case TA_CENTER:
      left = x - width / 2;
      break;
    default:
      break;
  }
  // Every vertical alignment is brought to a baseline, which is what PaintText takes. With an
  // ascent of 12, a descent of 3 and y at 100, top alignment gives 112, bottom 97 and baseline
  // 100.
  int baseline;
  switch (align & TA_BASELINE) {
    case TA_BOTTOM:
      baseline = y - f->descent;
      break;
    case TA_BASELINE:
      baseline = y;
      break;
    default:
      baseline = y + f->ascent;
      break;
  }
  // Left-aligned text moves the position to its right end and right-aligned text to its left end,
  // so the next call continues in the same direction. Centred text leaves it alone, and y does not
  // change.
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_RIGHT)
      dc->st.cur.x = left;
    else if ((align & TA_CENTER) == TA_LEFT)
      dc->st.cur.x = left + width;
  }
  QRect cell(left, baseline - f->ascent, width, f->ascent + f->descent);
  bool clipped = (options & ETO_CLIPPED) && rect;
  // With ETO_OPAQUE the rectangle has taken the place of the text's own background, so the cell is
  // filled only without it. The fill has to come before the text, which it would otherwise cover.
  if (dc->st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) textapi::FillBk(*dc, t, clipped ? cell & clipRect : cell);
  textapi::PaintText(*dc, t, *f, QPoint(left, 0), baseline, s, clipped ? &clipRect : nullptr, dx ? &widths : nullptr,
                     dc->st.charExtra);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  // Turned into the unsigned count of ExtTextOut, a negative number would become a huge length.
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// ---------------------------------------------------------------- DrawText

namespace {
namespace drawtext {

// The indexes in `marks` refer to `text` of the same line, so code that cuts or splits the text
// has to drop or shift them with it.
struct Line {
  QString text;                  // as displayed
  std::vector<qsizetype> marks;  // indexes of characters underlined by a prefix
  int width = 0;
  QString rest;  // the paragraph's text from this line on
};

// Removes "&" prefixes: "&x" underlines x, "&&" shows one "&".
Line StripPrefix(const QString& in, bool process) {
  Line l;
  if (!process) {
    l.text = in;
    return l;
  }
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == QLatin1Char('&') && i + 1 < in.size()) {
      ++i;
      // Noted before the character is appended, when the length so far is the index it will get:
      // "Sa&ve" gives "Save" with a mark at 2.
      if (in[i] != QLatin1Char('&')) l.marks.push_back(l.text.size());
    } else if (in[i] == QLatin1Char('&')) {
      continue;  // a trailing "&" shows nothing
    }
    l.text += in[i];
  }
  return l;
}

// Holds a reference to the font, so it must not outlive the caller's pointer to it. `tabWidth` is
// a divisor and must be at least 1, which DrawText sees to.
struct Measure {
  const jxgdi::FontObject& f;
  int extra;
  int tabWidth;
  bool expandTabs;
  int operator()(const QString& s) const {
    if (!expandTabs || !s.contains(QLatin1Char('\t'))) return textapi::Advance(f, s, extra);
    int x = 0;
    qsizetype start = 0;
    // Runs one step past the end so that the piece after the last tab is added as well.
    for (qsizetype i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == QLatin1Char('\t')) {
        x += textapi::Advance(f, s.mid(start, i - start), extra);
        // A tab moves to the next stop, and from exactly on a stop to the one after: with stops
        // every 40, both 15 and 39 go to 40, and 40 goes to 80. The painting loop in DrawText
        // repeats this sum and must stay in step with it.
        if (i < s.size()) x = (x / tabWidth + 1) * tabWidth;
        start = i + 1;
      }
    }
    return x;
  }
};

// Cuts `s` so that it and "..." fit `maxW`.
QString EndEllipsis(const QString& s, int maxW, const Measure& m) {
  const QString dots = QStringLiteral("...");
  // Shortened from the end until it fits. When not even the dots fit, they are returned alone, so
  // the result can be wider than `maxW`.
  QString head = s;
  while (!head.isEmpty() && m(head + dots) > maxW) head.chop(1);
  return head + dots;
}

// Keeps the last path component and as much of the start as fits.
QString PathEllipsis(const QString& s, int maxW, const Measure& m) {
  qsizetype sep = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  if (sep < 0) return EndEllipsis(s, maxW, m);
  const QString dots = QStringLiteral("...");
  // The tail begins with the separator and is not shortened: "C:\dir\file.txt" can become
  // "C:\...\file.txt". If the last component alone is too wide, the result is too.
  QString head = s.left(sep), tail = s.mid(sep);
  while (!head.isEmpty() && m(head + dots + tail) > maxW) head.chop(1);
  return head + dots + tail;
}

bool ClosesText(QChar c) {
  switch (c.unicode()) {
    case '"': case '\'': case ')': case ']': case '}': case '.': case ',': case ':': case ';': case '!': case '?':
    case 0x2019: case 0x201D: case 0x00BB:
      return true;
    default:
      return false;
  }
}

// Where a word wider than the line is broken, given the `fits` characters
// that fit: a path breaks after its last separator among them, and the
// marks that close the word (a quote, a bracket, a full stop) never stand
// alone on the next line: they take the character before them along.
qsizetype InWordBreak(const QString& word, qsizetype fits) {
  // `fits` must be at least 1, and so is the result, which lets WrapParagraph's loop make progress
  // every time. For "abc/def" with 5 that fit, the break comes after the slash, at 4. A separator
  // at the very start is passed over, as a break there would gain nothing.
  qsizetype n = fits;
  for (qsizetype i = fits - 1; i > 0; --i) {
    if (word[i] == QLatin1Char('/') || word[i] == QLatin1Char('\\')) {
      n = i + 1;
      break;
    }
  }
  // For a word of "hello" with a full stop and a quote behind it, of which 5 characters fit, only
  // the two marks would go over. The break moves back to 4, and the next line starts with the "o".
  auto onlyClosingMarks = [&word](qsizetype from) {
    for (qsizetype i = from; i < word.size(); ++i)
      if (!ClosesText(word[i])) return false;
    return true;
  };
  while (n > 1 && n < word.size() && onlyClosingMarks(n)) --n;
  return n;
}

// Returns at least one line. Text that fits is returned unchanged, with its spaces at the end.
std::vector<QString> WrapParagraph(const QString& para, int maxW, bool breakWords, const Measure& m) {
  std::vector<QString> out;
  if (m(para) <= maxW) {
    out.push_back(para);
    return out;
  }
  // Words keep their leading spaces; a break drops the spaces around it.
  std::vector<QString> words;
  QString cur;
  for (qsizetype i = 0; i < para.size(); ++i) {
    // A space starts a new word only after something other than a space, so "one  two" splits into
    // "one" and "  two", and joining the words gives the paragraph back exactly.
    if (para[i] == QLatin1Char(' ') && !cur.isEmpty() && cur.back() != QLatin1Char(' ')) {
      words.push_back(cur);
      cur.clear();
    }
    cur += para[i];
  }
  if (!cur.isEmpty()) words.push_back(cur);
  QString line;
  auto flush = [&] {
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out.push_back(line);
    line.clear();
  };
  for (QString w : words) {
    QString candidate = line + w;
    // The first word on a line is taken whatever its width; sending it on to the next line would
    // not make it fit.
    if (line.isEmpty() || m(candidate) <= maxW) {
      line = candidate;
    } else {
      flush();
      while (w.startsWith(QLatin1Char(' '))) w.remove(0, 1);
      line = w;
    }
    // A word longer than the line is broken between characters only in the
    // edit-control manner; otherwise it runs over and is clipped.
    while (breakWords && m(line) > maxW && line.size() > 1) {
      // At least one character is taken even when none fits, or the loop would not end in a very
      // narrow rectangle.
      qsizetype n = 1;
      while (n < line.size() && m(line.left(n + 1)) <= maxW) ++n;
      n = InWordBreak(line, n);
      out.push_back(line.left(n));
      line = line.mid(n);
    }
  }
  // Spaces at the end that went over to a new line leave it empty, and it is dropped. If there is
  // no line at all yet, one is put out nevertheless, so that the paragraph keeps its place.
  if (!line.isEmpty() || out.empty()) flush();
  return out;
}

}  // namespace drawtext
}  // namespace

// Splits the text into paragraphs and lines, shortens them for the ellipsis flags, works out the
// height, and then either stores the measured size in `rect` (DT_CALCRECT) or paints line by line.
// Measuring and painting share the first steps, so a measured rectangle matches what is drawn
// later with the same flags.
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  using namespace drawtext;
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc || !rect || (!text && count != 0)) return 0;
  jxgdi::FontPtr f = textapi::FontOf(*dc);
  if (!f) return 0;
  // A count of 0 is nothing to draw or measure: the rectangle stays as it is.
  if (count == 0) return 0;
  int byteCount = text ? (count < 0 ? static_cast<int>(std::strlen(text)) : count) : 0;
  QString all = textapi::Decode(text, byteCount);
  int lineH = f->ascent + f->descent + ((format & DT_EXTERNALLEADING) ? f->externalLeading : 0);
  int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
  if (tabChars <= 0) tabChars = 8;
  // With DT_TABSTOP the second byte of the flags is a number, and the same bits are flags
  // otherwise: a tab length of 4 is the bit of DT_CALCRECT and would turn drawing into measuring
  // further down. They are cleared once the number has been read.
  if (format & DT_TABSTOP) format &= ~0xFF00u & ~(DT_TABSTOP);
  // Tab stops are counted in average characters: 8 of them at 6 pixels each put a stop every 48.
  Measure m{*f, dc->st.charExtra, std::max(f->aveCharWidth * tabChars, 1), (format & DT_EXPANDTABS) != 0};
  int maxW = rect->right - rect->left;
  bool single = format & DT_SINGLELINE;
  bool prefix = !(format & DT_NOPREFIX);

  // Paragraphs, then lines.
  std::vector<QString> paras;
  if (single) {
    QString s = all;
    // The pair goes first, so that it becomes one space and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    paras.push_back(s);
  } else {
    QString cur;
    for (qsizetype i = 0; i < all.size(); ++i) {
      if (all[i] == QLatin1Char('\r') || all[i] == QLatin1Char('\n')) {
        paras.push_back(cur);
        cur.clear();
        // A carriage return with its line feed is a single break. A break at the very end leaves
        // an empty last paragraph, so "a\r\n" takes up two lines.
        if (all[i] == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) ++i;
      } else {
        cur += all[i];
      }
    }
    paras.push_back(cur);
  }
  std::vector<Line> lines;
  bool wrap = (format & DT_WORDBREAK) && !single;
  for (const QString& p : paras) {
    // Prefixes are removed before wrapping, so that an "&" which is not shown takes no width.
    Line stripped = StripPrefix(p, prefix);
    if (!wrap) {
      stripped.rest = stripped.text;
      lines.push_back(stripped);
      continue;
    }
    // Wrap the displayed text, then share out the underline marks.
    std::vector<QString> parts = WrapParagraph(stripped.text, maxW, (format & DT_EDITCONTROL) != 0, m);
    qsizetype pos = 0;
    for (const QString& part : parts) {
      // Wrapping drops spaces at the breaks, so each part is searched for from the end of the one
      // before. Its position turns paragraph indexes into line indexes: a mark at 6 in a part that
      // starts at 4 becomes 2.
      qsizetype at = stripped.text.indexOf(part, pos);
      if (at < 0) at = pos;
      Line l;
      l.text = part;
      l.rest = stripped.text.mid(at);
      for (qsizetype mk : stripped.marks)
        if (mk >= at && mk < at + part.size()) l.marks.push_back(mk - at);
      lines.push_back(l);
      pos = at + part.size();
    }
  }
  // Empty text still yields one empty paragraph above. Without lines its height is 0, and
  // DT_CALCRECT takes its special case.
  if (all.isEmpty()) lines.clear();

  // Ellipses.
  bool modified = false;
  // DT_PATH_ELLIPSIS goes before the other two when several are set. Lines that fit are left as
  // they are.
  UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  for (Line& l : lines) {
    l.width = m(l.text);
    if (!ellipsis || l.width <= maxW) continue;
    QString before = l.text;
    l.text = (format & DT_PATH_ELLIPSIS) ? PathEllipsis(l.text, maxW, m) : EndEllipsis(l.text, maxW, m);
    l.marks.erase(std::remove_if(l.marks.begin(), l.marks.end(), [&](qsizetype k) { return k >= l.text.size() - 3; }),
                  l.marks.end());
    l.width = m(l.text);
    modified = modified || l.text != before;
  }
  if (modified && (format & DT_MODIFYSTRING) && text && !lines.empty() && count != 0) {
    // The caller's buffer has room for the text and four more bytes.
    QByteArray out = lines.front().text.toUtf8();
    int room = byteCount + 4;
    // Room for the terminator is kept: 10 bytes of text allow for 14, so at most 13 are copied.
    // Only the first line is written back, and with DT_MODIFYSTRING the caller's text has to be
    // writable memory, despite its const type.
    int n = std::min(static_cast<int>(out.size()), room - 1);
    char* buffer = const_cast<char*>(text);
    std::memcpy(buffer, out.constData(), static_cast<size_t>(n));
    buffer[n] = 0;
  }

  int textH = static_cast<int>(lines.size()) * lineH;
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  int top = rect->top;
  if (single && (format & DT_VCENTER))
    top = rect->top + (rect->bottom - rect->top - lineH) / 2;
  else if (single && (format & DT_BOTTOM))
    top = rect->bottom - lineH;
  // For text centred or set at the bottom the answer is the distance from the rectangle's top to
  // the text's lower edge: a line of 16 centred in a height of 40 starts at 12 and gives 28.
  int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect->top + textH : textH;

  if (format & DT_CALCRECT) {
    if (lines.empty()) {
      // An empty text has no width; on one line it keeps a line's height,
      // over several lines it has none. Either way the answer is a line.
      rect->right = rect->left;
      rect->bottom = rect->top + (single ? lineH : 0);
      return lineH;
    }
    int w = widest;
    // The dots alone can be wider than a narrow rectangle; with an ellipsis asked for, the
    // measured width is held to the one given.
    if (ellipsis && w > maxW && maxW > 0) w = maxW;
    rect->right = rect->left + w;
    rect->bottom = rect->top + textH;
    return textH;
  }
  if (dc->type == jxgdi::DcObject::Type::Info) return result;
  jxgdi::Target t(*dc);
  if (!t.Ok()) return 0;
  QRect box(rect->left, rect->top, maxW, rect->bottom - rect->top);
  const QRect* clip = (format & DT_NOCLIP) ? nullptr : &box;
  // Nothing could show through an empty box, but the caller still gets the height.
  if (clip && box.isEmpty()) return result;
  bool underlines = prefix && !(format & DT_HIDEPREFIX);
  bool textToo = !(format & DT_PREFIXONLY);
  int y = top;
  // In edit-control manner a later line the box shows only in part is left
  // out, as a multiline edit control leaves it out.
  const bool wholeLinesOnly = (format & DT_EDITCONTROL) && !single;
  if (wholeLinesOnly && (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
    // The last line shown, when lines after it are left out, ends with an
    // ellipsis: the text it cuts is the rest of its paragraph.
    size_t shown = 0;
    // Counts the lines that fit as a whole. The first one counts even if it is taller than the
    // box, in agreement with the drawing loop.
    for (int ly = top; shown < lines.size(); ++shown, ly += lineH)
      if (shown > 0 && ly + lineH > rect->bottom) break;
    if (shown > 0 && shown < lines.size()) {
      Line& last = lines[shown - 1];
      // The text from this line on, not just the line as wrapped, is cut: the wrap may have left
      // free space at the end, which the start of the next word can fill before the dots.
      const QString source = last.rest.size() > last.text.size() ? last.rest : last.text;
      last.text = EndEllipsis(source, maxW, m);
      // The last three characters are now dots, which carry no underline: in "File na...", ten
      // characters long, marks at 7 and above go.
      last.marks.erase(std::remove_if(last.marks.begin(), last.marks.end(),
                                      [&](qsizetype k) { return k >= last.text.size() - 3; }),
                       last.marks.end());
      last.width = m(last.text);
      lines.resize(shown);
    }
  }
  for (const Line& l : lines) {
    if (wholeLinesOnly && y > top && y + lineH > rect->bottom) break;
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (maxW - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    // Lines advance by `lineH`, which can include the external leading; that space lies below each
    // line's text.
    int baseline = y + f->ascent;
    if (textToo && !l.text.isEmpty()) {
      if (dc->st.bkMode == OPAQUE) {
        QRect cell(x, y, l.width, lineH);
        textapi::FillBk(*dc, t, clip ? cell & *clip : cell);
      }
      if (m.expandTabs && l.text.contains(QLatin1Char('\t'))) {
        // Each piece is painted at the stop Measure worked out for it. A difference between the
        // two would shift the alignment and the underlines against the text.
        QStringList parts = l.text.split(QLatin1Char('\t'));
        int px = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
          textapi::PaintText(*dc, t, *f, QPoint(x + px, 0), baseline, parts[i], clip, nullptr, dc->st.charExtra);
          px += textapi::Advance(*f, parts[i], dc->st.charExtra);
          px = (px / m.tabWidth + 1) * m.tabWidth;
        }
      } else {
        textapi::PaintText(*dc, t, *f, QPoint(x, 0), baseline, l.text, clip, nullptr, dc->st.charExtra);
      }
    }
    if (underlines) {
      jxgdi::BrushObject ink;
      ink.color = dc->st.textColor;
      for (qsizetype k : l.marks) {
        // The underline runs from the width of the text before the character to the width
        // including it, so tabs and extra spacing ahead of it are counted.
        int x0 = x + m(l.text.left(k)), x1 = x + m(l.text.left(k + 1));
        QRect u(x0, baseline + f->underlinePos, x1 - x0, f->lineWidth);
        jxgdi::FillDeviceRect(*dc, t, dc->ToDevice(clip ? u & *clip : u), ink, R2_COPYPEN);
      }
    }
    y += lineH;
  }
  // Worked out before any line was left out for lack of room, so the height covers the whole text
  // and not just the lines painted.
  return result;
}

// Returns the observer that was set before, so a caller can put it back afterwards; null turns
// reporting off. The observer is called on whichever thread paints the text.
JxTextPaintObserver JxSetTextPaintObserver(JxTextPaintObserver observer) {
  return textapi::gTextObserver.exchange(observer);
}
