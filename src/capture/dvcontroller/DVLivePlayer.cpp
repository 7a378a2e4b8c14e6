/*
 * Feeds a DV device with the frames of a play list, or with a default frame when the list has none
 * to give. RunProducer reads frames into free buffers, one frame ahead, and RunPlayOut takes the
 * filled ones and delivers them, each meant for a thread of its own. m_runLock guards the run
 * state by which the two wait for each other, m_entryLock the play list and the default frame,
 * m_deliveryLock the template's reader and samples. SetPlayOut comes before a run; after a run has
 * ended or Stop was called, Rearm must come before the next one.
 */
#include "capture/dvcontroller/DVLivePlayer.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/log/Logger.h"
#include "core/system/FastMemory.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/dv/SourceVideoStream.h"
#include "formats/audio/AudioReaders.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/VideoStream.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// Null is accepted and the pointer is cleared, so the error paths and the close methods can
// release the same member twice without harm.
template <typename T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// A sample of one buffer as the reader asked for it; none unless exactly
// one buffer was asked for.
JxComPtr<IMediaSample> MakeSample(const ALLOCATOR_PROPERTIES& properties) {
  JxComPtr<IMediaSample> sample;
  // None can also mean that memory ran out. OpenEntry tells the two cases apart by looking at
  // cBuffers again.
  if (properties.cBuffers != 1 || properties.cbBuffer <= 0) return sample;
  sample.Attach(new (std::nothrow) CJxMediaSample(properties.cbBuffer));
  return sample;
}

// Copies the data into the sample (as much as fits) and sets its length.
void FillSample(IMediaSample* sample, const BYTE* data, LONG size) {
  BYTE* buffer = nullptr;
  if (!sample || FAILED(sample->GetPointer(&buffer)) || !buffer) return;
  // The sample's capacity is the limit: 144000 bytes offered to a sample of 120000 give 120000
  // copied and a length of 120000.
  const LONG length = std::min(size, sample->GetSize());
  if (length > 0) CopyMemoryFast(buffer, data, static_cast<size_t>(length));
  sample->SetActualDataLength(std::max<LONG>(0, length));
}

// Creates the reader object and its two interfaces; false (nothing kept)
// when one is missing.
bool CreateReader(IJXVideoImportPlugIn** reader, IJXVideoStream** stream, IJXAviSampleReader** samples) {
  *reader = CreateDllAviReader();
  if (!*reader) return false;
  if (FAILED((*reader)->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(stream))) || !*stream ||
      FAILED((*stream)->QueryInterface(IID_IJXAviSampleReader, reinterpret_cast<void**>(samples))) || !*samples) {
    // When the first query fails, the second never runs and *samples still holds what the caller
    // passed in. The three pointers must therefore be null on entry, or a stale one would be
    // released here.
    ReleaseAndClear(*samples);
    ReleaseAndClear(*stream);
    ReleaseAndClear(*reader);
    return false;
  }
  return true;
}

// An entry is past its end once its position has passed the end; the
// positions add up frame times, so the last frame must not be lost to the
// rounding of that sum.
constexpr double kEndSlackMs = 0.01;

// The format requesters this thread noted and has still to show.
thread_local int32_t g_formatRequestersDue = 0;

}  // namespace

// With m_nextEntry at the end, GetNextFrame finds nothing to open until a list has been added.
CDVLivePlayer::CDVLivePlayer() : m_nextEntry(m_entries.end()) {}

CDVLivePlayer::~CDVLivePlayer() {
  // Stop waits for both threads, so it must come first: the closing calls after it take away what
  // those threads read from.
  Stop();
  ClearEntries();
  CloseEntryReader();
  CloseTemplate();
}

