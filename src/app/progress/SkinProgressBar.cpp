#include "app/progress/SkinProgressBar.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/legacy/SkinControlTemplates.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kEdgeDark = RGB(24, 28, 36);
constexpr COLORREF kEdgeLight = RGB(104, 112, 128);
constexpr COLORREF kGroove = RGB(28, 32, 42);
constexpr COLORREF kText = RGB(224, 228, 236);
// The fill runs from a light amber at its top to the skin's accent.
constexpr int kFillTop[3] = {250, 180, 80};
constexpr int kFillBottom[3] = {232, 150, 40};
constexpr int kRows = 10;

std::vector<COLORREF> MiddleColumn(const CJX_DIB* picture) {
  std::vector<COLORREF> column;
  if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() == 0) return column;
  const int height = std::abs(static_cast<int>(picture->GetHeight()));
  for (int y = 0; y < height; ++y) column.push_back(picture->GetPixelColor(picture->GetWidth() / 2, y));
  return column;
}

}  // namespace

ProgressBarLook BuiltInProgressBarLook() {
  ProgressBarLook look;
  look.unlit.assign(kRows, kGroove);
  look.unlit.front() = kEdgeDark;
  look.unlit.back() = kEdgeLight;
  look.lit = look.unlit;
  for (int y = 1; y < kRows - 1; ++y) {
    const double t = static_cast<double>(y - 1) / (kRows - 3);
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(std::lround(kFillTop[i] + (kFillBottom[i] - kFillTop[i]) * t));
    look.lit[static_cast<size_t>(y)] = RGB(c[0], c[1], c[2]);
  }
  look.text = kText;
  look.litText = kGroove;
  return look;
}

ProgressBarLook ReadProgressBarLook(const char* folder) {
  ProgressBarLook look = BuiltInProgressBarLook();
  CJXControlTemplateCacheEntry* templates = SkinControlTemplates(folder);
  if (!templates) return look;
  if (const auto* bar = templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar")) {
    std::vector<COLORREF> unlit = MiddleColumn(bar->pBackgroundDib);
    std::vector<COLORREF> lit = MiddleColumn(bar->pLedDib);
    if (!unlit.empty()) look.unlit = std::move(unlit);
    if (!lit.empty()) look.lit = std::move(lit);
    look.litText = look.unlit[look.unlit.size() / 2];
  }
  if (const auto* edit = templates->FindTemplateRecord<CJXEditTemplate>("JXGUIEdit")) look.text = edit->crText;
  return look;
}

ProgressBarLook SkinProgressBarLook() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return ReadProgressBarLook(folder);
}

COLORREF ProgressBarRow(const std::vector<COLORREF>& column, int y, int height) {
  if (column.empty()) return 0;
  const int n = static_cast<int>(column.size());
  if (n < 3 || height < 3) return column[static_cast<size_t>(std::clamp(y * n / std::max(height, 1), 0, n - 1))];
  if (y <= 0) return column.front();
  if (y >= height - 1) return column.back();
  const int inner = 1 + (y - 1) * (n - 2) / (height - 2);
  return column[static_cast<size_t>(std::clamp(inner, 1, n - 2))];
}

void DrawProgressBar(HDC dc, const RECT& area, int litRight, const ProgressBarLook& look) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (!dc || height <= 0 || width <= 0) return;
  const int split = std::clamp(litRight, static_cast<int>(area.left), static_cast<int>(area.right)) - area.left;
  // Drawn as one picture and copied in, as the skinned bars show theirs.
  HDC picture = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
  if (!picture || !bitmap) {
    if (bitmap) ::DeleteObject(bitmap);
    if (picture) ::DeleteDC(picture);
    return;
  }
  HGDIOBJ old = ::SelectObject(picture, bitmap);
  for (int y = 0; y < height; ++y) {
    const struct {
      int left, right;
      const std::vector<COLORREF>& column;
    } parts[] = {{0, split, look.lit}, {split, width, look.unlit}};
    for (const auto& part : parts) {
      if (part.right <= part.left) continue;
      const RECT row{part.left, y, part.right, y + 1};
      HBRUSH brush = ::CreateSolidBrush(ProgressBarRow(part.column, y, height));
      ::FillRect(picture, &row, brush);
      ::DeleteObject(brush);
    }
  }
  ::BitBlt(dc, area.left, area.top, width, height, picture, 0, 0, SRCCOPY);
  ::SelectObject(picture, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(picture);
}

void DrawTextOverProgressBar(HDC dc, const RECT& area, int litRight, const ProgressBarLook& look,
                             const std::function<void(COLORREF)>& draw) {
  if (!dc || !draw) return;
  const int split = std::clamp(litRight, static_cast<int>(area.left), static_cast<int>(area.right));
  const struct {
    LONG left, right;
    COLORREF colour;
  } parts[] = {{area.left, split, look.litText}, {split, area.right, look.text}};
  for (const auto& part : parts) {
    if (part.right <= part.left) continue;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, part.left, area.top, part.right, area.bottom);
    draw(part.colour);
    ::RestoreDC(dc, saved);
  }
}
