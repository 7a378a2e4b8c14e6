/*
 * Connects the arrangement model to the media readers. InstallFormatServices makes the import
 * controller and then puts functions from here into the model's service slots, so the model
 * reaches them through function pointers and keeps readers as untyped pointers that are cast back
 * here. The opening functions hand over one reader reference to be kept in a project or track
 * record; the release functions, registered as attachment kinds, give it back and clear the
 * pointer. Calls on an object go through its source project to that project's reader.
 */
#include "formats/services/FormatServices.h"
#include "formats/services/VideoSoundImport.h"

#include "core/samples/SamplePages.h"
#include "formats/audio/AudioReaders.h"
#include "formats/import/FormatMasks.h"
#include "formats/import/ImportController.h"
#include "formats/import/Recognisers.h"
#include "formats/video/FrameAccess.h"
#include "formats/tags/Id3v1Tag.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The result is borrowed: no reference is added, so callers must not release it, and it lasts only
// as long as the project holds its reader.
IJXVideoStream* FormatsProjectReader(ProjektInfo* projekt) {
  return projekt ? static_cast<IJXVideoStream*>(projekt->pi_MediaReader) : nullptr;
}

IJXVideoStream* FormatsObjectReader(PlayListEntry* object) {
  return object ? FormatsProjectReader(object->ple_SourceProjekt) : nullptr;
}

// A heap copy of at most `limit` bytes, as the object's texts are freed.
char* FormatsCopyText(const char* text, size_t limit) {
  // strnlen stops at the limit, so a fixed-width text without a terminating zero is not read past
  // its end.
  const size_t n = strnlen(text, limit);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

// The old text is freed first, so the member ends up null when the copy fails. The size of the
// title field sets the limit for the artist and album texts too.
void FormatsReplaceText(char** member, const char* text) {
  std::free(*member);
  *member = FormatsCopyText(text, sizeof(Id3v1Texts{}.t1_Title) - 1);
}

// The model's import controller services over the program's controller.
int32_t FormatsFindModuleForFile(const char* path, uint8_t module[16], uint32_t mode) {
  iFileImportController* controller = JxGetImportController();
  if (!controller) return 0;
  GUID id{};
  // The model passes the identifier as 16 plain bytes, which need not be aligned like a GUID, so
  // it is copied instead of being read through a cast pointer.
  if (module) std::memcpy(&id, module, sizeof id);
  const LONG type = controller->FindModuleForFile(path, &id, mode);
  // The caller's bytes change only when a type was found; a result of 0 or less leaves them as
  // they came in.
  if (module && type > 0) std::memcpy(module, &id, sizeof id);
  return type;
}

int32_t FormatsGetModuleFlags(const uint8_t module[16], uint32_t* firstWord, uint32_t* flags) {
  iFileImportController* controller = JxGetImportController();
  if (!controller || !module) return E_FAIL;
  GUID id{};
  std::memcpy(&id, module, sizeof id);
  DWORD first = 0, moduleFlags = 0;
  const HRESULT hr = controller->GetModuleFlags(&id, &first, &moduleFlags);
  // Another success code, such as S_FALSE, is handed back like a failure, with both outputs
  // untouched.
  if (hr == S_OK) {
    if (firstWord) *firstWord = first;
    if (flags) *flags = moduleFlags;
  }
  return hr;
}

// The model hands the reader as it keeps it in the track's file record.
int32_t FormatsReadSampleDecoder(void* reader, void* buffer, int64_t framePosition, uint32_t byteCount) {
  if (!buffer || framePosition < 0) return 0;
  return ReadSampleDecoder(static_cast<IJXVovorAudioReader*>(reader), buffer, framePosition, byteCount);
}

// The picture stream of a video file: the reader stays open, one reference
// handed to the media project. Only video files qualify; a file whose reader
// finds no pictures is left to the decoding reader for its sound.
bool FormatsOpenMediaStream(const char* path, int32_t typeCode, MediaStreamInfo* info) {
  iFileImportController* controller = JxGetImportController();
  if (!controller || !path || !info || typeCode != JX_TYPE_VIDEO) return false;
  IJXVideoStream* stream = nullptr;
  if (controller->CreateReaderForFile(path, typeCode, IID_IJXVideoStream, reinterpret_cast<void**>(&stream)) != S_OK ||
      !stream)
    return false;
  VideoStreamInfo streamInfo{};
  streamInfo.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  LONGLONG duration = 0;
  if (stream->Open(path, nullptr, 0) != S_OK || stream->GetStreamInfo(&streamInfo) != S_OK) {
    stream->Release();
    return false;
  }
  // The size is the distance between the edges: left 10 and right 650 give a width of 640. An
  // empty or reversed rectangle counts as no picture, and the reader is given back.
  const int32_t width = streamInfo.vsi_Frame.right - streamInfo.vsi_Frame.left;
  const int32_t height = streamInfo.vsi_Frame.bottom - streamInfo.vsi_Frame.top;
  if (width <= 0 || height <= 0) {
    stream->Release();
    return false;
  }
  // A missing duration does not refuse the file; it is reported as 0.
  if (stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &duration) != S_OK || duration < 0) duration = 0;
  info->msi_Kind = SF_VIDEO;
  info->msi_DurationMs = duration;
  info->msi_Width = width;
  info->msi_Height = height;
  info->msi_FrameRate = streamInfo.vsi_FrameRate;
  // The reference from CreateReaderForFile moves into the information block here, so this path has
  // no Release while the failing ones after creation do.
  info->msi_Reader = stream;
  return true;
}