HRESULT CDVLivePlayer::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IRZBufferCallback || riid == IID_IUnknown) {
    *object = static_cast<IRZBufferCallback*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

void CDVLivePlayer::SetFrameFormat(double frameMs, DWORD) {
  m_frameMs = frameMs;
  // Sample times count units of 100 ns, 10000 to the millisecond: a frame of 40 ms stops at
  // 400000.
  m_sampleStop = static_cast<REFERENCE_TIME>(frameMs * 10000.0);
}

void CDVLivePlayer::SetRecordDelay(int32_t ms) {
  // A delay out of range is ignored and the earlier one stays in force.
  if (ms >= 0 && ms <= kDVLongestRecordDelayMs) m_recordDelay = ms;
}

int32_t CDVLivePlayer::SetPlayOut(CDVPlayOut* playOut) {
  if (!playOut) return 0;
  m_pPlayOut = playOut;
  return 1;
}

// Gives the bytes of silence for one frame. At 40 ms the buffer's own length fits; at other frame
// times the length goes two bytes below or above the whole byte count, and m_silenceCarry, kept
// from call to call, decides which. If the product were 6406.4 with no carry yet, the carry is
// 0.4, the result 6404 and 1.6 is kept; a carry above 2 would give 6408.
DWORD CDVLivePlayer::SilenceLength(DWORD bufferLength) {
  if (m_frameMs == 40.0) return bufferLength;
  const double exact = m_frameMs * kDVSoundBytesPerMs;
  const auto whole = static_cast<int64_t>(exact);
  const double carry = exact + m_silenceCarry - static_cast<double>(whole);
  if (2.0 - carry > 0) {
    m_silenceCarry = 2.0 - carry;
    return static_cast<DWORD>(whole - 2);
  }
  m_silenceCarry = carry - 2.0;
  return static_cast<DWORD>(whole + 2);
}

// --- the template

HRESULT CDVLivePlayer::OpenTemplate(const char* path) {
  // m_entryLock is taken further down while this lock is held. CloseTemplate nests them in the
  // same order, and new code must not turn it round, or two threads could block each other. On
  // failure whatever was opened stays in the members, and RunProducer calls CloseTemplate to drop
  // it.
  std::lock_guard<std::mutex> guard(m_deliveryLock);
  if (!CreateReader(&m_pTemplateReader, &m_pTemplateStream, &m_pTemplateSamples)) return E_OUTOFMEMORY;
  DWORD value = 0;
  if (m_pTemplateSamples->Open(path, &value, 0) != S_OK || m_pTemplateStream->BeginFrameRead(2, 0, 0) != S_OK)
    return E_FAIL;
  ALLOCATOR_PROPERTIES video{}, sound{};
  LONG size = JX_SAMPLE_FORMAT_ALLOCATOR;
  HRESULT hr = m_pTemplateSamples->GetStreamFormat(0, &size, &video, 0);
  if (FAILED(hr)) return hr;
  size = JX_SAMPLE_FORMAT_ALLOCATOR;
  // A template without a sound format is valid: the cleared properties make the cbBuffer test
  // below return S_OK with no sound sample.
  if (FAILED(m_pTemplateSamples->GetStreamFormat(1, &size, &sound, 0))) sound = {};
  if (video.cBuffers != 1) return E_FAIL;
  m_pTemplateVideoSample = MakeSample(video);
  if (!m_pTemplateVideoSample) return E_OUTOFMEMORY;
  const BYTE* frame = nullptr;
  LONG frameSize = 0;
  if (m_pTemplateSamples->ReadSample(0, JX_SEEK_MS, 1, &frame, 0, &frameSize) != S_OK || !frame || frameSize <= 0)
    return E_FAIL;
  {
    std::lock_guard<std::recursive_mutex> entries(m_entryLock);
    // This copy is the picture sent when the list has none. Its size is also the measure that
    // OpenEntry holds every VideoInfo file against, so the template must be open before files are
    // added.
    m_defaultFrame.assign(frame, frame + frameSize);
  }
  FillSample(m_pTemplateVideoSample.Get(), frame, frameSize);
  if (sound.cbBuffer < 1) return S_OK;
  if (sound.cBuffers != 1) return E_FAIL;
  m_pTemplateSoundSample = MakeSample(sound);
  if (!m_pTemplateSoundSample) return E_OUTOFMEMORY;
  {
    std::lock_guard<std::recursive_mutex> entries(m_entryLock);
    // Rounded down to a multiple of 16 bytes: 7690 becomes 7680. OpenEntry allows for a difference
    // of 16 when it compares.
    m_templateSoundLength = static_cast<DWORD>(sound.cbBuffer) & ~15u;
  }
  BYTE* buffer = nullptr;
  m_pTemplateSoundSample->GetPointer(&buffer);
  std::memset(buffer, 0, static_cast<size_t>(sound.cbBuffer));
  m_pTemplateSoundSample->SetActualDataLength(static_cast<LONG>(m_templateSoundLength));
  return S_OK;
}

void CDVLivePlayer::CloseTemplate() {
  std::lock_guard<std::mutex> guard(m_deliveryLock);
  // The samples go under the delivery lock, and DeliverFrame tests the video sample for null under
  // the same lock, so it can't be using one that is being released.
  m_pTemplateSoundSample = {};
  m_pTemplateVideoSample = {};
  {
    std::lock_guard<std::recursive_mutex> entries(m_entryLock);
    m_defaultFrame.clear();
  }
  if (m_pTemplateStream) {
    m_pTemplateStream->EndFrameRead();
    m_pTemplateStream->Close();
  }
  ReleaseAndClear(m_pTemplateStream);
  ReleaseAndClear(m_pTemplateSamples);
  ReleaseAndClear(m_pTemplateReader);
}

// --- the producer

void CDVLivePlayer::RunProducer(const char* templatePath) {
  if (!m_pPlayOut) return;
  // The stop events of an earlier run are cleared before the run is
  // claimed, and the loop's flag is raised with the claim: a Stop that comes
  // after it ends this run.
  ResetEvent(m_hStopProducerEvent);
  ResetEvent(m_hStopConsumerEvent);
  {
    std::lock_guard<std::mutex> guard(m_runLock);
    // One run at a time, and none after Stop until Rearm has set the state back to Idle.
    if (m_stopRequested || m_runState != RunState::Idle) return;
    m_runState = RunState::Opening;
    m_producerActive = true;
    m_producing = 1;
    m_running = 1;
  }
  if (FAILED(OpenTemplate(templatePath))) {
    TraceLog("DV live player: the template \"%s\" cannot be read\n", templatePath ? templatePath : "");
    m_running = 0;
    // The template is closed before m_producerActive falls, because Stop returns on that flag and
    // the destructor goes on from there.
    CloseTemplate();
    m_producing = 0;
    // The play-out thread that waits for the template is let go.
    std::lock_guard<std::mutex> guard(m_runLock);
    m_runState = RunState::Ended;
    m_producerActive = false;
    m_runChanged.notify_all();
    return;
  }
  // The buffers are made after the template's samples, and before the state turns Ready, since the
  // play-out thread asks for filled ones soon after that.
  AllocateBuffers(m_pTemplateVideoSample.Get(), m_pTemplateSoundSample.Get(), kDVSendBufferCount);
  {
    std::lock_guard<std::mutex> guard(m_runLock);
    if (m_runState == RunState::Opening) m_runState = RunState::Ready;
    m_runChanged.notify_all();
  }
  while (m_running) ProduceFrame();
  // The stop is signalled before EndProducer, which doesn't go on until the play-out thread has
  // left.
  SignalStop();
  EndProducer();
}

// Also called by OnBuffer, outside the producer loop. Without a free buffer nothing is read and no
// frame is lost; the result is 1 all the same.
int32_t CDVLivePlayer::ProduceFrame() {
  if (!m_pPlayOut) return 0;
  DVSampleBuffer* buffer = GetFreeBuffer();
  if (buffer) {
    GetNextFrame(buffer);
    ReadNextSamples();
    PutFilledBuffer(buffer);
  }
  // By now the calls above have let go of m_entryLock, so an open message doesn't hold up whoever
  // needs the play list.
  ShowDueRequesters();
  return 1;
}

void CDVLivePlayer::ReleaseEntrySamples(AviEntry* entry) {
  if (!entry) return;
  entry->video = {};
  entry->sound = {};
}

// Fills the buffer from the samples that ReadNextSamples read ahead, or opens the next entry, or
// falls back on the default frame. An entry's position is one frame beyond the samples it holds.
// With 40 ms frames and an entry from 0 to 80, the frame at 0 is read here, those at 40 and 80
// ahead; the one at 40 goes out with the position at 80, then the position is 120, past the end,
// and the frame at 80 is dropped for the next entry.
int32_t CDVLivePlayer::GetNextFrame(DVSampleBuffer* buffer) {
  std::lock_guard<std::recursive_mutex> guard(m_entryLock);
  DWORD kind = kDVFrameContent;
  IMediaSample* sound = nullptr;
  bool haveVideo = false;
  AviEntry* entry = m_pCurrentEntry;
  if (m_entriesReady) {
    if (entry && entry->position <= entry->end + kEndSlackMs && entry->video) {
      ++m_framesRead;
      sound = entry->sound.Get();
      BYTE* data = nullptr;
      entry->video->GetPointer(&data);
      const auto length = static_cast<size_t>(std::max<LONG>(0, entry->video->GetActualDataLength()));
      CopyMemoryFast(buffer->video.data(), data, std::min(length, buffer->video.size()));
      haveVideo = true;
    } else if (!entry || entry->position > entry->end + kEndSlackMs) {
      // The next entry becomes current.
      ReleaseEntrySamples(entry);
      m_pCurrentEntry = entry = nullptr;
      // An entry that cannot be opened is passed over for the one after it.
      while (m_nextEntry != m_entries.end()) {
        const bool first = m_nextEntry == m_entries.begin();
        if (first) kind = kDVFrameFirst;
        entry = *m_nextEntry;
        ++m_nextEntry;
        // The list's first entry was already opened by AddEntryFirst and the entry reader is still
        // on it. Later ones are opened here, which closes the reader of the entry before.
        if (first || OpenEntry(entry, &entry->opened)) {
          m_pCurrentEntry = entry;
          break;
        }
        entry->passedOver = true;
        ReleaseEntrySamples(entry);
        entry = nullptr;
      }
      if (entry) {
        const auto position = static_cast<LONGLONG>(entry->position);
        const BYTE* data = nullptr;
        LONG size = 0;
        if (entry->video && m_pEntrySamples) {
          // A read at a given position, without the JX_SAMPLE_NEXT flag that ReadNextSamples
          // passes for the frames that follow.
          m_pEntrySamples->ReadSample(0, JX_SEEK_MS, position, &data, 0, &size);
          if (data) {
            FillSample(entry->video.Get(), data, size);
            ++m_framesRead;
            haveVideo = true;
          } else {
            TraceLog("\n\nNO RAW FRAME\n");
          }
        }
        if (haveVideo && entry->opened == JX_SAMPLES_WITH_SOUND && entry->sound) {
          data = nullptr;
          m_pEntrySamples->ReadSample(1, JX_SEEK_MS, position, &data, 0, &size);
          if (data) {
            FillSample(entry->sound.Get(), data, size);
            sound = entry->sound.Get();
          } else {
            TraceLog("\n\nNO RAW SAMPLE\n");
          }
        }
        // The frame just read is behind the position, with or without sound:
        // the pre-read that follows takes the next one.
        if (haveVideo) entry->position += m_frameMs;
        if (haveVideo) {
          BYTE* video = nullptr;
          entry->video->GetPointer(&video);
          const auto length = static_cast<size_t>(std::max<LONG>(0, entry->video->GetActualDataLength()));
          CopyMemoryFast(buffer->video.data(), video, std::min(length, buffer->video.size()));
        }
      }
    }
  }
  if (!haveVideo) {
    CopyMemoryFast(buffer->video.data(), m_defaultFrame.data(), std::min(m_defaultFrame.size(), buffer->video.size()));
    kind = kDVFrameDefault;
    // Clearing the entry keeps the separate sound track from moving on under a default frame, so
    // the track stays in step with the list's own pictures.
    entry = nullptr;
  }

  // The frame's sound.
  DWORD length = buffer->soundLength;
  const auto room = static_cast<DWORD>(buffer->sound.size());
  if (entry && !(entry->flags & kEntryOwnSound) && m_pSoundTrack && m_entriesReady && room > 0) {
    // Whole sample frames that keep the track on the frames' clock.
    const auto due = static_cast<uint64_t>(std::llround(static_cast<double>(m_soundTrackFrames + 1) * m_frameMs * 48.0));
    // The amount due is counted from the start of the track, so rounding never adds up. At 40 ms
    // each frame gets 1920 sample frames, 7680 bytes; at about 33.3667 ms the frames get 1602,
    // 1601, 1602 and so on. What doesn't fit into the buffer is made up by later frames.
    length = static_cast<DWORD>(std::min<uint64_t>(due > m_soundTrackPos ? due - m_soundTrackPos : 0, room / 4) * 4);
    if (m_pSoundTrack->GetAudioBuffer(static_cast<LONGLONG>(m_soundTrackPos), buffer->sound.data(), length, nullptr) !=
        S_OK) {
      TraceLog("something went wrong...");
    }
    // The position moves on after a failed read too, so one bad stretch doesn't shift the sound
    // that follows.
    m_soundTrackPos += length / 4;
    ++m_soundTrackFrames;
  } else if (sound) {
    BYTE* data = nullptr;
    sound->GetPointer(&data);
    length = std::min(static_cast<DWORD>(std::max<LONG>(0, sound->GetActualDataLength())), room);
    if (length > 0) CopyMemoryFast(buffer->sound.data(), data, length);
  } else {
    if (m_frameMs != 40.0) length = SilenceLength(length);
    length = std::min(length, room);
    if (length > 0) std::memset(buffer->sound.data(), 0, length);
  }
  buffer->soundLength = length;
  buffer->kind = kind;
  return 1;
}

// Reads the frame after the one just handed out into the current entry's samples and moves the
// position past it. It must follow GetNextFrame, which has copied the old contents by then.
void CDVLivePlayer::ReadNextSamples() {
  std::lock_guard<std::recursive_mutex> guard(m_entryLock);
  AviEntry* entry = m_pCurrentEntry;
  if (!entry) return;
  const auto position = static_cast<LONGLONG>(entry->position);
  const BYTE* data = nullptr;
  LONG size = 0;
  if (entry->video && m_pEntrySamples)
    m_pEntrySamples->ReadSample(0, JX_SEEK_MS, position, &data, JX_SAMPLE_NEXT, &size);
  if (data) {
    FillSample(entry->video.Get(), data, size);
    if (entry->sound) {
      data = nullptr;
      m_pEntrySamples->ReadSample(1, JX_SEEK_MS, position, &data, JX_SAMPLE_NEXT, &size);
      if (data) FillSample(entry->sound.Get(), data, size);
      else TraceLog("\n\n*** ReadNextSamples | NO AUDIO DATA READ!\n\n");
    }
    entry->position += m_frameMs;
    return;
  }
  // No picture means the file has ended, perhaps before the entry's end mark. With no current
  // entry, the next GetNextFrame goes on to the following one.
  ReleaseEntrySamples(entry);
  m_pCurrentEntry = nullptr;
  TraceLog("\n\nReadNextSamples | NO VIDEO DATA READ!\n\n");
}

void CDVLivePlayer::EndProducer() {
  {
    std::unique_lock<std::mutex> guard(m_runLock);
    // Ending releases a play-out thread that still waits for the template, and turns away one that
    // starts later. The wait then lasts until it has left, as it uses the buffers and the template
    // closed below.
    m_runState = RunState::Ending;
    m_runChanged.notify_all();
    m_runChanged.wait(guard, [this] { return !m_playOutActive; });
  }
  // Everything the run read from is closed: the play list's files too.
  ClearEntries();
  CloseEntryReader();
  FreeBuffers();
  CloseTemplate();
  m_producing = 0;
  std::lock_guard<std::mutex> guard(m_runLock);
  m_runState = RunState::Ended;
  // Lowered last, since Stop takes it as the sign that everything is closed.
  m_producerActive = false;
  m_runChanged.notify_all();
}

// --- the play-out thread

void CDVLivePlayer::RunPlayOut() {
  {
    std::unique_lock<std::mutex> guard(m_runLock);
    // This thread may start before the producer, in which case it waits below. It turns back only
    // if the run is already over or a stop was asked for.
    if (m_stopRequested || m_runState == RunState::Ending || m_runState == RunState::Ended) return;
    // Set before the wait, so that EndProducer can't close the template between the wake-up and
    // its use here.
    m_playOutActive = true;
    m_runChanged.wait(guard, [this] {
      return m_stopRequested || (m_runState != RunState::Idle && m_runState != RunState::Opening);
    });
    if (m_stopRequested || m_runState != RunState::Ready) {
      m_playOutActive = false;
      m_runChanged.notify_all();
      return;
    }
  }
  if (!m_pPlayOut || !m_pTemplateReader || !m_running) {
    EndPlayOut(false);
    return;
  }
  ALLOCATOR_PROPERTIES videoAllocator{}, soundAllocator{};
  AM_MEDIA_TYPE videoType{}, soundType{};
  bool haveSound = false;
  {
    std::lock_guard<std::mutex> guard(m_deliveryLock);
    LONG size = JX_SAMPLE_FORMAT_ALLOCATOR;
    m_pTemplateSamples->GetStreamFormat(0, &size, &videoAllocator, 0);
    size = JX_SAMPLE_FORMAT_MEDIA_TYPE;
    m_pTemplateSamples->GetStreamFormat(0, &size, &videoType, 0);
    size = JX_SAMPLE_FORMAT_ALLOCATOR;
    haveSound = SUCCEEDED(m_pTemplateSamples->GetStreamFormat(1, &size, &soundAllocator, 0));
    size = JX_SAMPLE_FORMAT_MEDIA_TYPE;
    // Sound is connected only when both its allocator properties and its media type are known;
    // otherwise the play-out gets null for both.
    haveSound = haveSound && SUCCEEDED(m_pTemplateSamples->GetStreamFormat(1, &size, &soundType, 0));
  }
  m_pPlayOut->ConnectPlayOut(nullptr, &videoAllocator, &videoType, haveSound ? &soundAllocator : nullptr,
                             haveSound ? &soundType : nullptr);
  // The types were needed up to the connection. One that was never filled is still all zero and
  // has nothing to free.
  FreeMediaType(videoType);
  FreeMediaType(soundType);
  m_pPlayOut->Run();
  while (m_running) DeliverFrame();
  EndPlayOut(true);
}

// Sends one filled buffer, picture first and then sound, and gives the buffer back on every path
// that received one. It returns 1 only when the picture was handed over and the device wasn't
// found lost.
int32_t CDVLivePlayer::DeliverFrame() {
  if (!m_pPlayOut || !m_running) return 0;
  DVSampleBuffer* buffer = GetFilledBuffer();
  if (!buffer) return 0;
  bool delivered = false;
  HRESULT hr = S_OK;
  {
    std::lock_guard<std::mutex> guard(m_deliveryLock);
    if (m_pTemplateVideoSample) {
      if (m_recordToTape) {
        // The frames before this one reach the device first: the tape starts
        // with the list's first frame and ends with its last.
        if (buffer->kind == kDVFrameFirst) {
          m_pPlayOut->FlushMultiplexer();
          m_pPlayOut->StartRecordToTape(static_cast<DWORD>(m_recordDelay.load()));
          m_tapeRecording = 1;
        } else if (buffer->kind == kDVFrameDefault && m_tapeRecording) {
          // The first default frame after the list ends the recording. Clearing m_recordToTape as
          // well means a later list isn't recorded unless it is asked for again.
          m_pPlayOut->FlushMultiplexer();
          m_pPlayOut->SetTransportMode(kDVStop);
          m_recordToTape = 0;
          m_tapeRecording = 0;
        }
      }
      IMediaSample* sample = m_pTemplateVideoSample.Get();
      // The sample's present length, first set from the template's frame, is the upper limit, so a
      // larger buffer never makes the sample longer.
      FillSample(sample, buffer->video.data(), std::min<LONG>(sample->GetActualDataLength(),
                                                               static_cast<LONG>(buffer->video.size())));
      sample->SetTime(&m_sampleStart, &m_sampleStop);
      hr = m_pPlayOut->DeliverVideoSample(0, sample);
      delivered = true;
    }
  }
  if (!m_running) {
    ReleaseBuffer(buffer);
    return 0;
  }
  // The multiplexer may send the frame on with its sound: either delivery
  // can be the one that finds the device gone.
  if (buffer->soundLength > 0 && !buffer->sound.empty()) {
    // The length is passed in sample frames of 4 bytes: 7680 bytes are 1920.
    const HRESULT sound = m_pPlayOut->DeliverAudio(buffer->sound.data(), static_cast<LONG>(buffer->soundLength / 4));
    if (SUCCEEDED(hr)) hr = sound;
  }
  // The stamps advance only for a picture that was handed over, so a skipped one leaves no gap in
  // the times.
  if (delivered) {
    m_sampleStart = static_cast<REFERENCE_TIME>(m_frameMs * 10000.0 + static_cast<double>(m_sampleStart));
    m_sampleStop = static_cast<REFERENCE_TIME>(m_frameMs * 10000.0 + static_cast<double>(m_sampleStop));
    ++m_mediaStart;
    ++m_mediaStop;
  }
  ReleaseBuffer(buffer);
  // A device that went away ends the run: both threads stop and close what
  // they read from, and a new binding can follow.
  if (FAILED(hr) && m_pPlayOut->DeviceLost()) {
    TraceLog("DV live player: the device went away, the transmission stops\n");
    m_deviceLost = true;
    m_running = 0;
    SignalStop();
    return 0;
  }
  return delivered ? 1 : 0;
}

void CDVLivePlayer::EndPlayOut(bool ran) {
  if (ran && m_pPlayOut) {
    m_pPlayOut->Stop();
    m_pPlayOut->DisconnectPlayOut();
  }
  std::lock_guard<std::mutex> guard(m_runLock);
  // Lowered after the graph is stopped and disconnected, because EndProducer frees the buffers and
  // the template as soon as it sees this.
  m_playOutActive = false;
  m_runChanged.notify_all();
}

// Ends the run and returns when both threads have left. It must not be called from either of them,
// as it would wait for itself. m_runLock is let go before the list is cleared, since the threads
// need it to finish. With nothing running it returns at once, but m_stopRequested still blocks
// later runs until Rearm.
void CDVLivePlayer::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_runLock);
    m_stopRequested = true;
    m_running = 0;
    m_runChanged.notify_all();
  }
  ClearEntries();
  SignalStop();
  std::unique_lock<std::mutex> guard(m_runLock);
  m_runChanged.wait(guard, [this] { return !m_producerActive && !m_playOutActive; });
}

