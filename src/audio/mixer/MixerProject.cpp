/*
 * Builds, owns and frees one mixer panel for each movie and keeps its controls in step with the
 * movie's tracks and mix master. A registry under one lock holds the panel blocks; the project
 * points to its own block, and most functions start from there. Refreshing first compares the
 * strip list with the track list, rebuilds the strips when they differ, and only then copies
 * volumes, pans, states and effect names into the controls. Changes to mute, solo or aux use go
 * the other way, into the flags of the tracks and the mix master. Link groups are saved in tables
 * outside the panels, so that they survive a full rebuild.
 */
#include "audio/mixer/MixerProject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"
#include "audio/mixer/SCtrlPaint.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// A null track means the track was freed while its strip still stands; the strip record stays
// valid until the strips are freed. Loops that reach into the track or its meters therefore test
// the track first.
struct StripEntry {
  SampleInfo* track;
  SCtrl* strip;
};

// What a movie's panel owns beside the control tree: the fixed groups, the
// strips of its tracks in track order, and its window state.
struct MixerPanelBlock {
  // Embedded by value, so the panel's address identifies the block: BlockOfPanel compares against
  // it. The block must stay at one heap address while anything holds the panel.
  SCtrlPanel panel{};
  SCtrl head{}, tracks{}, master{};
  ProjektInfo* project = nullptr;
  // Swapped or assigned under RegistryLock, because MixerForgetTrack clears entries from other
  // threads. MixerFreePanel clears it without the lock, but only after the block has left the
  // registry and can no longer be reached there.
  std::vector<StripEntry> strips;
  // Raised by MixerForgetTrack and lowered by BuildStrips. While it is set, SyncMixerStrips
  // rebuilds without comparing the lists.
  bool stale = false;
  MixerWindowState state;
  int32_t rememberedVisible = 0;
};

// Null or a movie. SetMixerProject refuses other project types, and freeing this movie's panel
// with forget set clears it.
ProjektInfo* gMixerProject = nullptr;

// The blocks of every movie; a track freed on any thread marks its block.
std::mutex& RegistryLock() {
  // A local static is constructed on the first call, under the language's own guard, so the lock
  // is ready whichever thread or static initialiser asks for it first.
  static std::mutex lock;
  return lock;
}
std::vector<MixerPanelBlock*>& Registry() {
  static std::vector<MixerPanelBlock*> blocks;
  return blocks;
}

bool IsMovie(const ProjektInfo* p) { return p && p->pi_Type == PROJEKT_MOVIE; }

// Goes through the pointer MixerCreatePanel stores in the project and takes no lock. Null for a
// project that is not a movie and for a movie without a panel, which makes it the usual early exit
// in this code.
MixerPanelBlock* BlockOf(const ProjektInfo* p) {
  return IsMovie(p) ? static_cast<MixerPanelBlock*>(p->pi_MixerWindow) : nullptr;
}

// Searches by address under RegistryLock. The mutex is not recursive, so a caller must not hold it
// already; this applies to StripGroups and GetMixerGroup too, which both come through here.
MixerPanelBlock* BlockOfPanel(SCtrlPanel* panel) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  for (MixerPanelBlock* b : Registry())
    if (&b->panel == panel) return b;
  return nullptr;
}

// The divisor for the layout's track width: with MIXB_TRACKS_SINGLE a strip takes the full width,
// otherwise half of it.
int32_t Horizontal() { return (GetMixerLayout()->flagsB & MIXB_TRACKS_SINGLE) ? 1 : 2; }

// Installed as the panel's stripGroups callback. It writes at most capacity pointers and returns
// the number written, so a short buffer cuts the list without any sign of it. A panel that is not
// registered yields 0.
int32_t StripGroups(SCtrlPanel* panel, ProjektInfo*, SCtrl** out, int32_t capacity) {
  MixerPanelBlock* b = BlockOfPanel(panel);
  if (!b) return 0;
  int32_t n = 0;
  for (const StripEntry& e : b->strips)
    if (n < capacity && e.strip) out[n++] = e.strip;
  return n;
}

// Creates an empty group only; BuildTrackStripControls fills it later. Strips stand side by side:
// with the tracks group at left 10, a trackWidth of 120 and a divisor of 2, each is 60 wide and
// index 3 starts at 10 + 3 * 60 = 190. The tracks group must already have its position.
SCtrl* NewStrip(MixerPanelBlock* b, int32_t index) {
  MixerLayout* layout = GetMixerLayout();
  // The lower bound of 1 keeps a strip from getting no width when the layout gives 0, or when 1 is
  // halved to 0.
  int32_t width = std::max(layout->trackWidth / Horizontal(), 1);
  auto* strip = new SCtrl();
  InitSCtrl(strip, SCTRL_GROUP_TEMPLATE, b->tracks.left + index * width, b->tracks.top, width,
            layout->trackHeight > 0 ? layout->trackHeight : layout->mixerHeight);
  strip->parent = &b->tracks;
  strip->panel = &b->panel;
  SetSCtrlIds(strip, kMixerStripGroup, index, index);
  return strip;
}

void FreeStrip(SCtrl* strip) {
  if (!strip) return;
  FreeSCtrl(strip);  // the controls; the group record itself is ours
  delete strip;
}

// The list is swapped out under the lock and freed after it is released. A lookup during the
// freeing finds an empty list rather than strips that are half gone, and can take the lock itself.
void FreeStrips(MixerPanelBlock* b) {
  std::vector<StripEntry> strips;
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    strips.swap(b->strips);
  }
  for (StripEntry& e : strips) FreeStrip(e.strip);
  b->panel.stripCount = 0;
}

// Replaces the strip list without freeing the old one, so that must be empty already, as it is in
// a new block or after FreeStrips. Each track also gets its position in the list as its mixer
// index.
void BuildStrips(MixerPanelBlock* b) {
  std::vector<StripEntry> strips;
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(b->project)) {
    track->si_MixChannel.mc_MixerIndex = index;
    SCtrl* strip = NewStrip(b, index);
    strips.push_back({track, strip});
    ++index;
  }
  {
    // The complete list is published before any control is built, so that a strip can be found by
    // its track during the loop below. That loop works on the local copy and runs without the
    // lock.
    std::lock_guard<std::mutex> hold(RegistryLock());
    b->strips = strips;
    b->stale = false;
  }
  for (size_t i = 0; i < strips.size(); ++i)
    BuildTrackStripControls(b->project, strips[i].track, strips[i].strip, static_cast<int32_t>(i));
  b->panel.stripCount = static_cast<int32_t>(strips.size());
}

// Accepts null and does nothing when the button already has the value, which spares a redraw on
// every refresh. The value is set with flags 0, not SCV_NOTIFY as in UpdateAuxSendFlags.
void SetButton(SCtrl* c, int32_t value) {
  if (!c || c->stateWord == value) return;
  SetSCtrlValue(c, value, 0);
  RequestSCtrlRedraw(c);
}

// What the plug-in buttons show of their effect: the name cut to fit, on
// while it sounds; "no effect" and off without one.
constexpr int32_t kTrackSlotChars = 9, kAuxSlotChars = 11, kMasterSlotChars = 128;

