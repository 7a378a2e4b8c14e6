// Shots of the arranger view's windows: the object length dialog for a photo and
// for a transition, over the shot fixture's movie.
#include "Shots.h"

#include "arranger/dialogs/ObjectLengthDialog.h"
#include "core/memory/MinList.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"

namespace shots {
namespace {

class ShotLengthDialog : public CObjectLengthDlg {
 public:
  using CObjectLengthDlg::CObjectLengthDlg;
  void PostNcDestroy() override {}
};

// A picture source of the shot's own, with objects on the movie's first
// track that leave with it.
struct PictureObjects {
  explicit PictureObjects(ProjektInfo* movie) : track(FirstTrack(movie)) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;
    params.sp_Length = 10;
    source = CreateSample(nullptr, &params, nullptr, false);
    source->si_Kind = SF_PICTURE;
    source->si_Length = 1000;
  }
  ~PictureObjects() {
    for (PlayListEntry* object : objects) {
      RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
      UnLockSample(source);
      FreePlayListEntry(object);
    }
    DeleteSample(nullptr, source);
  }
  PlayListEntry* Add(int32_t start, int32_t end) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = object->ple_TempEndZeit = end;
    object->ple_SourceSample = source;
    LockSample(source);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    objects.push_back(object);
    return object;
  }
  SampleInfo* track;
  SampleInfo* source = nullptr;
  std::vector<PlayListEntry*> objects;
};

void LengthShot(ShotFixture& fixture, ShotRun& run, int32_t mode) {
  PictureObjects pictures(fixture.movie);
  PlayListEntry* photo = pictures.Add(0, 6 * 48000);
  PlayListEntry* fade = pictures.Add(6 * 48000, 6 * 48000 + 72000);
  fade->ple_Flags2 |= PLE2_TRANSITION;
  fixture.movie->pi_Periods = 48000;
  fixture.movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
  fixture.movie->pi_FrameRate = 25.0;
  ShotLengthDialog dialog(fixture.movie, photo, mode, &fixture.owner);
  ASSERT_TRUE(dialog.Create(CObjectLengthDlg::IDD, &fixture.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> ViewShotTable() {
  return {
      {"object-length", "Object length: the display time of a photo (6 s)",
       [](ShotFixture& f, ShotRun& run) { LengthShot(f, run, CObjectLengthDlg::kObjectLength); }},
      {"transition-length", "Object length: the length of the transition after an object (1.5 s)",
       [](ShotFixture& f, ShotRun& run) { LengthShot(f, run, CObjectLengthDlg::kTransitionLength); }},
  };
}

const ShotGroup kViewShots("61-arranger-view", ViewShotTable);

}  // namespace
}  // namespace shots
