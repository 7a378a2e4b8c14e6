/*
 * Runs audio through an ordered list of plug-ins and lets that list be edited while sound is
 * playing. The processing functions cut the engine's interleaved stereo buffer into blocks, fold
 * each into separate channel planes, run the active plug-ins in turn and write the result back in
 * place. Edits and audio share a recursive lock per chain. Most edits follow the same path:
 * StopChainForEdit, change the list, ReconnectChain to drop plug-ins whose channel count does not
 * fit, then RestartChainAfterEdit. CreateChain and CloseChain tie a chain to the slot that holds
 * it.
 */
#include "audiofx/dxplugins/PlugInChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "audio/output/AudioEngine.h"
#include "audio/playback/PlayUnitOps.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace dxp {
namespace {

// Guards the list of all existing chains. It is separate from the lock each chain has for its own
// nodes.
std::mutex& ChainsLock() {
  static std::mutex lock;
  return lock;
}
std::vector<const FilterGraph*>& AllChains() {
  static std::vector<const FilterGraph*> chains;
  return chains;
}

constexpr int32_t kDefaultBlockFrames = 4096;

// Never returns 0 or less, since the processing loops advance by this block size.
int32_t EngineBlockFrames() { return CurrentBlockLength > 0 ? CurrentBlockLength : kDefaultBlockFrames; }

SampleInfo* FirstTrackOf(ProjektInfo* projekt) { return GetTrackAtIndex(projekt, 0); }
int32_t TrackCount(const ProjektInfo* projekt) { return projekt ? projekt->pi_SampleInfos : 0; }

// The first track with a positive rate decides; without a project or such a track, the rate for
// new projects is used.
int32_t OwnerRate(ProjektInfo* projekt) {
  if (projekt)
    for (SampleInfo* track : TracksOf(projekt))
      if (track->si_SampleRate > 0) return track->si_SampleRate;
  return NewMovieSampleRate();
}

// The scale is a power of two, so a sample converted to float and back by ToInt16 returns
// unchanged.
float FromInt16(int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
int16_t ToInt16(float v) {
  // Full scale needs the clamp: 1.0 gives 32768, one more than fits, and becomes 32767, while -1.0
  // gives -32768 exactly.
  const long r = std::lrintf(v * 32768.0f);
  return static_cast<int16_t>(std::clamp<long>(r, -32768, 32767));
}

}  // namespace

PlugInWindowHooks& WindowHooks() {
  static PlugInWindowHooks hooks;
  return hooks;
}

// Compares addresses without touching the chain, so a pointer to a chain already deleted may be
// passed. Null gives false.
bool IsLiveChain(const FilterGraph* chain) {
  std::lock_guard<std::mutex> lock(ChainsLock());
  const auto& all = AllChains();
  return chain && std::find(all.begin(), all.end(), chain) != all.end();
}

FilterGraph::FilterGraph(int32_t kind, int32_t slotKind, FilterGraph** slot)
    : kind_(kind), slotKind_(slotKind), slot_(slot) {
  std::lock_guard<std::mutex> lock(ChainsLock());
  AllChains().push_back(this);
}

// The chain owns its nodes and its snapshot. Leaving the list of chains makes IsLiveChain answer
// false for this address.
FilterGraph::~FilterGraph() {
  for (PInNode* node : nodes_) delete node;
  FreeChainSnapshot(&snapshot_);
  std::lock_guard<std::mutex> lock(ChainsLock());
  auto& all = AllChains();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Returns null for a position out of range; the edit functions rely on this as their check of the
// position.
PInNode* FilterGraph::Node(int32_t position) const {
  return position >= 0 && position < Count() ? nodes_[static_cast<size_t>(position)] : nullptr;
}

// Keeps each node's index equal to its place in the list; it has to follow each insertion, removal
// or swap. Slot ids are not changed.
void FilterGraph::Renumber() {
  for (size_t i = 0; i < nodes_.size(); ++i) nodes_[i]->index = static_cast<int32_t>(i);
}

// Derives block size, channel count, sample kind and rate from the engine and the owner. When the
// owner is no longer loaded, the pointer is dropped and the old format stays.
bool FilterGraph::SetupChainFormat() {
  if (owner_ && !IsLoadedProjekt(owner_) && !IsMediaOrSubProjekt(owner_)) {
    owner_ = nullptr;
    return false;
  }
  blockFrames_ = EngineBlockFrames();
  SampleInfo* first = FirstTrackOf(owner_);
  int32_t channels = 2;
  // In a realtime chain, only track and object slots follow the first track's channel count;
  // others work in stereo. In other chains, exactly two tracks count as a stereo pair, and
  // otherwise the first track decides.
  if (kind_ == kChainRealtime) {
    if ((slotKind_ == kSlotTrack || slotKind_ == kSlotObject) && first) channels = first->si_Channels;
  } else if (first) {
    channels = TrackCount(owner_) == 2 ? 2 : first->si_Channels;
  }
  waveChannels_ = std::clamp(channels, 1, 2);
  tag_ = AudioEngineFormat == AUDIO_FORMAT_FLOAT ? 3 : 1;
  sampleKind_ = tag_ == 3 ? 2 : 1;
  rate_ = OwnerRate(owner_);
  // channels_ is what the plug-ins see, waveChannels_ what the material has: stereo material with
  // the mono flag gives 1 and 2.
  channels_ = (formatFlags_ & kFormatMono) ? 1 : waveChannels_;
  // The planes hold exactly one block, so no call to RunPlanar may ask for more than blockFrames_
  // frames.
  for (auto& plane : planes_) plane.assign(static_cast<size_t>(blockFrames_), 0.0f);
  return true;
}

// Both counts must match exactly. A plug-in with one input and one output is refused in a stereo
// chain but fits once mono processing is on.
bool FilterGraph::Accepts(const PInNode& node) const {
  return node.instance && node.instance->Inputs() == channels_ && node.instance->Outputs() == channels_;
}

// Puts the new plug-in behind `position`: -1 makes it the first, and 0 in a chain of three makes
// it the second. Returns 1 when the index is unknown or the plug-in cannot be created.
HRESULT FilterGraph::InsertPlugIn(int32_t position, int32_t catalogueIndex, const char* context, bool allowMonoRetry) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const std::string suffix = context ? context : "";
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    const PlugInDescription* d = GetPlugInDescription(catalogueIndex);
    if (!d) return 1;
    auto* node = new PInNode;
    std::memcpy(node->name, PlugInManager().catalogue[static_cast<size_t>(catalogueIndex)].name, 128);
    ShortenPlugInName(node->name, node->shortName);
    node->clsid = d->clsid;
    node->index = position + 1;
    node->chain = this;
    // Creating an instance needs a rate, so a chain that has none yet gets its format here.
    if (rate_ <= 0) SetupChainFormat();
    node->instance = PlugInInstance::Create(*d, rate_);
    if (!node->instance) {
      ShowPlugInError(("Error instanciating the new filter!" + suffix).c_str(), node->name);
      delete node;
      return 1;
    }
    WritePlugInLog("add filter to graf");
    WritePlugInLogResult(true);
    FindPlugInByClsid(node->clsid, &node->catalogueValue);
    node->slotId = position + 1;
    node->persistedSize = node->instance->SaveState().size();
    estimate_ += kSnapshotPerPlugIn + static_cast<int64_t>(node->persistedSize);
    // While another plug-in plays solo, a new one joins bypassed so that the solo stays alone.
    if (soloState_ == 2) node->mode = kModeBypassed;
    if (position < 0) {
      nodes_.insert(nodes_.begin(), node);
    } else if (position < Count()) {
      nodes_.insert(nodes_.begin() + position + 1, node);
    } else {
      nodes_.push_back(node);
    }
    Renumber();
    // This call may delete the node just inserted, so `node` must not be used after it.
    const HRESULT result = ReconnectChain(allowMonoRetry);
    // The refused node is already gone, so the second pass creates a new one after switching the
    // chain to mono. Clearing allowMonoRetry makes a second refusal final and lets ReconnectChain
    // show its message.
    if (result == kTypeNotAccepted && allowMonoRetry && !(formatFlags_ & kFormatMono) && waveChannels_ == 2) {
      SetMonoProcessing(true);
      allowMonoRetry = false;
      continue;
    }
    RefreshChainDialog(this);
    return result;
  }
  return 1;
}