// The name buffer has room for kMasterSlotChars and a terminator, so chars must not exceed that.
// The capacity passed on is chars + 1: a track slot of 9 characters asks for 10 bytes. "no effect"
// is itself nine characters long and fits the smallest slot.
void ShowSlot(SCtrl* c, ProjektInfo* project, SampleInfo* track, int32_t kind, int32_t index, int32_t chars) {
  char name[kMasterSlotChars + 1] = {};
  const bool filled = AudioChainEffectName(project, track, kind, index, name, chars + 1);
  if (!filled) std::snprintf(name, sizeof name, "%s", "no effect");
  SetButton(c, filled && AudioIsChainEffectActive(project, track, kind, index) ? 1 : 0);
  if (std::strcmp(c->text, name) != 0) {
    SetSCtrlText(c, name, -1, -1);
    RequestSCtrlRedraw(c);
  }
}

// Writes the value and the previous value together, so that no difference is left between them,
// and bypasses SetSCtrlValue. Input is limited to 0..1, for example 1.2 becomes 1.0. The label is
// formatted after the value is in place.
void SetSliderQuiet(SCtrl* c, double value) {
  if (!c) return;
  c->value = c->previousValue = std::clamp(value, 0.0, 1.0);
  FormatSliderLabel(c);
  RequestSCtrlRedraw(c);
}

// Zero-based position found by walking the list, or -1 for a track not in it. Callers add 1 for
// the number they show.
int32_t TrackIndexOf(ProjektInfo* p, const SampleInfo* track) {
  int32_t i = 0;
  for (SampleInfo* t : TracksOf(p)) {
    if (t == track) return i;
    ++i;
  }
  return -1;
}

}  // namespace

// --- The mixer's movie ------------------------------------------------------

ProjektInfo* GetMixerProject() { return gMixerProject; }

// Null is accepted and clears the mixer's movie; a project of another type is ignored and the
// previous movie stays.
void SetMixerProject(ProjektInfo* project) {
  if (!project || IsMovie(project)) gMixerProject = project;
}

// With a project in front that is not a movie, the mixer stays with the movie it last showed.
ProjektInfo* MixerGetCurrentProject() {
  ProjektInfo* p = GetCurrentProject();
  return IsMovie(p) ? p : gMixerProject;
}

// Keys -1 and 1 name the same panel and any other key gives null. It only looks the panel up;
// MixerCreatePanel is the one that makes it.
SCtrlPanel* GetProjectMixerPanel(ProjektInfo* project, int32_t key) {
  if (key != -1 && key != 1) return nullptr;
  MixerPanelBlock* b = BlockOf(project);
  return b ? &b->panel : nullptr;
}

// The pointer leads into the panel block and dies with it, so it must not be kept across
// MixerFreePanel or MixerRebuildAll.
MixerWindowState* GetMixerWindowState(ProjektInfo* project) {
  MixerPanelBlock* b = BlockOf(project);
  return b ? &b->state : nullptr;
}

bool IsMixerModeOne(ProjektInfo* project) {
  return project && project->pi_Type == PROJEKT_MOVIE && GetMixMaster(project);
}

// Mode 1 binds a panel to one fixed movie, and is what MixerCreatePanel sets. Mode 2 follows the
// mixer's movie and mode 3 the current project, so their answer can change between calls.
ProjektInfo* GetPanelProject(SCtrlPanel* panel) {
  if (!panel) return nullptr;
  switch (panel->ownerMode) {
    case 1: return panel->owner;
    case 2: return GetMixerProject();
    case 3: return MixerGetCurrentProject();
    default: return nullptr;
  }
}

// Returns the existing panel when there is one, so it can be called repeatedly. Any negative key
// counts as 1. The block is registered and linked to the project before its controls are built,
// because GetMixerGroup and StripGroups find it through the registry and the strip lookups through
// the project.
SCtrlPanel* MixerCreatePanel(ProjektInfo* project, int32_t key) {
  if (key < 0) key = 1;
  if (!IsMovie(project) || key != 1) return nullptr;
  if (MixerPanelBlock* b = BlockOf(project)) return &b->panel;
  auto* b = new MixerPanelBlock();
  b->project = project;
  SCtrlPanel* p = &b->panel;
  InitSCtrl(p, SCTRL_ROOTPANEL, 0, 0, 100, 100);
  InitMixerBitmapList(&p->bitmapCache, MixerSkinFolder().c_str());
  p->stripGroups = StripGroups;
  p->ownerMode = 1;
  p->owner = project;
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    Registry().push_back(b);
  }
  project->pi_MixerWindow = b;
  // A skin counts only when the file is readable and then also parses. The layout defaults are set
  // in between, so that they are in place before the skin file is read.
  bool skinned = SkinFileReadable("mixer.ini", p);
  if (skinned) {
    InitMixerLayoutDefaults(0);
    skinned = ReadMixerSkinFile(p, "mixer.ini", 0, nullptr, 0);
  }
  MixerLayout* layout = GetMixerLayout();
  // A layout without sizes falls back to a panel of 635 by 435.
  int32_t width = layout->eightTrackWidth > 0 ? layout->eightTrackWidth : 635;
  int32_t height = layout->mixerHeight > 0 ? layout->mixerHeight : 435;
  p->left = p->top = 0;
  p->right = p->width = width;
  p->bottom = p->height = height;
  p->baseWidth = width;
  p->baseHeight = height;
  SetSCtrlIds(p, MIXID_PANEL, kSCtrlNoIndex, 0);
  p->scaleMode = 0;
  p->scaleX = p->scaleY = 1.0;
  // With a skin, pictures are held back while the groups are built. The flag is lifted again, and
  // SCO_SKINNED set, just before the skin is read for the tracks.
  p->panelOptions |= skinned ? SCO_NO_BITMAPS : 0;
  p->panelFlags |= SCP_SELECTION_FRAMES;
  p->cursor = LoadCursor(nullptr, IDC_CROSS);
  // Windows requires the length field to be filled in before a WINDOWPLACEMENT is used, and
  // MixerActivateProject may pass this one to SetWindowPlacement.
  b->state.placement.length = sizeof(WINDOWPLACEMENT);

  // The tracks group has to come before the strips, since NewStrip takes its left and top from it.
  BuildHeadGroup(p, &b->head);
  BuildTracksGroup(p, &b->tracks);
  BuildStrips(b);
  BuildMasterGroup(p, &b->master);
  BuildScrollControls(p);
  BuildBackground(p);
  if (skinned) {
    p->panelOptions = (p->panelOptions & ~SCO_NO_BITMAPS) | SCO_SKINNED;
    MixerReadSkinForTracks(p, nullptr);
    // The strips' backgrounds were held back with the other pictures while
    // the panel was built: without them the strips stood on black until a
    // change of the track list built them again.
    for (size_t i = 0; i < b->strips.size(); ++i)
      if (SCtrl* strip = b->strips[i].strip; strip && !strip->bitmaps[0])
        LoadTrackStripBackground(strip, static_cast<int32_t>(i));
  }
  // The skin places the master for eight strips: it follows the visible ones.
  p->visibleStrips = 8;
  p->firstStrip = 0;
  MixerFitVisibleTracks(p);
  ScrollMixerStripsAndRefresh(p, layout->trackWidth, 0, IsMixerModeOne(GetPanelProject(p)));
  RefreshMixerFromProject(project);
  // An empty rectangle means that no placement has been saved: MixerActivateProject tests its
  // right edge and sizes the window to the content while that is 0.
  b->state.placement.rcNormalPosition = RECT{0, 0, 0, 0};
  MixerScrollToTrack(project, 0, false);
  return p;
}

