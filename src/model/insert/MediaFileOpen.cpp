/*
 * Turns a file path into a media project: the file's type leads to a stream reader, a plug-in
 * loader, the sound decoder or the wave branch. A wave of more than two channels is cut into
 * stereo files, whose projects carry the wave's path as source file name, and by that name a later
 * open finds them again. The chunk search serves both the channel probe and the split, and leaves
 * the file at the chunk's data for the read that follows. Loaded projects are looked up in the
 * list of SampleBase, so a returned project may already be in use elsewhere.
 */
#include "model/insert/MediaFileOpen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "records/Ranges.h"
#include "core/files/CopyNames.h"
#include "core/files/Drives.h"
#include "core/files/FileCopy.h"
#include "core/files/FileHandles.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/TrackObjectLists.h"
#include "model/edit/ProjektCopy.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"

namespace {

// Bounds the chunk walk, so a file of countless tiny chunks ends as "not found" instead of holding
// up the program.
constexpr int32_t kMaxWaveChunks = 10000;
// Size of one stereo part's block; the input block grows with the channels. At 16 bits it holds
// 131072 / 4 = 32768 frames, which for six channels means reading 393216 bytes at a time.
constexpr int32_t kSplitBufferBytes = 131072;

uint32_t OpenLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t OpenLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t OpenLe64(const uint8_t* p) { return uint64_t(OpenLe32(p)) | uint64_t(OpenLe32(p + 4)) << 32; }

bool OpenFileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A loaded media project of the file: of its sound, or of its own kind.
ProjektInfo* FindLoadedMediaOfFile(const char* path, bool sound) {
  if (!SampleBase) return nullptr;
  for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList)) {
    if (strcasecmp(media->pi_SourceFileName, path) != 0) continue;
    // A video and its sound can be loaded under the same path, so the kind of the first track
    // decides which of them fits.
    bool isSound = (MediaKindOf(media) & KIND_SOUND) != 0;
    if (isSound == sound) return media;
  }
  return nullptr;
}

void SplitPutLe16(FILE* f, uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  fwrite(b, 1, 2, f);
}
void SplitPutLe32(FILE* f, uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  fwrite(b, 1, 4, f);
}

// A wave header of one output; the sizes are written once the data are.
void WriteSplitHeader(FILE* f, uint16_t tag, int32_t channels, uint32_t rate, int32_t bits, uint32_t dataBytes) {
  const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
  fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own eight bytes but counts the pad byte: 1001 data bytes give 4 +
  // 24 + 8 + 1001 + 1 = 1038, in a file of 1046 bytes.
  SplitPutLe32(f, 4 + 24 + 8 + dataBytes + (dataBytes & 1));
  fwrite("WAVEfmt ", 1, 8, f);
  SplitPutLe32(f, 16);
  SplitPutLe16(f, tag);
  SplitPutLe16(f, static_cast<uint16_t>(channels));
  SplitPutLe32(f, rate);
  SplitPutLe32(f, rate * align);
  SplitPutLe16(f, static_cast<uint16_t>(align));
  SplitPutLe16(f, static_cast<uint16_t>(bits));
  fwrite("data", 1, 4, f);
  SplitPutLe32(f, dataBytes);
}

ProjektInfo* OpenSoundThroughDecoder(const char* path, int32_t switchValue) {
  HMMIO file = OpenFileHandle(path, kOpenRead, FALSE);
  if (!file) return nullptr;
  ProjektInfo* media = LoadSampleProjektFromFile(file, switchValue, 0x20000020, path, nullptr, 0);
  // The handle serves the load alone and is closed whether or not a project came of it.
  CloseFileHandle(file);
  return media;
}

float MovieTempo(const ProjektInfo* movie) { return movie ? static_cast<float>(movie->pi_BPM) : 120.0f; }

}  // namespace

