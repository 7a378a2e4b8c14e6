/*
 * Decodes the frames of a source range on helper threads, compares each readable one with the
 * readable one before it and stores a scene marker with its measured differences in the media
 * project. A marker is at first a candidate; IsSceneCutMarker decides from the stored numbers
 * whether it counts as a cut, so the sensitivity can change without decoding again. Confirmed cuts
 * are copied into the movie at arrangement positions, where splitting and take saving can use
 * them. The command takes a backup of the media's markers, runs the dialog and puts the backup
 * back on cancel. The listener and the dialog runner are process-wide pointers that change how a
 * run polls, locks and reports.
 */
#include "videofx/scenerecognition/SceneRecognition.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/playback/PlaybackCommands.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "formats/services/FormatServices.h"
#include "formats/video/FrameAccess.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/ImportMedia.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "platform/ui/User.h"
#include "project/avd/ProjektDescription.h"
#include "project/load/TakeFiles.h"
#include "project/names/SideFileNames.h"
#include "records/Ranges.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaReaders.h"
#include "videofx/scenerecognition/SceneRecognitionDialog.h"

namespace {

// Null means no dialog is listening: a run then polls only the Escape key and does not take the
// reader lock around its own work on a frame.
SceneRecognitionListener* g_listener = nullptr;
SceneDialogRunner g_dialogRunner = nullptr;

// The cast requires the list node to lie at the very start of the marker entry. A null node stays
// null, which is how the marker loops below find their end.
MarkerListEntry* MarkerOfNode(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }
MarkerListEntry* FirstMarker(ProjektInfo* project) {
  return project ? MarkerOfNode(FirstNode(&project->pi_CursorList)) : nullptr;
}
MarkerListEntry* NextMarker(MarkerListEntry* marker) {
  return marker ? MarkerOfNode(NextNode(&marker->mle_MinNode)) : nullptr;
}

bool EscapeDown() { return shell::IsKeyDown(VK_ESCAPE); }

bool IsArrangementProject(const ProjektInfo* project) { return project && project->pi_Type == PROJEKT_MOVIE; }

// The fallback rate keeps position arithmetic usable for a missing project or one whose rate is
// zero or negative.
double ProjectRate(const ProjektInfo* project) {
  return project && project->pi_Periods > 0 ? project->pi_Periods : 44100.0;
}

// The frame rate of the object's media reader, 0 when it cannot be read.
double ReaderFrameRate(ProjektInfo* media) {
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  // Written as a negated comparison so that a NaN rate is refused along with zero and negative
  // ones.
  if (!ReadProjectReaderInfo(media, &info) || !(info.vsi_FrameRate > 0)) return 0;
  return info.vsi_FrameRate;
}

// For the time of an analysis, a DV reader that the program opens in
// another mode is opened in mode 4 with RGB 24 frames; afterwards it goes
// back to the program's mode.
class AnalysisReaderMode {
 public:
  static constexpr DWORD kAnalysisMode = 4;
  // Each early return leaves media_ null, so the destructor reopens the reader only when this
  // constructor really changed it. The path is kept because the destructor needs it for the way
  // back.
  explicit AnalysisReaderMode(ProjektInfo* media) {
    VideoStreamInfo info{};
    info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    if (!media || !ReadProjectReaderInfo(media, &info) || info.vsi_Kind != VIDS_KIND_DV ||
        static_cast<DWORD>(GetRealtimePrecisionSetting()) == kAnalysisMode)
      return;
    char path[kProjektPathSize] = {};
    GetMediaProjektPath(media, path, sizeof path);
    if (!path[0]) return;
    path_ = path;
    if (ReopenMediaProjectReader(nullptr, media, path_.c_str(), kAnalysisMode, &MEDIASUBTYPE_RGB24)) media_ = media;
  }
  ~AnalysisReaderMode() {
    if (media_) ReopenMediaProjectReader(nullptr, media_, path_.c_str(), MEDIA_READER_FLAGS_FROM_SETTINGS, &MEDIASUBTYPE_RGB24);
  }
  AnalysisReaderMode(const AnalysisReaderMode&) = delete;
  AnalysisReaderMode& operator=(const AnalysisReaderMode&) = delete;
  bool Reopened() const { return media_ != nullptr; }

 private:
  ProjektInfo* media_ = nullptr;
  std::string path_;
};

// The source range of the object on the source side of the tempo factor.
float TempoFactorOf(PlayListEntry* object, ProjektInfo* movie) {
  // Callers divide by the result, so a factor of zero is taken as unchanged tempo.
  float factor = GetPlayListEntryTempoFactor(object, 0, movie);
  return factor == 0 ? 1.0f : factor;
}

// One analysed frame of a run: its place on the frame grid, its number and
// the time asked of the reader.
struct FrameStep {
  int32_t snapped;
  int64_t frameNumber;
  int64_t timeMs;
};

// Reads the frames of a run ahead and builds their histograms on helper
// threads, so that the next frames decode and are counted while this one is
// compared. Each helper reads the next frame in turn and counts it itself,
// while the frame it just made is still in its core's caches. Asked for YUY2
// frames, a reader packs its decoded planes at a fraction of what a 24-bit
// conversion costs, and the histograms convert only the quarter of the pixels
// they count; a reader that refuses the format is read in its own from then
// on. Frames come out in order. One thread at a time reads through the
// reader: while the run hands control to the dialog (whose monitors read the
// same media), it holds the reader lock and the reading waits.
class FrameReadAhead {
 public:
  // A frame of the run with what the helpers found in it.
  struct Read {
    HRESULT hr = E_FAIL;
    IJXVideoFrame* frame = nullptr;
    bool measured = false;  // a 24-bit RGB or packed 4:2:2 frame, whose histograms were built
    ImageHistograms histograms;
    bool counted = false;
  };