// With forget false the saved link groups and the choice of the mixer's movie outlive the panel,
// which MixerRebuildAll depends on. With forget true both go. Without a panel the call does
// nothing at all, so neither is touched.
void MixerFreePanel(ProjektInfo* project, bool forget) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return;
  if (project == gMixerProject && MixerIsWindowOpen()) MixerCloseWindow(project, 1);
  MixerUnbindPanel(&b->panel);
  // The same option bit is raised around the freeing of strips in MixerBeforeTrackChange. Here it
  // is not lowered again, as the panel itself is about to go.
  b->panel.panelOptions |= 0x10000;
  // The block leaves the registry only after this call, because StripGroups needs it there to hand
  // out the strips.
  FreeSCtrl(&b->panel);  // frees the strips' controls through the track bank
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), b), r.end());
  }
  for (StripEntry& e : b->strips) {
    if (e.track) ForgetMeterModels(e.track);
    // Only the group records are deleted here, since their controls went with the panel above.
    // FreeStrip must not be used in its place: it would free the controls a second time.
    delete e.strip;
  }
  b->strips.clear();
  if (MixMaster* master = GetMixMaster(project)) ForgetMeterModels(master);
  FreeSCtrlPanelBuffer(&b->panel);
  ReleaseSCtrlPanel(&b->panel);
  project->pi_MixerWindow = nullptr;
  if (forget) ForgetLinkGroups(project);
  if (project == gMixerProject && forget) gMixerProject = nullptr;
  delete b;
}

// Works on a copy, because MixerFreePanel takes the same lock and erases its block from the
// registry, which would upset a loop over the registry itself.
void MixerFreeAllPanels() {
  std::vector<MixerPanelBlock*> blocks;
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    blocks = Registry();
  }
  for (MixerPanelBlock* b : blocks) MixerFreePanel(b->project, true);
  gMixerProject = nullptr;
}

// Leaves the strip standing and only cuts its tie to the track; the next SyncMixerStrips replaces
// it. The link tables have their own lock, which is released before RegistryLock is taken, so the
// two are not held together.
void MixerForgetTrack(SampleInfo* track) {
  ForgetMeterModels(track);
  ForgetLinkGroups(track);
  std::lock_guard<std::mutex> hold(RegistryLock());
  for (MixerPanelBlock* b : Registry())
    for (StripEntry& e : b->strips)
      if (e.track == track) {
        e.track = nullptr;
        b->stale = true;
      }
}

// Hands the one mixer window from the previous movie's panel to this one's. With the window open a
// missing panel is created; with it closed only an existing panel is used, and may be null.
void MixerActivateProject(ProjektInfo* project) {
  if (!IsMovie(project)) return;
  ProjektInfo* before = gMixerProject;
  HWND window = MixerIsWindowOpen() ? GetMixerWindow(nullptr) : nullptr;
  // The old panel must lose its window handle, or a later refresh of that movie would go on
  // invalidating a window that now shows another one.
  if (before && before != project)
    if (SCtrlPanel* old = GetProjectMixerPanel(before, 1)) old->window = nullptr;
  gMixerProject = project;
  SCtrlPanel* p = window ? MixerCreatePanel(project, 1) : GetProjectMixerPanel(project, 1);
  if (p && before != project) {
    p->window = window;
    MixerBindPanel(p);
  }
  if (p && window) {
    MixerWindowState* s = GetMixerWindowState(project);
    // A saved placement is restored; a panel that has none yet gets a window fitted to its
    // content.
    if (s && s->placement.rcNormalPosition.right != 0) {
      SetWindowPlacement(window, &s->placement);
    } else {
      MixerResizeWindowToContent(project, -1, -1, false, 1);
    }
    p->dirtyUpper = 1;
    InvalidateRect(window, nullptr, FALSE);
  }
}

// --- Accessors --------------------------------------------------------------

SampleInfo* GetTrackByIndex(ProjektInfo* project, int32_t index) {
  // 0xFFFF is refused as a reserved value, even if a movie had that many tracks. A negative index
  // or one past the end also gives null.
  if (!IsMovie(project) || index == 0xFFFF || index < 0) return nullptr;
  if (index == 0x10000) return nullptr;  // movies keep no current track
  int32_t i = 0;
  for (SampleInfo* t : TracksOf(project))
    if (i++ == index) return t;
  return nullptr;
}

int32_t GetTrackMixerIndex(ProjektInfo* project, SampleInfo* track) { return TrackIndexOf(project, track); }

// With a negative mode a strip that has no controls yet counts as missing; mode 0 and above
// returns the bare group as well. The value lookups use -1, so they find nothing in a strip that
// is still empty.
SCtrl* GetTrackStrip(ProjektInfo* project, SampleInfo* track, int32_t mode) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b || !track) return nullptr;
  for (StripEntry& e : b->strips)
    if (e.track == track) {
      if (mode < 0 && e.strip->childCount == 0) return nullptr;
      return e.strip;
    }
  return nullptr;
}

bool IsTrackStripShown(ProjektInfo* project, SampleInfo* track) {
  SCtrl* s = GetTrackStrip(project, track, -1);
  return s && (s->state & SCST_VISIBLE);
}

SCtrl* GetMixerGroup(SCtrlPanel* panel, int32_t id) {
  MixerPanelBlock* b = BlockOfPanel(panel);
  if (!b) return nullptr;
  switch (id) {
    case kMixerGroupHead: return &b->head;
    case kMixerGroupTracks: return &b->tracks;
    case kMixerGroupMaster: return &b->master;
    default: return nullptr;
  }
}

// Turns a track index into a position among the shown strips by counting the shown ones before it.
// With strips 0, 1 and 2 and strip 1 hidden, track 2 is at position 1. An index out of range gives
// 0, the same as the first strip.
int32_t TrackStripIndex(ProjektInfo* project, int32_t trackIndex) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b || trackIndex < 0 || trackIndex >= static_cast<int32_t>(b->strips.size())) return 0;
  int32_t shown = 0;
  for (int32_t i = 0; i < trackIndex; ++i)
    if (b->strips[i].strip->state & SCST_SHOWN) ++shown;
  return shown;
}

SCtrl* FindStripSCtrl(ProjektInfo* project, SampleInfo* track, int32_t id, int32_t subIndex) {
  SCtrl* strip = GetTrackStrip(project, track, -1);
  return strip ? FindSCtrl(strip, id, -1, subIndex) : nullptr;
}

// Returns false when the strip or the control does not exist. A slider takes a value from 0 to 1,
// while a button gets the value cut to a whole number, so 0.9 would switch it off.
bool SetStripSCtrlValue(ProjektInfo* project, SampleInfo* track, int32_t id, int32_t subIndex, double value) {
  SCtrl* c = FindStripSCtrl(project, track, id, subIndex);
  if (!c) return false;
  if (IsSCtrlSlider(c)) SetSliderQuiet(c, value);
  else SetButton(c, static_cast<int32_t>(value));
  return true;
}

SCtrl* FindMasterSCtrl(ProjektInfo* project, int32_t id, int32_t subIndex) {
  MixerPanelBlock* b = BlockOf(project);
  return b ? FindSCtrl(&b->master, id, kSCtrlNoIndex, subIndex) : nullptr;
}

void MarkProjectChanged(ProjektInfo* project) {
  if (project) IncProjektChangeCount(project);
}

// --- Filling the controls from the model ------------------------------------

namespace {
// The strip's name label from the track's name; a track without a name of
// its own is named by its number.
void RefreshTrackStripName(ProjektInfo* project, SampleInfo* track) {
  SCtrl* name = FindStripSCtrl(project, track, MIXID_TEXT_INFO, 0);
  if (!name) return;
  char own[kTrackNameSize + 1];
  // The precision limits how much of the track's name is read, so a name that fills its field
  // without a terminator does not run on into the next field.
  std::snprintf(own, sizeof own, "%.*s", kTrackNameSize - 1, track->si_TrackName);
  const std::string text = own[0] ? std::string(own) : TrackNumberText(TrackIndexOf(project, track) + 1);
  // SyncMixerStrips comes here for every strip on each refresh, so an unchanged name must not cost
  // a redraw.
  if (text != name->text) {
    SetSCtrlText(name, text.c_str(), -1, -1);
    RequestSCtrlRedraw(name);
  }
}
}  // namespace

