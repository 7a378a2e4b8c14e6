// The export engine driving a raw test module over a movie of three sound
// objects: the sound of each frame against the renderer's own mix, the frame
// grid at 29.97 frames a second, the range modes, cancel, a full disk, the
// file size limit and what a failed export leaves behind; and the facade's
// answers afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "core/system/Requesters.h"
#include "export/support/RawModule.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportOperations.h"
#include "model/records/Markers.h"
#include "support/TestSupport.h"

namespace {

using exporttest::CountingSink;
using exporttest::RawModule;
namespace fs = std::filesystem;

// Drives CExport::Run with a module that keeps a record of what it is handed, then compares the
// result code, that record, the files on disk and the exporter's own answers. A test fills movie_,
// builds a module, gets its parameters from Params and runs the export, so the target lies in the
// scratch folder out_ unless the test sets another name. Module, sink and exporter are locals of
// the test and are read after Run has returned. The free-space function is shared beyond a single
// test, so the fixture saves it at the start and puts it back at the end.
class ExportEngineTest : public audiotest::ThreeObjectMovieTest {
 protected:
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    out_ = jxtest::ScratchDir("export");
    // The setter hands back the function that was in place, so this one call both clears it and
    // keeps the old one for TearDown.
    saved_ = SetExportFreeBytesFunc(nullptr);
  }
  // Restoring here lets a test install its own free-space function without cleaning up, even when
  // an ASSERT leaves the test early.
  void TearDown() override {
    SetExportFreeBytesFunc(saved_);
    ThreeObjectMovieTest::TearDown();
  }

  // A sound-only export of the whole movie into `name`.
  ExportParams Params(RawModule& module, const std::string& name, CountingSink* sink = nullptr) {
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie_;
    // The parameters hold only the address of the module, so the caller must keep it alive until
    // Run has returned.
    p.ep_Exporter = &module;
    SetExportFileName(&p, (out_ / name).string().c_str());
    p.ep_UserInterface = sink;
    return p;
  }
  static RawModule SoundModule(double frameRate = 25.0, DWORD rate = audiotest::kRate, WORD channels = 2) {
    RawModule module(64, 48, frameRate, rate, channels);
    // The flag makes this a sound export: the module has a picture size of 64 by 48 but gets no
    // pictures, and its frame rate still sets how much sound goes into one write.
    module.info.vsi_Flags = EXPORT_FLAG_AUDIO_ONLY;
    return module;
  }
  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable with a
    // fixed list. Subfolders are listed by name but not entered.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path out_;
  ExportFreeBytesFunc saved_ = nullptr;
};

TEST_F(ExportEngineTest, EachFramesSoundIsTheRenderersMix) {
  BuildMovie();
  RawModule module = SoundModule();
  ExportParams p = Params(module, "mix.raw");
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  // The whole movie, to the end of its last object, in frames of 1920.
  LONGLONG start = -1, length = -1;
  ASSERT_EQ(exporter.GetRange(&start, &length), S_OK);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 30000);
  // A sound export ends with the movie: its last frame is shorter.
  ASSERT_EQ(module.counts.size(), 16u);
  // 48000 samples a second at 25 frames a second give 1920 a frame. 15 full frames make 28800,
  // which leaves 1200 of the 30000 for the sixteenth.
  for (size_t i = 0; i + 1 < module.counts.size(); ++i) EXPECT_EQ(module.counts[i], 1920u);
  EXPECT_EQ(module.counts.back(), 30000u - 15 * 1920);
  // The module stores single 16-bit values, two for each stereo sample, while counts and positions
  // are in samples per channel.
  EXPECT_EQ(module.sound.size(), 2u * 30000);
  for (size_t i = 0; i < module.soundPositions.size(); ++i) EXPECT_EQ(module.soundPositions[i], 1920 * LONGLONG(i));
  std::vector<int16_t> want = Reference();
  // The reference is brought to the exported length, since the comparison is about content; the
  // length itself has been checked above.
  want.resize(module.sound.size());
  audiotest::ExpectMatches(want, module.sound);
  EXPECT_EQ(module.ended, 1);
  // The one reference left is the test's own: the engine has given back what it took, which
  // matters because the module is a local that ends with the test.
  EXPECT_EQ(module.refs, 1u);
  LONG count = 0;
  ASSERT_EQ(exporter.GetFileCount(&count), S_OK);
  ASSERT_EQ(count, 1);
  char name[300];
  ASSERT_EQ(exporter.GetFileName(0, name, sizeof name), S_OK);
  EXPECT_EQ(fs::path(name), out_ / "mix.raw");
  EXPECT_TRUE(fs::exists(out_ / "mix.raw"));
  // A buffer with no room for the terminator cuts the name.
  const std::string full = name;
  // With a size equal to the name's length, one byte goes to the terminator, so the path comes
  // back ending in "mix.ra" along with the failure code.
  EXPECT_EQ(exporter.GetFileName(0, name, static_cast<DWORD>(full.size())), E_FAIL);
  EXPECT_EQ(std::string(name), full.substr(0, full.size() - 1));
  // Indexes count from 0, so with one file 1 is already out of range.
  EXPECT_EQ(exporter.GetFileName(1, name, sizeof name), E_INVALIDARG);
}

