// Scene recognition on a recording with hard cuts at known frames: the cuts
// are found where they were made and never on the first analysed frame, the
// candidates are confirmed at four times their reference, objects split at
// their scenes with numbered names, and a cancelled dialog leaves the scene
// markers as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/video/VideoStream.h"
#include "support/ScopedValue.h"
#include "video/engine/FrameSources.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "project/avd/ProjektDescription.h"
#include "project/avd/VideoDescription.h"
#include "project/load/TakeFiles.h"
#include "support/TestSupport.h"
#include "videofx/scenerecognition/AnalysisFixture.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

using analysistest::kSamplesPerFrame;
using analysistest::Stretch;

// Cuts at frames 50 and 80 (a moving pattern, bars, a still colour, a moving pattern again).
const std::vector<Stretch> kScenes = {
    {"testsrc2", 50}, {"smptebars", 30}, {"color=c=0x3060a0", 40}, {"testsrc", 30}};
// Sum of the stretches above, 50 + 30 + 40 + 30. The cut frames below are the running sums without
// the last, so a change to any stretch length has to be carried into both constants.
constexpr int kFrames = 150;
const std::vector<int> kCutFrames = {50, 80, 120};

// Counts the frames of a run and stops it after `stopAfter` of them.
class CountingListener : public SceneRecognitionListener {
 public:
  // `position` arrives in samples, not frames: frame 50 is reported as 96000 at 1920 samples per
  // frame.
  void OnFrameAnalysed(int32_t position, bool cut) override {
    positions.push_back(position);
    if (cut) cuts.push_back(position);
  }
  // A negative `stopAfter` switches the stop off. With 10, the poll first answers true once ten
  // frames have been recorded.
  bool PumpUntilStop() override { return stopAfter >= 0 && static_cast<int>(positions.size()) >= stopAfter; }
  void ReportProgress(int32_t, int32_t) override {}
  std::vector<int32_t> positions;
  std::vector<int32_t> cuts;
  int stopAfter = -1;
};

// Fixture with one object that shows the whole test recording and a listener hooked into each
// analysis. The name differs from the class under test, `CSceneRecognition`, by the leading C
// alone.
class SceneRecognition : public analysistest::AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    media_ = OpenRecording(analysistest::Recording("scenes.avi", kScenes));
    // A fatal failure here leaves SetUp early and gtest then skips the test body, so the tests can
    // use `media_` and `object_` without checking them. TearDown still runs, and clearing a
    // listener that was never set does no harm.
    ASSERT_NE(media_, nullptr) << "ffmpeg and the media reader are needed";
    object_ = Show(media_, 0, 0, kFrames * kSamplesPerFrame);
    SetSceneRecognitionListener(&listener_);
  }
  void TearDown() override {
    // The listener is a member of the fixture and is registered by raw pointer, so it is unhooked
    // before the base class tears down and the member dies.
    SetSceneRecognitionListener(nullptr);
    AnalysisTest::TearDown();
  }

  std::vector<int32_t> SceneFrames() {
    std::vector<int32_t> out;
    // Integer division drops any remainder, so a marker at 96000 or a few samples later reads as
    // frame 50, while 95999 would read as 49.
    for (int32_t p : PositionsOf(media_, MARKER_SCENE)) out.push_back(p / kSamplesPerFrame);
    return out;
  }

  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
  CountingListener listener_;
};