// Copies the model into the controls with SetSliderQuiet and SetButton. Controls the strip does
// not have are skipped. Mute, solo and the plug-in button are left to MixerRefreshMaster.
void RefreshTrackStrip(ProjektInfo* project, SampleInfo* track) {
  if (!track) return;
  SetStripSCtrlValue(project, track, MIXID_VOLUME_FADER, 0, FaderFromTrackVolume(track->si_Volume));
  SetStripSCtrlValue(project, track, MIXID_PAN_KNOB, 0, KnobFromPan(track->si_Pan));
  SetStripSCtrlValue(project, track, MIXID_AUX_KNOB, 0, KnobFromAuxSend(track->si_AuxSend1));
  SetStripSCtrlValue(project, track, MIXID_AUX_KNOB, 1, KnobFromAuxSend(track->si_AuxSend2));
  if (SCtrl* info = FindStripSCtrl(project, track, MIXID_TRACKINFO, 0)) {
    char text[16];
    std::snprintf(text, 8, "%d", TrackIndexOf(project, track) + 1);
    SetSCtrlText(info, text, -1, -1);
    RequestSCtrlRedraw(info);
  }
  RefreshTrackStripName(project, track);
}

void RefreshMixerFromProject(ProjektInfo* project) {
  if (!BlockOf(project)) return;
  // May rebuild the strips, and MixerAfterTrackChange then calls this function again. The nested
  // call finds both lists equal and the stale mark lowered, so the recursion ends there.
  SyncMixerStrips(project);
  // Showing the model is no edit: the change count is put back at the end, whatever the refresh
  // did to it in between.
  const int32_t changes = project->pi_ChangeCount;
  MixerRefreshMaster(project);
  for (SampleInfo* track : TracksOf(project)) RefreshTrackStrip(project, track);
  SyncMixerMasterVolume(project);
  if (MixMaster* m = GetMixMaster(project)) {
    if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_AUX, 0)) SetSliderQuiet(c, KnobFromAuxReturn(m->mm_Aux1Level));
    if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_AUX, 1)) SetSliderQuiet(c, KnobFromAuxReturn(m->mm_Aux2Level));
    if (SCtrl* link = FindMasterSCtrl(project, MIXID_MASTER_TRACKLINK, 0)) {
      // Bit 0x1 of the master flags ties the left and right master faders. The button shows it,
      // and both faders join the same relative link group, or leave it with group 0.
      int32_t on = (m->mm_Flags & 0x1) ? 1 : 0;
      SetButton(link, on);
      for (int32_t sub = 0; sub < 2; ++sub)
        if (SCtrl* f = FindMasterSCtrl(project, MIXID_MASTER_VOLUME, sub))
          SetSCtrlLinkGroup(f, on ? kMasterFaderLinkGroup : 0, on ? SCL_RELATIVE : 0);
    }
  }
  project->pi_ChangeCount = changes;
}

void SyncMixerMasterVolume(ProjektInfo* project) {
  MixMaster* m = GetMixMaster(project);
  if (!m) return;
  if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_VOLUME, 0)) SetSliderQuiet(c, FaderFromMasterGain(m->mm_VolumeLeft));
  if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_VOLUME, 1)) SetSliderQuiet(c, FaderFromMasterGain(m->mm_VolumeRight));
}

// Recomputes the states first, so that buttons and aux flags show current values. Does nothing for
// a project without a mix master, which leaves the strips' mute and solo buttons unrefreshed too.
void MixerRefreshMaster(ProjektInfo* project) {
  MixMaster* m = GetMixMaster(project);
  if (!m) return;
  MixerRecomputeMuteSolo(project);
  for (SampleInfo* track : TracksOf(project)) {
    const uint32_t s = track->si_MixChannel.mc_State;
    if (SCtrl* c = FindStripSCtrl(project, track, MIXID_MUTE, 0)) SetButton(c, (s & MIXSTATE_MUTED) ? 1 : 0);
    if (SCtrl* c = FindStripSCtrl(project, track, MIXID_SOLO, 0)) SetButton(c, (s & MIXSTATE_SOLOED) ? 1 : 0);
    // The track's first plug-in: its name, on while it sounds.
    if (SCtrl* c = FindStripSCtrl(project, track, MIXID_DIRX, 0))
      ShowSlot(c, project, track, 0, 0, kTrackSlotChars);
  }
  if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_TRACKLINK, 0)) SetButton(c, (m->mm_Flags & 0x1) ? 1 : 0);
  // The master chain's button (a small switch; its plug-ins' names are in
  // the master slots): on while the chain is in use.
  if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_DIRX, 0)) SetButton(c, (m->mm_Flags & MIX_MASTER_CHAIN) ? 1 : 0);
  // The master's plug-ins, one a slot; the slots past the chain's end empty.
  for (int32_t i = 0;; ++i) {
    // The number of slots is not known here: the loop ends at the first index without a control,
    // so the slots must be numbered from 0 without gaps. Unlike ShowSlot, an unused slot shows an
    // empty text.
    SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_PLUGINSLOT, i);
    if (!c) break;
    char name[kMasterSlotChars + 1] = {};
    const bool filled = AudioChainEffectName(project, nullptr, 0, i, name, sizeof name);
    SetButton(c, filled && AudioIsChainEffectActive(project, nullptr, 0, i) ? 1 : 0);
    if (std::strcmp(c->text, name) != 0) {
      SetSCtrlText(c, name, -1, -1);
      RequestSCtrlRedraw(c);
    }
  }
  for (int32_t bus = 0; bus < 2; ++bus)
    if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_AUXDIRX, bus))
      ShowSlot(c, project, nullptr, bus == 0 ? 3 : 6, 0, kAuxSlotChars);
}

// The first pass derives audibility from mute alone; the second runs only if a track is soloed,
// and then solo decides alone. With A muted and soloed and B neither, the first pass leaves B
// audible, and the second turns that round: A sounds despite its mute and B is silent.
void MixerRecomputeMuteSolo(ProjektInfo* project) {
  MixMaster* m = GetMixMaster(project);
  if (!m) return;
  bool anySolo = false;
  for (SampleInfo* t : TracksOf(project)) {
    uint32_t& s = t->si_MixChannel.mc_State;
    s = (s & MIXSTATE_MUTED) ? (s & ~MIXSTATE_AUDIBLE) : (s | MIXSTATE_AUDIBLE);
    s = (s | 0x200000 | 0x800000 | 0x2000000) & ~0x400000u;
    anySolo = anySolo || (s & MIXSTATE_SOLOED);
  }
  if (anySolo)
    for (SampleInfo* t : TracksOf(project)) {
      uint32_t& s = t->si_MixChannel.mc_State;
      s = (s & MIXSTATE_SOLOED) ? (s | MIXSTATE_AUDIBLE) : (s & ~MIXSTATE_AUDIBLE);
    }
  // A bus with an effect (or routed out) is in use, and active while its
  // first effect sounds.
  const uint32_t inUse[2] = {MIX_AUX1_SEND, MIX_AUX2_SEND}, active[2] = {MIX_AUX1_RETURN, MIX_AUX2_RETURN};
  for (int32_t bus = 0; bus < 2; ++bus) {
    const int32_t kind = bus == 0 ? 3 : 6;
    uint32_t& f = m->mm_Flags;
    // Asked without a buffer, just to learn whether the bus has a first effect. Without one both
    // bits are dropped, so a bus cannot stay active when it is not in use.
    if (AudioChainEffectName(project, nullptr, kind, 0, nullptr, 0)) {
      f |= inUse[bus];
      f = AudioIsChainEffectActive(project, nullptr, kind, 0) ? (f | active[bus]) : (f & ~active[bus]);
    } else {
      f &= ~(inUse[bus] | active[bus]);
    }
  }
  m->mm_Flags = (m->mm_Flags & ~0x400000u) | 0x800000u;
}