// Holds the saved bytes of a plug-in that has no running instance. Such a node keeps its place in
// the chain, but processing, the channel check and the slot search all pass over it. The chain
// owns the returned node.
PInNode* FilterGraph::AppendKeptRecord(const CLSID& clsid, int32_t mode, const uint8_t* placement,
                                       const uint8_t* data, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  auto* node = new PInNode;
  node->clsid = clsid;
  node->kept = true;
  node->mode = mode;
  node->chain = this;
  if (placement) std::memcpy(node->placement, placement, kPlacementBytes);
  node->keptData.assign(data, data + size);
  node->persistedSize = size;
  estimate_ += kSnapshotPerPlugIn + static_cast<int64_t>(size);
  nodes_.push_back(node);
  Renumber();
  return node;
}

// Takes the node out of the list before reconnecting and deletes it last. ReconnectChain passes
// false for `reconnect`, which keeps the two functions from calling each other in turn.
HRESULT FilterGraph::RemovePlugIn(int32_t position, bool reconnect) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  PInNode* node = Node(position);
  if (!node) return E_FAIL;
  estimate_ -= static_cast<int64_t>(node->persistedSize);
  // Must happen while the node still exists.
  CloseNodeProperties(node);
  if (node->mode == kModeSolo) soloState_ = 1;
  nodes_.erase(nodes_.begin() + position);
  Renumber();
  if (reconnect) ReconnectChain(false);
  delete node;
  RefreshChainDialog(this);
  if (owner_ && !IsLoadedProjekt(owner_) && !IsMediaOrSubProjekt(owner_)) owner_ = nullptr;
  return S_OK;
}