void CDVLivePlayer::Rearm() {
  std::lock_guard<std::mutex> guard(m_runLock);
  // While a thread is still active nothing changes, so a stop under way can't be taken back.
  if (m_producerActive || m_playOutActive) return;
  m_stopRequested = false;
  m_runState = RunState::Idle;
  m_deviceLost = false;
}

HRESULT CDVLivePlayer::OnBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  BYTE* data = nullptr;
  if (SUCCEEDED(sample->GetPointer(&data)) && data) {
    std::lock_guard<std::recursive_mutex> guard(m_entryLock);
    const auto length = static_cast<size_t>(std::max<LONG>(0, sample->GetActualDataLength()));
    // The incoming picture becomes the default frame, so with no list to play the ProduceFrame
    // below sends exactly this one. The lock ends with this block, before ProduceFrame may show a
    // message.
    m_defaultFrame.assign(data, data + length);
  }
  ProduceFrame();
  return S_OK;
}

// --- the play list

void CDVLivePlayer::DeleteEntries() {
  for (AviEntry* entry : m_entries) delete entry;
  m_entries.clear();
  // Clearing the list makes the old iterator invalid, so it is set again. The caller holds
  // m_entryLock and has already let go of m_pCurrentEntry, which points into the list.
  m_nextEntry = m_entries.end();
}

