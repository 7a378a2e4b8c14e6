/*
 * Gives any number of proxy objects one catalogue of CD soundpools between them. A
 * CCDSoundPoolInfo constructed while there is no catalogue creates it, the last one destroyed
 * takes it down, and a count at file scope tells when that is. The other methods of the proxy
 * share one path: fetch the shared pointer, forward the arguments unchanged and hand back the
 * answer, or a fixed fallback if the pointer is null. The proxies hold no data of their own, so a
 * style or instrument set through one reaches the same object that the others ask.
 */
#include "audio/preview/SoundPoolInfo.h"

#include <atomic>

#include "audio/preview/PreviewServices.h"

namespace {

// The shared catalogue and the count of living proxies. Proxies are made
// and destroyed on the user-interface thread; the count is atomic anyway.
CSoundPoolInfoInterface* soundPoolCatalogue = nullptr;
// The atomic type covers this number alone. The pointer above is a plain one, so testing and
// setting it relies on proxies being made and destroyed on one thread.
std::atomic<int32_t> soundPoolProxies{0};

// Read anew in each forwarding call and not kept in the proxy. A proxy whose constructor got no
// catalogue thus picks up the one that a later proxy creates.
CSoundPoolInfoInterface* SoundPoolShared() { return soundPoolCatalogue; }

}  // namespace

// Lends the pointer without creating a catalogue or counting the caller. Whoever uses the result
// must have a proxy alive for as long as it does, because the last destructor ends the object
// behind it.
CSoundPoolInfoInterface* GetCDSoundPoolCatalogue() { return soundPoolCatalogue; }

// The count goes up whether or not a catalogue results, so that the decrement in the destructor
// always has its match.
CCDSoundPoolInfo::CCDSoundPoolInfo() {
  ++soundPoolProxies;
  // Tests the pointer and not the count: if creation gave null for the first proxy, the second one
  // tries again.
  if (!soundPoolCatalogue) soundPoolCatalogue = preview::CreateCDSoundPoolCatalogue();
}

CCDSoundPoolInfo::~CCDSoundPoolInfo() {
  // With three proxies the count runs 2, 1, 0 as they go, and only the last step passes the test.
  // The pointer is tested too, since there is nothing to destroy if creation never gave a
  // catalogue.
  if (--soundPoolProxies == 0 && soundPoolCatalogue) {
    CSoundPoolInfoInterface* catalogue = soundPoolCatalogue;
    // Cleared before the destroy call, so that a question asked during the teardown gets a
    // fallback and does not reach an object half taken down. A proxy made later starts with a new
    // catalogue.
    soundPoolCatalogue = nullptr;
    preview::DestroyCDSoundPoolCatalogue(catalogue);
  }
}

int32_t CCDSoundPoolInfo::Unused1() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->Unused1() : 0;
}

// The fallback 0 lets a loop over the sources run no pass at all, so callers need no separate test
// for a missing catalogue.
int32_t CCDSoundPoolInfo::GetSourceCount() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSourceCount() : 0;
}

// The string is returned by value, so the caller's copy outlives the catalogue.
std::string CCDSoundPoolInfo::GetSourceDisplayName(int32_t source) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSourceDisplayName(source) : std::string();
}

std::string CCDSoundPoolInfo::GetSourceName(int32_t source) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSourceName(source) : std::string();
}

// The fallback is -1 because 0 could be taken for the index of a source.
int32_t CCDSoundPoolInfo::FindCurrentSource() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindCurrentSource() : -1;
}

// False stands both for a refusal by the catalogue and for its absence. GetCDSoundPoolCatalogue
// tells the two apart.
bool CCDSoundPoolInfo::SelectSource(int32_t source) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->SelectSource(source) : false;
}

bool CCDSoundPoolInfo::IsSourceOnCD(int32_t source) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->IsSourceOnCD(source) : false;
}

bool CCDSoundPoolInfo::IsCurrentSourceOnCD() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->IsCurrentSourceOnCD() : false;
}

bool CCDSoundPoolInfo::IsScanned() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->IsScanned() : false;
}

// Nothing about a scan is remembered here: each call goes on to the catalogue, with `force` as
// given.
std::string CCDSoundPoolInfo::ScanSources(bool force) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->ScanSources(force) : std::string();
}

