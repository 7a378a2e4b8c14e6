/*
 * Checks the services through which the model reaches the format readers: video frames of a
 * project, decoded samples, ID3v1 tags, the format mask and the callbacks that
 * InstallFormatServices registers. Those callbacks are global to the process, so the tests that
 * install them swap in empty sets first, which proves that the install filled them, and put the
 * former sets back afterwards. Tests that may bring up the import controller destroy it at the
 * end, because one of them expects to start without it.
 */
#include "formats/services/FormatServices.h"

#include "core/samples/SamplePages.h"
#include "formats/audio/AudioReaders.h"
#include "formats/import/FormatMasks.h"
#include "formats/import/ImportController.h"
#include "formats/jxv/JpegVideoStream.h"
#include "formats/jxv/JxvTestFrames.h"
#include "formats/support/ReaderFixtures.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Objects.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "support/ModelServiceSets.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

using namespace jxvtest;

namespace format_services_test {

std::string WriteThreeFrameJxv(const std::filesystem::path& dir) {
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  const std::string path = (dir / "three.jxv").string();
  // Supplies only the format for the writer's set-up; the loop creates the frames that are
  // written, frame 0 included.
  auto first = MakeFrame(32, 16, 0);
  EXPECT_EQ(S_OK, w->InitWriter(path.c_str(), Header(first), 3, nullptr, 0));
  for (int i = 0; i < 3; ++i) {
    auto f = MakeFrame(32, 16, i);
    DWORD written = 0;
    EXPECT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, Header(f), &written, 0));
  }
  // The writer has to finish the file before the path goes to a reader.
  EXPECT_EQ(S_OK, w->EndWriting());
  return path;
}

// The caller owns the returned reference and must release it.
IJXVideoStream* OpenJxvStream(const std::string& path) {
  IUnknown* object = JxCreateJpegVideoStream();
  IJXVideoStream* stream = nullptr;
  EXPECT_EQ(S_OK, object->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)));
  // QueryInterface took a reference of its own for `stream`, so dropping this one keeps the object
  // alive.
  object->Release();
  EXPECT_EQ(S_OK, stream->Open(path.c_str(), nullptr, 0));
  return stream;
}

TEST(FormatServicesTest, FramesAndKindComeThroughTheProjectsReader) {
  auto projekt = std::make_unique<ProjektInfo>();
  auto object = std::make_unique<PlayListEntry>();
  // A non-null dummy that is never dereferenced; it shows that the failing call sets the output to
  // null.
  IJXVideoFrame* frame = reinterpret_cast<IJXVideoFrame*>(1);

  // Without project, then without reader.
  EXPECT_EQ(E_POINTER, GetObjectVideoFrame(static_cast<ProjektInfo*>(nullptr), 0, &frame, 0, __FILE__, __LINE__));
  EXPECT_EQ(nullptr, frame);
  EXPECT_EQ(E_INVALIDARG, GetObjectVideoFrame(projekt.get(), 0, &frame, 0, "EasyFxDialog", __LINE__));
  EXPECT_EQ(0, GetSourceMediaKind(projekt.get()));
  EXPECT_EQ(0, GetSourceMediaKind(static_cast<ProjektInfo*>(nullptr)));
  // Without a reader the answer is 0, which differs from the -1 that a clip without sound gives
  // below.
  EXPECT_EQ(0, GetVideoSoundMode(projekt.get(), 1));
  ResetObjectPlaybackState(object.get());  // nothing to tell
  EndSourceRead(nullptr);

  IJXVideoStream* stream = OpenJxvStream(WriteThreeFrameJxv(jxtest::ScratchDir()));
  // A borrowed pointer: the test keeps its reference and releases the stream itself at the end.
  projekt->pi_MediaReader = stream;
  object->ple_SourceProjekt = projekt.get();
  EXPECT_EQ(static_cast<int32_t>(VIDS_KIND_JXV), GetSourceMediaKind(projekt.get()));
  EXPECT_EQ(-1, GetVideoSoundMode(projekt.get(), 1));  // this clip has no sound
  // The read is begun on the stream before a frame is asked for through the object.
  ASSERT_EQ(S_OK, stream->BeginFrameRead(2, 0, 0));
  ASSERT_EQ(S_OK, GetObjectVideoFrame(object.get(), 90, &frame, 0, __FILE__, __LINE__));
  // The three frames start at 0, 40 and 80, so time 90 falls into the last one. Time 120, asked
  // for below, is just past the end and is not found.
  EXPECT_EQ(80, dynamic_cast<CVideoFrame&>(*frame).GetFrameTime());
  EXPECT_EQ(32, frame->GetColorLpbi()->biWidth);
  frame->Release();
  EXPECT_EQ(VFW_E_NOT_FOUND, GetObjectVideoFrame(projekt.get(), 120, &frame, 0, __FILE__, __LINE__));
  ResetObjectPlaybackState(object.get());
  EndSourceRead(object.get());
  stream->Release();
}