  // `subtype`: the colour format asked of the reader (null: its own).
  FrameReadAhead(IJXVideoStream* reader, const std::vector<FrameStep>& steps, const GUID* subtype)
      : reader_(reader), steps_(steps), subtype_(subtype) {
    // This reference keeps the reader alive for the helpers until the destructor has joined them.
    reader_->AddRef();
    // hardware_concurrency may report 0, which would wrap around in the subtraction below. With 8
    // cores the clamp gives 4 helpers and a depth of 6; with one core it gives 1 helper and a
    // depth of 3.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::clamp<size_t>(cores - 1, 1, kMostHelpers);
    depth_ = helpers + 2;
    // The threads start last, when the depth is set and the locks and the queue exist, because a
    // helper uses them at once.
    for (size_t i = 0; i < helpers; ++i) helpers_.emplace_back([this] { ReadAndCount(); });
  }
  // The owner must not hold the reader lock here: a helper waiting for it could not end, and the
  // join would wait forever. Queued frames are released only after the joins, when no helper can
  // still be filling one.
  ~FrameReadAhead() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Set under the queue lock so that a helper between testing its condition and going to sleep
      // cannot miss the wake-up.
      stop_ = true;
    }
    space_.notify_all();
    for (std::thread& t : helpers_) t.join();
    for (const std::unique_ptr<Read>& r : ready_)
      if (r->frame) r->frame->Release();
    reader_->Release();
  }
  FrameReadAhead(const FrameReadAhead&) = delete;
  FrameReadAhead& operator=(const FrameReadAhead&) = delete;

  // The next step's frame, in order, once its histograms are built; the
  // caller releases its frame.
  std::unique_ptr<Read> Take() {
    std::unique_lock<std::mutex> hold(lock_);
    filled_.wait(hold, [&] { return !ready_.empty() && ready_.front()->counted; });
    std::unique_ptr<Read> r = std::move(ready_.front());
    ready_.pop_front();
    hold.unlock();
    // A place in the queue is free again, so helpers held back by the depth can read on.
    space_.notify_all();
    return r;
  }
  std::mutex& ReaderLock() { return readerLock_; }

 private:
  static constexpr size_t kMostHelpers = 4;

  // The locks nest in one order, reader lock outside and queue lock inside. The first wait gives
  // up the queue lock before the reader lock is requested, so a helper queuing for the reader does
  // not block Take.
  void ReadAndCount() {
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(lock_);
        space_.wait(hold, [&] { return stop_ || next_ >= steps_.size() || ready_.size() < depth_; });
        if (stop_ || next_ >= steps_.size()) return;
      }
      // The reader lock keeps the reads in the order of the steps.
      std::unique_lock<std::mutex> reading(readerLock_);
      Read* r = nullptr;
      size_t i = 0;
      {
        std::lock_guard<std::mutex> hold(lock_);
        // The state is tested again because other helpers may have taken the last steps or filled
        // the queue while this one waited for the reader.
        if (stop_ || next_ >= steps_.size()) return;
        if (ready_.size() >= depth_) continue;  // another helper took the room
        // Claiming the step and appending its entry under one hold of the lock makes the queue
        // order equal the step order. The raw pointer stays valid while the deque changes, because
        // the deque owns pointers and the Read itself does not move.
        i = next_++;
        ready_.push_back(std::make_unique<Read>());
        r = ready_.back().get();
      }
      // The frame stays in the queue until it is counted; nothing else
      // touches it meanwhile.
      if (subtype_) {
        r->hr = VideoReader_GetFrame(reader_, JX_SEEK_MS, steps_[i].timeMs, nullptr, &r->frame, 0, 0, subtype_, 0,
                                     __FILE__, __LINE__);
        if (FAILED(r->hr)) {
          r->hr = GetObjectVideoFrame(reader_, steps_[i].timeMs, &r->frame, i ? 1 : 0, __FILE__, __LINE__);
          // The requested format is dropped only when the reader's own format works for the same
          // step. If both reads fail, the fault is not put down to the format and the next step
          // asks for it again.
          if (SUCCEEDED(r->hr)) subtype_ = nullptr;
        }
      } else {
        r->hr = GetObjectVideoFrame(reader_, steps_[i].timeMs, &r->frame, i ? 1 : 0, __FILE__, __LINE__);
      }
      // Released before counting, so another helper can decode the next frame while this one
      // builds its histograms.
      reading.unlock();
      BITMAPINFOHEADER* dib = SUCCEEDED(r->hr) && r->frame ? r->frame->GetColorLpbi() : nullptr;
      const ImageInfoFrame described = dib ? DescribeImageInfoFrame(dib) : ImageInfoFrame{};
      r->measured = described.format == ImageInfoFormat::Rgb24 || described.format == ImageInfoFormat::Packed422;
      if (r->measured) BuildImageHistograms(described, &r->histograms);
      {
        std::lock_guard<std::mutex> hold(lock_);
        // Setting the flag under the queue lock also publishes the histograms written before it to
        // the thread in Take.
        r->counted = true;
      }
      filled_.notify_all();
    }
  }

  IJXVideoStream* reader_;
  // Held by reference: the caller's vector must outlive this object and stay unchanged while the
  // helpers run.
  const std::vector<FrameStep>& steps_;
  const GUID* subtype_;  // changed only under the reader lock
  size_t depth_ = 3;
  size_t next_ = 0;  // the next step to read
  std::mutex lock_;
  std::condition_variable filled_, space_;
  std::deque<std::unique_ptr<Read>> ready_;
  bool stop_ = false;
  std::mutex readerLock_;
  std::vector<std::thread> helpers_;
};

}  // namespace