// The decoding reader of a file's sound: its format into the import file
// information, the reader (one reference) for the track's file record.
bool FormatsOpenDecodingReader(const char* path, void** readerState, intptr_t* readerValue) {
  if (!path || !readerState || !readerValue) return false;
  IJXVovorAudioReader* reader = nullptr;
  JxImportFileInfo info;
  if (!OpenMP3ReaderForFile(path, &reader, &info, nullptr, 0) || !reader) return false;
  // Checked before the import file information is written, so a file without a usable format
  // leaves the record as it was.
  if (info.channels == 0 || info.sampleRate == 0) {
    reader->Release();
    return false;
  }
  // The single fields are set after this call, so that the file's own values stand over whatever
  // it puts there.
  InitIFIFormat(info.typeCode, info.lengthBytes);
  IFIRecord.ifi_Channels = static_cast<int32_t>(info.channels);
  IFIRecord.ifi_Bits = static_cast<int32_t>(info.bitsPerSample);
  IFIRecord.ifi_SampleRate = static_cast<int32_t>(info.sampleRate);
  IFIRecord.ifi_BytesPerSample = static_cast<int32_t>(info.bytesPerSample);
  IFIRecord.ifi_Flags = info.flags;
  *readerState = reader;
  *readerValue = 0;
  return true;
}

void FormatsReleaseMediaInterface(void* unknown) {
  if (unknown) static_cast<IUnknown*>(unknown)->Release();
}

// Without the video engine a project's video holds only its reader.
void FormatsFreeProjektReader(ProjektInfo* projekt) {
  if (!projekt) return;
  FormatsReleaseMediaInterface(projekt->pi_MediaReader);
  // Cleared so that a second call finds null and does not give back the same reference twice.
  projekt->pi_MediaReader = nullptr;
}

}  // namespace

HRESULT GetObjectVideoFrame(ProjektInfo* projekt, int64_t timeMs, IJXVideoFrame** frame, int32_t flags, const char* file,
                            long line) {
  // The out pointer is cleared before the other checks, so a caller sees a null frame on each
  // early error except the one where there is no out pointer to clear.
  if (!frame) return E_POINTER;
  *frame = nullptr;
  if (!projekt) return E_POINTER;
  IJXVideoStream* reader = FormatsProjectReader(projekt);
  if (!reader) return E_INVALIDARG;
  // Times before the start ask for time 0: -40 becomes 0, while 40 stays 40.
  return GetObjectVideoFrame(reader, timeMs < 0 ? 0 : timeMs, frame, static_cast<DWORD>(flags), file,
                             static_cast<int>(line));
}

