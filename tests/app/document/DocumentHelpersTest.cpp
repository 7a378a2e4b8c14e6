// What commands share after an edit: a committed object change counts as a
// change with its undo step, the view's title controls name the movie when
// its window becomes active, and the MIDI test of a movie's selection.
#include "DocShell.h"

#include "app/document/DocumentHelpers.h"
#include "app/document/ProjektLife.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "records/Marker.h"
#include "core/memory/MinList.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

using namespace doctest;

namespace {

class DocumentHelpers : public DocShell {};

TEST_F(DocumentHelpers, TheViewsTitleControlsNameTheActiveMovie) {
  ProjektInfo* first = NewMovie();
  ProjektInfo* second = NewMovie();
  ASSERT_TRUE(first && second);
  auto* view = static_cast<CWnd*>(first->pi_BexView);
  ASSERT_NE(view, nullptr);
  HWND title = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 16, view->m_hWnd,
                              reinterpret_cast<HMENU>(1206), nullptr, nullptr);
  ASSERT_NE(title, nullptr);
  ActivateProjektWindow(first);
  app->Pump();
  char text[260] = {};
  GetWindowText(title, text, sizeof text);
  EXPECT_STREQ(text, first->pi_FileName);
}

TEST_F(DocumentHelpers, ACommittedObjectChangeIsOneChangeWithItsUndoStep) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  PlayListEntry object{};
  const int32_t undo = movie->pi_UndoProjekts;
  CommitObjectChange(&object, movie);
  EXPECT_EQ(GetProjektChangeCount(movie), 1);
  EXPECT_EQ(movie->pi_UndoProjekts, undo + 1);
  EXPECT_TRUE(object.ple_Flags & PLE_CHANGED);
  // Nothing without an object or a project.
  CommitObjectChange(nullptr, movie);
  CommitObjectChange(&object, nullptr);
  EXPECT_EQ(GetProjektChangeCount(movie), 1);
}

// Shown afresh (as the style wizard and the soundtrack generator ask through
// the shell), a movie fits around its objects but keeps at least its
// minimum length in bars, and has its start and end markers (no marker of
// another kind comes with them).
TEST_F(DocumentHelpers, AMovieShownAfreshKeepsAtLeastItsMinimumLengthInBars) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  const int32_t least = static_cast<int32_t>(movie->pi_RasterDivision * movie->pi_RasterLength * 4);
  ASSERT_GT(least, 0);
  SampleInfo* track = FirstTrack(movie);
  ASSERT_NE(track, nullptr);
  PlayListEntry object{};
  const struct {
    int32_t objectEnd, shown;
  } cases[] = {{0, least}, {least / 2, least}, {least * 2, least * 2}};
  for (const auto& c : cases) {
    if (c.objectEnd > 0) {
      object.ple_StartZeit = 0;
      object.ple_EndZeit = object.ple_TempEndZeit = c.objectEnd;
      if (!track->si_PlayListEntries) AddTail(&track->si_PlayListEntryList, &object.ple_MinNode, &track->si_PlayListEntries);
    }
    movie->pi_Size = least * 3;  // as an emptied or shortened movie kept it
    shell::ResetProjektDisplay(movie);
    EXPECT_EQ(c.shown, movie->pi_Size) << c.objectEnd;
    EXPECT_NE(nullptr, FindCursorEntry(movie, MARKER_START, nullptr));
    EXPECT_NE(nullptr, FindCursorEntry(movie, MARKER_END, nullptr));
    EXPECT_EQ(nullptr, FindCursorEntry(movie, MARKER_PLAY, nullptr));
  }
  RemoveNode(&object.ple_MinNode, &track->si_PlayListEntries);
}

TEST_F(DocumentHelpers, AMovieIsMidiThroughItsFirstSelectedObject) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  EXPECT_FALSE(IsMidiProjekt(movie, false));  // nothing selected
  ProjektInfo midi{};
  midi.pi_CreateFlags = 0x8;
  SampleInfo* track = FirstTrack(movie);
  ASSERT_NE(track, nullptr);
  PlayListEntry object{};
  object.ple_SourceProjekt = &midi;
  object.ple_Flags = PLE_SELECTED;
  AddTail(&track->si_PlayListEntryList, &object.ple_MinNode, &track->si_PlayListEntries);
  EXPECT_TRUE(IsMidiProjekt(movie, false));
  EXPECT_FALSE(IsMidiProjekt(movie, true));
  EXPECT_TRUE(IsMidiProjekt(&midi, true));
  midi.pi_CreateFlags = 0;
  EXPECT_FALSE(IsMidiProjekt(movie, false));
  RemoveNode(&object.ple_MinNode, &track->si_PlayListEntries);
}

}  // namespace