// Removes each active plug-in whose channel counts do not fit; kept and bypassed nodes stay
// unchecked. With allowMonoRetry it works silently and reports kTypeNotAccepted, so that
// InsertPlugIn can try again in mono.
HRESULT FilterGraph::ReconnectChain(bool allowMonoRetry) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  HRESULT result = 0;
  bool shown = false;
  for (int32_t i = 0; i < Count();) {
    PInNode* node = nodes_[static_cast<size_t>(i)];
    if (node->kept || node->mode == kModeBypassed || Accepts(*node)) {
      ++i;
      continue;
    }
    if (!shown && !allowMonoRetry) {
      char text[400];
      std::snprintf(text, sizeof text, "Type conflict! The causing Plug-In(s)\n   %s,...\nwill be removed!", node->name);
      ShowPlugInError(text);
      shown = true;
    }
    // `i` does not advance here, because the next node moves into the freed place.
    RemovePlugIn(i, false);
    result = allowMonoRetry ? kTypeNotAccepted : 1;
  }
  return result;
}

void FilterGraph::ToggleBypass(int32_t position) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  PInNode* node = Node(position);
  if (!node) return;
  // During a solo the other nodes are bypassed on purpose, so a request to switch one of them is
  // ignored.
  if (soloState_ == 2 && node->mode != kModeSolo) return;
  node->mode = node->mode == kModeBypassed ? kModeActive : kModeBypassed;
  soloState_ = 1;
  StopChainForEdit();
  // A bypassed plug-in was not checked for its channels, so switching it on may lead to its
  // removal here.
  ReconnectChain(false);
  RestartChainAfterEdit();
}

// Starting a solo bypasses all other nodes. Ending it sets every node active, including those that
// were bypassed before the solo began.
void FilterGraph::ToggleSolo(int32_t position) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  PInNode* node = Node(position);
  if (!node) return;
  if (node->mode == kModeSolo) {
    for (PInNode* n : nodes_) n->mode = kModeActive;
    soloState_ = 1;
  } else {
    for (PInNode* n : nodes_) n->mode = n == node ? kModeSolo : kModeBypassed;
    soloState_ = 2;
  }
  StopChainForEdit();
  ReconnectChain(false);
  RestartChainAfterEdit();
}