bool FindWaveChunk(HMMIO file, FOURCC id, int64_t* size, bool stopAtData) {
  if (!file) return false;
  // Each search starts at the head of the file, so chunks can be asked for in any order and
  // wherever the last read stopped.
  if (SeekFileHandle(file, 0, kSeekFromStart) != 0) return false;
  uint8_t head[12];
  if (mmioRead(file, reinterpret_cast<HPSTR>(head), 12) != 12 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
      (std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0))
    return false;
  const FOURCC dataId = mmioFOURCC('d', 'a', 't', 'a');
  const FOURCC ds64Id = mmioFOURCC('d', 's', '6', '4');
  int64_t position = 12;
  bool ds64Valid = false;
  uint64_t ds64Data = 0;
  for (int32_t i = 0; i < kMaxWaveChunks; ++i) {
    uint8_t chunk[8];
    if (SeekFileHandle(file, position, kSeekFromStart) != position ||
        mmioRead(file, reinterpret_cast<HPSTR>(chunk), 8) != 8)
      return false;
    const FOURCC ckid = OpenLe32(chunk);
    const uint32_t cksize = OpenLe32(chunk + 4);
    int64_t skip = cksize;
    if (ckid == ds64Id) {
      uint8_t ds[28] = {};
      LONG want = cksize < 28 ? static_cast<LONG>(cksize) : 28;
      // A shorter body fails this test and leaves the 64-bit length unusable. The data length
      // stands after the eight bytes of the RIFF length, hence the offset 8 below.
      ds64Valid = mmioRead(file, reinterpret_cast<HPSTR>(ds), want) == 28;
      if (ds64Valid) ds64Data = OpenLe64(ds + 8);
    }
    // This size is a marker for "see ds64". Without a valid ds64 chunk before it the data's end is
    // unknown, so the search fails even when the data chunk itself was asked for.
    if (ckid == dataId && cksize == 0xFFFFFFFFu) {
      if (!ds64Valid) return false;
      skip = static_cast<int64_t>(ds64Data);
    }
    if (ckid == id) {
      if (size) *size = (ckid == dataId && ds64Valid && cksize == 0xFFFFFFFFu) ? static_cast<int64_t>(ds64Data)
                                                                                : int64_t{cksize};
      // Reading a ds64 body has moved the file, so it is put back on the chunk's first data byte,
      // where callers read on without a seek of their own.
      SeekFileHandle(file, position + 8, kSeekFromStart);
      return true;
    }
    // Tested after the id, so a search for the data chunk itself still succeeds with stopAtData.
    if (ckid == dataId && stopAtData) return false;
    // A chunk of odd size is followed by its pad byte.
    position += 8 + skip + (skip & 1);
  }
  return false;
}

std::vector<ProjektInfo*> CollectSplitProjekts(const char* wavePath) {
  std::vector<ProjektInfo*> found;
  if (!wavePath || !SampleBase) return found;
  for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList)) {
    // A wave opened whole carries its path in both names, a part only in the source name; the
    // second comparison, non-zero when the names differ, keeps the whole wave out.
    if (strcasecmp(media->pi_SourceFileName, wavePath) == 0 && strcasecmp(media->pi_OriginalFileNameForHDP, wavePath))
      found.push_back(media);
  }
  // The numbered suffixes make name order the order of the channel pairs, so the front element is
  // the part with channels 1 and 2.
  std::sort(found.begin(), found.end(),
            [](ProjektInfo* a, ProjektInfo* b) { return strcasecmp(a->pi_FileName, b->pi_FileName) < 0; });
  return found;
}

