// The monitor's side of file previews, as the transport reaches it through
// its preview services.
#include "monitor/MonitorFixture.h"

#include <cstdio>

#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "formats/video/VideoStream.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/graphics/FilePreview.h"
#include "monitor/services/MonitorCommands.h"
#include "records/PlayListEntry.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "videofx/vfx/ObjectPreview.h"

namespace {

// A reader that only tells its duration and frame rate.
struct DurationReader : IJXVideoStream {
  // Tests set these two before handing the reader over. GetTimeInfo answers the duration in
  // milliseconds, GetStreamInfo the rate in frames per second.
  LONGLONG durationMs = 0;
  double frameRate = 0;
  // Refuses every interface and clears the caller's pointer, so the reader is used only through
  // the IJXVideoStream pointer stored in the project.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the readers live on a test's stack: a Release must not delete
  // one. Each test therefore takes the reader out of its project before it ends.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return E_FAIL; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* info) override {
    // The caller must have filled in vsi_Size. Only the frame rate is written; the other fields
    // stay as the caller left them.
    if (!info || info->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
    info->vsi_FrameRate = frameRate;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) override {
    // Only the duration in milliseconds is known. Another kind or unit fails and leaves the value
    // untouched.
    if (!value || kind != JX_TIME_DURATION || unit != JX_UNIT_MS) return E_FAIL;
    *value = durationMs;
    return S_OK;
  }
  HRESULT GetFrame(DWORD, LONGLONG, const GUID*, LONG, IJXVideoFrame**) override { return E_FAIL; }
};

class FilePreview : public MonitorTest {};

TEST_F(FilePreview, PointsSnapToTheVideosFramesAndUnknownProjectsAnswerZero) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  PlayListEntry* video = FindFirstVideoObject(movie);
  ASSERT_NE(nullptr, video);
  DurationReader reader;
  reader.frameRate = 25.0;
  video->ple_SourceProjekt->pi_MediaReader = static_cast<IJXVideoStream*>(&reader);
  // The length of one frame in samples at 25 frames per second. If pi_Periods is 48000 this is
  // 1920, the point put at 2880 lies between two frames, and it snaps to 1920 as the in point and
  // to 3840 as the out point.
  const int32_t frame = static_cast<int32_t>(movie->pi_Periods / 25);
  // Keeps the points below strictly between the first and the second frame boundary, so that a
  // snapped point differs from one left alone.
  ASSERT_GT(frame, 2);
  preview::SetPreviewPoint(movie, PREVIEW_POINT_IN, frame + frame / 2);
  preview::SetPreviewPoint(movie, PREVIEW_POINT_OUT, frame + frame / 2);
  preview::SetPreviewPoint(movie, PREVIEW_POINT_POSITION, frame + 1);
  EXPECT_EQ(frame, preview::GetPreviewPoint(movie, PREVIEW_POINT_IN));       // the earlier frame
  EXPECT_EQ(2 * frame, preview::GetPreviewPoint(movie, PREVIEW_POINT_OUT));  // the later one
  EXPECT_EQ(frame + 1, preview::GetPreviewPoint(movie, PREVIEW_POINT_POSITION));  // as it is
  // Without the video's reader the points stay where they are put.
  video->ple_SourceProjekt->pi_MediaReader = nullptr;
  preview::SetPreviewPoint(movie, PREVIEW_POINT_IN, frame + frame / 2);
  EXPECT_EQ(frame + frame / 2, preview::GetPreviewPoint(movie, PREVIEW_POINT_IN));
  // This project was never entered in the project list, so setting and reading its in point both
  // answer 0, even though 100 is asked for.
  ProjektInfo stranger{};
  EXPECT_EQ(0, SetPreviewInPoint(&stranger, 100));
  EXPECT_EQ(0, GetPreviewInPoint(&stranger));
  // One millisecond and a sample on, but not past the end.
  movie->pi_Size = 10000;
  // At 48000 samples a second, position 100 becomes 100 + 1 + 48 = 149. From 9999 the same step
  // would pass the size of 10000, so the last sample is the answer.
  EXPECT_EQ(100 + 1 + static_cast<int32_t>(movie->pi_Periods * 0.001), preview::PreviewDrawPosition(movie, 100));
  EXPECT_EQ(9999, preview::PreviewDrawPosition(movie, 9999));
}

