/*
 * Turns rendered pictures, PCM sound and ready-compressed DV frames into a DV file by passing them
 * to a CDvPipeline, and keeps a record of each file that closes without error. Configure fixes the
 * flags and module options, SetReferenceSource may then announce a source of compressed frames,
 * and InitWriter opens the pipeline according to both. The write calls feed it until EndWriting
 * flushes, closes and releases it, after which another file can be started. The flag word in
 * m_settings is shared by almost everything: the status, settings and parameter interfaces change
 * it, and the frame rate, picture height and announced format are computed from it.
 */
#include "export/dv/DvExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/memory/ProgramBase.h"
#include "formats/video/VideoStream.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

constexpr LONG kWidth = 720;
// Wide enough for ratios kept with six decimals: 1.777778 is about 0.0000002 away from 16/9 and
// matches, while 1.7778 is about 0.00002 away and does not.
constexpr double kAspectTolerance = 0.000001;
// A written frame is reported with this many bytes of the file's own share
// besides what has passed into the file.
constexpr LONGLONG kFrameShare = 384;

bool Near(double a, double b) { return std::fabs(a - b) <= kAspectTolerance; }

}  // namespace

C1394Export::C1394Export() { SetDefaults(); }

// Closes a file that EndWriting did not finish. Such a file gets no entry in the list.
C1394Export::~C1394Export() {
  if (m_pipeline) m_pipeline->Close();
}

IJXVideoExport* Create1394Export() { return new (std::nothrow) C1394Export(); }

HRESULT C1394Export::QueryInterface(REFIID iid, void** object) {
  // The result pointer is cleared before the search, so a caller who asks for an unknown interface
  // is left with null.
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown is answered through the IJXVideoExport base each time, because COM compares IUnknown
  // pointers to tell whether two interfaces belong to the same object.
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport))
    *object = static_cast<IJXVideoExport*>(this);
  else if (IsEqualGUID(iid, IID_IJXStatus))
    *object = static_cast<IJXStatus*>(this);
  else if (IsEqualGUID(iid, IID_IJXExportSettings))
    *object = static_cast<IJXExportSettings*>(this);
  else if (IsEqualGUID(iid, IID_IJXCompressedVideoExport))
    *object = static_cast<IJXCompressedVideoExport*>(this);
  else if (IsEqualGUID(iid, IID_IJXParameter))
    *object = static_cast<IJXParameter*>(this);
  else
    return E_NOINTERFACE;
  // The pointer handed out carries its own reference, which the caller gives back with Release.
  AddRef();
  return S_OK;
}

ULONG C1394Export::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG C1394Export::Release() {
  // The count is taken into a local because the member no longer exists once the object has
  // deleted itself.
  const LONG left = --m_refs;
  if (left <= 0) {
    delete this;
    return 0;
  }
  return static_cast<ULONG>(left);
}

// Builds the flags from the surroundings: smart rendering on, 16:9 if the active movie has that
// ratio, NTSC if the program's country uses it. A 16:9 movie in an NTSC country gives 0x08 + 0x100
// + 0x40 = 0x148; without an active movie the ratio stays 4:3.
void C1394Export::SetDefaults() {
  m_settings.des_Kind = kDvExportSettingsKind;
  m_settings.des_Size = kDvExportSettingsSize;
  m_settings.des_Flags = DVF_SMART_RENDER;
  if (ProjektInfo* movie = shell::GetActiveProjekt(); movie && Near(movie->pi_AspectRatio, 16.0 / 9.0))
    m_settings.des_Flags |= DVF_WIDE;
  if (ProgramBaseIsNtscCountry()) m_settings.des_Flags |= DVF_NTSC;
}

// Keeps DVF_REFERENCES from standing without DVF_SMART_RENDER. It has to run after each change
// that takes in a whole flag word, as Configure, SetStatusData and ShowSettingsDialog do.
void C1394Export::ApplyReferenceRule() {
  if (!(m_settings.des_Flags & DVF_SMART_RENDER)) m_settings.des_Flags &= ~DVF_REFERENCES;
}