// The return value is 0 on every path; success shows only in *first and *count. Both are cleared
// at the start, so each early exit leaves null and 0. The count can be lower than the number of
// files written, since a part that does not open is passed over.
int32_t SplitMultichannelWave(ProjektInfo** first, int32_t* count, ProjektInfo* movie, const char* wavePath,
                              const char* outputFolder) {
  (void)movie;
  if (first) *first = nullptr;
  if (count) *count = 0;
  if (!wavePath) return 0;
  HMMIO file = OpenFileHandle(wavePath, kOpenRead, FALSE);
  if (!file) return 0;
  int64_t fmtSize = 0;
  uint8_t fmt[40] = {};
  if (!FindWaveChunk(file, mmioFOURCC('f', 'm', 't', ' '), &fmtSize, false) || fmtSize < 16 ||
      mmioRead(file, reinterpret_cast<HPSTR>(fmt), fmtSize >= 40 ? 40 : 16) < 16) {
    CloseFileHandle(file);
    return 0;
  }
  uint16_t tag = OpenLe16(fmt);
  const int32_t channels = OpenLe16(fmt + 2);
  const uint32_t rate = OpenLe32(fmt + 4);
  const int32_t bits = OpenLe16(fmt + 14);
  // The sub-format begins with the plain format tag, which is what the short 16-byte format chunk
  // of the parts can hold.
  if (tag == kWaveFormatExtensible && fmtSize >= 40) tag = OpenLe16(fmt + 24);
  int64_t dataSize = 0;
  const int32_t bytes = bits / 8;
  // Only whole-byte samples can be copied without decoding, and at least one channel keeps the
  // frame size below from being zero. The data search comes last because it leaves the file on the
  // first sample; nothing may move it before the copy loop reads.
  if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || channels < 1 || channels > 99 ||
      !FindWaveChunk(file, mmioFOURCC('d', 'a', 't', 'a'), &dataSize, false)) {
    CloseFileHandle(file);
    return 0;
  }
  const int32_t frameSize = bytes * channels;
  // An incomplete last frame is dropped: 1000 bytes of six 16-bit channels make 83 frames of 12
  // bytes, and 4 bytes are left over.
  const int64_t frames = dataSize / frameSize;
  // Every channel is kept: an odd last channel goes into a mono file.
  const int32_t outputs = (channels + 1) / 2;
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  SplitFolderAndFileName(wavePath, folder, name);
  std::string outDir = outputFolder && *outputFolder ? outputFolder : folder;
  // A folder that is gone is made again; one that cannot be made gives way to the wave's own.
  std::error_code folderError;
  std::filesystem::create_directories(outDir, folderError);
  if (!std::filesystem::is_directory(outDir)) outDir = folder;
  if (!outDir.empty() && outDir.back() != '/') outDir += '/';
  std::string base = name;
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  std::vector<std::string> paths;
  for (int32_t i = 0; i < outputs; ++i) {
    char suffix[16] = {};
    // Five channels give "_01", "_02" and "_03", the last one mono. With at most 99 channels there
    // are at most 50 parts, so two digits keep the name order right.
    if (outputs > 1) std::snprintf(suffix, sizeof(suffix), "_%02d", i + 1);
    std::string path = outDir + base + suffix + ".WAV";
    // A wave with a single output would otherwise get its own path back and be truncated by fopen
    // while it is being read.
    if (strcasecmp(path.c_str(), wavePath) == 0) path = outDir + base + suffix + "_import.WAV";
    paths.push_back(path);
  }
  // The first name stands for the whole set, and the one answer covers all parts.
  if (OpenFileExists(paths[0])) {
    char text[800];
    std::snprintf(text, sizeof(text), GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"),
                  paths[0].c_str());
    if (AskTwoChoices(text, 1643, 1583) != 1) {
      CloseFileHandle(file);
      return 0;
    }
  }
  // Room for every output, checked once before the first is made.
  NewProjektParams check;
  InitNewProjektParams(&check);
  check.npp_Type = PROJEKT_MEDIA;
  check.npp_TrackCount = channels;
  check.npp_Sample.sp_Length = static_cast<int32_t>(std::min<int64_t>(frames, kMaxPosition));
  check.npp_Sample.sp_Bits = bits;
  check.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | SF_STEREO;
  check.npp_DirName = outDir.c_str();
  bool room = CheckDiskSpaceForNewProjekt(nullptr, &check) != 0;
  struct statvfs fs {};
  // Counts the real sample bytes plus 4096 for each part: a million frames of six 16-bit channels
  // need 12,000,000 + 3 * 4096 = 12,012,288 bytes. If the volume cannot be queried, the first
  // check's result stands.
  if (room && statvfs(outDir.c_str(), &fs) == 0 &&
      static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize < static_cast<uint64_t>(frames) * frameSize + 4096u * outputs)
    room = false;
  if (!room) {
    CloseFileHandle(file);
    return 0;
  }
  std::vector<FILE*> outs;
  bool ok = true;
  for (int32_t i = 0; i < outputs && ok; ++i) {
    // The last part is mono when its second channel does not exist: with five channels, part index
    // 2 tests 5 < 5.
    int32_t outChannels = (i * 2 + 1 < channels) ? 2 : 1;
    FILE* f = fopen(paths[i].c_str(), "wb");
    if (!f) ok = false;
    else {
      // The sizes are worked out from the frame count before any sample is copied, so the header
      // is not visited again.
      WriteSplitHeader(f, tag, outChannels, rate, bits,
                       static_cast<uint32_t>(std::min<int64_t>(frames * outChannels * bytes, 0xFFFFFFFEll)));
      outs.push_back(f);
    }
  }
  if (ok) {
    const int64_t blockFrames = std::max<int64_t>(1, kSplitBufferBytes / (int64_t{bytes} * 2));
    std::vector<uint8_t> in(static_cast<size_t>(blockFrames * frameSize));
    std::vector<uint8_t> out(static_cast<size_t>(blockFrames * 2 * bytes));
    for (int64_t done = 0; done < frames && ok;) {
      int64_t n = std::min(blockFrames, frames - done);
      LONG want = static_cast<LONG>(n * frameSize);
      // A file that ends before its stated data length fails the whole split rather than giving
      // shortened parts.
      if (mmioRead(file, reinterpret_cast<HPSTR>(in.data()), want) != want) {
        ok = false;
        break;
      }
      for (int32_t i = 0; i < outputs && ok; ++i) {
        int32_t outChannels = (i * 2 + 1 < channels) ? 2 : 1;
        size_t pairBytes = static_cast<size_t>(outChannels * bytes);
        // Picks one channel pair out of each interleaved frame. With six 24-bit channels a frame
        // has 18 bytes, and part index 1 takes the 6 bytes from offset 6. The mono part copies
        // half as much, but its offset still counts in pairs.
        for (int64_t f = 0; f < n; ++f)
          std::memcpy(&out[static_cast<size_t>(f) * pairBytes], &in[static_cast<size_t>(f * frameSize + i * 2 * bytes)],
                      pairBytes);
        if (fwrite(out.data(), 1, static_cast<size_t>(n) * pairBytes, outs[i]) != static_cast<size_t>(n) * pairBytes)
          ok = false;
      }
      done += n;
    }
  }
  for (size_t i = 0; i < outs.size(); ++i) {
    int32_t outChannels = (static_cast<int32_t>(i) * 2 + 1 < channels) ? 2 : 1;
    // Writes the pad byte the header's RIFF size has already counted, as for a mono 8-bit part of
    // odd length.
    if ((frames * outChannels * bytes) & 1) fputc(0, outs[i]);
    // Buffered samples may reach the disk only here, so a failed close counts as a failed write.
    if (fclose(outs[i]) != 0) ok = false;
  }
  CloseFileHandle(file);
  if (!ok) {
    // The set is kept whole or not at all, and the files are closed before they are deleted.
    for (const std::string& p : paths) std::remove(p.c_str());
    return 0;
  }
  ProjektInfo* firstMade = nullptr;
  int32_t made = 0;
  for (const std::string& p : paths) {
    ForgetFileTypeCache();
    ProjektInfo* media = OpenSampleFileByType(p.c_str(), 0, SAMPLE_KIND_MEDIA, SAMPLE_OPEN_QUIET);
    if (!media) continue;
    // Ties the part to its wave for CollectSplitProjekts; without it every open of the wave would
    // split it again. The original file name is left alone, because the wave's path there would
    // shut the part out.
    SafeStrCopy(media->pi_SourceFileName, wavePath, kProjektPathSize);
    if (!firstMade) firstMade = media;
    ++made;
  }
  if (first) *first = firstMade;
  if (count) *count = made;
  return 0;
}