// Carries the mixer's mute and solo bits into both flag words of the track. Whether anything is
// soloed must be known before the first track is written, hence the two loops. With only the
// second of three tracks soloed, the first and third get TRACK_SOLO_SILENCED.
void ApplyMixerStatesToTracks(ProjektInfo* project) {
  if (!project) return;
  bool anySolo = false;
  for (SampleInfo* t : TracksOf(project)) anySolo = anySolo || (t->si_MixChannel.mc_State & MIXSTATE_SOLOED);
  for (SampleInfo* t : TracksOf(project)) {
    const uint32_t s = t->si_MixChannel.mc_State;
    uint32_t& f = t->si_TrackFlags;
    // The arranger's buttons and the flags the renderer reads.
    t->si_MixerFlags = (t->si_MixerFlags & ~(MIXSTATE_MUTED | MIXSTATE_SOLOED)) | (s & (MIXSTATE_MUTED | MIXSTATE_SOLOED));
    f = (s & MIXSTATE_MUTED) ? (f | TRACK_MUTE) : (f & ~TRACK_MUTE);
    f = (s & MIXSTATE_SOLOED) ? (f | TRACK_SOLO) : (f & ~TRACK_SOLO);
    f = (anySolo && !(s & MIXSTATE_SOLOED)) ? (f | TRACK_SOLO_SILENCED) : (f & ~TRACK_SOLO_SILENCED);
  }
}

// Takes exactly one of the two state bits; both together, or any other value, are ignored. The
// undo step is created last, when buttons and track flags already hold the new state.
void MixerSetTrackState(ProjektInfo* project, SampleInfo* track, bool on, uint32_t bit, bool exclusive, bool undo) {
  if (!project || !track || (bit != MIXSTATE_MUTED && bit != MIXSTATE_SOLOED)) return;
  const int32_t id = bit == MIXSTATE_MUTED ? MIXID_MUTE : MIXID_SOLO;
  // Clears the bit on every track, the given one included, before it is set below. Exclusive with
  // on false therefore leaves no track with the bit.
  if (exclusive)
    for (SampleInfo* t : TracksOf(project)) {
      t->si_MixChannel.mc_State &= ~bit;
      SetStripSCtrlValue(project, t, id, 0, 0);
    }
  uint32_t& s = track->si_MixChannel.mc_State;
  s = on ? (s | bit) : (s & ~bit);
  MixerRefreshMaster(project);
  ApplyMixerStatesToTracks(project);
  if (undo) CreateUndoProjekt(project);
}

// A mask of 0 stands for both mute and solo. Clearing solo also removes the silenced mark and the
// pending mark that greys the meters. The flags are then derived afresh, so a solo left in place
// keeps silencing the other tracks.
void ClearTrackStates(ProjektInfo* project, uint32_t mask) {
  if (!project) return;
  if (mask == 0) mask = MIXSTATE_MUTED | MIXSTATE_SOLOED;
  for (SampleInfo* t : TracksOf(project)) {
    t->si_MixChannel.mc_State &= ~mask;
    if (mask & MIXSTATE_MUTED) t->si_TrackFlags &= ~TRACK_MUTE;
    if (mask & MIXSTATE_SOLOED) t->si_TrackFlags &= ~(TRACK_SOLO | TRACK_SOLO_SILENCED | 0x80000000u);
  }
  ApplyMixerStatesToTracks(project);
  RefreshMixerFromProject(project);
}

// --- Track list changes -----------------------------------------------------

void MixerBeforeTrackChange(ProjektInfo* project) {
  // Must be followed by MixerAfterTrackChange: until then the panel has no strips, and BuildStrips
  // there relies on the old ones having been freed here.
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return;
  b->panel.panelOptions |= 0x10000;
  FreeStrips(b);
  b->panel.panelOptions &= ~0x10000u;
}

// Second half of a track list change: builds new strips, skins them, hides their sections again
// and then fills them. The window is fitted only if this panel is the one shown in it.
void MixerAfterTrackChange(ProjektInfo* project) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return;
  SCtrlPanel* p = &b->panel;
  BuildStrips(b);
  if (p->panelOptions & SCO_SKINNED)
    for (StripEntry& e : b->strips) MixerReadSkinForTracks(p, e.strip);
  // Hidden sections stay hidden in the new strips.
  for (int i = 0; i < kMixerStripSectionCount; ++i) {
    const MixerStripSection& sec = kMixerStripSections[i];
    // The panel's flags remember which sections are hidden, but a newly built strip starts with
    // all of them, so each is toggled off strip by strip.
    if (sec.hideMask && (p->panelFlags & sec.hideMask))
      for (StripEntry& e : b->strips) ToggleMixerSection(e.strip, sec.code, 0x1);
  }
  RefreshMixerFromProject(project);
  MixerFitVisibleTracks(p);
  ScrollMixerStripsAndRefresh(p, GetMixerLayout()->trackWidth, 0, IsMixerModeOne(GetPanelProject(p)));
  p->dirtyUpper = 1;
  if (p->window) MixerResizeWindowToContent(project, -1, -1, false, 1);
}

// Returns true only when the strips were rebuilt. Order counts as well as membership: strips A, B
// against tracks B, A differ at once, and strips A, B against track A alone end with i at 1
// instead of 2.
bool SyncMixerStrips(ProjektInfo* project) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return false;
  bool same = !b->stale;
  if (same) {
    size_t i = 0;
    for (SampleInfo* t : TracksOf(project)) {
      if (i >= b->strips.size() || b->strips[i].track != t) {
        same = false;
        break;
      }
      ++i;
    }
    same = same && i == b->strips.size();
  }
  if (same) {
    // A track renamed since (the arranger names a track after the folder of
    // its first object's file as it draws it) shows its new name at once.
    for (const StripEntry& e : b->strips) RefreshTrackStripName(project, e.track);
    return false;
  }
  MixerBeforeTrackChange(project);
  MixerAfterTrackChange(project);
  return true;
}

// --- Aux buses, reset, peaks ------------------------------------------------

int32_t GetControlLinkGroup(ProjektInfo* project, SampleInfo* track, int32_t id, bool strict, bool* inverted) {
  // Gives 0 for a missing control or one without a group, and -1 for a selected control unless
  // strict is set. The inverted flag is filled in before that test, so it is valid together with
  // -1 as well.
  if (inverted) *inverted = false;
  SCtrl* c = FindStripSCtrl(project, track, id, 0);
  if (!c) return 0;
  if (inverted) *inverted = (c->linkFlags & SCL_INVERTED) != 0;
  if (!strict && (c->style & SCS_SELECTED)) return -1;
  return c->linkGroup;
}

