/*
 * Plays CD tracks through the audio reader interface and simulates a disc from WAV files. A small
 * RIFF track file names the track; CCDTrackReader looks that track up in the drive registered with
 * JxSetCDDrive and reads its sectors. CSimulatedCDDrive answers the same drive interface by laying
 * opened WAV readers end to end in sector numbers. A drive must therefore be registered before a
 * track can be opened, and must stay alive while a reader on it is open.
 */
#include "formats/audio/CDAudio.h"

#include "formats/audio/AudioReaderBase.h"
#include "formats/audio/AudioReaders.h"
#include "platform/win/Mmio.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <new>

namespace {

// Holds no ownership; the simulated drive clears it in its destructor if it is the registered one.
std::atomic<IJXCDDrive*> g_cdDrive{nullptr};

// Writing byte by byte gives little-endian fields whatever the host's byte order.
void CdPut16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void CdPut32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
DWORD CdGet32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
WORD CdGet16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Minutes, seconds and frames (75 a second) packed as frame, second, minute, 0.
DWORD CdMsf(DWORD sectors) {
  // 1,000 sectors are 13 seconds and 25 frames, packed as 0x000D19.
  return (sectors % 75) | ((sectors / 75 % 60) << 8) | ((sectors / 75 / 60) << 16);
}

// Joins all digits of the file name before its first dot: "Track07.cda" gives 7, while
// "CD2Track05.cda" reaches 205 and gives 0. Zero means no usable number.
int CdTrackNumberFromName(const char* path) {
  const char* name = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  if (back && (!name || back > name)) name = back;
  name = name ? name + 1 : path;
  int number = 0;
  bool seen = false;
  for (const char* p = name; *p && *p != '.'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      number = number * 10 + (*p - '0');
      seen = true;
      if (number > 99) return 0;
    }
  }
  return seen ? number : 0;
}

// Only the track number is used from the track file; position and length come from the drive, so
// they fit the disc that is in it now. CloseSource merely forgets the drive, which the reader does
// not own.
class CCDTrackReader : public CAudioReaderBase {
 protected:
  HRESULT OpenSource(const char* path) override {
    JxCDTrackFile file;
    if (!JxReadCDTrackFile(path, file)) return VFW_E_INVALID_FILE_FORMAT;
    m_drive = JxGetCDDrive();
    if (!m_drive) return VFW_E_NOT_FOUND;
    DWORD first = 0, count = 0;
    if (!m_drive->GetTrackExtent(file.track, &first, &count)) return VFW_E_NOT_FOUND;
    m_first = first;
    m_info.dwAudioType = JX_AUDIOTYPE_PCM;
    m_info.dwSourceFormatTag = WAVE_FORMAT_PCM;
    m_info.llLength = static_cast<LONGLONG>(count) * JX_CD_SECTOR_FRAMES;
    JxFillAudioInfoFormat(m_info, WAVE_FORMAT_PCM, JX_CD_SAMPLE_RATE, 2, 16);
    std::strcpy(m_info.szFormatName, "CD Audio");
    return S_OK;
  }
  void CloseSource() override { m_drive = nullptr; }
  LONGLONG ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) override {
    BYTE sector[JX_CD_SECTOR_BYTES];
    LONGLONG done = 0;
    while (done < frames) {
      const LONGLONG at = position + done;
      // Splits the frame position into a sector and a place within it. With 588 frames a sector,
      // frame 1,000 is sector 1, frame 412, so the first copy takes at most 176 frames and later
      // ones start at 0.
      const DWORD index = static_cast<DWORD>(at / JX_CD_SECTOR_FRAMES);
      const DWORD within = static_cast<DWORD>(at % JX_CD_SECTOR_FRAMES);
      // A failure after some frames returns those, and the base class fills the rest with silence;
      // a failure at the first sector is reported as a read error.
      if (!m_drive->ReadSectors(m_first + index, 1, sector)) return done ? done : -1;
      const LONGLONG n = std::min<LONGLONG>(frames - done, JX_CD_SECTOR_FRAMES - within);
      // A frame is 4 bytes: two channels of 16 bits.
      std::memcpy(destination + done * 4, sector + within * 4, static_cast<size_t>(n * 4));
      done += n;
    }
    return done;
  }

 private:
  IJXCDDrive* m_drive = nullptr;
  DWORD m_first = 0;
};

}  // namespace

void JxSetCDDrive(IJXCDDrive* drive) { g_cdDrive = drive; }
IJXCDDrive* JxGetCDDrive() { return g_cdDrive; }

CSimulatedCDDrive::CSimulatedCDDrive(DWORD serial) : m_serial(serial) {}

CSimulatedCDDrive::~CSimulatedCDDrive() {
  if (JxGetCDDrive() == this) JxSetCDDrive(nullptr);
  for (Track& t : m_tracks) t.reader->Release();
}

// Accepts only 16-bit stereo PCM at the CD rate, since sectors are copied out without conversion.
// The opened reader stays in the track list and is released by the destructor.
bool CSimulatedCDDrive::AddTrackFile(const std::string& wavPath) {
  if (m_tracks.size() >= 99) return false;
  IJXVovorAudioReader* reader = JxCreateWaveReader();
  if (!reader) return false;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  if (reader->Open(wavPath.c_str(), 0, 0, nullptr) != S_OK || reader->GetAudioInfo(&info) != S_OK ||
      info.dwSampleRate != JX_CD_SAMPLE_RATE || info.dwChannels != 2 || info.dwBitsPerSample != 16 ||
      info.dwAudioType != JX_AUDIOTYPE_PCM) {
    reader->Release();
    return false;
  }
  // Each track starts where the one before ends, so sector ranges never overlap; the first follows
  // the pregap.
  const DWORD first = m_tracks.empty() ? JX_CD_PREGAP_SECTORS : m_tracks.back().first + m_tracks.back().sectors;
  // Rounds up to whole sectors: at 588 frames a sector, 589 frames take 2.
  const DWORD sectors = static_cast<DWORD>((info.llLength + JX_CD_SECTOR_FRAMES - 1) / JX_CD_SECTOR_FRAMES);
  m_tracks.push_back(Track{reader, first, sectors, info.llLength});
  return true;
}

