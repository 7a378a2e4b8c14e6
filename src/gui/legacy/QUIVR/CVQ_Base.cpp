#include "gui/legacy/QUIVR/CVQ_Base.h"

#include "video/bitmaps/dib/CDIB.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CVQ_Base, CStatic)

CVQ_Base* CVQ_Base::Clone(CWnd*) { return nullptr; }

int CVQ_Base::GetCommandId() { return 0; }

int CopySkinDibRect(CDIB* target, const CDIB* source, int left, int top, int right, int bottom) {
  if (!target || !source || !source->GetLpbi()) return 0;
  const int width = source->GetWidth();
  const int height = source->GetHeight() < 0 ? -source->GetHeight() : source->GetHeight();
  if (right < left || bottom < top || left < 0 || top < 0 || right > width || bottom > height) return 0;
  const int bits = source->GetBitCount();
  if (bits < 8) return 0;
  CDIB cut;
  if (!cut.Create(right - left, bottom - top, bits, static_cast<int>(source->GetColorCount()))) return 0;
  const BITMAPINFOHEADER* from = source->GetLpbi();
  BITMAPINFOHEADER* to = cut.GetLpbi();
  if (source->GetColorCount())
    std::memcpy(reinterpret_cast<BYTE*>(to) + to->biSize, reinterpret_cast<const BYTE*>(from) + from->biSize,
                source->GetColorCount() * sizeof(RGBQUAD));
  const bool bottomUp = source->GetHeight() > 0;
  const size_t pixel = static_cast<size_t>(bits / 8);
  const size_t rowBytes = pixel * static_cast<size_t>(right - left);
  for (int y = top; y < bottom; ++y) {
    const int fromRow = bottomUp ? height - 1 - y : y;
    const int toRow = (bottom - top) - 1 - (y - top);
    std::memcpy(cut.GetBits() + static_cast<size_t>(toRow) * cut.GetStride(),
                source->GetBits() + static_cast<size_t>(fromRow) * source->GetStride() + pixel * left, rowBytes);
  }
  target->Attach(cut.Detach());
  return 1;
}