void SetSceneRecognitionListener(SceneRecognitionListener* listener) { g_listener = listener; }
SceneRecognitionListener* GetSceneRecognitionListener() { return g_listener; }

// A plain shift without the tempo factor. With an object that starts at 5000 in the arrangement
// and at 1000 in its source, arrangement position 5200 gives source position 1200.
int32_t ArrangementToSourcePos(const PlayListEntry* object, int32_t t) {
  return object->ple_StartSample + t - object->ple_StartZeit;
}
// The exact inverse of the conversion above: source position 1200 gives 5200 again. Positions
// outside the object are converted too, not clamped.
int32_t SourceToArrangementPos(const PlayListEntry* object, int32_t p) {
  return object->ple_StartZeit + p - object->ple_StartSample;
}

// ------------------------------------------------------------ CSceneRecognition

void CSceneRecognition::SetObject(PlayListEntry* object) {
  // The object is stored even when its media has no reader or no readable rate; frameRate and
  // samplesPerFrame then keep their former values. At 44100 samples per second and 25 frames per
  // second, a frame is 1764 samples.
  object_ = object;
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !GetProjectReader(media)) return;
  const double rate = ReaderFrameRate(media);
  if (rate > 0) {
    frameRate = rate;
    samplesPerFrame = static_cast<float>(media->pi_Periods / rate);
  }
}

bool CSceneRecognition::IsCancelled() {
  // When Escape is down, the listener's messages are not pumped for this call.
  if (EscapeDown()) return true;
  return g_listener && g_listener->PumpUntilStop();
}

// Both ends of the range are included. The object, its media and a positive frame length are
// checked first, because the step loop would not advance with a length of zero.
void CSceneRecognition::AnalyseRange(int32_t from, int32_t to, BITMAPINFOHEADER* previewFrame, bool showProgress) {
  if (!object_ || !IsLoadedProjekt(GetProjektOfObject(object_))) return;
  ProjektInfo* media = object_->ple_SourceProjekt;
  if (!media || !GetProjectReader(media) || media->pi_Periods <= 0 || !(samplesPerFrame > 0)) return;
  current.geometryPending = 1;
  // Declared before the read-ahead and therefore destroyed after it: the helpers have ended before
  // the reader is reopened in the program's mode.
  const AnalysisReaderMode readerMode(media);
  (void)EscapeDown();  // a press from before the run does not stop it
  if (showProgress) StartProgressWithText(from, to, GetResString(5221), 0, 0, 0);
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  const double periods = media->pi_Periods;
  std::vector<FrameStep> steps;
  // The position is kept as a double so that fractional frame lengths do not lose their remainder
  // at each step. From 0 to 3528 with 1764 samples per frame this gives three steps: 0, 1764 and
  // 3528.
  for (double p = from; p <= to; p += samplesPerFrame) {
    const int32_t snapped = SnapToFrameGridWithRate(media->pi_Periods, static_cast<int32_t>(p), frameRate, 0.5);
    // The number is rounded to the nearest frame: 1764 / 44100 * 25 + 0.5 is 1.5, stored as frame
    // 1. The time gets one extra millisecond to lie past the frame's start, so a frame starting at
    // 40 ms is requested at 41.
    steps.push_back(FrameStep{snapped, static_cast<int64_t>(p / periods * frameRate + 0.5),
                              static_cast<int64_t>(ProjectSamplesToMs(&time, snapped) + 1)});
  }
  // A preview is filled with the reader's own frames.
  FrameReadAhead ahead(GetProjectReader(media), steps, previewFrame ? nullptr : &MEDIASUBTYPE_YUY2);
  for (size_t i = 0; i < steps.size(); ++i) {
    const double p = from + static_cast<double>(i) * samplesPerFrame;
    const int32_t snapped = steps[i].snapped;
    const int64_t frameNumber = steps[i].frameNumber;
    // Taken exactly once per step, which keeps the frames paired with the positions in steps.
    const std::unique_ptr<FrameReadAhead::Read> read = ahead.Take();
    IJXVideoFrame* frame = read->frame;
    // What the dialog does meanwhile may read the media too.
    std::unique_lock<std::mutex> reading(ahead.ReaderLock(), std::defer_lock);
    // Locked only after Take has returned. Waiting in Take with this lock held would stop the
    // helpers from reading the very frame waited for. It is released at the end of the pass, also
    // on a break.
    if (g_listener) reading.lock();
    // A frame that cannot be read is passed over without touching previous, so the next readable
    // frame is compared with the last good one. Progress and the cancel test still run for it.
    if (SUCCEEDED(read->hr) && frame && frame->GetColorLpbi()) {
      BITMAPINFOHEADER* dib = frame->GetColorLpbi();
      if (read->measured)
        current.AnalyseCut(read->histograms, previous);
      else
        current.Analyse(dib, &previous, IMAGEINFO_CUT);
      const bool cut = (current.resultFlags & IMAGEINFO_CUT) != 0;
      if (cut) {
        SceneCutInfo info{};
        info.DiffRed = current.diffRed[0];
        // The three references hold the same value, so their average in IsSceneCutMarker is this
        // value again.
        info.RefRed = current.meanDiff[6];
        info.DiffGreen = current.diffGreen[0];
        info.RefGreen = current.meanDiff[6];
        info.DiffBlue = current.diffBlue[0];
        info.RefBlue = current.meanDiff[6];
        info.Factor = kSceneCandidateFactor;
        info.FrameNumber = frameNumber;
        // Tells GetSceneMarkerPosition to read FrameNumber as a frame count and not as
        // milliseconds.
        info.Flags = SCENE_POS_FRAMES;
        AddSceneMarker(media, snapped, &info);
      }
      if (g_listener) g_listener->OnFrameAnalysed(snapped, cut);
      if (previewFrame) {
        const ImageInfoFrame described = DescribeImageInfoFrame(dib);
        const size_t headerBytes = static_cast<size_t>(described.pixels - reinterpret_cast<const uint8_t*>(dib));
        const ImageInfoFrame target = DescribeImageInfoFrame(previewFrame);
        const size_t targetHeader =
            static_cast<size_t>(target.pixels - reinterpret_cast<const uint8_t*>(previewFrame));
        // Saved because the header copy below overwrites it. It is also the number of pixel bytes
        // copied, so a preview whose biSizeImage is 0 would get a header but no picture.
        const DWORD room = previewFrame->biSizeImage;
        // The preview keeps its own size; only frames of its size fill it.
        if (headerBytes == targetHeader && dib->biWidth == previewFrame->biWidth &&
            dib->biHeight == previewFrame->biHeight && dib->biBitCount == previewFrame->biBitCount) {
          std::memcpy(previewFrame, dib, headerBytes);
          previewFrame->biSizeImage = room;
          std::memcpy(reinterpret_cast<uint8_t*>(previewFrame) + headerBytes, described.pixels, room);
        }
      }
      // The assignment must come before the reset: this frame's measurements become the reference
      // for the next one, and current is then cleared for it.
      previous.Assign(current);
      current.Reset();
    }
    if (frame) frame->Release();
    if (showProgress) SetProgress(static_cast<int32_t>(p), g_listener ? 0 : 1);
    // Tested at the end of the pass, when the frame is released and its marker stored. Markers
    // found before the stop remain.
    if (IsCancelled()) break;
  }
  if (showProgress) EndProgress();
}

