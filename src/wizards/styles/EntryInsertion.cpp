/*
 * Applies a video style's entry to an object of the movie. InsertStyleEntry drives the work: for
 * effect entries FitObjectToEntryLength first settles the length or swaps the entry, then the main
 * file or transition goes in, then the entry's tier, extra files, texts and weight are dealt with.
 * State passes between calls through the entry itself: VSE_VIDEO_TARGET is set while fitting and
 * cleared at the end, and the weight zeroed there steers the next fit. The object's effect values
 * are saved before a file is added and merged back after it. Room for insertions is made on the
 * tracks other than the music track.
 */
#include "wizards/styles/EntryInsertion.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/files/NameRules.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/AddFile.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/services/Traversal.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "titles/ttl/TitleRecord.h"
#include "video/pictures/PictureProjects.h"
#include "videofx/transitions/TransitionInfo.h"
#include "wizards/styles/StyleQueries.h"

namespace {

// Option flags of the files an entry adds.
constexpr int32_t kMainFileOptions = 0x11A0;
constexpr int32_t kExtraFileOptions = 0x1080;
constexpr int32_t kExtraTitleOptions = 0x100;

// Sums and doublings are done in 64 bits and pass through here before the cast to 32: twice
// 1,500,000,000 becomes 2,147,483,647 instead of wrapping to a negative length.
int64_t Clamp32(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }

// Both limits are inclusive and an unset one is not checked: with limits 100 and 200, lengths 100
// and 200 pass while 99 and 201 fail.
bool InLimits(const VideoStyleEntry* entry, int32_t length) {
  if (entry->vse_MinLength != kStyleLengthUnset && length < entry->vse_MinLength) return false;
  if (entry->vse_MaxLength != kStyleLengthUnset && length > entry->vse_MaxLength) return false;
  return true;
}

void MakeRoom(ProjektInfo* movie, int32_t from, int32_t delta) { ShiftPictureTracksFrom(movie, from, delta); }

// An entry without text leaves a title's own text alone, and objects that are not titles are
// passed over, so callers need not check what they hand in, null included.
void SetText(ProjektInfo* movie, PlayListEntry* object, const VideoStyleEntry* entry) {
  if (object && entry->vse_Text[0] && (WizardObjectKind(object) & SF_TITLE))
    SetTitleTextFromString(movie, object, entry->vse_Text, false);
}

PlayListEntry* AddStyleFile(ProjektInfo* movie, const char* path, int32_t track, int32_t position, int32_t options) {
  return AddFileToArrangement(path, path, track, position, movie, 2, true, 0, static_cast<uint32_t>(options), -1);
}

}  // namespace

// The array from the lookup is copied and freed here, so the caller owns a plain snapshot. It is
// empty for a null object only; deleting an object afterwards leaves its pointer in the list.
std::vector<PlayListEntry*> LinkedObjectsOf(ProjektInfo* movie, PlayListEntry* object) {
  std::vector<PlayListEntry*> linked;
  if (!object) return linked;
  if (movie && object->ple_AttachmentId != 0) {
    int32_t count = 0;
    PlayListEntry** found = CollectObjectsWithAttachmentId(&count, object->ple_AttachmentId, movie, nullptr);
    if (found) linked.assign(found, found + count);
    delete[] found;
  }
  if (linked.empty()) linked.push_back(object);
  return linked;
}

void SetFlagsOnLinkedObjects(ProjektInfo* movie, PlayListEntry* object, uint32_t bits) {
  for (PlayListEntry* o : LinkedObjectsOf(movie, object)) o->ple_WizardFlags |= bits;
}

void CopyAspectToLinkedMedia(ProjektInfo* movie, PlayListEntry* object, bool all) {
  if (!movie || !object) return;
  for (PlayListEntry* o : LinkedObjectsOf(movie, object)) {
    // The link group's main object is the one without the owner role.
    if (!all && o->ple_IsAttachmentOwner != 0) continue;
    if (!o->ple_SourceProjekt || !(WizardObjectKind(o) & (SF_VIDEO | SF_PICTURE))) continue;
    o->ple_SourceProjekt->pi_AspectRatio = movie->pi_AspectRatio;
  }
}