// Acts as a switch: asking for bypass on a bypassed node turns it on again. Other mode values do
// nothing.
void FilterGraph::SetNodeMode(int32_t position, int32_t mode) {
  if (mode == kModeBypassed) ToggleBypass(position);
  if (mode == kModeSolo) ToggleSolo(position);
}

int32_t FilterGraph::GetNodeMode(int32_t position) const {
  const PInNode* node = Node(position);
  return node ? node->mode : 0;
}

// Slot ids are given at insertion and stay with the node when it moves, while the reported
// position is its present place. On false, the outputs are left as they were.
bool FilterGraph::FindNodeBySlot(int32_t slotId, int32_t* position, int32_t* catalogueValue) const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (const PInNode* node : nodes_) {
    if (!node->kept && node->slotId == slotId) {
      if (position) *position = node->index;
      if (catalogueValue) *catalogueValue = node->catalogueValue;
      return true;
    }
  }
  return false;
}

// Exchanges the two nodes and does not shift those between: step 2 from position 0 swaps the first
// and the third. Nothing happens when either place does not exist.
void FilterGraph::MovePlugInWithinChain(int32_t position, int32_t step) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const int32_t other = position + step;
  if (!Node(position) || !Node(other)) return;
  StopChainForEdit();
  std::swap(nodes_[static_cast<size_t>(position)], nodes_[static_cast<size_t>(other)]);
  Renumber();
  ReconnectChain(false);
  RestartChainAfterEdit();
}

void FilterGraph::SetDialogPlacement(const uint8_t* placement) {
  hasDialogPlacement_ = placement != nullptr;
  if (placement) std::memcpy(dialogPlacement_, placement, kPlacementBytes);
}

// Hands the node over to the caller, who must pass it on to AdoptNode or delete it.
PInNode* FilterGraph::TakeNode(int32_t position) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  PInNode* node = Node(position);
  if (!node) return nullptr;
  estimate_ -= kSnapshotPerPlugIn + static_cast<int64_t>(node->persistedSize);
  if (node->mode == kModeSolo) {
    // Runs before the node leaves the list, so the taken node loses its solo mode as well.
    for (PInNode* n : nodes_) n->mode = kModeActive;
    soloState_ = 1;
  }
  nodes_.erase(nodes_.begin() + position);
  Renumber();
  ReconnectChain(false);
  return node;
}

// Takes ownership and inserts behind `position`, with -1 for the front. The final reconnect may
// delete the node if its channels do not fit, so the caller must not use it afterwards.
void FilterGraph::AdoptNode(PInNode* node, int32_t position) {
  if (!node) return;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  node->chain = this;
  // An arriving solo would clash with this chain's own state, and an active node would be heard
  // beside a running solo; both become bypassed.
  if (node->mode == kModeSolo || (soloState_ == 2 && node->mode == kModeActive)) node->mode = kModeBypassed;
  estimate_ += kSnapshotPerPlugIn + static_cast<int64_t>(node->persistedSize);
  const auto at = static_cast<size_t>(std::clamp(position + 1, 0, Count()));
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(at), node);
  Renumber();
  ReconnectChain(false);
}

void MovePlugInToChain(FilterGraph* from, int32_t position, FilterGraph* to) {
  if (!from || !to || from == to || !from->Node(position)) return;
  from->StopChainForEdit();
  to->StopChainForEdit();
  // TakeNode has released its chain's lock before AdoptNode takes the other one. The two are not
  // held together here, so opposite moves on two threads cannot block each other.
  to->AdoptNode(from->TakeNode(position), -1);
  from->RestartChainAfterEdit();
  to->RestartChainAfterEdit();
  RefreshChainDialog(from);
}

