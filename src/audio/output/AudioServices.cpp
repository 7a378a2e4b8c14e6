/*
 * Carries requests of the audio output up to functions that higher code installs in one shared
 * slot, so that the output can run without windows or effects. A wrapper fetches the installed
 * set, tests the one member it needs and calls it, or gives a neutral answer when the member is
 * empty. Two cases are answered here instead: free disk space falls back to the file system, and
 * an aux bus that is routed to the built-in reverb is served from the mixer's own flags before a
 * provider is asked. Pointer checks in front of a call differ between wrappers, so a provider can
 * rely on an argument being set only where its wrapper tests it.
 */
#include "audio/output/AudioServices.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <string>

#include "audio/output/MixerStrips.h"
#include "core/system/ServiceSlot.h"

ServiceSlot<AudioServices>& AudioServiceSlot() {
  // Built on the first call, so a provider can install its members during static initialisation,
  // whatever the order of the source files.
  static ServiceSlot<AudioServices> slot;
  return slot;
}

// The set that comes back has to be kept by a caller that wants to put it in place again
// afterwards.
AudioServices SetAudioServices(const AudioServices& services) { return AudioServiceSlot().Exchange(services); }
const AudioServices& GetAudioServices() { return AudioServiceSlot().Get(); }

int64_t AudioFreeDiskBytes(const char* path) {
  // A missing or empty path gives -1 before the provider is asked. Callers take a negative result
  // as unknown and not as a full disk.
  if (!path || !*path) return -1;
  const AudioServices& services = GetAudioServices();
  if (services.freeDiskBytes) return services.freeDiskBytes(path);
  // The file itself may not exist yet, so its folder is measured: "/tmp/a/out.wav" gives "/tmp/a",
  // "/out.wav" gives "/", and a bare "out.wav" gives ".".
  std::string folder(path);
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : folder.substr(0, slash));
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users in units of f_frsize. Both are widened
  // first so that the product does not overflow 32 bits.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

double AudioProjectTempoFactor(ProjektInfo* projekt) {
  const AudioServices& services = GetAudioServices();
  // 1.0 is the neutral value for a caller that divides a length by the factor.
  return services.projectTempoFactor ? services.projectTempoFactor(projekt) : 1.0;
}

void AudioSetProjectTempoFactor(ProjektInfo* projekt, double factor) {
  const AudioServices& services = GetAudioServices();
  if (services.setProjectTempoFactor) services.setProjectTempoFactor(projekt, factor);
}

bool AudioPositionWatcherOpen() {
  const AudioServices& services = GetAudioServices();
  return services.isPositionWatcherOpen && services.isPositionWatcherOpen();
}

bool AudioMixerShowsTrack(ProjektInfo* projekt, SampleInfo* track) {
  const AudioServices& services = GetAudioServices();
  return services.isMixerShowingTrack && services.isMixerShowingTrack(projekt, track);
}

bool AudioConfirmOverwrite(const char* path) {
  const AudioServices& services = GetAudioServices();
  // Without a provider nobody can be asked, and a refusal would stop a render whose file name was
  // given on purpose.
  return services.confirmOverwrite ? services.confirmOverwrite(path) : true;
}

bool AudioAbortRequested() {
  const AudioServices& services = GetAudioServices();
  return services.abortRequested && services.abortRequested();
}

bool AudioHasMasterInputChain(ProjektInfo* projekt) {
  const AudioServices& services = GetAudioServices();
  // Having a chain counts only if it can be run too. Otherwise a caller would choose the chain's
  // path and then get -1 for its blocks.
  return services.hasMasterInputChain && services.runMasterInputChain && services.hasMasterInputChain(projekt);
}

int32_t AudioRunMasterInputChain(ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes,
                                 MasterFillRequest* fill) {
  const AudioServices& services = GetAudioServices();
  // -1 is also in the range by which a provider reports a failed chain, so a caller needs one test
  // for both.
  return services.runMasterInputChain ? services.runMasterInputChain(projekt, format, bus, bytes, fill) : -1;
}

bool AudioRunMasterOutputChain(ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes) {
  const AudioServices& services = GetAudioServices();
  return services.runMasterOutputChain && services.runMasterOutputChain(projekt, format, bus, bytes);
}

void AudioRelocateMidiOutput(ProjektInfo* projekt, int32_t from, int32_t to) {
  const AudioServices& services = GetAudioServices();
  if (services.relocateMidiOutput) services.relocateMidiOutput(projekt, from, to);
}

