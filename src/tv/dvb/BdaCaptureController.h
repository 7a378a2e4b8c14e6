// The capture controller of a digital TV receiver: it builds the receiver's
// graph (network provider, tuner, receiver component, demultiplexer,
// transport information filter, sections-and-tables filter), tunes the
// current tuning record through a tune request of the network type (with
// the satellite LNB values and the DiSEqC input), finds the network type of
// a card nobody named by trying cable, satellite and terrestrial in turn,
// maps the programme's video and audio PIDs on the demultiplexer and reports
// the signal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "tv/dvb/BdaGraphFilters.h"
#include "tv/dvb/DvbCaptureController.h"
#include "tv/dvb/EitSectionCheck.h"
#include "tv/dvb/ProgramAssociationTable.h"

struct IJxScanningTuner;
struct JxDvbTuneRequest;
struct IJXRecordItem;
class CWnd;
class CChannelPropertyPage_DVB;
struct IJXVideoExport;
struct IMuxWriterInvite;
class CEventWorkerThreadGuard;

// Graph build flags: writer mode bits 0 and 1; the tuner part alone.
constexpr DWORD GRAPH_EPG_ONLY = 0x2000;

// The tuning space of a network type.
struct CDvbTuningSpace {
  int32_t nNetworkType = 0;
  std::string strNetworkType;  // the network provider's class as text
  int32_t nSystemType = 0;     // 0 cable, 1 terrestrial, 2 satellite
  std::string strFrequencyMapping = "-1";
  int32_t nNetworkId = -1;
  // Satellite.
  int32_t lHighOscillator = 0, lLowOscillator = 0, lLnbSwitch = 0;
  std::string strInputRange;
  int32_t nSpectralInversion = 0;
  // Terrestrial: the default locator's carrier frequency.
  int32_t lDefaultFrequency = -1;
};

class CBDACaptureCtrl : public CDVBCaptureController {
 public:
  CBDACaptureCtrl();
  ~CBDACaptureCtrl() override;

  HRESULT Initialize(IMoniker* tunerMoniker);
  HRESULT Shutdown();

  HRESULT InitGraph();
  // The USB DVB-T adapter: its tuner straight into the demultiplexer, five
  // named demultiplexer pins, no network provider and no tune request.
  HRESULT InitGraphUsbDtt();
  HRESULT BuildUsbDttDemux();
  HRESULT TearDownGraph();
  HRESULT CreateNetworkProviderAndTune();
  HRESULT CreateNetworkProvider();
  HRESULT CreateTuningSpace();
  HRESULT SubmitTuneRequest();
  HRESULT BuildDvbtTuneRequest(DVB_TUNING* record, JxDvbTuneRequest* out);
  HRESULT BuildDvbcTuneRequest(DVB_TUNING* record, JxDvbTuneRequest* out);
  HRESULT BuildDvbsTuneRequest(DVB_TUNING* record, JxDvbTuneRequest* out);
  HRESULT SetLnbRange(int32_t range);
  HRESULT LoadFilter(REFGUID category, JxComPtr<IBaseFilter>* out, IBaseFilter* neighbour, bool downstream);
  HRESULT ConnectFiltersDirect(IBaseFilter* up, IBaseFilter* down);
  HRESULT CreateDemux();
  HRESULT ConnectDemuxAndTif();
  void SetDefaultChannelListFile();

  // Preview and recording: the tuner part with the multiplex writer behind
  // the demultiplexer's video and sound pins (GRAPH_EPG_ONLY and no
  // programme: the tuner part alone); a recording into the take's file as
  // ".MPG", or ".MPA" for a radio programme.
  HRESULT BuildPreviewGraph(DWORD flags);
  HRESULT BuildRecordGraph(IJXRecordItem* recording);
  HRESULT StopPreview();
  HRESULT StopRecordGraph();
  // Tunes the order list's item: on the transponder already tuned only the
  // PIDs change, else the receiver is tuned anew; each step timed in the log.
  void SwitchChannel(int index, bool fromChannelMap);
  HRESULT RemapPids();
  // The sound track chosen in the combo box (FillAudioTrackList): another
  // kind of sound re-tunes, the same kind re-maps the sound PID.
  void SelectAudioTrack(HWND combo);
  // The channel page open on this receiver, told about every tuned channel.
  void SetChannelPage(CChannelPropertyPage_DVB* page) { m_pChannelPage = page; }
  CChannelPropertyPage_DVB* ChannelPage() const { return m_pChannelPage; }
  // The channel map's entry of a programme of this device (IJXTuner::Tune).
  HRESULT Tune(const CHANNEL_LIST_ENTRY* entry);
  // The channel map this tuner's channels live in (and their service ids as
  // logo ids); the entry's favourite and guide marks into its programme.
  HRESULT AttachChannelMap(CChannelMap* map, IUnknown* tuner);
  void SyncFavouriteFlags(CHANNEL_LIST_ENTRY* entry);
  // The guide's event thread for the current programme.
  void StartTempEventThread(DWORD flags);
  void EndTempEventThread();
  CEventWorkerThreadGuard* EventThreadGuard() const { return m_pThreadGuard.get(); }