// Drops the list and its separate sound track, but leaves the entry reader open; callers that want
// that closed too call CloseEntryReader.
void CDVLivePlayer::ClearEntries() {
  std::lock_guard<std::recursive_mutex> guard(m_entryLock);
  m_entriesReady = 0;
  m_nextEntry = m_entries.end();
  ReleaseEntrySamples(m_pCurrentEntry);
  m_pCurrentEntry = nullptr;
  m_soundTrackPos = 0;
  m_soundTrackFrames = 0;
  if (m_pSoundTrack) {
    m_pSoundTrack->EndAudioRead();
    m_pSoundTrack->Close();
    ReleaseAndClear(m_pSoundTrack);
  }
  DeleteEntries();
}

void CDVLivePlayer::CloseEntryReader() {
  // The lock is recursive, so OpenEntry can call this while holding it.
  std::lock_guard<std::recursive_mutex> guard(m_entryLock);
  if (m_pEntryStream) {
    m_pEntryStream->EndFrameRead();
    m_pEntryStream->Close();
  }
  ReleaseAndClear(m_pEntrySamples);
  ReleaseAndClear(m_pEntryStream);
  ReleaseAndClear(m_pEntryReader);
}

void CDVLivePlayer::NoteFormatRequester() { ++g_formatRequestersDue; }

