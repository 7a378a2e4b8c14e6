#include "formats/audio/AudioReaders.h"
#include "formats/audio/CDAudio.h"
#include "formats/preview/CDPlayback.h"
#include "formats/preview/PreviewFeeders.h"
#include "formats/support/LocalHttpServer.h"
#include "formats/support/ReaderFixtures.h"
#include "formats/web/StreamPlayList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace preview_feeders_test {

constexpr int kBufferFrames = 256;

// A play unit of the stand-in sound output: three device buffers of 256
// sample frames in the format the preview asks for.
struct TestUnit {
  std::vector<std::vector<BYTE>> storage;
  // Only the first `count` entries point into `storage`; the rest stay null.
  BYTE* buffers[10] = {};
  int32_t count = 3;
  // Index of the buffer to fill next. The feeder advances it through the pointer that Describe
  // hands out.
  int32_t next = 0;
  int32_t length = 0;
  int32_t mode = 0, channels = 0, bits = 0, rate = 0;
  int64_t frames = 0;
  void* user = nullptr;
  bool stopped = false;
  bool playing = true;

  void Shape(int32_t c, int32_t b) {
    channels = c;
    bits = b;
    // Bytes in one buffer: 256 frames of 2 channels at 16 bits give 256 * 2 * 16 / 8 = 1024.
    length = kBufferFrames * c * b / 8;
    // The 0xEE fill makes untouched memory differ from silence, so the zero check in FeedAll
    // passes only if the feeder wrote the zeros.
    storage.assign(count, std::vector<BYTE>(length, 0xEE));
    // Taken after the assign, which replaces the storage; pointers from an earlier Shape would be
    // stale.
    for (int i = 0; i < count; ++i) buffers[i] = storage[i].data();
  }
  // The cast is only meaningful because the callbacks below cast the pointer back to TestUnit
  // before using it.
  PlayUnit* AsUnit() { return reinterpret_cast<PlayUnit*>(this); }
};

// The stand-in sound output: it starts units, and stopping a unit of mode 41
// destroys its decoder object as the real one does.
struct StandInOutput {
  // Held by pointer so that a TestUnit* taken by a test stays valid when a later start makes the
  // vector grow.
  static inline std::vector<std::unique_ptr<TestUnit>> units;
  static inline bool refuse = false;

  // Hands out the addresses of the live buffer table and of `next`, not copies, so what a feeder
  // writes shows up in the TestUnit.
  static bool Describe(PlayUnit* unit, JxFeedUnit* view) {
    auto* u = reinterpret_cast<TestUnit*>(unit);
    view->buffers = u->buffers;
    view->bufferCount = u->count;
    view->nextBuffer = &u->next;
    view->bufferLength = u->length;
    view->channels = u->channels;
    view->bitsPerSample = u->bits;
    view->sampleRate = u->rate;
    view->previewUserPtr = u->user;
    return true;
  }
  // Reuses the caller's unit when one is given and otherwise adds a new one to `units`. A refusal
  // returns before anything is created or recorded.
  static PlayUnit* Start(PlayUnit* given, int32_t mode, int32_t channels, int32_t bits, int32_t rate, int64_t frames,
                         void* user, HWND) {
    if (refuse) return nullptr;
    TestUnit* u = given ? reinterpret_cast<TestUnit*>(given) : nullptr;
    if (!u) {
      units.push_back(std::make_unique<TestUnit>());
      u = units.back().get();
    }
    u->Shape(channels, bits);
    u->mode = mode;
    u->rate = rate;
    u->frames = frames;
    u->user = user;
    return u->AsUnit();
  }
  static void Stop(PlayUnit* unit) {
    auto* u = reinterpret_cast<TestUnit*>(unit);
    u->stopped = true;
    if (u->mode == JX_PLAYMODE_DECODER) DestroyDecoderObject(u->user);
    // Cleared after the destroy, so a later Describe cannot hand out an object that is gone.
    u->user = nullptr;
  }
  static bool IsPlaying(PlayUnit* unit) { return reinterpret_cast<TestUnit*>(unit)->playing; }
};