  // The guide data (EpgWrapper.cpp).
  CEPGInterface* GetEPGInterface() { return this; }
  BOOL RequestEPGInfo(time_t from, time_t until) override;
  void SaveEpgTable() override;
  BOOL GetEPGRequestState(int* percent) override;
  void ProcessEpgData(int) override;
  void SetFirstEvent() override;
  BOOL GetNextEvent(TJXEvent* out) override;
  int IsCurrentEventInfoReady() override;
  int StartBackgroundEpg() override;
  BOOL GetNextCurrentEvent(TJXEvent* out) override;
  BOOL GetBroadcastTime(time_t* out) override;
  void GetEvents(IDvbEventGuide* target) override;
  void ClearEpgFiles(BOOL all) override;
  BOOL SetFirstEpgInfoChannel() override;
  BOOL SetNextEpgInfoChannel() override;
  int GetEpgChannelCount() override;
  int GetEpgChannelIndex() override { return m_nEpgChannel; }
  void GetEpgChannelName(std::string* out) override;
  // Whether the guide's EPG dialog is open (a finished collection then
  // restores the preview) and the recorder's guide the stored events go to.
  void SetEpgDialogQuery(std::function<bool()> open) { m_epgDialogOpen = std::move(open); }
  void SetRecorderGuide(IDvbEventGuide* guide) { m_pRecorderGuide = guide; }
  // Where stored events go for the recorder: the guide set above, else,
  // while the recorder window is open, the event store of the recorder's
  // programme guide; null without either.
  IDvbEventGuide* RecorderGuideTarget() const;

  // The writer object a build makes (the MPEG multiplex writer unless set).
  void SetWriterFactory(std::function<IJXVideoExport*()> factory) { m_makeWriter = std::move(factory); }
  IJXVideoExport* Writer() const { return m_pVideoExporteur.Get(); }
  IMuxWriterInvite* MuxWriterControl() const { return m_pInvite.Get(); }
  DWORD WriterMode() const { return m_nWriterMode; }
  const std::string& RecordFileName() const { return m_strRecordFile; }
  int32_t GraphState() const { return m_nGraphState; }
  // A recording graph runs.
  int32_t IsCapturing() const { return m_nGraphState == 2 ? 1 : 0; }
  // 1 when the multiplex writer has its file open and more than 1,024,000
  // bytes are in it.
  int32_t HasRecordedData();

  // Sections: a table or the sections that arrive within a time-out into a
  // section file (each section as table id, its two header bytes and the
  // section_length bytes after them), one section into memory; the bytes
  // written or read, 0 when nothing came.
  size_t ReadTable(const std::string& file, uint16_t pid, uint8_t tableId);
  size_t ReadSections(const std::string& file, uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter,
                      DWORD timeoutMs);
  size_t ReadOneSection(std::vector<uint8_t>* out, uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter,
                        DWORD timeoutMs);
  // A new temporary section file's name for the PID and table.
  std::string SectionFileName(const char* prefix, uint16_t pid, uint8_t tableId) const;
  void DumpServiceDescriptionTable();
  void DumpNetworkInformationTable();

  // The channel search: StartScan, StartChannelSearch, then per transponder
  // GetTuningState(step 1) and NextTransponder, StopScan.
  HRESULT StartScan();
  HRESULT StopScan();
  int32_t ScanState() const { return m_nScanState; }
  HRESULT StartChannelSearch(bool askKeep);
  struct TuningState {
    DWORD size = 20;
    int32_t state = 0;
    int32_t* newPrograms = nullptr;
    int32_t reserved = 0;
  };
  HRESULT GetTuningState(TuningState* state, int step);
  HRESULT ScanTransponder(int* newCount);
  HRESULT ScanTransponderTables(int* newCount);
  // The programmes the last transponder scan found.
  const std::vector<DVB_PROGRAM>& FoundPrograms() const { return m_FoundPrograms; }
  // The transponders (their frequencies) of this search whose tables did not
  // come: lost lock, no signal.
  const std::vector<int32_t>& FailedTransponders() const { return m_FailedTransponders; }
  // The settling time of a transponder step before its tables are read.
  void SetSettleTime(DWORD ms) { m_nSettleMs = ms; }

  // Running, PIDs and the signal.
  HRESULT Run();
  HRESULT Stop();
  HRESULT SetPids(int32_t videoPid, int32_t audioPid);
  HRESULT UpdateDeviceSettings();
  LONG GetSignalQuality();
  LONG GetSignalStrength();
  // "VideoChannel: %d/%d\r\nAudioChannel: %d/%d" of the current programme,
  // and that text into a window (the recorder's stream box).
  std::string StreamInfoText() const;
  void ShowStreamInfo(CWnd* window) const;

