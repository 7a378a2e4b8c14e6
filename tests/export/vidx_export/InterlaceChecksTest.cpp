// Whether a source is interlaced (by its reader's picture, or by its field
// flags where its recording record says so), whether a movie holds such a
// source, and whether an object's source can be copied into the export
// module as it stands.
#include <gtest/gtest.h>

#include "../../model/objects/ArrangementFixture.h"
#include "export/dv/DvExport.h"
#include "export/vidx/ExportHost.h"
#include "export/vidx_export/ExportObjectChecks.h"
#include "formats/video/VideoStream.h"

namespace {

// A reader that describes one picture format.
class DescribingReader : public IJXVideoStream {
 public:
  // The arguments are kept as given. GetStreamInfo later answers with them, so one object stands
  // for one picture format, for example kind 8 at 720 x 576.
  DescribingReader(DWORD kind, LONG width, LONG height) : kind_(kind), width_(width), height_(height) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The readers are locals of the test bodies, so the count is a constant and a Release never
  // deletes one.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  // Only the kind, the frame and the rate are filled in. The frame starts at 0,0, so its bottom is
  // the line count.
  HRESULT GetStreamInfo(VideoStreamInfo* info) override {
    if (failing) return E_FAIL;
    info->vsi_Kind = kind_;
    info->vsi_Frame = RECT{0, 0, width_, height_};
    info->vsi_FrameRate = 25.0;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD, DWORD, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetFrame(DWORD, LONGLONG, const GUID*, LONG, IJXVideoFrame**) override { return E_NOTIMPL; }
  // While this is set, GetStreamInfo answers E_FAIL and leaves the caller's record untouched.
  bool failing = false;

 private:
  DWORD kind_;
  LONG width_, height_;
};

// Media projects go into the fixture's projekts_, and each test hangs its own stack-held reader on
// them.
class InterlaceChecks : public ArrangementTest {
 protected:
  // A media project in the program's list, read through `reader`.
  ProjektInfo* NewMedia(IJXVideoStream* reader) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = "clip.avi";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* media = CreateProjekt(&params, 0);
    EXPECT_NE(media, nullptr);
    if (!media) return nullptr;
    projekts_.push_back(media);
    // The reader is attached after creation and not owned here. It has to outlive each check that
    // asks the project about its picture.
    media->pi_MediaReader = reader;
    return media;
  }
  void TearDown() override {
    // The test body has ended by now and its readers with it. The pointers are cleared before the
    // fixture's own TearDown, so that it finds no dangling reader.
    for (ProjektInfo* p : projekts_) p->pi_MediaReader = nullptr;
    ArrangementTest::TearDown();
  }
};

// Each case is asked twice, since the second argument picks a plain or a strict answer. The two
// differ in one row: bit 0x4 in the second recording word turns the strict answer to 0 while the
// plain one stays 1.
TEST_F(InterlaceChecks, AReadersPictureOf480LinesOrTheFieldFlagsMakeASourceInterlaced) {
  // The heights sit on both sides of the limit: 480 lines count as interlaced and 479 do not, with
  // kind and width the same.
  DescribingReader pal(8, 720, 576), small(1, 320, 240), ntsc(8, 720, 480), below(8, 720, 479);
  // A reader's picture outranks the field flags unless PRF_FIELDS_BY_FLAGS is set, so the small
  // picture with PFF_INTERLACED gives 0. With that bit set the flags decide alone: a small picture
  // can give 1 and a PAL one 0. Without a reader the flags are what is left to go by.
  const struct {
    const char* what;
    IJXVideoStream* reader;
    uint32_t record0, record1, fields;
    int plain, strict;
  } cases[] = {
      {"PAL picture", &pal, 0, 0, 0, 1, 1},
      {"NTSC picture", &ntsc, 0, 0, 0, 1, 1},
      {"479 lines", &below, 0, 0, 0, 0, 0},
      {"small picture with field flags", &small, 0, 0, PFF_INTERLACED, 0, 0},
      {"told by the flags", &small, PRF_FIELDS_BY_FLAGS, 0, PFF_INTERLACED_CAPTURE, 1, 1},
      {"told by the flags, none set", &pal, PRF_FIELDS_BY_FLAGS, 0, 0, 0, 0},
      {"no reader, field flags", nullptr, 0, 0, PFF_INTERLACED, 1, 1},
      {"made progressive", &pal, 0, 0x4, 0, 1, 0},
  };
  for (const auto& c : cases) {
    ProjektInfo* media = NewMedia(c.reader);
    media->pi_RecordingFlags[0] = c.record0;
    media->pi_RecordingFlags[1] = c.record1;
    media->pi_FieldFlags = c.fields;
    EXPECT_EQ(IsInterlacedSource(media, 0), c.plain) << c.what;
    EXPECT_EQ(IsInterlacedSource(media, 1), c.strict) << c.what;
  }
  // A pointer that is no known media project.
  ProjektInfo stranger{};
  // Type and reader are those of the PAL row, which answers 1. What differs is that this record
  // was never made through CreateProjekt.
  stranger.pi_Type = PROJEKT_MEDIA;
  stranger.pi_MediaReader = &pal;
  EXPECT_EQ(IsInterlacedSource(&stranger, 0), 0);
  EXPECT_EQ(IsInterlacedSource(nullptr, 0), 0);
}

TEST_F(InterlaceChecks, AMovieIsInterlacedByAnObjectOfAnInterlacedSourceOnAVisibleTrack) {
  DescribingReader pal(8, 720, 576), small(1, 320, 240);
  ProjektInfo* movie = NewMovie(2);
  ProjektInfo* progressive = NewMedia(&small);
  ProjektInfo* interlaced = NewMedia(&pal);
  // Both objects share this one source, so a change in the answer comes from ple_SourceProjekt and
  // not from the sample.
  SampleInfo* source = NewSource(0x10, 100000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 1000, source);
  a->ple_SourceProjekt = progressive;
  EXPECT_EQ(ProjectHasInterlacedVideo(movie), 0);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 1000, source);
  b->ple_SourceProjekt = interlaced;
  EXPECT_EQ(ProjectHasInterlacedVideo(movie), 1);
  // The host object tells a module so.
  HostVideoFormat format{};
  format.hvf_Size = kHostVideoFormatSize;
  // The flag names the field that is asked for, and the size is set before the call.
  format.hvf_Flags = HVF_INTERLACE;
  ASSERT_EQ(CJXHostCommExport().GetVideoFormat(movie, &format), S_OK);
  EXPECT_EQ(format.hvf_Interlaced, 1);
  // A hidden track does not count, nor a media project.
  Track(movie, 1)->si_TrackFlags |= 0x1;
  // The interlaced object is still on the track. Hiding the track alone takes the answer from 1
  // back to 0.
  EXPECT_EQ(ProjectHasInterlacedVideo(movie), 0);
  // A value that is neither answer: the 0 expected below must have been written by the call, not
  // left over from before.
  format.hvf_Interlaced = 7;
  ASSERT_EQ(CJXHostCommExport().GetVideoFormat(movie, &format), S_OK);
  EXPECT_EQ(format.hvf_Interlaced, 0);
  // This project's own picture is interlaced, yet the question is about a movie's objects, so a
  // media project gives 0, as does null.
  EXPECT_EQ(ProjectHasInterlacedVideo(interlaced), 0);
  EXPECT_EQ(ProjectHasInterlacedVideo(nullptr), 0);
}