TEST(FormatServicesTest, DecodedTracksReadThroughTheDecodingReader) {
  const auto dir = jxtest::ScratchDir();
  const std::string path = (dir / "tone.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(path, 2, 44100, 44100));

  auto record = std::make_unique<FileSampleRecord>();
  auto sample = std::make_unique<SampleInfo>();
  auto projekt = std::make_unique<ProjektInfo>();
  // The reader state is kept in this extension record, so it must be attached before the decoder
  // is opened.
  sample->si_Extension = record.get();
  sample->si_Channels = 2;
  sample->si_Length = 10;  // an older reading of the file
  EXPECT_EQ(0, OpenSampleDecoder(projekt.get(), sample.get(), (dir / "none.mp3").string().c_str(),
                                 nullptr));
  // A failed open leaves no reader behind in the record.
  EXPECT_EQ(nullptr, record->fsi_ReaderState);

  ASSERT_EQ(1, OpenSampleDecoder(projekt.get(), sample.get(), path.c_str(), nullptr));
  ASSERT_NE(nullptr, record->fsi_ReaderState);
  // The length counts samples of both channels together: 44100 frames make at least 88200. The
  // stale 10 from above must have been replaced.
  EXPECT_GE(sample->si_Length, 2 * 44100);  // the file's frames times two channels

  // The model reads through the registered reader.
  const SampleDecoderServices old = SetSampleDecoderServices(SampleDecoderServices{});
  InstallFormatServices();
  const SampleDecoderServices now = SetSampleDecoderServices(old);
  std::vector<uint8_t> got(400, 0xAA);
  ASSERT_NE(0, now.readSampleDecoder(record->fsi_ReaderState, got.data(), 10000, 400));
  EXPECT_EQ(0, now.readSampleDecoder(nullptr, got.data(), 0, 4));

  // Opening again replaces the reader; releasing clears the record.
  ASSERT_EQ(1, OpenSampleDecoder(nullptr, sample.get(), path.c_str(), nullptr));
  ReleaseFileReaderState(sample.get());
  EXPECT_EQ(nullptr, record->fsi_ReaderState);
  // The state is already null, so a second release has nothing to do; a null sample is accepted
  // too.
  ReleaseFileReaderState(sample.get());
  ReleaseFileReaderState(nullptr);
  DestroyImportController();
}

// Writes 300 filler bytes and, if asked, an ID3v1 tag as the last 128 bytes of the file, which is
// where that format places it.
void WriteWithTag(const std::string& path, bool tag) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(300, '\x55');
  if (!tag) return;
  // Zeroed, so the title and artist, shorter than their 30-byte fields, end in a null byte.
  char t[128] = {};
  std::memcpy(t, "TAG", 3);
  std::memcpy(t + 3, "Song title", 10);
  std::memcpy(t + 33, "The artist", 10);
  // Copies 30 of the 31 characters: the field is full, the last letter is cut off and no
  // terminator lies within it.
  std::memcpy(t + 63, "An album name that fills thirty", 30);
  out.write(t, sizeof t);
}

TEST(FormatServicesTest, Id3v1TagReplacesTheObjectsFileInfo) {
  const auto dir = jxtest::ScratchDir();
  auto object = std::make_unique<PlayListEntry>();
  // Allocated with strdup because the tag reader replaces these strings; the test frees the final
  // ones with free.
  object->ple_InfoTitle = strdup("old title");
  object->ple_InfoFileName = strdup("old name");

  WriteWithTag((dir / "plain.mp3").string(), false);
  ReadId3v1TagIntoObject((dir / "plain.mp3").string().c_str(), object.get());
  ReadId3v1TagIntoObject((dir / "missing.mp3").string().c_str(), object.get());
  // Neither a file without a tag nor a missing file touches the old strings.
  EXPECT_STREQ("old title", object->ple_InfoTitle);
  EXPECT_EQ(nullptr, object->ple_InfoArtist);

  WriteWithTag((dir / "tagged.mp3").string(), true);
  ReadId3v1TagIntoObject((dir / "tagged.mp3").string().c_str(), object.get());
  // The song title goes to ple_InfoFileName, while ple_InfoTitle receives the album name, cut to
  // 30 characters.
  EXPECT_STREQ("Song title", object->ple_InfoFileName);
  EXPECT_STREQ("The artist", object->ple_InfoArtist);
  EXPECT_STREQ("An album name that fills thirt", object->ple_InfoTitle);
  std::free(object->ple_InfoTitle);
  std::free(object->ple_InfoArtist);
  std::free(object->ple_InfoFileName);
}

