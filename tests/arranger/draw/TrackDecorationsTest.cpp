/*
 * Checks the mute and solo flags of a movie's tracks, the cursor line, labels cut to their room,
 * and the regions made from pictures and gadgets. The flag tests call the setters and read the
 * bits back from the tracks; the drawing tests paint into the view's device context and then look
 * at pixels or at the extents handed back. The steps of a test share one movie, so their order
 * matters wherever a result builds on the one before.
 */
#include "arranger/draw/TrackDecorations.h"

#include <gtest/gtest.h>

#include <vector>

#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/ZoomGadgets.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

class TrackDecorationsTest : public DrawTest {
 protected:
  // The other track flags are masked out, so a comparison is exact for these three bits and blind
  // to the rest. Entries come in track order.
  static std::vector<uint32_t> States(ProjektInfo* movie) {
    std::vector<uint32_t> out;
    for (SampleInfo* track : TracksOf(movie))
      out.push_back(track->si_TrackFlags & (TRACK_MUTE | TRACK_SOLO | TRACK_SOLO_SILENCED));
    return out;
  }
};

TEST_F(TrackDecorationsTest, MuteAndSoloFollowTheButtonsAcrossTheTracks) {
  ProjektInfo* movie = ShownMovie(3);
  constexpr uint32_t M = TRACK_MUTE, S = TRACK_SOLO, X = TRACK_SOLO_SILENCED;
  struct Step {
    const char* what;
    void (*act)(ProjektInfo*);
    std::vector<uint32_t> want;
  };
  // There is no reset between steps, so each wanted list carries what earlier ones left. Muting
  // the first track adds its bit to the silenced one, M | X; ending the solo removes X but leaves
  // M, hence {M, 0, 0}. As an index, -2 mutes all tracks even though the state passed is 0, and -1
  // unmutes them.
  const Step steps[] = {
      {"solo the second track: the others are silenced", [](ProjektInfo* m) { SetTrackSolo(m, 1, true, 1, false); },
       {X, S, X}},
      {"mute the first by toggling", [](ProjektInfo* m) { SetTrackMute(m, 0, true, -1, false, false); }, {M | X, S, X}},
      {"toggle the solo off: nobody is silenced", [](ProjektInfo* m) { SetTrackSolo(m, 1, true, -1, false); },
       {M, 0, 0}},
      {"mute all", [](ProjektInfo* m) { SetTrackMute(m, -2, false, 0, false, false); }, {M, M, M}},
      {"unmute all", [](ProjektInfo* m) { SetTrackMute(m, -1, false, 0, false, false); }, {0, 0, 0}},
      {"an index beyond the tracks changes nothing", [](ProjektInfo* m) { SetTrackMute(m, 7, true, 1, false, false); },
       {0, 0, 0}},
  };
  for (const Step& s : steps) {
    s.act(movie);
    EXPECT_EQ(s.want, States(movie)) << s.what;
  }
  EXPECT_EQ(3, EvaluateMuteSolo(movie));
}

TEST_F(TrackDecorationsTest, LinkedTracksMuteTogetherAndChangesCountWithUndo) {
  ProjektInfo* movie = ShownMovie(3);
  // The bit sits on the first of the pair while the call below names the second, so the link must
  // also be followed backwards.
  Track(movie, 0)->si_MixChannel.mc_State |= 0x1;  // the first two are a linked pair
  // Only the growth by one is compared, so the test does not depend on what building the movie has
  // already counted.
  const int32_t changes = movie->pi_ChangeCount, undos = movie->pi_UndoProjekts;
  SetTrackMute(movie, 1, false, 1, true, false);
  EXPECT_EQ((std::vector<uint32_t>{TRACK_MUTE, TRACK_MUTE, 0}), States(movie));
  EXPECT_EQ(changes + 1, movie->pi_ChangeCount);
  EXPECT_EQ(undos + 1, movie->pi_UndoProjekts);
  // The link bit is still set; it is the third argument that keeps the first track muted.
  SetTrackMute(movie, 1, true, 0, false, false);  // single: only this one
  EXPECT_EQ((std::vector<uint32_t>{TRACK_MUTE, 0, 0}), States(movie));
}

