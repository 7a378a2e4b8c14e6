/*
 * Readies the target projects for a sound recording and, when it stops, turns what was recorded
 * into a numbered take or rolls it back. PrepareRecordingTargets checks or creates a media project
 * for each used side, may add a movie, and stores the starting lengths in the AudioInputUnit.
 * FinishTake works from those stored values, so it does nothing unless the unit was prepared
 * first. A kept take gets its marks in the media project and, when recording into a movie, a place
 * there found by FindTakeTargetTrack and FindTakePosition and cleared by PunchInClearRange. The
 * remaining functions find free file names and read take numbers out of names.
 */
#include "capture/recordbex/RecordTakes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/geometry/ViewGeometry.h"
#include "capture/recordbex/RecordBex.h"
#include "capture/recordbex/RecordWindow.h"
#include "core/files/FileHandles.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/Mmio.h"
#include "platform/win/Volumes.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

// Only the file name part is used by PrepareRecordingTargets, without folder or extension; while
// it is empty, new targets are called "Take".
char RecordFileName[260] = "";
// File name of the movie that PrepareRecordingTargets creates when takes go into a movie and the
// unit has none yet.
char RecordArrangementFileName[260] = "NEW.lrf";

namespace {

// Read afresh at each call, so an option changed during a recording already counts when FinishTake
// runs.
uint32_t Options() { return InitialSettings.flags; }
bool IntoMovie() { return (Options() & OPTION_RECORD_INTO_MOVIE) != 0; }

// Length of the take crossfade in the arrangement's own time units: 10 ms at 44100 periods gives
// 441. Zero, also returned for a null arrangement or with the switch off, makes the callers cut
// hard instead of fading.
int32_t Crossfade(const ProjektInfo* arrangement) {
  if (!arrangement || !(arrangement->pi_PlaySwitches & PLAY_TAKE_CROSSFADE)) return 0;
  return static_cast<int32_t>(arrangement->pi_Periods * ProgramSettings.TakeCrossfadeMs * 0.001);
}

// Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
bool FileExists(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Whether the name is free: no file of that name with ".WAV" in the capture
// folder and no loaded media project of the candidate's name.
bool NameIsFree(const char* candidate) {
  // The folder is joined to the name without a separator, so GetProgramFolder has to deliver it
  // with one at its end. The candidate's own folder and extension play no part in the file check:
  // an ".HDP" candidate is also refused when the capture folder holds a ".WAV" of that name.
  char capture[MAX_PATH] = "";
  GetProgramFolder(kFolderCapture, nullptr, capture, sizeof(capture), 0);
  char name[MAX_PATH] = "";
  SplitPath(candidate, nullptr, nullptr, name, nullptr);
  char check[MAX_PATH * 2];
  std::snprintf(check, sizeof(check), "%s%s.WAV", capture, name);
  return !FileExists(check) && !FindProjektByFileName(candidate, PROJEKT_LIST_MEDIA);
}

// Counts by walking the list, so the cost grows with the number of tracks.
int32_t TrackCount(ProjektInfo* projekt) {
  int32_t count = 0;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node)) ++count;
  return count;
}

}  // namespace

// Reads the number behind a leading "take" in any case: "Take12" and "take 12" give 12, "Take3b"
// gives 3. Null, shorter or other names, and "Take" alone, give 0, which callers treat as no
// number. The length test has to come before the four characters are compared.
int32_t TakeNumberOfText(const char* name) {
  if (!name || std::strlen(name) < 4) return 0;
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != "take"[i]) return 0;
  return static_cast<int32_t>(std::strtol(name + 4, nullptr, 10));
}

int32_t TakeNumberOfName(const PlayListEntry* entry) { return entry ? TakeNumberOfText(entry->ple_Name) : 0; }
int32_t TakeNumberOfName(const MarkerListEntry* marker) { return marker ? TakeNumberOfText(marker->mle_Name) : 0; }

// Looks through ranges, markers and the objects on the tracks, since a take's name can stand in
// each of them. Returns 0 for a null project or one without takes, so that the result plus one is
// the next number.
int32_t FindHighestTakeNumber(ProjektInfo* projekt) {
  if (!projekt) return 0;
  int32_t highest = 0;
  for (MinNode* node = FirstNode(&projekt->pi_RangeList); node; node = NextNode(node))
    highest = std::max(highest, TakeNumberOfName(ObjectOfNode(node)));
  for (MinNode* node = FirstNode(&projekt->pi_CursorList); node; node = NextNode(node))
    highest = std::max(highest, TakeNumberOfName(reinterpret_cast<MarkerListEntry*>(node)));
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node; node = NextNode(node))
    for (PlayListEntry* object = FirstObject(TrackOfNode(node)); object; object = NextObject(object))
      highest = std::max(highest, TakeNumberOfName(object));
  return highest;
}