std::string CCDSoundPoolInfo::FindSoundpoolFolder() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindSoundpoolFolder() : std::string();
}

bool CCDSoundPoolInfo::IsSoundpoolAvailable() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->IsSoundpoolAvailable() : false;
}

std::string CCDSoundPoolInfo::GetSourcePath() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSourcePath() : std::string();
}

int32_t CCDSoundPoolInfo::GetStyleCount() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetStyleCount() : 0;
}

std::string CCDSoundPoolInfo::GetStyleName(int32_t style) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetStyleName(style) : std::string();
}

std::string CCDSoundPoolInfo::GetStylePath(int32_t style) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetStylePath(style) : std::string();
}

int32_t CCDSoundPoolInfo::GetCurrentStyle() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetCurrentStyle() : -1;
}

// Without a catalogue the value is dropped silently: after SetCurrentStyle(3), GetCurrentStyle
// still answers -1.
void CCDSoundPoolInfo::SetCurrentStyle(int32_t style) {
  if (CSoundPoolInfoInterface* c = SoundPoolShared()) c->SetCurrentStyle(style);
}

int32_t CCDSoundPoolInfo::GetInstrumentCount(int32_t style) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetInstrumentCount(style) : 0;
}

std::string CCDSoundPoolInfo::GetInstrumentName(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetInstrumentName(style, instrument) : std::string();
}

std::string CCDSoundPoolInfo::GetInstrumentPath(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetInstrumentPath(style, instrument) : std::string();
}

int32_t CCDSoundPoolInfo::GetCurrentInstrument() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetCurrentInstrument() : -1;
}

// Forwarded independently of the style. The proxy neither resets the instrument when the style
// changes nor checks that the two fit together.
void CCDSoundPoolInfo::SetCurrentInstrument(int32_t instrument) {
  if (CSoundPoolInfoInterface* c = SoundPoolShared()) c->SetCurrentInstrument(instrument);
}

int32_t CCDSoundPoolInfo::GetSampleSetCount(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSampleSetCount(style, instrument) : 0;
}

// `path` is written by the catalogue if at all. In the fallback case it keeps its old content, so
// an empty result must not be followed by a look at the buffer.
std::string CCDSoundPoolInfo::GetSampleSetName(int32_t style, int32_t instrument, int32_t set, char* path) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSampleSetName(style, instrument, set, path) : std::string();
}

bool CCDSoundPoolInfo::IsHarmonicInstrument(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->IsHarmonicInstrument(style, instrument) : false;
}

bool CCDSoundPoolInfo::IsHarmonicFile(const char* path) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->IsHarmonicFile(path) : false;
}

int32_t CCDSoundPoolInfo::GetHarmonyVariantCount(int32_t style, int32_t instrument, int32_t set, bool noCheck) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetHarmonyVariantCount(style, instrument, set, noCheck) : 0;
}

int32_t CCDSoundPoolInfo::GetFileVariantIndex(int32_t style, int32_t instrument, int32_t set, const char* file) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetFileVariantIndex(style, instrument, set, file) : -1;
}

int32_t CCDSoundPoolInfo::GetSetFileCount(int32_t style, int32_t instrument, int32_t set) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSetFileCount(style, instrument, set) : 0;
}

// As with the other lookups that take `data`, the find record stays as the caller left it if there
// is no catalogue. Test the returned string before reading it.
std::string CCDSoundPoolInfo::GetSetFile(int32_t style, int32_t instrument, int32_t set, int32_t index, WIN32_FIND_DATA* data) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSetFile(style, instrument, set, index, data) : std::string();
}

std::string CCDSoundPoolInfo::GetVariantFilePath(int32_t style, int32_t instrument, int32_t set, int32_t variant,         WIN32_FIND_DATA* data) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetVariantFilePath(style, instrument, set, variant, data) : std::string();
}

// `project` is not tested here, so a null pointer goes on to the catalogue as it is.
int32_t CCDSoundPoolInfo::GetHarmonyVariantAtPosition(ProjektInfo* project, int32_t position) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetHarmonyVariantAtPosition(project, position) : -1;
}