AudioInputRing* AudioInputRingOfTrack(ProjektInfo* projekt, SampleInfo* track) {
  const AudioServices& services = GetAudioServices();
  return services.inputRingOfTrack ? services.inputRingOfTrack(projekt, track) : nullptr;
}

bool AudioRecordingMetersArmedTracks() {
  const AudioServices& services = GetAudioServices();
  return services.recordingMetersArmedTracks && services.recordingMetersArmedTracks();
}

bool AudioShowFileDialog(const char* title, const char* filter, std::string* path) {
  const AudioServices& services = GetAudioServices();
  // Returning before the copy leaves the caller's path as it was, the same as after a cancelled
  // dialog.
  if (!path || !services.showFileDialog) return false;
  char buffer[4096] = {};
  // The dialog gets a writable copy because it puts its choice where the start path was. A start
  // path of more than 4095 bytes is cut to fit.
  std::snprintf(buffer, sizeof(buffer), "%s", path->c_str());
  if (!services.showFileDialog(title ? title : "", filter ? filter : "", buffer, static_cast<int32_t>(sizeof(buffer))))
    return false;
  *path = buffer;
  return true;
}

void AudioStartEffectChains(ProjektInfo* projekt, uint32_t flags) {
  const AudioServices& services = GetAudioServices();
  if (projekt && services.startEffectChains) services.startEffectChains(projekt, flags);
}

void AudioStopEffectChains(ProjektInfo* projekt, uint32_t flags) {
  const AudioServices& services = GetAudioServices();
  if (projekt && services.stopEffectChains) services.stopEffectChains(projekt, flags);
}

int32_t AudioStopRunningEffects(ProjektInfo* projekt, SampleInfo* track, uint32_t flags) {
  const AudioServices& services = GetAudioServices();
  // The track is not tested, since null is a valid value that stands for the whole project.
  return projekt && services.stopRunningEffects ? services.stopRunningEffects(projekt, track, flags) : 0;
}

bool AudioObjectChainInfo(PlayListEntry* object, int32_t chain, int32_t* sampleRate, bool* takesInt16) {
  const AudioServices& services = GetAudioServices();
  // These values stand if the provider says yes but leaves one unset: rate 0 means that the chain
  // names no rate, and 16-bit input is assumed.
  int32_t rate = 0;
  bool int16 = true;
  if (!object || !services.objectChainInfo || !services.objectChainInfo(object, chain, &rate, &int16)) return false;
  // The results are written only on success and each pointer may be null, so a caller can ask just
  // whether the chain exists.
  if (sampleRate) *sampleRate = rate;
  if (takesInt16) *takesInt16 = int16;
  return true;
}

int32_t AudioRunObjectSourceChain(PlayListEntry* object, void* destination, int32_t bytes, int32_t position,
                                  int32_t inputFormat, int32_t outputFormat, ObjectFillOwner* owner,
                                  int32_t (*fill)(ObjectFillRequest* request)) {
  const AudioServices& services = GetAudioServices();
  // -1 tells the caller that nothing was rendered into the destination. The fill callback has not
  // been called then.
  if (!object || !services.runObjectSourceChain) return -1;
  return services.runObjectSourceChain(object, destination, bytes, position, inputFormat, outputFormat, owner, fill);
}

void AudioRunObjectPostChain(PlayListEntry* object, int32_t format, void* frames, int32_t bytes) {
  const AudioServices& services = GetAudioServices();
  if (object && services.runObjectPostChain) services.runObjectPostChain(object, format, frames, bytes);
}

bool AudioHasObjectPlugInChain(PlayListEntry* object) {
  const AudioServices& services = GetAudioServices();
  return object && services.hasObjectPlugInChain && services.hasObjectPlugInChain(object);
}

void AudioRunObjectPlugInChain(PlayListEntry* object, void* buffer, int32_t bytes) {
  const AudioServices& services = GetAudioServices();
  if (object && services.runObjectPlugInChain) services.runObjectPlugInChain(object, buffer, bytes);
}

void AudioRunTrackPlugInChain(ProjektInfo* projekt, SampleInfo* track, void* buffer, int32_t bytes) {
  const AudioServices& services = GetAudioServices();
  // An empty buffer never reaches the plug-ins. The project is passed on untested.
  if (track && buffer && bytes > 0 && services.runTrackPlugInChain) services.runTrackPlugInChain(projekt, track, buffer, bytes);
}

void AudioRunMasterPlugInChain(ProjektInfo* projekt, int32_t which, void* buffer, int32_t bytes) {
  const AudioServices& services = GetAudioServices();
  if (projekt && buffer && bytes > 0 && services.runMasterPlugInChain)
    services.runMasterPlugInChain(projekt, which, buffer, bytes);
}

