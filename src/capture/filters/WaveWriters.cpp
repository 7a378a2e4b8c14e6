/*
 * Turns PCM samples into a WAVE byte stream and writes byte streams to disk, as two filters that
 * are connected one after the other. The multiplexer sends a header with zero lengths ahead of the
 * first sample, passes the samples through unchanged and adds up their sizes. On stop it asks the
 * filter behind it for IJxFileWriteAt and overwrites the header at position 0. The file writer
 * opens its file with the first sample, closes it on stop and can reopen it for that late header,
 * so the two may stop in either order.
 */
#include "capture/filters/WaveWriters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// Low byte first, as RIFF wants it on every machine: 0x1234 is stored as 34 12.
void Put16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}
void Put32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// The format block may be 16 bytes long, the PCM part of WAVEFORMATEX without its cbSize field, so
// nothing past wBitsPerSample may be read here.
bool IsPcm(const AM_MEDIA_TYPE& type) {
  if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM || type.formattype != FORMAT_WaveFormatEx ||
      !type.pbFormat || type.cbFormat < 16)
    return false;
  const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
  return wave->wFormatTag == 1 && wave->nChannels > 0 && wave->wBitsPerSample == 16;
}

// The WAVE multiplexer: header, samples, and the header again at the end.
class CWavDest : public CJxBaseFilter {
 public:
  CWavDest() : CJxBaseFilter(CLSID_WavDest) {
    input_ = AddPin(PINDIR_INPUT, u"In");
    output_ = AddPin(PINDIR_OUTPUT, u"Out");
  }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return IsPcm(type);
    // The output waits for the input, because the header is built from the input's connected
    // format.
    return input_->IsConnected() && type.majortype == MEDIATYPE_Stream;
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin == input_) return own;
    if (!input_->IsConnected()) return {};
    return {JxMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_WAVE, GUID_NULL)};
  }
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_ || !output_->IsConnected()) return S_OK;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Set by the first sample of a run and cleared on stop, so each run gets its own header and
      // starts its byte count at 0.
      if (!started_) {
        // The header goes first; its lengths are written at the end.
        started_ = true;
        dataBytes_ = 0;
        JxComPtr<IMediaSample> header;
        header.Attach(new (std::nothrow) CJxMediaSample(kWaveHeaderBytes));
        BYTE* at = nullptr;
        if (!header || FAILED(header->GetPointer(&at)) || !at) return E_OUTOFMEMORY;
        Header(at);
        header->SetActualDataLength(kWaveHeaderBytes);
        output_->Deliver(header.Get());
      }
      dataBytes_ += static_cast<ULONGLONG>(std::max<LONG>(0, sample->GetActualDataLength()));
    }
    // The sample goes on after the lock is released; only the header and the count need it.
    return output_->Deliver(sample);
  }
  // Completes the header once the samples are through. A run without samples sent no header, so
  // there is nothing to overwrite, and a peer without IJxFileWriteAt keeps the header with zero
  // lengths.
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    if (now != State_Stopped) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (!started_) return;
    started_ = false;
    IPin* peer = output_->Peer();
    if (!peer) return;
    PIN_INFO info{};
    if (FAILED(peer->QueryPinInfo(&info)) || !info.pFilter) return;
    JxComPtr<IJxFileWriteAt> writer;
    if (SUCCEEDED(info.pFilter->QueryInterface(IID_IJxFileWriteAt, writer.ReceiveVoid())) && writer) {
      BYTE at[kWaveHeaderBytes];
      Header(at);
      writer->WriteAt(0, at, kWaveHeaderBytes);
    }
    // QueryPinInfo hands out a referenced filter, which has to be given back whether or not it
    // offers the interface.
    info.pFilter->Release();
  }

 private:
  // Called with lock_ held, as it reads dataBytes_. The length is capped 36 below the 32-bit limit
  // because MakeWaveHeader adds 36 to it for the RIFF length, which would otherwise wrap round to
  // a small number.
  void Header(BYTE* at) const {
    const JxMediaType type = input_->ConnectionType();
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.Get().pbFormat);
    // A file past 4 GiB keeps the largest length the header can hold.
    const DWORD data = dataBytes_ > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<DWORD>(dataBytes_);
    MakeWaveHeader(at, wave ? wave->nChannels : 2, wave ? wave->nSamplesPerSec : 48000, 16, data);
  }
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  std::mutex lock_;
  bool started_ = false;
  ULONGLONG dataBytes_ = 0;
};