TEST_F(ExportEngineTest, At2997FramesASecondAnd44100HzFramesHold1471And1472Samples) {
  ASSERT_TRUE(NewMovie(1, 44100 * 3));
  // The movie is set to the module's rate, so no rate conversion blurs the sample counts.
  movie_->pi_Periods = 44100;
  RawModule module = SoundModule(30000.0 / 1001, 44100);
  ExportParams p = Params(module, "ntsc.raw");
  p.ep_RangeMode = EXPORT_RANGE_GIVEN;
  p.ep_RangeStart = 0;
  p.ep_RangeLength = 44100 * 2;
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  // About 1471.47 samples. The frames end at 1471.47, 2942.94 and 4414.41, cut to 1471, 2942 and
  // 4414, so the first three hold 1471, 1471 and 1472.
  const double perFrame = 44100 / (30000.0 / 1001);
  // 88200 samples divided by 1471.47 are 59.94 frames, so a sixtieth, shorter one is needed.
  ASSERT_EQ(module.counts.size(), 60u);
  LONGLONG sum = 0;
  for (size_t i = 0; i + 1 < module.counts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(module.counts[i] == 1471 || module.counts[i] == 1472);
    sum += module.counts[i];
    // The running sum is checked, not just the single count: each frame must end at the truncated
    // exact position, so rounding errors can't pile up and pull sound and picture apart.
    EXPECT_EQ(sum, static_cast<LONGLONG>((i + 1) * perFrame));
  }
  // The last frame holds what is left of the range.
  EXPECT_EQ(sum + module.counts.back(), 44100 * 2);
}