void UpdateAuxSendFlags(ProjektInfo* project) {
  MixMaster* m = GetMixMaster(project);
  if (!m) return;
  // A track sends by its knob, or by an object's send rubber band.
  bool used[2] = {false, false};
  for (SampleInfo* t : TracksOf(project)) {
    used[0] = used[0] || t->si_AuxSend1 != 0;
    used[1] = used[1] || t->si_AuxSend2 != 0;
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&t->si_PlayListEntryList, &t->si_PlayListEntries)) {
      // Asking each object for its rubber bands is the costly part, so the search stops once both
      // buses are known to be used.
      if (used[0] && used[1]) break;
      used[0] = used[0] || RFXIsActive(o, RFX_AUX1);
      used[1] = used[1] || RFXIsActive(o, RFX_AUX2);
    }
    if (used[0] && used[1]) break;
  }
  // A bus whose return level is practically zero counts as unused, whatever the tracks send to it.
  used[0] = used[0] && m->mm_Aux1Level >= 0.00001f;
  used[1] = used[1] && m->mm_Aux2Level >= 0.00001f;
  // The bus's button follows, and switches its effect.
  for (int32_t bus = 0; bus < 2; ++bus) {
    // Only a bus whose effect is in the wrong state is touched. SCV_NOTIFY is needed here, since
    // the effect itself has to switch and not just the look of the button.
    if (used[bus] == AudioIsChainEffectActive(project, nullptr, bus == 0 ? 3 : 6, 0)) continue;
    if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_AUXDIRX, bus)) SetSCtrlValue(c, used[bus] ? 1 : 0, SCV_NOTIFY);
  }
}

void MixerResetAll(ProjektInfo* project) {
  MixMaster* m = GetMixMaster(project);
  if (!m) return;
  // Counts through the whole track list; its parity tells left from right. Paired tracks at
  // positions 0 and 1 get pan 0.0 and 1.0, and the one at 0 holds the link.
  int32_t position = 0;
  for (SampleInfo* t : TracksOf(project)) {
    t->si_MixChannel.mc_State &= ~(MIXSTATE_MUTED | MIXSTATE_SOLOED);
    t->si_TrackFlags &= ~(TRACK_MUTE | TRACK_SOLO | TRACK_SOLO_SILENCED | 0x80000000u);
    ApplyTrackVolumeFader(t, DbToFader(0));
    // The mono tracks of a movie go in pairs, the left and the right channel
    // of a stereo sound: they pan hard left and right, each pair linked
    // (a link joins a track to the one after it, so the left one holds it).
    double pan = 0.5;
    if (t->si_Kind & (SF_PAIR_LEFT | SF_PAIR_RIGHT)) {
      pan = (position % 2) ? 1.0 : 0.0;
      if (position % 2 == 0) t->si_MixChannel.mc_State |= MIXSTATE_LINKED;
    }
    ApplyTrackPanKnob(t, pan);
    // The knob's own default moves along, so that returning the knob to its default gives the same
    // pan as this reset.
    if (SCtrl* knob = FindStripSCtrl(project, t, MIXID_PAN_KNOB, 0)) knob->defaultValue = pan;
    // The channel's equaliser bands flat (a band of gain 0 is left out), its
    // effect settings their defaults with their bands off.
    for (float& gain : t->si_MixChannel.mc_EqGain) gain = 0.0f;
    if (TrackEqualiser* mix = GetTrackEqualiser(t)) mix->te_Effects = ChannelEffects{};
    ++position;
  }
  for (float& gain : m->mm_EqGain) gain = 0.0f;
  // Tracks are reset to 0 dB, the master to -6 dB on both sides. The master faders are then linked
  // again through bit 0x1.
  m->mm_VolumeLeft = m->mm_VolumeRight = MasterGainFromFader(DbToFader(-6));
  m->mm_Flags |= 0x1;
  m->mm_Aux1Level = m->mm_Aux2Level = 1.0f;
  m->mm_Flags &= ~(0x800u | 0x40000u | 0x80000u | 0x100000u | 0x200000u | 0x800000u | 0x1000000u);
  AudioResetMasterPlugIns(project);
  ApplyMixerStatesToTracks(project);
  RefreshMixerFromProject(project);
  // Runs after the refresh, when the controls already stand at their reset positions, so the link
  // references are taken from the new values.
  if (MixerPanelBlock* b = BlockOf(project)) StoreLinkReferences(&b->panel, -1, true);
}

void ClearPeakDisplays(ProjektInfo* project) {
  for (int32_t sub = 0; sub < 2; ++sub)
    if (SCtrl* c = FindMasterSCtrl(project, MIXID_PEAK_DISPLAY, sub)) {
      SetSCtrlText(c, "", -1, -1);
      RequestSCtrlRedraw(c);
    }
  // -100 dB stands for no peak so far. RedrawMixerMeters skips values at or below it, so the
  // emptied texts stay empty until a real peak arrives.
  MixerMasterPeakDb(0) = MixerMasterPeakDb(1) = -100.0f;
}

namespace {
// A panel zoomed out this far shows its meters as painted segments.
bool MetersZoomedOut(const MixerPanelBlock* b) { return b && b->panel.scaleY <= 0.99; }
}  // namespace

void ResetAllProjectMeters(ProjektInfo* project, bool full) {
  if (!project) return;
  MixerPanelBlock* block = BlockOf(project);
  // Only a zoomed-out panel has its segments painted straight into the drawing context, so only
  // there must the reset be painted by hand. Null switches that off for the loops below.
  HDC repaint = MetersZoomedOut(block) ? block->panel.drawDC : nullptr;
  for (SampleInfo* t : TracksOf(project))
    for (int32_t ch = 0; ch < 2; ++ch) {
      MeterModel* model = GetTrackMeter(project, t, ch);
      ResetMeterModel(model, full);
      ResetMeterHold(FindStripSCtrl(project, t, MIXID_TRACK_PEAKMETER, ch), true, full);
      if (repaint) PaintAllMeterSegments(model, repaint, true);
    }
  for (int32_t ch = 0; ch < 2; ++ch) {
    MeterModel* model = GetMasterMeter(project, ch, 0);
    ResetMeterModel(model, full);
    ResetMeterHold(FindMasterSCtrl(project, MIXID_MASTER_PEAKMETER, ch), true, full);
    if (repaint) PaintAllMeterSegments(model, repaint, true);
  }
  // The peak texts show the highest peak since the last full reset.
  if (full) ClearPeakDisplays(project);
  if (MixerPanelBlock* b = BlockOf(project); b && b->panel.window) InvalidateRect(b->panel.window, nullptr, FALSE);
}

void ResetProjectPeaks(ProjektInfo* project) {
  if (!project) return;
  ResetAllProjectMeters(project, true);
  ResetMixerMeters(project, true);
}

namespace {
// Set by NoteMixerLevelsArrived and consumed by the next RefreshProjectMeters. Relaxed order is
// enough for a mere hint that a refresh is worthwhile; it must not be relied on to publish other
// data.
std::atomic<bool> gLevelsArrived{false};
// The arranger's mark of a track whose mute or solo state is pending.
constexpr uint32_t kTrackStatePending = 0x80000000u;

// Whether a shown meter of the movie still has a level to let fall.
bool AnyMeterLevel(MixerPanelBlock* b, ProjektInfo* project) {
  int32_t level = 0;
  for (StripEntry& e : b->strips) {
    if (!e.track || !(e.strip->state & SCST_VISIBLE) || IsTrackMeterLeftToRecording(e.track)) continue;
    for (int32_t ch = 0; ch < 2; ++ch) {
      ReadMeterModel(GetTrackMeter(project, e.track, ch), &level, nullptr, nullptr);
      if (level > 0) return true;
    }
  }
  for (int32_t ch = 0; ch < 2; ++ch) {
    ReadMeterModel(GetMasterMeter(project, ch, 0), &level, nullptr, nullptr);
    if (level > 0) return true;
  }
  return false;
}
}  // namespace