// Widened to double, the NTSC rate is about 29.9699993, so an exact comparison with 29.97 fails;
// compare it with a tolerance.
double C1394Export::FrameRate() const {
  // The NTSC rate as the single-precision figure it has always been kept in.
  return (m_settings.des_Flags & DVF_NTSC) ? static_cast<double>(29.97f) : 25.0;
}

// Starts from the defaults and then takes the flags from one source: the dialog, a saved encoder
// format, or the module options. The list of finished files is kept. A source set by
// SetReferenceSource is dropped, so that call belongs after this one.
HRESULT C1394Export::Configure(void*, DWORD, DWORD silent, DWORD moduleOptions, void* extra) {
  SetDefaults();
  m_moduleOptions = 0;
  m_fileName.clear();
  m_frames = m_reported = 0;
  m_passThrough = nullptr;
  m_toggle = 0;
  m_encoderFormat.reset();
  if (!silent) {
    DWORD flags = m_settings.des_Flags;
    // Cancelling fails the call, but the earlier settings are already gone by then and the
    // defaults remain.
    if (!RunDvExportDialog(&flags)) return E_FAIL;
    m_settings.des_Flags = flags;
    m_moduleOptions = moduleOptions;
  } else if (extra) {
    // Whenever extra is given, the moduleOptions argument is not used. If the data is missing or
    // is not exactly 20 bytes long, the defaults stay in force with module options 0, and the call
    // still succeeds.
    const auto* pair = static_cast<const DvConfigureExtra*>(extra);
    if (pair->dce_Data && pair->dce_Size == sizeof(DvEncoderFormat)) {
      m_encoderFormat = std::make_unique<DvEncoderFormat>();
      std::memcpy(m_encoderFormat.get(), pair->dce_Data, sizeof(DvEncoderFormat));
      m_moduleOptions = m_encoderFormat->def_ModuleOptions;
      m_settings.des_Flags = m_encoderFormat->def_Flags;
    }
  } else if (moduleOptions & (0x01 | 0x20)) {
    m_moduleOptions = moduleOptions;
    // Replaces the defaults completely: PAL, 4:3 and with sound, whatever the active movie and the
    // country say.
    m_settings.des_Flags = DVF_SMART_RENDER;
  }
  ApplyReferenceRule();
  return S_OK;
}

HRESULT C1394Export::SetAudioFormat(const WAVEFORMATEX*, DWORD) { return S_OK; }

// Fills in the groups the caller asks for in vsi_Mask and returns the mask of those it answered. A
// null record is accepted and does nothing.
HRESULT C1394Export::GetExportInfo(VideoStreamInfo* info, DWORD) {
  if (!info) return S_OK;
  // The request must be read before the record is cleared, because the answer goes into the same
  // field. A mask of 0 stands for 0x7F.
  const DWORD wanted = info->vsi_Mask ? info->vsi_Mask : 0x7F;
  std::memset(info, 0, sizeof *info);
  const DWORD flags = m_settings.des_Flags;
  DWORD mask = 0;
  if (wanted & VSI_KIND) {
    info->vsi_Kind = EXPORT_KIND_DV;
    mask |= VSI_KIND;
    if (wanted == VSI_KIND) {
      info->vsi_Mask = mask;
      return S_OK;
    }
  }
  if (wanted & VSI_FLAGS) {
    info->vsi_Flags = flags;
    mask |= VSI_FLAGS;
  }
  if (wanted & VSI_FRAME) {
    info->vsi_Frame = RECT{0, 0, kWidth, Height()};
    mask |= VSI_FRAME;
  }
  if (wanted & VSI_ASPECT) {
    info->vsi_AspectRatio = (flags & DVF_WIDE) ? 16.0 / 9.0 : 4.0 / 3.0;
    mask |= VSI_ASPECT;
  }
  if (wanted & VSI_FRAMERATE) {
    // With field pairs two pictures make one DV frame, so the caller is asked for pictures at
    // twice the rate: 50 a second for PAL instead of 25. The name text further down still shows
    // the rate of the file.
    info->vsi_FrameRate = (m_moduleOptions & DV_OPTION_FIELD_PAIRS) ? 2 * FrameRate() : FrameRate();
    mask |= VSI_FRAMERATE;
  }
  if (wanted & VSI_FIELDORDER) {
    info->vsi_FieldOrder = VIDS_FIELDS_BOTTOM_FIRST;
    mask |= VSI_FIELDORDER;
  }
  if (wanted & VSI_AUDIO) {
    // Without sound the audio fields stay zero but the group still counts as answered, so the
    // caller can tell a silent file from an unanswered question.
    if (!(flags & DVF_NO_SOUND)) {
      info->vsi_AudioFormatTag = 1;
      info->vsi_AudioChannels = 2;
      info->vsi_AudioSampleRate = 48000;
      // 48000 samples of 4 bytes each, that is two channels of 16 bits.
      info->vsi_AudioBytesPerSec = 192000;
      info->vsi_AudioBlockAlign = 4;
      info->vsi_AudioBits = 16;
    }
    mask |= VSI_AUDIO;
  }
  if (wanted & VSI_EXTENSION) {
    std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "avi");
    mask |= VSI_EXTENSION;
  }
  if (wanted & VSI_NAME) {
    char sound[32] = "";
    if (!(flags & DVF_NO_SOUND)) std::snprintf(sound, sizeof sound, "\r\nAudio: %d Hz", 48000);
    std::snprintf(info->vsi_Name, sizeof info->vsi_Name, "DV Export:\r\nVideo: %dx%d, %s, %.2f Frames/s%s%s",
                  static_cast<int>(kWidth), static_cast<int>(Height()), (flags & DVF_NTSC) ? "NTSC" : "PAL",
                  FrameRate(), (flags & DVF_WIDE) ? ", 16:9" : "", sound);
    mask |= VSI_NAME;
  }
  info->vsi_Size = 0;
  info->vsi_Mask = mask;
  return S_OK;
}