TEST_F(ExportEngineTest, TheRangeModesGiveTheExportedRange) {
  BuildMovie();
  // The markers stay in the movie for all four cases, so the other modes also show that they pay
  // no attention to them. From 4000 to 12000 is a length of 8000.
  CursorPosition left{4000, nullptr}, right{12000, nullptr};
  NewCursorEntry(movie_, MARKER_START, &left, nullptr);
  NewCursorEntry(movie_, MARKER_END, &right, nullptr);
  struct Case {
    const char* name;
    DWORD mode;
    LONGLONG start, length;
    HRESULT result;
    LONGLONG wantStart, wantLength;
  } cases[] = {
      {"the whole movie", EXPORT_RANGE_MOVIE, 0, 0, S_OK, 0, 30000},
      {"between the markers", EXPORT_RANGE_MARKERS, 0, 0, S_OK, 4000, 8000},
      {"the given range", EXPORT_RANGE_GIVEN, 9600, 4800, S_OK, 9600, 4800},
      {"a given range of no length", EXPORT_RANGE_GIVEN, 9600, 0, E_FAIL, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawModule module = SoundModule();
    ExportParams p = Params(module, "range.raw");
    p.ep_RangeMode = c.mode;
    p.ep_RangeStart = c.start;
    p.ep_RangeLength = c.length;
    // A new exporter for each case keeps the range and file list of an earlier run from answering
    // for this one.
    CExport exporter;
    EXPECT_EQ(exporter.Run(&p), c.result);
    LONGLONG start = -1, length = -1;
    if (c.result == S_OK) {
      ASSERT_EQ(exporter.GetRange(&start, &length), S_OK);
      EXPECT_EQ(start, c.wantStart);
      EXPECT_EQ(length, c.wantLength);
      // Positions given to the module count from the start of the exported range, so the first is
      // 0 even when the range starts at 9600 in the movie.
      EXPECT_EQ(module.soundPositions.front(), 0);
    } else {
      EXPECT_EQ(exporter.GetRange(&start, &length), E_FAIL);
      LONG count = 0;
      EXPECT_EQ(exporter.GetFileCount(&count), E_FAIL);
      // On failure the count is overwritten with -1, so a caller can't mistake the 0 it passed in
      // for an answer.
      EXPECT_EQ(count, -1);
      EXPECT_TRUE(module.files.empty());
    }
  }
}

TEST_F(ExportEngineTest, ACancelThroughTheSinkStopsAndLeavesNothing) {
  BuildMovie();
  // These values differ from what the export works with, such as the module's 25 frames a second,
  // so anything the engine changed and failed to restore would show below.
  movie_->pi_FrameRate = 30.0;
  movie_->pi_RangeInfo.ri_Left = 123;
  movie_->pi_RangeInfo.ri_Right = 456;
  RawModule module = SoundModule();
  CountingSink sink;
  sink.cancelAt = 3;
  ExportParams p = Params(module, "cancel.raw", &sink);
  ScriptedRequesters requesters;
  CExport exporter;
  EXPECT_EQ(exporter.Run(&p), VID_E_EXP_USER_CANCEL);
  // The sink cancels at 3, and exactly three frames of sound have reached the module by then.
  EXPECT_EQ(module.counts.size(), 3u);
  // A cancelled export still closes the module's file, once; the unfinished file is then gone from
  // the folder.
  EXPECT_EQ(module.ended, 1);
  EXPECT_FALSE(fs::exists(out_ / "cancel.raw"));
  // The user asked for the stop, so no message is shown for it.
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_EQ(sink.closed, 1);
  EXPECT_EQ(sink.continueResult, VID_E_EXP_USER_CANCEL);
  EXPECT_EQ(sink.opened, "Mixdown...");
  // The movie's frame rate and range are as they were.
  EXPECT_EQ(movie_->pi_FrameRate, 30.0);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 123);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 456);
  EXPECT_EQ(sink.refs, 1u);
}

TEST_F(ExportEngineTest, AFullDiskStopsTheExportWithItsMessage) {
  BuildMovie();
  // A lambda converts to a plain function pointer only if it captures nothing, so the value it
  // reports has to live in static storage.
  static ULONGLONG free;
  free = 50 * 1048576;
  SetExportFreeBytesFunc([](const char*, ULONGLONG* bytes) {
    *bytes = free;
    return true;
  });
  RawModule module = SoundModule();
  ExportParams p = Params(module, "full.raw");
  ScriptedRequesters requesters;
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  EXPECT_TRUE(requesters.Shown().empty());
  // One byte below 20 MiB, the least free space with which the export goes on.
  free = 20971520 - 1;
  RawModule second = SoundModule();
  p = Params(second, "full2.raw");
  EXPECT_EQ(exporter.Run(&p), VID_E_EXP_DISK_FULL);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Export canceled. There is no more space on your hard disk.");
  EXPECT_FALSE(fs::exists(out_ / "full2.raw"));
  // The failed second run removes only its own file and leaves the finished one of the first run.
  EXPECT_TRUE(fs::exists(out_ / "full.raw"));
}

