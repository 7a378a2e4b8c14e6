// One plug-in chain: the plug-ins an object, a track, the master, an
// auxiliary bus or the offline editor sends its audio through, in order.
// The engine hands each block to the chain, which folds it to the chain's
// channel count, lets every active plug-in process it and writes it back in
// place before the call returns. Bypassed plug-ins keep their place and
// state; at most one plug-in is solo, and then all others are bypassed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audiofx/dxplugins/PlugInBackend.h"
#include "platform/com/Guid.h"

struct ProjektInfo;
struct PlayListEntry;

namespace dxp {

class FilterGraph;
struct PersistGraf;

// A plug-in that accepts neither the chain's channel count in nor out.
constexpr HRESULT kTypeNotAccepted = static_cast<HRESULT>(0x8004022Au);

// Chain kinds and slot kinds.
constexpr int32_t kChainRealtime = 1, kChainOffline = 2, kChainPreview = 3;
constexpr int32_t kSlotTrack = 1, kSlotMaster = 2, kSlotAux = 3, kSlotOffline = 4, kSlotObject = 5;
// Modes of a plug-in.
constexpr int32_t kModeActive = 1, kModeSolo = 2, kModeBypassed = 3;
// Format flags.
constexpr uint32_t kFormatMono = 0x1, kFormatLeftOnly = 0x2;
// Edit flags.
constexpr uint32_t kEditStopped = 0x1, kEditCopied = 0x2, kEditDialogOpen = 0x8;
// The snapshot size estimate.
constexpr int64_t kSnapshotBase = 140, kSnapshotPerPlugIn = 204;

constexpr int32_t kPlacementBytes = 44;

struct PInNode {
  char name[128] = {};
  char shortName[128] = {};
  CLSID clsid{};
  int32_t index = 0;  // equals the list position
  std::unique_ptr<PlugInInstance> instance;
  uint64_t persistedSize = 0;
  int32_t pageCount = 1, currentPage = 1;
  int32_t preset = -1;
  int32_t slotId = 0;
  int32_t catalogueValue = 0;  // FindPlugInByClsid's value
  FilterGraph* chain = nullptr;
  int32_t mode = kModeActive;
  bool hasPlacement = false;
  uint8_t placement[kPlacementBytes] = {};
  void* window = nullptr;  // the open property window
  // A stored plug-in that is not installed: its record, written back as it
  // was read; it processes nothing.
  bool kept = false;
  std::vector<uint8_t> keptData;
};

class FilterGraph {
 public:
  FilterGraph(int32_t kind, int32_t slotKind, FilterGraph** slot);
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // Plug-ins.
  int32_t Count() const { return static_cast<int32_t>(nodes_.size()); }
  PInNode* Node(int32_t position) const;
  // After the plug-in at `position` (-1: at the front). 0 on success, 1 or
  // an error; with `allowMonoRetry` a plug-in that takes one channel only
  // switches a stereo chain to mono.
  HRESULT InsertPlugIn(int32_t position, int32_t catalogueIndex, const char* context, bool allowMonoRetry);
  // A record of a plug-in that is not installed, kept at the end.
  PInNode* AppendKeptRecord(const CLSID& clsid, int32_t mode, const uint8_t* placement, const uint8_t* data,
                            size_t size);
  HRESULT RemovePlugIn(int32_t position, bool reconnect);
  HRESULT ReconnectChain(bool allowMonoRetry);
  void ToggleBypass(int32_t position);
  void ToggleSolo(int32_t position);
  void SetNodeMode(int32_t position, int32_t mode);
  int32_t GetNodeMode(int32_t position) const;
  bool FindNodeBySlot(int32_t slotId, int32_t* position, int32_t* catalogueValue) const;
  void MovePlugInWithinChain(int32_t position, int32_t step);

  // Format.
  void SetMonoProcessing(bool on);
  void SetFormatFlags(uint32_t flags, uint32_t a, uint32_t b);
  uint32_t GetFormatFlags(uint32_t* a = nullptr, uint32_t* b = nullptr) const;
  void CheckChainFormat();
  void RebuildChain();
  int32_t Channels() const { return channels_; }
  int32_t SampleRate() const { return rate_; }
  int32_t FormatTag() const { return tag_; }

  // Edits are bracketed by these two.
  int32_t StopChainForEdit();
  int32_t RestartChainAfterEdit();
  int32_t RunChain();
  void StopChain();
  bool IsRunning() const { return running_; }
  bool IsStoppedForEdit() const { return (editFlags_ & kEditStopped) != 0; }

  // One engine buffer (interleaved stereo, the engine's format) in place.
  void ProcessChainBlocks(void* buffer, int32_t bytes);
  // Interleaved stereo float frames in place, whatever the engine's format
  // (the offline render).
  void ProcessFloatFrames(float* frames, int32_t count);