// Each pass clears a window around one marker, analyses it again and continues with the first
// marker beyond the window. With 1764 samples per frame, a marker at 17640 gives the window 0 to
// 22932. Markers that share a window are handled in one step, so the step count can end below the
// initial marker count.
void CSceneRecognition::ImproveSceneMarkers() {
  ProjektInfo* media = object_ ? object_->ple_SourceProjekt : nullptr;
  if (!media || !GetProjectReader(media)) return;
  const AnalysisReaderMode readerMode(media);
  const int32_t count = CountSceneMarkers(media);
  if (g_listener) g_listener->ReportProgress(0, count);
  StartProgressWithText(0, count, GetResString(1970), 0, 0, 0);
  int32_t step = 0;
  MarkerListEntry* marker = FirstMarker(media);
  // The list holds markers of other types too, so its first entry need not be a scene marker.
  if (marker && !IsSceneMarker(marker)) marker = NextSceneMarker(marker);
  while (marker) {
    const int32_t a = GetSceneMarkerPosition(marker, media, frameRate, nullptr);
    const int32_t lo = static_cast<int32_t>(std::max(0.0, a - 10.0 * samplesPerFrame));
    const int32_t hi = static_cast<int32_t>(std::min<double>(media->pi_Size, a + 3.0 * samplesPerFrame));
    if (a >= media->pi_Size) {
      DeleteCursorEntry(media, marker);
    } else {
      // The old markers go before the analysis; otherwise a cut found again would stand beside its
      // former marker.
      DeleteSceneMarkersInRange(media, lo, hi, false);
      AnalyseRange(lo, hi, nullptr, false);
    }
    ++step;
    if (g_listener) g_listener->ReportProgress(1, step);
    SetProgress(step, 1);
    // Searched from the start of the list because the entry that marker pointed to has been
    // deleted. Looking beyond hi also keeps the loop from returning to markers it has just
    // created.
    marker = FindSceneMarkerAfter(media, hi, frameRate, nullptr);
  }
  if (g_listener) g_listener->ReportProgress(2, step);
  EndProgress();
}

// ------------------------------------------------------------ markers

MarkerListEntry* AddSceneMarker(ProjektInfo* project, int32_t position, const SceneCutInfo* info) {
  if (!project) return nullptr;
  CursorPosition where{position, ""};
  MarkerListEntry* marker = NewCursorEntry(project, MARKER_SCENE, &where, nullptr);
  if (!marker) return nullptr;
  if (info) {
    if (!marker->mle_SceneCutInfo) marker->mle_SceneCutInfo = std::malloc(kMarkerSceneCutInfoSize);
    if (marker->mle_SceneCutInfo) std::memcpy(marker->mle_SceneCutInfo, info, kMarkerSceneCutInfoSize);
  }
  return marker;
}