void RenewLinkedObjectIds(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie || !object) return;
  for (PlayListEntry* o : LinkedObjectsOf(movie, object))
    if (GetTrackIndexOfObjectAnyProjekt(o) == kWizardVideoTrack) o->ple_ObjectId = GetNextObjectId();
}

void ShiftPictureTracksFrom(ProjektInfo* movie, int32_t from, int32_t delta) {
  if (!movie || delta == 0) return;
  for (int32_t index = 0; index < movie->pi_SampleInfos; ++index) {
    if (index == kWizardMusicTrack) continue;
    if (SampleInfo* track = GetTrackAtIndex(movie, index)) ShiftObjectsFrom(movie, from, delta, track, false);
  }
}

// Must run before the file is added, since the restore compares these values with what the file
// left behind.
void SaveObjectEffectValues(const PlayListEntry* object, SavedObjectEffects* saved) {
  if (!object || !saved) return;
  saved->flags = object->ple_GraphicFlags3;
  std::memcpy(saved->values, object->ple_EffectValues, sizeof saved->values);
  saved->effect90 = SFXIsActive(object, 90);
}

// The flags go back as a whole, but the values are merged: a slot the new file filled wins, and a
// saved value returns only where the slot is now 0. With 30 saved in slot 12, a file that sets 50
// leaves 50, and one that leaves 0 brings back 30.
void RestoreObjectEffectValues(PlayListEntry* object, const SavedObjectEffects& saved) {
  if (!object) return;
  object->ple_GraphicFlags3 = saved.flags;
  int32_t* values = object->ple_EffectValues;
  for (int32_t id : {12, 76, 15, 13, 65, 66, 67, 19, 74, 26, 79, 95}) {
    if (values[id] != 0 || saved.values[id] == 0) continue;
    values[id] = saved.values[id];
    // Slot 78 travels with 79 without a test of its own, so the two values stay a pair from the
    // same source.
    if (id == 79) values[78] = saved.values[78];
    SFXSetActive(object, id);
  }
  if (saved.effect90) SFXSetActive(object, 90);
  // Slots 92, 93 and 94 are handled as a group, not singly. Where 92 was saved alone, the other
  // two are cleared with it: saved 40/0/0 over a present 0/10/10 gives 40/0/0, not a mix of both.
  if (values[92] == 0 && saved.values[92] != 0 && saved.values[93] == 0 && saved.values[94] == 0) {
    values[92] = saved.values[92];
    SFXSetActive(object, 92);
    values[93] = values[94] = 0;
    SFXSetPassive(object, 93);
    SFXSetPassive(object, 94);
  }
  // A fully saved group comes back only when the file left all three slots at 0. After the branch
  // above has run, 92 is non-zero and this one is skipped.
  if (values[92] == 0 && saved.values[92] && saved.values[93] && saved.values[94] && values[93] == 0 &&
      values[94] == 0) {
    for (int32_t id : {92, 93, 94}) {
      values[id] = saved.values[id];
      SFXSetActive(object, id);
    }
  }
}

// Tries the mildest way first: accept as is, change the object's length, then look for another
// entry. The entry may be swapped before the length is even looked at, so the caller must go on
// with `replacement` when it is set.
bool FitObjectToEntryLength(VideoStyle* style, VideoStyleEntry* entry, ProjektInfo* movie, PlayListEntry* object,
                            bool noReplace, VideoStyleEntry** replacement) {
  if (!style || !entry || !movie || !object) return false;
  const bool video = WizardObjectKind(object) & SF_VIDEO;
  // A video takes this type at any length. The flag tells InsertStyleEntry to leave out the main
  // file and use the extra files instead.
  if (entry->vse_Type == VSE_TYPE_PICTURE_OR_VIDEO_EFFECT && video) {
    entry->vse_Flags |= VSE_VIDEO_TARGET;
    return true;
  }
  const int32_t length = ObjectLength(object);
  // A weight below 1 marks an entry already spent, as InsertStyleEntry sets it to 0 after use;
  // another of the same type is drawn instead.
  if (entry->vse_Weight < 1.0 && !noReplace) {
    VideoStyleEntry* other = PickRandomEntry(style, length, entry->vse_Type, video);
    if (!other) return false;
    if (replacement) *replacement = other;
    entry = other;
  }
  if (InLimits(entry, length)) return true;
  // The limit that was broken becomes the new length: with limits 100 and 200, a length of 80 goes
  // to 100 and one of 250 to 200.
  const int32_t wanted =
      entry->vse_MinLength != kStyleLengthUnset && length < entry->vse_MinLength ? entry->vse_MinLength : entry->vse_MaxLength;
  // An object whose end is already aligned keeps its length, otherwise that end would move off its
  // place.
  if (!(object->ple_WizardFlags & WIZ_END_ALIGNED) && wanted > 0 && SetObjectLength(movie, object, wanted, false, false))
    return true;
  if (noReplace) return false;
  VideoStyleEntry* other = PickRandomEntry(style, length, entry->vse_Type, true);
  if (other && replacement) *replacement = other;
  return other != nullptr;
}