// Follows the cuts from detection through confirmation to counting. The order inside the loop
// matters, because asking whether a marker is a cut changes the data stored with it.
TEST_F(SceneRecognition, HardCutsAreMarkedOnTheFirstFrameOfTheNewShot) {
  CSceneRecognition recognition;
  recognition.SetObject(object_);
  EXPECT_DOUBLE_EQ(recognition.frameRate, 25.0);
  EXPECT_FLOAT_EQ(recognition.samplesPerFrame, 1920.0f);
  // The end is the start of the last frame and belongs to the range: 149 * 1920 = 286080 still
  // yields 150 frames.
  recognition.AnalyseRange(0, (kFrames - 1) * kSamplesPerFrame, nullptr, false);
  EXPECT_EQ(listener_.positions.size(), static_cast<size_t>(kFrames)) << "every frame of the range is read";
  EXPECT_EQ(SceneFrames(), std::vector<int32_t>(kCutFrames.begin(), kCutFrames.end()));
  std::vector<MarkerListEntry*> markers = MarkersOf(media_, MARKER_SCENE);
  ASSERT_EQ(markers.size(), kCutFrames.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE(kCutFrames[i]);
    const SceneCutInfo* info = SceneCutOf(markers[i]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FrameNumber, kCutFrames[i]);
    EXPECT_EQ(info->Flags, SCENE_POS_FRAMES);
    // 5.0 is the factor of a fresh candidate. This has to be checked before `IsSceneCutMarker`
    // runs below, which leaves 4.0 in the same field.
    EXPECT_DOUBLE_EQ(info->Factor, 5.0);
    // The three channels share a single reference, which is why the threshold below can be taken
    // from red alone.
    EXPECT_EQ(info->RefRed, info->RefGreen);
    EXPECT_EQ(info->RefRed, info->RefBlue);
    // Twice the six-frame reference, at least 15, in two channels or more.
    const int32_t threshold = std::max(2 * info->RefRed, 15);
    // The comparisons add up as 0 or 1 each. With a reference of 10 the threshold is 20; with 5
    // the doubled value is only 10 and the floor of 15 applies.
    EXPECT_GE((info->DiffRed > threshold) + (info->DiffGreen > threshold) + (info->DiffBlue > threshold), 2);
    EXPECT_TRUE(IsSceneCutMarker(markers[i]));
    EXPECT_DOUBLE_EQ(info->Factor, 4.0);
    EXPECT_EQ(GetSceneMarkerPosition(markers[i], media_, 25.0, nullptr), kCutFrames[i] * kSamplesPerFrame);
  }
  EXPECT_EQ(CountSceneCutsInRange(media_, 0, media_->pi_Size), 3);
  // Frames 51 to 119 leave out the cuts at 50 and 120 on either side, so only the one at 80
  // counts.
  EXPECT_EQ(CountSceneCutsInRange(media_, 51 * kSamplesPerFrame, 119 * kSamplesPerFrame), 1);
  EXPECT_EQ(CountSceneCutsInRange(media_, 60 * kSamplesPerFrame, 60 * kSamplesPerFrame), 0);
}

