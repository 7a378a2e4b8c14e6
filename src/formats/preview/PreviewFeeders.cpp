/*
 * Plays previews through the sound output services and refills their device buffers on demand. A
 * start function opens a source and asks startPreview for a unit; from then on the unit's feeder
 * goes through JxFeedNextBuffer, which picks the buffer and lets a callback fill it. The import
 * and web previews keep source and unit in function-local singletons behind mutexes, while the Ogg
 * preview hands its decoder to the unit and remembers only the unit. Stopping an import or web
 * preview takes the unit out under a lock, stops playback with the feed lock free, and drops the
 * source last.
 */
#include "formats/preview/PreviewFeeders.h"

#include "formats/audio/AudioReaders.h"
#include "formats/web/StreamPlayList.h"
#include "formats/web/WebStreamReader.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

// The reader's reference is used up on every path: a refused reader or a failed allocation
// releases it here, otherwise the destructor does. Callers must not release the reader after this
// call, even when it returns null.
CPreviewDecoder* CPreviewDecoder::Create(IJXVovorAudioReader* reader) {
  if (!reader) return nullptr;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  // FillNext divides by the block alignment, so 0 has to be refused here. A length of 0 would put
  // the decoder at its end before the first block.
  if (FAILED(reader->GetAudioInfo(&info)) || info.dwBlockAlign == 0 || info.dwChannels == 0 || info.llLength <= 0) {
    reader->Release();
    return nullptr;
  }
  CPreviewDecoder* decoder = new (std::nothrow) CPreviewDecoder(reader, info);
  if (!decoder) reader->Release();
  return decoder;
}

CPreviewDecoder::CPreviewDecoder(IJXVovorAudioReader* reader, const JXAudioInfo& info) : m_reader(reader), m_info(info) {}

// m_reader needs no null check, because the constructor is private and Create passes on only a
// reader it has tested.
CPreviewDecoder::~CPreviewDecoder() {
  m_reader->Close();
  m_reader->Release();
}

bool CPreviewDecoder::FillNext(BYTE* buffer, DWORD bytes) {
  const bool isFloat = m_info.dwAudioType == JX_AUDIOTYPE_FLOAT;
  bytes -= bytes % m_info.dwBlockAlign;
  const LONGLONG at = m_position;
  if (!buffer || bytes == 0 || at >= m_info.llLength) {
    if (buffer) JxFillSilence(buffer, bytes, m_info.dwBitsPerSample, isFloat);
    return false;
  }
  // GetAudioBuffer delivers silence past the end itself.
  const HRESULT hr = m_reader->GetAudioBuffer(at, buffer, bytes, nullptr);
  // A failed read ends the sound for good: with the position at the length, later calls take the
  // silent exit above instead of trying the reader again, and IsAtEnd lets TickImportSoundPreview
  // finish the preview.
  if (FAILED(hr)) {
    JxFillSilence(buffer, bytes, m_info.dwBitsPerSample, isFloat);
    m_position = m_info.llLength;
    return false;
  }
  // The position counts sample frames, the buffer bytes: at a block alignment of 4, 4096 bytes
  // take position 1000 to 2024. S_FALSE jumps straight to the length, so the next call finds no
  // sound left.
  m_position = hr == S_FALSE ? m_info.llLength : at + bytes / m_info.dwBlockAlign;
  return true;
}

// The unit carries its decoder as an untyped pointer, so the object must be one made by
// CPreviewDecoder::Create; deleting it also closes and releases the reader.
void DestroyDecoderObject(void* object) { delete static_cast<CPreviewDecoder*>(object); }