// Replaces name, which must have room for MAX_PATH characters, by a full path that NameIsFree
// accepts. A given name is the starting point; an empty one falls back to the project's file name
// plus a track number in hexadecimal. The extension follows bit 2 of formatFlags, whatever
// extension the name had.
void MakeFreeRecordFileName(ProjektInfo* projekt, char* name, int32_t trackNumber, uint32_t formatFlags) {
  if (!projekt || !name) return;
  // Ends as the smaller of trackNumber and the project's track count, so a number past the last
  // track is held at the count. With 10, the project name "Song" becomes "Songa".
  int32_t counted = 0;
  int32_t index = 0;
  for (MinNode* node = FirstNode(&projekt->pi_SampleInfoList); node && index < trackNumber;
       node = NextNode(node), ++index)
    ++counted;
  const char* source = name[0] ? name : projekt->pi_FileName;
  char drive[MAX_PATH] = "", folder[MAX_PATH] = "", part[MAX_PATH] = "";
  SplitPath(source, drive, folder, part, nullptr);
  char base[MAX_PATH];
  if (name[0])
    std::snprintf(base, sizeof(base), "%s", part);
  else
    std::snprintf(base, sizeof(base), "%s%lx", part, static_cast<unsigned long>(counted));
  const char* extension = (formatFlags & 2) ? ".HDP" : ".WAV";
  char candidate[MAX_PATH * 3];
  std::snprintf(candidate, sizeof(candidate), "%s%s%s%s", drive, folder, base, extension);
  if (NameIsFree(candidate)) {
    std::snprintf(name, MAX_PATH, "%s", candidate);
    return;
  }
  // A trailing number: the first position from which the rest reads as a
  // decimal number, "-" and blanks skipped.
  int32_t counter = 0;
  // The name is taken, so it is split into a stem and a three-digit counter. "Take1004" has its
  // number at position 4: the counter becomes 5 and the stem "Take1", which makes "Take1005" the
  // next candidate. A name without a number, such as "Voice", goes on as "Voice1000".
  const size_t length = std::strlen(base);
  size_t at = length;
  for (size_t i = 0; i < length; ++i) {
    if (base[i] == '-' || base[i] == ' ') continue;
    bool digits = true;
    for (size_t j = i; j < length; ++j)
      if (!std::isdigit(static_cast<unsigned char>(base[j]))) digits = false;
    if (digits) {
      at = i;
      break;
    }
  }
  char stem[MAX_PATH * 2];
  if (at < length) {
    long number = std::strtol(base + at, nullptr, 10);
    base[at] = '\0';
    // A number below 1000 has no counter part yet, so only its first digit stays in the stem:
    // "Take12" becomes the stem "Take1" and counting starts at "Take1000".
    if (number < 1000) {
      while (number >= 10) number /= 10;
    } else {
      counter = static_cast<int32_t>(number % 1000) + 1;
      number /= 1000;
    }
    std::snprintf(stem, sizeof(stem), "%s%ld", base, number);
  } else {
    std::snprintf(stem, sizeof(stem), "%s1", base);
  }
  for (; counter <= 999; ++counter) {
    std::snprintf(candidate, sizeof(candidate), "%s%s%s%03ld%s", drive, folder, stem, static_cast<long>(counter),
                  extension);
    if (NameIsFree(candidate)) break;
  }
  std::snprintf(name, MAX_PATH, "%s", candidate);
}

void ResetRecordFileName(ProjektInfo* projekt, char* name, int32_t trackNumber, uint32_t formatFlags) {
  if (!name) return;
  // Emptying the name first makes MakeFreeRecordFileName start from the project's file name rather
  // than from the previous recording's.
  name[0] = '\0';
  MakeFreeRecordFileName(projekt, name, trackNumber, formatFlags);
}