// A reader that passes every call on to another but refuses YUY2 frames, and
// notes the colour format each frame request asked for.
class YuyTwoRefusingReader : public IJXVideoStream {
 public:
  // The wrapper holds its own reference on the inner reader for as long as it lives and gives it
  // back in the destructor. Its own count starts at 1, which belongs to whoever created it.
  explicit YuyTwoRefusingReader(IJXVideoStream* inner) : inner_(inner) { inner_->AddRef(); }
  ~YuyTwoRefusingReader() { inner_->Release(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // Both interfaces are answered with the wrapper itself, so a caller that queries it does not
    // slip past to the inner reader and its YUY2 frames.
    if (riid == IID_IUnknown || riid == IID_IJXVideoStream) {
      *ppv = static_cast<IJXVideoStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because no member may be touched once `delete this` has run.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Open(LPCSTR path, const GUID* subtype, DWORD flags) override { return inner_->Open(path, subtype, flags); }
  HRESULT Close() override { return inner_->Close(); }
  HRESULT BeginFrameRead(DWORD a, DWORD b, DWORD c) override { return inner_->BeginFrameRead(a, b, c); }
  HRESULT EndFrameRead() override { return inner_->EndFrameRead(); }
  HRESULT GetStreamInfo(VideoStreamInfo* info) override { return inner_->GetStreamInfo(info); }
  HRESULT GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) override {
    return inner_->GetTimeInfo(kind, unit, value);
  }
  HRESULT GetFrame(DWORD mode, LONGLONG position, const GUID* subtype, LONG pitch, IJXVideoFrame** frame) override {
    {
      // The lock covers only the note, not the read below, so a slow inner read does not hold up
      // `Asked`.
      std::lock_guard<std::mutex> hold(lock_);
      // A null subtype names no format and is noted as false, the same as any format other than
      // YUY2.
      askedYuy2.push_back(subtype && *subtype == MEDIASUBTYPE_YUY2);
    }
    if (subtype && *subtype == MEDIASUBTYPE_YUY2) {
      *frame = nullptr;
      return E_INVALIDARG;
    }
    return inner_->GetFrame(mode, position, subtype, pitch, frame);
  }
  // Hands out a copy made under the lock, so the caller can go through it after the reader is
  // gone.
  std::vector<bool> Asked() {
    std::lock_guard<std::mutex> hold(lock_);
    return askedYuy2;
  }

 private:
  IJXVideoStream* inner_;
  std::atomic<ULONG> refs_{1};
  std::mutex lock_;
  std::vector<bool> askedYuy2;
};

// Swaps the media's reader for the refusing one during a single run and compares the outcome with
// the plain run: same frame count, same cuts.
TEST_F(SceneRecognition, AReaderThatRefusesYuy2FramesIsReadInItsOwnFormatAndFindsTheSameCuts) {
  void* own = media_->pi_MediaReader;
  auto* refusing = new YuyTwoRefusingReader(GetProjectReader(media_));
  // `pi_MediaReader` is an untyped pointer, so the interface pointer is formed first; that is the
  // type it has to be read back as.
  media_->pi_MediaReader = static_cast<IJXVideoStream*>(refusing);
  CSceneRecognition recognition;
  recognition.SetObject(object_);
  recognition.AnalyseRange(0, (kFrames - 1) * kSamplesPerFrame, nullptr, false);
  // The original reader goes back before the wrapper is released, so the media is never left
  // pointing at a destroyed object. The notes are also fetched before the release, since that may
  // delete the wrapper.
  media_->pi_MediaReader = own;
  const std::vector<bool> asked = refusing->Asked();
  refusing->Release();
  EXPECT_EQ(listener_.positions.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(SceneFrames(), std::vector<int32_t>(kCutFrames.begin(), kCutFrames.end()));
  // One refusal; every frame after it in the reader's own format.
  ASSERT_EQ(asked.size(), static_cast<size_t>(kFrames) + 1);
  EXPECT_TRUE(asked[0]);
  // 150 frames took 151 requests: the first frame was asked for in YUY2, refused and asked for
  // again. The refusal is remembered for the rest of the run instead of being tried on each frame.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), true), 1);
}

// A cut is judged against the frames before it, and the first frame of a run has none.
TEST_F(SceneRecognition, TheFirstFrameOfARunOnlyPrimesTheHistories) {
  CSceneRecognition recognition;
  recognition.SetObject(object_);
  // The run starts on a cut frame: that cut is not marked, the next one is.
  recognition.AnalyseRange(50 * kSamplesPerFrame, 100 * kSamplesPerFrame, nullptr, false);
  // Frames 50 to 100 hold two of the recording's cuts. 50 is the first frame read and goes
  // unmarked, and 120 lies beyond the end.
  EXPECT_EQ(SceneFrames(), std::vector<int32_t>{80});
  EXPECT_EQ(listener_.positions.front(), 50 * kSamplesPerFrame);
  EXPECT_EQ(listener_.positions.back(), 100 * kSamplesPerFrame);
  // A range that ends before it starts reads nothing.
  listener_.positions.clear();
  recognition.AnalyseRange(20 * kSamplesPerFrame, 10 * kSamplesPerFrame, nullptr, false);
  EXPECT_TRUE(listener_.positions.empty());
}

TEST_F(SceneRecognition, EscapeOrTheStopButtonEndsTheRunAtOnce) {
  CSceneRecognition recognition;
  recognition.SetObject(object_);
  listener_.stopAfter = 10;
  recognition.AnalyseRange(0, (kFrames - 1) * kSamplesPerFrame, nullptr, false);
  EXPECT_EQ(listener_.positions.size(), 10u);

  // The listener's stop is switched off and the list emptied, so the second run can be ended by
  // the key alone and its count starts from zero.
  listener_.stopAfter = -1;
  listener_.positions.clear();
  // The key is already down when the run starts, yet one frame is still analysed, so the stop
  // takes effect after a frame and not before the first.
  JxInputKey(VK_ESCAPE, true);
  recognition.AnalyseRange(0, (kFrames - 1) * kSamplesPerFrame, nullptr, false);
  JxInputKey(VK_ESCAPE, false);
  EXPECT_EQ(listener_.positions.size(), 1u);
  // A run ended with Escape does not leave the object reporting itself as cancelled once the key
  // is up again.
  EXPECT_FALSE(recognition.IsCancelled());
}

// A marker is confirmed when at least two channels lie strictly above the larger of four times the
// reference and 15. A reference of 10 gives 40, so 41 passes and 40 does not; a reference of 3
// gives only 12, so 15 applies.
TEST_F(SceneRecognition, CandidatesCountOnlyAtFourTimesTheirReference) {
  struct Case {
    int32_t diffs[3];
    int32_t ref;
    bool cut;
  } cases[] = {
      {{41, 41, 0}, 10, true},    // threshold 40
      {{40, 40, 40}, 10, false},  // a candidate at twice, not at four times
      {{16, 16, 0}, 0, true},     // idle reference: 15
      {{15, 90, 15}, 0, false},   // one channel alone
      {{90, 0, 90}, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.diffs[0] << "/" << c.diffs[1] << "/" << c.diffs[2] << " ref " << c.ref);
    // Filled by position: difference and reference alternate for the three channels, then come
    // factor, frame number and flags. A reordered struct would still compile here and test the
    // wrong values.
    SceneCutInfo info{c.diffs[0], c.ref, c.diffs[1], c.ref, c.diffs[2], c.ref, 5.0, 10, SCENE_POS_FRAMES, 0};
    MarkerListEntry* marker = AddSceneMarker(media_, 10 * kSamplesPerFrame, &info);
    ASSERT_NE(marker, nullptr);
    // Runs before the factor is read below, because this call turns the 5.0 given above into 4.0,
    // for a rejected candidate as well as a confirmed one.
    EXPECT_EQ(IsSceneCutMarker(marker), c.cut);
    EXPECT_DOUBLE_EQ(SceneCutOf(marker)->Factor, 4.0);
    EXPECT_EQ(CountSceneCutsInRange(media_, 0, media_->pi_Size), c.cut ? 1 : 0);
    // Only confirmed markers are copied into the movie.
    object_->ple_Flags |= PLE_SELECTED;
    RebuildArrangementSceneMarkers(movie_);
    // The second case expects none right after the first case produced one, so the rebuild must
    // also drop copies made earlier, not just add new ones.
    EXPECT_EQ(PositionsOf(movie_, MARKER_SCENE).size(), c.cut ? 1u : 0u);
    // The media's markers are removed so that the counts of the next case start from nothing.
    DeleteSceneMarkersInRange(media_, 0, media_->pi_Size, false);
  }
}

TEST_F(SceneRecognition, MarkerPositionsComeFromFramesOrMilliseconds) {
  SceneCutInfo frames{50, 0, 50, 0, 50, 0, 5.0, 40, SCENE_POS_FRAMES, 0};
  // The marker is added at 0 while its cut data says frame 40. The position returned below
  // therefore comes from the cut data, not from where the marker was put.
  MarkerListEntry* a = AddSceneMarker(media_, 0, &frames);
  EXPECT_EQ(GetSceneMarkerPosition(a, media_, 25.0, nullptr), 40 * kSamplesPerFrame);
  // 1610 ms is 77280 samples, snapped down to the frame it lies in: 40 frames = 76800.
  SceneCutInfo ms{50, 0, 50, 0, 50, 0, 5.0, 1610, 0, 0};
  MarkerListEntry* b = AddSceneMarker(media_, 0, &ms);
  EXPECT_EQ(GetSceneMarkerPosition(b, media_, 25.0, nullptr), 76800);
  SceneCutInfo late{50, 0, 50, 0, 50, 0, 5.0, 1650, 0, 0};
  MarkerListEntry* c = AddSceneMarker(media_, 0, &late);
  // 1650 ms is 79200 samples, or 41.25 frames, which snaps down to 41 * 1920 = 78720.
  EXPECT_EQ(GetSceneMarkerPosition(c, media_, 25.0, nullptr), 78720);
  // In a movie, a marker of an object at 10 s is shifted by the object's place.
  object_->ple_StartZeit += 10 * analysistest::kRate;
  object_->ple_EndZeit += 10 * analysistest::kRate;
  // The object shows its recording from sample 0, so the sum is simply its place plus the
  // marker's: 480000 + 76800 = 556800.
  EXPECT_EQ(GetSceneMarkerPosition(a, movie_, 25.0, object_), 10 * analysistest::kRate + 40 * kSamplesPerFrame);
  // The search is strictly after the given position: `a` and `b` both sit at 76800 and are passed
  // over, and `c` at 78720 is the first match.
  EXPECT_EQ(FindSceneMarkerAfter(media_, 76800, 25.0, nullptr), c);
  EXPECT_EQ(GetSceneMarkerPosition(nullptr, media_, 25.0, nullptr), 0);
}

// Three inner cuts make four pieces. The extra marker at frame 0 checks that a cut on the object's
// edge yields no empty piece and uses up no number.
TEST_F(SceneRecognition, SplittingMakesOneNumberedObjectPerSceneAndSkipsTheObjectsEdges) {
  CSceneRecognition recognition;
  recognition.SetObject(object_);
  recognition.AnalyseRange(0, (kFrames - 1) * kSamplesPerFrame, nullptr, false);
  // A confirmed cut at the object's very start is no split.
  SceneCutInfo edge{90, 0, 90, 0, 90, 0, 5.0, 0, SCENE_POS_FRAMES, 0};
  AddSceneMarker(media_, 0, &edge);
  // The recording's sound, linked below the picture.
  PlayListEntry* below = AddObject(Track(movie_, 1), 0, kFrames * kSamplesPerFrame, NewSource(SF_WAVE));
  below->ple_StartSample = 0;
  below->ple_EndSample = kFrames * kSamplesPerFrame;
  // The shared group number is what links the sound to the picture, so that a split of one reaches
  // the other.
  below->ple_GroupId = object_->ple_GroupId = 7;

  SplitObjectAtScenes(object_, object_->ple_StartSample, object_->ple_EndSample, 25.0, false);
  std::vector<PlayListEntry*> pieces = ObjectsOnTrack(0);
  ASSERT_EQ(pieces.size(), 4u);
  const char* names[] = {"Holiday001", "Holiday002", "Holiday003", "Holiday004"};
  // One entry more than there are pieces, so piece `i` runs from `bounds[i]` to `bounds[i + 1]`
  // and the last one ends at frame 150.
  const int32_t bounds[] = {0, 50, 80, 120, kFrames};
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(pieces[i]->ple_Name, names[i]);
    EXPECT_EQ(pieces[i]->ple_StartZeit, bounds[i] * kSamplesPerFrame);
    EXPECT_EQ(pieces[i]->ple_EndZeit, bounds[i + 1] * kSamplesPerFrame);
    // The start in the source moves along with the start on the timeline. Both are equal here
    // because the object began at 0 in each; a piece with only its place changed would replay the
    // opening of the recording.
    EXPECT_EQ(pieces[i]->ple_StartSample, bounds[i] * kSamplesPerFrame);
  }
  EXPECT_EQ(pieces[0], object_) << "the object keeps the first scene";
  // The linked object below is cut with it.
  EXPECT_EQ(ObjectsOnTrack(1).size(), 4u);
  // The movie shows the object's confirmed cuts, the one at its start included.
  EXPECT_EQ(PositionsOf(movie_, MARKER_SCENE).size(), 4u);
}

// Saves the scenes to disk, reads each take back and then checks two ways of getting none: a media
// without cuts and a file cut short.
TEST_F(SceneRecognition, EachSceneIsSavedAsATakeThatReadsBack) {
  CSceneRecognition recognition;
  recognition.SetObject(object_);
  recognition.AnalyseRange(0, (kFrames - 1) * kSamplesPerFrame, nullptr, false);
  PlayListEntry* below = AddObject(Track(movie_, 1), 0, kFrames * kSamplesPerFrame, NewSource(SF_WAVE));
  below->ple_StartSample = 0;
  below->ple_EndSample = kFrames * kSamplesPerFrame;
  below->ple_GroupId = object_->ple_GroupId = 3;
  const std::string folder = jxtest::ScratchDir("takes").string();
  // The explorer is shown the takes' folder, without its trailing separator.
  static std::vector<std::string> browsed;
  // The list is static so that the callback needs no capture. It outlives the test, so it is
  // emptied in case the test runs more than once in a process.
  browsed.clear();
  // A copy of the shared services, put back after the last save so that later tests do not call
  // the recording callback.
  const SceneTakeServices saved = SceneTakeServiceSlot().Get();
  SceneTakeServiceSlot().Update(
      [](SceneTakeServices& s) { s.browseExplorerTo = [](const std::string& f) { browsed.push_back(f); }; });
  EXPECT_EQ(SaveScenesAsTakes(object_, media_, 0, media_->pi_Size, (folder + "/").c_str()), 4);
  EXPECT_EQ(browsed, std::vector<std::string>{folder});
  // The first take carries the recording's plain name and numbering starts with the second at 000,
  // so the number in a file name is two behind the scene counted from one.
  const std::vector<std::string> names = {"scenes.tak", "scenes000.tak", "scenes001.tak", "scenes002.tak"};
  const int32_t bounds[] = {0, 50, 80, 120, kFrames};
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    TakeFile take;
    ASSERT_TRUE(ReadTakeFile((folder + "/" + names[i]).c_str(), &take));
    // "scenes.avi" has ten characters; only the end is compared because the folder depends on the
    // machine.
    EXPECT_EQ(take.mediaPath.substr(take.mediaPath.size() - 10), "scenes.avi");
    ASSERT_EQ(take.objects.size(), 2u) << "the picture and its sound";
    EXPECT_EQ(take.objects[0]->ple_StartSample, bounds[i] * kSamplesPerFrame);
    EXPECT_EQ(take.objects[0]->ple_EndSample, bounds[i + 1] * kSamplesPerFrame);
    // The objects in a take keep their place in the movie: the second take starts at 96000, not at
    // 0.
    EXPECT_EQ(take.objects[0]->ple_StartZeit, bounds[i] * kSamplesPerFrame);
    EXPECT_EQ(take.objects[1]->ple_StartSample, bounds[i] * kSamplesPerFrame);
    EXPECT_EQ(take.objects[1]->ple_EndZeit, bounds[i + 1] * kSamplesPerFrame);
    FreeTakeFile(&take);
  }
  // The object keeps its own span.
  EXPECT_EQ(object_->ple_StartSample, 0);
  EXPECT_EQ(object_->ple_EndSample, kFrames * kSamplesPerFrame);
  EXPECT_EQ(below->ple_EndZeit, kFrames * kSamplesPerFrame);
  // No cut, no take; a damaged file reads as none.
  DeleteSceneMarkersInRange(media_, 0, media_->pi_Size, false);
  EXPECT_EQ(SaveScenesAsTakes(object_, media_, 0, media_->pi_Size, folder.c_str()), 0);
  EXPECT_EQ(browsed.size(), 1u) << "no take, no folder shown";
  SceneTakeServiceSlot().Update([&](SceneTakeServices& s) { s = saved; });
  const std::string broken = folder + "/broken.tak";
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(folder + "/" + names[1]);
  // Half the bytes of a valid take keep its beginning intact, so the reader has to notice the
  // missing end and must not hand back the objects it had read until then.
  bytes.resize(bytes.size() / 2);
  FILE* f = std::fopen(broken.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  TakeFile take;
  EXPECT_FALSE(ReadTakeFile(broken.c_str(), &take));
  EXPECT_TRUE(take.objects.empty());
}

// The dialog is replaced by a function that changes the markers and then answers as the user
// would: false for Cancel, true for OK.
TEST_F(SceneRecognition, CancelRestoresTheSceneMarkersAndTheirCutDataAndWritesThemDown) {
  // Nearly every field has a value of its own, down to the last one, so a field lost or swapped on
  // the way back shows up in the byte comparison.
  SceneCutInfo kept{33, 4, 34, 4, 35, 4, 4.0, 60, SCENE_POS_FRAMES, 0x1234};
  AddSceneMarker(media_, 60 * kSamplesPerFrame, &kept);
  static ProjektInfo* media;
  static PlayListEntry* seen;
  media = media_;
  // The "dialog": a new detection and a deleted marker, then Cancel.
  SceneDialogRunner before = SetSceneDialogRunner([](PlayListEntry* object) {
    seen = object;
    DeleteSceneMarkersInRange(media, 0, media->pi_Size, false);
    CSceneRecognition recognition;
    recognition.SetObject(object);
    // This run alone would leave markers at frames 50 and 80 and none at 60, so the single marker
    // found afterwards can only come from the restore.
    recognition.AnalyseRange(0, 100 * kSamplesPerFrame, nullptr, false);
    return false;
  });
  RunSceneRecognition(object_);
  SetSceneDialogRunner(before);
  EXPECT_EQ(seen, object_);
  std::vector<MarkerListEntry*> markers = MarkersOf(media_, MARKER_SCENE);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->mle_StartSample, 60 * kSamplesPerFrame);
  ASSERT_NE(SceneCutOf(markers[0]), nullptr);
  EXPECT_EQ(std::memcmp(SceneCutOf(markers[0]), &kept, sizeof kept), 0);

  // The description file beside the recording holds the marker and its cut data.
  VideoDescription description;
  // Read from disk, not from memory, which shows that the cancel also wrote the restored markers
  // out.
  ASSERT_TRUE(ReadVideoDescriptionFile(GetProjektDescriptionPath(media_).c_str(), &description));
  ASSERT_EQ(description.Markers.size(), 1u);
  EXPECT_EQ(description.Markers[0].StartSample, 60 * kSamplesPerFrame);
  ASSERT_TRUE(description.Markers[0].HasSceneCut);
  EXPECT_EQ(std::memcmp(description.Markers[0].SceneCut, &kept, sizeof kept), 0);

  // OK keeps what the dialog did.
  before = SetSceneDialogRunner([](PlayListEntry*) {
    // The marker deleted here is the one the cancel brought back, so an empty list at the end
    // proves that OK restores nothing.
    DeleteSceneMarkersInRange(media, 0, media->pi_Size, false);
    return true;
  });
  RunSceneRecognition(object_);
  SetSceneDialogRunner(before);
  EXPECT_TRUE(MarkersOf(media_, MARKER_SCENE).empty());
}

// The check answers 0 for a usable object, 1 when the reader cannot describe its stream, 2 without
// a source, 3 for a looping object and 4 for none at all.
TEST_F(SceneRecognition, OnlyAnObjectWithAReaderThatDescribesItsStreamCanBeAnalysed) {
  std::vector<std::string> shown;
  // Takes the place of the message box: it notes the text and answers at once. It refers to the
  // local list, so the earlier presenter has to be back before the test returns.
  RequesterPresenter saved = SetRequesterPresenter([&](const RequesterRequest& r) {
    shown.push_back(r.text);
    return 1;
  });
  EXPECT_EQ(CheckSceneRecognitionObject(object_), 0);
  EXPECT_EQ(CheckSceneRecognitionObject(nullptr), 4);
  auto* refusing = new mediatest::ScriptedReader();
  refusing->infoResult = E_FAIL;
  ProjektInfo* silent = MediaWithReader(refusing);
  PlayListEntry* other = Show(silent, 0, 0, 1000);
  EXPECT_EQ(CheckSceneRecognitionObject(other), 1);
  other->ple_SourceProjekt = nullptr;
  EXPECT_EQ(CheckSceneRecognitionObject(other), 2);
  other->ple_Loop = 1;
  // The source is still missing at this point, which alone gave 2 above. The answer 3 shows that
  // looping is tested before the source.
  EXPECT_EQ(CheckSceneRecognitionObject(other), 3) << "a looping object is refused first";
  other->ple_SourceProjekt = silent;
  RunSceneRecognition(other);
  // One message in all: the direct checks above stayed silent and only `RunSceneRecognition` tells
  // the user.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "No video object has been marked to start scene recognition.");
  SetRequesterPresenter(saved);
}

}  // namespace