// Checks the formats, opens the pipeline and prepares the buffers for field pairs. The picture
// must be 24-bit, 720 wide and exactly as high as the norm requires.
HRESULT C1394Export::InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG, const WAVEFORMATEX* sound,
                                DWORD) {
  if (!fileName || !*fileName || !picture) return E_FAIL;
  // One file at a time: EndWriting has to release the previous pipeline first.
  if (m_pipeline) return E_FAIL;
  m_frames = m_reported = 0;
  m_toggle = 0;
  m_pairSoundCount = 0;
  DvPipelineFormat format;
  format.ntsc = (m_settings.des_Flags & DVF_NTSC) != 0;
  format.wide = (m_settings.des_Flags & DVF_WIDE) != 0;
  if (m_encoderFormat) {
    // A saved encoder format names the norm it was made for.
    if (m_encoderFormat->def_VideoFormat == 2000) format.ntsc = true;
    if (m_encoderFormat->def_VideoFormat == 2001) format.ntsc = false;
  }
  m_withSound = sound != nullptr;
  if (sound) {
    // The DV file's sound is 16-bit PCM of the rate the module announced.
    if (sound->wFormatTag != 1 || sound->wBitsPerSample != 16 || !sound->nChannels || !sound->nSamplesPerSec)
      return E_FAIL;
    m_soundFormat = *sound;
    format.sampleRate = static_cast<int>(sound->nSamplesPerSec);
    format.channels = sound->nChannels;
  } else {
    format.channels = 0;
  }
  // Decided once for the whole file, so SetReferenceSource has to be called before this point if
  // compressed frames are to follow.
  format.withMixer = m_passThrough != nullptr;
  const LONG height = format.ntsc ? 480 : 576;
  // The sign of biHeight is ignored, so a header with a negative height passes too.
  if (picture->biWidth != kWidth || std::abs(picture->biHeight) != height || picture->biBitCount != 24) return E_FAIL;
  auto pipeline = std::make_unique<CDvPipeline>();
  if (!pipeline->Open(fileName, format)) return E_FAIL;
  // The member is set only after a successful open. After a failure the module still counts as not
  // writing, and InitWriter can be called again.
  m_pipeline = std::move(pipeline);
  m_fileName = fileName;
  if (m_moduleOptions & DV_OPTION_FIELD_PAIRS) {
    m_pairPicture.assign(sizeof(BITMAPINFOHEADER) + LpbiStride(kWidth, 24) * static_cast<size_t>(height), 0);
    std::memcpy(m_pairPicture.data(), picture, sizeof(BITMAPINFOHEADER));
    if (sound) {
      const double rate = FrameRate();
      // Room for the sound of two DV frames: at 48000 Hz, 4 bytes a sample and 25 frames a second
      // that is 384000 / 25 + 64 = 15424 bytes. WriteAudioBuffer enlarges the buffer when this is
      // not enough.
      m_pairSound.assign(static_cast<size_t>(sound->nBlockAlign * sound->nSamplesPerSec * 2 / rate) + 64, 0);
    }
  }
  return S_OK;
}

