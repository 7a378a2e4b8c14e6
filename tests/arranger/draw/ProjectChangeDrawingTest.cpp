// The views draw what the model changes: an edit publishes the project's
// change, and the views, which subscribe when the arranger's drawing is
// installed, draw it again; the pixels of the view show the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/ViewRedraw.h"
#include "core/events/ProjectChanged.h"
#include "core/events/SelectionChanged.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"

namespace {

// A model call changes the movie, and the view shows the change without being
// asked: a chapter marker moved (the views draw their markers), an object
// moved left (the views are drawn again). The change is published with its
// kind.
TEST_F(DrawTest, AModelEditIsPublishedAndTheViewDrawsIt) {
  enum class Edit { MoveMarker, MoveObject };
  const struct {
    const char* name;
    Edit edit;
    ProjectChange published;
  } cases[] = {
      {"a chapter marker moves", Edit::MoveMarker, ProjectChange::Markers},
      {"an object moves left", Edit::MoveObject, ProjectChange::Views},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = ShownMovie(2);
    SampleInfo* wave = WaveSource(200000);
    ASSERT_NE(nullptr, wave);
    PlayListEntry* object = AddObject(Track(movie, 0), 200000, 300000, wave);
    CursorPosition at{110250, nullptr};
    MarkerListEntry* chapter = NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr);
    ASSERT_NE(nullptr, chapter);
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    QImage before = Pixels();
    // The chapter marker in its kind's colour of the skin.
    const COLORREF red = GetMarkerSkin(MARKER_CHAPTER).colour;
    const COLORREF frame = ArrangerColour(AC_BORDER);
    ASSERT_EQ(red, At(before, XOf(movie, 110250), TopOf(0) - 25));
    ASSERT_EQ(frame, At(before, XOf(movie, 200000), TopOf(0) + 20));
    ASSERT_NE(frame, At(before, XOf(movie, 150000), TopOf(0) + 20));

    std::vector<ProjectChange> heard;
    events::Subscription listening = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
      if (change.project == movie) heard.push_back(change.what);
    });
    if (c.edit == Edit::MoveMarker) MoveCursorEntry(movie, chapter, 330750, -1, 0, nullptr);
    if (c.edit == Edit::MoveObject) MoveObjectBy(movie, -50000, 0, object, EOP_REDRAW);
    EXPECT_GE(std::count(heard.begin(), heard.end(), c.published), 1);

    const QImage after = Pixels();
    if (c.edit == Edit::MoveMarker) {
      EXPECT_EQ(red, At(after, XOf(movie, 330750), TopOf(0) - 25)) << "the chapter marker's staff, moved";
    } else {
      EXPECT_EQ(150000, object->ple_StartZeit);
      EXPECT_EQ(frame, At(after, XOf(movie, 150000), TopOf(0) + 20)) << "the object's left edge, moved";
    }
  }
}

// A changed choice is heard by the views, which draw the objects whose
// choice differs from their pictures, and only those.
TEST_F(DrawTest, TheViewsDrawTheObjectsWhoseChoiceChanged) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* wave = WaveSource(200000);
  ASSERT_NE(nullptr, wave);
  PlayListEntry* chosen = AddObject(Track(movie, 0), 50000, 150000, wave);
  AddObject(Track(movie, 1), 50000, 150000, wave);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage before = Pixels();
  DrawCounters& counters = GetDrawCounters();
  counters = DrawCounters{};
  events::OnSelectionChanged().Publish({movie});
  EXPECT_EQ(0, counters.objectsRendered) << "nothing differs from its picture";
  chosen->ple_Flags |= PLE_SELECTED;
  events::OnSelectionChanged().Publish({movie});
  EXPECT_EQ(1, counters.objectsRendered);
  const QImage after = Pixels();
  // Pixels that differ over the object's span in a track.
  const auto changed = [&](int track) {
    int count = 0;
    for (int x = XOf(movie, 50000); x < XOf(movie, 150000); ++x)
      for (int y = TopOf(track); y < TopOf(track) + kTrackHeight; ++y) count += At(before, x, y) != At(after, x, y);
    return count;
  };
  EXPECT_GT(changed(0), 0) << "the chosen object shows its choice";
  EXPECT_EQ(changed(1), 0) << "the other track stays";
}

// The tracks in sight whose objects were marked changed (a frame arrived)
// are drawn again when the change is heard; a project that went meanwhile is
// left alone.
TEST_F(DrawTest, TheViewsDrawTheTracksInSightWhoseObjectsChanged) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* wave = WaveSource(200000);
  ASSERT_NE(nullptr, wave);
  PlayListEntry* changed = AddObject(Track(movie, 0), 50000, 150000, wave);
  AddObject(Track(movie, 1), 50000, 150000, wave);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  DrawCounters& counters = GetDrawCounters();
  counters = DrawCounters{};
  changed->ple_Flags |= PLE_NEEDS_REDRAW;
  EXPECT_TRUE(PostProjectChanged({movie, ProjectChange::VisibleTracks}));
  EXPECT_EQ(1, counters.objectsRendered) << "the changed object alone";
  ProjektInfo gone{};
  EXPECT_TRUE(PostProjectChanged({&gone, ProjectChange::VisibleTracks}));
  EXPECT_EQ(1, counters.objectsRendered);
}

}  // namespace
