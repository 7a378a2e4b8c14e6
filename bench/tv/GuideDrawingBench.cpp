// The guide's drawing base on one day of 40 channels (24 programmes each):
// measuring every programme item's height, alone and with drawing every item
// into a 210-pixel column, beside the anchor of measuring the same items' texts
// with the platform's text functions alone (fonts selected once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Time.h"
#include "platform/ui/Presenter.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDrawing.h"

namespace {

// Each benchmark makes its own Stage, which holds a memory device context with a bitmap selected,
// a skinned drawing object and the day's events, and walks all the events once per timed
// iteration. The heights are summed into a total handed to DoNotOptimize, so the compiler cannot
// drop the measuring. Loading the skin and making the anchor's fonts happen before the loop and
// stay out of the timings. All three report iterations times events as items processed, so their
// rates compare per programme.
constexpr int kChannels = 40;
constexpr int kPerChannel = 24;
constexpr int kColumn = 210;

std::vector<TJXEvent> DayOfProgrammes() {
  std::vector<TJXEvent> events;
  // The programmes run back to back from here in slots of 3600 seconds, so 24 of them fill exactly
  // 24 hours, at the same times on every channel.
  const time_t morning = CTime(2026, 3, 7, 5, 0, 0).GetTime();
  for (int c = 0; c < kChannels; ++c) {
    for (int i = 0; i < kPerChannel; ++i) {
      TJXEvent e;
      e.start = morning + i * 3600;
      e.end = e.start + 3600;
      e.text[EPG_TEXT_TITLE] = "Programme " + std::to_string(c) + "." + std::to_string(i);
      e.text[EPG_TEXT_GENRE] = i % 2 ? "Film" : "Documentary";
      e.text[EPG_TEXT_COUNTRY] = "D";
      e.text[EPG_TEXT_YEAR] = "2025";
      e.text[EPG_TEXT_SHORT] = "A stranger arrives in a small town on the coast and nobody is quite what they seem, "
                               "least of all the harbour master.";
      events.push_back(std::move(e));
    }
  }
  return events;
}

// Hands out the fonts the base class holds, so that the anchor measures with the same ones as the
// item drawing.
class Drawing : public CEPGDrawing {
 public:
  const LOGFONT& TitleFont() const { return m_lfProgrammTitle; }
  const LOGFONT& TextFont() const { return m_lfProgrammText; }
};

struct Stage {
  CDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Drawing drawing;
  std::vector<TJXEvent> events = DayOfProgrammes();
  Stage() {
    JxUsePresenter(JxPresenterKind::Null);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kColumn;
    // A negative height makes the rows run top-down. These 400 rows are also the limit to which
    // the drawing loop cuts its rectangle.
    info.bmiHeader.biHeight = -400;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc.CreateCompatibleDC(nullptr);
    // The bitmap selected before is kept, because the destructor must put it back before it
    // deletes this one: a bitmap should not be deleted while a device context holds it.
    old = SelectObject(dc.GetSafeHdc(), bitmap);
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/vcr/", sizeof folder);
    CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_epg_controls.ini");
    drawing.LoadProgrammItemSkin(skin);
    drawing.LoadColorsAndFonts(skin);
  }
  ~Stage() {
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(bitmap);
  }
};

void BM_GuideDayMeasureAndDraw(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    int total = 0;
    for (const TJXEvent& e : stage.events) {
      // Low items are raised to 70 pixels, and only the rectangle is cut at 400. A measured 55 is
      // drawn and counted as 70; a measured 450 is drawn as 400 but counted as 450.
      const int height = std::max(stage.drawing.MeasureProgrammItemHeight(&stage.dc, &e, kColumn), 70);
      stage.drawing.DrawProgrammItem(&stage.dc, 1, RECT{0, 0, kColumn, std::min(height, 400)}, &e, true);
      total += height;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stage.events.size()));
}
BENCHMARK(BM_GuideDayMeasureAndDraw)->Unit(benchmark::kMillisecond);

// The build's own share: each item's height measured once.
void BM_GuideDayMeasure(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    int total = 0;
    for (const TJXEvent& e : stage.events) total += stage.drawing.MeasureProgrammItemHeight(&stage.dc, &e, kColumn);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stage.events.size()));
}
BENCHMARK(BM_GuideDayMeasure)->Unit(benchmark::kMillisecond);

// The anchor: the item's four texts measured with the platform's text
// functions, the two fonts made once.
void BM_GuideDayTextMeasureAnchor(benchmark::State& state) {
  Stage stage;
  CFont title, text;
  title.CreateFontIndirect(&stage.drawing.TitleFont());
  text.CreateFontIndirect(&stage.drawing.TextFont());
  for (auto _ : state) {
    int total = 0;
    for (const TJXEvent& e : stage.events) {
      // The earlier font comes back at the end of each event, so neither local font is still
      // selected when both are destroyed.
      CFont* old = stage.dc.SelectObject(&title);
      total += stage.dc.GetTextExtent(CString(e.text[EPG_TEXT_TITLE].c_str())).cy;
      stage.dc.SelectObject(&text);
      // Every event lasts 3600 seconds, which is 60 minutes, so one fixed text fits them all.
      total += stage.dc.GetTextExtent(CString("Length: 60 min(s)")).cy;
      // DT_CALCRECT draws nothing: it wraps the text at the rectangle's width, here 210 - 12 =
      // 198, writes the size back into the rectangle and returns the height. Each text therefore
      // gets a fresh rectangle.
      RECT genre{0, 0, kColumn - 12, 0};
      total += stage.dc.DrawText(CString(e.text[EPG_TEXT_GENRE].c_str()), &genre, DT_CALCRECT | DT_WORDBREAK);
      RECT description{0, 0, kColumn - 12, 0};
      total += stage.dc.DrawText(CString(e.text[EPG_TEXT_SHORT].c_str()), &description, DT_CALCRECT | DT_WORDBREAK);
      stage.dc.SelectObject(old);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stage.events.size()));
}
BENCHMARK(BM_GuideDayTextMeasureAnchor)->Unit(benchmark::kMillisecond);

}  // namespace