// Returns what has been added since the previous call, not the total. If the first frame brings
// 1000 bytes into the file, it reports 384 + 1000 = 1384; if the second brings the file to 2500,
// the total is 3268 and the call reports 1884.
DWORD C1394Export::ReportBytes() {
  const LONGLONG total = m_frames * kFrameShare + static_cast<LONGLONG>(m_pipeline ? m_pipeline->BytesPassed() : 0);
  const LONGLONG increment = total - m_reported;
  m_reported = total;
  return static_cast<DWORD>(increment);
}

HRESULT C1394Export::Deliver(const BITMAPINFOHEADER* picture) {
  // Frames are numbered from 0, and the count also moves on when the write fails. WriteCompressed
  // raises the same count, so a picture rendered after ten copied frames becomes frame 10.
  const LONGLONG frame = m_frames++;
  return m_pipeline->WritePicture(picture, frame) ? S_OK : E_FAIL;
}

HRESULT C1394Export::DeliverSound(const void* samples, DWORD count) {
  return m_pipeline->WriteSound(samples, count) ? S_OK : E_FAIL;
}

// Without field pairs each picture is written at once. With them m_toggle tells which half is
// expected: at 0 the picture is only stored, at 1 it completes the stored one and the frame is
// written.
HRESULT C1394Export::WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER* frame, DWORD* written, DWORD) {
  if (written) *written = 0;
  if (!m_pipeline || !frame) return E_FAIL;
  HRESULT result = S_OK;
  if (!(m_moduleOptions & DV_OPTION_FIELD_PAIRS)) {
    result = Deliver(frame);
  } else if (!m_pairPicture.empty()) {
    auto* pair = reinterpret_cast<BITMAPINFOHEADER*>(m_pairPicture.data());
    const size_t stride = LpbiStride(kWidth, 24);
    BYTE* into = GetLpbiPixels(pair);
    const BYTE* from = GetLpbiPixels(const_cast<BITMAPINFOHEADER*>(frame));
    const LONG height = Height();
    if (m_toggle == 0) {
      // The first picture fills the whole frame, so that a last picture
      // without its partner still makes a complete one.
      std::memcpy(into, from, stride * static_cast<size_t>(height));
      m_toggle = 1;
    } else {
      // The second picture supplies rows 1, 3, 5 and so on; rows 0, 2, 4 remain from the first.
      for (LONG row = 1; row < height; row += 2) std::memcpy(into + row * stride, from + row * stride, stride);
      m_toggle = 0;
      result = Deliver(pair);
      // The held sound follows its frame, and only when that frame was written.
      if (SUCCEEDED(result) && m_pairSoundCount) {
        result = DeliverSound(m_pairSound.data(), m_pairSoundCount);
        m_pairSoundCount = 0;
      }
    }
  }
  const DWORD increment = ReportBytes();
  if (written) *written = increment;
  return result;
}

