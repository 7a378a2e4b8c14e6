// The chapter marker dialog's title in its skinned caption band: "Create
// chapter markers for " and the movie's name, read from the window's pixels.
// A name too long for the band is cut with "..." so that the title's letters
// end inside the window; a short one stands whole.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGeneratorDlg.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Sample.h"

namespace {

using D = CChapterMarkerGeneratorDlg;

class ChapterMarkerCaption : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    saved_ = ProgramSettings;
  }
  void TearDown() override {
    ProgramSettings = saved_;
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    FreeProgramBase();
  }
  static ProjektInfo* NewMovie(const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "movie.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    params.npp_SampleRate = 48000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (!movie) return nullptr;
    movie->pi_FrameRate = 25.0;
    movie->pi_Size = 600 * 48000;
    SetProjektFileName(movie, name);
    return movie;
  }

  ProgramSettingsRecord saved_;
};

struct CaptionCase {
  const char* name;
  const char* title;  // the whole title, or how a cut one starts
  bool cut;
};

TEST_F(ChapterMarkerCaption, TheTitlesLettersEndInsideTheWindowAndALongNameEndsWithAnEllipsis) {
  const CaptionCase cases[] = {
      {"Museum day.LRF", "Create chapter markers for Museum day.LRF", false},
      {"Museum day with the children and their grandparents.LRF", "Create chapter markers for Museum day", true},
      {"Summer holiday at the seaside in the south of France.LRF", "Create chapter markers for Summer holiday", true},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(c.name);
    ASSERT_NE(movie, nullptr);
    ChapterMarkerSettings settings = ProgramSettings.ChapterMarkers[0];
    D dialog(movie, &settings, 1);
    ASSERT_TRUE(dialog.Create(D::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND w = dialog.GetSafeHwnd();
    ::SendMessage(w, WM_ACTIVATE, WA_ACTIVE, 0);
    ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();

    char text[256] = {};
    ::GetWindowText(w, text, sizeof text);
    const std::string title = text;
    if (c.cut) {
      EXPECT_EQ(title.rfind(c.title, 0), 0u) << title;
      ASSERT_GE(title.size(), 3u);
      EXPECT_EQ(title.substr(title.size() - 3), "...") << title;
    } else {
      EXPECT_EQ(title, c.title);
    }

    // The title's letters in the caption band: the columns they ink.
    const QImage window = JxReadWindowPixels(w, false);
    const COLORREF colour = dialog.GetCaptionFontInfo().crActive;
    const QRgb ink = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF;
    const int band = dialog.GetCaptionBarHeight();
    ASSERT_GT(band, 12);
    int first = window.width(), last = -1, inked = 0;
    for (int y = 0; y < std::min(band, window.height()); ++y)
      for (int x = 0; x < window.width(); ++x)
        if ((window.pixel(x, y) & 0xFFFFFF) == ink) {
          first = std::min(first, x);
          last = std::max(last, x);
          ++inked;
        }
    ASSERT_GT(inked, 10 * static_cast<int>(title.size())) << "no title in the caption band";
    // As much room after the last letter as before the first one, give or
    // take a glyph's side bearing.
    EXPECT_LT(last, window.width() - first + 4 - 1) << "the title runs to the window's edge";
    EXPECT_LT(last, window.width() - 4);
    if (c.cut) {
      // A cut title ends as far inside the skin's border as it starts from
      // the window's edge: 8 pixels.
      const int border = dialog.GetGenericBlitParams().rcBorders.right;
      EXPECT_EQ(border, 3) << "the skin's border round the window";
      EXPECT_GE(window.width() - border - 1 - last, 8) << "the cut title runs into the border's margin";
    }
    dialog.DestroyWindow();
    JxPumpMessages();
    DeleteProjekt(movie);
  }
}

// The room of a cut title ends 8 pixels inside the skin's border, in the
// caption font's advances at the height it draws at most: with the window as
// wide as a cut title plus both margins, that title runs into the border's
// margin and a shorter one is chosen.
TEST_F(ChapterMarkerCaption, ACutTitleEndsItsMarginInsideTheBorder) {
  const char* format = "Create chapter markers for %s";
  const std::string name = "Museum day with the children and their grandparents.LRF";
  ProjektInfo* movie = NewMovie(name.c_str());
  ASSERT_NE(movie, nullptr);
  ChapterMarkerSettings settings = ProgramSettings.ChapterMarkers[0];
  D dialog(movie, &settings, 1);
  ASSERT_TRUE(dialog.Create(D::IDD, nullptr));
  const CJXCaptionFontInfo& info = dialog.GetCaptionFontInfo();
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(info.pszFontPath ? info.pszFontPath : info.szFontName));
  const double scale = static_cast<double>(std::max(1, info.nFontHeight)) / font.GetGlyphHeight();
  auto width = [&](const std::string& text) {
    int w = 0;
    for (unsigned char c : text)
      if (c >= font.GetFirstCode() && c <= font.GetLastCode())
        w += static_cast<int>(std::lround(scale * font.GetGlyphWidth(c)));
    return w;
  };
  const std::string cut = "Create chapter markers for Museum day with the children...";
  const int border = dialog.GetGenericBlitParams().rcBorders.right;
  ASSERT_EQ(border, 3) << "the skin's border round the window";
  constexpr int kStart = 8;  // the title's first letter stands 8 pixels in
  for (int inside : {0, border}) {
    SCOPED_TRACE(inside);
    RECT place{};
    ::GetWindowRect(dialog.GetSafeHwnd(), &place);
    // The window just wide enough for `cut` with its margins, `inside` pixels
    // narrower.
    ::MoveWindow(dialog.GetSafeHwnd(), place.left, place.top, kStart + width(cut) + 8 + border - inside,
                 place.bottom - place.top, TRUE);
    RECT client{};
    ::GetClientRect(dialog.GetSafeHwnd(), &client);
    const std::string title = jx::disc::CmgFitTitle(dialog, format, name);
    EXPECT_EQ(title.substr(title.size() - 3), "...") << title;
    EXPECT_LE(kStart + width(title), client.right - border - 8) << title;
    if (inside == 0) EXPECT_EQ(title, cut);
  }
  dialog.DestroyWindow();
  JxPumpMessages();
}

}  // namespace
