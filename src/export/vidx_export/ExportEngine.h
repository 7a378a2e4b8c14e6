// The export engine: renders one movie, or a range of it, through one export
// module. It takes the module and its optional interfaces, the target, the
// range, lets the segmenter decide what is rendered, written as a still or
// taken from the source, then walks the range frame by frame: each picture
// through the video engine, each frame's sound through the audio renderer's
// export unit, with progress, cancel, free-space checks and file splitting.
// An export runs entirely on the calling (user-interface) thread.
//
// A failed export leaves nothing behind: every file it wrote is closed and
// removed, and a target that existed before is replaced only by a finished
// export (the new file is written beside it first).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/vidx_export/ExportParams.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayUnit;
class CExportSegmenter;
class CExportSegment;
class CExportResampler;
class CSmartCopier;

// The HRESULT while no export has finished.
constexpr HRESULT kExportPending = static_cast<HRESULT>(0x8000000Au);
// Room the engine keeps free on the target's volume, and the room it leaves
// below a file's size limit before it continues in the next file.
constexpr int64_t kExportMinFreeBytes = 20971520;
constexpr int64_t kExportSplitReserve = 10485760;
// The bit of the setting word Flags2 that opens a finished export's file.
constexpr uint32_t kExportResultPreviewFlag = 0x1000;

class CExportEngine {
 public:
  CExportEngine();
  virtual ~CExportEngine();
  CExportEngine(const CExportEngine&) = delete;
  CExportEngine& operator=(const CExportEngine&) = delete;

  virtual HRESULT Run(const CExportEngineParams& params);
  virtual int32_t GetFileCount() const { return static_cast<int32_t>(m_Files.size()); }
  virtual const char* GetFileName(int32_t index) const;
  virtual void GetRange(int64_t* start, int64_t* length) const;
  HRESULT GetResult() const { return m_Result; }
  // Stops a running playback of the movie and waits for it; E_FAIL when it
  // does not stop.
  static HRESULT IsPlayingAndStopIt(ProjektInfo* movie);

  // Frames written by the last export and the samples of each frame's sound
  // (kept for the caller's checks of the frame grid).
  int64_t GetFramesWritten() const { return m_FramesWritten; }

 protected:
  virtual void Reset();
  virtual void OpenExporter();
  virtual void Prepare();
  virtual void PrepareMaxFileSize();
  virtual void PrepareResampler();
  virtual void PrepareRange();
  virtual void PrepareSettingsOldWay();
  virtual void PushAspectRatio();
  // A movie with 3D transitions asks whether graphics memory suffices at the
  // export's frame size (the user may cancel the export there).
  virtual void Check3DTransitions();
  virtual void AnalyzeArrangement();
  virtual void AllocateFrameBuffers();
  virtual void StopPlaybackForExport();
  virtual void RestoreAfterExport();
  virtual void FinishExport();
  // Output after rendering: a DV export's files go to the DV device.
  virtual void TransferResult();
  // After a finished export: the file's type and size in the usage
  // statistics, and the file opened for the user when the settings ask.
  virtual void RecordUsageStatistics();
  virtual void PreviewResult();
  // The transfer target the export ends with (0: none).
  DWORD EffectiveTransferTarget() const;
  // Shuts the computer down when the export's shut-down mode asks for it
  // after this result.
  void ShutDownAfterExport(HRESULT result);
  virtual void ShowResultMessage();
  virtual void ReleaseAll();
  virtual void RunAnalysisPass();
  virtual void BeginProgress();
  virtual void CloseProgress();
  virtual void SetProgressText(const char* text);
  virtual void StepProgress();
  virtual void SetProgressFactor(double factor);
  virtual LONG GetProgressTotal();
  virtual void RenderLoop();
  virtual void StartWriter();
  virtual void StopWriter();
  virtual void StepRenderFrame(const void* sound, DWORD count, LONGLONG frameIndex, LONGLONG samplesDone,
                               int64_t framePosition);
  virtual HRESULT StepWriteStill(const CExportSegment& segment, bool newSegment, const void* sound, DWORD count,
                                 LONGLONG frameIndex, LONGLONG samplesDone, int64_t framePosition);
  // MPEG-2 copy: one frame of the source's own groups of pictures.
  virtual HRESULT StepSmartRenderGm(const CExportSegment& segment, bool newSegment, LONGLONG frameIndex,
                                    int64_t framePosition);
  virtual HRESULT StepSmartRenderMc(const CExportSegment& segment, bool newSegment, const void* sound, DWORD count,
                                    LONGLONG frameIndex, LONGLONG samplesDone, int64_t framePosition);
  // The whole movie copied file by file into a disc module.
  virtual void RunDp4SmartCopy();
  virtual HRESULT StepDvCompressed(const CExportSegment& segment, const void* sound, DWORD count, LONGLONG frameIndex,
                                   LONGLONG samplesDone, int64_t framePosition);
  virtual HRESULT StepDvSmartCopy(const CExportSegment& segment, const void* sound, DWORD count, LONGLONG frameIndex,
                                  LONGLONG samplesDone, int64_t framePosition);
  // DV smart copy: the copier, and for references the sound exported into
  // its own file before the pictures.
  virtual void PrepareDvAudio();
  bool IsDvWithReferences() const;
  virtual HRESULT StepWriteYuy2(const CExportSegment& segment, const void* sound, DWORD count, LONGLONG frameIndex,
                                LONGLONG samplesDone, int64_t framePosition);
  virtual void CheckBeforeWrite();
  virtual void SplitIfNeeded(int64_t framePosition);
  virtual void StepWriteVideoFrame(LONGLONG frameIndex, int64_t framePosition);
  virtual void WriteAudio(const void* samples, DWORD count, LONGLONG samplesDone);
  virtual void NextFile();
  virtual void CheckCancel();
  virtual void CheckAudioAc3();
  virtual void CheckAudioMode();
  virtual bool IsInterlacedExport() const;
  virtual uint32_t GetDrawFlags() const;
  virtual uint32_t GetSegmenterOptions() const;
  virtual void RunSegmenter(uint32_t options);
  // Every source the segmenter marked for YUY2 gives RGB24 frames again.
  void RestoreSourceColourFormats();
  HRESULT InitResampler();