int JxFeedNextBuffer(PlayUnit* unit, bool (*fill)(const JxFeedUnit& view, BYTE* buffer, void* context),
                     void* context) {
  const JxSoundOutputServices& output = GetSoundOutputServices();
  JxFeedUnit view;
  // A count above 0 is needed by the remainder below, and a length above 0 by the casts to DWORD,
  // where a negative length would become a huge one.
  if (!unit || !output.describeUnit || !output.describeUnit(unit, &view) || !view.buffers || !view.nextBuffer ||
      view.bufferCount <= 0 || view.bufferLength <= 0)
    return 0;
  int32_t index = *view.nextBuffer;
  // An index outside the ring starts again at buffer 0. With 4 buffers, index 3 is filled and 0
  // comes next, while a stray 7 fills buffer 0 and leaves 1.
  if (index < 0 || index >= view.bufferCount) index = 0;
  BYTE* buffer = view.buffers[index];
  *view.nextBuffer = (index + 1) % view.bufferCount;
  // The index has already moved on, so a missing buffer is passed over and the next call tries the
  // one after it.
  if (!buffer) return 0;
  if (fill(view, buffer, context)) return 1;
  JxFillSilence(buffer, static_cast<DWORD>(view.bufferLength), static_cast<DWORD>(view.bitsPerSample), false);
  return 0;
}

namespace {

// A null decoder is an expected state: the import feeder can still run after the preview has
// dropped its decoder, and the false answer then turns into silence.
bool FillFromDecoder(const JxFeedUnit& view, BYTE* buffer, void* context) {
  auto* decoder = static_cast<CPreviewDecoder*>(context);
  return decoder && decoder->FillNext(buffer, static_cast<DWORD>(view.bufferLength));
}

// The import's sound preview (mode 9): one at a time.
struct ImportPreview {
  std::mutex lock;
  std::unique_ptr<CPreviewDecoder> decoder;
  std::string path;
  PlayUnit* unit = nullptr;
};
ImportPreview& TheImportPreview() {
  static ImportPreview preview;
  return preview;
}

// The Ogg preview (mode 41): the unit owns its decoder object.
struct OggPreview {
  std::mutex lock;
  PlayUnit* unit = nullptr;
};
OggPreview& TheOggPreview() {
  static OggPreview preview;
  return preview;
}

// The web stream preview (mode 40). The feeder holds `lock` while it waits
// on the stream; `handleLock` alone guards the reader's handle, so that a
// stop can reach the reader to abort that wait.
struct WebPreview {
  std::mutex lock;
  std::mutex handleLock;
  // Shared so that JxStopWebStreamPreview can copy it under `handleLock` and abort a reader that
  // stays alive even if this member is cleared meanwhile.
  std::shared_ptr<CWebStreamReader> reader;
  PlayUnit* unit = nullptr;
};
WebPreview& TheWebPreview() {
  static WebPreview preview;
  return preview;
}

HWND PreviewNotifyWindow() {
  const JxSoundOutputServices& output = GetSoundOutputServices();
  return output.mainFrameWindow ? output.mainFrameWindow() : nullptr;
}

}  // namespace

// Takes no preview lock, since the decoder comes from the unit itself. StartOggPreview holds the
// Ogg lock while it starts playback, and this feeder can run during that time.
int FeedDecoderBlock(PlayUnit* unit) {
  const JxSoundOutputServices& output = GetSoundOutputServices();
  JxFeedUnit view;
  void* object = output.describeUnit && unit && output.describeUnit(unit, &view) ? view.previewUserPtr : nullptr;
  return JxFeedNextBuffer(unit, &FillFromDecoder, object);
}

int FeedImportSoundPreview(PlayUnit* unit) {
  ImportPreview& preview = TheImportPreview();
  // Held for the whole fill, so that StopImportSoundPreview cannot delete the decoder in the
  // middle of a read.
  std::lock_guard<std::mutex> lock(preview.lock);
  return JxFeedNextBuffer(unit, &FillFromDecoder, preview.decoder.get());
}