class PreviewFeeders : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInOutput::units.clear();
    StandInOutput::refuse = false;
    JxSoundOutputServices output;
    output.describeUnit = &StandInOutput::Describe;
    output.startPreview = &StandInOutput::Start;
    output.stopPreview = &StandInOutput::Stop;
    output.isPlaying = &StandInOutput::IsPlaying;
    // The set that was registered before comes back as the result and is kept for TearDown.
    previous_ = SetSoundOutputServices(output);
    dir_ = jxtest::ScratchDir("preview");
  }
  void TearDown() override {
    StopImportSoundPreview();
    JxStopWebStreamPreview();
    MCI::Stop();
    PlayCDTrackDirect(nullptr, nullptr, 0);
    SetSoundOutputServices(previous_);
  }

  // The newest unit that Start created itself. A unit passed in by the caller never gets into the
  // list.
  TestUnit* LastUnit() { return StandInOutput::units.empty() ? nullptr : StandInOutput::units.back().get(); }

  // Feeds until the feeder answers 0 (at most `limit` buffers); the sound
  // delivered, and checks the buffer order.
  std::vector<uint8_t> FeedAll(TestUnit* unit, int (*feeder)(PlayUnit*), int limit = 1000) {
    std::vector<uint8_t> all;
    for (int n = 0; n < limit; ++n) {
      // Read before the call, because the feeder moves `next` on and the filled buffer could not
      // be found afterwards.
      const int32_t index = unit->next;
      const int filled = feeder(unit->AsUnit());
      // This holds for the call that answers 0 as well: a silent buffer also uses up its turn, and
      // index 2 of 3 wraps to 0.
      EXPECT_EQ(unit->next, (index + 1) % unit->count);
      if (!filled) {
        EXPECT_EQ(unit->storage[index], std::vector<BYTE>(unit->length, 0)) << "a buffer without sound is silent";
        break;
      }
      all.insert(all.end(), unit->storage[index].begin(), unit->storage[index].end());
    }
    return all;
  }

  JxSoundOutputServices previous_;
  std::filesystem::path dir_;
};

// The sound, padded with silence to whole buffers.
std::vector<uint8_t> PaddedPcm(const readerfix::WavRecipe& recipe) {
  std::vector<uint8_t> pcm = readerfix::MakePcm(recipe);
  const size_t buffer = static_cast<size_t>(kBufferFrames) * recipe.channels * recipe.bits / 8;
  // Rounds up to whole buffers: 1124 stereo frames of 16 bits are 4496 bytes, and (4496 + 1023) /
  // 1024 * 1024 gives 5120, which is five buffers.
  pcm.resize((pcm.size() + buffer - 1) / buffer * buffer, 0);
  return pcm;
}

TEST_F(PreviewFeeders, TheDecoderObjectOfTheUnitFillsBuffersInOrderThenSilence) {
  readerfix::WavRecipe recipe;
  recipe.frames = kBufferFrames * 4 + 100;  // a part buffer at the end
  const std::string wav = (dir_ / "tone.wav").string();
  readerfix::WriteWav(wav, recipe);
  IJXVovorAudioReader* reader = JxCreateWaveReader();
  ASSERT_EQ(reader->Open(wav.c_str(), 0, 0, nullptr), S_OK);
  TestUnit unit;
  unit.Shape(2, 16);
  unit.user = CPreviewDecoder::Create(reader);
  ASSERT_NE(unit.user, nullptr);
  EXPECT_EQ(FeedAll(&unit, &FeedDecoderBlock), PaddedPcm(recipe));
  DestroyDecoderObject(unit.user);

  // Without a decoder object, a unit view, or registered output.
  unit.user = nullptr;
  // Starts at the last of three buffers, so the silent feed has to wrap to 0.
  unit.next = 2;
  EXPECT_EQ(FeedDecoderBlock(unit.AsUnit()), 0);
  EXPECT_EQ(unit.next, 0);
  EXPECT_EQ(FeedDecoderBlock(nullptr), 0);
  SetSoundOutputServices(JxSoundOutputServices{});
  EXPECT_EQ(FeedDecoderBlock(unit.AsUnit()), 0);
  // Without registered output the feeder cannot reach the unit's view, so the index stays where it
  // was.
  EXPECT_EQ(unit.next, 0);
}

TEST_F(PreviewFeeders, OggPreviewPlaysInDecoderModeAndReplacesTheOneBefore) {
  const std::string ogg = (dir_ / "tone.ogg").string();
  ASSERT_TRUE(readerfix::WriteOggVorbis(ogg, 1, 22050, 3000));
  // Odd start values, to show that a failed start leaves both outputs untouched.
  LONGLONG length = -5;
  DWORD rate = 7;
  EXPECT_FALSE(StartOggPreview((dir_ / "gone.ogg").string().c_str(), &length, &rate));
  EXPECT_EQ(length, -5);
  EXPECT_EQ(rate, 7u);
  EXPECT_EQ(LastUnit(), nullptr);

  ASSERT_TRUE(StartOggPreview(ogg.c_str(), &length, &rate));
  EXPECT_EQ(length, 3000);
  EXPECT_EQ(rate, 22050u);
  TestUnit* first = LastUnit();
  EXPECT_EQ(first->mode, JX_PLAYMODE_DECODER);
  EXPECT_EQ(first->channels, 1);
  EXPECT_EQ(first->bits, 16);
  EXPECT_EQ(first->frames, 3000);
  // 3000 frames round up to 12 buffers, or 3072 frames; at 2 bytes a frame that is 6144 bytes.
  EXPECT_EQ(FeedAll(first, &FeedDecoderBlock).size(), (3000 + kBufferFrames - 1) / kBufferFrames * kBufferFrames * 2u);

  ASSERT_TRUE(StartOggPreview(ogg.c_str(), &length, &rate));
  EXPECT_TRUE(first->stopped);
  EXPECT_EQ(first->user, nullptr);
  // Output that does not start keeps nothing.
  StandInOutput::refuse = true;
  EXPECT_FALSE(StartOggPreview(ogg.c_str(), &length, &rate));
}