  // The graph and its parts, for the pages and whoever looks at the graph.
  IGraphBuilder* Graph() const { return m_pGraph.Get(); }
  IJxSectionsFilter* SectionsFilter() const;
  bool IsGraphBuilt() const { return m_bGraphBuilt != 0; }
  bool IsGraphFailed() const { return m_bGraphFailed != 0; }
  bool IsRunning() const { return m_bRunning != 0; }
  int32_t MappedVideoPid() const { return m_nMappedVideoPid; }
  int32_t MappedAudioPid() const { return m_nMappedAudioPid; }
  const std::string& DeviceName() const { return m_strDeviceName; }
  const CDvbTuningSpace* TuningSpace() const { return m_pTuningSpace.get(); }
  // The lines this controller wrote to the trace log, the last ones first
  // dropped.
  const std::vector<std::string>& LogLines() const { return m_LogLines; }

 protected:
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::vector<JxComPtr<IPin>> OutputPins(IBaseFilter* filter) const;
  HRESULT AddMuxWriter();
  // A tune request of the type with the record's service ids and frequency.
  HRESULT BeginTuneRequest(const DVB_TUNING* record, JxDvbTuneRequest* out, int32_t type);
  // The demultiplexer's free output pins: video, sound and the sections filter.
  HRESULT ConnectDemuxPins();
  size_t ReadIntoFile(const std::string& path, uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter,
                      DWORD timeoutMs, bool wholeTable);
  HRESULT ConnectPins(IPin* out, IPin* in);
  bool CurrentIsRadio() const;

  std::unique_ptr<CDvbTuningSpace> m_pTuningSpace;
  JxComPtr<IJxScanningTuner> m_pTuner;
  JxComPtr<ICreateDevEnum> m_pDevEnum;
  JxComPtr<IMediaControl> m_pMediaControl;
  JxComPtr<IBaseFilter> m_pTunerDevice;
  JxComPtr<IBaseFilter> m_pCaptureDevice;
  JxComPtr<IBaseFilter> m_pDemux;
  JxComPtr<IBaseFilter> m_pTIF;
  JxComPtr<IBaseFilter> m_pMPEG2SectionsAndTables;
  JxComPtr<IMPEG2PIDMap> m_pVideoPidMap, m_pAudioPidMap;
  JxComPtr<IPin> m_ppinPre, m_pAudiopinPre;
  JxComPtr<IMoniker> m_pTunerMoniker;
  JxComPtr<IGraphBuilder> m_pGraph;
  JxComPtr<ICaptureGraphBuilder2> m_pBuilder;
  JxComPtr<IBaseFilter> m_pNetworkProvider;
  uint8_t m_bGraphBuilt = 0, m_bRunning = 0, m_bGraphFailed = 0;
  DWORD m_nPreviewFlags = 0;
  int32_t m_nMappedVideoPid = -1, m_nMappedAudioPid = -1;
  int32_t m_bScanInit = 0;
  int32_t m_nScanState = 0;  // 0 idle, 2 scanning
  std::string m_strDeviceName;
  std::vector<std::string> m_LogLines;
  // The multiplex writer branch.
  JxComPtr<IBaseFilter> m_pMuxWriter;
  JxComPtr<IMuxWriterInvite> m_pInvite;
  JxComPtr<IJXVideoExport> m_pVideoExporteur;
  IPin* m_pMuxVideoIn = nullptr;
  IPin* m_pMuxAudioIn = nullptr;
  std::function<IJXVideoExport*()> m_makeWriter;
  DWORD m_nWriterMode = 0;
  std::string m_strRecordFile;
  ULONGLONG m_nMaxFileSize = 0;
  JxComPtr<IJXRecordItem> m_pRecording;
  // The guide's event thread.
  std::unique_ptr<CEventWorkerThreadGuard> m_pThreadGuard;
  std::vector<DVB_PROGRAM> m_FoundPrograms;
  std::vector<int32_t> m_FailedTransponders;
  DWORD m_nSettleMs = 1000;
  bool m_bTablesMissing = false;
  // The foreground EPG request.
  BOOL TakeEpgChannel(int transponder, int program);
  BOOL RequestNextEPGInfo();
  BOOL ReadEpgTable();
  bool EpgChannelAt(int ordinal, int* transponder, int* program) const;
  // What the current table asks of its sections.
  EitSectionWant EpgSectionWant(int lastSection) const;
  std::unique_ptr<CProgramAssociationTable> m_pEpgTable;
  MPEG2_FILTER m_EpgFilter;
  IMpeg2Stream* m_pEpgStream = nullptr;
  HANDLE m_hEpgEvent = nullptr;
  MPEG_STREAM_BUFFER m_EpgBuffer;
  std::vector<uint8_t> m_EpgBytes;
  uint8_t m_EpgSections[256] = {};  // 0 awaited, 1 seen, 2 not expected
  int m_nEpgExpected = 0, m_nEpgRemaining = 0;
  int m_nEpgFirstSection = -1;
  int m_nEpgLastSection = -1;  // the table's, by its first section
  bool m_bEpgWrapped = false;
  int m_nCurrentTableId = 0, m_nLastTableId = 0;
  bool m_bNextTablePending = false;
  DWORD m_dwRequestStart = 0;
  int m_nEpgChannel = -1;
  std::function<bool()> m_epgDialogOpen;
  IDvbEventGuide* m_pRecorderGuide = nullptr;
  std::thread m_EventThread;
  CChannelPropertyPage_DVB* m_pChannelPage = nullptr;
};