HRESULT GetObjectVideoFrame(PlayListEntry* object, int64_t timeMs, IJXVideoFrame** frame, int32_t flags,
                            const char* file, long line) {
  if (!object) {
    if (frame) *frame = nullptr;
    return E_POINTER;
  }
  return GetObjectVideoFrame(object->ple_SourceProjekt, timeMs, frame, flags, file, line);
}

int32_t GetSourceMediaKind(ProjektInfo* projekt) {
  IJXVideoStream* reader = FormatsProjectReader(projekt);
  return reader ? static_cast<int32_t>(GetSourceMediaKind(reader)) : 0;
}

// The sound is judged by asking the video reader for its audio interface. That adds a reference,
// which is released before the answer, so the project's reader is left as it was. The second
// parameter has no effect.
int32_t GetVideoSoundMode(ProjektInfo* projekt, int32_t) {
  IJXVideoStream* reader = FormatsProjectReader(projekt);
  if (!reader) return 0;
  IJXVovorAudioReader* audio = nullptr;
  if (reader->QueryInterface(IID_IJXVovorAudioReader, reinterpret_cast<void**>(&audio)) != S_OK || !audio) return -1;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  const bool usable = audio->GetAudioInfo(&info) == S_OK && info.dwChannels > 0 && info.dwSampleRate > 0;
  audio->Release();
  return usable ? 1 : -1;
}

// Ends only the frame reading; the reader stays open and the project keeps its reference.
void ResetObjectPlaybackState(PlayListEntry* object) {
  if (IJXVideoStream* reader = FormatsObjectReader(object)) reader->EndFrameRead();
}

void EndSourceRead(PlayListEntry* object) {
  if (IJXVideoStream* reader = FormatsObjectReader(object)) reader->EndFrameRead();
}

// Clearing the pointer lets both OpenSampleDecoder and the track's attachment release call this,
// in either order, without releasing a reader twice.
void ReleaseFileReaderState(SampleInfo* track) {
  if (!track || !track->si_Extension) return;
  FileSampleRecord* record = track->si_Extension;
  if (auto* reader = static_cast<IJXVovorAudioReader*>(record->fsi_ReaderState)) {
    reader->Close();
    reader->Release();
  }
  record->fsi_ReaderState = nullptr;
}

int32_t OpenSampleDecoder(ProjektInfo* projekt, SampleInfo* sample, const char* name, void*) {
  if (!sample || !sample->si_Extension || !name || !*name) return 0;
  // The old reader goes before the new file is tried, so a failed open leaves the track without a
  // reader.
  ReleaseFileReaderState(sample);
  IJXVovorAudioReader* reader = nullptr;
  if (!OpenMP3ReaderForFile(name, &reader, nullptr, nullptr, 0) || !reader) return 0;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  if (reader->GetAudioInfo(&info) != S_OK) {
    reader->Release();
    return 0;
  }
  // The file decides how long the track is: a project made from an older
  // reading of the file follows it.
  const int64_t channels = sample->si_Channels > 0 ? sample->si_Channels : static_cast<int64_t>(info.dwChannels);
  // The track's length counts the samples of all channels together, the reader's counts frames:
  // 1000 frames in stereo are 2000. The track's channel count comes first, and the file's stands
  // in when the track has none.
  const int64_t elements = info.llLength * channels;
  // A file that reports no length leaves the track's length alone, and so does a call without a
  // project.
  if (projekt && elements > 0 && elements != sample->si_Length) sample->si_Length = elements;
  reader->BeginAudioRead(0, 0);
  sample->si_Extension->fsi_ReaderState = reader;
  return 1;
}


