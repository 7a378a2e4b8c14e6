// The DV live player: turns a play list of DV files into one continuous DV
// stream with 48 kHz 16-bit stereo sound, frame by frame, for the play-out
// controller. A producer thread reads frames and their sound into the frame
// queue, the play-out thread stamps the frames and hands them on; whenever
// no entry supplies a frame the template's default frame goes out, so the
// device always receives a steady stream. The play list is a DV file of the
// user's own or the pieces a DV export prepared, with the movie's sound as a
// separate file or in the pieces themselves.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "capture/capturebase/SubFileWriter.h"
#include "capture/dvcontroller/DVPlayOut.h"
#include "capture/dvcontroller/DVSendFifo.h"
#include "platform/com/ComPtr.h"

struct IJXVideoStream;
struct IJXAviSampleReader;
struct IJXVovorAudioReader;
struct IJXVideoImportPlugIn;
struct IJXVideoExportList;

constexpr int32_t kDVDefaultRecordDelayMs = 5000;
constexpr int32_t kDVLongestRecordDelayMs = 10000;
// 48000 Hz, 4 bytes a sample frame.
constexpr double kDVSoundBytesPerMs = 192.0;
constexpr double kDVPalFrameMs = 40.0;
constexpr double kDVNtscFrameMs = 1000.0 / 29.97;

// One play-list entry.
struct AviEntry {
  double position = 0;  // ms, the read position; starts at the entry's start
  double end = 0;       // ms; the entry ends when the position has passed it
  std::string path;
  JxComPtr<IMediaSample> video;  // the pre-read video sample
  JxComPtr<IMediaSample> sound;  // the pre-read sound sample, or none
  DWORD flags = 0;               // kEntryOwnSound
  DWORD opened = 0;              // what the reader's Open said
  bool passedOver = false;       // could not be opened: sent nothing and counts no frames
};
// The sound comes from the entry's file (or is silence), not from the play
// list's sound track.
constexpr DWORD kEntryOwnSound = 0x1;

class CDVLivePlayer : public IRZBufferCallback, public CDVSendFIFO {
 public:
  CDVLivePlayer();
  ~CDVLivePlayer() override;

  // The transmitter owns and deletes the player: these count nothing.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // A frame handed in from outside: copied over the default frame, and one
  // frame is produced.
  HRESULT OnBuffer(IMediaSample* sample) override;
  HRESULT SetFormat(const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }

  // The frame duration in milliseconds; the sound rate is always 48000.
  void SetFrameFormat(double frameMs, DWORD soundRate);
  // Kept only from 0 to kDVLongestRecordDelayMs.
  void SetRecordDelay(int32_t ms);
  // 0 for a null controller (refused), else 1. Not owned.
  int32_t SetPlayOut(CDVPlayOut* playOut);
  void SetRecordToTape(bool on) { m_recordToTape = on ? 1 : 0; }
  // The bytes of silence the next frame carries: a 40 ms frame keeps the
  // buffer's length; other durations alternate around their exact share
  // with whole sample frames (6404 or 6408 for 1000/29.97 ms).
  DWORD SilenceLength(DWORD bufferLength);

  // The play list: a DV file played from its start to its end, or the
  // pieces of an export list. False (the list stays empty) when the first
  // piece cannot be opened or does not match the template's format.
  bool AddFile(const char* path);
  bool AddExportList(IJXVideoExportList* list);
  void ClearEntries();
  uint64_t GetFramesRead() const { return m_framesRead.load(); }
  // The frames left in the play list.
  uint64_t GetTotalFrames();

  // The thread bodies: the producer opens the template and fills the queue
  // until the player stops; the play-out thread waits for it, wires and
  // runs the graph and delivers the frames. Each returns when the player
  // stops or the device is lost.
  void RunProducer(const char* templatePath);
  void RunPlayOut();
  // Ends both thread bodies and waits for them. A player stopped before its
  // threads came stays stopped until Rearm.
  void Stop();
  // Lets a stopped player run again (for the next device binding).
  void Rearm();
  bool IsProducing() const { return m_producing.load() != 0; }
  // Whether the play-out ended because the device went away.
  bool DeviceWasLost() const { return m_deviceLost.load(); }

