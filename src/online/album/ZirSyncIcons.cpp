/*
 * Paints the album tree's and tiles' icons with Qt once, keeps them as two GDI bitmaps and copies
 * single cells onto a device context. ZiStrip walks the cell numbers, asks ZiTreePainter or
 * ZiKindPainter for the function that paints each one, and moves the finished image into a DIB
 * section. A CJxZIRSyncIcons object holds both bitmaps from construction to destruction, and its
 * drawing methods only read them. ZirSyncTreeIconOf and ZirSyncKindIcon turn an item or file kind
 * into the cell number those methods take.
 */
#include "online/album/ZirSyncIcons.h"

#include <algorithm>
#include <cstring>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "online/album/AlbumEngine.h"
#include "online/album/ZirSync.h"

namespace {

// The icons are drawn without smoothing: their ground is the transparent
// colour, which a blended edge would leave as a fringe.
const QColor kZiKey(255, 0, 255);
const QColor kZiOutline(52, 58, 70);
const QColor kZiPaper(246, 247, 250);
const QColor kZiSky(96, 160, 226);
const QColor kZiHill(70, 150, 80);
const QColor kZiSun(250, 206, 60);
const QColor kZiFilm(38, 42, 50);
const QColor kZiNote(44, 84, 160);

// An outlined drawRect covers one pixel more than its rectangle each way, hence the -1: in a 16 by
// 16 cell the frame ends on column 15, not 16. The inner parts have no pen, so they fill exactly
// their rectangle.
void ZiPicture(QPainter& p, const QRect& r) {
  p.setPen(kZiOutline);
  p.setBrush(kZiPaper);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  const QRect inner = r.adjusted(2, 2, -3, -3);
  p.setPen(Qt::NoPen);
  p.setBrush(kZiSky);
  p.drawRect(inner);
  p.setBrush(kZiSun);
  const int sun = std::max(2, inner.height() / 4);
  p.drawEllipse(QRect(inner.right() - sun * 2, inner.top() + sun / 2, sun + 1, sun + 1));
  p.setBrush(kZiHill);
  // QRect's right() and bottom() name the last pixel inside, so the hill's outer points add 1 to
  // reach the edge of the sky.
  QPolygon hill;
  hill << QPoint(inner.left(), inner.bottom() + 1) << QPoint(inner.left(), inner.top() + inner.height() * 2 / 3)
       << QPoint(inner.left() + inner.width() / 3, inner.top() + inner.height() / 3)
       << QPoint(inner.left() + inner.width() * 2 / 3, inner.top() + inner.height() * 3 / 4)
       << QPoint(inner.right() + 1, inner.top() + inner.height() / 2) << QPoint(inner.right() + 1, inner.bottom() + 1);
  p.drawPolygon(hill);
}

// All measures follow from the rectangle, with minimums that keep the shape visible when small. At
// 16 by 16 the head is 4 high, the stems are 1 wide on columns 4 and 12, and the right note sits 2
// rows higher than the left.
void ZiSound(QPainter& p, const QRect& r) {
  // Two beamed notes.
  const int head = std::max(3, r.height() / 4);
  const int stemTop = r.top() + r.height() / 8;
  const int left = r.left() + r.width() / 4, right = r.left() + r.width() * 3 / 4;
  const int bottom = r.bottom() - head / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(kZiNote);
  p.drawEllipse(QRect(left - head, bottom - head + 1, head + 1, head));
  p.drawEllipse(QRect(right - head, bottom - head * 5 / 4, head + 1, head));
  const int stem = std::max(1, head / 3);
  p.drawRect(QRect(left - stem + 1, stemTop + head / 3, stem, bottom - stemTop - head / 3 - head / 2));
  p.drawRect(QRect(right - stem + 1, stemTop, stem, bottom - stemTop - head * 3 / 4 - head / 2));
  QPolygon beam;
  beam << QPoint(left - stem + 1, stemTop + head / 3) << QPoint(right + 1, stemTop)
       << QPoint(right + 1, stemTop + std::max(2, head / 2)) << QPoint(left - stem + 1, stemTop + head / 3 + std::max(2, head / 2));
  p.drawPolygon(beam);
}

void ZiVideo(QPainter& p, const QRect& r) {
  // A strip of film with its holes and a frame showing a play mark.
  p.setPen(Qt::NoPen);
  p.setBrush(kZiFilm);
  p.drawRect(r);
  const int band = std::max(2, r.height() / 6);
  // At least 1, which also keeps the loop's step at 3 or more so that it ends. A height of 16
  // gives band 2 and hole 1, with holes at columns 2, 5, 8, 11 and 14; a height of 28 gives 4 and
  // 2.
  const int hole = std::max(1, band - 2);
  p.setBrush(kZiPaper);
  for (int x = r.left() + 2; x + hole <= r.right(); x += hole * 2 + 1) {
    p.drawRect(QRect(x, r.top() + 1, hole, hole));
    p.drawRect(QRect(x, r.bottom() - hole, hole, hole));
  }
  const QRect frame(r.left() + 2, r.top() + band + 1, r.width() - 4, r.height() - band * 2 - 2);
  p.setBrush(QColor(120, 134, 156));
  p.drawRect(frame);
  p.setBrush(kZiPaper);
  const int h = frame.height() * 3 / 5, cx = frame.center().x(), cy = frame.center().y();
  QPolygon play;
  play << QPoint(cx - h / 3, cy - h / 2) << QPoint(cx - h / 3, cy + h / 2) << QPoint(cx + h / 2, cy);
  p.drawPolygon(play);
}

void ZiFolder(QPainter& p, const QRect& r) {
  p.setPen(kZiOutline);
  p.setBrush(QColor(236, 190, 80));
  QPolygon folder;
  folder << QPoint(r.left(), r.top() + 2) << QPoint(r.left() + r.width() * 2 / 5, r.top() + 2)
         << QPoint(r.left() + r.width() / 2, r.top() + 4) << QPoint(r.right() - 1, r.top() + 4)
         << QPoint(r.right() - 1, r.bottom() - 1) << QPoint(r.left(), r.bottom() - 1);
  p.drawPolygon(folder);
}

void ZiAlbum(QPainter& p, const QRect& r) {
  p.setPen(kZiOutline);
  p.setBrush(QColor(176, 54, 60));
  p.drawRect(r.adjusted(1, 0, -2, -1));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 30, 36));
  p.drawRect(QRect(r.left() + 2, r.top() + 1, 3, r.height() - 2));
  p.setBrush(kZiPaper);
  p.drawRect(QRect(r.left() + 7, r.top() + 4, r.width() - 10, 4));
}