// The three texts are replaced together, also by empty ones; without a tag the object keeps what
// it had.
void ReadId3v1TagIntoObject(const char* path, PlayListEntry* object) {
  if (!path || !object) return;
  Id3v1Texts texts{};
  if (!ReadId3v1Tag(path, &texts)) return;
  FormatsReplaceText(&object->ple_InfoFileName, texts.t1_Title);
  FormatsReplaceText(&object->ple_InfoArtist, texts.t1_Artist);
  FormatsReplaceText(&object->ple_InfoTitle, texts.t1_Album);
}

void InstallFormatServices() {
  // Made first, because the functions registered below fetch the controller at each call and
  // answer with a failure or 0 while there is none.
  CreateImportController();

  // The object description length of project files belongs to the project
  // files, which fill it themselves.
  ImportControllerServiceSlot().Update([](ImportControllerServices& import) {
    import.findModuleForFile = FormatsFindModuleForFile;
    import.getModuleFlags = FormatsGetModuleFlags;
  });

  SampleDecoderServiceSlot().Update([](SampleDecoderServices& decoder) {
    decoder.openSampleDecoder = OpenSampleDecoder;
    decoder.readSampleDecoder = FormatsReadSampleDecoder;
  });

  // A track's decoding reader goes with its data; a project's reader with
  // the project, unless a video engine that frees more registered its own.
  RegisterAttachmentKind(AttachmentKind<SampleInfo>{kFileReaderStateAttachment, nullptr, nullptr, ReleaseFileReaderState});
  // A result below 0 means that no such kind is registered yet. The test comes first so that a
  // video engine's release function, registered earlier, is not replaced by this simpler one.
  if (FindAttachmentKind<ProjektInfo>(kMediaReaderAttachment) < 0)
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{kMediaReaderAttachment, nullptr, nullptr, FormatsFreeProjektReader});

  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.openMediaStream = FormatsOpenMediaStream;
    insert.openDecodingReader = FormatsOpenDecodingReader;
    insert.importVideoSoundToHDP = [](const char* videoPath, ProjektInfo* movie, ProjektInfo* videoProjekt,
                                      ProjektInfo** soundProjekt, const char* folder) {
      return ImportVideoSoundToHDP(videoPath, 0, 0, movie, videoProjekt, soundProjekt, 0, folder, nullptr);
    };
  });
}

int MatchesSelectedFormat(const ProjektInfo* projekt) {
  if (!projekt) return 0;
  std::string path;
  // The path fields have a fixed size, and strnlen keeps the copy inside them even when a name
  // fills the whole field.
  if (projekt->pi_SourceFileName[0]) path.assign(projekt->pi_SourceFileName, strnlen(projekt->pi_SourceFileName, kProjektPathSize));
  else if (projekt->pi_OriginalFileName[0])
    path.assign(projekt->pi_OriginalFileName, strnlen(projekt->pi_OriginalFileName, kProjektPathSize));
  else if (projekt->pi_FileName[0]) {
    path.assign(projekt->pi_DirName, strnlen(projekt->pi_DirName, kProjektPathSize));
    // The directory "Media" and the file "a.mp3" give "Media/a.mp3". A directory already ending in
    // either slash gets no second one, and an empty directory leaves the bare file name.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path.append(projekt->pi_FileName, strnlen(projekt->pi_FileName, kProjektPathSize));
  }
  iFileImportController* controller = JxGetImportController();
  if (path.empty() || !controller) return 0;
  // Only the type code is wanted, so no place for the module identifier is given. A code of 0 or
  // less answers 0 without asking the selected-format mask.
  const LONG typeCode = controller->FindModuleForFile(path.c_str(), nullptr, 0);
  return typeCode > 0 ? MatchesSelectedFormatType(typeCode) : 0;
}