// The order matters: the entry is settled before any path is built, the transition in front is
// read before anything moves, and the tier and weight are changed on the entry really used, which
// may be the replacement.
PlayListEntry* InsertStyleEntry(ProjektInfo* movie, PlayListEntry* object, VideoStyle* style, VideoStyleEntry* entry,
                                uint32_t testFlag) {
  if (!movie || !object || !style || !entry || ObjectLength(object) == 0) return nullptr;
  const int32_t type = entry->vse_Type;
  const bool effect = type == VSE_TYPE_EFFECT || type == VSE_TYPE_PICTURE_OR_VIDEO_EFFECT;
  if (effect) {
    VideoStyleEntry* replacement = nullptr;
    if (!FitObjectToEntryLength(style, entry, movie, object, testFlag & 1, &replacement)) return nullptr;
    if (replacement) entry = replacement;
  }
  char mainFile[kStylePathSize];
  JoinStylePath(mainFile, sizeof mainFile, style->vs_Folder, entry->vse_Files[0]);
  // The transition in front of the object.
  CTransitionInfo before;
  before.Reset();
  PlayListEntry* previous = GetPrevVisibleObject(object);
  if (previous) {
    before.ReadFromObject(previous);
  } else {
    // With no object in front, the mark is set just for this read and the view flags are put back
    // as they were.
    const uint32_t kept = object->ple_ViewFlags;
    object->ple_ViewFlags |= PLEV_INTRO_MARK;
    before.ReadFromObject(object);
    object->ple_ViewFlags = kept;
  }
  // A default or negative overlap counts as 0, so the room made below can't shrink because of it.
  int32_t beforeLength = before.ti_OverlapLength == kTransitionLengthDefault ? 0 : std::max(0, before.ti_OverlapLength);
  // A title or effect object below goes aside while the file is laid on.
  SampleInfo* track = GetTrackOfObject(movie, object);
  PlayListEntry* below = nullptr;
  int32_t belowStart = 0;
  if (effect && track) {
    // The object below is moved to start where the movie ends: at 100 to 150 in a movie of 1000 it
    // goes to 1000 to 1050. `belowStart` keeps the 100 for the way back.
    below = FindObjectUnderVisualObject(object, track, SF_TITLE, 0);
    if (below) {
      belowStart = below->ple_StartZeit;
      const int32_t away = GetEndOfLastObject(movie, true) - below->ple_StartZeit;
      below->ple_StartZeit += away;
      below->ple_EndZeit += away;
      below->ple_TempEndZeit += away;
    }
  }
  int32_t position = object->ple_StartZeit;
  bool insertMain = true;
  PlayListEntry* result = nullptr;
  if (type == VSE_TYPE_TRANSITION) {
    insertMain = false;
    int32_t kind = kStyleTransitionFile;
    // Three names, in any letter case, mean built-in kinds; any other name is a file in the slide
    // directory, not in the style's folder.
    const char* name = entry->vse_Files[0];
    if (strcasecmp(name, "cut") == 0) kind = kStyleTransitionCut;
    else if (strcasecmp(name, "crossfade") == 0) kind = kStyleTransitionCrossfade;
    else if (strcasecmp(name, "thrublack") == 0) kind = kStyleTransitionThruBlack;
    // The object must be at least twice as long as the transition, 50 for a minimum of 25. The
    // length is measured again after the change, because a successful call alone does not prove it
    // was reached.
    const int32_t min = entry->vse_MinLength;
    if (min != kStyleLengthUnset && ObjectLength(object) < 2LL * min) {
      // A video is never lengthened: then the transition is a cut.
      if (!SetObjectLength(movie, object, static_cast<int32_t>(Clamp32(2LL * min)), false, false) ||
          ObjectLength(object) < 2LL * min)
        kind = kStyleTransitionCut;
    }
    CTransitionInfo transition;
    if (kind == kStyleTransitionFile) {
      char path[kStylePathSize];
      JoinStylePath(path, sizeof path, ProgramSettings.SlideDirectory, name);
      transition.SetType(TRANS_USER_PRESET, path);
    } else {
      transition.SetStandardType(kind);
    }
    transition.ApplyToObject(object, kind == kStyleTransitionCut ? 0 : min, false);
  } else if (type == VSE_TYPE_INSERT) {
    // The new object starts behind the overlap, and the overlap is added to the room. If the
    // object starts at 90, the previous one ends at 100 and 75 is needed, the shift is 85: the
    // file lies at 100 to 175 and the object starts at 175.
    position = previous ? std::max(object->ple_StartZeit, previous->ple_EndZeit) : object->ple_StartZeit;
    const int32_t room = std::max(entry->vse_MinLength, GetDefaultPictureLength(movie));
    MakeRoom(movie, object->ple_StartZeit, static_cast<int32_t>(Clamp32(int64_t{room} + beforeLength)));
  } else if (effect) {
    if (type == VSE_TYPE_PICTURE_OR_VIDEO_EFFECT && (entry->vse_Flags & VSE_VIDEO_TARGET)) insertMain = false;
    // The position lies past the overlap with the previous object; a first object is hit in its
    // middle, at 40 for one from 0 to 80.
    position = previous ? std::max(object->ple_StartZeit, previous->ple_EndZeit)
                        : object->ple_StartZeit + ObjectLength(object) / 2;
  }
  if (type != VSE_TYPE_TRANSITION) {
    // Clears the old selection so that an effect file meets this object as the one selected; for
    // an insertion nothing stays selected.
    DeselectObjectsInRange(movie, 0, GetEndOfLastObject(movie, true));
    if (type != VSE_TYPE_INSERT) object->ple_Flags |= PLE_SELECTED;
    SetStartMarkerPos(movie, position, false);
    SavedObjectEffects saved;
    SaveObjectEffectValues(object, &saved);
    if (insertMain && entry->vse_Files[0][0]) result = AddStyleFile(movie, mainFile, kWizardVideoTrack, position, kMainFileOptions);
    RestoreObjectEffectValues(object, saved);
  }
  bool belowGone = false;
  if (below && object->ple_AttachmentId != 0) {
    // The file brought its own object onto that track for this object: the
    // one set aside gives way to it.
    SampleInfo* belowTrack = GetTrackOfObject(movie, below);
    for (PlayListEntry* o : LinkedObjectsOf(movie, object))
      if (o != below && belowTrack && GetTrackOfObject(movie, o) == belowTrack) belowGone = true;
    if (belowGone) DeleteObject(movie, below);
  }
  // The end is worked out before the start is set back, while both still stand at the set-aside
  // place and give the true length. A title of 100 to 150 over an object ending at 130 is cut to
  // 130; one starting at or after the object's end is left whole, as cutting would leave it no
  // length.
  if (below && !belowGone) {
    below->ple_EndZeit = belowStart + ObjectLength(below);
    below->ple_TempEndZeit = below->ple_EndZeit;
    below->ple_StartZeit = belowStart;
    if (below->ple_EndZeit > object->ple_EndZeit && object->ple_EndZeit > below->ple_StartZeit)
      below->ple_EndZeit = below->ple_TempEndZeit = object->ple_EndZeit;
  }
  // Frequency 1 drops the entry to tier 0; frequency 2 moves it up one tier per use and stops at
  // 3. Other frequencies keep their tier.
  if (entry->vse_Frequency == 1) {
    entry->vse_Tier = 0;
  } else if (entry->vse_Frequency == 2) {
    entry->vse_Tier = std::min(3, entry->vse_Tier + 1);
  }
  // The file may come in shorter or longer than the room made for it. If 100 to 175 is cut to a
  // maximum of 60, it ends at 160 and the object at 175 moves by -15.
  if (type == VSE_TYPE_INSERT && result) {
    const int32_t length = ObjectLength(result);
    if (entry->vse_MinLength != kStyleLengthUnset && length < entry->vse_MinLength) {
      SetObjectLength(movie, result, entry->vse_MinLength, false, false);
    } else if (entry->vse_MaxLength != kStyleLengthUnset && length > entry->vse_MaxLength) {
      SetObjectLength(movie, result, entry->vse_MaxLength, false, true);
    }
    // The object follows the inserted one without a gap.
    if (object->ple_StartZeit != result->ple_EndZeit)
      MakeRoom(movie, object->ple_StartZeit, result->ple_EndZeit - object->ple_StartZeit);
    if (GetTrackOfObject(movie, result) == GetTrackAtIndex(movie, kWizardVideoTrack)) {
      // The inserted object gets the transitions of the place it went to.
      if (PlayListEntry* left = GetPrevVisibleObject(result)) {
        // One cut has become two, so the old transition is applied on both sides of the inserted
        // object, each time from a fresh copy of `before`.
        CTransitionInfo copy(before);
        copy.ApplyToObject(left, -1, false);
      }
      CTransitionInfo copy(before);
      copy.ApplyToObject(result, -1, false);
    }
    SetText(movie, result, entry);
    // The moved object is open for handling again, while the inserted one counts as done; its
    // end-aligned mark also stops FitObjectToEntryLength from changing its length later.
    object->ple_WizardFlags &= ~WIZ_HANDLED;
    SetFlagsOnLinkedObjects(movie, result, WIZ_END_ALIGNED | WIZ_INSERT | WIZ_HANDLED);
  }
  SetText(movie, object, entry);
  // For the picture-or-video type the extra files are meant for videos; a picture has already
  // received the main file.
  if (entry->vse_FileCount >= 2 && (type != VSE_TYPE_PICTURE_OR_VIDEO_EFFECT || (entry->vse_Flags & VSE_VIDEO_TARGET))) {
    for (int32_t k = 1; k < entry->vse_FileCount && k < kStyleEntryFiles; ++k) {
      if (!entry->vse_Files[k][0]) continue;
      char path[kStylePathSize];
      JoinStylePath(path, sizeof path, style->vs_Folder, entry->vse_Files[k]);
      const bool title = HasFileExtension(path, ".tfx");
      DeselectObjectsInRange(movie, 0, GetEndOfLastObject(movie, true));
      int32_t at = 0;
      int32_t options = kExtraFileOptions;
      if (effect) {
        at = object->ple_StartZeit;
        object->ple_Flags |= PLE_SELECTED;
      } else if (type == VSE_TYPE_INSERT && result) {
        // A title starts with the inserted object, other files go to its middle: for 100 to 160
        // that is 100 or 130.
        at = title ? result->ple_StartZeit : result->ple_StartZeit + ObjectLength(result) / 2;
        if (title) options = kExtraTitleOptions;
        result->ple_Flags |= PLE_SELECTED;
      }
      SavedObjectEffects saved;
      // Saved anew for each file, so values brought by one extra file are kept when the next is
      // added.
      SaveObjectEffectValues(object, &saved);
      PlayListEntry* added = AddStyleFile(movie, path, title ? kWizardTitleTrack : kWizardVideoTrack, at, options);
      SetText(movie, added, entry);
      RestoreObjectEffectValues(object, saved);
    }
  }
  // Zero weight makes the next fit look for another entry; frequency -1 exempts an entry from
  // this, so it can be used again and again.
  if (entry->vse_Frequency != -1) entry->vse_Weight = 0.0;
  // The entry is shared by later objects, and a flag left set would make a picture be treated as a
  // video.
  entry->vse_Flags &= ~VSE_VIDEO_TARGET;
  return result;
}
