/*
 * Fills the service tables through which lower libraries reach playback, so that they need not
 * call it directly. InstallPlaybackServices runs the device part and the movie mixer attachment
 * first, then subscribes the position display and fills the remaining tables. The functions
 * installed for playback state read play unit 0 and PlaybackIsPlaying at the time of the call, so
 * they hold no copies that could go stale. Starts and stops go through the same commands the
 * transport uses.
 */
#include "audio/playback/PlaybackInstall.h"

#include <cstdio>
#include <cstring>

#include "audio/output/MixerStrips.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewObject.h"
#include "audio/preview/TransportCommands.h"
#include "core/events/ProjectChanged.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/SettingsServices.h"
#include "core/system/SystemFunctions.h"
#include "formats/preview/SoundOutput.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/MixerServices.h"
#include "model/records/PlaybackServices.h"
#include "model/records/RecordAttachments.h"
#include "platform/media/WaveIn.h"
#include "platform/media/WaveOut.h"
#include "records/Projekt.h"
#include "video/cache/FrameCacheServices.h"

namespace {

// Lends the unit's own buffers and the address of its next-buffer index instead of copying them,
// so a change made through the view is a change to the unit. The view must not be used after the
// unit's buffers are gone. On false the view is left as it was.
bool PlaybackDescribeUnit(PlayUnit* unit, JxFeedUnit* view) {
  if (!unit || !view || unit->pu_BufferCount <= 0 || !unit->pu_DeviceBuffer[0]) return false;
  view->buffers = unit->pu_DeviceBuffer;
  view->bufferCount = unit->pu_BufferCount;
  view->nextBuffer = &unit->pu_NextBuffer;
  view->bufferLength = unit->pu_BufferLength;
  view->channels = unit->pu_Channels;
  view->bitsPerSample = unit->pu_BitsPerSample;
  view->sampleRate = unit->pu_SampleRate;
  view->previewUserPtr = unit->pu_PreviewUserPtr;
  return true;
}

// Accepts unit 0 or null, as previews play on unit 0 alone. A running preview is stopped first. No
// files are passed; the caller's object travels as the user pointer, which PlaybackDescribeUnit
// hands back through the view.
PlayUnit* PlaybackStartFeedPreview(PlayUnit* unit, int32_t playMode, int32_t channels, int32_t bitsPerSample,
                                   int32_t sampleRate, int64_t lengthFrames, void* user, HWND notify) {
  if (unit && unit != &PlayUnits[0]) return nullptr;
  StopPreviewPlayback();
  // Bits are rounded up to whole bytes: 1000 frames of 2 channels at 12 bits give 1000 * 2 * 2 =
  // 4000 bytes. lengthFrames stands first, so the product is computed in 64 bits.
  const int64_t bytes = lengthFrames * channels * ((bitsPerSample + 7) / 8);
  if (!StartPreviewPlayback(nullptr, notify ? notify : PlaybackMainFrame(), playMode, channels, bitsPerSample, nullptr,
                            0, sampleRate, bytes, user)) {
    // The caller keeps its object.
    PlayUnits[0].pu_PreviewUserPtr = nullptr;
    return nullptr;
  }
  return &PlayUnits[0];
}

}  // namespace

void InstallPlaybackDeviceServices() {
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& base) {
    base.waveOutDeviceCount = [] { return static_cast<int32_t>(waveOutGetNumDevs()); };
    base.waveInDeviceCount = [] { return static_cast<int32_t>(waveInGetNumDevs()); };
  });
  SettingsServiceSlot().Update([](SettingsServices& s) {
    // device is a copy of the caller's number; the check may correct it through the pointer, and
    // the corrected number is returned.
    s.checkWaveOutDevice = [](int32_t device, int32_t deviceCount) {
      ValidatePlayDevice(&device, deviceCount);
      return device;
    };
    s.checkWaveInDevice = [](int32_t device) {
      ValidateRecordDevice(&device, static_cast<int32_t>(waveInGetNumDevs()));
      return device;
    };
    // Each query enumerates the devices again, and a failed load or enumeration counts as 0.
    // directSoundDevice below reads the list without enumerating, so the count has to be asked for
    // first.
    s.directSoundDeviceCount = [] {
      return LoadDirectSound() && EnumerateDirectSoundDevices() ? DirectSoundDeviceCount : 0;
    };
    s.directSoundDevice = [](int32_t index, SettingsGuid* guid, char* name, int32_t nameSize) {
      if (index < 0 || index >= DirectSoundDeviceCount || !guid || !name || nameSize <= 0) return false;
      const DirectSoundDevice& device = DirectSoundDevices[index];
      // The two structures are copied byte for byte, which needs equal sizes.
      static_assert(sizeof(SettingsGuid) == sizeof(GUID));
      std::memcpy(guid, &device.guid, sizeof(GUID));
      // A description longer than the caller's buffer is cut off and still terminated.
      std::snprintf(name, static_cast<size_t>(nameSize), "%s", device.description.c_str());
      return true;
    };
  });
}

void FreeMovieMixer(ProjektInfo* movie) {
  FreeProjectMixer(movie);
  // A freed movie is no longer the one the play units last played: what
  // reads their movie after playback (a stop at the cursor, the play
  // position's display) finds none instead of freed memory.
  for (PlayUnit& unit : PlayUnits)
    if (unit.pu_Project == movie && !(PlaybackIsPlaying.load() && &unit == &PlayUnits[0])) unit.pu_Project = nullptr;
}