// Here count is in sample blocks, not bytes: 1920 blocks of 4 bytes are reported as 7680. Sound
// for a file opened without a sound format is dropped without an error.
HRESULT C1394Export::WriteAudioBuffer(DWORD, LONGLONG, const void* samples, DWORD count, DWORD* written, DWORD) {
  if (!m_pipeline || !m_withSound) return S_OK;
  if (written) *written = count * m_soundFormat.nBlockAlign;
  if (!samples) return E_POINTER;
  if (!(m_moduleOptions & DV_OPTION_FIELD_PAIRS)) return DeliverSound(samples, count);
  // The sound of a pair travels with its frame: held while the frame waits
  // for its second picture.
  const size_t bytes = static_cast<size_t>(count) * m_soundFormat.nBlockAlign;
  // Appends behind what is already held, so several buffers may arrive between the two pictures of
  // a pair.
  const size_t at = static_cast<size_t>(m_pairSoundCount) * m_soundFormat.nBlockAlign;
  if (m_toggle == 1) {
    if (at + bytes > m_pairSound.size()) m_pairSound.resize(at + bytes);
    std::memcpy(m_pairSound.data() + at, samples, bytes);
    m_pairSoundCount += count;
    return S_OK;
  }
  // With m_toggle at 0 the pair's frame has already been written, so its remaining sound can
  // follow directly.
  return DeliverSound(samples, count);
}

// Finishes the file and makes the module ready for the next InitWriter. Calling it with nothing
// open does nothing and succeeds.
HRESULT C1394Export::EndWriting() {
  if (!m_pipeline) return S_OK;
  HRESULT result = S_OK;
  m_passThrough = nullptr;
  // A pair's odd last picture is a frame of its own.
  if ((m_moduleOptions & DV_OPTION_FIELD_PAIRS) && m_toggle == 1 && !m_pairPicture.empty()) {
    m_toggle = 0;
    result = Deliver(reinterpret_cast<BITMAPINFOHEADER*>(m_pairPicture.data()));
    if (SUCCEEDED(result) && m_pairSoundCount) result = DeliverSound(m_pairSound.data(), m_pairSoundCount);
    m_pairSoundCount = 0;
  }
  // The pipeline is closed even when the last frame could not be written, and either failure keeps
  // the file out of the list.
  if (!m_pipeline->Close()) result = E_FAIL;
  m_pipeline.reset();
  // A saved encoder format decides the norm for one file only; the flags and module options copied
  // from it stay until they are set again.
  m_encoderFormat.reset();
  m_pairPicture.clear();
  m_pairSound.clear();
  if (FAILED(result)) return result;
  SourceVideoStream record{};
  std::snprintf(record.svs_FileName, sizeof record.svs_FileName, "%s", m_fileName.c_str());
  record.svs_StartMs = 0.0;
  // The length follows from the frames counted: 250 PAL frames end at 250 * 1000 / 25 = 10000 ms.
  record.svs_EndMs = static_cast<double>(m_frames) * 1000.0 / FrameRate();
  record.svs_Kind = SVS_KIND_DV;
  record.svs_Flags = SVS_FLAG_SOUND | SVS_FLAG_DV;
  m_list.push_back(record);
  return S_OK;
}

HRESULT C1394Export::WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) { return S_OK; }
HRESULT C1394Export::PreviewResult() { return S_OK; }

// ------------------------------------------------------------------ status

HRESULT C1394Export::GetStatusData(void* data, DWORD* size, DWORD) {
  if (!size) return E_POINTER;
  if (!data) {
    size[0] = kDvExportSettingsSize;
    size[1] = 0;
    return S_OK;
  }
  if (size[0] != kDvExportSettingsSize || size[1] != 0) return E_INVALIDARG;
  std::memcpy(data, &m_settings, sizeof m_settings);
  return S_OK;
}

HRESULT C1394Export::SetStatusData(const void* data, DWORD size, DWORD reserved, DWORD mode) {
  // With DV_STATUS_DEFAULTS the data is not looked at and may be null.
  if (mode & DV_STATUS_DEFAULTS) {
    SetDefaults();
  } else {
    if (size != kDvExportSettingsSize || reserved != 0 || !data) return E_INVALIDARG;
    // The record is checked in a local copy, so a rejected one leaves the current settings as they
    // were.
    DvExportSettings settings;
    std::memcpy(&settings, data, sizeof settings);
    if (settings.des_Kind != kDvExportSettingsKind || settings.des_Size != kDvExportSettingsSize) return E_FAIL;
    m_settings = settings;
  }
  // Tested on the low byte alone, so it combines with the defaults: mode 0x100034 resets the
  // settings and then turns output on. Output clears DVF_NO_SOUND, as it does in SetParameter.
  if ((mode & 0xFF) == DV_STATUS_OUTPUT) m_settings.des_Flags = (m_settings.des_Flags | DVF_OUTPUT) & ~DVF_NO_SOUND;
  ApplyReferenceRule();
  return S_OK;
}

