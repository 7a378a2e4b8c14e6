// Movies and media projects for the range edit tests: the arrangement
// fixture with the sample engine, the edit services and a shell that
// closes projects (the clipboards are thrown away through it).
#pragma once

#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "model/media/MediaProjekts.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "support/ModelServiceSets.h"

// Media projects made here go into projekts_, which the tear-down of the base fixture relies on. A
// test that obtains a project some other way has to add it there or delete it itself.
class RangeEditTest : public ArrangementTest {
 public:
  // Start and end of an object on the time line, with the end not included: {0, 100} and {100,
  // 200} touch without overlapping.
  struct Span {
    int32_t start, end;
    bool operator==(const Span& other) const { return start == other.start && end == other.end; }
  };

 protected:
  void SetUp() override {
    // Setting services returns the previous ones, so they are swapped out and straight back in to
    // get a copy for TearDown.
    savedBase_ = SetProgramBaseServices({});
    SetProgramBaseServices(savedBase_);
    InstallServices(kSampleEngineServices);
    ArrangementTest::SetUp();
    // Installed before and after the base set-up: the engine is there while that set-up runs, and
    // it is in place afterwards whatever the set-up installed.
    InstallServices(kSampleEngineServices);
    ModelServiceSets model = CurrentModelServiceSets();
    model.shell.closeProjekt = [](ProjektInfo* projekt) { DeleteProjekt(projekt); };
    ExchangeModelServiceSets(model);
  }
  void TearDown() override {
    // The clipboards outlast a single edit, so both kinds are deleted here. A test that expects an
    // empty clipboard depends on this. It happens before the base tear-down and before the old
    // services return.
    for (int32_t kind : {PROJEKT_MEDIA, PROJEKT_MOVIE})
      if (ProjektInfo* clip = GetClipboardProjekt(kind)) DeleteProjekt(clip);
    ArrangementTest::TearDown();
    SetProgramBaseServices(savedBase_);
  }

  // A media project of memory tracks, 16 bits, one channel.
  ProjektInfo* NewMedia(int32_t frames, int32_t tracks = 1, const char* name = "media.wav") {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = tracks;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_SampleRate = 48000;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    // Created without overviews, so tests that need one must create their media differently.
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (media) projekts_.push_back(media);
    return media;
  }

  // Writes the position modulo 30000, which stays below the 16-bit maximum of 32767. After an edit
  // a value thus tells where its element came from, for tracks up to 30000 long. A failed pointer
  // marks the test as failed but leaves only this helper, so the caller runs on.
  static void FillRamp(SampleInfo* track) {
    VPointer* pointer = CreateSampleVPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
    ASSERT_NE(nullptr, pointer);
    for (int64_t i = 0; i < track->si_Length; ++i) WriteVPointerSample(pointer, static_cast<float>(i % 30000));
    FreeVPointer(pointer, __FILE__, __LINE__);
  }

  // Fractions are cut off, which suits the whole numbers of FillRamp. If no pointer can be made
  // the result is empty, so callers check the size before indexing.
  static std::vector<int32_t> ReadElements(SampleInfo* track) {
    std::vector<int32_t> values;
    VPointer* pointer = CreateSampleVPointer(track, 0, VP_READ, __FILE__, __LINE__);
    if (!pointer) return values;
    for (int64_t i = 0; i < track->si_Length; ++i)
      values.push_back(static_cast<int32_t>(ReadVPointerSampleAsFloat(pointer)));
    FreeVPointer(pointer, __FILE__, __LINE__);
    return values;
  }

  // An object of a movie that plays [sourceStart, sourceStart + length) of a
  // media project's track.
  static PlayListEntry* AddMediaObject(SampleInfo* track, int32_t start, int32_t end, ProjektInfo* media,
                                       int32_t sourceStart, int32_t mediaTrack = 0) {
    PlayListEntry* object = AddObject(track, start, end, Track(media, mediaTrack), sourceStart);
    // AddObject sets the source track; the project that owns it has to be entered separately,
    // because the edits look for users of a media project through it.
    object->ple_SourceProjekt = media;
    return object;
  }

  static void SetRange(ProjektInfo* projekt, int32_t left, int32_t right) {
    projekt->pi_RangeInfo.ri_Left = left;
    projekt->pi_RangeInfo.ri_Right = right;
  }

  static MarkerListEntry* AddMarker(ProjektInfo* projekt, int32_t type, int32_t pos) {
    CursorPosition at{pos, nullptr};
    return NewCursorEntry(projekt, type, &at, nullptr);
  }

  // The positions of the markers of a type, in list order.
  static std::vector<int32_t> MarkerPositions(ProjektInfo* projekt, int32_t type) {
    std::vector<int32_t> positions;
    // The loop stops at the node without a successor, so the list's tail is not read as a marker.
    for (MinNode* node = GetHead(&projekt->pi_CursorList); node && node->mln_Succ; node = GetSucc(node)) {
      auto* marker = reinterpret_cast<MarkerListEntry*>(node);
      if (marker->mle_Type == type) positions.push_back(marker->mle_StartSample);
    }
    return positions;
  }

  static std::vector<Span> Spans(SampleInfo* track) {
    std::vector<Span> spans;
    for (PlayListEntry* object : ObjectsOf(track)) spans.push_back({object->ple_StartZeit, object->ple_EndZeit});
    return spans;
  }

  ProgramBaseServices savedBase_;
};

// Lets a failed comparison print spans as [0,100) instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const RangeEditTest::Span& span) {
  return out << "[" << span.start << "," << span.end << ")";
}