 private:
  BITMAPINFOHEADER* Render(int64_t position, BITMAPINFOHEADER* into);
  void RemoveWrittenFiles();
  bool HasOption(ULONGLONG option) const { return (m_Params.Options & option) != 0; }
  template <class T>
  void Query(REFIID iid, T** out);

  CExportEngineParams m_Params;
  ProjektInfo* m_Movie = nullptr;
  IJXVideoExport* m_Exporter = nullptr;
  IJXUserInterfaceCallback* m_Sink = nullptr;
  IJXStatus* m_Status = nullptr;
  IJXCompressedVideoExport* m_Compressed = nullptr;
  IJXStillFrameExport* m_Still = nullptr;
  IJXExportFileSplitter* m_Splitter = nullptr;
  IJXExportSettings* m_Settings = nullptr;
  IJXExportFrameBuffer* m_FrameBuffer = nullptr;
  IJXParameter* m_Parameter = nullptr;
  std::unique_ptr<CExportSegmenter> m_Segmenter;
  std::unique_ptr<CExportResampler> m_Resampler;
  std::unique_ptr<CSmartCopier> m_Copier;
  VideoStreamInfo m_Format{};
  LONG m_Width = 0, m_Height = 0;
  int64_t m_RangeStart = 0, m_RangeLength = 0;
  std::vector<BYTE> m_Picture, m_Picture2, m_Alpha1, m_Alpha2, m_Work1, m_Work2;
  uint64_t m_MaxFileSize = 0;
  uint64_t m_BytesWritten = 0;
  int32_t m_FreeSpaceCountdown = 0;
  bool m_SplitPending = false;
  bool m_SplitDone = false;
  // The target the module writes now, and where each written file goes when
  // the export has succeeded (empty: where it was written).
  std::string m_Target;
  struct WrittenFile {
    std::string written;
    std::string final;
  };
  std::vector<WrittenFile> m_Written;
  std::vector<std::string> m_Files;
  // Written name -> final name of the files that replaced an older target.
  std::vector<std::pair<std::string, std::string>> m_Renamed;
  double m_MainFactor = 1.0;
  bool m_ModuleShowsProgress = false;
  bool m_ProgressOpen = false;
  bool m_Cancelled = false;
  bool m_WriterOpen = false;
  bool m_StatusSet = false;
  int64_t m_FramesWritten = 0;
  int64_t m_RenderPosition = 0;
  HRESULT m_Result = kExportPending;
  // Per pass.
  DWORD m_AnalysisOptions = 0;
  uint32_t m_SavedPiFlags = 0;
  bool m_PlaybackStopped = false;
  int64_t m_StillSegmentStart = -1;
};