// After start-up the model recognises files through the import controller.
TEST(FormatServicesTest, InstallFillsTheModelsRegistrationPoints) {
  const ImportControllerServices oldImport = SetImportControllerServices(ImportControllerServices{});
  const SampleDecoderServices oldDecoder = SetSampleDecoderServices(SampleDecoderServices{});
  const ModelServiceSets oldModel = CurrentModelServiceSets();

  InstallFormatServices();
  const std::string path = WriteThreeFrameJxv(jxtest::ScratchDir());
  // A remembered answer could hide whether recognition works through the newly installed services.
  ForgetFileTypeCache();
  uint8_t module[16] = {};
  EXPECT_EQ(JX_TYPE_VIDEO, GetFileTypeAndInfo(path.c_str(), module));
  EXPECT_EQ(0, std::memcmp(module, &CLSID_JpegVideoStream, 16));
  EXPECT_EQ(1, QueryImportModuleFlag(module));  // JXV files carry sound
  // An index of 0 or more means that the attachment kind has been registered.
  EXPECT_GE(FindAttachmentKind<SampleInfo>(kFileReaderStateAttachment), 0);
  const SampleDecoderServices now = SetSampleDecoderServices(oldDecoder);
  EXPECT_EQ(&OpenSampleDecoder, now.openSampleDecoder);
  ASSERT_NE(nullptr, now.readSampleDecoder);

  SetImportControllerServices(oldImport);
  ExchangeModelServiceSets(oldModel);
  // Forgets what was recognised under the test's services, so later lookups start afresh under the
  // restored ones.
  ForgetFileTypeCache();
  DestroyImportController();
}

}  // namespace format_services_test

namespace format_services_test {

TEST(FormatServicesTest, SelectedFormatOfAProjectFollowsItsMediaFileAndTheMask) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  const std::string mp3 = (dir / "song.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(mp3, 1, 22050, 4000));
  readerfix::WriteWav((dir / "take.wav").string(), readerfix::WavRecipe{});

  // The projects name their media file in three ways: a full source path, a folder plus file name,
  // and an original file name whose file does not exist.
  auto fromSource = std::make_unique<ProjektInfo>();
  std::snprintf(fromSource->pi_SourceFileName, kProjektPathSize, "%s", mp3.c_str());
  auto fromOwnFile = std::make_unique<ProjektInfo>();
  std::snprintf(fromOwnFile->pi_DirName, kProjektPathSize, "%s", dir.string().c_str());
  std::snprintf(fromOwnFile->pi_FileName, kProjektPathSize, "take.wav");
  auto missing = std::make_unique<ProjektInfo>();
  std::snprintf(missing->pi_OriginalFileName, kProjektPathSize, "%s", (dir / "gone.mp3").string().c_str());
  auto unnamed = std::make_unique<ProjektInfo>();

  EXPECT_EQ(0, MatchesSelectedFormat(fromSource.get()));  // no import controller yet
  CreateImportController();
  // Each set bit selects one entry of the format list. Mask 1 selects just the first, wave files,
  // so take.wav matches and song.mp3 does not; with the default mask it is the other way round.
  struct Case {
    DWORD mask;
    const ProjektInfo* projekt;
    int expected;
  } cases[] = {
      {GetDefaultNoSubsampleMask(), fromSource.get(), 1},  // decoded sound: no overview by default
      {GetDefaultNoSubsampleMask(), fromOwnFile.get(), 0},
      {1, fromSource.get(), 0},  // only the first entry, wave files
      {1, fromOwnFile.get(), 1},
      {0xFFFFFFFF, missing.get(), 0},
      {0xFFFFFFFF, unnamed.get(), 0},
      {0xFFFFFFFF, nullptr, 0},
  };
  for (const Case& c : cases) {
    // The mask is global and must be set before the question is asked; the default is put back
    // after the loop.
    SetNoSubsampleMask(c.mask);
    EXPECT_EQ(c.expected, MatchesSelectedFormat(c.projekt)) << std::hex << c.mask << " " << c.projekt;
  }
  SetNoSubsampleMask(GetDefaultNoSubsampleMask());
  DestroyImportController();
}

}  // namespace format_services_test