TEST_F(PreviewFeeders, ImportSoundPreviewPlaysAFileAndEndsWhenPlayedOut) {
  readerfix::WavRecipe recipe;
  recipe.channels = 1;
  // 522 mono frames fill two buffers and 10 frames of a third.
  recipe.frames = kBufferFrames * 2 + 10;
  const std::string wav = (dir_ / "take.wav").string();
  readerfix::WriteWav(wav, recipe);
  EXPECT_FALSE(StartDirectShowPreview((dir_ / "gone.wav").string().c_str(), 0));
  EXPECT_EQ(LastUnit(), nullptr);

  ASSERT_TRUE(StartDirectShowPreview(wav.c_str(), 0));
  TestUnit* unit = LastUnit();
  EXPECT_EQ(unit->mode, JX_PLAYMODE_IMPORT_PREVIEW);
  EXPECT_EQ(unit->frames, recipe.frames);
  ASSERT_TRUE(StartDirectShowPreview(wav.c_str(), 0));  // the same file keeps playing
  EXPECT_EQ(LastUnit(), unit);
  EXPECT_FALSE(unit->stopped);

  TickImportSoundPreview();  // nothing fed yet
  EXPECT_FALSE(unit->stopped);
  EXPECT_EQ(FeedAll(unit, &FeedImportSoundPreview), PaddedPcm(recipe));
  TickImportSoundPreview();  // all fed, but the device still plays
  EXPECT_FALSE(unit->stopped);
  // Both conditions are met only now: the sound has been fed completely and the device reports
  // that it no longer plays.
  unit->playing = false;
  TickImportSoundPreview();
  EXPECT_TRUE(unit->stopped);
  EXPECT_EQ(FeedImportSoundPreview(unit->AsUnit()), 0);

  // The ended preview does not count as the same file still playing, so this starts playback
  // again.
  ASSERT_TRUE(StartDirectShowPreview(wav.c_str(), 0));
  StopDirectShowPreview();
  EXPECT_TRUE(LastUnit()->stopped);
}

TEST_F(PreviewFeeders, WebStreamPreviewFeedsTheStreamAndStopEndsAWaitingFeed) {
  readerfix::WavRecipe recipe;
  recipe.rate = 8000;
  recipe.channels = 1;
  recipe.frames = 40000;
  const std::vector<uint8_t> wave = readerfix::MakeWav(recipe);
  const std::string body(wave.begin(), wave.end());
  // The size of what precedes the samples: the file less 40000 mono frames of 2 bytes.
  const long header = static_cast<long>(wave.size()) - recipe.frames * 2;
  webfix::LocalHttpServer server([&](const std::string& path) {
    webfix::HttpAnswer answer;
    answer.body = body;
    // Sends 36000 of the 40000 frames and then holds, so the preview can start and feed for a
    // while before it runs dry.
    if (path == "/stall") answer.stallAfterBytes = header + 36000 * 2;
    return answer;
  });

  EXPECT_EQ(JxStartWebStreamPreview(("file://" + (dir_ / "x.wav").string()).c_str()), E_INVALIDARG);
  EXPECT_EQ(LastUnit(), nullptr);
  ASSERT_EQ(JxStartWebStreamPreview(server.Url("/whole").c_str()), S_OK);
  TestUnit* unit = LastUnit();
  EXPECT_EQ(unit->mode, JX_PLAYMODE_WEB_STREAM);
  EXPECT_EQ(unit->rate, 8000);
  EXPECT_EQ(unit->channels, 1);
  EXPECT_EQ(FeedAll(unit, &FeedWebStreamBlock), PaddedPcm(recipe));

  JxWebStreamOptions patient;
  // Ten minutes each, so a timeout does not end the wait before the stop call does.
  patient.connectTimeoutMs = 600000;
  patient.readTimeoutMs = 600000;
  ASSERT_EQ(JxStartWebStreamPreview(server.Url("/stall").c_str(), patient), S_OK);
  EXPECT_TRUE(unit->stopped);  // the stream before was stopped
  TestUnit* stalling = LastUnit();
  // Lets the main thread hold back its stop until a buffer has been delivered; otherwise the stop
  // could come before the feeder had started.
  std::promise<void> fedSome;
  std::thread feeder([&] {
    bool told = false;
    while (FeedWebStreamBlock(stalling->AsUnit()) == 1)
      if (!told) {
        fedSome.set_value();
        told = true;
      }
    // Also signalled when the first feed fails, or the main thread would wait forever. `told`
    // prevents a second set_value, which would throw.
    if (!told) fedSome.set_value();
  });
  fedSome.get_future().wait();
  JxStopWebStreamPreview();  // the feeder waits on the stalled stream until this
  feeder.join();
  EXPECT_TRUE(stalling->stopped);
  EXPECT_EQ(FeedWebStreamBlock(stalling->AsUnit()), 0);
}