bool AudioObjectChainRingsOn(PlayListEntry* object) {
  const AudioServices& services = GetAudioServices();
  return object && services.objectChainRingsOn && services.objectChainRingsOn(object);
}

void AudioStopObjectChainsLocally(PlayListEntry* object) {
  const AudioServices& services = GetAudioServices();
  if (object && services.stopObjectChainsLocally) services.stopObjectChainsLocally(object);
}

namespace {

// The routed-out flag and the reverb's bypass flag of an aux bus kind.
bool ReverbFlags(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index, uint32_t*& flags,
                 uint32_t& bypass) {
  // The reverb belongs to the movie's mixer and takes place 0 of its bus. A given track or a
  // higher index therefore skips the mixer lookup and goes on to the provider.
  MixMaster* master = track || index != 0 ? nullptr : GetMixMaster(projekt);
  if (!master || (kind != 3 && kind != 6)) return false;
  // The bus must be switched to the reverb at this moment; if it is not, its slot 0 is an ordinary
  // plug-in place.
  if (!(master->mm_Flags & (kind == 3 ? MIX_AUX1_REVERB : MIX_AUX2_REVERB))) return false;
  // The caller gets a pointer to the live flag word, not a copy, so that a toggle changes the
  // mixer itself.
  flags = &master->mm_Flags;
  bypass = kind == 3 ? MIX_AUX1_REVERB_BYPASS : MIX_AUX2_REVERB_BYPASS;
  return true;
}

}  // namespace

bool AudioChainEffectName(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index, char* name,
                          int32_t size) {
  // Cleared first, so that the caller holds an empty string when no provider is there to write a
  // name.
  if (name && size > 0) *name = 0;
  uint32_t* flags = nullptr;
  uint32_t bypass = 0;
  if (ReverbFlags(projekt, track, kind, index, flags, bypass)) {
    if (name && size > 0) std::snprintf(name, static_cast<size_t>(size), "%s", "Reverb");
    return true;
  }
  const AudioServices& services = GetAudioServices();
  char scratch[128];
  // A caller may ask only whether an effect is there. The provider still gets a real buffer and
  // size, so it needs no case for a missing one.
  if (!name || size <= 0) {
    name = scratch;
    size = sizeof scratch;
  }
  return projekt && services.chainEffectName && services.chainEffectName(projekt, track, kind, index, name, size);
}

bool AudioIsChainEffectActive(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
  uint32_t* flags = nullptr;
  uint32_t bypass = 0;
  // The flag marks the bypass, so a set bit means that the reverb is off and the answer is
  // inverted.
  if (ReverbFlags(projekt, track, kind, index, flags, bypass)) return !(*flags & bypass);
  const AudioServices& services = GetAudioServices();
  return projekt && services.isChainEffectActive && services.isChainEffectActive(projekt, track, kind, index);
}

void AudioToggleChainEffect(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
  uint32_t* flags = nullptr;
  uint32_t bypass = 0;
  // Handled here and finished: the provider is not told about a switch of the built-in reverb.
  if (ReverbFlags(projekt, track, kind, index, flags, bypass)) {
    *flags ^= bypass;
    return;
  }
  const AudioServices& services = GetAudioServices();
  if (projekt && services.toggleChainEffect) services.toggleChainEffect(projekt, track, kind, index);
}

void AudioOpenChainEffectEditor(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
  const AudioServices& services = GetAudioServices();
  if (projekt && services.openChainEffectEditor) services.openChainEffectEditor(projekt, track, kind, index);
}

bool AudioShowPluginMenu(ProjektInfo* projekt, SampleInfo* track, int32_t mode, int32_t index, void* owner, int32_t x,
                         int32_t y) {
  const AudioServices& services = GetAudioServices();
  // True means that the menu was requested, not that something was chosen. The choice arrives
  // later at the owner window and goes through AudioRunPlugInMenuCommand.
  if (!projekt || !services.showPluginMenu) return false;
  services.showPluginMenu(projekt, track, mode, index, owner, x, y);
  return true;
}

void AudioResetMasterPlugIns(ProjektInfo* projekt) {
  const AudioServices& services = GetAudioServices();
  if (projekt && services.resetMasterPlugIns) services.resetMasterPlugIns(projekt);
}

bool AudioRunPlugInMenuCommand(ProjektInfo* projekt, uint32_t id) {
  const AudioServices& services = GetAudioServices();
  // False leaves the command to the caller, both when there is no provider and when the provider
  // does not know the id.
  return services.runPlugInMenuCommand && services.runPlugInMenuCommand(projekt, id);
}
