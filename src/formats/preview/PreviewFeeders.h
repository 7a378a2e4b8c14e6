// The sound previews of the import and the feeders that fill a play unit's
// device buffers for them: the import's sound preview of a media file (play
// mode 9), a web stream (40) and a decoder object held by the unit (41,
// the Ogg Vorbis preview). Each feeder fills the unit's next buffer, moves
// the next-buffer index on (wrapping at the buffer count) and answers 1 when
// the buffer got sound; a buffer without sound is filled with silence.
#pragma once

#include "formats/audio/AudioReader.h"
#include "formats/preview/SoundOutput.h"
#include "formats/web/WebStreamInput.h"

#include <atomic>
#include <mutex>

// The decoder object of a preview: an open audio reader played from its
// start in its own format.
class CPreviewDecoder {
 public:
  // Takes over the reference of an open reader; null when it gives no
  // information or no sound.
  static CPreviewDecoder* Create(IJXVovorAudioReader* reader);
  ~CPreviewDecoder();
  CPreviewDecoder(const CPreviewDecoder&) = delete;
  CPreviewDecoder& operator=(const CPreviewDecoder&) = delete;

  int32_t GetChannels() const { return static_cast<int32_t>(m_info.dwChannels); }
  int32_t GetBitsPerSample() const { return static_cast<int32_t>(m_info.dwBitsPerSample); }
  int32_t GetSampleRate() const { return static_cast<int32_t>(m_info.dwSampleRate); }
  LONGLONG GetLength() const { return m_info.llLength; }
  LONGLONG GetPosition() const { return m_position; }
  bool IsAtEnd() const { return m_position >= m_info.llLength; }
  // The next `bytes` bytes of sound (silence past its end) into `buffer`;
  // false, with the buffer silent, when no sound was left or reading failed.
  bool FillNext(BYTE* buffer, DWORD bytes);

 private:
  CPreviewDecoder(IJXVovorAudioReader* reader, const JXAudioInfo& info);
  IJXVovorAudioReader* m_reader;
  JXAudioInfo m_info;
  std::atomic<LONGLONG> m_position{0};
};

// Destroys the decoder object of play mode 41 (null does nothing).
void DestroyDecoderObject(void* object);

int FeedImportSoundPreview(PlayUnit* unit);
int FeedWebStreamBlock(PlayUnit* unit);
int FeedDecoderBlock(PlayUnit* unit);

// The import's preview of a media file: ends a running preview of another
// file, opens the file's sound and plays it in mode 9; the play list of a
// streamed address (ResolveStreamedMediaPath) plays that web stream instead. A file that does not
// open, or has no sound, starts nothing; the same file again keeps playing.
// True while the file's preview runs.
bool StartDirectShowPreview(const char* path, DWORD options);
// Stops the preview playback and deletes the preview (a web stream's too),
// when one exists.
void StopDirectShowPreview();
// The same: ends the import's sound preview and frees it.
void StopImportSoundPreview();
// Ends the sound preview once all its sound was fed and played.
void TickImportSoundPreview();

// Opens an Ogg Vorbis file (closing a still open Ogg preview first), gives
// its length in sample frames and its rate, and plays it in mode 41 with
// the file's channels, 16 bits, its rate and length, notifying the main
// frame window. Nothing happens (false, outputs untouched) when the file
// does not open; true when playback started.
bool StartOggPreview(const char* path, LONGLONG* lengthOut, DWORD* rateOut);

// The web stream preview: opens the stream (a refused or failing address
// gives its result and starts nothing) and plays it in mode 40 until the
// stream ends or the preview is stopped. Stopping ends a waiting read at
// once.
HRESULT JxStartWebStreamPreview(const char* url, const JxWebStreamOptions& options = {});
void JxStopWebStreamPreview();

// Shared by the feeders: fills the unit's next buffer through `fill`
// (silence when it answers false) and moves the index on. 1 when `fill`
// answered true; 0 without a unit view.
int JxFeedNextBuffer(PlayUnit* unit, bool (*fill)(const JxFeedUnit& view, BYTE* buffer, void* context),
                     void* context);