  double FrameMs() const { return m_frameMs; }
  int32_t RecordDelay() const { return m_recordDelay; }
  REFERENCE_TIME SampleStart() const { return m_sampleStart; }
  REFERENCE_TIME SampleStop() const { return m_sampleStop; }
  CDVPlayOut* PlayOut() const { return m_pPlayOut; }

 private:
  HRESULT OpenTemplate(const char* path);
  void CloseTemplate();
  int32_t ProduceFrame();
  int32_t GetNextFrame(DVSampleBuffer* buffer);
  void ReadNextSamples();
  bool OpenEntry(AviEntry* entry, DWORD* value);
  void CloseEntryReader();
  // An entry that does not fit: the requester is noted under the entry lock
  // and shown by the same thread once it has left the lock
  // (ShowDueRequesters). Shown from the producer it waits for the user
  // interface thread, whose timer asks the player for the frames left: a
  // lock held over it would stop both threads.
  void NoteFormatRequester();
  void ShowDueRequesters();
  int32_t DeliverFrame();
  void EndPlayOut(bool ran);
  void EndProducer();
  void ReleaseEntrySamples(AviEntry* entry);
  bool AddEntryFirst(AviEntry* entry);
  void DeleteEntries();

  REFERENCE_TIME m_sampleStart = 0;
  REFERENCE_TIME m_sampleStop = 0;
  REFERENCE_TIME m_mediaStart = 0;
  REFERENCE_TIME m_mediaStop = 1;
  double m_frameMs = 0;
  std::atomic<int32_t> m_recordDelay{kDVDefaultRecordDelayMs};
  CDVPlayOut* m_pPlayOut = nullptr;
  IJXVideoImportPlugIn* m_pTemplateReader = nullptr;
  IJXVideoImportPlugIn* m_pEntryReader = nullptr;
  IJXVideoStream* m_pTemplateStream = nullptr;
  IJXAviSampleReader* m_pTemplateSamples = nullptr;
  JxComPtr<IMediaSample> m_pTemplateVideoSample;
  JxComPtr<IMediaSample> m_pTemplateSoundSample;
  std::vector<BYTE> m_defaultFrame;  // the template's default frame
  DWORD m_templateSoundLength = 0;
  IJXVovorAudioReader* m_pSoundTrack = nullptr;
  std::list<AviEntry*> m_entries;
  IJXVideoStream* m_pEntryStream = nullptr;
  IJXAviSampleReader* m_pEntrySamples = nullptr;
  std::atomic<int32_t> m_entriesReady{1};
  std::list<AviEntry*>::iterator m_nextEntry;
  AviEntry* m_pCurrentEntry = nullptr;
  std::atomic<int32_t> m_producing{0};
  uint64_t m_soundTrackPos = 0;
  uint64_t m_soundTrackFrames = 0;  // frames whose sound came from the track
  std::atomic<uint64_t> m_framesRead{0};
  double m_silenceCarry = 0;
  std::atomic<int32_t> m_recordToTape{0};
  int32_t m_tapeRecording = 0;
  std::recursive_mutex m_entryLock;
  std::mutex m_deliveryLock;
  std::atomic<int32_t> m_running{0};
  std::atomic<bool> m_deviceLost{false};

  // The run of the two threads: the producer opens the template (Opening),
  // hands over (Ready) and ends (Ending, then Ended); Stop ends either wait.
  enum class RunState { Idle, Opening, Ready, Ending, Ended };
  std::mutex m_runLock;
  std::condition_variable m_runChanged;
  RunState m_runState = RunState::Idle;
  bool m_stopRequested = false;
  bool m_producerActive = false;
  bool m_playOutActive = false;
};