// In the fallback case `path` is unchanged and still names the file the caller passed in.
bool CCDSoundPoolInfo::AdaptFileToHarmony(ProjektInfo* project, int32_t position, char* path) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->AdaptFileToHarmony(project, position, path) : false;
}

// The fallback writes neither `style` nor `instrument`, so the caller's variables are only
// meaningful after true, or if it set them beforehand.
bool CCDSoundPoolInfo::FindStyleAndInstrument(const char* path, int32_t* style, int32_t* instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindStyleAndInstrument(path, style, instrument) : false;
}

// The same holds for the four outputs here: false without a catalogue leaves them unwritten.
bool CCDSoundPoolInfo::LocateSampleFile(const char* path, int32_t* style, int32_t* instrument, int32_t* set, int32_t* variant) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->LocateSampleFile(path, style, instrument, set, variant) : false;
}

std::string CCDSoundPoolInfo::GetVariantFileName(int32_t style, int32_t instrument, int32_t set, int32_t variant) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetVariantFileName(style, instrument, set, variant) : std::string();
}

bool CCDSoundPoolInfo::FindVariantFile(int32_t style, int32_t instrument, char* name, const char* base, int32_t variant) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindVariantFile(style, instrument, name, base, variant) : false;
}

int32_t CCDSoundPoolInfo::FindSampleSetOfFile(int32_t style, const char* path, const char* file) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindSampleSetOfFile(style, path, file) : -1;
}

// The fallback has the value of the platform's INVALID_HANDLE_VALUE. Failure is to be tested
// against -1, as 0 is not the mark for it.
intptr_t CCDSoundPoolInfo::FindFirst(const char* pattern, WIN32_FIND_DATA* data) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindFirst(pattern, data) : -1;
}

// False without a catalogue ends a search loop just as running out of files does.
bool CCDSoundPoolInfo::FindNext(intptr_t handle, WIN32_FIND_DATA* data) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindNext(handle, data) : false;
}

// A handle has to come back while the catalogue that issued it still lives. With the shared
// pointer gone this forwards nothing, and after a new catalogue has been created the handle would
// go to an object that never issued it.
bool CCDSoundPoolInfo::FindClose(intptr_t handle) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->FindClose(handle) : false;
}

bool CCDSoundPoolInfo::Refresh() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->Refresh() : false;
}

// A result of 0 does not tell a missing catalogue from one that answered 0 itself.
int32_t CCDSoundPoolInfo::LoadInstrumentFiles(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->LoadInstrumentFiles(style, instrument) : 0;
}

int32_t CCDSoundPoolInfo::GetIntroFileCount(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetIntroFileCount(style, instrument) : 0;
}

std::string CCDSoundPoolInfo::GetIntroFile(int32_t style, int32_t instrument, int32_t index) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetIntroFile(style, instrument, index) : std::string();
}

int32_t CCDSoundPoolInfo::GetEndFileCount(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetEndFileCount(style, instrument) : 0;
}

std::string CCDSoundPoolInfo::GetEndFile(int32_t style, int32_t instrument, int32_t index) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetEndFile(style, instrument, index) : std::string();
}

int32_t CCDSoundPoolInfo::GetVariantListCount(int32_t style, int32_t instrument, int32_t variant) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetVariantListCount(style, instrument, variant) : 0;
}

// The indices are forwarded without a range check, so the bounds from GetVariantListCount are the
// caller's to keep.
std::string CCDSoundPoolInfo::GetVariantListEntry(int32_t style, int32_t instrument, int32_t variant, int32_t index) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetVariantListEntry(style, instrument, variant, index) : std::string();
}

int32_t CCDSoundPoolInfo::GetFileCount(int32_t style, int32_t instrument) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetFileCount(style, instrument) : 0;
}

std::string CCDSoundPoolInfo::GetFile(int32_t style, int32_t instrument, int32_t index) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetFile(style, instrument, index) : std::string();
}

int32_t CCDSoundPoolInfo::GetSetVariantCount(int32_t style, int32_t instrument, int32_t set) {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->GetSetVariantCount(style, instrument, set) : 0;
}

int32_t CCDSoundPoolInfo::Unused54() {
  CSoundPoolInfoInterface* c = SoundPoolShared();
  return c ? c->Unused54() : 0;
}