TEST_F(ExportEngineTest, AtTheSizeLimitTheExportGoesOnInNumberedFilesPassingOverOthers) {
  BuildMovie();
  // Someone else's file of the second name stays as it is.
  jxtest::WriteFileText(out_ / "split_001.raw", "not ours");
  RawModule module = SoundModule();
  module.bytesPerFrame = 0;
  ExportParams p = Params(module, "split.raw");
  // 1920 frames of 4 bytes a write; a limit of 10 MiB + 3 writes splits
  // after every fourth frame.
  p.ep_MaxFileSize = 10485760 + 3 * 1920 * 4 + 100;
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  LONG count = 0;
  ASSERT_EQ(exporter.GetFileCount(&count), S_OK);
  ASSERT_EQ(count, 4);
  std::vector<std::string> names;
  for (LONG i = 0; i < count; ++i) {
    char name[300];
    ASSERT_EQ(exporter.GetFileName(i, name, sizeof name), S_OK);
    names.push_back(fs::path(name).filename().string());
  }
  // 001 is taken, so the numbering passes on to 002, and the file at index 1 therefore carries
  // number 2.
  EXPECT_EQ(names, (std::vector<std::string>{"split.raw", "split_002.raw", "split_003.raw", "split_004.raw"}));
  EXPECT_EQ(jxtest::ReadFileText(out_ / "split_001.raw"), "not ours");
  EXPECT_EQ(module.files.size(), 4u);
  // The sound of all of them is the movie's, counted through.
  EXPECT_EQ(module.soundPositions[4], 4 * 1920);
  std::vector<int16_t> want = Reference();
  want.resize(module.sound.size());
  audiotest::ExpectMatches(want, module.sound);
}

TEST_F(ExportEngineTest, WhenNoNumberIsLeftTheSplitFails) {
  BuildMovie();
  // This takes every number from 1 to 1000. The format pads to at least three digits, so the last
  // name has four: full_1000.raw.
  for (int n = 1; n <= 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "full_%.3d.raw", n);
    jxtest::WriteFileText(out_ / name, "x");
  }
  RawModule module = SoundModule();
  ExportParams p = Params(module, "full.raw");
  // Beyond the 10 MiB there is room for 7780 bytes: one write of 7680 fits and the second passes
  // it, so the export soon needs a second name.
  p.ep_MaxFileSize = 10485760 + 1920 * 4 + 100;
  CExport exporter;
  EXPECT_EQ(exporter.Run(&p), E_FAIL);
  // The first part had already been written, yet a failed split removes it too, while the files
  // that held the numbers stay untouched.
  EXPECT_FALSE(fs::exists(out_ / "full.raw"));
  EXPECT_EQ(jxtest::ReadFileText(out_ / "full_1000.raw"), "x");
}

// A sound module whose fifth write fails.
struct FailingSound : RawModule {
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override {
    // The check comes before the sound is recorded, so a failAtFrame of 5 lets five writes through
    // and refuses the next. A negative value refuses none.
    if (failAtFrame >= 0 && static_cast<long>(counts.size()) == failAtFrame) return failResult;
    return RawModule::WriteAudioBuffer(unit, position, samples, count, written, options);
  }
};