HRESULT C1394Export::SetStatusRecord(void*) { return 1; }

// ---------------------------------------------------------------- settings

HRESULT C1394Export::DoWithSettings(ExportSettingsRecord* record, DWORD code) {
  if (!record) return E_POINTER;
  const DWORD operation = code & 0xFF;
  const DWORD group = code & 0xFFF00;
  DWORD& flags = m_settings.des_Flags;
  auto answered = [&](HRESULT result) {
    record->esr_Answered |= group;
    return result;
  };
  switch (operation) {
    case ESO_CLOSING_CHECK: return answered(S_OK);
    case ESO_QUERY:
      switch (group) {
        case ESK_CAPABILITIES:
          record->esr_FixedSettings = (flags & DVF_OUTPUT) ? 0x3600000 : 0x2600000;
          record->esr_FlagState = 0;
          record->esr_SwitchableFlags = 0;
          return answered(S_OK);
        case ESK_ASPECT:
          return answered(Near(record->esr_AspectRatio, 4.0 / 3.0) || Near(record->esr_AspectRatio, 16.0 / 9.0) ? 0 : 1);
        case ESK_MODE:
          // Mode 0 is with sound and mode 1 without. Mode 1 is refused while output to the
          // camcorder is on, and ESO_SET applies the same rule.
          return answered(record->esr_Mode == 0 || (record->esr_Mode == 1 && !(flags & DVF_OUTPUT)) ? 0 : 1);
        default: return E_FAIL;
      }
    case ESO_READ:
      switch (group) {
        case ESK_SIZE:
          record->esr_Width = kWidth;
          record->esr_Height = Height();
          return answered(S_OK);
        case ESK_FRAMERATE: record->esr_FrameRate = FrameRate(); return answered(S_OK);
        case ESK_ASPECT: record->esr_AspectRatio = (flags & DVF_WIDE) ? 16.0 / 9.0 : 4.0 / 3.0; return answered(S_OK);
        case ESK_MODE: record->esr_Mode = (flags & DVF_NO_SOUND) ? 1 : 0; return answered(S_OK);
        case ESK_INTERLACE: record->esr_Interlace = 1; return answered(S_OK);
        default: return E_FAIL;
      }
    case ESO_SET:
      switch (group) {
        case ESK_ASPECT:
          if (Near(record->esr_AspectRatio, 16.0 / 9.0)) {
            flags |= DVF_WIDE;
          } else if (Near(record->esr_AspectRatio, 4.0 / 3.0)) {
            flags &= ~DVF_WIDE;
          } else {
            return answered(1);
          }
          return answered(S_OK);
        case ESK_MODE:
          if (record->esr_Mode == 0) {
            flags &= ~DVF_NO_SOUND;
          } else if (record->esr_Mode == 1 && !(flags & DVF_OUTPUT)) {
            flags |= DVF_NO_SOUND;
          } else {
            return answered(1);
          }
          return answered(S_OK);
        default: return E_FAIL;
      }
    default: return E_FAIL;
  }
}

HRESULT C1394Export::ShowSettingsDialog(HWND, void*, DWORD, DWORD) {
  // The dialog works on a copy, so cancelling leaves the settings untouched.
  DWORD flags = m_settings.des_Flags;
  if (!RunDvExportDialog(&flags)) return E_FAIL;
  m_settings.des_Flags = flags;
  ApplyReferenceRule();
  return S_OK;
}

// -------------------------------------------------------------- compressed