namespace {

// A file counts as on CD on a CD-ROM volume, and as a wave on the network.
bool MediaOpenOnCD(const char* path) {
  if (IsCDROMPath(path)) return true;
  const char* dot = std::strrchr(path, '.');
  return dot && strcasecmp(dot, ".WAV") == 0 && ClearReadOnlyOnNetworkFile(path);
}

// A video on CD is read from a copy in the program's copy folder, so the
// disc can leave the drive; the project still names the disc's file.
ProjektInfo* OpenVideoCopyFromCD(const char* path, int32_t type, ProjektInfo* movie) {
  char copy[kProjektPathSize] = {};
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  GetProgramFolder(7, nullptr, folder, sizeof(folder), 0);
  char discFolder[kProjektPathSize] = {};
  SplitFolderAndFileName(path, discFolder, name);
  std::snprintf(copy, sizeof(copy), "%s%s%s", folder, folder[0] && folder[std::strlen(folder) - 1] != '/' ? "/" : "",
                name);
  // The name buffer is handed over to be settled here, so the lookup and the copy must come after
  // it.
  if (!ChooseVobCopyFileName(copy, path)) return nullptr;
  if (ProjektInfo* loaded = FindLoadedMediaOfFile(copy, false)) return loaded;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), ec);
  // A failed or aborted copy ends the open; the disc's file is not read directly instead.
  if (!CopyFileWithProgress(copy, path, COPY_SEQUENTIAL_SCAN | COPY_ESCAPE_ABORTS, 0)) return nullptr;
  ProjektInfo* media = OpenStreamMediaProjekt(copy, type, movie);
  // The lookup in OpenMediaFileAsProjekt compares source names, so with the disc's path here a
  // second open of the disc file can find this project.
  if (media) SafeStrCopy(media->pi_SourceFileName, path, kProjektPathSize);
  return media;
}

}  // namespace