void NoteMixerLevelsArrived() { gLevelsArrived.store(true, std::memory_order_relaxed); }

bool RefreshProjectMeters(ProjektInfo* project, bool always) {
  MixerPanelBlock* b = BlockOf(project);
  // Read and cleared in one step, so a level that arrives later in this refresh marks the next
  // one. The mark is consumed even if the movie has no panel.
  const bool arrived = gLevelsArrived.exchange(false, std::memory_order_relaxed);
  // With nothing new and every shown meter already at zero there is nothing left to fall, so an
  // idle mixer costs no redraw. False tells the caller that nothing was drawn.
  if (!b || (!always && !arrived && !AnyMeterLevel(b, project))) return false;
  // Every level falls by its decay first, then the meters show it.
  for (StripEntry& e : b->strips) {
    if (!e.track || !(e.strip->state & SCST_VISIBLE) || IsTrackMeterLeftToRecording(e.track)) continue;
    for (int32_t ch = 0; ch < 2; ++ch) DecayMeterLevel(GetTrackMeter(project, e.track, ch), -1);
  }
  for (int32_t ch = 0; ch < 2; ++ch) DecayMeterLevel(GetMasterMeter(project, ch, 0), -1);
  RedrawMixerMeters(project);
  RefreshTransportMeters(project);
  return true;
}

void PaintProjectMeterRange(ProjektInfo* project, HDC dc, int32_t from, int32_t to, COLORREF colour, bool lit) {
  if (!project || !dc) return;
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(dc, brush);
  for (SampleInfo* t : TracksOf(project)) {
    if (!IsTrackStripShown(project, t) || IsTrackMeterLeftToRecording(t)) continue;
    for (int32_t ch = 0; ch < 2; ++ch) PaintMeterSegments(GetTrackMeter(project, t, ch), dc, from, to, lit);
  }
  if (IsMixerModeOne(project))
    for (int32_t ch = 0; ch < 2; ++ch) PaintMeterSegments(GetMasterMeter(project, ch, 0), dc, from, to, lit);
  // GDI does not delete a brush properly while it is selected into a device context, so the old
  // object has to go back first.
  SelectObject(dc, old);
  DeleteObject(brush);
}

namespace {
// The zoomed-out meters: what went out first, then what lit up, band by band.
void PaintZoomedOutMeters(ProjektInfo* project, HDC dc) {
  struct Pass {
    int32_t from, to;
    COLORREF colour;
    bool lit;
  };
  // Segments 0 to 39 in bands, with both ends included. COLORREF is ordered blue, green, red from
  // the high byte down, so 0x00FFFF is yellow, 0x0080FF orange and 0x0000FF red. The dark passes
  // come first, so that lit segments are painted over them.
  static constexpr Pass kPasses[] = {
      {0, 20, 0x404040, false},  {38, 39, 0x404040, false}, {21, 37, 0x808080, false}, {0, 20, 0x00FF00, true},
      {21, 37, 0x00FFFF, true},  {38, 38, 0x0080FF, true},  {39, 39, 0x0000FF, true},
  };
  for (const Pass& pass : kPasses) PaintProjectMeterRange(project, dc, pass.from, pass.to, pass.colour, pass.lit);
}
}  // namespace

// Paints into the panel's own drawing context and then invalidates the window to bring it to the
// screen. Without that context nothing happens, and the peak texts are not updated either.
void RedrawMixerMeters(ProjektInfo* project) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b || !b->panel.drawDC) return;
  const bool zoomedOut = MetersZoomedOut(b);
  if (zoomedOut) {
    PaintZoomedOutMeters(project, b->panel.drawDC);
  } else {
    for (StripEntry& e : b->strips) {
      if (!e.track || !(e.strip->state & SCST_VISIBLE) || IsTrackMeterLeftToRecording(e.track)) continue;
      // A track whose mute or solo state is still pending shows greyed meters.
      const bool greyed = (e.track->si_TrackFlags & kTrackStatePending) != 0;
      for (int32_t ch = 0; ch < 2; ++ch)
        if (SCtrl* c = FindSCtrl(e.strip, MIXID_TRACK_PEAKMETER, -1, ch))
          UpdateMeterControl(GetTrackMeter(project, e.track, ch), b->panel.drawDC, c, greyed);
    }
  }
  for (int32_t ch = 0; ch < 2; ++ch) {
    MeterModel* model = GetMasterMeter(project, ch, 0);
    if (SCtrl* c = FindMasterSCtrl(project, MIXID_MASTER_PEAKMETER, ch); c && !zoomedOut)
      UpdateMeterControl(model, b->panel.drawDC, c, false);
    if (!model) continue;
    // The highest master peak since the last full reset, written again
    // only when its text changes (a panel built anew shows it at once).
    const float db = MeterPeakDb(model);
    // Leaves the text alone while the meter has recorded no peak, rather than writing the floor
    // value into it.
    if (db <= -100.0f) continue;
    if (db > MixerMasterPeakDb(ch)) MixerMasterPeakDb(ch) = db;
    if (SCtrl* text = FindMasterSCtrl(project, MIXID_PEAK_DISPLAY, ch)) {
      char s[16];
      FormatMasterPeak(db, s, sizeof s);
      if (std::strcmp(text->text, s) != 0) {
        SetSCtrlText(text, s, -1, -1);
        RequestSCtrlRedraw(text);
      }
    }
  }
  if (b->panel.window) InvalidateRect(b->panel.window, nullptr, FALSE);
}

void SetMixerStripsPlaying(ProjektInfo* project, bool playing) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return;
  // A change of the play state starts the meters afresh: a new playback
  // with its peaks and overload cleared, a stopped one with its levels
  // gone and the peaks it reached still shown.
  ResetAllProjectMeters(project, playing);
  ResetMixerMeters(project, playing);
  b->panel.dirtyUpper = 1;
  if (b->panel.window) InvalidateRect(b->panel.window, nullptr, FALSE);
}

// Hands out a reference, so callers assign through it. The channel is reduced to its lowest bit
// and stays inside the array. The two values are shared by all movies, since there is no project
// in the key.
float& MixerMasterPeakDb(int32_t channel) {
  static float peaks[2] = {-100.0f, -100.0f};
  return peaks[channel & 1];
}

// --- Link groups across rebuilds --------------------------------------------