void FilterGraph::SetMonoProcessing(bool on) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const bool mono = (formatFlags_ & kFormatMono) != 0;
  // Only stereo material can be switched to mono. The rebuild changes the channel count, so active
  // plug-ins made for the old count are removed.
  if (on && !mono && waveChannels_ == 2) {
    formatFlags_ |= kFormatMono;
    RebuildChain();
  } else if (!on && mono) {
    formatFlags_ &= ~kFormatMono;
    RebuildChain();
  }
}

void FilterGraph::SetFormatFlags(uint32_t flags, uint32_t a, uint32_t b) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Has to run before the flags are stored: it compares with the old flags, and would otherwise
  // see no change and skip the rebuild.
  SetMonoProcessing((flags & kFormatMono) != 0);
  formatFlags_ = flags;
  if (waveChannels_ != 2) formatFlags_ &= ~kFormatMono;
  extraA_ = a;
  extraB_ = b;
}

uint32_t FilterGraph::GetFormatFlags(uint32_t* a, uint32_t* b) const {
  if (a) *a = extraA_;
  if (b) *b = extraB_;
  return formatFlags_;
}

void FilterGraph::CheckChainFormat() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const int32_t kind = AudioEngineFormat == AUDIO_FORMAT_FLOAT ? 2 : 1;
  // Returns early in the usual case that nothing changed, which makes it cheap enough to call at
  // each start. Without an owner the rate is not compared.
  if (kind == sampleKind_ && EngineBlockFrames() == blockFrames_ && (!owner_ || OwnerRate(owner_) == rate_)) return;
  RebuildChain();
}

void FilterGraph::RebuildChain() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const int32_t oldRate = rate_;
  SetupChainFormat();
  // Plug-ins are made for one rate: a new rate makes them again with their state.
  if (oldRate != rate_) {
    for (PInNode* node : nodes_) {
      if (!node->instance) continue;
      const std::vector<uint8_t> state = node->instance->SaveState();
      auto fresh = PlugInInstance::Create(node->instance->Description(), rate_);
      // If the plug-in cannot be created at the new rate, the old instance stays in place.
      if (!fresh) continue;
      fresh->LoadState(state.data(), state.size());
      node->instance = std::move(fresh);
    }
  }
  ReconnectChain(false);
}

// Begins an edit and remembers whether the chain was running. Calls do not nest: a second one
// returns 1, and the first RestartChainAfterEdit ends the edit.
int32_t FilterGraph::StopChainForEdit() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (editFlags_ & kEditStopped) return 1;
  if (running_) {
    StopChain();
    restartPending_ = true;
  }
  CheckChainFormat();
  editFlags_ |= kEditStopped;
  return 0;
}

int32_t FilterGraph::RestartChainAfterEdit() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!(editFlags_ & kEditStopped)) return 1;
  if (restartPending_) {
    // Cleared first, because RunChain refuses to start while it is set.
    restartPending_ = false;
    if (kind_ != kChainOffline) RunChain();
  }
  editFlags_ &= ~kEditStopped;
  return 0;
}

void FilterGraph::Prime() {
  // The first block after a start is silence; what comes back is not used.
  for (auto& plane : planes_) std::fill(plane.begin(), plane.end(), 0.0f);
  RunPlanar(blockFrames_);
  syncState_ = 1;
}

int32_t FilterGraph::RunChain() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (restartPending_) return 1;
  WritePlugInLog("run filter graf");
  if (slotKind_ == kSlotObject && startingObject_)
    if (ProjektInfo* current = GetCurrentProject()) StopEarlierObjectChains(current, startingObject_);
  running_ = true;
  // Only realtime chains are primed with a block of silence; other chains start directly with
  // their material.
  if (kind_ == kChainRealtime) {
    badBlocks_ = 0;
    Prime();
  }
  WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(this));
  return 0;
}

// Changes only the running flag; the plug-in instances and their internal state remain.
void FilterGraph::StopChain() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  WritePlugInLog("stop filter graf");
  running_ = false;
  WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(this));
}