void CDVLivePlayer::ShowDueRequesters() {
  // The count is set to zero before the first message, so a call that comes in while one is
  // showing doesn't repeat it. It is kept per thread: the thread that met the bad file must be the
  // one to call this.
  for (int32_t due = std::exchange(g_formatRequestersDue, 0); due > 0; --due)
    ShowMessage(GetResStringOrDefault(
        5983, "This DV file cannot be sent: its video or sound does not match the DV format of the output."));
}

// Puts the one entry reader on this file, checks its format against the template and makes the
// samples. A mismatch is noted for a message to be shown later, once the lock is free.
bool CDVLivePlayer::OpenEntry(AviEntry* entry, DWORD* value) {
  if (!entry) return false;
  std::lock_guard<std::recursive_mutex> guard(m_entryLock);
  CloseEntryReader();
  if (!CreateReader(&m_pEntryReader, &m_pEntryStream, &m_pEntrySamples)) return false;
  DWORD opened = 0;
  m_pEntrySamples->Open(entry->path.c_str(), &opened, entry->flags & kEntryOwnSound);
  if (value) *value = opened;
  ALLOCATOR_PROPERTIES video{};
  LONG size = JX_SAMPLE_FORMAT_ALLOCATOR;
  const HRESULT allocator = m_pEntrySamples->GetStreamFormat(0, &size, &video, 0);
  JxMediaType videoType;
  size = JX_SAMPLE_FORMAT_MEDIA_TYPE;
  AM_MEDIA_TYPE type{};
  if (FAILED(allocator) || FAILED(m_pEntrySamples->GetStreamFormat(0, &size, &type, 0))) {
    NoteFormatRequester();
    return false;
  }
  videoType = JxMediaType(type);
  FreeMediaType(type);
  const AM_MEDIA_TYPE& v = videoType.Get();
  if (v.formattype == FORMAT_VideoInfo && v.cbFormat >= sizeof(VIDEOINFOHEADER) && v.pbFormat) {
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(v.pbFormat);
    const auto sampleSize = static_cast<int64_t>(info->bmiHeader.biSizeImage);
    const auto frameSize = static_cast<int64_t>(m_defaultFrame.size());
    // The sizes may differ by 8 bytes: with a template frame of 144000, files from 143992 to
    // 144008 pass and one of 120000 is refused. Formats other than VideoInfo aren't compared.
    if (frameSize < sampleSize - 8 || frameSize > sampleSize + 8) {
      NoteFormatRequester();
      return false;
    }
  }
  ReleaseEntrySamples(entry);
  entry->video = MakeSample(video);
  if (!entry->video) return video.cBuffers != 1;
  ALLOCATOR_PROPERTIES sound{};
  size = JX_SAMPLE_FORMAT_ALLOCATOR;
  // A file without sound is accepted. Its entry has no sound sample, and its frames go out with
  // silence unless the list has a sound track.
  if (FAILED(m_pEntrySamples->GetStreamFormat(1, &size, &sound, 0))) return true;
  size = JX_SAMPLE_FORMAT_MEDIA_TYPE;
  type = {};
  if (FAILED(m_pEntrySamples->GetStreamFormat(1, &size, &type, 0))) return true;
  const JxMediaType soundType(type);
  FreeMediaType(type);
  const AM_MEDIA_TYPE& s = soundType.Get();
  if (s.formattype == FORMAT_WaveFormatEx && s.cbFormat >= sizeof(WAVEFORMATEX)) {
    const auto sampleSize = static_cast<int64_t>(s.lSampleSize);
    const auto length = static_cast<int64_t>(m_templateSoundLength);
    if (length < sampleSize - 16 || length > sampleSize + 16) {
      NoteFormatRequester();
      return false;
    }
  }
  entry->sound = MakeSample(sound);
  return entry->sound || sound.cBuffers != 1;
}