namespace {

constexpr int32_t kTrackLinkEntries = 100;
constexpr int32_t kProjectLinkEntries = 300;

// The tables live beside their track or movie, in memory only.
std::mutex& LinkLock() {
  static std::mutex lock;
  return lock;
}
// Keyed by the bare address of a track or movie. ForgetLinkGroups has to run when the owner goes,
// or a new object at the same address would inherit its entries.
std::map<const void*, std::vector<MixerLinkEntry>>& LinkTables() {
  static std::map<const void*, std::vector<MixerLinkEntry>> tables;
  return tables;
}

// A missing control gives an entry with id 0, which Restore skips. The link reference is taken
// from sliders only, and stays 0.0 for others.
MixerLinkEntry EntryOf(int32_t running, SCtrl* c, int32_t id, int32_t sub) {
  MixerLinkEntry e{running, 0, sub, 0, 0, 0.0};
  if (!c) return e;
  e.id = id;
  e.linkGroup = c->linkGroup;
  e.linkFlags = c->linkFlags;
  if (IsSCtrlSlider(c)) e.linkReference = c->linkReference;
  return e;
}

// Walks the table's rows and instances; false when the table is full.
template <typename Visit>
bool ForEachSection(const MixerSectionEntry* table, Visit visit) {
  // Starts at the second row and ends at a row with type 0. A count of 0 still means one instance:
  // count 2 visits sub-indices 0 and 1, count 0 visits just 0.
  for (const MixerSectionEntry* row = table + 1; row->typeId; ++row)
    for (int32_t sub = 0; sub < std::max(row->count, 1); ++sub)
      if (!visit(row->typeId, sub)) return false;
  return true;
}

// Id -1 ends a table and id 0 is a gap. A table that was full when saved has no end mark, so the
// limit and the size stop the loop as well. Controls that no longer exist are passed over.
void Restore(const std::vector<MixerLinkEntry>& table, int32_t limit, const std::function<SCtrl*(int32_t, int32_t)>& find) {
  for (size_t i = 0; i < table.size() && static_cast<int32_t>(i) < limit; ++i) {
    const MixerLinkEntry& e = table[i];
    if (e.id == -1) break;
    if (e.id == 0) continue;
    if (SCtrl* c = find(e.id, e.subIndex)) {
      c->linkGroup = e.linkGroup;
      c->linkFlags = e.linkFlags;
      if (IsSCtrlSlider(c)) c->linkReference = e.linkReference;
    }
  }
}

}  // namespace

// Each table position gets an entry, even where the strip lacks the control. Thirty instances give
// 31 entries, the last being the end mark with id -1. A table that reaches 100 entries stops there
// without the mark.
void SaveTrackLinkGroups(ProjektInfo* project, SampleInfo* track) {
  if (!track) return;
  std::vector<MixerLinkEntry> table;
  int32_t running = 0;
  const bool complete = ForEachSection(TrackSectionTable, [&](int32_t id, int32_t sub) {
    SCtrl* c = FindStripSCtrl(project, track, id, sub);
    table.push_back(EntryOf(running++, c, id, sub));
    if (static_cast<int32_t>(table.size()) == kTrackLinkEntries) {
      TraceLog("NSMSaveSILinkGroups overflow!\n");
      return false;
    }
    return true;
  });
  if (complete) table.push_back(MixerLinkEntry{running, -1, 0, 0, 0, 0.0});
  std::lock_guard<std::mutex> hold(LinkLock());
  LinkTables()[track] = std::move(table);
}

void RestoreTrackLinkGroups(ProjektInfo* project, SampleInfo* track) {
  std::vector<MixerLinkEntry> table;
  {
    std::lock_guard<std::mutex> hold(LinkLock());
    auto it = LinkTables().find(track);
    if (it == LinkTables().end()) return;
    // Copied so that the lock is released before the controls are searched and changed.
    table = it->second;
  }
  Restore(table, kTrackLinkEntries, [&](int32_t id, int32_t sub) { return FindStripSCtrl(project, track, id, sub); });
}

// Looks through the whole panel for the kinds in the master table. Unlike the track version it
// leaves out missing controls, so the running number counts only those found.
void SaveProjectLinkGroups(ProjektInfo* project) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return;
  std::vector<MixerLinkEntry> table;
  int32_t running = 0;
  const bool complete = ForEachSection(MasterSectionTable, [&](int32_t id, int32_t sub) {
    SCtrl* c = FindSCtrl(&b->panel, id, kSCtrlNoIndex, sub);
    if (!c) return true;
    table.push_back(EntryOf(running, c, id, sub));
    if (running++ == kProjectLinkEntries - 1) {
      TraceLog("NSMSavePILinkGroups overflow!\n");
      return false;
    }
    return true;
  });
  if (complete) table.push_back(MixerLinkEntry{running, -1, 0, 0, 0, 0.0});
  std::lock_guard<std::mutex> hold(LinkLock());
  LinkTables()[project] = std::move(table);
}

void RestoreProjectLinkGroups(ProjektInfo* project) {
  MixerPanelBlock* b = BlockOf(project);
  if (!b) return;
  std::vector<MixerLinkEntry> table;
  {
    std::lock_guard<std::mutex> hold(LinkLock());
    auto it = LinkTables().find(project);
    if (it == LinkTables().end()) return;
    table = it->second;
  }
  Restore(table, kProjectLinkEntries, [&](int32_t id, int32_t sub) { return FindSCtrl(&b->panel, id, kSCtrlNoIndex, sub); });
}

void ForgetLinkGroups(const void* owner) {
  std::lock_guard<std::mutex> hold(LinkLock());
  LinkTables().erase(owner);
}

// The count includes the end mark and the gaps for missing controls; 0 means nothing was saved for
// this owner.
size_t SavedLinkEntries(const void* owner) {
  std::lock_guard<std::mutex> hold(LinkLock());
  auto it = LinkTables().find(owner);
  return it == LinkTables().end() ? 0 : it->second.size();
}

// Saves the link groups of all movies and frees their panels, then creates every panel anew and
// restores the groups. The saving must come first, as the groups live in the controls that are
// freed.
void MixerRebuildAll(int32_t reason) {
  ProjektInfo* mixerProject = GetMixerProject();
  const bool wasOpen = MixerIsWindowOpen();
  uint32_t hidden = 0;
  // Only for reason 7 are the hidden sections carried over. The flags must be read here, before
  // the panel that holds them is freed.
  if (reason == 7)
    if (SCtrlPanel* p = GetProjectMixerPanel(mixerProject, 1)) hidden = p->panelFlags;
  if (wasOpen) MixerCloseWindow(mixerProject, 1);
  std::vector<ProjektInfo*> projects;
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    // The movies are collected first, because freeing and creating panels changes the registry.
    for (MixerPanelBlock* b : Registry()) projects.push_back(b->project);
  }
  for (ProjektInfo* project : projects) {
    SaveProjectLinkGroups(project);
    for (SampleInfo* track : TracksOf(project)) SaveTrackLinkGroups(project, track);
    // Passing true here would throw away the link tables just saved and forget which movie the
    // mixer shows.
    MixerFreePanel(project, false);
  }
  for (ProjektInfo* project : projects) {
    MixerCreatePanel(project, -1);
    for (SampleInfo* track : TracksOf(project)) RestoreTrackLinkGroups(project, track);
    RestoreProjectLinkGroups(project);
  }
  if (mixerProject) {
    SetMixerProject(mixerProject);
    MixerActivateProject(mixerProject);
    if (reason == 7 && hidden)
      if (SCtrlPanel* p = GetProjectMixerPanel(mixerProject, 1))
        for (int i = 0; i < kMixerStripSectionCount; ++i) {
          const MixerStripSection& sec = kMixerStripSections[i];
          // A section the new panel already hides is skipped, so that it is not resized for the
          // same section twice.
          if (!sec.hideMask || !(hidden & sec.hideMask) || (p->panelFlags & sec.hideMask)) continue;
          ResizeMixerForSection(p, sec.code, 0x3, 1);
          // Flags 0 without SCV_NOTIFY: the section was hidden by the line before, and the button
          // only has to show it.
          if (SCtrl* button = FindSCtrl(p, sec.toggleButton, -1, -1)) SetSCtrlValue(button, 1.0, 0);
        }
    // For reason 7 a window that was closed stays closed. For any other reason the window is open
    // afterwards, whether or not it was before. The last test keeps the toggle from closing a
    // window that is already up.
    if (!(reason == 7 && !wasOpen) && !MixerIsWindowOpen()) MixerToggleWindow(mixerProject);
  }
}