int FeedWebStreamBlock(PlayUnit* unit) {
  WebPreview& preview = TheWebPreview();
  std::lock_guard<std::mutex> lock(preview.lock);
  return JxFeedNextBuffer(
      unit,
      [](const JxFeedUnit& view, BYTE* buffer, void* context) {
        auto* reader = static_cast<CWebStreamReader*>(context);
        if (!reader) return false;
        const DWORD length = static_cast<DWORD>(view.bufferLength);
        const DWORD got = reader->Read(buffer, length);
        // A short read still counts as sound: when 3000 of 4096 bytes arrive, the last 1096 are
        // silenced and the answer is true. Only a read of 0 bytes answers false.
        if (got < length) JxFillSilence(buffer + got, length - got, 16, false);
        return got > 0;
      },
      preview.reader.get());
}

bool StartDirectShowPreview(const char* path, DWORD) {
  if (!path || !*path) return false;
  // A streamed address stands behind its play list: the stream's sound plays.
  std::string url;
  if (JxReadStreamPlayList(path, url)) {
    StopImportSoundPreview();
    return SUCCEEDED(JxStartWebStreamPreview(url.c_str()));
  }
  {
    ImportPreview& preview = TheImportPreview();
    std::lock_guard<std::mutex> lock(preview.lock);
    if (preview.decoder && preview.path == path) return true;
  }
  // The old preview ends before the new file is opened, so a file that does not open leaves no
  // import preview running.
  StopImportSoundPreview();
  IJXVovorAudioReader* reader = JxCreateDecodingReader();
  if (!reader) return false;
  if (FAILED(reader->Open(path, 0, 0, nullptr))) {
    reader->Release();
    return false;
  }
  // Create has taken over the reader, so the exits from here on do not release it.
  std::unique_ptr<CPreviewDecoder> decoder(CPreviewDecoder::Create(reader));
  const JxSoundOutputServices& output = GetSoundOutputServices();
  if (!decoder || !output.startPreview) return false;
  ImportPreview& preview = TheImportPreview();
  {
    // The feeder may run as soon as playback starts: the preview is in place first.
    std::lock_guard<std::mutex> lock(preview.lock);
    preview.path = path;
    preview.decoder = std::move(decoder);
  }
  CPreviewDecoder* d = preview.decoder.get();
  PlayUnit* unit = output.startPreview(nullptr, JX_PLAYMODE_IMPORT_PREVIEW, d->GetChannels(), d->GetBitsPerSample(),
                                       d->GetSampleRate(), d->GetLength(), nullptr, PreviewNotifyWindow());
  std::lock_guard<std::mutex> lock(preview.lock);
  if (!unit) {
    preview.decoder.reset();
    preview.path.clear();
    return false;
  }
  preview.unit = unit;
  return true;
}

// The feed lock is free during stopPreview, because a feeder running at that moment needs it to
// finish. The decoder is deleted only after playback was stopped, again under the lock.
void StopImportSoundPreview() {
  ImportPreview& preview = TheImportPreview();
  PlayUnit* unit = nullptr;
  {
    std::lock_guard<std::mutex> lock(preview.lock);
    unit = preview.unit;
    preview.unit = nullptr;
  }
  const JxSoundOutputServices& output = GetSoundOutputServices();
  if (unit && output.stopPreview) output.stopPreview(unit);
  std::lock_guard<std::mutex> lock(preview.lock);
  preview.decoder.reset();
  preview.path.clear();
}

void StopDirectShowPreview() {
  StopImportSoundPreview();
  JxStopWebStreamPreview();
}

void TickImportSoundPreview() {
  ImportPreview& preview = TheImportPreview();
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(preview.lock);
    if (!preview.decoder) return;
    const JxSoundOutputServices& output = GetSoundOutputServices();
    // Being at the end is not enough: buffers are filled ahead of the device, so the last ones may
    // still be waiting to play when the decoder has run out.
    finished = preview.decoder->IsAtEnd() && !(preview.unit && output.isPlaying && output.isPlaying(preview.unit));
  }
  // Called outside the block above because StopImportSoundPreview takes the same mutex, which is
  // not recursive.
  if (finished) StopImportSoundPreview();
}