namespace {

// The frame size of the media's reader while the run reads its frames.
class SizeListener : public SceneRecognitionListener {
 public:
  explicit SizeListener(ProjektInfo* media) : media_(media) {}
  void OnFrameAnalysed(int32_t position, bool cut) override {
    VideoStreamInfo info{};
    info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    // The query is made from inside the run, so it shows the reader as the analysis uses it. A
    // failed query adds nothing, so a full list also means that each one succeeded.
    if (ReadProjectReaderInfo(media_, &info)) kinds.push_back(info.vsi_Kind);
    if (cut) cuts.push_back(position);
  }
  bool PumpUntilStop() override { return false; }
  void ReportProgress(int32_t, int32_t) override {}
  std::vector<DWORD> kinds;
  std::vector<int32_t> cuts;

 private:
  ProjektInfo* media_;
};

TEST_F(SceneRecognition, ADvRecordingIsAnalysedThroughItsOwnReaderModeAndKeepsTheProgramsAfterwards) {
  // 25 frames of each source at the DV format's PAL size.
  const std::string path = readerfix::FfmpegFixture(
      "scenes.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1", "-f", "lavfi", "-i",
                    "smptebars=size=720x576:rate=25:duration=1", "-filter_complex", "[0][1]concat=n=2:v=1:a=0[out]",
                    "-map", "[out]", "-c:v", "dvvideo", "-pix_fmt", "yuv420p", "-f", "dv"});
  ProjektInfo* dv = OpenRecording(path);
  ASSERT_NE(dv, nullptr) << "ffmpeg's DV writer and the media reader are needed";
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_TRUE(ReadProjectReaderInfo(dv, &info));
  // Without this the rest would pass on an ordinary reader and say nothing about DV.
  ASSERT_EQ(info.vsi_Kind, VIDS_KIND_DV);
  // Applies to this test only; the earlier setting returns when the variable goes out of scope.
  jxtest::ScopedValue<int32_t> precision(ProgramSettings.RealtimePrecision, 1);
  PlayListEntry* object = Show(dv, 0, 0, 50 * kSamplesPerFrame, "Tape.dv");
  SizeListener listener(dv);
  SetSceneRecognitionListener(&listener);
  CSceneRecognition recognition;
  recognition.SetObject(object);
  recognition.AnalyseRange(0, 49 * kSamplesPerFrame, nullptr, false);
  // The fixture's listener takes over again before the local one is destroyed, so no pointer to a
  // dead object stays registered.
  SetSceneRecognitionListener(&listener_);
  ASSERT_EQ(listener.kinds.size(), 50u);
  // The one hard cut is found on the first frame of the bars.
  EXPECT_EQ(listener.cuts, std::vector<int32_t>{25 * kSamplesPerFrame});
  // The reader reads on afterwards, as the program opens it.
  ASSERT_TRUE(ReadProjectReaderInfo(dv, &info));
  EXPECT_EQ(info.vsi_Kind, VIDS_KIND_DV);
  // After the analysis an ordinary read through the same media must still deliver a frame. The
  // caller owns the reference it gets and releases it below.
  IJXVideoFrame* frame = ReadObjectVideoFrame(dv, 0, 0, object);
  EXPECT_NE(frame, nullptr);
  if (frame) frame->Release();
}

}  // namespace
