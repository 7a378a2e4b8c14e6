// The capture engine module: a library of the program folder's RegModule
// that records DV from a camcorder as MPEG-2 (mode 4) and records HDV
// camcorders (mode 7). The program drives it as it
// drives its own DV controller (IJXDVController, IJXStatus); the camcorders,
// their tapes and their frames come from the host object the capture command
// hands it (capture/common/CaptureEngineHost.h). While it records, each DV
// frame is queued for a worker that reads the queue as a DV stream
// (libavformat's dv demuxer gives the pictures and the sound), decodes the
// pictures and writes both through the export module's MPEG-2 writer into a
// DVD program stream. The queue holds a few seconds of frames in buffers
// made when the recording starts: when the encoder falls that far behind,
// the frames that find no room are dropped and counted, so memory stays
// bounded and the dialog shows the loss. An HDV camcorder sends its tape
// as an MPEG-2 transport stream: its pieces go into the recording's file
// (".M2T") as they come, through the same queue. While it previews, the host shows
// the camcorder's pictures in the dialog's window at the place it names,
// and plays the tape's sound when the dialog asks for it.
//
// What the module tells the recording dialog's callback: 1014 when the
// recording cannot be written (the dialog stops it and says so), 1015 when
// the module ended it because the file neared the largest size the target
// drive takes; when frames are still queued at the stop, they are written
// after it while the dialog shows the progress: 1017 (wait for the module),
// 1018 its tick while it writes, 1016 once the recording is done. With
// scene detection in the recording's options, each jump of the DV
// recording date, and in an HDV tape's stream each jump of its pictures'
// clock, is a scene notice to the dialog's scene sink.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "capture/capturebase/RecordItem.h"
#include "capture/common/CaptureEngineHost.h"
#include "capture/common/HdvSceneFinder.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "capture/dvrecord/StreamSettings.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "outside/exportmodules/FfmpegExport.h"