bool CDVLivePlayer::AddEntryFirst(AviEntry* entry) {
  if (!OpenEntry(entry, &entry->opened)) return false;
  // An end below 1 ms stands for the whole file, whose duration is then taken.
  if (entry->end < 1 && m_pEntryStream) {
    LONGLONG length = 0;
    if (m_pEntryStream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &length) == S_OK)
      entry->end = static_cast<double>(length);
  }
  if (m_pEntryStream) m_pEntryStream->BeginFrameRead(2, 0, 0);
  return true;
}

bool CDVLivePlayer::AddFile(const char* path) {
  if (!path || !*path) return false;
  // The work sits in a lambda so that m_entryLock is released before any message is shown.
  const bool added = [&] {
    std::lock_guard<std::recursive_mutex> guard(m_entryLock);
    if (!m_entries.empty()) ClearEntries();
    m_framesRead = 0;
    auto* entry = new AviEntry;
    entry->flags = kEntryOwnSound;
    entry->path = path;
    if (!AddEntryFirst(entry)) {
      // The list owns its entries, but this one never got into it.
      delete entry;
      CloseEntryReader();
      return false;
    }
    m_entries.push_back(entry);
    m_nextEntry = m_entries.begin();
    m_entriesReady = 1;
    return true;
  }();
  ShowDueRequesters();
  return added;
}

