// Audio CD tracks: the drive interface the CD layer reads through, a drive
// simulated from track files (WAV files of 44100 Hz, 16 bits, stereo), the
// ".cda" track files that stand for the tracks, and a reader of a track.
#pragma once

#include "formats/audio/AudioReader.h"

#include <string>
#include <vector>

constexpr DWORD JX_CD_SECTOR_BYTES = 2352;   // 588 stereo 16-bit sample frames
constexpr DWORD JX_CD_SECTOR_FRAMES = 588;
constexpr DWORD JX_CD_SAMPLE_RATE = 44100;
constexpr DWORD JX_CD_PREGAP_SECTORS = 150;  // the two seconds before the first track
constexpr DWORD JX_CD_TRACK_FILE_BYTES = 44;

struct IJXCDDrive {
  virtual ~IJXCDDrive() = default;
  virtual int GetTrackCount() = 0;
  // Tracks count from 1. False for a track the disc lacks.
  virtual bool GetTrackExtent(int track, DWORD* firstSector, DWORD* sectorCount) = 0;
  // Reads whole sectors of audio; false when any lies outside the disc's tracks.
  virtual bool ReadSectors(DWORD firstSector, DWORD count, BYTE* buffer) = 0;
  virtual DWORD GetVolumeSerial() = 0;
};

// The drive the CD layer uses; null when the machine has none. The caller
// keeps ownership.
void JxSetCDDrive(IJXCDDrive* drive);
IJXCDDrive* JxGetCDDrive();

// A disc made of track files, in the order added.
class CSimulatedCDDrive : public IJXCDDrive {
 public:
  explicit CSimulatedCDDrive(DWORD serial = 0x4A58CD01);
  ~CSimulatedCDDrive() override;
  // False when the file is not a 44100 Hz 16-bit stereo PCM WAV file.
  bool AddTrackFile(const std::string& wavPath);

  int GetTrackCount() override;
  bool GetTrackExtent(int track, DWORD* firstSector, DWORD* sectorCount) override;
  bool ReadSectors(DWORD firstSector, DWORD count, BYTE* buffer) override;
  DWORD GetVolumeSerial() override { return m_serial; }

 private:
  struct Track {
    IJXVovorAudioReader* reader;
    DWORD first;
    DWORD sectors;
    LONGLONG frames;
  };
  std::vector<Track> m_tracks;
  DWORD m_serial;
};

// The contents of a ".cda" track file (RIFF "CDDA" with a 24-byte "fmt " chunk).
struct JxCDTrackFile {
  WORD version = 1;
  WORD track = 0;
  DWORD serial = 0;
  DWORD firstSector = 0;
  DWORD sectorCount = 0;
};
bool JxWriteCDTrackFile(const std::string& path, const JxCDTrackFile& track);
bool JxReadCDTrackFile(const std::string& path, JxCDTrackFile& track);

// Length of a track file's track in milliseconds: from the file's header when
// it can be read, else from the drive for the track number in the file name
// ("Track05.cda"); 0 when neither knows it.
LONGLONG GetCDTrackLengthMs(const char* trackFile);

// Reader of a track file's track through the current drive: 44100 Hz, 16
// bits, stereo.
IJXVovorAudioReader* JxCreateCDTrackReader();