// One object is taken through a series of single changes. After each refusal the changed part is
// put back or replaced, so that a 0 has one cause.
TEST_F(InterlaceChecks, ASourceIsCopiedOnlyIntoAModuleOfItsOwnDvFormat) {
  // Against the PAL reader, the second differs in its line count and the third in its kind only.
  DescribingReader pal(8, 720, 576), ntsc(8, 720, 480), other(1, 720, 576);
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* video = NewSource(0x10, 100000);
  SampleInfo* sound = NewSource(0x1, 100000);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 1000, video);
  auto* module = static_cast<C1394Export*>(Create1394Export());
  DvEncoderFormat palFormat{0, 0, 0, 0, DVF_SMART_RENDER};
  // The format goes in by pointer together with its size, so palFormat has to live through the
  // Configure call.
  DvConfigureExtra extra{&palFormat, sizeof palFormat};
  module->Configure(nullptr, 0, 1, 0, &extra);
  object->ple_SourceProjekt = NewMedia(&pal);
  // No module for the movie yet.
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 0);
  SetMovieExportModule(movie, module);
  // The one matching state: PAL source, video sample, and a module set up with palFormat. The
  // refusals below each depart from it in one point.
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 1);
  object->ple_SourceProjekt->pi_MediaReader = &ntsc;
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 0);
  object->ple_SourceProjekt->pi_MediaReader = &other;
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 0);
  object->ple_SourceProjekt->pi_MediaReader = &pal;
  // The format is right again, but the reader cannot tell it. A source that cannot be described
  // counts as not compatible.
  pal.failing = true;
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 0);
  pal.failing = false;
  // The media project keeps its PAL reader. The object now points to a sound sample, and that
  // alone makes the answer 0.
  object->ple_SourceSample = sound;
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 0);
  object->ple_SourceSample = video;
  // The movie lets go of the module before the Release below, so it holds no pointer to a released
  // object.
  SetMovieExportModule(movie, nullptr);
  EXPECT_EQ(IsSourceFormatCompatible(movie, object), 0);
  module->Release();
}

}  // namespace