namespace format_services_test {

// The program's own readers behind the model's insert services: a video's
// picture stream (its reader handed on) and the decoded sound of a file.
TEST(FormatServicesTest, InstallGivesTheModelVideoAndDecodingReaders) {
  const ImportControllerServices oldImport = SetImportControllerServices(ImportControllerServices{});
  const SampleDecoderServices oldDecoder = SetSampleDecoderServices(SampleDecoderServices{});
  const ModelServiceSets oldModel = ExchangeModelServiceSets(ModelServiceSets{});
  const InsertServices oldInsert = SetInsertServices(InsertServices{});
  InstallFormatServices();
  const InsertServices services = GetInsertServices();
  ASSERT_NE(nullptr, services.openMediaStream);
  ASSERT_NE(nullptr, services.openDecodingReader);
  ASSERT_GE(FindAttachmentKind<ProjektInfo>(kMediaReaderAttachment), 0);

  const std::filesystem::path dir = jxtest::ScratchDir();
  const std::string withSound = (dir / "trip.avi").string();
  const std::string silent = (dir / "silent.avi").string();
  const std::string wave = (dir / "take.wav").string();
  readerfix::VideoRecipe recipe;
  recipe.audioCodec = "pcm_s16le";
  ASSERT_TRUE(readerfix::WriteVideo(withSound, recipe));
  recipe.audioCodec.clear();
  // A different size from the first clip's 64 by 48, so mixed-up results would be noticed.
  recipe.width = 32;
  recipe.height = 16;
  ASSERT_TRUE(readerfix::WriteVideo(silent, recipe));
  readerfix::WavRecipe waveRecipe;
  waveRecipe.channels = 1;
  waveRecipe.rate = 22050;
  readerfix::WriteWav(wave, waveRecipe);

  // Picture and sound are judged separately: the clip with sound, asked for under type code 51,
  // gives no stream but still opens as decoded sound.
  struct Case {
    std::string path;
    int32_t typeCode;
    bool stream;
    int32_t width, height;
    bool sound;
    int32_t channels, rate;
  } cases[] = {
      {withSound, JX_TYPE_VIDEO, true, 64, 48, true, 2, 44100},
      {silent, JX_TYPE_VIDEO, true, 32, 16, false, 0, 0},
      {withSound, 51, false, 0, 0, true, 2, 44100},  // asked for as a picture: no moving pictures
      {wave, JX_TYPE_WAVE, false, 0, 0, true, 1, 22050},
      {(dir / "gone.avi").string(), JX_TYPE_VIDEO, false, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.typeCode));
    MediaStreamInfo info;
    ASSERT_EQ(c.stream, services.openMediaStream(c.path.c_str(), c.typeCode, &info));
    if (c.stream) {
      EXPECT_EQ(SF_VIDEO, info.msi_Kind);
      EXPECT_EQ(c.width, info.msi_Width);
      EXPECT_EQ(c.height, info.msi_Height);
      EXPECT_NEAR(25.0, info.msi_FrameRate, 0.01);
      // One second of video, give or take a single frame of 1000 / 25 = 40 ms.
      EXPECT_NEAR(1000, info.msi_DurationMs, 40);
      // The reader is the media project's: its frames come through it.
      auto projekt = std::make_unique<ProjektInfo>();
      // Ownership moves to the project here, so the test does not release the reader;
      // FreeAttachments below does that and clears the field.
      projekt->pi_MediaReader = info.msi_Reader;
      auto* stream = static_cast<IJXVideoStream*>(info.msi_Reader);
      ASSERT_EQ(S_OK, stream->BeginFrameRead(0, 0, 0));
      IJXVideoFrame* frame = nullptr;
      ASSERT_EQ(S_OK, GetObjectVideoFrame(projekt.get(), 0, &frame, 0, __FILE__, __LINE__));
      EXPECT_EQ(c.width, frame->GetColorLpbi()->biWidth);
      frame->Release();
      FreeAttachments(projekt.get());
      EXPECT_EQ(nullptr, projekt->pi_MediaReader);
    } else {
      EXPECT_EQ(nullptr, info.msi_Reader);
    }
    void* state = nullptr;
    // Starts at -1, so the 0 checked below must have been written by the call.
    intptr_t value = -1;
    ASSERT_EQ(c.sound, services.openDecodingReader(c.path.c_str(), &state, &value));
    if (c.sound) {
      EXPECT_EQ(0, value);
      // The global import record describes the file opened last, so it is checked before the next
      // case overwrites it.
      EXPECT_EQ(c.channels, IFIRecord.ifi_Channels);
      EXPECT_EQ(c.rate, IFIRecord.ifi_SampleRate);
      EXPECT_EQ(16, IFIRecord.ifi_Bits);
      EXPECT_GT(IFIRecord.ifi_Length, 0);
      // The model reads the sound through the reader it holds.
      auto* reader = static_cast<IJXVovorAudioReader*>(state);
      std::vector<uint8_t> bytes(64, 0xAA);
      // Goes through the registered decoder services and therefore has to run before the old set
      // is restored.
      EXPECT_NE(0, ReadSampleDecoder(reader, bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
      // The opened reader belongs to the caller, here the test, and is not attached to a project
      // that would free it.
      ReleaseMediaInterface(reader);
    } else {
      EXPECT_EQ(nullptr, state);
    }
  }

  SetInsertServices(oldInsert);
  SetImportControllerServices(oldImport);
  SetSampleDecoderServices(oldDecoder);
  ExchangeModelServiceSets(oldModel);
  ForgetFileTypeCache();
  DestroyImportController();
}

}  // namespace format_services_test
