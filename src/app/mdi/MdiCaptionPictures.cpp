/*
 * Supplies the caption pictures, either the provider's or a plain set drawn here pixel by pixel.
 * The provider is asked at each call, so its pictures take over as soon as it can give them. The
 * pictures stay the property of the provider or of the static set, and callers must not delete
 * them.
 */
#include "app/mdi/MdiCaptionPictures.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "video/bitmaps/dib/CDIB.h"

namespace {

MdiCaptionPicturesProvider g_provider = nullptr;

// Glyphs span pixels 3 to 10 of the 14, so a pressed one, moved by one, ends at 11 and stays clear
// of the edge at 13.
constexpr int kButtonSize = 14;
constexpr uint32_t kFace = 0x3C4048;      // a button's face
constexpr uint32_t kPressedFace = 0x687080;
constexpr uint32_t kGlyph = 0xD8DCE0;
constexpr uint32_t kEdge = 0x20232A;

enum class Glyph { Close, Maximize, Minimize, Restore };

// Colours are 0xRRGGBB but a 24-bit picture stores blue first: 0x3C4048 is written as 48, 40, 3C.
// Points outside the picture are dropped.
void Put(CDIB& dib, int x, int y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= dib.GetWidth() || y >= std::abs(dib.GetHeight())) return;
  BYTE* p = dib.GetPixelAddress(x, y);
  if (!p) return;
  p[0] = rgb & 0xFF;
  p[1] = (rgb >> 8) & 0xFF;
  p[2] = (rgb >> 16) & 0xFF;
}

// A 24-bit picture whose rows are counted from the top.
std::unique_ptr<CDIB> Make(int width, int height) {
  auto dib = std::make_unique<CDIB>();
  dib->Create(width, -height, 24, 0);
  return dib;
}

std::unique_ptr<CDIB> Button(Glyph glyph, bool pressed) {
  auto dib = Make(kButtonSize, kButtonSize);
  const int n = kButtonSize;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      Put(*dib, x, y, x == 0 || y == 0 || x == n - 1 || y == n - 1 ? kEdge : pressed ? kPressedFace : kFace);
  const int o = pressed ? 1 : 0;  // a pressed glyph sits one pixel lower right
  switch (glyph) {
    case Glyph::Close:
      // Two diagonals: the first row sets x 3 and 10, and they pass each other at x 6 and 7 in row
      // 6.
      for (int i = 3; i <= n - 4; ++i) {
        Put(*dib, i + o, i + o, kGlyph);
        Put(*dib, n - 1 - i + o, i + o, kGlyph);
      }
      break;
    case Glyph::Maximize:
      // The top side is two rows thick, like a window's title bar; the other three are one pixel.
      for (int i = 3; i <= n - 4; ++i) {
        Put(*dib, i + o, 3 + o, kGlyph);
        Put(*dib, i + o, 4 + o, kGlyph);
        Put(*dib, i + o, n - 4 + o, kGlyph);
        Put(*dib, 3 + o, i + o, kGlyph);
        Put(*dib, n - 4 + o, i + o, kGlyph);
      }
      break;
    case Glyph::Minimize:
      for (int i = 3; i <= n - 4; ++i) {
        Put(*dib, i + o, n - 5 + o, kGlyph);
        Put(*dib, i + o, n - 4 + o, kGlyph);
      }
      break;
    case Glyph::Restore:
      // Two overlapping windows: the rear one shows only its top (row 3) and right side (column
      // 10), the front one is a full square from (3, 5) to (8, 10).
      for (int i = 3; i <= 8; ++i) {
        Put(*dib, i + 2 + o, 3 + o, kGlyph);
        Put(*dib, 10 + o, i + o, kGlyph);
        Put(*dib, i + o, 5 + o, kGlyph);
        Put(*dib, i + o, 10 + o, kGlyph);
        Put(*dib, 3 + o, i + 2 + o, kGlyph);
        Put(*dib, 8 + o, i + 2 + o, kGlyph);
      }
      break;
  }
  return dib;
}

// The band behind the title: a soft vertical shade.
std::unique_ptr<CDIB> Fill() {
  constexpr int kWidth = 4, kHeight = 20;
  auto dib = Make(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // The shade falls from 70 to 51 down the rows. Green and blue lie 4 and 12 above it, at most
    // 82, so no byte overflows into its neighbour.
    const uint32_t v = static_cast<uint32_t>(70 - y);
    for (int x = 0; x < kWidth; ++x) Put(*dib, x, y, (v << 16) | ((v + 4) << 8) | (v + 12));
  }
  return dib;
}

// The array owns the pictures and the set only points at them, so the set is valid just as long as
// this object lives.
struct OwnSet {
  std::unique_ptr<CDIB> pictures[10];
  MdiCaptionPictures set;
  OwnSet() {
    pictures[0] = Button(Glyph::Close, false);
    pictures[1] = Button(Glyph::Close, true);
    pictures[2] = Button(Glyph::Maximize, false);
    pictures[3] = Button(Glyph::Maximize, true);
    pictures[4] = Button(Glyph::Minimize, false);
    pictures[5] = Button(Glyph::Minimize, true);
    pictures[6] = Button(Glyph::Restore, false);
    pictures[7] = Button(Glyph::Restore, true);
    pictures[8] = Button(Glyph::Restore, true);
    pictures[9] = Fill();
    set = {pictures[0].get(), pictures[1].get(), pictures[2].get(), pictures[3].get(), pictures[4].get(),
           pictures[5].get(), pictures[6].get(), pictures[7].get(), pictures[8].get(), pictures[9].get(), 2, 18};
  }
};

}  // namespace

const MdiCaptionPictures& GetMdiCaptionPictures() {
  // The pressed close picture stands for the whole set: without it the provider's set is passed
  // over. The other pictures are not checked here.
  if (g_provider)
    if (const MdiCaptionPictures* pictures = g_provider(); pictures && pictures->closePressed) return *pictures;
  // Drawn at the first call that needs it and kept until the program ends, so the returned
  // reference stays valid.
  static const OwnSet own;
  return own.set;
}

void SetMdiCaptionPicturesProvider(MdiCaptionPicturesProvider provider) { g_provider = provider; }