namespace jxexportmodules {

namespace {

JX_DEFINE_GUID(CLSID_CaptureEngine, 0x5F478FC4, 0xB956, 0x48DE, 0xBF, 0xDE, 0x7D, 0x8C, 0x13, 0x03, 0xA7, 0x50);

// A DVD program stream: the picture size and rate of the tape's norm, the
// sound at the tape's own rate.
const ExportFormat kDvAsMpeg{"MPEG-2 (DV)", "mpg", 0x2000000, 0, "dvd", "mpeg2video", AV_PIX_FMT_YUV420P, 6000000, 0,
                             15, 2, "mp2", 0, 224000, false, true, 720, 576, 720, 480, true};

constexpr DWORD kModeDVAsMpeg = 4;
constexpr DWORD kModeHDV = 7;
constexpr DWORD kStatusProgress = 2;
constexpr DWORD kStatusSettings = 3;
constexpr DWORD kStatusLargestFile = 4;
constexpr DWORD kStatusMode = 5;
constexpr DWORD kStatusEditOptions = 9;
constexpr DWORD kStatusWatchdog = 1011;
// To the dialog's callback.
constexpr DWORD kTellCannotWrite = 1014, kTellEnded = 1015, kTellDone = 1016, kTellWait = 1017, kTellTick = 1018;
constexpr auto kTickInterval = std::chrono::milliseconds(250);
constexpr DWORD kDeviceTypeEngine = 4;
constexpr DWORD kCaptureKindDV = 4;
constexpr int64_t kFrameTime25 = 400000;
// The largest DV frame (PAL) and the frames the queue holds: four seconds
// of PAL, about 14 MB.
constexpr size_t kDVFrameBytesMost = 144000;
constexpr size_t kQueuedFramesMost = 100;
// Room kept below the largest file size: the frames the queue may still
// hold when the module ends the recording, a second more, and the
// multiplexer's last packs.
constexpr uint64_t kFileEndFrames = kQueuedFramesMost + 25;
constexpr uint64_t kFileEndBytes = 1 << 20;
constexpr DWORD kSoundBitrate = 224000;

// The settings block: its size, its version and the video bit rate.
struct EngineSettings {
  DWORD size = sizeof(EngineSettings);
  DWORD version = 1;
  DWORD videoBitrate = 6000000;
  DWORD reserved = 0;
};

// What the writer asks the host for: the tape's norm and sound rate.
class CTapeFormat : public IJXHostComm {
 public:
  CTapeFormat(bool ntsc, int sampleRate) : ntsc_(ntsc), sampleRate_(sampleRate) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetHostObject(DWORD, void** object) override {
    *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetVideoFormat(void*, HostVideoFormat* format) override {
    if (!format) return E_POINTER;
    format->hvf_Width = 720;
    format->hvf_Height = ntsc_ ? 480 : 576;
    format->hvf_AspectRatio = 4.0 / 3.0;
    format->hvf_FrameRate = ntsc_ ? 30000.0 / 1001 : 25.0;
    format->hvf_Norm = ntsc_ ? ESN_NTSC : 1;
    format->hvf_SampleRate = sampleRate_;
    format->hvf_Channels = 2;
    return S_OK;
  }

 private:
  bool ntsc_;
  int sampleRate_;
};

std::mutex g_tapeFormatLock;
std::atomic<IJXHostComm*> g_tapeFormat{nullptr};

class CCaptureEngine : public IJXDVController, public IJXStatus, public IJXDVFrameSink {
 public:
  ~CCaptureEngine() {
    // The dialog goes before its controller: nothing more is told to it.
    SetUserInterface(nullptr);
    StopRecording();
    if (device_) device_->Release();
    if (host_) host_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IJXDVController))
      *object = static_cast<IJXDVController*>(this);
    else if (IsEqualGUID(riid, IID_IJXStatus))
      *object = static_cast<IJXStatus*>(this);
    else if (IsEqualGUID(riid, IID_IJXDVFrameSink))
      *object = static_cast<IJXDVFrameSink*>(this);
    else
      *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IJXDVController
  HRESULT Initialize(const JXVideoDeviceRequest* request) override {
    if (!request) return E_POINTER;
    if (request->size != kCaptureDeviceSelectionSize) return E_INVALIDARG;
    if (!host_) return E_FAIL;
    Uninitialize();
    int32_t index = 0;
    const HRESULT hr = HostIndex(static_cast<int32_t>(request->listIndex), &index);
    return FAILED(hr) ? hr : host_->OpenDevice(index, &device_);
  }
  HRESULT GetDevice(int32_t index, JXVideoDevice* device) override {
    if (!device) return E_POINTER;
    if (device->size != kJXVideoDeviceSize) return E_INVALIDARG;
    if (!host_) return E_FAIL;
    int32_t at = 0;
    HRESULT hr = HostIndex(index, &at);
    if (FAILED(hr)) return hr;
    char name[sizeof device->name] = {};
    hr = host_->GetDeviceName(at, name, sizeof name);
    if (FAILED(hr)) return hr;
    std::memcpy(device->name, name, sizeof name);
    device->kind = 0;
    // The engine's own devices: the recording dialog keeps the DV-to-MPEG
    // settings for these only.
    device->reserved = kDeviceTypeEngine;
    device->moniker = nullptr;
    return S_OK;
  }
  // The host's camcorders of the mode's kind: DV ones to record as MPEG,
  // HDV ones to record as they come.
  HRESULT EnumDevices(int32_t* count, DWORD) override {
    if (!count) return E_POINTER;
    *count = 0;
    if (!host_) return S_OK;
    int32_t all = 0;
    const HRESULT hr = host_->GetDeviceCount(&all);
    if (FAILED(hr)) return hr;
    for (int32_t i = 0; i < all; ++i) {
      DWORD kind = 0;
      if (SUCCEEDED(host_->GetDeviceKind(i, &kind)) && kind == DeviceKindOfMode()) ++*count;
    }
    return S_OK;
  }
  HRESULT Uninitialize() override {
    StopRecording();
    if (device_) {
      device_->StopPreview();
      device_->SetTransportMode(kDVStop);
      device_->Release();
      device_ = nullptr;
    }
    return S_OK;
  }
  // In the dialog's window at its preview place, with the tape's sound when
  // it is asked for; without a window the camcorder is only opened.
  HRESULT StartPreview(DWORD flags, DWORD) override {
    if (!device_) return E_FAIL;
    if (!owner_) return S_OK;
    const DWORD options = ((flags & kDVPreviewFullResolution) ? kEnginePreviewFullSize : 0) |
                          ((flags & kDVPreviewSound) ? kEnginePreviewSound : 0);
    return device_->StartPreview(owner_, &place_, options);
  }
  HRESULT StopPreview() override { return device_ ? device_->StopPreview() : S_OK; }
  HRESULT SetVideoWindow(const DVVideoWindow* window) override {
    if (!window) return E_POINTER;
    if (window->size != kDVVideoWindowSize) return E_INVALIDARG;
    owner_ = window->owner;
    place_ = window->rect;
    std::lock_guard<std::mutex> guard(lock_);
    sceneSink_ = window->sceneSink;
    return S_OK;
  }
  // The recording goes to the item's file as an MPEG file (".MPG"); once it
  // is written, the file is the item's part.
  HRESULT StartCapture(IJXRecordItem* item, DWORD, void*) override {
    if (!item) return E_POINTER;
    if (!device_) return E_FAIL;
    // The last recording may still be written after its stop.
    if (worker_.joinable()) {
      if (!stopAsked_ || !workerDone_) return E_FAIL;
      worker_.join();
    }
    RecordItemBaseInfo info{};
    if (FAILED(item->GetBaseInfo(&info)) || !info.rib_FileName[0]) return E_INVALIDARG;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The queue's buffers are made here, so the camcorder's thread never
      // allocates.
      if (ring_.size() != kQueuedFramesMost) {
        try {
          ring_.assign(kQueuedFramesMost, std::vector<uint8_t>(kDVFrameBytesMost));
          ringBytes_.assign(kQueuedFramesMost, 0);
        } catch (const std::bad_alloc&) {
          ring_.clear();
          ringBytes_.clear();
          return E_OUTOFMEMORY;
        }
      }
      head_ = queued_ = 0;
      dropped_ = 0;
      offset_ = 0;
      ending_ = false;
      abort_ = false;
      capturing_ = true;
      frames_ = 0;
      bytes_ = 0;
      firstTime_ = lastTime_ = -1;
      haveStamp_ = false;
      hdvScenes_.Reset();
      hdvStream_ = mode_ == kModeHDV;
      findScenes_ = (info.rib_CaptureFlags & DVREC_SCENE_DETECTION) != 0;
    }
    finishing_ = false;
    stopAsked_ = false;
    workerDone_ = false;
    endedByModule_ = false;
    written_ = 0;
    watchedWritten_ = -1;
    hdv_ = mode_ == kModeHDV;
    fileName_ = RecordingFileName(info.rib_FileName, hdv_ ? ".M2T" : ".MPG");
    // The worker takes the rate the settings have when the recording starts.
    videoBitrate_ = settings_.videoBitrate;
    result_ = S_OK;
    item->AddRef();
    item_ = item;
    item->MarkStarted();
    worker_ = std::thread([this] { Write(); });
    const HRESULT hr = device_->StartFrames(this);
    if (FAILED(hr)) StopRecording();
    return hr;
  }
  // The frames still queued are written before the recording is done: with
  // the dialog's callback in the background while the dialog shows the
  // progress (the file is the item's part when the module tells 1016),
  // else before the stop returns.
  HRESULT StopCapture(DWORD* first, DWORD* last) override {
    if (!worker_.joinable() || stopAsked_) return E_FAIL;
    stopAsked_ = true;
    if (device_) device_->StopFrames();
    LONG waiting = 0;
    // Before the worker can see that it finishes in the background.
    lastTick_ = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> guard(lock_);
      ending_ = true;
      capturing_ = false;
      waiting = static_cast<LONG>(queued_);
      finishing_ = waiting > 0 && !workerDone_ && HasUserInterface();
      // Tape positions are twice the frame index.
      if (first) *first = firstTime_ < 0 ? 0 : static_cast<DWORD>(firstTime_ / frameTime_.load() * 2);
      if (last) *last = lastTime_ < 0 ? 0 : static_cast<DWORD>(lastTime_ / frameTime_.load() * 2);
    }
    wake_.notify_all();
    if (!finishing_) return StopRecording();
    {
      std::lock_guard<std::mutex> guard(uiLock_);
      if (ui_) ui_->OpenProgress(nullptr, 0, waiting);
    }
    Tell(kTellWait);
    Tell(kTellTick);
    return S_OK;
  }
  HRESULT SeekToAtn(DWORD atn) override { return device_ ? device_->SeekToAtn(atn) : E_FAIL; }
  HRESULT SetTransportMode(LONG command) override { return device_ ? device_->SetTransportMode(command) : E_FAIL; }
  HRESULT GetAtn(DWORD* atn) override { return device_ ? device_->GetAtn(atn) : E_FAIL; }
  HRESULT GetTimecode(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* frames) override {
    return device_ ? device_->GetTimecode(hours, minutes, seconds, frames) : E_FAIL;
  }
  HRESULT HandleGraphEvents(int32_t* deviceLost) override {
    if (!deviceLost) return E_POINTER;
    *deviceLost = device_ ? device_->IsLost() : 0;
    return S_OK;
  }
  HRESULT ShowPropertyDialog(HWND, DWORD) override { return S_OK; }
  // The flags, the frame rate and the capture kind (4, DV) of the caps block.
  // Without an opened camcorder there are none.
  HRESULT GetDeviceCaps(BYTE* caps) override {
    if (!caps) return E_POINTER;
    if (!device_) return E_FAIL;
    const DWORD flags = kDVCapsHasTransport;
    const double rate = 10000000.0 / static_cast<double>(frameTime_.load());
    const DWORD kind = kCaptureKindDV;
    std::memcpy(caps + kDVCapsFlagsOffset, &flags, sizeof flags);
    std::memcpy(caps + kDVCapsFrameRateOffset, &rate, sizeof rate);
    std::memcpy(caps + kDVCapsKindOffset, &kind, sizeof kind);
    return S_OK;
  }
  HRESULT GetStatistics(DVCaptureStatistics* statistics, LONG* dropped) override {
    if (!statistics) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *statistics = DVCaptureStatistics{};
    // The recorded time in 100 ns, low word first.
    const uint64_t time = frames_ * static_cast<uint64_t>(frameTime_.load());
    statistics->counter1 = static_cast<DWORD>(time);
    statistics->counter2 = static_cast<DWORD>(time >> 32);
    statistics->totalBytes = bytes_;
    statistics->videoBytes = bytes_;
    statistics->blockCount = frames_;
    if (dropped) *dropped = static_cast<LONG>(std::min<uint64_t>(dropped_, 0x7FFFFFFF));
    return S_OK;
  }
  // 1 once a recording's tape stopped coming (its end, or a stop on the
  // camcorder), or when nothing records.
  int32_t IsCaptureFinished() override {
    if (!worker_.joinable() || stopAsked_) return 1;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (frames_ == 0) return 0;
    }
    return device_ && device_->IsTapePlaying() ? 0 : 1;
  }
  // A recording counts until it is stopped and written.
  int32_t IsIdle() override { return !worker_.joinable() || (stopAsked_ && workerDone_) ? 1 : 0; }
  HRESULT Reserved(LONG_PTR, LONG_PTR) override { return S_OK; }
  // The picture the preview shows next, through the host.
  HRESULT TakeSnapShot(const char* fileName) override {
    if (!fileName) return E_POINTER;
    return device_ ? device_->TakeSnapShot(fileName) : E_FAIL;
  }

  // IJXStatus: status data by type, commands by code.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD type) override {
    switch (type) {
      case kStatusProgress: {
        // S_FALSE once nothing is left to write after a stop.
        if (!data) return E_POINTER;
        DVEngineProgress progress;
        {
          std::lock_guard<std::mutex> guard(lock_);
          progress.first = static_cast<int32_t>(std::min<uint64_t>(frames_, 0x7FFFFFFF));
        }
        progress.second = static_cast<int32_t>(std::min<int64_t>(written_.load(), 0x7FFFFFFF));
        std::memcpy(data, &progress, sizeof progress);
        return finishing_ && !workerDone_ ? S_OK : S_FALSE;
      }
      case kStatusSettings:
        if (!size) return E_POINTER;
        if (data) {
          if (*size < sizeof settings_) return E_INVALIDARG;
          std::memcpy(data, &settings_, sizeof settings_);
        }
        *size = sizeof settings_;
        return S_OK;
      case kStatusEditOptions:
        // The dialog's option word: scenes are found while recording.
        if (!data) return E_POINTER;
        *static_cast<DWORD*>(data) |= DVREC_SCENE_DETECTION;
        return S_OK;
      case kStatusMode:
        if (!data) return E_POINTER;
        std::memcpy(data, &mode_, sizeof mode_);
        return S_OK;
      default:
        return E_NOTIMPL;
    }
  }
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD, DWORD code) override {
    switch (code) {
      case kEngineStatusHost: {
        if (!data || sizeLow != sizeof(IJXCaptureEngineHost*)) return E_INVALIDARG;
        IJXCaptureEngineHost* host = nullptr;
        std::memcpy(&host, data, sizeof host);
        if (host) host->AddRef();
        if (host_) host_->Release();
        host_ = host;
        return S_OK;
      }
      case kStatusProgress: {
        // "Abort" of the dialog's progress: what is not written yet is
        // dropped, the file ends with what is.
        DVEngineProgress command;
        if (!data || sizeLow != sizeof command) return E_INVALIDARG;
        std::memcpy(&command, data, sizeof command);
        if (command.cancel != 1) return S_OK;
        Abort();
        if (stopAsked_) StopRecording();
        return S_OK;
      }
      case kStatusSettings: {
        // A block of another size or version is not taken.
        EngineSettings block;
        if (!data || sizeLow != sizeof block) return E_INVALIDARG;
        std::memcpy(&block, data, sizeof block);
        if (block.size != sizeof block || block.version != 1) return E_INVALIDARG;
        settings_ = block;
        return S_OK;
      }
      case kStatusLargestFile: {
        uint64_t largest = 0;
        if (!data || sizeLow != sizeof largest) return E_INVALIDARG;
        std::memcpy(&largest, data, sizeof largest);
        largestFile_ = largest;
        return S_OK;
      }
      case kStatusMode:
        if (!data || sizeLow != sizeof mode_) return E_INVALIDARG;
        std::memcpy(&mode_, data, sizeof mode_);
        return S_OK;
      case kStatusWatchdog: {
        // The dialog heard no tick for a second: a writer that still moves
        // is waited for again, one that wrote nothing since the last time is
        // given up, keeping what it wrote.
        if (!finishing_ || workerDone_) return S_OK;
        const int64_t written = written_;
        if (written == watchedWritten_.exchange(written)) {
          Abort();
        } else {
          Tell(kTellWait);
          Tell(kTellTick);
        }
        return S_OK;
      }
      default:
        return S_OK;
    }
  }
  // The dialog's callback, in the record's user interface field.
  HRESULT SetStatusRecord(void* record) override {
    IJXUserInterfaceCallback* ui = nullptr;
    if (record) std::memcpy(&ui, static_cast<const BYTE*>(record) + offsetof(ExportStatusRecord, esr_UserInterface),
                            sizeof ui);
    SetUserInterface(ui);
    return S_OK;
  }

  // IJXDVFrameSink: on the camcorder's streaming thread. A frame the full
  // queue has no room for is dropped (and so is one larger than a DV
  // frame); the recording goes on with the next.
  HRESULT OnDVFrame(const BYTE* frame, DWORD size, LONGLONG tapeTime) override {
    if (!frame || size == 0) return E_POINTER;
    LONGLONG stamp = 0;
    const bool dated = findScenes_ && host_ && host_->ReadRecordingStamp(frame, size, &stamp) == S_OK;
    SceneMarkerInfo scene{};
    IDANotifyEvent* tell = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!capturing_ || ending_) return S_OK;
      if (queued_ == ring_.size() || size > kDVFrameBytesMost) {
        ++dropped_;
        return S_OK;
      }
      const size_t slot = (head_ + queued_) % ring_.size();
      std::memcpy(ring_[slot].data(), frame, size);
      ringBytes_[slot] = size;
      ++queued_;
      frameTime_ = size == 120000 ? 333667 : kFrameTime25;
      // An HDV tape's next recording begins where its pictures' clock
      // jumps; the scene's time is the stream time before it.
      int64_t sceneMs = 0;
      if (hdvStream_ && findScenes_ && hdvScenes_.Feed(frame, size, &sceneMs) && sceneSink_) {
        scene = RecordingDateScene(sceneMs);
        tell = sceneSink_;
      }
      // A recording date that jumps (not the same or the next second)
      // starts a scene; the recording's first frame is none.
      if (dated) {
        if (haveStamp_ && (stamp < lastStamp_ || stamp > lastStamp_ + 1) && sceneSink_) {
          scene = RecordingDateScene(static_cast<int64_t>(frames_) * frameTime_.load() / 10000);
          tell = sceneSink_;
        }
        haveStamp_ = true;
        lastStamp_ = stamp;
      }
      ++frames_;
      bytes_ += size;
      if (firstTime_ < 0) firstTime_ = tapeTime;
      lastTime_ = tapeTime;
    }
    wake_.notify_all();
    if (tell) tell->Notify(&scene);
    return S_OK;
  }

  DWORD Mode() const { return mode_; }

 private:
  void SetUserInterface(IJXUserInterfaceCallback* ui) {
    std::lock_guard<std::mutex> guard(uiLock_);
    if (ui) ui->AddRef();
    if (ui_) ui_->Release();
    ui_ = ui;
  }
  bool HasUserInterface() {
    std::lock_guard<std::mutex> guard(uiLock_);
    return ui_ != nullptr;
  }
  void Tell(DWORD code) {
    std::lock_guard<std::mutex> guard(uiLock_);
    if (ui_) ui_->SetMode(code, nullptr, 0);
  }
  void Abort() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      abort_ = true;
    }
    wake_.notify_all();
  }
  // Ends the frames, lets the worker write what is queued and waits for it.
  HRESULT StopRecording() {
    if (device_) device_->StopFrames();
    {
      std::lock_guard<std::mutex> guard(lock_);
      ending_ = true;
      capturing_ = false;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    return result_;
  }
  static std::string RecordingFileName(const std::string& name, const char* extension) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
  }
  DWORD DeviceKindOfMode() const { return mode_ == kModeHDV ? kEngineDeviceHDV : kEngineDeviceDV; }
  // The host's index of the mode's device at `index` of the module's list.
  HRESULT HostIndex(int32_t index, int32_t* host) {
    int32_t all = 0;
    if (FAILED(host_->GetDeviceCount(&all))) return E_FAIL;
    for (int32_t i = 0, seen = 0; i < all; ++i) {
      DWORD kind = 0;
      if (FAILED(host_->GetDeviceKind(i, &kind)) || kind != DeviceKindOfMode()) continue;
      if (seen++ == index) {
        *host = i;
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
  // The queue as a DV stream: blocks until a frame comes or the recording
  // ends.
  static int ReadQueue(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<CCaptureEngine*>(opaque);
    std::unique_lock<std::mutex> guard(self->lock_);
    self->wake_.wait(guard, [self] { return self->queued_ > 0 || self->ending_ || self->abort_; });
    if (self->queued_ == 0 || self->abort_) return AVERROR_EOF;
    const uint8_t* front = self->ring_[self->head_].data();
    const size_t bytes = self->ringBytes_[self->head_];
    const size_t n = std::min(static_cast<size_t>(size), bytes - self->offset_);
    std::memcpy(buffer, front + self->offset_, n);
    self->offset_ += n;
    if (self->offset_ == bytes) {
      self->head_ = (self->head_ + 1) % self->ring_.size();
      --self->queued_;
      self->offset_ = 0;
    }
    return static_cast<int>(n);
  }
  // After each picture written: the tick while the dialog waits, and the
  // end of the recording when the file nears the largest size the target
  // drive takes.
  void OnPictureWritten() {
    ++written_;
    if (finishing_) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastTick_ >= kTickInterval) {
        lastTick_ = now;
        Tell(kTellTick);
      }
    }
    if (largestFile_ == 0 || endedByModule_ || written_ % 25 != 0) return;
    std::error_code error;
    const uint64_t bytes = std::filesystem::file_size(fileName_, error);
    if (error) return;
    // What a frame of the recording takes in the file: at the encoder's
    // rate, or as the camcorder's stream pieces come.
    uint64_t frameBytes = (static_cast<uint64_t>(videoBitrate_) + kSoundBitrate) / 8 / 25;
    if (hdv_) {
      std::lock_guard<std::mutex> guard(lock_);
      frameBytes = frames_ ? bytes_ / frames_ : kDVFrameBytesMost;
    }
    if (bytes + kFileEndFrames * frameBytes + kFileEndBytes < largestFile_.load()) return;
    endedByModule_ = true;
    {
      std::lock_guard<std::mutex> guard(lock_);
      capturing_ = false;
    }
    Tell(kTellEnded);
  }
  void Write() {
    result_ = hdv_ ? CopyStream() : Transcode();
    bool stopped = false;
    {
      // Whatever the writer did not take is dropped.
      std::lock_guard<std::mutex> guard(lock_);
      head_ = queued_ = 0;
      offset_ = 0;
      stopped = ending_;
      capturing_ = false;
    }
    if (item_) {
      if (result_ == S_OK) item_->AddPart(fileName_.c_str(), 0);
      item_->MarkFinished();
      item_->Release();
      item_ = nullptr;
    }
    workerDone_ = true;
    // A writer that gave up while the camcorder still sends: the dialog
    // stops the recording and says so.
    if (!stopped && FAILED(result_)) Tell(kTellCannotWrite);
    if (finishing_) Tell(kTellDone);
  }
  HRESULT Transcode();
  HRESULT CopyStream();

  std::atomic<ULONG> references_{1};
  IJXCaptureEngineHost* host_ = nullptr;
  IJXCaptureEngineDevice* device_ = nullptr;
  IJXRecordItem* item_ = nullptr;
  HWND owner_ = nullptr;
  RECT place_{};
  DWORD mode_ = kModeDVAsMpeg;
  EngineSettings settings_;
  // Set by the dialog before a recording; the worker of the last one may
  // still read it.
  std::atomic<uint64_t> largestFile_{0};
  std::string fileName_;
  bool hdv_ = false;  // the recording is an HDV camcorder's stream
  DWORD videoBitrate_ = 0;
  HRESULT result_ = S_OK;
  std::thread worker_;
  // The recording's course: stopped by the dialog, written in the
  // background after the stop, the worker done, ended by the module.
  std::atomic<bool> stopAsked_{false}, finishing_{false}, workerDone_{false}, endedByModule_{false};
  std::atomic<int64_t> written_{0}, watchedWritten_{-1};
  std::chrono::steady_clock::time_point lastTick_{};
  std::mutex uiLock_;
  IJXUserInterfaceCallback* ui_ = nullptr;
  std::mutex lock_;
  std::condition_variable wake_;
  // The queue: a ring of frame buffers, the frame at head_ first.
  std::vector<std::vector<uint8_t>> ring_;
  std::vector<size_t> ringBytes_;
  size_t head_ = 0, queued_ = 0;
  size_t offset_ = 0;
  uint64_t dropped_ = 0;
  bool capturing_ = false;
  bool ending_ = false;
  bool abort_ = false;
  uint64_t frames_ = 0;
  uint64_t bytes_ = 0;
  int64_t firstTime_ = -1, lastTime_ = -1;
  std::atomic<int64_t> frameTime_{kFrameTime25};
  // Scene detection by the DV recording date.
  IDANotifyEvent* sceneSink_ = nullptr;
  std::atomic<bool> findScenes_{false};
  bool haveStamp_ = false;
  LONGLONG lastStamp_ = 0;
  // Scene detection in an HDV tape's transport stream (under lock_).
  bool hdvStream_ = false;
  CHdvSceneFinder hdvScenes_;
};