void ZiOther(QPainter& p, const QRect& r) {
  // A page with its corner turned.
  const int fold = std::max(3, r.width() / 4);
  p.setPen(kZiOutline);
  p.setBrush(kZiPaper);
  QPolygon page;
  page << QPoint(r.left() + 2, r.top()) << QPoint(r.right() - 2 - fold, r.top()) << QPoint(r.right() - 2, r.top() + fold)
       << QPoint(r.right() - 2, r.bottom() - 1) << QPoint(r.left() + 2, r.bottom() - 1);
  p.drawPolygon(page);
  p.drawLine(QPoint(r.right() - 2 - fold, r.top()), QPoint(r.right() - 2 - fold, r.top() + fold));
  p.drawLine(QPoint(r.right() - 2 - fold, r.top() + fold), QPoint(r.right() - 2, r.top() + fold));
}

using ZiPainter = void (*)(QPainter&, const QRect&);

// A strip of pictures side by side as a 32-bit bitmap.
HBITMAP ZiStrip(int width, int height, int count, ZiPainter (*painterOf)(int)) {
  QImage image(width * count, height, QImage::Format_RGB32);
  // Whatever a painter leaves untouched keeps this colour and is left out when drawn. It must stay
  // equal to kZirIconTransparent, and no painter may use it for a visible part.
  image.fill(kZiKey);
  {
    // The inner block ends the painter before the image's pixels are read below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Pen and brush carry over from one cell to the next, so each painter sets both before
    // drawing. No clipping is set either: a painter that leaves its rectangle marks the
    // neighbouring cell.
    for (int i = 0; i < count; ++i) painterOf(i)(p, QRect(i * width, 0, width, height));
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width();
  // A negative height makes the bitmap top-down, so its row 0 is the image's row 0 and rows can be
  // copied in order.
  info.bmiHeader.biHeight = -image.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!strip || !bits) return strip;
  // At 32 bits a row is exactly width * 4 bytes in the bitmap, with no padding.
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * image.width() * 4, image.constScanLine(y),
                static_cast<size_t>(image.width()) * 4);
  return strip;
}