TEST_F(PreviewFeeders, ThePlayListOfAStreamedAddressPreviewsTheStream) {
  readerfix::WavRecipe recipe;
  recipe.frames = 2000;
  const std::vector<uint8_t> wave = readerfix::MakeWav(recipe);
  webfix::LocalHttpServer server([&](const std::string&) {
    webfix::HttpAnswer answer;
    answer.body.assign(wave.begin(), wave.end());
    return answer;
  });
  // A writable buffer of MAX_PATH, since the resolver takes it by plain pointer and the start
  // below uses what it then holds.
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%s", server.Url("/live.wma").c_str());
  ASSERT_TRUE(ResolveStreamedMediaPath(path));
  ASSERT_TRUE(StartDirectShowPreview(path, 0));
  TestUnit* unit = LastUnit();
  // The mode tells which feeder serves the unit: here the web stream one, although the start went
  // through the general preview call.
  EXPECT_EQ(unit->mode, JX_PLAYMODE_WEB_STREAM);
  EXPECT_EQ(FeedAll(unit, &FeedWebStreamBlock), PaddedPcm(recipe));
  StopDirectShowPreview();
  EXPECT_TRUE(unit->stopped);
}

TEST_F(PreviewFeeders, CDTracksPlayThroughTheMediaControlFormAndOnAUnit) {
  readerfix::WavRecipe recipe;
  // Two whole CD sectors of 44100 / 75 = 588 frames each.
  recipe.frames = 588 * 2;
  const std::string wav = (dir_ / "one.wav").string();
  readerfix::WriteWav(wav, recipe);
  CSimulatedCDDrive drive;
  ASSERT_TRUE(drive.AddTrackFile(wav));
  JxSetCDDrive(&drive);
  DWORD first = 0, count = 0;
  ASSERT_TRUE(drive.GetTrackExtent(1, &first, &count));
  const std::string cda = (dir_ / "Track01.cda").string();
  // Serial number and extent are taken from the simulated drive, so the track file describes the
  // disc that is in it.
  ASSERT_TRUE(JxWriteCDTrackFile(cda, JxCDTrackFile{1, 1, drive.GetVolumeSerial(), first, count}));

  EXPECT_FALSE(MCI::Play(nullptr));  // nothing remembered yet
  EXPECT_FALSE(PlayCDTrackMCI((dir_ / "Track09.cda").string().c_str()));
  EXPECT_TRUE(PlayCDTrackMCI(cda.c_str()));
  TestUnit* unit = LastUnit();
  EXPECT_EQ(unit->mode, JX_PLAYMODE_CD_AUDIO);
  EXPECT_EQ(unit->rate, 44100);
  EXPECT_EQ(unit->channels, 2);
  EXPECT_EQ(FeedAll(unit, &FeedCDAudioBlock), PaddedPcm(recipe));
  EXPECT_FALSE(PlayCDTrackMCI(cda.c_str()));  // the same track again: stopped
  EXPECT_TRUE(unit->stopped);
  EXPECT_FALSE(MCI::Stop());

  // The stop above ended the playback but not the memory of the track, so a null path still finds
  // it.
  EXPECT_TRUE(MCI::Play(nullptr));  // the remembered track
  EXPECT_TRUE(MCI::Stop());
  EXPECT_TRUE(LastUnit()->stopped);

  TestUnit given;
  EXPECT_EQ(PlayCDTrackDirect(given.AsUnit(), cda.c_str(), 0), 1);
  EXPECT_EQ(given.mode, JX_PLAYMODE_CD_AUDIO);
  EXPECT_FALSE(MCI::Stop());  // not the media-control form's playback
  EXPECT_EQ(FeedCDAudioBlock(given.AsUnit()), 1);
  // The start fails for lack of the file, yet the track playing on `given` is ended first.
  EXPECT_EQ(PlayCDTrackDirect(nullptr, (dir_ / "Track09.cda").string().c_str(), 0), 0);
  EXPECT_TRUE(given.stopped);  // a new start ends the track before
  // The drive is a local object and must be unregistered before it goes out of scope, as TearDown
  // still calls the CD functions.
  JxSetCDDrive(nullptr);
}

}  // namespace preview_feeders_test