bool IsSceneMarker(const MarkerListEntry* marker) { return marker && marker->mle_Type == MARKER_SCENE; }

SceneCutInfo* SceneCutOf(const MarkerListEntry* marker) {
  return marker ? static_cast<SceneCutInfo*>(marker->mle_SceneCutInfo) : nullptr;
}

// The position is clamped first, so the factor stays between 2 and 9; position 60 gives 5.
double SceneFactorOfSensitivity(int32_t position) {
  const int32_t p = std::clamp(position, kSceneSensitivityMin, kSceneSensitivityMax);
  return 11.0 - p / 10.0;
}

int32_t SceneSensitivityOfFactor(double factor) {
  // The small addition keeps rounding errors from costing a whole step: for factor 8.9 the product
  // comes out just below 21 and would otherwise be cut to 20. The clamp below works on the double,
  // before the conversion to an integer could overflow.
  const double p = std::trunc((11.0 - factor) * 10.0 + 1e-9);
  return static_cast<int32_t>(std::clamp(p, static_cast<double>(kSceneSensitivityMin),
                                         static_cast<double>(kSceneSensitivityMax)));
}

// Despite its name this test can write to the marker. With references of 6 and factor 4 the
// threshold is 24, so differences of 30, 25 and 10 confirm the cut because two channels exceed it.
bool IsSceneCutMarker(MarkerListEntry* marker) {
  SceneCutInfo* info = SceneCutOf(marker);
  if (!IsSceneMarker(marker) || !info) return false;
  const int32_t ref = (info->RefRed + info->RefGreen + info->RefBlue) / 3;
  // A factor of the user's inside the fader's range; anything else (a
  // damaged file) falls back to the fixed one.
  const bool own = (info->Flags & SCENE_OWN_FACTOR) && info->Factor >= SceneFactorOfSensitivity(kSceneSensitivityMax) &&
                   info->Factor <= SceneFactorOfSensitivity(kSceneSensitivityMin);
  // This replaces the analysis factor of 5 by 4 in the stored data, so the marker keeps the new
  // value after the call.
  if (!own) info->Factor = kSceneConfirmFactor;
  // The floor of 15 matters in calm material: a reference of 2 at factor 4 would give only 8, and
  // small changes would pass as cuts.
  const int32_t threshold = static_cast<int32_t>(std::max(ref * info->Factor, 15.0));
  const int32_t above =
      (info->DiffRed > threshold ? 1 : 0) + (info->DiffGreen > threshold ? 1 : 0) + (info->DiffBlue > threshold ? 1 : 0);
  return above >= 2;
}

// Compares the stored sample position, not the one derived from the frame number. The factor is
// not checked here; IsSceneCutMarker replaces one outside 2 to 9 when it next tests the marker.
void SetSceneFactorInRange(ProjektInfo* project, int32_t from, int32_t to, double factor) {
  for (MinNode* n = project ? FirstNode(&project->pi_CursorList) : nullptr; n; n = NextNode(n)) {
    auto* m = reinterpret_cast<MarkerListEntry*>(n);
    SceneCutInfo* info = SceneCutOf(m);
    if (!IsSceneMarker(m) || !info || m->mle_StartSample < from || m->mle_StartSample >= to) continue;
    info->Factor = factor;
    info->Flags |= SCENE_OWN_FACTOR;
  }
}

// Cut data take precedence over the stored sample, which is the result only without them or
// without a valid frame rate. A movie's copies keep the source's frame number, so the object is
// needed to bring their position to the arrangement.
int32_t GetSceneMarkerPosition(MarkerListEntry* marker, ProjektInfo* project, double frameRate,
                               const PlayListEntry* object) {
  if (!marker || !project) return 0;
  const SceneCutInfo* info = SceneCutOf(marker);
  int32_t position = marker->mle_StartSample;
  if (info && frameRate > 0) {
    const double periods = ProjectRate(project);
    if (info->Flags & SCENE_POS_FRAMES) {
      // Frame 50 at 44100 samples and 25 frames per second gives 88200.
      position = static_cast<int32_t>(info->FrameNumber * periods / frameRate + 0.5);
    } else {
      const ProjectTimeInfo time = GetProjektTimeInfo(project);
      const int32_t samples = static_cast<int32_t>(ProjectMsToSamples(&time, static_cast<double>(info->FrameNumber)) + 0.5);
      position = SnapToFrameGridWithRate(static_cast<int32_t>(periods), samples, frameRate, 0.5);
    }
  }
  if (object && IsArrangementProject(project))
    position = static_cast<int32_t>(
        views::SnapPositionInActiveView(project, SourceToArrangementPos(object, position), 0.5, 6));
  return position;
}

MarkerListEntry* NextSceneMarker(MarkerListEntry* marker) {
  for (MarkerListEntry* m = NextMarker(marker); m; m = NextMarker(m))
    if (IsSceneMarker(m)) return m;
  return nullptr;
}