// Null stands for an empty path, a type that is no media and a file that could not be read or was
// declined. The result may be a project loaded before, so a caller must not change or free it as
// if it were newly made.
ProjektInfo* OpenMediaFileAsProjekt(const char* path, int32_t option, ProjektInfo* movie, bool insertable,
                                    int32_t option2, uint32_t flags, int32_t last) {
  (void)option2;
  (void)last;
  if (!path || !*path) return nullptr;
  const InsertServices& services = GetInsertServices();
  if (services.stopPreview) services.stopPreview();
  // Has to come before the type is asked for, since the file may have changed under the same name.
  ForgetFileTypeCache();
  int32_t type = GetInsertFileType(path);
  if (flags & MEDIA_OPEN_INSERTABLE_BY_TYPE) insertable = IsInsertableFileType(type);
  const bool sound = (option & MEDIA_OPEN_SOUND) != 0;
  const bool wave = type == FT_WAVE;
  const bool discFile = MediaOpenOnCD(path);
  // The flag switches off only the copying and reading-in of disc files; the closing of projects
  // below goes by discFile and happens regardless.
  const bool onCD = !(flags & MEDIA_OPEN_NO_CD_RULE) && discFile;
  if (type == FK_MEDIA && discFile) {
    // Nothing may keep the disc open while the video is read or copied: the
    // smart preview lets go of its objects and every project but the playing
    // one is closed.
    if (services.removeSmartPreviewObjects) services.removeSmartPreviewObjects();
    shell::CloseAllProjekts();
  }
  if (insertable || sound) {
    // Done after the closing above, so a project found here cannot be closed before it is
    // returned. Videos, pictures, titles and MIDI files are sought by their own kind, the rest as
    // sound; with MEDIA_OPEN_SOUND a video's path finds its sound project instead.
    ProjektInfo* loaded = FindLoadedMediaOfFile(path, sound || wave || (type != FK_MEDIA && type != FK_PICTURE &&
                                                                        type != FK_TITLE && type != FK_MIDI));
    if (loaded) return loaded;
  }
  // Leaves before the type is looked at, so a video asked for its sound never reaches the stream
  // reader, and the sound is not adapted to the movie.
  if (sound) return OpenSoundThroughDecoder(path, 0);

  ProjektInfo* media = nullptr;
  if (!wave) {
    switch (type) {
      case FK_PICTURE:
      case FK_TITLE:
      case FK_MIDI:
        return OpenStreamMediaProjekt(path, type, movie);
      case FK_VFX_PLUGIN:
      case FK_3D_TRANSITION:
        return services.createPluginMediaProjekt ? services.createPluginMediaProjekt(path, movie) : nullptr;
      case FK_3D_SERIES:
        // A ".M3D" file renders through its plug-in; a series file is no media.
        if (HasFileExtension(path, ".M3D"))
          return services.createPluginMediaProjekt ? services.createPluginMediaProjekt(path, movie) : nullptr;
        return nullptr;
      case FK_MEDIA:
        if (onCD) return OpenVideoCopyFromCD(path, type, movie);
        media = OpenStreamMediaProjekt(path, type, movie);
        if (media) return media;
        break;  // no reader for its pictures: the file is read for its sound
      // These types are turned away by name, because the default case would hand them to the sound
      // decoder.
      case 0:
      case FK_MOVIE:
      case FK_ALBUM:
      case FK_DISC_ACTION:
      case FT_PROJECT_SHDP:
      case FT_PROJECT_SRAP:
        return nullptr;
      default:
        break;
    }
    media = OpenSoundThroughDecoder(path, 0);
    if (!media) return nullptr;
    media->pi_Flags |= PF_FILES_NOT_OWN;
    // Adaption hands back the project to go on with, which need not be the one passed in.
    if (!(flags & MEDIA_OPEN_NO_ADAPTION)) media = AdaptMediaProjektToMovie(movie, media, MovieTempo(movie));
    return media;
  }

  // A wave of more than two channels is split into stereo files, every channel kept.
  HMMIO probe = OpenFileHandle(path, kOpenRead, FALSE);
  // Stays 0 when the format cannot be read; the file then goes on as an ordinary wave and the
  // loader decides.
  int32_t channels = 0;
  if (probe) {
    int64_t size = 0;
    uint8_t fmt[4] = {};
    if (FindWaveChunk(probe, mmioFOURCC('f', 'm', 't', ' '), &size, false) && size >= 4 &&
        mmioRead(probe, reinterpret_cast<HPSTR>(fmt), 4) == 4)
      channels = OpenLe16(fmt + 2);
    CloseFileHandle(probe);
  }
  if (channels > 2) {
    std::vector<ProjektInfo*> split = CollectSplitProjekts(path);
    // Parts still loaded from an earlier split are used again, without a new question or new
    // files.
    if (!split.empty()) return split.front();
    char folder[kProjektPathSize] = {};
    GetProgramFolder(kFolderSampleData, nullptr, folder, sizeof(folder), 0);
    ProjektInfo* first = nullptr;
    int32_t count = 0;
    SplitMultichannelWave(&first, &count, movie, path, folder);
    // Null when the user kept the existing file, space was short or the split failed; the other
    // parts are reached through CollectSplitProjekts.
    return first;
  }
  if (insertable) {
    char folder[kProjektPathSize] = {};
    char name[kProjektPathSize] = {};
    SplitFolderAndFileName(path, folder, name);
    // The lookup above went by source name; this one looks for a project stored under the wave's
    // name with the HDP extension in the same folder.
    SetExtensionHDP(name, true);
    if (ProjektInfo* loaded = FindMediaProjektByPath(name, folder)) return loaded;
  }
  if (onCD) {
    // Read into a project of its own: nothing keeps reading the disc.
    media = LoadSampleFile(path, (flags & MEDIA_OPEN_QUIET) ? LOAD_SAMPLE_QUIET : 0, flags & MEDIA_OPEN_NO_ADAPTION ? nullptr : movie,
                           MovieTempo(movie));
    if (media) {
      // Both names get the wave's path, which marks the project as the whole wave and not as a
      // part of a split.
      SafeStrCopy(media->pi_SourceFileName, path, kProjektPathSize);
      SafeStrCopy(media->pi_OriginalFileNameForHDP, path, kProjektPathSize);
    }
    return media;
  }
  uint32_t options = 0;
  if (flags & MEDIA_OPEN_QUIET) options |= SAMPLE_OPEN_QUIET;
  if (flags & MEDIA_OPEN_NO_PROGRESS) options |= SAMPLE_OPEN_NO_PROGRESS;
  if (flags & MEDIA_OPEN_PREVIEW) options |= SAMPLE_OPEN_PREVIEW;
  media = OpenSampleFileByType(path, 0, SAMPLE_KIND_MEDIA, options);
  if (!media) return nullptr;
  media->pi_Flags |= PF_FILES_NOT_OWN;
  if (!(flags & MEDIA_OPEN_NO_ADAPTION)) media = AdaptMediaProjektToMovie(movie, media, MovieTempo(movie));
  // The names are written after the adaption, since they must end up on the project that is
  // returned, and there may be none.
  if (media) {
    SafeStrCopy(media->pi_SourceFileName, path, kProjektPathSize);
    SafeStrCopy(media->pi_OriginalFileNameForHDP, path, kProjektPathSize);
  }
  return media;
}