bool CDVLivePlayer::AddExportList(IJXVideoExportList* list) {
  if (!list) return false;
  const bool added = [&] {
    std::lock_guard<std::recursive_mutex> guard(m_entryLock);
    m_framesRead = 0;
    if (!m_entries.empty()) ClearEntries();
    DWORD listKind = 0;
    DWORD count = 0;
    // Kind 1, where the list has it, holds pieces whose sound comes from the first entry of kind
    // 0, opened here as one track for the whole list. Otherwise the entries of kind 0 are played
    // with their own sound.
    if (SUCCEEDED(list->GetCount(1, &count))) {
      listKind = 1;
      SourceVideoStream track{};
      if (SUCCEEDED(list->GetEntry(0, 0, &track)) && (track.svs_Flags & SVS_FLAG_SOUND) && track.svs_FileName[0]) {
        track.svs_FileName[sizeof track.svs_FileName - 1] = 0;
        m_pSoundTrack = CreateACMReader();
        if (m_pSoundTrack && m_pSoundTrack->Open(track.svs_FileName, 0, 0, nullptr) != S_OK) {
          // Without its sound track the movie goes out in silence.
          ReleaseAndClear(m_pSoundTrack);
        }
        if (m_pSoundTrack) m_pSoundTrack->BeginAudioRead(0, 0);
      }
    }
    count = 0;
    list->GetCount(listKind, &count);
    for (DWORD i = 0; i < count; ++i) {
      SourceVideoStream piece{};
      if (FAILED(list->GetEntry(listKind, i, &piece))) continue;
      piece.svs_FileName[sizeof piece.svs_FileName - 1] = 0;
      auto* entry = new AviEntry;
      entry->position = piece.svs_StartMs;
      entry->end = piece.svs_EndMs;
      entry->path = piece.svs_FileName;
      entry->flags = listKind == 0 ? kEntryOwnSound : 0;
      // Only the first piece is opened now, and if it fails the whole list is refused. The others
      // are opened when their turn comes, where a bad one is passed over.
      if (m_entries.empty() && !AddEntryFirst(entry)) {
        delete entry;
        ClearEntries();
        CloseEntryReader();
        return false;
      }
      m_entries.push_back(entry);
    }
    m_nextEntry = m_entries.begin();
    // A list without usable pieces also ends here with true, and default frames are sent.
    m_entriesReady = 1;
    return true;
  }();
  ShowDueRequesters();
  return added;
}

// Counts what lies between each entry's position and its end, so the number falls as the entries
// are read.
uint64_t CDVLivePlayer::GetTotalFrames() {
  std::lock_guard<std::recursive_mutex> guard(m_entryLock);
  if (m_frameMs <= 0) return 0;
  double total = 0;
  // A piece passed over has no frames left to send.
  for (const AviEntry* entry : m_entries)
    if (!entry->passedOver) total += entry->end - entry->position;
  // The small addition keeps a quotient such as 24.9999999 from being cut to 24: 1000 ms at 40 ms
  // are 25 frames.
  return total > 0 ? static_cast<uint64_t>(total / m_frameMs + 1e-6) : 0;
}