// Appends a byte stream to a file.
class CFileWriter : public CJxBaseFilter, public IFileSinkFilter, public IJxFileWriteAt {
 public:
  CFileWriter() : CJxBaseFilter(CLSID_FileWriter) { AddPin(PINDIR_INPUT, u"in"); }
  ~CFileWriter() override { Close(); }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  // Closes the file in use, so the next sample opens the new name. An empty name is refused, but
  // the former one is forgotten all the same.
  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) override {
    if (!fileName) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    CloseLocked();
    path_ = JxUtf8FromWide(reinterpret_cast<const OLECHAR*>(fileName));
    return path_.empty() ? E_INVALIDARG : S_OK;
  }
  HRESULT GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* type) override {
    if (!fileName) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *fileName = nullptr;
    if (type) *type = AM_MEDIA_TYPE{};
    if (path_.empty()) return E_FAIL;
    *fileName = JxTaskMemString(JxWideFromUtf8(path_));
    return *fileName ? S_OK : E_OUTOFMEMORY;
  }
  // Serves both states of the file. While it is open, the write position is saved and put back, so
  // the next sample is still appended at the end. Once closed, it is reopened for this one write.
  HRESULT WriteAt(ULONGLONG position, const BYTE* data, LONG bytes) override {
    if (!data || bytes < 0) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    // "r+b" keeps the content and needs an existing file; "wb" would empty the recording just
    // made.
    FILE* file = file_ ? file_ : (path_.empty() ? nullptr : std::fopen(path_.c_str(), "r+b"));
    if (!file) return E_FAIL;
    const long back = file_ ? std::ftell(file) : 0;
    bool ok = std::fseek(file, static_cast<long>(position), SEEK_SET) == 0 &&
              std::fwrite(data, 1, static_cast<size_t>(bytes), file) == static_cast<size_t>(bytes);
    // The seek and the close stand before "&& ok", so they run even when the write failed;
    // otherwise later samples would land in the wrong place or the handle would stay open.
    if (file_) ok = std::fseek(file, back, SEEK_SET) == 0 && ok;
    else ok = std::fclose(file) == 0 && ok;
    return ok ? S_OK : E_FAIL;
  }

  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override { return type.majortype == MEDIATYPE_Stream; }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    const size_t size = static_cast<size_t>(std::max<LONG>(0, sample->GetActualDataLength()));
    bool failedNow = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // After a failed write the rest of the run is swallowed. Without this the next sample would
      // find file_ null and reopen the file with "wb", losing what was already written.
      if (failed_) return S_OK;
      if (!file_) file_ = path_.empty() ? nullptr : std::fopen(path_.c_str(), "wb");
      if (!file_ || std::fwrite(data, 1, size, file_) != size) {
        // A full drive: the capture stops.
        failed_ = failedNow = true;
        CloseLocked();
      }
    }
    // Sent after the lock is released, so a handler that stops the graph can get through
    // OnStateChange, which takes the same lock.
    if (failedNow) NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
    return S_OK;
  }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    std::lock_guard<std::mutex> guard(lock_);
    // Only leaving the stopped state clears the failure; going from pause to run does not.
    if (before == State_Stopped && now != State_Stopped) failed_ = false;
    if (now == State_Stopped) CloseLocked();
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IFileSinkFilter) {
      *object = static_cast<IFileSinkFilter*>(this);
    } else if (riid == IID_IJxFileWriteAt) {
      *object = static_cast<IJxFileWriteAt*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    CJxBaseFilter::AddRef();
    return S_OK;
  }

 private:
  void Close() {
    std::lock_guard<std::mutex> guard(lock_);
    CloseLocked();
  }
  // The caller holds lock_. std::mutex cannot be taken twice by one thread, so methods that
  // already hold it call this and not Close.
  void CloseLocked() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::mutex lock_;
  std::string path_;
  FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace

// For 2 channels of 16 bits at 48000 Hz a frame takes 4 bytes and a second 192000. One second of
// sound then gives a data length of 192000 and a RIFF length of 192036.
void MakeWaveHeader(BYTE header[kWaveHeaderBytes], WORD channels, DWORD rate, WORD bits, DWORD dataBytes) {
  const WORD align = static_cast<WORD>(channels * (bits / 8));
  std::memcpy(header, "RIFF", 4);
  // The RIFF length leaves out its own tag and length field, 8 of the 44 header bytes, hence 36.
  Put32(header + 4, 36 + dataBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);
  Put16(header + 22, channels);
  Put32(header + 24, rate);
  Put32(header + 28, rate * align);
  Put16(header + 32, align);
  Put16(header + 34, bits);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, dataBytes);
}

void JxRegisterWaveWriterClasses() {
  JxRegisterComClass(CLSID_WavDest, JxCreateComObject<CWavDest>);
  JxRegisterComClass(CLSID_FileWriter, JxCreateComObject<CFileWriter>);
}