TEST_F(ExportEngineTest, AFailedWriteOrEndFailsTheExportAndRemovesItsFiles) {
  BuildMovie();
  struct Case {
    const char* name;
    long failAt;
    HRESULT endResult;
    HRESULT result;
  } cases[] = {
      {"a write fails", 5, S_OK, static_cast<HRESULT>(0x80070070)},
      {"the end of the file fails", -1, static_cast<HRESULT>(0x8007001F), static_cast<HRESULT>(0x8007001F)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingSound module;
    module.info.vsi_Flags = EXPORT_FLAG_AUDIO_ONLY;
    module.failAtFrame = c.failAt;
    module.failResult = c.result;
    module.endResult = c.endResult;
    ExportParams p = Params(module, "failed.raw");
    CExport exporter;
    // The module's own error code comes out of Run unchanged, from a write as well as from the
    // end.
    EXPECT_EQ(exporter.Run(&p), c.result);
    // The file is closed once in both cases: after a failed write, and without a second try when
    // the closing itself fails.
    EXPECT_EQ(module.ended, 1);
    ASSERT_EQ(module.files.size(), 1u);
    EXPECT_FALSE(fs::exists(module.files[0]));
    // Looking at the whole folder also catches a leftover under a working name, not just under the
    // target's.
    EXPECT_TRUE(FilesIn(out_).empty());
    LONG count = 0;
    EXPECT_EQ(exporter.GetFileCount(&count), E_FAIL);
  }
}

TEST_F(ExportEngineTest, AnOldTargetIsReplacedOnlyByAFinishedExport) {
  BuildMovie();
  const fs::path target = out_ / "old.raw";
  jxtest::WriteFileText(target, "the old file");
  CountingSink sink;
  sink.cancelAt = 2;
  RawModule module = SoundModule();
  ExportParams p = Params(module, "old.raw", &sink);
  CExport exporter;
  EXPECT_EQ(exporter.Run(&p), VID_E_EXP_USER_CANCEL);
  EXPECT_EQ(jxtest::ReadFileText(target), "the old file");
  EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"old.raw"});
  // The module wrote beside it.
  ASSERT_EQ(module.files.size(), 1u);
  // The module gets a working name in the target's folder and with its extension, which is how the
  // old file survives a cancelled run.
  EXPECT_NE(module.files[0], target.string());
  EXPECT_EQ(fs::path(module.files[0]).parent_path(), out_);
  EXPECT_EQ(fs::path(module.files[0]).extension(), ".raw");

  RawModule again = SoundModule();
  p = Params(again, "old.raw");
  ASSERT_EQ(exporter.Run(&p), S_OK);
  EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"old.raw"});
  // The old text was 12 bytes long, so a size of 0 shows that the new file has taken its place.
  EXPECT_EQ(fs::file_size(target), 0u);  // the raw module writes no pictures of a sound export
  char name[300];
  ASSERT_EQ(exporter.GetFileName(0, name, sizeof name), S_OK);
  // The exporter reports the target, not the working name the module wrote to.
  EXPECT_EQ(fs::path(name), target);
}

TEST_F(ExportEngineTest, SurroundSoundIsRefusedBeforeAnyFileIsMade) {
  BuildMovie();
  RawModule module = SoundModule(25.0, audiotest::kRate, 6);
  ExportParams p = Params(module, "surround.raw");
  CExport exporter;
  // Six channels are turned down before the module is asked to open anything, so there is nothing
  // to remove afterwards.
  EXPECT_EQ(exporter.Run(&p), VID_E_EXP_VIP_NO_51);
  EXPECT_TRUE(module.files.empty());
  EXPECT_TRUE(FilesIn(out_).empty());
}

TEST_F(ExportEngineTest, ATargetWithoutAFolderIsRefusedAndMissingFoldersAreMade) {
  BuildMovie();
  RawModule module = SoundModule();
  ExportParams p = Params(module, "x.raw");
  // This replaces the full path set by Params with a bare name that has no folder part.
  SetExportFileName(&p, "nofolder.raw");
  CExport exporter;
  EXPECT_EQ(exporter.Run(&p), E_FAIL);
  EXPECT_TRUE(module.files.empty());
  RawModule deep = SoundModule();
  // Neither "a" nor "b" exists yet, so two levels have to be made before the module can open its
  // file.
  p = Params(deep, "a/b/deep.raw");
  ASSERT_EQ(exporter.Run(&p), S_OK);
  EXPECT_TRUE(fs::exists(out_ / "a" / "b" / "deep.raw"));
}

TEST_F(ExportEngineTest, SoundForAModuleAtAnotherRateIsConvertedFrameByFrame) {
  BuildMovie();
  RawModule module = SoundModule(25.0, 44100);
  ExportParams p = Params(module, "resampled.raw");
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  // 30000 samples at 48 kHz are 27562 at 44.1 kHz, in frames of 1764.
  ASSERT_GE(module.counts.size(), 15u);
  // 44100 / 25 is 1764, so the frame size follows the module's rate and not the movie's.
  for (size_t i = 0; i + 1 < module.counts.size(); ++i) EXPECT_EQ(module.counts[i], 1764u) << i;
  LONGLONG total = 0;
  for (DWORD c : module.counts) total += c;
  // 15 full frames make 26460 samples and the rest goes into a last, shorter one. The tolerance of
  // one frame leaves room for how the conversion ends.
  EXPECT_NEAR(static_cast<double>(total), 30000.0 * 44100 / 48000, 1764);
}

}  // namespace