ZiPainter ZiTreePainter(int index) {
  switch (index) {
    case kZirTreeIconFolder: return ZiFolder;
    case kZirTreeIconAlbum: return ZiAlbum;
    case kZirTreeIconPicture: return ZiPicture;
    case kZirTreeIconSound: return ZiSound;
    case kZirTreeIconVideo: return ZiVideo;
    default: return ZiOther;
  }
}

// Only cells 29 and 31 are singled out; 30 and the otherwise unassigned 0 to 28 all get the film
// strip. The lambdas capture nothing, which lets them convert to ZiPainter.
ZiPainter ZiKindPainter(int index) {
  if (index == kZirKindIconPicture) return [](QPainter& p, const QRect& r) { ZiPicture(p, r.adjusted(4, 2, -4, -2)); };
  if (index == kZirKindIconSound)
    return [](QPainter& p, const QRect& r) {
      // The notes on a sheet of their own, so that they show on any ground.
      p.setPen(kZiOutline);
      p.setBrush(kZiPaper);
      p.drawRect(r.adjusted(6, 1, -7, -2));
      ZiSound(p, r.adjusted(11, 5, -11, -5));
    };
  return [](QPainter& p, const QRect& r) { ZiVideo(p, r.adjusted(2, 4, -2, -4)); };
}

}  // namespace

int ZirSyncKindIcon(int32_t fileKind) {
  if (fileKind == 1) return kZirKindIconPicture;
  if (fileKind == 2 || fileKind == 3) return kZirKindIconSound;
  return kZirKindIconOther;
}

// The file kind is read only after folders and albums have been handled. Kinds 4 and 6 get the
// video icon here, while ZirSyncKindIcon has no separate case for them.
int ZirSyncTreeIconOf(const ZirSyncItem* item) {
  if (!item) return kZirTreeIconOther;
  if (item->Kind() == kOAEntryFolder) return kZirTreeIconFolder;
  if (item->Kind() == kOAEntryAlbum) return kZirTreeIconAlbum;
  switch (AlbumGet32(item->record.Service(), kFileKindOffset)) {
    case 1: return kZirTreeIconPicture;
    case 2:
    case 3: return kZirTreeIconSound;
    case 4:
    case 6: return kZirTreeIconVideo;
    default: return kZirTreeIconOther;
  }
}

// A strip that could not be created stays null; IsValid then reports false and Draw skips it.
CJxZIRSyncIcons::CJxZIRSyncIcons()
    : m_tree(ZiStrip(kZirTreeIconSize, kZirTreeIconSize, kZirTreeIconCount, ZiTreePainter)),
      m_kinds(ZiStrip(kZirKindIconWidth, kZirKindIconHeight, kZirKindIconCount, ZiKindPainter)) {}

CJxZIRSyncIcons::~CJxZIRSyncIcons() {
  if (m_tree) DeleteObject(m_tree);
  if (m_kinds) DeleteObject(m_kinds);
}

void CJxZIRSyncIcons::DrawTreeIcon(HDC dc, int index, int x, int y) const {
  Draw(dc, m_tree, index, kZirTreeIconCount, kZirTreeIconSize, kZirTreeIconSize, x, y);
}

void CJxZIRSyncIcons::DrawKindIcon(HDC dc, int index, int x, int y) const {
  Draw(dc, m_kinds, index, kZirKindIconCount, kZirKindIconWidth, kZirKindIconHeight, x, y);
}

void CJxZIRSyncIcons::Draw(HDC dc, HBITMAP strip, int index, int count, int width, int height, int x, int y) const {
  // An index outside the strip draws nothing.
  if (!dc || !strip || index < 0 || index >= count) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = SelectObject(source, strip);
  // Cells lie side by side, so kind icon 29 starts at x = 29 * 48 = 1392. Source and target sizes
  // are equal, so nothing is scaled and the key colour stays exact.
  TransparentBlt(dc, x, y, width, height, source, index * width, 0, width, height, kZirIconTransparent);
  // The strip is taken out of the temporary context before that is deleted, leaving it free for
  // the next draw and for DeleteObject in the destructor.
  SelectObject(source, old);
  DeleteDC(source);
}
