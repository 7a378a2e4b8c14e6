#include "outside/devices/alsa/AlsaCapture.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/com/ComPtr.h"
#include "platform/media/AlsaLibrary.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

JX_DEFINE_GUID(CLSID_JxAlsaCapture, 0x3B7D9E21, 0x58C4, 0x4A0F, 0x96, 0x1E, 0x7F, 0x22, 0xC0, 0x4B, 0x8D, 0x35);

class CAlsaCaptureFilter : public CJxBaseFilter {
 public:
  explicit CAlsaCaptureFilter(const AlsaCaptureSettings& settings)
      : CJxBaseFilter(CLSID_JxAlsaCapture), settings_(settings) {
    output_ = AddPin(PINDIR_OUTPUT, u"Capture");
    output_->SetCategory(PIN_CATEGORY_CAPTURE);
    JxMediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = static_cast<WORD>(settings_.channels);
    wave.nSamplesPerSec = settings_.rate;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = static_cast<WORD>(settings_.channels * 2);
    wave.nAvgBytesPerSec = settings_.rate * wave.nBlockAlign;
    type.SetFormat(&wave, sizeof wave);
    type.Get().lSampleSize = settings_.periodFrames * wave.nBlockAlign;
    output_->AddMediaType(type);
  }
  ~CAlsaCaptureFilter() override { StopStreaming(); }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    if (now == State_Running) StartStreaming();
    else if (before == State_Running) StopStreaming();
  }

 private:
  void StartStreaming() {
    StopStreaming();
    stop_ = false;
    worker_ = std::thread([this] { Stream(); });
  }
  void StopStreaming() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
  }
  snd_pcm_t* Open() {
    snd_pcm_t* pcm = nullptr;
    JxQuietAlsaLibrary();
    if (settings_.configuration.empty()) {
      if (snd_pcm_open(&pcm, settings_.pcmName.c_str(), SND_PCM_STREAM_CAPTURE, 0) < 0) return nullptr;
    } else {
      snd_config_t* top = nullptr;
      snd_input_t* input = nullptr;
      if (snd_config_top(&top) < 0) return nullptr;
      int result = snd_input_buffer_open(&input, settings_.configuration.c_str(),
                                         static_cast<ssize_t>(settings_.configuration.size()));
      if (result >= 0) {
        result = snd_config_load(top, input);
        snd_input_close(input);
      }
      if (result >= 0) result = snd_pcm_open_lconf(&pcm, settings_.pcmName.c_str(), SND_PCM_STREAM_CAPTURE, 0, top);
      snd_config_delete(top);
      if (result < 0) return nullptr;
    }
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, settings_.channels,
                           settings_.rate, 1, 100000) < 0) {
      snd_pcm_close(pcm);
      return nullptr;
    }
    return pcm;
  }
  void Stream() {
    snd_pcm_t* pcm = Open();
    if (!pcm) {
      // No such device (any more): the graph learns it as a lost device.
      NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
      return;
    }
    const LONG frameBytes = static_cast<LONG>(settings_.channels * 2);
    REFERENCE_TIME time = 0;
    int64_t frames = 0;
    while (!stop_) {
      JxComPtr<IMediaSample> sample;
      sample.Attach(new CJxMediaSample(static_cast<LONG>(settings_.periodFrames) * frameBytes));
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      snd_pcm_sframes_t got = snd_pcm_readi(pcm, data, settings_.periodFrames);
      if (got < 0) got = snd_pcm_recover(pcm, static_cast<int>(got), 1) < 0 ? got : 0;
      if (got == -ENODEV || got < 0) {
        NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
        break;
      }
      if (got == 0) continue;
      frames += got;
      sample->SetActualDataLength(static_cast<LONG>(got) * frameBytes);
      REFERENCE_TIME end = static_cast<REFERENCE_TIME>(frames * 10000000 / settings_.rate);
      sample->SetTime(&time, &end);
      time = end;
      output_->Deliver(sample.Get());
    }
    snd_pcm_close(pcm);
  }

  AlsaCaptureSettings settings_;
  CJxPin* output_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace

HRESULT CreateAlsaCaptureFilter(const AlsaCaptureSettings& settings, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  if (settings.channels < 1 || settings.channels > 8 || settings.rate == 0 || settings.periodFrames == 0)
    return E_INVALIDARG;
  *filter = new CAlsaCaptureFilter(settings);
  return S_OK;
}

std::vector<JxCaptureDevice> ListAlsaCaptureDevices() {
  std::vector<JxCaptureDevice> devices;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
  for (void** hint = hints; *hint; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* description = snd_device_name_get_hint(*hint, "DESC");
    char* direction = snd_device_name_get_hint(*hint, "IOID");
    const bool input = !direction || std::string(direction) == "Input";
    if (name && input && std::string(name) != "null") {
      JxCaptureDevice device;
      device.category = CLSID_AudioInputDeviceCategory;
      device.displayName = std::string("@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\alsa:") + name;
      std::string friendly = description ? description : name;
      friendly = friendly.substr(0, friendly.find('\n'));
      device.friendlyName = friendly;
      AlsaCaptureSettings settings;
      settings.pcmName = name;
      device.createFilter = [settings](IBaseFilter** filter) { return CreateAlsaCaptureFilter(settings, filter); };
      devices.push_back(std::move(device));
    }
    free(name);
    free(description);
    free(direction);
  }
  snd_device_name_free_hint(hints);
  return devices;
}

namespace {

std::atomic<JxCaptureDeviceSource> g_alsaSourceBefore{nullptr};

// At each listing: the other source's devices, then the PCMs present now.
void AddPresentAlsaDevices(std::vector<JxCaptureDevice>* devices) {
  if (JxCaptureDeviceSource before = g_alsaSourceBefore.load()) before(devices);
  for (JxCaptureDevice& device : ListAlsaCaptureDevices()) devices->push_back(std::move(device));
}

}  // namespace

void InstallAlsaCaptureDevices() {
  const JxCaptureDeviceSource before = JxSetCaptureDeviceSource(AddPresentAlsaDevices);
  // Installed again: the source before the first installation stays.
  if (before != AddPresentAlsaDevices) g_alsaSourceBefore = before;
}
