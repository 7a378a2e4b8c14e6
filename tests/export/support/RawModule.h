// A raw test module: writes every picture as BGR24 rows from the top (what
// ffmpeg reads as rawvideo bgr24) into its target file and keeps the sound it
// is given, with the sample count of each write. A test sets its format and
// where it fails.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "video/bitmaps/LpbiLayout.h"

namespace exporttest {

// Takes the place of a real encoder: InitWriter opens the target, WriteVideoFrame and
// WriteAudioBuffer take the data, and EndWriting closes the file. Pictures go to disk while sound
// stays in memory, and the counters and lists record what arrived and in which order. Analysis
// passes run through the same calls but write neither pictures nor sound. CountingSink stands on
// the other side, as the progress display that counts its calls and can ask for a cancel.
class RawModule : public IJXVideoExport, public IJXExportFileSplitter {
 public:
  RawModule(LONG width = 64, LONG height = 48, double frameRate = 25.0, DWORD rate = 48000, WORD channels = 2) {
    info.vsi_Kind = 0x1000;
    info.vsi_Flags = 0;
    info.vsi_Frame = RECT{0, 0, width, height};
    info.vsi_FrameRate = frameRate;
    info.vsi_AspectRatio = static_cast<double>(width) / height;
    info.vsi_FieldOrder = 0;
    SetSound(rate, channels);
    std::snprintf(info.vsi_Extension, sizeof info.vsi_Extension, "raw");
  }
  // Closes the target also when a test ends without EndWriting.
  ~RawModule() override { CloseFile(); }
  void SetSound(DWORD rate, WORD channels) {
    // With 0 channels the tag, block size and byte rate all become 0, which describes a movie
    // without sound. With 48000 and 2 channels the block is 4 bytes and the rate 192000 bytes a
    // second.
    info.vsi_AudioFormatTag = channels ? 1 : 0;
    info.vsi_AudioChannels = channels;
    info.vsi_AudioSampleRate = rate;
    info.vsi_AudioBlockAlign = static_cast<WORD>(channels * 2);
    info.vsi_AudioBytesPerSec = rate * channels * 2;
    info.vsi_AudioBits = 16;
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport)) {
      *out = static_cast<IJXVideoExport*>(this);
    } else if (IsEqualGUID(iid, IID_IJXExportFileSplitter) && splitsItself) {
      *out = static_cast<IJXExportFileSplitter*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return refs > 0 ? --refs : 0; }

  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override {
    ++configured;
    return configureResult;
  }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo* out, DWORD) override {
    const DWORD size = out->vsi_Size;
    *out = info;
    out->vsi_Size = size;
    out->vsi_Mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAMERATE | VSI_FIELDORDER | VSI_AUDIO | VSI_ASPECT |
                    VSI_EXTENSION;
    return S_OK;
  }
  HRESULT InitWriter(LPCSTR name, const BITMAPINFOHEADER* picture, LONGLONG frames, const WAVEFORMATEX*,
                     DWORD options) override {
    // Each call adds an entry, analysis passes and null names included, and GetFileCount and
    // GetFile answer from this list.
    files.push_back(name ? name : "");
    announcedFrames = frames;
    moduleOptions.push_back(options);
    withPicture = picture != nullptr;
    // An analysis pass leaves before the open, because "wb" would create or empty the target.
    if (options & (EXPORT_OPTION_VIDEO_ANALYSIS | EXPORT_OPTION_AUDIO_ANALYSIS)) return S_OK;
    file = name ? std::fopen(name, "wb") : nullptr;
    // No name is accepted and means that pictures are counted but not stored; a name that cannot
    // be opened fails.
    return file || !name ? S_OK : E_FAIL;
  }
  HRESULT EndWriting() override {
    ++ended;
    CloseFile();
    return endResult;
  }
  HRESULT WriteVideoFrame(DWORD, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override {
    // Counted apart and answered before the failure check, so failAtFrame has no effect on an
    // analysis pass.
    if (options & EXPORT_OPTION_VIDEO_ANALYSIS) {
      ++analysedFrames;
      return S_OK;
    }
    // Compared before the count goes up: 0 refuses the first picture, 3 lets three through and
    // refuses the fourth. The count then stands still, so later writes are refused too. It runs on
    // across files.
    if (failAtFrame >= 0 && framesWritten == failAtFrame) return failResult;
    positions.push_back(position);
    const LONG w = frame->biWidth, h = frame->biHeight;
    // The pixels are taken to follow the header directly, as 24-bit rows with no colour table
    // between.
    const BYTE* pixels = reinterpret_cast<const BYTE*>(frame) + frame->biSize;
    const size_t stride = LpbiStride(w, 24);
    // The rows of the bitmap run from the bottom up, so they are written in reverse: with 48 rows,
    // y = 0 takes row 47. Only 3 * w bytes of each are written, which leaves the row padding out
    // of the file.
    for (LONG y = 0; y < h; ++y)
      if (file) std::fwrite(pixels + stride * static_cast<size_t>(h - 1 - y), 1, 3 * static_cast<size_t>(w), file);
    ++framesWritten;
    *written = bytesPerFrame ? bytesPerFrame : static_cast<DWORD>(3 * w * h);
    return S_OK;
  }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override {
    if (options & EXPORT_OPTION_AUDIO_ANALYSIS) return S_OK;
    counts.push_back(count);
    soundPositions.push_back(position);
    const auto* s = static_cast<const int16_t*>(samples);
    // The count is per channel: 1000 stereo samples append 2000 values and are reported as 4000
    // bytes.
    sound.insert(sound.end(), s, s + count * info.vsi_AudioChannels);
    *written = count * info.vsi_AudioChannels * 2;
    return S_OK;
  }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PreviewResult() override { return E_NOTIMPL; }

  // Its own file list, when it splits itself.
  HRESULT SetMaxFileSize(DWORD low, DWORD high, DWORD) override {
    // The limit comes in two halves: high 1 and low 0 give 4294967296 bytes.
    maxFileSize = (static_cast<ULONGLONG>(high) << 32) | low;
    return S_OK;
  }
  HRESULT ClearFiles() override { return S_OK; }
  HRESULT QueryMaxFileSize(ULONGLONG* size) override {
    *size = maxFileSize;
    return S_OK;
  }
  HRESULT SplitFile() override { return E_NOTIMPL; }
  HRESULT GetFileCount(LONG* count) override {
    *count = static_cast<LONG>(files.size());
    return S_OK;
  }
  HRESULT GetFile(LONG index, ULONGLONG*, LPSTR name, DWORD* length) override {
    if (index < 0 || index >= static_cast<LONG>(files.size())) return E_INVALIDARG;
    // The length is read as the size of the name buffer; a longer name is cut and still
    // terminated. The length itself is not updated.
    std::snprintf(name, *length, "%s", files[static_cast<size_t>(index)].c_str());
    return S_OK;
  }

  VideoStreamInfo info{};
  ULONG refs = 1;
  bool splitsItself = false;
  HRESULT configureResult = S_OK;
  HRESULT endResult = S_OK;
  HRESULT failResult = E_FAIL;
  long failAtFrame = -1;
  // When not 0, this is reported as the size of each picture whatever was written, so a test can
  // reach a size limit with small pictures. Otherwise 64x48 reports 9216 bytes.
  DWORD bytesPerFrame = 0;
  int configured = 0, ended = 0;
  long framesWritten = 0, analysedFrames = 0;
  LONGLONG announcedFrames = 0;
  bool withPicture = false;
  ULONGLONG maxFileSize = 0;
  std::vector<std::string> files;
  std::vector<DWORD> moduleOptions;
  std::vector<LONGLONG> positions;
  std::vector<DWORD> counts;
  std::vector<LONGLONG> soundPositions;
  std::vector<int16_t> sound;

 private:
  void CloseFile() {
    if (file) std::fclose(file);
    // Cleared so that the destructor does not close again what EndWriting has closed.
    file = nullptr;
  }
  std::FILE* file = nullptr;
};

// A progress sink that answers a cancel from a given step on.
class CountingSink : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR text, LONG, LONG end) override {
    opened = text ? text : "";
    total = end;
    return S_OK;
  }
  HRESULT SetProgressPos(LONG) override {
    ++steps;
    return S_OK;
  }
  HRESULT CloseProgress() override {
    ++closed;
    return S_OK;
  }
  HRESULT CloseUI() override { return S_OK; }
  // With cancelAt 2 the first two checks answer 0 and the third and later ones 1. While cancelAt
  // is negative the checks are not even counted.
  HRESULT CheckContinue() override { return cancelAt >= 0 && ++checks > cancelAt ? 1 : 0; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD flags, void* value, DWORD) override {
    if (flags & SET_CONTINUE_RESULT) std::memcpy(&continueResult, value, 4);
    return S_OK;
  }
  ULONG refs = 1;
  long cancelAt = -1, checks = 0, steps = 0, closed = 0;
  LONG total = 0;
  HRESULT continueResult = 0;
  std::string opened;
};

}  // namespace exporttest