int CSimulatedCDDrive::GetTrackCount() { return static_cast<int>(m_tracks.size()); }

bool CSimulatedCDDrive::GetTrackExtent(int track, DWORD* firstSector, DWORD* sectorCount) {
  // Track numbers start at 1, so the 0 from CdTrackNumberFromName is refused here.
  if (track < 1 || track > static_cast<int>(m_tracks.size())) return false;
  if (firstSector) *firstSector = m_tracks[track - 1].first;
  if (sectorCount) *sectorCount = m_tracks[track - 1].sectors;
  return true;
}

// Sectors are looked up one at a time, so a request may cross from one track into the next. A
// sector outside all tracks, such as one in the pregap, fails the call, though earlier sectors may
// already be in the buffer.
bool CSimulatedCDDrive::ReadSectors(DWORD firstSector, DWORD count, BYTE* buffer) {
  if (!buffer) return false;
  for (DWORD i = 0; i < count; ++i) {
    const DWORD sector = firstSector + i;
    const Track* hit = nullptr;
    for (const Track& t : m_tracks)
      if (sector >= t.first && sector - t.first < t.sectors) hit = &t;
    if (!hit) return false;
    BYTE* out = buffer + static_cast<size_t>(i) * JX_CD_SECTOR_BYTES;
    // The last sector of a track is padded with silence, as a disc is.
    HRESULT hr = hit->reader->GetAudioBuffer(static_cast<LONGLONG>(sector - hit->first) * JX_CD_SECTOR_FRAMES, out,
                                             JX_CD_SECTOR_BYTES, nullptr);
    // S_FALSE, the answer for a partly filled last sector, is not a failure and passes.
    if (FAILED(hr)) return false;
  }
  return true;
}

bool JxWriteCDTrackFile(const std::string& path, const JxCDTrackFile& track) {
  BYTE b[JX_CD_TRACK_FILE_BYTES] = {};
  std::memcpy(b, "RIFF", 4);
  // A RIFF size leaves out the 8 bytes of its own identifier and size field.
  CdPut32(b + 4, JX_CD_TRACK_FILE_BYTES - 8);
  std::memcpy(b + 8, "CDDAfmt ", 8);
  CdPut32(b + 16, 24);
  CdPut16(b + 20, track.version);
  CdPut16(b + 22, track.track);
  CdPut32(b + 24, track.serial);
  CdPut32(b + 28, track.firstSector);
  CdPut32(b + 32, track.sectorCount);
  // The same two values again as minutes, seconds and frames; JxReadCDTrackFile does not read them
  // back.
  CdPut32(b + 36, CdMsf(track.firstSector));
  CdPut32(b + 40, CdMsf(track.sectorCount));
  HMMIO f = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
  if (!f) return false;
  const bool ok = mmioWrite(f, reinterpret_cast<const char*>(b), sizeof b) == static_cast<LONG>(sizeof b);
  // The close comes first in the test so that it also happens after a failed write, and its own
  // failure makes the result false.
  return mmioClose(f, 0) == MMSYSERR_NOERROR && ok;
}

// Searches for the "fmt " chunk instead of assuming its place, and accepts a longer one. Offsets
// count from the chunk's data, so they are 20 less than in JxWriteCDTrackFile. The track fields
// are filled before the range check, so use them only when the result is true.
bool JxReadCDTrackFile(const std::string& path, JxCDTrackFile& track) {
  HMMIO f = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  if (!f) return false;
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('C', 'D', 'D', 'A');
  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  BYTE b[24];
  bool ok = mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
            mmioDescend(f, &fmt, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR && fmt.cksize >= 24 &&
            mmioRead(f, reinterpret_cast<HPSTR>(b), 24) == 24;
  mmioClose(f, 0);
  if (!ok) return false;
  track.version = CdGet16(b);
  track.track = CdGet16(b + 2);
  track.serial = CdGet32(b + 4);
  track.firstSector = CdGet32(b + 8);
  track.sectorCount = CdGet32(b + 12);
  return track.track >= 1 && track.track <= 99;
}

// Prefers the sector count stored in the track file; if that cannot be read, the number in the
// file name is looked up in the drive. 750 sectors of 588 frames at 44,100 Hz give 10,000 ms.
// Multiplying before dividing keeps the milliseconds, and 0 means the length is unknown.
LONGLONG GetCDTrackLengthMs(const char* trackFile) {
  if (!trackFile) return 0;
  JxCDTrackFile file;
  if (JxReadCDTrackFile(trackFile, file))
    return static_cast<LONGLONG>(file.sectorCount) * JX_CD_SECTOR_FRAMES * 1000 / JX_CD_SAMPLE_RATE;
  IJXCDDrive* drive = JxGetCDDrive();
  DWORD first = 0, count = 0;
  if (drive && drive->GetTrackExtent(CdTrackNumberFromName(trackFile), &first, &count))
    return static_cast<LONGLONG>(count) * JX_CD_SECTOR_FRAMES * 1000 / JX_CD_SAMPLE_RATE;
  return 0;
}

// Null when memory runs out; otherwise the caller owns one reference.
IJXVovorAudioReader* JxCreateCDTrackReader() { return new (std::nothrow) CCDTrackReader(); }