TEST_F(FilePreview, ThePreviewProjectLastsWhileTheProjectIsKnownAndEndingTellsTheMainWindow) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  EXPECT_TRUE(preview::SetPreviewProject(movie));
  EXPECT_EQ(movie, preview::GetPreviewProject());
  EXPECT_TRUE(GetVideoOutputServices().isFilePreviewActive());
  ProjektInfo stranger{};
  // A refused project does not leave the former preview standing: the getter answers null
  // afterwards, not the movie.
  EXPECT_FALSE(preview::SetPreviewProject(&stranger));
  EXPECT_EQ(nullptr, preview::GetPreviewProject());  // not in the project list
  // Set anew, because the refusal above left no preview for EndFilePreview to end.
  preview::SetPreviewProject(movie);
  preview::EndFilePreview();
  EXPECT_EQ(nullptr, preview::GetPreviewProject());
  EXPECT_FALSE(GetVideoOutputServices().isFilePreviewActive());
}

TEST_F(FilePreview, AFrameOfThePreviewedMediaShowsInTheMonitor) {
  ColourMovie(0, 0, 0);
  OpenMonitor();
  ProjektInfo* media = FlatMedia(200, 100, 50, 320, 240);
  // FlatMedia takes its colour blue first, so 200, 100, 50 must read back as red 50, green 100 and
  // blue 200.
  ASSERT_TRUE(preview::DrawFrameOnMediaPoolMonitor(media, 0));
  const QRgb c = Centre(PreviewPixels());
  EXPECT_EQ(50, qRed(c));
  EXPECT_EQ(100, qGreen(c));
  EXPECT_EQ(200, qBlue(c));
}

TEST_F(FilePreview, AProjectMadeWhereAPreviewedOneWasFreedIsNoPreview) {
  ProjektInfo* previewed = NewMovie(1);
  projekts_.pop_back();  // closed here, not by the fixture
  ASSERT_TRUE(preview::SetPreviewProject(previewed));
  // A mark that differs from the default 0: if the new project inherited the old one's in point,
  // it would answer 100.
  SetPreviewInPoint(previewed, 100);
  DeleteProjekt(previewed);
  EXPECT_FALSE(GetVideoOutputServices().isFilePreviewActive());
  // The allocator soon hands the freed block out again (the address checker
  // holds freed blocks back, so there this finds none).
  for (int i = 0; i < 4; ++i) {
    ProjektInfo* next = NewMovie(1);
    // Only a project at the very same address can be mistaken for the freed one, so others prove
    // nothing and are passed over. If none of the four lands there, the test ends without these
    // checks.
    if (next != previewed) continue;
    EXPECT_FALSE(GetVideoOutputServices().isFilePreviewActive());
    EXPECT_EQ(0, GetPreviewInPoint(next));
    EXPECT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
    return;
  }
}

}  // namespace

namespace {

TEST_F(FilePreview, TheSelectedVideoObjectIsPreviewedAndWithoutOneTheUserIsTold) {
  ProjektInfo* movie = ColourMovie(30, 60, 90);
  OpenMonitor();
  // In place before the command runs, so that its message is recorded here and its text can be
  // compared.
  ScriptedRequesters requesters;
  ASSERT_TRUE(CanRunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie));
  EXPECT_FALSE(RunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie, 0));  // nothing selected
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ("There is no video or VFX object selected.", requesters.Shown()[0].text);
  EXPECT_EQ(nullptr, GetPreviewedObject());
  PlayListEntry* video = FindFirstVideoObject(movie);
  // The lowest flag bit marks the object as selected, which is what the command looks for.
  video->ple_Flags |= 1;
  ASSERT_TRUE(RunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie, 0));
  EXPECT_EQ(video, GetPreviewedObject());
  const QRgb c = Centre(PreviewPixels());
  EXPECT_EQ(90, qRed(c));
  EXPECT_EQ(60, qGreen(c));
  EXPECT_EQ(30, qBlue(c));
}

}  // namespace

