// The scenes a disc counts of a movie: the clips and photos on its first
// track, without the wipes between them, the hidden, effect-source and
// border objects, the other tracks, and nothing of a movie without a view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/insert/ImportMedia.h"
#include "model/records/ModelTestFixture.h"

namespace {

// Checks how many scenes CountStoryboardVideoObjects finds, with a table of object rows and with
// movies that must give zero. Each row is built into a new movie, its marks becoming flags or a
// border argument, and the movie is then counted with and without a view. The view is only the
// address of a local int, so it is taken out of each movie again before that variable goes away.
class DiscScenesTest : public ModelTest {};

enum class Mark { None, Transition, HiddenVideo, Border };

// The defaults describe an unmarked object on the first track, so {SF_VIDEO} alone is a clip that
// counts.
struct Placed {
  uint32_t kind;
  Mark mark = Mark::None;
  int32_t track = 0;
};

struct Case {
  const char* what;
  std::vector<Placed> objects;
  int32_t scenes;
};

TEST_F(DiscScenesTest, TheDiscCountsTheClipsAndPhotosOfTheFirstTrack) {
  const Case cases[] = {
      {"three clips", {{SF_VIDEO}, {SF_VIDEO}, {SF_VIDEO}}, 3},
      {"a wipe between two clips", {{SF_VIDEO}, {SF_VIDEO, Mark::Transition}, {SF_VIDEO}}, 2},
      {"a clip and a photo", {{SF_VIDEO}, {SF_PICTURE}}, 2},
      {"a title and a sound beside a clip", {{SF_VIDEO}, {SF_TITLE}, {SF_MEMORY | SF_WAVE}}, 1},
      {"a hidden video", {{SF_VIDEO}, {SF_VIDEO, Mark::HiddenVideo}}, 1},
      {"a clip with effect data", {{SF_VIDEO}, {SF_VIDEO | SF_VFX}}, 1},
      {"a border over a clip", {{SF_VIDEO}, {SF_PICTURE, Mark::Border}}, 1},
      {"clips on the second track", {{SF_VIDEO}, {SF_VIDEO, Mark::None, 1}, {SF_PICTURE, Mark::None, 1}}, 1},
  };
  ProjektInfo* border = NewMedia(SF_MEMORY, 10, "frame.png");
  ASSERT_NE(nullptr, border);
  std::strncpy(border->pi_SourceFileName, "/media/borders/frame.png", sizeof(border->pi_SourceFileName) - 1);
  int view = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = NewMovie(2);
    ASSERT_NE(nullptr, movie);
    movie->pi_BexView = &view;
    // Objects are laid end to end, 1000 each, whatever their track, so none overlap.
    int32_t at = 0;
    for (const Placed& p : c.objects) {
      PlayListEntry* object = AddObject(Track(movie, p.track), at, at + 1000, NewSource(p.kind),
                                        p.mark == Mark::Border ? border : nullptr);
      if (p.mark == Mark::Transition) object->ple_Flags2 |= PLE2_TRANSITION;
      if (p.mark == Mark::HiddenVideo) object->ple_Flags3 |= PLE3_SLIDE_OR_PLUGIN;
      at += 1000;
    }
    EXPECT_EQ(c.scenes, CountStoryboardVideoObjects(movie));
    // The objects stay as they were, so only the missing view can bring the count to 0.
    movie->pi_BexView = nullptr;
    EXPECT_EQ(0, CountStoryboardVideoObjects(movie)) << "without a view of its own";
  }
}

TEST_F(DiscScenesTest, AMovieWithoutTracksOrTheVirtualClipCountsNoScenes) {
  int view = 0;
  ProjektInfo* empty = NewMovie(0, "empty.vip");
  ASSERT_NE(nullptr, empty);
  ASSERT_EQ(0, empty->pi_SampleInfos);
  // With a view set, the zero must come from the missing tracks.
  empty->pi_BexView = &view;
  EXPECT_EQ(0, CountStoryboardVideoObjects(empty));
  empty->pi_BexView = nullptr;
  ProjektInfo* clip = NewMovie(1, "VirtClip");
  ASSERT_NE(nullptr, clip);
  clip->pi_BexView = &view;
  // This clip would count as one scene in an ordinary movie, so the zero rests on the name
  // VirtClip.
  AddObject(Track(clip, 0), 0, 1000, NewSource(SF_VIDEO));
  EXPECT_EQ(0, CountStoryboardVideoObjects(clip)) << "the virtual clip is never a movie shown on its own";
  clip->pi_BexView = nullptr;
  EXPECT_EQ(0, CountStoryboardVideoObjects(nullptr));
}

}  // namespace