// The demuxer, the picture decoder, the scaler into the writer's DIB and
// the writer, freed whichever way the transcode ends.
struct TranscodeState {
  AVIOContext* io = nullptr;
  AVFormatContext* input = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  CFfmpegExport* writer = nullptr;
  ~TranscodeState() {
    if (writer) writer->Release();
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

HRESULT CCaptureEngine::Transcode() {
  TranscodeState s;
  constexpr int kReadSize = 144000;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kReadSize));
  if (!buffer) return E_OUTOFMEMORY;
  s.io = avio_alloc_context(buffer, kReadSize, 0, this, ReadQueue, nullptr, nullptr);
  if (!s.io) {
    av_free(buffer);
    return E_OUTOFMEMORY;
  }
  s.input = avformat_alloc_context();
  if (!s.input) return E_OUTOFMEMORY;
  s.input->pb = s.io;
  s.input->flags |= AVFMT_FLAG_CUSTOM_IO;
  // No frame came before the recording ended: nothing is written.
  if (avformat_open_input(&s.input, nullptr, av_find_input_format("dv"), nullptr) < 0) return S_FALSE;
  if (avformat_find_stream_info(s.input, nullptr) < 0) return E_FAIL;
  const int video = av_find_best_stream(s.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(s.input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (video < 0) return E_FAIL;
  const AVCodec* codec = avcodec_find_decoder(s.input->streams[video]->codecpar->codec_id);
  s.decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!s.decoder || avcodec_parameters_to_context(s.decoder, s.input->streams[video]->codecpar) < 0 ||
      avcodec_open2(s.decoder, codec, nullptr) < 0)
    return E_FAIL;
  const AVCodecParameters* sound = audio >= 0 ? s.input->streams[audio]->codecpar : nullptr;
  const bool withSound = sound && sound->codec_id == AV_CODEC_ID_PCM_S16LE && sound->ch_layout.nb_channels == 2;
  const int width = s.decoder->width, height = s.decoder->height;
  if (width != 720 || (height != 576 && height != 480)) return E_FAIL;
  {
    std::lock_guard<std::mutex> guard(g_tapeFormatLock);
    CTapeFormat tape(height == 480, withSound ? sound->sample_rate : 48000);
    g_tapeFormat = &tape;
    s.writer = new (std::nothrow) CFfmpegExport(&kDvAsMpeg, nullptr);
    g_tapeFormat = nullptr;
  }
  if (!s.writer) return E_OUTOFMEMORY;
  DWORD rate = videoBitrate_;
  s.writer->SetBitrate(&rate, 2);
  const int stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(stride) * height;
  std::memcpy(dib.data(), &header, sizeof header);
  WAVEFORMATEX wave{};
  if (withSound) {
    wave.wFormatTag = 1;
    wave.nChannels = 2;
    wave.nSamplesPerSec = static_cast<DWORD>(sound->sample_rate);
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = 4;
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * 4;
  }
  if (FAILED(s.writer->InitWriter(fileName_.c_str(), &header, 0, withSound ? &wave : nullptr, 0))) return E_FAIL;
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) return E_OUTOFMEMORY;
  LONGLONG pictures = 0, samples = 0;
  bool ok = true;
  auto writePictures = [&]() {
    while (ok && avcodec_receive_frame(s.decoder, s.frame) == 0) {
      // From the frame's own size: where the tape's norm changes, its
      // pictures are of another height than the recording's.
      s.scaler = sws_getCachedContext(s.scaler, s.frame->width, s.frame->height,
                                      static_cast<AVPixelFormat>(s.frame->format), width, height, AV_PIX_FMT_BGR24,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
      if (!s.scaler) {
        ok = false;
        break;
      }
      // Bottom-up: the last row first.
      uint8_t* bits = dib.data() + sizeof(BITMAPINFOHEADER);
      uint8_t* planes[1] = {bits + static_cast<size_t>(stride) * (height - 1)};
      const int strides[1] = {-stride};
      // A picture the scaler did not fill is not written as if it were.
      if (sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.frame->height, planes, strides) != height) {
        ok = false;
        break;
      }
      DWORD written = 0;
      ok = SUCCEEDED(s.writer->WriteVideoFrame(EXPORT_UNIT_FRAMES, pictures++,
                                               reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), &written, 0));
      av_frame_unref(s.frame);
      if (ok) OnPictureWritten();
    }
  };
  while (ok && av_read_frame(s.input, s.packet) >= 0) {
    if (s.packet->stream_index == video) {
      ok = avcodec_send_packet(s.decoder, s.packet) >= 0;
      writePictures();
    } else if (withSound && s.packet->stream_index == audio && s.packet->size >= 4) {
      DWORD written = 0;
      const DWORD count = static_cast<DWORD>(s.packet->size / 4);
      ok = SUCCEEDED(s.writer->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, samples, s.packet->data, count, &written, 0));
      samples += count;
    }
    av_packet_unref(s.packet);
  }
  if (ok) {
    avcodec_send_packet(s.decoder, nullptr);
    writePictures();
  }
  const HRESULT ended = s.writer->EndWriting();
  return ok ? ended : E_FAIL;
}