void InstallMovieMixerAttachment() {
  AttachmentKind<ProjektInfo> mixer;
  mixer.name = kMovieMixerAttachment;
  // The attachment is registered for ProjektInfo as a whole, so both functions test the type
  // themselves. They must use the same test, or a mixer would be made and not freed, or freed
  // without having been made.
  mixer.create = [](ProjektInfo* projekt) {
    if (projekt->pi_Type == PROJEKT_MOVIE) InitProjectMixer(projekt);
  };
  mixer.free = [](ProjektInfo* projekt) {
    if (projekt->pi_Type == PROJEKT_MOVIE) FreeMovieMixer(projekt);
  };
  RegisterAttachmentKind(mixer);
}

void InstallPlaybackServices() {
  InstallPlaybackDeviceServices();
  InstallMovieMixerAttachment();
  // The position display follows the START marker the model moves.
  static events::Subscription startMarker;
  // The subscription is static so that its handle outlives this call. Changes other than a START
  // marker move are ignored.
  startMarker = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::StartMarker) UpdatePlayPositionDisplay(change.project, change.detail, false);
  });
  PlaybackServiceSlot().Update([](PlaybackServices& s) {
    s.shuttleMode = [] { return GetTransportShuttle().positionMode; };
    // A null project asks whether anything plays at all; otherwise unit 0 must be playing that
    // very project.
    s.isPlaying = [](ProjektInfo* projekt) {
      return PlaybackIsPlaying.load() && (!projekt || PlayUnits[0].pu_Project == projekt);
    };
    s.getPlayPosition = [] { return PlayUnits[0].pu_PlayPosition.load(); };
    s.stopPlaybackAndSetCursor = StopPlaybackAndSetCursor;
  });
  FrameCacheServiceSlot().Update([](FrameCacheServices& s) {
    // -1 means that unit 0 does not hold this project, or that none was given. The unit may hold
    // it without playing, so this differs from the playing test.
    s.playUnitState = [](ProjektInfo* projekt) {
      return projekt && PlayUnits[0].pu_Project == projekt ? PlayUnits[0].pu_State.load() : -1;
    };
    s.isPlaybackRunning = [] { return PlaybackIsPlaying.load(); };
    s.currentPlaybackProject = GetCurrentProject;
    s.playPosition = [] { return PlayUnits[0].pu_PlayPosition.load(); };
    s.resetDisplayedFrame = [] { SetLastFrameNumber(-1, true); };
    // Locking and unlocking are separate calls, so each enter needs exactly one leave on the same
    // thread; a missing leave would block the next one to take the lock.
    s.sharedAudioLock = [](bool enter) {
      if (enter)
        SharedAudioLock().lock();
      else
        SharedAudioLock().unlock();
    };
  });
  // Scrubbing and the object preview of the gestures: the range the scrub
  // set plays over and over until the release stops it.
  ObjectEditServiceSlot().Update([](ObjectEditServices& edits) {
    edits.isPlaying = [](ProjektInfo* projekt) {
      return PlaybackIsPlaying.load() && (!projekt || PlayUnits[0].pu_Project == projekt);
    };
    // Ignored while playback runs, so the range of a running playback is not changed under it. The
    // range is written before the start because StartPlayback takes no range of its own.
    edits.startPlayback = [](ProjektInfo* projekt, int32_t from, int32_t to) {
      if (!projekt || PlaybackIsPlaying.load()) return;
      projekt->pi_RangeInfo.ri_Left = from;
      projekt->pi_RangeInfo.ri_Right = to;
      projekt->pi_PlaySwitches &= ~0x40u;
      StartPlayback(projekt, 0, 0);
    };
    edits.stopPlayback = [](ProjektInfo*) { StopPlayback(65); };
  });
  SoundOutputServiceSlot().Update([](JxSoundOutputServices& sound) {
    sound.describeUnit = PlaybackDescribeUnit;
    sound.startPreview = PlaybackStartFeedPreview;
    // The unit argument is not used, as a preview runs on unit 0.
    sound.stopPreview = [](PlayUnit*) { StopPreviewPlayback(); };
    sound.isPlaying = [](PlayUnit* unit) { return PlaybackIsPlaying.load() && unit == &PlayUnits[0]; };
    sound.mainFrameWindow = PlaybackMainFrame;
  });
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.stopPreview = [] { StopPreview(false); };
    insert.stopPlayback = [] { StopPlayback(1); };
    // The mode is tested first, so no preview object is created while smart preview is off. False
    // means that the file was not taken, either for that reason or because PreviewFile returned
    // null.
    insert.offerToSmartPreview = [](const char* path) {
      if (!IsSmartPreviewModeActive()) return false;
      return GetOrCreateSmartPreviewObject()->PreviewFile(path, false) != nullptr;
    };
    insert.removeSmartPreviewObjects = RemoveSmartPreviewObjects;
  });
  PreviewAndProjectServiceSlot().Update([](PreviewAndProjectServices& previews) {
    previews.stopPreviewPlayback = [] { StopPreviewPlayback(); };
  });
}
