/*
 * Plays one CD track at a time, for the media-control calls and for direct play, through one
 * shared state. CDStartPlayback stops the old track, opens the new one, stores its decoder and
 * then starts sound output; FeedCDAudioBlock fills buffers from that decoder. The mutex guards the
 * state but is released around the calls that start and stop sound output. viaMci marks a track
 * started through MCI::Play.
 */
#include "formats/preview/CDPlayback.h"

#include "formats/audio/CDAudio.h"
#include "formats/preview/PreviewFeeders.h"

#include <memory>
#include <mutex>
#include <string>

namespace {

struct CDPlaybackState {
  std::mutex lock;
  std::unique_ptr<CPreviewDecoder> decoder;
  PlayUnit* unit = nullptr;
  std::string track;       // the track playing
  std::string lastTrack;   // remembered for MCI::Play(null)
  bool viaMci = false;
};
CDPlaybackState& TheCDPlayback() {
  static CDPlaybackState state;
  return state;
}

// Ends the playing track; true when one played.
bool CDStopPlayback() {
  CDPlaybackState& cd = TheCDPlayback();
  PlayUnit* unit = nullptr;
  bool playing = false;
  {
    std::lock_guard<std::mutex> lock(cd.lock);
    playing = cd.decoder != nullptr;
    unit = cd.unit;
    cd.unit = nullptr;
  }
  const JxSoundOutputServices& output = GetSoundOutputServices();
  // Called without the lock, so a FeedCDAudioBlock call made meanwhile can still take it. The
  // decoder is destroyed after this.
  if (unit && output.stopPreview) output.stopPreview(unit);
  std::lock_guard<std::mutex> lock(cd.lock);
  cd.decoder.reset();
  cd.track.clear();
  cd.viaMci = false;
  return playing;
}

bool CDStartPlayback(PlayUnit* unit, const char* trackFile, bool viaMci) {
  // An empty name returns before the running track is stopped; a track that fails to open has
  // already ended it.
  if (!trackFile || !*trackFile) return false;
  CDStopPlayback();
  IJXVovorAudioReader* reader = JxCreateCDTrackReader();
  if (!reader) return false;
  if (FAILED(reader->Open(trackFile, 0, 0, nullptr))) {
    reader->Release();
    return false;
  }
  std::unique_ptr<CPreviewDecoder> decoder(CPreviewDecoder::Create(reader));
  const JxSoundOutputServices& output = GetSoundOutputServices();
  if (!decoder || !output.startPreview) return false;
  CDPlaybackState& cd = TheCDPlayback();
  const int32_t channels = decoder->GetChannels();
  const int32_t bits = decoder->GetBitsPerSample();
  const int32_t rate = decoder->GetSampleRate();
  const LONGLONG length = decoder->GetLength();
  {
    // Stored before output starts, so that the first buffer finds its decoder. lastTrack stays set
    // even when startPreview fails, so MCI::Play(null) tries that track again.
    std::lock_guard<std::mutex> lock(cd.lock);
    cd.decoder = std::move(decoder);
    cd.track = trackFile;
    cd.lastTrack = trackFile;
    cd.viaMci = viaMci;
  }
  HWND notify = output.mainFrameWindow ? output.mainFrameWindow() : nullptr;
  PlayUnit* started = output.startPreview(unit, JX_PLAYMODE_CD_AUDIO, channels, bits, rate, length, nullptr, notify);
  std::lock_guard<std::mutex> lock(cd.lock);
  if (!started) {
    cd.decoder.reset();
    cd.track.clear();
    cd.viaMci = false;
    return false;
  }
  cd.unit = started;
  return true;
}

}  // namespace

bool MCI::Play(const char* trackFile) {
  std::string track;
  if (trackFile) track = trackFile;
  else {
    CDPlaybackState& cd = TheCDPlayback();
    std::lock_guard<std::mutex> lock(cd.lock);
    // Copied under the lock, because starting takes the same lock and overwrites lastTrack. With
    // no track remembered it is empty and the start is refused.
    track = cd.lastTrack;
  }
  return CDStartPlayback(nullptr, track.c_str(), true);
}

bool MCI::Stop() {
  CDPlaybackState& cd = TheCDPlayback();
  {
    std::lock_guard<std::mutex> lock(cd.lock);
    // A track started by PlayCDTrackDirect keeps playing.
    if (!cd.viaMci) return false;
  }
  return CDStopPlayback();
}

bool PlayCDTrackMCI(const char* trackFile) {
  if (!trackFile) return false;
  CDPlaybackState& cd = TheCDPlayback();
  bool same = false;
  {
    std::lock_guard<std::mutex> lock(cd.lock);
    same = cd.viaMci && cd.decoder && cd.track == trackFile;
  }
  if (same) {
    CDStopPlayback();
    return false;
  }
  return MCI::Play(trackFile);
}

int PlayCDTrackDirect(PlayUnit* unit, const char* trackFile, DWORD) {
  return CDStartPlayback(unit, trackFile, false) ? 1 : 0;
}

int FeedCDAudioBlock(PlayUnit* unit) {
  CDPlaybackState& cd = TheCDPlayback();
  // Held during the whole fill so that CDStopPlayback cannot destroy the decoder in mid-read.
  // Without a track the context is null and the lambda answers false.
  std::lock_guard<std::mutex> lock(cd.lock);
  return JxFeedNextBuffer(
      unit,
      [](const JxFeedUnit& view, BYTE* buffer, void* context) {
        auto* decoder = static_cast<CPreviewDecoder*>(context);
        return decoder && decoder->FillNext(buffer, static_cast<DWORD>(view.bufferLength));
      },
      cd.decoder.get());
}