namespace {

TEST_F(FilePreview, ASelectedEffectObjectPlaysItsRangeThroughTheEffectHost) {
  ProjektInfo* movie = ColourMovie(30, 60, 90);
  OpenMonitor();
  movie->pi_Size = 4 * 48000;
  AddRangeMarkers(movie, 0, 4 * 48000);
  // The object reaches from 48000 to 96000. The preview widens that by half a second on each side,
  // so at 48000 samples a second the markers go to 24000 and 120000.
  PlayListEntry* effect = AddObject(Track(movie, 0), 48000, 96000, NewSource(SF_VFX, 48000));
  effect->ple_Flags |= 1;
  // Exchange hands back the former services, kept for restoring. The replacement is a copy in
  // which only isPlaying differs: it reports every project as playing.
  const PlaybackServices saved = PlaybackServiceSlot().Exchange([] {
    PlaybackServices s = PlaybackServiceSlot().Get();
    s.isPlaying = [](ProjektInfo*) { return true; };
    return s;
  }());
  ASSERT_TRUE(RunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie, 0));
  EXPECT_EQ(effect, GetPreviewedObject());
  EXPECT_EQ(movie, vfx::ObjectPreviewMovie());
  EXPECT_EQ(48000 - movie->pi_Periods / 2, GetStartMarkerPos(movie));
  EXPECT_EQ(96000 + movie->pi_Periods / 2, GetEndMarkerPos(movie));
  // The stop is published by hand. It ends the object's preview, which puts the range markers back
  // to 0 and 192000, where they stood before the command.
  events::OnPlaybackEvent().Publish({movie, PLAYBACK_EVENT_STOPPED});
  PlaybackServiceSlot().Exchange(saved);
  EXPECT_EQ(nullptr, vfx::ObjectPreviewMovie());
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  EXPECT_EQ(4 * 48000, GetEndMarkerPos(movie));
}

TEST_F(FilePreview, TheSameVideoAskedAgainWhileItsPreviewRunsIsNotLoadedAnew) {
  ProjektInfo* movie = ColourMovie(30, 60, 90);
  CGraphics* monitor = OpenMonitor();
  PlayListEntry* video = FindFirstVideoObject(movie);
  video->ple_Flags |= 1;
  // A file no earlier test of this process has previewed: the program
  // remembers the last one with the end of its preview's time.
  static int s_runs = 0;
  // The counter gives each run in one process its own name, so a repeated run does not meet the
  // remembered file of the run before.
  std::snprintf(video->ple_SourceFileName, sizeof video->ple_SourceFileName, "asked-again-%d.avi", ++s_runs);
  ProjektInfo* source = video->ple_SourceProjekt;
  DurationReader reader;
  // One minute is far longer than the test takes, so the second command surely falls within the
  // preview's time.
  reader.durationMs = 60000;
  source->pi_MediaReader = static_cast<IJXVideoStream*>(&reader);
  ASSERT_TRUE(RunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie, 0));
  // A start time other than 0 means that a preview is running; ending the preview sets it back to
  // 0.
  EXPECT_NE(0u, GetFilePreviewStartTime());
  // Within the file's minute: the preview ends and nothing is loaded.
  ASSERT_TRUE(RunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie, 0));
  EXPECT_EQ(0u, GetFilePreviewStartTime());
  // That ended its time: the next one previews it again.
  ASSERT_TRUE(RunMonitorCommand(ID_PREVIEW_SELECTED_OBJECT, movie, 0));
  EXPECT_NE(0u, GetFilePreviewStartTime());
  // Switched on by hand, so that the check below shows EndFilePreview switching it off.
  monitor->SetPreviewPictureShown(true);
  EndFilePreview();
  EXPECT_FALSE(monitor->IsPreviewPictureShown());
  EXPECT_EQ(0u, GetFilePreviewStartTime());
  source->pi_MediaReader = nullptr;
}

TEST_F(FilePreview, ALoadedProjectOfTheFileBecomesThePreviewAndAnUnreadableFileNone) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  // Only the address of this variable matters, as a unique mark for an owner.
  int owner = 0;
  // The folder, with its closing slash, and the file name together must equal the path asked for
  // below.
  std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "/tmp/previews/");
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "holiday.avi");
  EXPECT_EQ(movie, LoadPreviewProject("/tmp/previews/holiday.avi", nullptr, 0, nullptr));
  EXPECT_EQ(movie, preview::GetPreviewProject());
  // SetPreviewOwner answers the owner it replaces: none at first, then the one set here. The
  // second call leaves the project without an owner again.
  EXPECT_EQ(nullptr, SetPreviewOwner(movie, &owner));
  EXPECT_EQ(&owner, SetPreviewOwner(movie, nullptr));
  // No loaded project has this path and the file cannot be read, so the call answers null and the
  // movie stops being the preview too.
  EXPECT_EQ(nullptr, LoadPreviewProject("/tmp/previews/missing.avi", nullptr, 0, nullptr));
  EXPECT_EQ(nullptr, preview::GetPreviewProject());
}

}  // namespace
