/*
 * Plays PCM samples through the Windows wave output and counts the bytes queued and dropped. The
 * device is opened by the first sample of a run, from the input's connection type, and closed on a
 * stop. Each sample is copied into a free slot of a fixed ring of buffers; when there is no device
 * or no free slot it is dropped, so the streaming thread does not wait for the sound to play. One
 * lock guards device, slots and counts.
 */
#include "capture/filters/SoundRenderer.h"

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/log/Logger.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/WaveOut.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// A quarter of a second of 48 kHz stereo at the DV frame's size of sound.
constexpr size_t kSlots = 12;

class CSoundRenderer : public CJxBaseFilter, public IJxSoundRendererCounts {
 public:
  CSoundRenderer() : CJxBaseFilter(CLSID_AudioRender) { input_ = AddPin(PINDIR_INPUT, u"Audio Input pin (rendered)"); }
  ~CSoundRenderer() override { CloseDevice(); }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  HRESULT GetCounts(LONGLONG* played, LONGLONG* dropped) override {
    if (!played || !dropped) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *played = played_;
    *dropped = dropped_;
    return S_OK;
  }

  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override {
    // 16 bytes reach up to and including wBitsPerSample, so a format block without the cbSize
    // field is accepted too.
    if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM ||
        type.formattype != FORMAT_WaveFormatEx || !type.pbFormat || type.cbFormat < 16)
      return false;
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    return wave->wFormatTag == 1 && wave->nChannels > 0 && (wave->wBitsPerSample == 16 || wave->wBitsPerSample == 8);
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    const LONG bytes = sample->GetActualDataLength();
    if (bytes <= 0) return S_OK;
    std::lock_guard<std::mutex> guard(lock_);
    if (!device_) {
      // Opening is tried once per run. After a failure the samples are counted as dropped and
      // still answered with S_OK, so a machine without sound output does not stop the graph.
      if (!triedOpen_) OpenDevice();
      if (!device_) {
        dropped_ += bytes;
        return S_OK;
      }
    }
    Slot* free = nullptr;
    for (Slot& slot : slots_) {
      // The device sets WHDR_DONE when it has finished with a buffer. Until then the slot's memory
      // is still being read and must not be touched.
      if (!slot.queued || (JxWaveOutHeaderFlags(device_, &slot.header) & WHDR_DONE)) {
        free = &slot;
        break;
      }
    }
    if (!free) {
      dropped_ += bytes;
      return S_OK;
    }
    // A finished header has to be unprepared before its data may move, and the resize below can
    // move it.
    if (free->queued) waveOutUnprepareHeader(device_, &free->header, sizeof free->header);
    // A slot grows to the largest buffer once; after that nothing is made
    // on the streaming thread.
    if (free->data.size() < static_cast<size_t>(bytes)) free->data.resize(static_cast<size_t>(bytes));
    std::memcpy(free->data.data(), data, static_cast<size_t>(bytes));
    free->header = WAVEHDR{};
    free->header.lpData = reinterpret_cast<LPSTR>(free->data.data());
    free->header.dwBufferLength = static_cast<DWORD>(bytes);
    // The count of played bytes grows as soon as a buffer is queued, ahead of the sound being
    // heard.
    free->queued = waveOutPrepareHeader(device_, &free->header, sizeof free->header) == MMSYSERR_NOERROR &&
                   waveOutWrite(device_, &free->header, sizeof free->header) == MMSYSERR_NOERROR;
    if (free->queued) played_ += bytes;
    else dropped_ += bytes;
    return S_OK;
  }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    std::lock_guard<std::mutex> guard(lock_);
    // Counts start afresh only when leaving the stopped state; going between paused and running
    // keeps them and the device.
    if (before == State_Stopped && now != State_Stopped) {
      played_ = dropped_ = 0;
      triedOpen_ = false;
    }
    if (now == State_Stopped) CloseDeviceLocked();
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJxSoundRendererCounts) {
      *object = static_cast<IJxSoundRendererCounts*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  struct Slot {
    std::vector<BYTE> data;
    WAVEHDR header{};
    bool queued = false;
  };
  void OpenDevice() {
    triedOpen_ = true;
    const JxMediaType type = input_->ConnectionType();
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.Get().pbFormat);
    if (!wave) return;
    WAVEFORMATEX format{};
    // Copies just the 16 bytes that CheckMediaType made sure of; cbSize may lie beyond the block,
    // so it is set here.
    std::memcpy(&format, wave, 16);
    format.cbSize = 0;
    const MMRESULT result = waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
      device_ = nullptr;
      LogPrintf(1, "Sound preview: no wave output for %u Hz, %u channels (%u)", format.nSamplesPerSec,
                format.nChannels, result);
    }
  }
  void CloseDevice() {
    std::lock_guard<std::mutex> guard(lock_);
    CloseDeviceLocked();
  }
  // The caller holds lock_. The order matters: the reset makes the device give back all queued
  // buffers, only then can their headers be unprepared, and the device can close only when none is
  // still queued.
  void CloseDeviceLocked() {
    if (!device_) return;
    waveOutReset(device_);
    for (Slot& slot : slots_) {
      if (slot.queued) waveOutUnprepareHeader(device_, &slot.header, sizeof slot.header);
      slot.queued = false;
    }
    waveOutClose(device_);
    device_ = nullptr;
  }

  CJxPin* input_ = nullptr;
  std::mutex lock_;
  HWAVEOUT device_ = nullptr;
  bool triedOpen_ = false;
  // A fixed array, because the device keeps pointers to the headers of queued slots and these must
  // not move.
  std::array<Slot, kSlots> slots_;
  LONGLONG played_ = 0;
  LONGLONG dropped_ = 0;
};

}  // namespace

// Both identifiers make the same filter, so a graph that asks for either one gets this renderer.
void JxRegisterSoundRendererClass() {
  JxRegisterComClass(CLSID_DSoundRender, JxCreateComObject<CSoundRenderer>);
  JxRegisterComClass(CLSID_AudioRender, JxCreateComObject<CSoundRenderer>);
}