// Returns true only when each used side has a target project and its starting state is stored in
// the unit. On refusal the user mostly gets a message, but a target of 24 bits or more is turned
// down silently. FinishTake later relies on the values stored here.
bool PrepareRecordingTargets(AudioInputUnit* unit, int32_t /*unused*/, ProjektInfo* recordingProjekt) {
  if (!unit || !recordingProjekt) return false;
  unit->aiu_RecordStart = recordingProjekt->pi_RangeInfo.ri_Left;
  const int32_t rate = (Options() & OPTION_RESAMPLE_TO_44K) ? 44100 : unit->aiu_SampleRate;
  for (int32_t side = 0; side < unit->aiu_TrackCount && side < 2; ++side) {
    if (!unit->aiu_Used[side]) continue;
    // A side that already has a project keeps it, and the new take is added behind what it holds.
    // It must be unlocked, not in use by another recording, and of the same recording format.
    if (ProjektInfo* target = unit->aiu_Projekt[side]) {
      if (target->pi_Flags & PF_READ_ONLY_DATA) {
        ShowMessage("The project is locked and cannot be recorded into.");
        return false;
      }
      if (target->pi_Flags & PF_RECORD_TARGET) {
        ShowMessage("The file is already beeing used for recording.");
        return false;
      }
      SampleInfo* first = FirstTrack(target);
      if (first && first->si_Bits >= 24) return false;
      // These bits are masked out on both sides of the comparison, so a difference in them alone
      // does not count as another format.
      const uint32_t ignored = 0x200 | SF_WAVE;
      if ((target->pi_CreateFlags & ~ignored) != (unit->aiu_RecordFlags & ~ignored)) {
        if (RecordWindow) RecordWindow->AskModeChange(target, unit->aiu_RecordFlags);
        return false;
      }
      // Marks the project as taken until FinishTake clears the flag; while it is set, the test
      // above refuses the project as a target.
      target->pi_Flags |= PF_RECORD_TARGET;
      continue;
    }
    char folder[MAX_PATH] = "";
    GetProgramFolder(kFolderCapture, nullptr, folder, sizeof(folder), 0);
    // Only a recording to disc needs the capture folder to be writable and present; one kept in
    // memory skips both steps.
    if (unit->aiu_RecordFlags & RECORD_HD) {
      // A disc cannot take the recording's wave file.
      if (GetDriveType(folder) == DRIVE_CDROM) {
        char text[MAX_PATH + 160];
        std::snprintf(text, sizeof(text),
                      GetResStringOrDefault(1036, "You cannot write to a CD ROM directory (\"%s\")\nPlease choose a new "
                                                  "Wave File Path."),
                      folder);
        ShowMessage(text);
        return false;
      }
      // The overload with an error code is used so that a folder that cannot be made does not
      // raise a filesystem exception here.
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
    }
    char fileName[MAX_PATH] = "";
    SplitPath(RecordFileName, nullptr, nullptr, fileName, nullptr);
    if (!fileName[0]) std::snprintf(fileName, sizeof(fileName), "Take");
    char projectName[MAX_PATH + 8];
    std::snprintf(projectName, sizeof(projectName), "%s%s", fileName,
                  (unit->aiu_RecordFlags & RECORD_HD) ? ".HDP" : ".RAP");
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_DirName = folder;
    params.npp_FileName = projectName;
    params.npp_SampleRate = rate;
    params.npp_BPM = 120.0;
    params.npp_Value = 384;
    params.npp_Sample.sp_Length = 0;
    params.npp_Sample.sp_Bits = unit->aiu_Bits;
    params.npp_Sample.sp_Flags = unit->aiu_RecordFlags | ((unit->aiu_RecordFlags & RECORD_HD) ? SF_WAVE : 0);
    ProjektInfo* created = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!created) {
      ShowMessage("Cannot open new project");
      return false;
    }
    // The wave file carries the same base name as the project: "Take.HDP" goes with "Take.WAV" in
    // the capture folder.
    std::snprintf(created->pi_OriginalFileNameForHDP, kProjektPathSize, "%s%s.WAV", folder, fileName);
    std::snprintf(created->pi_SourceFileName, kProjektPathSize, "%s", created->pi_OriginalFileNameForHDP);
    created->pi_Flags |= PF_RECORD_TARGET;
    unit->aiu_Projekt[side] = created;
  }
  // FinishTake tests this bit and clears it, so one preparation is good for one finished take.
  unit->aiu_StateBits |= AIU_PREPARED_FOR_RECORDING;
  if (IntoMovie() && recordingProjekt->pi_Type == PROJEKT_MOVIE) {
    unit->aiu_Arrangement = recordingProjekt;
    unit->aiu_RecordStart = recordingProjekt->pi_RangeInfo.ri_Left;
  } else if (IntoMovie() && !unit->aiu_Arrangement) {
    // A movie of its own receives the takes, made as the new-window command
    // makes one (with a window where the program has them).
    char folder[MAX_PATH] = "";
    GetProgramFolder(kFolderMovie, nullptr, folder, sizeof(folder), 0);
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MOVIE;
    // A single input track without RECORD_STEREO_ONE_TRACK still gets a movie of two tracks;
    // FindTakePosition and FinishTake work with track index 1, the second one. Otherwise the movie
    // has as many tracks as the unit.
    params.npp_TrackCount =
        unit->aiu_TrackCount == 1 && !(unit->aiu_RecordFlags & RECORD_STEREO_ONE_TRACK) ? 2 : unit->aiu_TrackCount;
    params.npp_DirName = folder;
    params.npp_FileName = RecordArrangementFileName;
    params.npp_SampleRate = rate;
    params.npp_BPM = 120.0;
    params.npp_Value = 384;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    const InsertServices& insert = InsertServiceSlot().Get();
    ProjektInfo* movie = insert.createProjektInNewWindow ? insert.createProjektInNewWindow(&params)
                                                         : CreateProjekt(&params, 0);
    if (!movie) {
      ShowMessage("Cannot open new project");
      return false;
    }
    // The movie runs at the rate given to newly created targets, so positions in those need no
    // conversion.
    movie->pi_Periods = rate;
    movie->pi_Flags2 |= PF2_RECORD_WINDOW;
    SetActiveViewFlags(movie);
    InitProjektViewGeometry(movie);
    unit->aiu_Arrangement = movie;
  }
  // Stores where each target stands before recording. The saved length and sample size stay as
  // they are for the roll-back, while the running length and sample count start equal to them and
  // are the values FinishTake later reads as the end of the take.
  for (int32_t side = 0; side < 2; ++side) {
    if (!unit->aiu_Used[side] || !unit->aiu_Projekt[side]) continue;
    ProjektInfo* target = unit->aiu_Projekt[side];
    SampleInfo* track = FirstTrack(target);
    unit->aiu_Track[side] = track;
    unit->aiu_OverviewSample[side] = track ? track->si_Overview : nullptr;
    const int64_t stereo = track && track->si_Channels == 2 ? 2 : 1;
    // Counts two bytes per sample and channel: a stereo target of size 1000 starts at 4000 bytes.
    // The overview position is one 128th of that, rounded down to an even number: 4000 / 128 is
    // 31, which becomes 30.
    unit->aiu_ByteCount[side] = 2 * static_cast<int64_t>(target->pi_Size) * stereo;
    unit->aiu_OverviewPosition[side] = (unit->aiu_ByteCount[side] / 128) & ~1LL;
    unit->aiu_RunningLength[side] = unit->aiu_SavedLength[side] = target->pi_Size;
    unit->aiu_SampleCount[side] = unit->aiu_SavedSampleSize[side] = track ? track->si_Length : 0;
    // Stays null unless the recording goes to disc and the first track has a level 0 overview with
    // a file record of its own.
    unit->aiu_OverviewFile[side] = nullptr;
    if ((unit->aiu_RecordFlags & RECORD_HD) && track && track->si_OverviewLevel == 0 && track->si_Overview &&
        track->si_Overview->si_Extension)
      unit->aiu_OverviewFile[side] = track->si_Overview->si_Extension->fsi_File;
  }
  // Set as the last step; FinishTake returns at once while it is null.
  unit->aiu_RecordingProjekt = recordingProjekt;
  return true;
}