// The planes 0 and 1 through every active plug-in; the result is left in
// planes 0 and 1.
void FilterGraph::RunPlanar(int32_t frames) {
  float* in[2] = {planes_[0].data(), planes_[1].data()};
  float* out[2] = {planes_[2].data(), planes_[3].data()};
  bool swapped = false;
  for (PInNode* node : nodes_) {
    if (node->kept || node->mode == kModeBypassed || !node->instance) continue;
    node->instance->Run(in, out, static_cast<uint32_t>(frames));
    // The output of one plug-in becomes the input of the next by exchanging pointers, without
    // copying and without letting a plug-in's buffers overlap.
    std::swap(in[0], out[0]);
    std::swap(in[1], out[1]);
    swapped = !swapped;
  }
  // After an odd number of plug-ins the result lies in planes 2 and 3. Swapping the vectors moves
  // it to 0 and 1 without copying samples.
  if (swapped) {
    std::swap(planes_[0], planes_[2]);
    std::swap(planes_[1], planes_[3]);
  }
}

// The engine side is always interleaved stereo, even when the chain has one channel. In that case
// `right` is not written.
void FoldEngineFrames(const void* engine, bool int16, int32_t frames, int32_t channels, uint32_t formatFlags,
                      float* left, float* right) {
  const bool leftOnly = (formatFlags & kFormatLeftOnly) != 0;
  if (int16) {
    const auto* v = static_cast<const int16_t*>(engine);
    for (int32_t i = 0; i < frames; ++i) {
      const int16_t l = v[2 * i], r = v[2 * i + 1];
      if (channels == 1) {
        // Each side is halved before adding, so the sum stays within 16 bits: 32767 on both sides
        // gives 16383 + 16383 = 32766.
        left[i] = FromInt16(leftOnly ? l : static_cast<int16_t>((l >> 1) + (r >> 1)));
      } else {
        left[i] = FromInt16(l);
        right[i] = FromInt16(r);
      }
    }
  } else {
    const auto* v = static_cast<const float*>(engine);
    for (int32_t i = 0; i < frames; ++i) {
      const float l = v[2 * i], r = v[2 * i + 1];
      if (channels == 1) {
        left[i] = leftOnly ? l : 0.5f * l + 0.5f * r;
      } else {
        left[i] = l;
        right[i] = r;
      }
    }
  }
}

// The reverse of FoldEngineFrames. One channel is written to both sides, except with the left-only
// flag, where the engine's right samples stay as they were.
void SpreadToEngineFrames(const float* left, const float* right, int32_t frames, int32_t channels,
                          uint32_t formatFlags, bool int16, void* engine) {
  const bool leftOnly = channels == 1 && (formatFlags & kFormatLeftOnly) != 0;
  const float* second = channels == 1 ? left : right;
  if (int16) {
    auto* v = static_cast<int16_t*>(engine);
    for (int32_t i = 0; i < frames; ++i) {
      v[2 * i] = ToInt16(left[i]);
      if (!leftOnly) v[2 * i + 1] = ToInt16(second[i]);
    }
  } else {
    auto* v = static_cast<float*>(engine);
    for (int32_t i = 0; i < frames; ++i) {
      v[2 * i] = left[i];
      if (!leftOnly) v[2 * i + 1] = second[i];
    }
  }
}

// Works in place on whole frames; bytes that do not fill a frame stay untouched. With blocks of
// 1024 frames, 10000 bytes of 16-bit sound are 2500 frames, run as 1024, 1024 and 452.
void FilterGraph::ProcessChainBlocks(void* buffer, int32_t bytes) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const bool int16 = AudioEngineFormat == AUDIO_FORMAT_INT16;
  const int32_t frameBytes = int16 ? 4 : 8;
  auto* data = static_cast<uint8_t*>(buffer);
  for (int32_t done = 0; done + frameBytes <= bytes;) {
    const int32_t frames = std::min(blockFrames_, (bytes - done) / frameBytes);
    FoldEngineFrames(data + done, int16, frames, channels_, formatFlags_, planes_[0].data(), planes_[1].data());
    RunPlanar(frames);
    SpreadToEngineFrames(planes_[0].data(), planes_[1].data(), frames, channels_, formatFlags_, int16, data + done);
    done += frames * frameBytes;
  }
  syncState_ = 1;
}

