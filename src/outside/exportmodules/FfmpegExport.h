// The export module of the outside module libraries: one class that writes
// the pictures and sound of an export through libavcodec and libavformat,
// in the container and with the encoders of its format description. Each
// library (jxexp, jxmcmpeg, jxmp3s, jxqtm, jxmpeg4) lists its formats by
// class id; the object a class makes keeps its settings block (IJXStatus),
// answers the settings operations of the export configuration
// (IJXExportSettings), its encoder parameters (IJXParameter) and, for the
// encoders with a bit rate, IJXBitrateInfoAndControl. A picture sequence
// lists the files it wrote (IJXExportFileSplitter).
//
// Pictures come as packed 24-bit DIBs of the export size, sound as
// interleaved 16-bit PCM at the module's rate; an analysis pass writes
// nothing. A failed write makes EndWriting fail and removes the file.
#pragma once

#include <cstdio>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/jxv/ExportHostInterfaces.h"
#include "formats/jxv/ExportModuleInterfaces.h"

#define JX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace jxexportmodules {

// How a format is written.
struct ExportFormat {
  const char* name;        // vsi_Name
  const char* extension;   // without the dot
  DWORD kind;              // vsi_Kind
  DWORD flags;             // vsi_Flags
  const char* muxer;       // libavformat's name of the container
  const char* videoCodec;  // null: sound only
  int pixelFormat;         // AVPixelFormat of the encoder's input
  int64_t videoBitrate;    // bits per second; 0 with qscale: constant quality
  int qscale;              // 0: none
  int gop;                 // 0: the encoder's default
  int maxBFrames;          // -1: the encoder's default
  const char* audioCodec;  // null: pictures only
  int audioRate;           // 0: the movie's
  int64_t audioBitrate;    // 0: the encoder's default
  bool imageSequence;      // one numbered file a picture
  // Disc formats: the picture size follows the norm (PAL, NTSC), the rate
  // is the norm's, the aspect ratio 4:3 unless wide is allowed.
  bool discNorm;
  LONG palWidth, palHeight, ntscWidth, ntscHeight;
  bool allowWide;
  // Another fixed picture size and rate (0: the movie's), for the small files
  // of an e-mail.
  LONG fixedWidth = 0, fixedHeight = 0;
  double fixedRate = 0;
};

// The settings block of a module (IJXStatus target code 0, presets and the
// registry keep it as it is). Blocks of another size or version are refused.
struct ModuleSettingsBlock {
  DWORD size;            // sizeof(ModuleSettingsBlock)
  DWORD version;         // kModuleSettingsVersion
  DWORD preset;          // the preset of the last Configure or code (0: the format's own)
  LONG width, height;    // 0: the movie's
  double frameRate;      // 0: the movie's
  double aspectRatio;    // 0: the movie's
  DWORD videoBitrate;    // bits per second, 0: the format's
  DWORD audioBitrate;    // bits per second, 0: the format's
  DWORD quality;         // 1..100, the encoders without a bit rate
  DWORD audioCodec;      // MPEG: 2 MPEG layer 2, 3 AC-3, 4 PCM; 0 the preset's
  DWORD vbr;             // 0 variable bit rate, 1 constant
  DWORD diskType;
  DWORD gopCopy;         // group copy asked for (never active: every frame is encoded)
  LONGLONG splitPoint;   // double-layer split point, -1 none
};
constexpr DWORD kModuleSettingsVersion = 1;

// What the presets of a module choose: the MPEG module's by Configure's
// module options (0x100 + preset) or a content format code; another module's
// by the target code in the low byte of the module options or the status
// change's code.
struct MpegPreset {
  DWORD id;
  const ExportFormat* format;
};

class CFfmpegExport : public IJXVideoExport,
                      public IJXStatus,
                      public IJXExportSettings,
                      public IJXParameter,
                      public IJXBitrateInfoAndControl,
                      public IJXExportFileSplitter {
 public:
  // presets: null, or a list ended by a preset with id 0; the MPEG module's
  // first is its default. soundOnly: the format Configure's module option 0x40 chooses
  // (null: none).
  CFfmpegExport(const ExportFormat* format, const MpegPreset* presets, const ExportFormat* soundOnly = nullptr);
  ~CFfmpegExport() override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Configure(void* data, DWORD dataSize, DWORD silent, DWORD moduleOptions, void* extra) override;
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override;
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override;
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) override;
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override;
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override;
  HRESULT PreviewResult() override;

  HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) override;
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override;
  HRESULT SetStatusRecord(void* record) override;

  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override;
  HRESULT ShowSettingsDialog(HWND parent, void* data, DWORD size, DWORD options) override;

  HRESULT GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD reserved) override;
  HRESULT SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD reserved) override;

  HRESULT GetBitrate(DWORD* value, DWORD* defaultValue, DWORD* minimum, DWORD* maximum, DWORD kind) override;
  HRESULT SetBitrate(const DWORD* value, DWORD kind) override;

  HRESULT SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD options) override;
  HRESULT ClearFiles() override;
  HRESULT QueryMaxFileSize(ULONGLONG* size) override;
  HRESULT SplitFile() override;
  HRESULT GetFileCount(LONG* count) override;
  HRESULT GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) override;

 private:
  struct Writer;
  const ExportFormat& Format() const { return *format_; }
  // The MPEG module: its presets are content formats of video discs, and it
  // offers the choice of MPEG or AC-3 sound.
  bool IsMpeg() const { return presets_ && baseFormat_->kind == 0x2000000; }
  LONG Width() const;
  LONG Height() const;
  double FrameRate() const;
  double AspectRatio() const;
  int SampleRate() const;
  void Abandon();

  ULONG refs_ = 1;
  const ExportFormat* format_;
  const ExportFormat* baseFormat_;
  const MpegPreset* presets_;
  const ExportFormat* soundOnly_;
  ModuleSettingsBlock settings_{};
  // From the movie of Configure (or the host's defaults).
  LONG movieWidth_ = 720, movieHeight_ = 576;
  double movieFrameRate_ = 25.0, movieAspect_ = 4.0 / 3.0;
  int movieRate_ = 48000;
  bool ntsc_ = false;
  int channels_ = 2;
  Writer* writer_ = nullptr;
  // A program stream that comes encoded is written as it comes.
  std::FILE* stream_ = nullptr;
  bool streamFailed_ = false;
  std::vector<std::string> files_;
  ULONGLONG maxFileSize_ = 0;
};

// The library's classes; each library defines kClasses, ended by a row
// whose format is null.
struct ModuleClass {
  GUID classId;
  const ExportFormat* format;
  const MpegPreset* presets;
  const ExportFormat* soundOnly;  // with module option 0x40
};
extern const ModuleClass kClasses[];
// Configure's module option that asks for the sound alone.
constexpr DWORD kModuleOptionSoundOnly = 0x40;

// The host object JXSetHost handed over, or null.
IJXHostComm* ModuleHost();

}  // namespace jxexportmodules