// Returns the first match in list order. The position itself is excluded, so callers that want to
// include it pass one less.
MarkerListEntry* FindSceneMarkerAfter(ProjektInfo* project, int32_t position, double frameRate,
                                      const PlayListEntry* object) {
  for (MarkerListEntry* m = FirstMarker(project); m; m = NextMarker(m))
    if (IsSceneMarker(m) && GetSceneMarkerPosition(m, project, frameRate, object) > position) return m;
  return nullptr;
}

MarkerListEntry* FindSceneCutAfter(ProjektInfo* project, int32_t position, double frameRate,
                                   const PlayListEntry* object) {
  for (MarkerListEntry* m = FirstMarker(project); m; m = NextMarker(m))
    if (IsSceneMarker(m) && GetSceneMarkerPosition(m, project, frameRate, object) > position && IsSceneCutMarker(m))
      return m;
  return nullptr;
}

void DeleteSceneMarkersInRange(ProjektInfo* project, int32_t from, int32_t to, bool redraw) {
  if (!project) return;
  for (MarkerListEntry* m = FirstMarker(project); m;) {
    // The successor is fetched first because the current entry may be deleted in the next
    // statement.
    MarkerListEntry* next = NextMarker(m);
    if (IsSceneMarker(m) && m->mle_StartSample >= from && m->mle_StartSample <= to) DeleteCursorEntry(project, m);
    m = next;
  }
  if (redraw) views::DrawMarkerInAllViews(project);
}

// Both ends are included, but an empty or reversed range gives 0. Counting confirms the markers in
// the range and so may rewrite their factors.
int32_t CountSceneCutsInRange(ProjektInfo* project, int32_t from, int32_t to) {
  if (!project || from >= to) return 0;
  int32_t count = 0;
  for (MarkerListEntry* m = FirstMarker(project); m; m = NextMarker(m))
    if (IsSceneMarker(m) && m->mle_StartSample >= from && m->mle_StartSample <= to && IsSceneCutMarker(m)) ++count;
  return count;
}

int32_t CountSceneMarkers(ProjektInfo* project) {
  int32_t count = 0;
  for (MarkerListEntry* m = FirstMarker(project); m; m = NextMarker(m))
    if (IsSceneMarker(m)) ++count;
  return count;
}

bool HasSceneMarkers(ProjektInfo* project) { return CountSceneMarkers(project) > 0; }

bool AnyObjectSourceHasSceneMarkers(ProjektInfo* movie) {
  if (!movie) return false;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (HasSceneMarkers(object->ple_SourceProjekt)) return true;
  return false;
}

void RedrawIfSceneMarkers(ProjektInfo* movie) {
  if (AnyObjectSourceHasSceneMarkers(movie)) views::DrawMarkerInAllViews(movie);
}

// Looks at the source projects of the movie's objects, not at the movie's own marker list, and
// stops at the first match.
bool ProjectHasAnalysisMarkers(ProjektInfo* movie) {
  if (!movie || !IsLoadedProjekt(movie)) return false;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      for (MarkerListEntry* m = FirstMarker(object->ple_SourceProjekt); m; m = NextMarker(m))
        if (m->mle_Type == MARKER_SCENE || m->mle_Type == MARKER_COMM_START || m->mle_Type == MARKER_COMM_END ||
            m->mle_Type == MARKER_BPM_BAR)
          return true;
  return false;
}

void RedrawIfAnalysisMarkers(ProjektInfo* movie) {
  if (ProjectHasAnalysisMarkers(movie)) views::DrawMarkerInAllViews(movie);
}

// Copies confirmed cuts only, with their data unchanged. At tempo factor 2, a marker at 20000
// becomes 10000; for an object starting at 8000 in its source and at 50000 in the arrangement it
// lands at 52000 before snapping.
void CopySceneMarkersToArrangement(ProjektInfo* movie, PlayListEntry* object, bool onlySelected) {
  if (!movie || !object) return;
  if (onlySelected && !(object->ple_Flags & PLE_SELECTED)) return;
  ProjektInfo* media = object->ple_SourceProjekt;
  if (!media) return;
  const float factor = TempoFactorOf(object, movie);
  for (MarkerListEntry* m = FirstMarker(media); m; m = NextMarker(m)) {
    if (!IsSceneMarker(m) || !IsSceneCutMarker(m)) continue;
    const int32_t p = static_cast<int32_t>(m->mle_StartSample / factor);
    // The object's start belongs to it and its end does not, so a cut exactly at the end is not
    // copied.
    if (p < object->ple_StartSample || p >= object->ple_EndSample) continue;
    const int32_t at =
        static_cast<int32_t>(views::SnapPositionInActiveView(movie, SourceToArrangementPos(object, p), 0, 6));
    AddSceneMarker(movie, at, SceneCutOf(m));
  }
}

// The old copies are deleted first to avoid duplicates. Objects that are not selected get none
// back, so the selection must be set before the call.
void RebuildArrangementSceneMarkers(ProjektInfo* movie) {
  if (!movie) return;
  DeleteSceneMarkersInRange(movie, 0, movie->pi_Size, false);
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) CopySceneMarkersToArrangement(movie, object, true);
}

