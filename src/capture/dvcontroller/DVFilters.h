// The filters of the DV record graph. The statistics filter counts the DV
// stream that passes it and, as the ATN limiter, lets through only the
// frames of a tape range: a frame's absolute track number is twice its
// position on the tape, which the camcorder's capture pin stamps as the
// sample's start time (one frame time per frame). At the range's end it
// tells its IRZNotify once and passes nothing more. The DV AVI writer takes
// the whole DV frames into a type-1 DV AVI file, or into part files of a
// size limit each (the part names given beforehand), closing the file when
// the graph stops.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capture/dvcontroller/DVController.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "platform/media/dshow/FilterBase.h"

JX_DEFINE_GUID(CLSID_DVStatisticsFilter, 0xB6E33EB2, 0x8C6D, 0x49E6, 0xBB, 0xA9, 0x9C, 0xF3, 0x37, 0x59, 0xD3, 0x5F);
JX_DEFINE_GUID(CLSID_JXDvAviWriter, 0x5D1C9A47, 0x2E8B, 0x4F31, 0x9C, 0x6A, 0x71, 0x0B, 0x3E, 0xD4, 0x85, 0x29);
JX_DEFINE_GUID(IID_IDVFileSizeLimit, 0x28084FAF, 0x1F2A, 0x48F6, 0x8A, 0xB4, 0x1F, 0x0C, 0x33, 0x9F, 0x87, 0x9E);
JX_DEFINE_GUID(IID_IDVAtnLimiterControl, 0x034B5A22, 0xD27A, 0x11D4, 0xA3, 0x0A, 0x00, 0x80, 0xAD, 0x8C, 0xCC, 0x8B);
JX_DEFINE_GUID(IID_IDVAtnRange, 0x1AAD4BE0, 0xD300, 0x4D68, 0x88, 0xF1, 0xD8, 0x52, 0x1B, 0x8E, 0xC3, 0x31);
JX_DEFINE_GUID(IID_IDVPartFiles, 0x7A40E3C2, 0x91B5, 0x4C0E, 0xA2, 0x17, 0x6D, 0x5F, 0x08, 0xB9, 0x3C, 0x41);

struct IDVFileSizeLimit : IUnknown {
  virtual HRESULT SetFileSizeLimit(DWORD low, DWORD high) = 0;
};
struct IDANotifyEvent;
struct IDVAtnLimiterControl : IUnknown {
  virtual HRESULT SetSceneSink(IDANotifyEvent* sink) = 0;
  virtual HRESULT Enable(BOOL enable) = 0;
};
// The range block of a range recording (28 bytes on the original machine;
// here with full pointers).
struct DVAtnRangeBlock {
  DWORD reserved0;
  DWORD reserved1;
  DWORD kind;  // 8
  DVStreamStatisticsRecord* statistics;
  BYTE* settings;  // the 1472-byte stream settings record, first and last ATN at 1364 and 1368
  IRZNotify* notify;
  DWORD active;  // 1
};
constexpr size_t kRangeFirstAtnOffset = 1364;
constexpr size_t kRangeLastAtnOffset = 1368;
constexpr size_t kStreamSettingsRecordBytes = 1472;
struct IDVAtnRange : IUnknown {
  virtual HRESULT SetRange(const DVAtnRangeBlock* block, DWORD reserved) = 0;
  virtual HRESULT ClearRange() = 0;
};
// The part files of the split-file method, in order.
struct IDVPartFiles : IUnknown {
  virtual HRESULT SetPartFiles(const std::vector<std::string>& names, ULONGLONG limit) = 0;
  // The files hold the pictures only (their sound goes to a file of its own).
  virtual HRESULT SetVideoOnly(BOOL videoOnly) = 0;
};

class CDVStatisticsFilter : public CJxBaseFilter,
                            public IDVFileSizeLimit,
                            public IDVStreamStatistics,
                            public IDVAtnLimiterControl,
                            public IDVAtnRange,
                            public IRZStatisticsControl {
 public:
  CDVStatisticsFilter();
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  HRESULT SetFileSizeLimit(DWORD low, DWORD high) override;
  HRESULT GetStreamStatistics(DVStreamStatisticsRecord* record) override;
  HRESULT SetSceneSink(IDANotifyEvent* sink) override;
  HRESULT Enable(BOOL enable) override;
  HRESULT SetRange(const DVAtnRangeBlock* block, DWORD reserved) override;
  HRESULT ClearRange() override;
  // On the sound branch: the peak writer that sees every buffer.
  HRESULT SetSink(IRZBufferCallback* sink) override;
  HRESULT GetStatistics(CaptureStatistics* record) override;

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override;
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override;
  HRESULT ReceiveEndOfStream(CJxPin* pin) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;

 private:
  // A scene change at this frame fills the notice (its time from the
  // recording's start); the count already holds the frame.
  void FindScene(IMediaSample* sample, SceneMarkerInfo* scene);
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  std::mutex lock_;
  bool enabled_ = false;
  bool ranged_ = false;
  bool ended_ = false;
  DWORD firstAtn_ = 0;
  DWORD lastAtn_ = 0;
  IRZNotify* notify_ = nullptr;
  IDANotifyEvent* sceneSink_ = nullptr;
  std::atomic<IRZBufferCallback*> bufferSink_{nullptr};
  bool haveStamp_ = false;
  int64_t lastStamp_ = 0;
  DVStreamStatisticsRecord counts_{};
  REFERENCE_TIME received_ = 0;
};

class CDVAviWriterFilter : public CJxBaseFilter, public IFileSinkFilter, public IDVPartFiles {
 public:
  CDVAviWriterFilter();
  ~CDVAviWriterFilter() override;
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE* type) override;
  HRESULT GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* type) override;
  HRESULT SetPartFiles(const std::vector<std::string>& names, ULONGLONG limit) override;
  HRESULT SetVideoOnly(BOOL videoOnly) override;

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override;
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;

 private:
  void CloseFile();
  std::mutex lock_;
  std::string path_;
  std::vector<std::string> parts_;
  size_t part_ = 0;
  ULONGLONG limit_ = 0;
  bool writeFailed_ = false;
  CDvAviWriter writer_;
};

// The recording date and time of a DV frame in seconds (a day number of
// the year, month and day, times 86400, plus the time of day); false when the
// frame carries none.
bool ReadDvRecordingStamp(const uint8_t* frame, size_t size, int64_t* seconds);

// Enters the two filter classes in the class table (again is harmless).
void RegisterDVRecordFilters();
