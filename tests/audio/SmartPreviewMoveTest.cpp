// An arrangement previewed into a movie hands its objects over: they move to
// the insert position on the movie's tracks, and a MIDI object takes the
// movie's own MIDI project of its file instead of the arrangement's.
#include <gtest/gtest.h>

#include "audio/MovieFixture.h"
#include "audio/preview/SmartPreviewObject.h"
#include "core/memory/MinList.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"

namespace audiotest {
namespace {

class SmartPreviewMoveTest : public MovieTest {
 protected:
  // A MIDI project of the file `name`, kept in the movie's MIDI list.
  ProjektInfo* MidiProject(ProjektInfo* owner, const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = 1000;
    params.npp_Flags |= NPP_NOT_LISTED;  // the movie's MIDI list holds it, and frees it with the movie
    ProjektInfo* midi = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!midi) return nullptr;
    reinterpret_cast<SampleInfo*>(midi->pi_SampleInfoList.mlh_Head)->si_Kind |= SF_MIDI;
    AddTail(&owner->pi_MidiProjectList, &midi->pi_MinNode, &owner->pi_MidiProjects);
    return midi;
  }
};

TEST_F(SmartPreviewMoveTest, AMovedMidiObjectTakesTheMoviesOwnMidiProject) {
  ASSERT_TRUE(NewMovie(2, 200000));
  ProjektInfo* target = movie_;
  ProjektInfo* targetMidi = MidiProject(target, "song.mid");
  ASSERT_TRUE(targetMidi);
  // The previewed arrangement: one MIDI object and one sound object.
  ProjektInfo* held = NewMovie(2, 200000);
  ASSERT_TRUE(held);
  movie_ = target;
  ProjektInfo* heldMidi = MidiProject(held, "song.mid");
  ASSERT_TRUE(heldMidi);
  SampleInfo* heldTracks[2] = {reinterpret_cast<SampleInfo*>(held->pi_SampleInfoList.mlh_Head), nullptr};
  heldTracks[1] = reinterpret_cast<SampleInfo*>(heldTracks[0]->si_MinNode.mln_Succ);
  PlayListEntry* midiObject = CreatePlayListEntry(__FILE__, __LINE__, false);
  midiObject->ple_StartZeit = 500;
  midiObject->ple_EndZeit = midiObject->ple_TempEndZeit = 1500;
  midiObject->ple_SourceProjekt = heldMidi;
  midiObject->ple_SourceSample = reinterpret_cast<SampleInfo*>(heldMidi->pi_SampleInfoList.mlh_Head);
  LockSample(midiObject->ple_SourceSample);
  AddTail(&heldTracks[0]->si_PlayListEntryList, &midiObject->ple_MinNode, &heldTracks[0]->si_PlayListEntries);

  // The arrangement is closed by the move; the program's playback frees a
  // movie's mixer with it, which this fixture does not install.
  FreeProjectMixer(held);
  CSmartPreviewObject preview;
  preview.m_PreviewProject = held;
  preview.m_TargetProject = target;
  preview.m_TargetTrack = Track(0);
  preview.m_InsertPosition = 48000;
  EXPECT_EQ(midiObject, preview.MoveArrangementObjects(RGB(1, 2, 3), RGB(4, 5, 6)));
  EXPECT_EQ(Track(0), [&] {
    for (int32_t i = 0; i < 2; ++i)
      for (PlayListEntry* o : ObjectsOf(Track(i)))
        if (o == midiObject) return Track(i);
    return static_cast<SampleInfo*>(nullptr);
  }());
  EXPECT_EQ(48000, midiObject->ple_StartZeit);
  EXPECT_EQ(targetMidi, midiObject->ple_SourceProjekt) << "the movie's own MIDI project of the file";
  EXPECT_EQ(reinterpret_cast<SampleInfo*>(targetMidi->pi_SampleInfoList.mlh_Head), midiObject->ple_SourceSample);
  // The emptied arrangement was closed with its own MIDI project.
  EXPECT_EQ(nullptr, preview.m_PreviewProject);
}

}  // namespace
}  // namespace audiotest