void SetSceneMarkerHighlight(ProjektInfo* project, int32_t position, double frameRate, bool on) {
  // One less than the position lets a marker exactly there match. If none is there, the next scene
  // marker after it is taken.
  MarkerListEntry* marker = FindSceneMarkerAfter(project, position - 1, frameRate, nullptr);
  SceneCutInfo* info = SceneCutOf(marker);
  if (!info) return;
  if (on)
    info->Flags |= SCENE_HIGHLIGHT;
  else
    info->Flags &= ~SCENE_HIGHLIGHT;
}

// ------------------------------------------------------------ splitting

void SetNumberedObjectName(PlayListEntry* object, int32_t n) {
  if (!object) return;
  std::string name = object->ple_Name;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.size() > 26) name.resize(26);
  std::snprintf(object->ple_Name, sizeof(object->ple_Name), "%s%.3d", name.c_str(), n % 1000);
}

// The range is given in source positions and converted to the arrangement, where the cutting
// happens. Unless keepMarkers is set, the movie's scene markers are first replaced by those of
// this object, so the loop does not meet cuts of other objects.
void SplitObjectAtScenes(PlayListEntry* object, int32_t from, int32_t to, double frameRate, bool keepMarkers) {
  ProjektInfo* movie = object ? GetProjektOfObject(object) : nullptr;
  if (!movie || !IsLoadedProjekt(movie)) return;
  if (!keepMarkers) {
    DeleteSceneMarkersInRange(movie, 0, movie->pi_Size, false);
    CopySceneMarkersToArrangement(movie, object, false);
  }
  const int32_t a = SourceToArrangementPos(object, from);
  const int32_t c = SourceToArrangementPos(object, to);
  MarkerListEntry* marker = FindSceneMarkerAfter(movie, a - 1, frameRate, object);
  int32_t part = 1;
  PlayListEntry* piece = object;
  while (marker) {
    // Converted through object, which remains the leftmost piece while piece moves to the right.
    const int32_t e = GetSceneMarkerPosition(marker, movie, frameRate, object);
    if (e >= c) break;
    // The cut must lie strictly inside the current piece, so that no part of zero length arises.
    if (IsSceneCutMarker(marker) && e != object->ple_StartZeit && e != object->ple_EndZeit &&
        e > piece->ple_StartZeit && e < piece->ple_EndZeit) {
      // The linked object is looked up and cut while piece still spans the cut position; both are
      // cut at the same place.
      if (PlayListEntry* below = GetLinkedObjectBelow(movie, piece)) SplitObject(below, e);
      PlayListEntry* right = SplitObject(piece, e);
      if (right) {
        SetNumberedObjectName(piece, part);
        RenewGroupIdsOfMarkedObjects(movie);
        ++part;
        // Later cuts lie in the right part, so the loop goes on there. After a failed split, piece
        // and part stay as they were and the next marker is tried on the same piece.
        piece = right;
      }
    }
    marker = NextSceneMarker(marker);
    if (EscapeDown()) break;
  }
  // The last piece has no cut after it to name it in the loop. An object that was not split keeps
  // its name.
  if (part > 1) SetNumberedObjectName(piece, part);
}

// Each object is split with fresh copies of its own markers, so after the loop the movie holds
// only those of the last object processed. Objects without a reader are passed over, and an
// unreadable frame rate counts as 25.
void SplitObjectsAtScenes(PlayListEntry** objects, int32_t count) {
  for (int32_t i = 0; objects && i < count; ++i) {
    PlayListEntry* object = objects[i];
    if (!object || !GetProjectReader(object->ple_SourceProjekt)) continue;
    double rate = ReaderFrameRate(object->ple_SourceProjekt);
    if (!(rate > 0)) rate = 25.0;
    SplitObjectAtScenes(object, object->ple_StartSample, object->ple_EndSample, rate, false);
  }
}

// ------------------------------------------------------------ the command

int32_t CheckSceneRecognitionObject(PlayListEntry* object) {
  // Tested first because the checks after it read from the object.
  if (!object) return 4;
  if (object->ple_Loop) return 3;
  ProjektInfo* media = object->ple_SourceProjekt;
  if (!media || !GetProjectReader(media)) return 2;
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  if (!ReadProjectReaderInfo(media, &info)) return 1;
  return 0;
}

void ShowSceneRecognitionError(int32_t errorCode) {
  // The four refusal codes share one message; any other code is itself used as the message number.
  if (errorCode >= 1 && errorCode <= 4)
    ShowMessageById(1971, RequesterBox::kOk);
  else
    ShowMessageById(errorCode, RequesterBox::kOk);
}

// Returns the former runner so that the caller can put it back; null selects the built-in dialog.
SceneDialogRunner SetSceneDialogRunner(SceneDialogRunner runner) {
  SceneDialogRunner before = g_dialogRunner;
  g_dialogRunner = runner;
  return before;
}

