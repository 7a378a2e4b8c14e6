// A shot of the programme guide's item looks from the shipped guide skin,
// laid out as the guide's grid page lays them: channel list items in their
// three states beside the grid; the header strip of three channels with their
// names; the time line rows of two bands; and programme items normal, as a
// tip, selected and highlighted, below their band in start order.
#include "Shots.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Time.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/EpgProgrammDlg.h"

namespace shots {
namespace {

constexpr int kListWidth = 130;

TJXEvent GuideEvent(const char* title, int hour, int minute, int minutes, const char* genre, const char* text,
                    uint32_t flags = 0) {
  TJXEvent e;
  e.start = CTime(2026, 3, 7, hour, minute, 0).GetTime();
  e.end = e.start + minutes * 60;
  e.text[EPG_TEXT_TITLE] = title;
  e.text[EPG_TEXT_GENRE] = genre;
  e.text[EPG_TEXT_COUNTRY] = "D";
  e.text[EPG_TEXT_YEAR] = "2025";
  e.text[EPG_TEXT_SHORT] = text;
  e.word[EPG_WORD_FLAGS] = flags;
  return e;
}

class GuideStage : public CWnd, public CEPGDrawing {
 public:
  explicit GuideStage(CJXControlTemplateCacheEntry* skin) {
    LoadProgrammItemSkin(skin);
    LoadChannelListItemSkin(skin);
    LoadTimelineSkin(skin);
    LoadHeaderSkin(skin);
    LoadColorsAndFonts(skin);
    events = {GuideEvent("Evening News", 20, 0, 15, "News", "The day's reports and the weather."),
              GuideEvent("The Long Evening", 20, 15, 95, "Film", "A stranger arrives in a small town on the coast "
                         "and nobody is quite what they seem.", kEpgEventTip),
              GuideEvent("Quiz Night", 20, 15, 45, "Show", "Four teams, eight rounds and one jackpot."),
              GuideEvent("Wild Coasts", 20, 15, 50, "Documentary", "Seabirds of the northern cliffs.")};
  }

  std::vector<TJXEvent> events;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    CPaintDC paint(this);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    paint.FillSolidRect(&client, m_crProgrammBackground);
    // The channel list beside the grid, one item for each channel, as the
    // guide's grid page has it.
    DrawChannelListItem(&paint, kStateNormal, RECT{0, 0, kListWidth, kEpgChannelItemHeight}, "Channel One");
    DrawChannelListItem(&paint, kStateSelected, RECT{0, kEpgChannelItemHeight, kListWidth, 2 * kEpgChannelItemHeight},
                        "Second Programme");
    DrawChannelListItem(&paint, kStateHighlighted,
                        RECT{0, 2 * kEpgChannelItemHeight, kListWidth, 3 * kEpgChannelItemHeight}, "Coast TV");
    // The grid: the channels' header, then a band of the evening with its
    // time line row across the columns and each channel's programmes below
    // it in the order of their start times, each as tall as its text.
    const int x0 = kListWidth;
    const int header = GetHeaderHeight();
    CreateHeaderStrip(&paint, RECT{0, 0, kEpgColumnWidth, header}, 3);
    DrawHeaderStripTexts(&paint, {"Channel One", "Second Programme", "Coast TV"},
                         {RECT{8, 0, kEpgColumnWidth - 8, header},
                          RECT{kEpgColumnWidth + 8, 0, 2 * kEpgColumnWidth - 8, header},
                          RECT{2 * kEpgColumnWidth + 8, 0, 3 * kEpgColumnWidth - 8, header}});
    if (CJX_DIB* strip = GetHeaderStrip()) strip->Draw(&paint, x0, 0);
    const int gridRight = x0 + 3 * kEpgColumnWidth;
    auto band = [&](int top, int fromHour, int toHour) {
      const CString from = FormatLocaleTime(CTime(2026, 3, 7, fromHour, 0, 0), kTimeNoSeconds | kTimeNoTimeMarker);
      const CString to = FormatLocaleTime(CTime(2026, 3, 8, toHour, 0, 0), kTimeNoSeconds | kTimeNoTimeMarker);
      DrawTimelineItem(&paint, RECT{x0, top, gridRight, top + GetTimelineHeight()}, from + " - " + to);
      return top + GetTimelineHeight();
    };
    const int top = band(header, 20, 22);
    struct Placed {
      int event, column, state;
    };
    const Placed placed[] = {{0, 0, kStateNormal}, {1, 0, kStateNormal}, {2, 1, kStateSelected},
                             {3, 2, kStateHighlighted}};
    int bottoms[3] = {top, top, top};
    for (const Placed& p : placed) {
      const TJXEvent* e = &events[static_cast<size_t>(p.event)];
      const int measured = MeasureProgrammItemHeight(&paint, e, kEpgColumnWidth);
      const int height = measured < 1 ? 70 : measured;
      const int left = x0 + p.column * kEpgColumnWidth;
      int& y = bottoms[p.column];
      DrawProgrammItem(&paint, p.state, RECT{left, y, left + kEpgColumnWidth, y + height}, e, false);
      y += height;
    }
    // The night's band holds nothing yet: its row says so.
    const int night = band(*std::max_element(std::begin(bottoms), std::end(bottoms)), 22, 0);
    DrawPlainText(&paint, RECT{x0 + 50, night + 4, gridRight, night + 44}, "No programme information for this channel.");
    return 0;
  }
};

void GuideItemsShot(ShotFixture& f, ShotRun& run) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/vcr/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_epg_controls.ini");
  ASSERT_NE(skin, nullptr);
  GuideStage stage(skin);
  ASSERT_TRUE(stage.CreateEx(0, AfxRegisterWndClass(0), "Programme guide items", WS_POPUP | WS_VISIBLE, 40, 40,
                             kListWidth + 3 * kEpgColumnWidth, 270, f.owner.GetSafeHwnd(), nullptr));
  run.Grab(stage.m_hWnd);
  stage.DestroyWindow();
}

std::vector<Shot> GuideDrawingShotTable() {
  return {
      {"guide-items", "Programme guide items: channel header strip, time line, programmes (normal, tip, selected, "
                      "highlighted), channel list items and a plain text",
       GuideItemsShot},
  };
}

const ShotGroup kGuideDrawingShots("60-guide-drawing", GuideDrawingShotTable);

}  // namespace
}  // namespace shots
