// A shot of the programme guide's item looks from the shipped guide skin: the
// header strip of three channels with their names, a column of time line
// cells, channel list items in their three states, and programme items
// normal, as a tip, selected and highlighted.
#include "Shots.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Time.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDrawing.h"

namespace shots {
namespace {

constexpr int kColumn = 210;
constexpr int kTimeWidth = 60;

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
    const int header = GetHeaderHeight();
    CreateHeaderStrip(&paint, RECT{0, 0, kColumn, header}, 3);
    DrawHeaderStripTexts(&paint, {"Channel One", "Second Programme", "Coast TV"},
                         {RECT{8, 0, kColumn - 8, header}, RECT{kColumn + 8, 0, 2 * kColumn - 8, header},
                          RECT{2 * kColumn + 8, 0, 3 * kColumn - 8, header}});
    if (CJX_DIB* strip = GetHeaderStrip()) strip->Draw(&paint, kTimeWidth, 0);
    for (int i = 0; i < 5; ++i) {
      const CString hour = FormatLocaleTime(CTime(2026, 3, 7, 20, i * 15, 0), kTimeNoSeconds | kTimeNoTimeMarker);
      DrawTimelineItem(&paint, RECT{0, header + i * 60, kTimeWidth, header + i * 60 + 60}, hour);
    }
    const int top = header;
    const int x1 = kTimeWidth, x2 = kTimeWidth + kColumn, x3 = kTimeWidth + 2 * kColumn;
    const int newsHeight = std::max(MeasureProgrammItemHeight(&paint, &events[0], kColumn), 70);
    DrawProgrammItem(&paint, kStateNormal, RECT{x1, top, x2, top + newsHeight}, &events[0], false);
    const int tipHeight = std::max(MeasureProgrammItemHeight(&paint, &events[1], kColumn), 70);
    DrawProgrammItem(&paint, kStateNormal, RECT{x1, top + newsHeight, x2, top + newsHeight + tipHeight}, &events[1],
                     false);
    DrawProgrammItem(&paint, kStateSelected, RECT{x2, top, x3, top + 120}, &events[2], false);
    DrawProgrammItem(&paint, kStateHighlighted, RECT{x3, top, x3 + kColumn, top + 130}, &events[3], false);
    const int list = top + 200;
    DrawChannelListItem(&paint, kStateNormal, RECT{x2, list, x3, list + 30}, "Channel One");
    DrawChannelListItem(&paint, kStateSelected, RECT{x2, list + 32, x3, list + 62}, "Second Programme");
    DrawChannelListItem(&paint, kStateHighlighted, RECT{x2, list + 64, x3, list + 94}, "Coast TV");
    DrawPlainText(&paint, RECT{x3, list, x3 + kColumn, list + 94}, "No programme information for this channel.");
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
                             kTimeWidth + 3 * kColumn, 340, f.owner.GetSafeHwnd(), nullptr));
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