// The new file is opened and its decoder made before the running preview is touched, so a file
// without usable sound leaves the old one playing.
bool StartOggPreview(const char* path, LONGLONG* lengthOut, DWORD* rateOut) {
  if (!path || !*path) return false;
  IJXVovorAudioReader* reader = JxCreateOggVorbisReader();
  if (!reader) return false;
  if (FAILED(reader->Open(path, 0, 0, nullptr))) {
    reader->Release();
    return false;
  }
  CPreviewDecoder* decoder = CPreviewDecoder::Create(reader);
  if (!decoder) return false;
  OggPreview& preview = TheOggPreview();
  std::lock_guard<std::mutex> lock(preview.lock);
  const JxSoundOutputServices& output = GetSoundOutputServices();
  if (preview.unit && output.stopPreview) output.stopPreview(preview.unit);  // destroys its decoder object
  preview.unit = nullptr;
  if (lengthOut) *lengthOut = decoder->GetLength();
  if (rateOut) *rateOut = static_cast<DWORD>(decoder->GetSampleRate());
  PlayUnit* unit = output.startPreview
                       ? output.startPreview(nullptr, JX_PLAYMODE_DECODER, decoder->GetChannels(), 16,
                                             decoder->GetSampleRate(), decoder->GetLength(), decoder,
                                             PreviewNotifyWindow())
                       : nullptr;
  // The unit owns the decoder only once playback has started; without a unit it is still ours to
  // delete.
  if (!unit) {
    DestroyDecoderObject(decoder);
    return false;
  }
  preview.unit = unit;
  return true;
}

HRESULT JxStartWebStreamPreview(const char* url, const JxWebStreamOptions& options) {
  JxStopWebStreamPreview();
  auto reader = std::make_shared<CWebStreamReader>();
  const HRESULT hr = reader->Open(url, options);
  if (FAILED(hr)) return hr;
  const JxSoundOutputServices& output = GetSoundOutputServices();
  if (!output.startPreview) return E_FAIL;
  WebPreview& preview = TheWebPreview();
  {
    // Where both locks are held, `lock` is taken before `handleLock`; the opposite order in one
    // place could deadlock. Both are free again before startPreview, since the feeder needs
    // `lock`.
    std::lock_guard<std::mutex> lock(preview.lock);
    std::lock_guard<std::mutex> handle(preview.handleLock);
    preview.reader = reader;
  }
  // A live stream has no length: -1.
  PlayUnit* unit = output.startPreview(nullptr, JX_PLAYMODE_WEB_STREAM, static_cast<int32_t>(reader->GetChannels()),
                                       16, static_cast<int32_t>(reader->GetSampleRate()), -1, nullptr,
                                       PreviewNotifyWindow());
  std::lock_guard<std::mutex> lock(preview.lock);
  std::lock_guard<std::mutex> handle(preview.handleLock);
  if (!unit) {
    preview.reader.reset();
    return E_FAIL;
  }
  preview.unit = unit;
  return S_OK;
}

// Taking the feed lock first would wait for the very read that the abort is meant to end, so the
// reader and unit are fetched under `handleLock` alone. With no preview running, the steps find
// null and do nothing.
void JxStopWebStreamPreview() {
  WebPreview& preview = TheWebPreview();
  std::shared_ptr<CWebStreamReader> reader;
  PlayUnit* unit = nullptr;
  {
    std::lock_guard<std::mutex> handle(preview.handleLock);
    reader = preview.reader;
    unit = preview.unit;
    preview.unit = nullptr;
  }
  // A feeder waiting on the stream holds the feed lock: the abort ends its wait.
  if (reader) reader->Abort();
  const JxSoundOutputServices& output = GetSoundOutputServices();
  if (unit && output.stopPreview) output.stopPreview(unit);
  std::lock_guard<std::mutex> lock(preview.lock);
  std::lock_guard<std::mutex> handle(preview.handleLock);
  // The local copy is destroyed after both locks are released, so a reader fetched above does not
  // go away while they are held.
  preview.reader.reset();
}