// The HDV camcorder's stream into the file piece by piece as it comes; a
// recording that got nothing leaves no file.
HRESULT CCaptureEngine::CopyStream() {
  std::FILE* file = std::fopen(fileName_.c_str(), "wb");
  if (!file) return E_FAIL;
  bool ok = true, any = false;
  while (ok) {
    const uint8_t* piece = nullptr;
    size_t bytes = 0;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return queued_ > 0 || ending_ || abort_; });
      if (queued_ == 0 || abort_) break;
      // The camcorder's thread fills only the slots behind the queue's
      // head, so the head is written without the lock.
      piece = ring_[head_].data();
      bytes = ringBytes_[head_];
    }
    ok = std::fwrite(piece, 1, bytes, file) == bytes;
    {
      std::lock_guard<std::mutex> guard(lock_);
      head_ = (head_ + 1) % ring_.size();
      --queued_;
    }
    if (!ok) break;
    any = true;
    OnPictureWritten();
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok) return E_FAIL;
  if (!any) {
    std::remove(fileName_.c_str());
    return S_FALSE;
  }
  return S_OK;
}

class CEngineFactory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return E_NOINTERFACE;
    auto* engine = new (std::nothrow) CCaptureEngine();
    if (!engine) return E_OUTOFMEMORY;
    const HRESULT hr = engine->QueryInterface(riid, object);
    engine->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace

// The export writer asks its host for the movie's format: here the tape's.
IJXHostComm* ModuleHost() { return g_tapeFormat.load(); }

}  // namespace jxexportmodules

JX_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualGUID(classId, jxexportmodules::CLSID_CaptureEngine)) return static_cast<HRESULT>(0x80040111u);
  auto* factory = new (std::nothrow) jxexportmodules::CEngineFactory();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(interfaceId, object);
  factory->Release();
  return hr;
}