TEST_F(TrackDecorationsTest, AnEmptyRangeIsAnInvertedLine) {
  ProjektInfo* movie = ShownMovie(1);
  // This is a copy, so the track's own view keeps its size. Adding kMargin to the left and taking
  // it from the width leaves the right edge in place.
  SampleInfoView content = Track(movie, 0)->si_View[0];
  content.siv_Left += kMargin;
  content.siv_Width -= kMargin;
  const int32_t x = ViewSampleToX(&content, 220500);
  struct Case {
    const char* what;
    int32_t left, right;
    int32_t drawMode;
    bool inverted;
  };
  const Case cases[] = {
      {"the cursor", 220500, 220500, 0, true},
      {"a range", 220500, 300000, 0, false},
      {"outside the span", 500000, 500000, 0, false},
      {"in the storyboard", 220500, 220500, 1, false},
  };
  for (const Case& c : cases) {
    movie->pi_DrawMode = c.drawMode;
    // The ground is painted anew for each case; otherwise the line inverted by the first case
    // would still be there for the next.
    HDC dc = ::GetDC(view_->GetSafeHwnd());
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH ground = ::CreateSolidBrush(RGB(0x20, 0x40, 0x60));
    ::FillRect(dc, &all, ground);
    ::DeleteObject(ground);
    RangeInfo range{};
    range.ri_Left = c.left;
    range.ri_Right = c.right;
    DrawRangeMark(dc, movie, &content, &range);
    ::ReleaseDC(view_->GetSafeHwnd(), dc);
    const QImage image = Pixels();
    // Inverting takes each channel from 0xFF: 0x20 becomes 0xDF, 0x40 becomes 0xBF and 0x60
    // becomes 0x9F.
    const COLORREF want = c.inverted ? RGB(0xDF, 0xBF, 0x9F) : RGB(0x20, 0x40, 0x60);
    EXPECT_EQ(want, At(image, x, content.siv_Top + 5)) << c.what;
    EXPECT_EQ(RGB(0x20, 0x40, 0x60), At(image, x + 2, content.siv_Top + 5)) << c.what;
  }
  movie->pi_DrawMode = 0;
}

TEST_F(TrackDecorationsTest, LabelsShortenToTheirRoomOrDrawNothing) {
  ProjektInfo* movie = ShownMovie(1);
  HDC dc = ::GetDC(view_->GetSafeHwnd());
  LabelExtent wide, narrow, none;
  DrawShadowedLabel(&wide, movie, dc, 10, 10, "Chapter 2", 500, RGB(0xFF, 0, 0), false, 0);
  // The room is 5 pixels less than the whole text has just taken, so it cannot fit uncut, whatever
  // the font measures.
  DrawShadowedLabel(&narrow, movie, dc, 10, 30, "Chapter 2", wide.width - 5, RGB(0xFF, 0, 0), false, 1);
  DrawLabelText(&none, movie, dc, 10, 50, "Chapter 2", 2, RGB(0xFF, 0, 0), false);
  ::ReleaseDC(view_->GetSafeHwnd(), dc);
  EXPECT_GT(wide.width, 20);
  EXPECT_GT(wide.height, 5);
  EXPECT_GT(narrow.width, 0);
  EXPECT_LT(narrow.width, wide.width) << "shortened from its end";
  EXPECT_EQ(0, none.width) << "not even a character fits";
}

TEST_F(TrackDecorationsTest, RegionsOfPicturesAndOfTheViewWindow) {
  CDIB picture;
  // At 24 bits a pixel is three bytes in the order blue, green, red, which is how the colour is
  // taken apart below.
  ASSERT_TRUE(picture.Create(4, 3, 24, 0));
  const COLORREF key = RGB(0xFF, 0x00, 0xFF);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      BYTE* p = picture.GetPixelAddress(x, y);
      // Row 0 has a lone pixel, row 1 is all key colour, and row 2 has a run that ends at the
      // picture's right border.
      const bool solid = (x == 1 && y == 0) || (y == 2 && x >= 2);
      const COLORREF c = solid ? RGB(10, 20, 30) : key;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  HRGN region = CreateRegionFromDib(&picture, key);
  ASSERT_NE(nullptr, region);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool solid = (x == 1 && y == 0) || (y == 2 && x >= 2);
      EXPECT_EQ(solid, ::PtInRegion(region, x, y) != FALSE) << x << "," << y;
    }
  ::DeleteObject(region);
  CDIB keyOnly;
  ASSERT_TRUE(keyOnly.Create(2, 2, 24, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      BYTE* p = keyOnly.GetPixelAddress(x, y);
      p[0] = 0xFF;
      p[1] = 0;
      p[2] = 0xFF;
    }
  // With nothing but the key colour the result is null and not an empty region, so a caller has to
  // check it.
  EXPECT_EQ(nullptr, CreateRegionFromDib(&keyOnly, key));

  ProjektInfo* movie = ShownMovie(1);
  Gadget* left = GetGadget(movie, GADGET_SCROLL_LEFT, 0);
  left->g_X = 900;  // beyond the client, still in the region
  left->g_Y = 10;
  left->g_Width = 16;
  left->g_Height = 14;
  // The gadget's box covers 900..916 by 10..24. The point (905, 15) is in it and (905, 40) is
  // below it, so the region follows the box and is not one large rectangle around everything.
  HRGN view = BuildViewWindowRegion(movie);
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(::PtInRegion(view, 5, 5));
  EXPECT_TRUE(::PtInRegion(view, 905, 15));
  EXPECT_FALSE(::PtInRegion(view, 905, 40));
  ::DeleteObject(view);
}

}  // namespace