void RunSceneRecognition(PlayListEntry* object) {
  const int32_t refusal = CheckSceneRecognitionObject(object);
  if (refusal) {
    ShowSceneRecognitionError(refusal);
    return;
  }
  ProjektInfo* movie = GetProjektOfObject(object);
  ProjektInfo* media = object->ple_SourceProjekt;
  StopPlayback(0);
  RedrawIfSceneMarkers(movie);
  // The backup: every scene marker whole, with its cut data.
  struct Backup {
    int32_t position;
    bool hasInfo;
    SceneCutInfo info;
  };
  std::vector<Backup> backup;
  for (MarkerListEntry* m = FirstMarker(media); m; m = NextMarker(m)) {
    if (!IsSceneMarker(m)) continue;
    Backup b{m->mle_StartSample, SceneCutOf(m) != nullptr, {}};
    // Copied by value, because the dialog may delete the markers and their data before the backup
    // is needed.
    if (b.hasInfo) b.info = *SceneCutOf(m);
    backup.push_back(b);
  }
  const bool ok = g_dialogRunner ? g_dialogRunner(object) : RunSceneRecognitionDialog(object);
  if (ok) {
    views::RedrawProjektViews(movie, 1);
  } else {
    // Whatever the dialog left is removed before the backup is put back, and the movie's copies
    // are rebuilt from the restored markers.
    DeleteSceneMarkersInRange(media, 0, media->pi_Size, false);
    for (const Backup& b : backup) AddSceneMarker(media, b.position, b.hasInfo ? &b.info : nullptr);
    if (movie) RebuildArrangementSceneMarkers(movie);
  }
  // Written after either outcome, so the file matches the confirmed markers or the restored ones.
  SaveVideoDescriptionFile(media);
}

void SceneDetectionCommand(ProjektInfo* movie) {
  PlayListEntry* object = shell::GetCurrentObject();
  // The current object may belong to another project or hold no video; the movie's first video
  // object then takes its place.
  if (!object || GetProjektOfObject(object) != movie || !(ObjectKind(object) & SF_VIDEO)) {
    object = FindFirstVideoObject(movie);
    // The selection has an effect beyond display: RebuildArrangementSceneMarkers copies markers
    // for selected objects only.
    if (object) object->ple_Flags |= PLE_SELECTED;
  }
  if (!object) {
    const std::string format = GetResString(5643), kind = GetResString(1899);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), kind.c_str());
    ShowMessageTyped(text, RequesterBox::kOk);
    return;
  }
  RunSceneRecognition(object);
}

// Writes the stretches between confirmed cuts. An object from 0 to 1000 with cuts at 300 and 700
// gives three takes: 0 to 300, 300 to 700 and 700 to 1000. Without a cut in the range nothing is
// written, not even the whole object.
int32_t SaveScenesAsTakes(PlayListEntry* object, ProjektInfo* movie, int32_t from, int32_t to, const char* folder) {
  if (!object || !movie || !folder) return 0;
  const int32_t cuts = CountSceneCutsInRange(movie, from, to);
  if (cuts == 0) return 0;
  StartProgressWithText(0, cuts, GetResString(2534), 0, 0, 0);
  double rate = ReaderFrameRate(object->ple_SourceProjekt);
  if (!(rate > 0)) rate = 25.0;
  ProjektInfo* media = object->ple_SourceProjekt;
  const bool arrangement = IsArrangementProject(movie);
  // Positions of the project's markers on both sides.
  auto toMovie = [&](int32_t p) { return arrangement ? p : SourceToArrangementPos(object, p); };
  auto toSource = [&](int32_t p) { return arrangement ? ArrangementToSourcePos(object, p) : p; };
  std::string base = folder;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  std::string name = media ? (media->pi_SourceFileName[0] ? media->pi_SourceFileName : media->pi_FileName) : "";
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty()) name = "scene";
  // The object's own movie holds its linked object below, whichever project the markers are of.
  ProjektInfo* placing = GetProjektOfObject(object);
  SampleInfo* track = GetTrackOfObject(placing, object);
  int32_t written = 0, step = 0;
  int32_t previous = object->ple_StartZeit;
  // Empty stretches and names that cannot be made are skipped, and only successful saves are
  // counted.
  auto writeTake = [&](int32_t start, int32_t end) {
    if (end <= start) return;
    char path[MAX_PATH] = {};
    if (!MakeTakeFileName(path, (base + name).c_str())) return;
    if (SaveObjectPartToFile(placing, track, object, path, ArrangementToSourcePos(object, start), start,
                             ArrangementToSourcePos(object, end), end))
      ++written;
  };
  const PlayListEntry* placed = arrangement ? object : nullptr;
  for (MarkerListEntry* m = FindSceneMarkerAfter(movie, from - 1, rate, placed); m; m = NextSceneMarker(m)) {
    const int32_t at = toMovie(GetSceneMarkerPosition(m, movie, rate, placed));
    // The limit is tested on the side the markers belong to: source positions for a media project,
    // movie positions for an arrangement.
    if (toSource(at) > to && !arrangement) break;
    if (arrangement && at > to) break;
    // A rejected marker does not move previous, so the current take runs on across it to the next
    // accepted cut.
    if (!IsSceneCutMarker(m) || at <= previous || at >= object->ple_EndZeit) continue;
    writeTake(previous, at);
    previous = at;
    SetProgress(++step, 1);
  }
  // The last take reaches to the end of the object, even when the range ended earlier.
  writeTake(previous, object->ple_EndZeit);
  EndProgress();
  if (auto browse = SceneTakeServiceSlot().Get().browseExplorerTo) {
    std::string shown = folder;
    // The length test keeps a folder that consists of a single separator from becoming empty.
    if (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\')) shown.pop_back();
    browse(shown);
  }
  return written;
}

ServiceSlot<SceneTakeServices>& SceneTakeServiceSlot() {
  // Created on the first call, so the slot can be filled from other static initialisers whatever
  // their order.
  static ServiceSlot<SceneTakeServices> slot;
  return slot;
}