// Makes room for a take on trackCount tracks from firstTrack on, counted from 0. Objects starting
// in the span are removed or begin later, and one reaching across it is split in two. With a
// crossfade, the remaining pieces overlap the span's edges by half the fade.
void PunchInClearRange(ProjektInfo* arrangement, int32_t firstTrack, int32_t trackCount, int32_t start,
                       int32_t takeStart, int32_t takeEnd) {
  if (!arrangement) return;
  const int32_t d = Crossfade(arrangement);
  const int32_t half = d / 2;
  // End of the span in the arrangement. FinishTake passes the span inset by half a crossfade at
  // both ends: for a take at 10000 of length 5000 with d = 400, start is 10200, takeStart 200 and
  // takeEnd 4800, so f is 14800.
  const int32_t f = start - takeStart + takeEnd;
  int32_t index = 0;
  for (MinNode* node = FirstNode(&arrangement->pi_SampleInfoList); node; node = NextNode(node), ++index) {
    if (index < firstTrack) continue;
    if (index >= firstTrack + trackCount) break;
    SampleInfo* track = TrackOfNode(node);
    PlayListEntry* object = FirstObject(track);
    while (object) {
      // Fetched before the object is touched, because it may be taken off the track below.
      PlayListEntry* next = NextObject(object);
      const int32_t objectStart = object->ple_StartZeit;
      const int32_t objectEnd = object->ple_EndZeit;
      // The span is widened by one crossfade on both sides, so an object that would stick out by
      // no more than a fade's length goes entirely.
      if (objectStart >= start - d && objectStart < f + d) {
        if (objectEnd <= f + d) {
          RemoveObjectFromTrack(track, object);
        } else if (d > 0) {
          // Puts the object's start half a fade before f, so the fade is centred on it: with f =
          // 14800 and d = 400 the object starts at 14600 and fades in until 15000. The start
          // sample moves by the same amount, which keeps the audible material in its place.
          const int32_t shift = f - objectStart - half;
          object->ple_StartZeit += shift;
          object->ple_StartSample += shift;
          object->ple_StartOffset = d;
          object->ple_Flags |= PLE_TAKE_FADE;
        } else {
          MoveObjectStart(object, f - objectStart, arrangement);
        }
      } else if (objectStart < start - d && objectEnd > f) {
        PlayListEntry* second = SplitObjectOnTrack(track, object, start);
        if (second && d > 0) {
          // The piece before the take runs on half a fade past the split, and the piece behind it
          // starts half a fade before f. An object from 5000 to 20000, with start 10200, f 14800
          // and d 400, leaves 5000 to 10400 and 14600 to 20000.
          object->ple_EndZeit += half;
          object->ple_EndSample += half;
          object->ple_EndOffset = d;
          const int32_t shift = (f - half) - second->ple_StartZeit;
          second->ple_StartZeit += shift;
          second->ple_StartSample += shift;
          second->ple_StartOffset = d;
          second->ple_Flags |= PLE_TAKE_FADE;
        } else if (second) {
          MoveObjectStart(second, f - second->ple_StartZeit, arrangement);
        }
        // Goes on behind the second piece. With a crossfade its new start lies inside the widened
        // span, so a visit of its own could remove it.
        next = second ? NextObject(second) : next;
      }
      object = next;
    }
  }
}