  // Owner and accessors.
  void SetOwner(ProjektInfo* owner) { owner_ = owner; }
  ProjektInfo* Owner() const { return owner_; }
  int32_t Kind() const { return kind_; }
  void SetKind(int32_t kind) { kind_ = kind; }
  int32_t SlotKind() const { return slotKind_; }
  FilterGraph** Slot() const { return slot_; }
  PlayListEntry* StartingObject() const { return startingObject_; }
  void SetStartingObject(PlayListEntry* object) { startingObject_ = object; }
  int32_t SoloState() const { return soloState_; }
  uint32_t EditFlags() const { return editFlags_; }
  void SetEditFlag(uint32_t flag, bool on) { editFlags_ = on ? editFlags_ | flag : editFlags_ & ~flag; }
  int64_t SnapshotEstimate() const { return estimate_; }
  void GrowSnapshotEstimate(int64_t by) { estimate_ += by; }
  PersistGraf*& CurrentSnapshot() { return snapshot_; }
  int32_t SyncState() const { return syncState_; }
  std::recursive_mutex& Lock() const { return lock_; }
  // The chain dialog open on the chain, and where it was when it closed last.
  void* Dialog() const { return dialog_; }
  void SetDialog(void* dialog) { dialog_ = dialog; }
  bool HasDialogPlacement() const { return hasDialogPlacement_; }
  const uint8_t* DialogPlacement() const { return dialogPlacement_; }
  // 44 bytes; null forgets it.
  void SetDialogPlacement(const uint8_t* placement);
  // Takes the plug-in out of the chain without closing it (null when there
  // is none); Adopt puts one taken from another chain after `position` (-1:
  // at the front), this chain its owner.
  PInNode* TakeNode(int32_t position);
  void AdoptNode(PInNode* node, int32_t position);

 private:
  bool SetupChainFormat();
  void Renumber();
  bool Accepts(const PInNode& node) const;
  void Prime();
  void RunPlanar(int32_t frames);

  std::vector<PInNode*> nodes_;
  uint32_t formatFlags_ = 0, extraA_ = 0, extraB_ = 0;
  int32_t kind_ = kChainRealtime, slotKind_ = kSlotObject;
  int32_t blockFrames_ = 0;
  int32_t sampleKind_ = 0;  // 1 16-bit, 2 float
  ProjektInfo* owner_ = nullptr;
  int32_t tag_ = 3, channels_ = 2, waveChannels_ = 2, rate_ = 0;
  bool restartPending_ = false;
  int32_t soloState_ = 0;
  FilterGraph** slot_ = nullptr;
  int32_t syncState_ = 1, badBlocks_ = 0;
  PersistGraf* snapshot_ = nullptr;
  PlayListEntry* startingObject_ = nullptr;
  uint32_t editFlags_ = 0;
  int64_t estimate_ = kSnapshotBase;
  bool running_ = false;
  void* dialog_ = nullptr;
  bool hasDialogPlacement_ = false;
  uint8_t dialogPlacement_[kPlacementBytes] = {};
  std::vector<float> planes_[4];  // two input and two output channels
  mutable std::recursive_mutex lock_;
};

// Every chain that exists.
bool IsLiveChain(const FilterGraph* chain);
// Creates a chain into *slot (null on failure).
void CreateChain(FilterGraph** slot, ProjektInfo* owner, int32_t kind, int32_t slotKind, bool mono);
void CloseChain(FilterGraph** slot, bool closeDialog);
// The engine's entry points (null arguments or no bytes are ignored).
void ProcessTrackChain(void* buffer, int32_t bytes, FilterGraph* chain);
void ProcessObjectChain(PlayListEntry* object, void* buffer, int32_t bytes, FilterGraph* chain);
// n 16-bit mono samples at the start of a buffer with room for 2n into n
// stereo frames, from the end backwards.
void ExpandMono16ToStereo(int16_t* samples, int32_t n);

// The plug-in at `position` of one chain to the front of another, both
// stopped for the move and started again; the target's snapshot estimate
// grows by the plug-in's share.
void MovePlugInToChain(FilterGraph* from, int32_t position, FilterGraph* to);

// The block folds of the chain's own source and sink: the engine's stereo
// frames into the chain's planes (mono: the left channel with
// kFormatLeftOnly, else the mean; 16-bit halves each side by an
// arithmetic shift first) and back (mono: into both channels, or the left
// only).
void FoldEngineFrames(const void* engine, bool int16, int32_t frames, int32_t channels, uint32_t formatFlags,
                      float* left, float* right);
void SpreadToEngineFrames(const float* left, const float* right, int32_t frames, int32_t channels,
                          uint32_t formatFlags, bool int16, void* engine);

// The one offline chain (the offline editor's).
FilterGraph*& OfflineChain();
void CloseOfflineChain();

}  // namespace dxp