HRESULT C1394Export::WriteCompressed(const CompressedSegmentRecord* segment, DWORD* written) {
  if (!m_pipeline || !m_passThrough) return E_FAIL;
  if (!segment) return E_POINTER;
  // The low six bits of the kind must be 2, with 0x40 set and 0x80 clear: 0x42 passes, 0xC2 does
  // not. First and last frame must be equal, so each call carries a single frame.
  if ((segment->csr_Kind & 0x3F) != 2 || !(segment->csr_Kind & 0x40) || (segment->csr_Kind & 0x80) ||
      segment->csr_FirstFrame != segment->csr_LastFrame || segment->csr_Unit != EXPORT_UNIT_FRAMES)
    return E_INVALIDARG;
  const auto* sample = static_cast<const DvFrameSample*>(segment->csr_DvFrame);
  if (!sample || !sample->dfs_Data) return E_FAIL;
  // Going through uint32_t keeps a frame number with its top bit set from turning negative when
  // widened.
  const LONGLONG frame = static_cast<LONGLONG>(static_cast<uint32_t>(segment->csr_FirstFrame));
  ++m_frames;
  const HRESULT result = m_pipeline->WriteCompressed(sample->dfs_Data, sample->dfs_Size, frame) ? S_OK : E_FAIL;
  const DWORD increment = ReportBytes();
  if (written) *written = increment;
  return result;
}

HRESULT C1394Export::CheckReaderCompatibility(IUnknown* reader, DWORD) {
  if (!reader) return E_POINTER;
  IJXVideoImportPlugIn* plugIn = nullptr;
  HRESULT hr = reader->QueryInterface(IID_IJXVideoImportPlugIn, reinterpret_cast<void**>(&plugIn));
  if (FAILED(hr) || !plugIn) return FAILED(hr) ? hr : E_FAIL;
  JXPlugInInfo info{};
  hr = plugIn->GetPlugInInfo(&info);
  // The information has been copied into info, so the reader's interface is released before the
  // result is examined.
  plugIn->Release();
  if (FAILED(hr)) return hr;
  // The answer for any other reader is also a success code, so only a comparison with S_OK tells
  // the two apart.
  return IsEqualGUID(info.clsid, CLSID_JXAviReader) ? S_OK : static_cast<HRESULT>(0x00040002);
}

HRESULT C1394Export::SetReferenceSource(DWORD kind, void* value, DWORD) {
  if ((kind & 0x3F) != EXPORT_REFERENCE_DV_COPIER) return E_INVALIDARG;
  if (!value) return E_POINTER;
  // Only the pointer is kept and its contents are not read here; what matters to this module is
  // whether it is null. The caller remains the owner.
  m_passThrough = value;
  return S_OK;
}

HRESULT C1394Export::EndCompressed() {
  m_passThrough = nullptr;
  return S_OK;
}

// --------------------------------------------------------------- parameter

HRESULT C1394Export::GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD) {
  if (id != PAI_DV_PLAYOUT) return E_FAIL;
  if (!type || !size) return E_INVALIDARG;
  // A null value asks for the type and size only; the later call must pass exactly these.
  if (!value) {
    *type = PAI_TYPE_BOOL;
    *size = 4;
    return S_OK;
  }
  if (*type != PAI_TYPE_BOOL || *size != 4) return E_INVALIDARG;
  *static_cast<BYTE*>(value) = (m_settings.des_Flags & DVF_OUTPUT) ? 1 : 0;
  return S_OK;
}

HRESULT C1394Export::SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD) {
  if (!value) return E_INVALIDARG;
  if (id != PAI_DV_PLAYOUT || type != PAI_TYPE_BOOL || size != 4) return E_FAIL;
  const BYTE on = *static_cast<const BYTE*>(value);
  if (on == 0) {
    m_settings.des_Flags &= ~DVF_OUTPUT;
  } else if (on == 1) {
    // Turning output on brings the sound back. Turning it off does not restore an earlier choice
    // of no sound.
    m_settings.des_Flags = (m_settings.des_Flags | DVF_OUTPUT) & ~DVF_NO_SOUND;
  } else {
    return E_FAIL;
  }
  return S_OK;
}

// -------------------------------------------------------------------- list

HRESULT C1394Export::GetCount(DWORD kind, DWORD* count) {
  if (!count) return E_POINTER;
  if (kind != 0) return E_FAIL;
  *count = static_cast<DWORD>(m_list.size());
  return S_OK;
}

HRESULT C1394Export::GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) {
  if (!record) return E_POINTER;
  if (kind != 0) return E_FAIL;
  if (index < m_list.size()) *record = m_list[index];
  return S_OK;
}