// Takes interleaved float frames whatever format the engine has, and `count` is in frames, not
// bytes.
void FilterGraph::ProcessFloatFrames(float* frames, int32_t count) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(blockFrames_, count - done);
    FoldEngineFrames(frames + 2 * done, false, n, channels_, formatFlags_, planes_[0].data(), planes_[1].data());
    RunPlanar(n);
    SpreadToEngineFrames(planes_[0].data(), planes_[1].data(), n, channels_, formatFlags_, false, frames + 2 * done);
    done += n;
  }
}

// The catalogue must exist before plug-ins can be looked up, so it is initialised first. A chain
// already in the slot is not closed here.
void CreateChain(FilterGraph** slot, ProjektInfo* owner, int32_t kind, int32_t slotKind, bool mono) {
  if (!slot) return;
  InitDxPlugIns();
  auto* chain = new FilterGraph(kind, slotKind, slot);
  chain->SetOwner(owner);
  WritePlugInLog("Filtergraph CoGetClassObject");
  WritePlugInLogResultCode(true, 0);
  WritePlugInLog("Filtergraph instanciation");
  WritePlugInLogResultCode(true, 0);
  chain->RebuildChain();
  // Comes after the rebuild, because the switch to mono looks at the channel count that the
  // rebuild finds.
  if (mono) chain->SetMonoProcessing(true);
  *slot = chain;
  RegisterLiveChain(chain);
}

void CloseChain(FilterGraph** slot, bool closeDialog) {
  if (!slot || !*slot) return;
  FilterGraph* chain = *slot;
  UnregisterLiveChain(chain);
  *slot = nullptr;
  {
    // The inner block ends before the delete, since the lock is part of the chain and must not be
    // held while it is destroyed.
    std::lock_guard<std::recursive_mutex> lock(chain->Lock());
    if (chain->IsRunning()) chain->StopChain();
    while (chain->Count() > 0) chain->RemovePlugIn(0, false);
  }
  if (closeDialog && chain->Kind() == kChainRealtime) {
    CloseChainDialog(chain);
    chain->SetEditFlag(kEditDialogOpen, false);
  }
  delete chain;
}

// A chain that is not running is only started by this call and the buffer passes unchanged;
// processing begins with the next one. A chain stopped for an edit goes on processing.
void ProcessTrackChain(void* buffer, int32_t bytes, FilterGraph* chain) {
  if (!buffer || bytes <= 0 || !chain) return;
  std::lock_guard<std::recursive_mutex> lock(chain->Lock());
  if (chain->IsRunning() || chain->IsStoppedForEdit()) {
    chain->ProcessChainBlocks(buffer, bytes);
  } else {
    chain->CheckChainFormat();
    chain->RunChain();
  }
}

// Unlike ProcessTrackChain, it also processes the buffer that starts the chain, so the object's
// first block is not left dry.
void ProcessObjectChain(PlayListEntry* object, void* buffer, int32_t bytes, FilterGraph* chain) {
  if (!object || !buffer || bytes <= 0 || !chain) return;
  std::lock_guard<std::recursive_mutex> lock(chain->Lock());
  if (!chain->IsRunning() && !chain->IsStoppedForEdit()) {
    chain->CheckChainFormat();
    // Must be set before RunChain, which uses it to stop earlier object chains.
    chain->SetStartingObject(object);
    chain->RunChain();
  }
  chain->ProcessChainBlocks(buffer, bytes);
}

// Goes from the end to the start because it widens in place: forwards, sample 0 would overwrite
// sample 1 before it was read. The buffer needs room for 2 * n samples.
void ExpandMono16ToStereo(int16_t* samples, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i) samples[2 * i] = samples[2 * i + 1] = samples[i];
}

// Returned by reference, so its address can serve as the slot for CreateChain and CloseChain. Null
// until a chain is put there.
FilterGraph*& OfflineChain() {
  static FilterGraph* chain = nullptr;
  return chain;
}


}  // namespace dxp