void ShowProjektWindowAfterTake(ProjektInfo* projekt) {
  if (!projekt) return;
  // A minimised window of the project comes back to show the take.
  const auto* frame = static_cast<const CWnd*>(projekt->pi_Frame);
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement needs the structure's length filled in before the call.
  placement.length = sizeof(placement);
  if (frame && ::IsWindow(frame->m_hWnd) && ::GetWindowPlacement(frame->m_hWnd, &placement) &&
      placement.showCmd == SW_SHOWMINIMIZED) {
    ::ShowWindow(frame->m_hWnd, SW_RESTORE);
    // A restored window is painted by the restoring itself, so the explicit redraw is left to
    // media projects whose window was not minimised.
    return;
  }
  if (projekt->pi_Type == PROJEKT_MEDIA) views::RedrawProjektViews(projekt, 1);
}

namespace {

// The kept take's wave file names its RIFF and data sizes at once: its
// chunks are finished only when the file closes, and a program that ends
// without closing it (a crash) would leave a file that claims no samples.
// The chunks' own records stay as they are, so the file is finished as usual
// later and further takes append to it.
void RtWriteWaveSizes(SampleInfo* track) {
  FileSampleRecord* record = track ? track->si_Extension : nullptr;
  // Both size fields have to exist in front of the samples: the 12 bytes of the RIFF header and
  // the 8 of the data chunk's header make 20 the smallest possible data offset.
  if (!record || !record->fsi_File || !(track->si_Kind & SF_WAVE) || (track->si_TrackFlags & TRACK_NO_FILE_DATA) ||
      record->fsi_DataOffset < 20)
    return;
  const int64_t dataBytes = track->si_Length * track->si_FileBytesPerElement;
  const int64_t end = record->fsi_DataOffset + dataBytes;
  // The size fields hold 32 bits; for a longer file the header is left untouched rather than given
  // a wrapped number.
  if (dataBytes < 0 || end - 8 > 0xFFFFFFFFLL) return;
  // Writes the value low byte first, as RIFF files store it, and reports whether both the seek and
  // the write succeeded.
  const auto put = [&](int64_t at, uint32_t value) {
    const uint8_t field[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return SeekFileHandle(record->fsi_File, at, kSeekFromStart) == at &&
           mmioWrite(record->fsi_File, reinterpret_cast<const char*>(field), 4) == 4;
  };
  // The data size is the four bytes right before the samples, and the RIFF size excludes the first
  // eight bytes of the file. With samples at offset 44 and 4000 bytes of them, 4000 goes to offset
  // 40 and 4036 to offset 4.
  put(record->fsi_DataOffset - 4, static_cast<uint32_t>(dataBytes));
  put(4, static_cast<uint32_t>(end - 8));
  // Back behind the last sample, because the two writes moved the file position and further takes
  // append from there.
  SeekFileHandle(record->fsi_File, end, kSeekFromStart);
  mmioFlush(record->fsi_File, 0);
}

}  // namespace

// Returns the index of the first of the tracks the take needs, counted from 0. With a preferred
// track 1, a take of two tracks and an arrangement of five, the starts 1, 2 and 3 are tried. A
// null project gives 0.
int32_t FindTakeTargetTrack(ProjektInfo* arrangement, ProjektInfo* take, int32_t position, int32_t length) {
  if (!arrangement || !take) return 0;
  char path[MAX_PATH] = {};
  GetMediaProjektPath(take, path, sizeof(path));
  const int32_t preferred = GetTargetTrackForFile(arrangement, path);
  // A take without tracks is treated as needing one, so the search still tests a track.
  const int32_t tracks = std::max(1, TrackCount(take));
  // The take's file chooses the track; the take goes to the first run of
  // tracks from there that is free over its whole span, else stays there.
  for (int32_t first = preferred; first + tracks <= TrackCount(arrangement); ++first) {
    bool free = true;
    for (int32_t t = first; t < first + tracks && free; ++t)
      free = IsTrackRangeFree(arrangement, t, position, length);
    if (free) return first;
  }
  return preferred;
}

// A position of INT_MAX means the take has no place yet and is appended; other positions are kept
// or moved later, never earlier. Without a second track the given position comes back unchanged.
int32_t FindTakePosition(ProjektInfo* arrangement, int32_t position, int32_t length) {
  if (!arrangement) return position;
  if (position == INT_MAX) {
    // A take without a place goes behind what the second track holds.
    int32_t at = position;
    int32_t second = 1;
    int32_t span = 0;
    GetAppendPositionAcrossTracks(arrangement, GetTrackAtIndex(arrangement, 1), &at, &second, 1, &span, nullptr,
                                  APPEND_NO_RANGE_START);
    return at;
  }
  // A take lies on the second track: where that track is taken over the
  // take's span, the take moves on behind the object in its way, until its
  // whole span is free. A place that is free already is kept.
  SampleInfo* track = GetTrackAtIndex(arrangement, 1);
  // At least 1, so that an empty take is still tested against the objects; 64 bits keep the sum of
  // position and span from overflowing.
  const int64_t span = std::max(1, length);
  int64_t at = position;
  // Repeats until a full pass finds nothing in the way, since moving on can run into another
  // object. With objects at 0 to 1000 and 1500 to 2000, a take of 800 at 500 moves to 1000, then
  // to 2000, where the next pass ends the search. Each move goes forward, so the loop comes to an
  // end.
  for (bool moved = track != nullptr; moved;) {
    moved = false;
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (o->ple_StartZeit < at + span && o->ple_EndZeit > at) {
        at = o->ple_EndZeit;
        moved = true;
      }
  }
  // Capped one below INT_MAX, because INT_MAX itself stands for a take without a place.
  return static_cast<int32_t>(std::min<int64_t>(at, INT_MAX - 1));
}

// Ends what PrepareRecordingTargets began. With keep at 0 the targets go back to their stored
// sizes; otherwise the take is numbered, marked, put into the movie if there is one, and saved
// when recorded to disc. makeUndoStep has an effect only with a movie.
void FinishTake(AudioInputUnit* unit, int32_t keep, int32_t makeUndoStep) {
  if (!unit || !unit->aiu_RecordingProjekt || !(unit->aiu_StateBits & AIU_PREPARED_FOR_RECORDING)) return;
  // Cleared before the work starts, so a second call for the same recording returns at the test
  // above.
  unit->aiu_StateBits &= ~AIU_PREPARED_FOR_RECORDING;
  // One time for the whole take, so that the ranges and objects of both sides carry the same
  // value.
  const int64_t stamp = static_cast<int64_t>(std::time(nullptr));
  ProjektInfo* arrangement = IntoMovie() ? unit->aiu_Arrangement : nullptr;
  const int32_t d = Crossfade(arrangement);
  if (!keep) {
    for (int32_t side = 0; side < 2; ++side) {
      if (!unit->aiu_Used[side] || !unit->aiu_Projekt[side]) continue;
      SetSampleSize(unit->aiu_Projekt[side], unit->aiu_Track[side], unit->aiu_SavedSampleSize[side]);
      unit->aiu_Projekt[side]->pi_Size = unit->aiu_SavedLength[side];
      unit->aiu_Projekt[side]->pi_Flags &= ~PF_RECORD_TARGET;
    }
    if (arrangement) shell::ActivateProjektWindow(arrangement);
    return;
  }
  // One number serves both sides and the movie, so it has to be above those used in each: with
  // Take3 in a target and Take5 in the movie, the new one is Take6.
  int32_t take = 0;
  for (int32_t side = 0; side < 2; ++side)
    if (unit->aiu_Used[side]) take = std::max(take, FindHighestTakeNumber(unit->aiu_Projekt[side]));
  if (arrangement) take = std::max(take, FindHighestTakeNumber(arrangement));
  ++take;
  unit->aiu_TakeNumber = take;
  const bool engaged = (Options() & OPTION_PLAYBACK_ENGAGED) != 0;
  const int32_t offset = engaged ? ProgramSettings.RecordOffset : 0;
  char name[kMarkerNameSize];
  std::snprintf(name, sizeof(name), "Take%ld", static_cast<long>(take));
  for (int32_t side = 0; side < 2; ++side) {
    ProjektInfo* projekt = unit->aiu_Projekt[side];
    if (!unit->aiu_Used[side] || !projekt) continue;
    const int32_t start = unit->aiu_SavedLength[side] + offset;
    if (!(Options() & OPTION_NO_TAKE_MARKS)) {
      const CursorPosition where{start, name};
      NewCursorEntry(projekt, MARKER_GENERAL, &where, nullptr);
    }
    if (RecordWindow && RecordWindow->m_StopReason == STOP_PLAYBACK_ENDED && arrangement && unit->aiu_Track[side]) {
      // The movie's end converted to the target's rate: 88200 in a movie at 44100 is 96000 in a
      // target at 48000. The multiplication is done in 64 bits.
      const int64_t length = static_cast<int64_t>(GetEndOfLastObject(arrangement, false)) * projekt->pi_Periods /
                             std::max(1, arrangement->pi_Periods);
      const int32_t running = unit->aiu_RunningLength[side];
      // A movie without objects has no length to cut the take to: it is kept
      // whole rather than emptied.
      if (length > 0 && length < running && running > unit->aiu_SavedLength[side]) {
        const int64_t recorded = running - unit->aiu_SavedLength[side];
        const int64_t kept = std::max<int64_t>(0, length - unit->aiu_SavedLength[side]);
        const int64_t samples = unit->aiu_SampleCount[side] - unit->aiu_SavedSampleSize[side];
        // The sample count shrinks in proportion to the kept time. For a fresh target, 100000
        // recorded and a movie length of 96000 leave 96000 of 100000 samples.
        unit->aiu_SampleCount[side] = unit->aiu_SavedSampleSize[side] + samples * kept / recorded;
        unit->aiu_RunningLength[side] = static_cast<int32_t>(length);
      }
    }
    const int32_t end = unit->aiu_RunningLength[side];
    // Kept in the target's own time units; the placement in the movie below takes the length from
    // here and converts it.
    unit->aiu_TakeMark[side] = {start, end, {0, 0}, nullptr};
    if (!(Options() & OPTION_NO_TAKE_MARKS)) {
      const RangeDescription range{start, end, -30000, 30000, name};
      PlayListEntry* entry = NewRangeEntry(projekt, &range);
      if (entry && arrangement) {
        const int64_t at = int64_t{unit->aiu_RecordStart} - d / 2;
        entry->ple_TakePosition = at;
        entry->ple_Flags |= PLE_TAKE_LINKED;
        entry->ple_TakeTrackIndex = unit->aiu_TargetTrackIndex[side];
        entry->ple_TakeTime = stamp;
        // Only the first take in a target sets the project's place in the arrangement; later takes
        // carry theirs in their own range.
        if (unit->aiu_SavedLength[side] == 0) projekt->pi_ArrangePosition = at;
      }
    }
    if (unit->aiu_RecordFlags & RECORD_HD) SetSampleSizeAdd(projekt, unit->aiu_Track[side], unit->aiu_SampleCount[side]);
    SetSampleSize(projekt, unit->aiu_Track[side], unit->aiu_SampleCount[side]);
    projekt->pi_Size = end;
    // Its views show the whole recording.
    SetActiveViewFlags(projekt);
    InitProjektViewGeometry(projekt);
    // Selects just the new take within the recording, leaving earlier takes outside the range.
    projekt->pi_RangeInfo.ri_Left = start;
    projekt->pi_RangeInfo.ri_Right = end;
    // Releases the project, so that the next PrepareRecordingTargets accepts it as a target again.
    projekt->pi_Flags &= ~PF_RECORD_TARGET;
  }
  if (arrangement) {
    // Measured before the take is inserted, so a take that is not punched in starts behind
    // everything the movie holds.
    int32_t position = GetEndOfLastObject(arrangement, false);
    ProjektInfo* left = unit->aiu_Projekt[0];
    const bool punchIn = (Options() & OPTION_PLAYBACK_WHILE_RECORDING) || !left ||
                         TrackCount(arrangement) > (left ? TrackCount(left) : 0);
    if (punchIn && left) {
      // A take recorded while the movie played lies where playback was.
      position = unit->aiu_PlayPositionAtStart > 0 ? unit->aiu_PlayPositionAtStart : unit->aiu_RecordStart;
      // Taken from the left side and converted when the rates differ: 48000 at 48000 periods
      // becomes 44100 in a movie at 44100.
      int32_t length = unit->aiu_TakeMark[0].rtm_End - unit->aiu_TakeMark[0].rtm_Start;
      if (left->pi_Periods != arrangement->pi_Periods && left->pi_Periods > 0)
        length = static_cast<int32_t>(static_cast<int64_t>(length) * arrangement->pi_Periods / left->pi_Periods);
      const int32_t track = FindTakeTargetTrack(arrangement, left, position, length);
      // This choice lasts only when take marks are switched off; with them on, the loop below sets
      // both sides to track index 1.
      for (int32_t side = 0; side < 2; ++side)
        if (unit->aiu_Used[side]) unit->aiu_TargetTrackIndex[side] = track;
      position = FindTakePosition(arrangement, position, length);
      if (!(Options() & OPTION_NO_TAKE_MARKS)) {
        for (int32_t side = 0; side < 2; ++side) {
          if (!unit->aiu_Used[side] || !unit->aiu_Projekt[side]) continue;
          unit->aiu_TargetTrackIndex[side] = 1;
          // The inset by half a crossfade at both ends lets neighbouring objects reach into the
          // take by that much, which gives the fades their overlap.
          PunchInClearRange(arrangement, 1, TrackCount(unit->aiu_Projekt[side]), position + d / 2, d / 2,
                            length - d / 2);
        }
      }
    }
    for (int32_t side = 0; side < 2; ++side) {
      ProjektInfo* projekt = unit->aiu_Projekt[side];
      if (!unit->aiu_Used[side] || !projekt) continue;
      // The insert call below is not handed the project, so the source has to be set anew for each
      // side before it.
      SetImportSource(projekt);
      if (!(Options() & OPTION_NO_TAKE_MARKS)) {
        // Each channel's take lies on its target track, the right one's
        // below the left one's.
        PlayListEntry* object = InsertMediaProjektAsObjects(arrangement, position,
                                                            unit->aiu_TargetTrackIndex[side] + side, 0xFFFFFF, 0,
                                                            0x40, 0, nullptr, nullptr, -17);
        if (object) {
          std::snprintf(object->ple_Name, kObjectNameSize, "%s", name);
          object->ple_TakeTrackIndex = unit->aiu_TargetTrackIndex[side];
          object->ple_TakeTime = stamp;
          object->ple_TakePosition = position;
          // With both sides inserted, the right one's object is the one remembered.
          LastInsertedTakeObject = object;
        }
      } else if (SampleInfo* target = GetTrackAtIndex(arrangement, unit->aiu_TargetTrackIndex[side] + side)) {
        // With take marks switched off no object is inserted here, and only the target track is
        // redrawn.
        RedrawTrackInAllViews(arrangement, target);
      }
    }
    if (!punchIn) {
      // Done after the insertion, so that the end of the last object already includes the new take
      // and the range spans it.
      const CursorPosition where{position, name};
      NewCursorEntry(arrangement, MARKER_GENERAL, &where, nullptr);
      const RangeDescription range{position, GetEndOfLastObject(arrangement, false), -30000, 30000, name};
      NewRangeEntry(arrangement, &range);
    }
    if (makeUndoStep) CreateUndoProjekt(arrangement);
    ShowProjektWindowAfterTake(arrangement);
    shell::ActivateProjektWindow(arrangement);
    for (int32_t side = 0; side < 2; ++side)
      if (unit->aiu_Used[side] && unit->aiu_Projekt[side]) views::RedrawProjektViews(unit->aiu_Projekt[side], 1);
  } else {
    for (int32_t side = 0; side < 2; ++side)
      if (unit->aiu_Used[side]) ShowProjektWindowAfterTake(unit->aiu_Projekt[side]);
  }
  for (int32_t side = 0; side < 2; ++side)
    if (unit->aiu_Used[side] && unit->aiu_Projekt[side] && (unit->aiu_RecordFlags & RECORD_HD)) {
      // Saving waits until the sizes, marks and arrange position of the target are set. The wave
      // header is then brought up to date through the file handle that is still open.
      projectfiles::SaveProjekt(unit->aiu_Projekt[side]);
      RtWriteWaveSizes(FirstTrack(unit->aiu_Projekt[side]));
    }
}
