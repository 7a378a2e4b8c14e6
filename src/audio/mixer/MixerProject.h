// Every movie has its own mixer panel: the head, the channel strips (one per
// track, kept beside the track and reached through the panel's track bank)
// and the master section, built from the skin and filled from the movie's
// track and master records. One movie is the mixer's: the window shows its
// panel. The controls write straight into the records the block renderer
// mixes (volume, pan, sends, mute and solo, the master volumes), and a
// refresh sets every control from them without notification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/mixer/SCtrl.h"
#include "platform/ui/User.h"

struct ProjektInfo;
struct SampleInfo;

// The channel state word (si_MixChannel.mc_State).
constexpr uint32_t MIXSTATE_LINKED = 0x1;
constexpr uint32_t MIXSTATE_MUTED = 0x2;
constexpr uint32_t MIXSTATE_SOLOED = 0x4;
constexpr uint32_t MIXSTATE_AUDIBLE = 0x40;
constexpr uint32_t MIXSTATE_AUTOMATION = 0x100;
constexpr uint32_t MIXSTATE_CHAIN = 0x800;

// Control ids of the mixer panel.
enum MixerControlId : int32_t {
  MIXID_VOLUME_FADER = 200,
  MIXID_PAN_KNOB = 201,
  MIXID_AUX_KNOB = 202,
  MIXID_MASTER_VOLUME = 210,
  MIXID_MASTER_AUX = 211,
  MIXID_TRACK_PEAKMETER = 220,
  MIXID_MASTER_PEAKMETER = 221,
  MIXID_PEAK_DISPLAY = 223,
  MIXID_PEAKMETER_TYPE = 225,
  MIXID_MUTE = 301,
  MIXID_SOLO = 302,
  MIXID_DIRX = 303,
  MIXID_TRACKINFO = 304,
  MIXID_TRACKINFO2 = 277,
  MIXID_TRACKINPUT = 279,
  MIXID_DIRXSEL = 306,
  MIXID_CLIP = 307,
  MIXID_TEXT_INFO = 309,
  MIXID_MASTER_TRACKLINK = 310,
  MIXID_MASTER_DIRX = 311,
  MIXID_MASTER_INFO = 315,
  MIXID_MASTER_AUXDIRX = 316,
  MIXID_MASTERDIRXSEL = 321,
  MIXID_MASTERAUXDIRXSEL = 323,
  MIXID_MASTER_PLUGINSLOT = 329,
  MIXID_MASTER_PLUGINSLOT_MENU = 336,
  MIXID_STEREORESET = 405,
  MIXID_LOADSETUP = 407,
  MIXID_SAVESETUP = 408,
  MIXID_OSCI = 411,
  MIXID_HELP = 413,
  MIXID_AUDIOFXPAGE = 416,
  MIXID_SHOWAUXFX = 427,
  MIXID_SHOWTRACKS = 428,
  MIXID_AUDIOFXPAGE2 = 437,
  MIXID_SCROLL_BAR = 502,
  MIXID_SCROLL_LEFT = 503,
  MIXID_SCROLL_RIGHT = 504,
  MIXID_BACKGROUND = 604,
  MIXID_CLOSE = 605,
  MIXID_PANEL = 708,
};

// The window state a movie keeps for the mixer window.
struct MixerWindowState {
  uint32_t flags = 0;  // 0x1 valid
  int32_t firstStrip = 0;
  int32_t visiblePlusOne = 0;
  int32_t secondPlusOne = 0;
  uint32_t panelFlags = 0;
  int32_t mixerHeight = 0;
  float zoomY = 1.0f;
  WINDOWPLACEMENT placement{};
};

// The mixer's movie: only a movie or null is taken (anything else leaves it).
ProjektInfo* GetMixerProject();
void SetMixerProject(ProjektInfo* project);
// The movie playback plays, else the mixer's.
ProjektInfo* MixerGetCurrentProject();

// The movie's panel (key -1 or 1), null before MixerCreatePanel or for
// anything but a movie.
SCtrlPanel* GetProjectMixerPanel(ProjektInfo* project, int32_t key = 1);
// Builds the movie's panel once (the skin read, every strip built and filled);
// the existing one when there is one.
SCtrlPanel* MixerCreatePanel(ProjektInfo* project, int32_t key = 1);
// The window closes first when it shows this movie; with `forget` the mixer
// forgets the movie.
void MixerFreePanel(ProjektInfo* project, bool forget);
// The movie becomes the mixer's and its panel takes the open window.
void MixerActivateProject(ProjektInfo* project);
// Frees every panel (program end, a test's tear-down).
void MixerFreeAllPanels();

ProjektInfo* GetPanelProject(SCtrlPanel* panel);
// The movie's mixer in its one mode: the head, the master meters and the
// master's feed (every movie with a master record).
bool IsMixerModeOne(ProjektInfo* project);
MixerWindowState* GetMixerWindowState(ProjektInfo* project);
// 0x10000: the current track; 0xFFFF and beyond the list: null.
SampleInfo* GetTrackByIndex(ProjektInfo* project, int32_t index);
int32_t GetTrackMixerIndex(ProjektInfo* project, SampleInfo* track);
// The track's strip group; with a negative mode null when it has no controls.
SCtrl* GetTrackStrip(ProjektInfo* project, SampleInfo* track, int32_t mode = 0);
bool IsTrackStripShown(ProjektInfo* project, SampleInfo* track);
// 700 head, 701 tracks, 702 master, 703 tail.
SCtrl* GetMixerGroup(SCtrlPanel* panel, int32_t id);
// Shown strips before the track at that position.
int32_t TrackStripIndex(ProjektInfo* project, int32_t trackIndex);
SCtrl* FindStripSCtrl(ProjektInfo* project, SampleInfo* track, int32_t id, int32_t subIndex);
// The link group of the track's control (sub-index 0); unless strict, a
// selected control answers -1, so that the selected controls go together.
// `inverted` tells whether the control is linked inverted. 0: none.
int32_t GetControlLinkGroup(ProjektInfo* project, SampleInfo* track, int32_t id, bool strict, bool* inverted);
// Sets a strip control's value without notification and redraws it.
bool SetStripSCtrlValue(ProjektInfo* project, SampleInfo* track, int32_t id, int32_t subIndex, double value);
// The master section's control (index 0xFFFF).
SCtrl* FindMasterSCtrl(ProjektInfo* project, int32_t id, int32_t subIndex);

// The change counter goes up; from 0 the info text follows.
void MarkProjectChanged(ProjektInfo* project);

// Every control from the model, without notification; the change counter
// stays as it was.
void RefreshMixerFromProject(ProjektInfo* project);
void RefreshTrackStrip(ProjektInfo* project, SampleInfo* track);
void MixerRefreshMaster(ProjektInfo* project);
void SyncMixerMasterVolume(ProjektInfo* project);
// The audible bits from mute and solo.
void MixerRecomputeMuteSolo(ProjektInfo* project);
// Mute (bit 2) or solo (bit 4) of a track, exclusive clears it on the others.
void MixerSetTrackState(ProjektInfo* project, SampleInfo* track, bool on, uint32_t bit, bool exclusive, bool undo);
// The tracks' arranger flags (what the renderer reads) from the state words.
void ApplyMixerStatesToTracks(ProjektInfo* project);
// Clears mute (mask 2) and solo (4) on every track; 0 is both.
void ClearTrackStates(ProjektInfo* project, uint32_t mask);
// Every strip rebuilt for the movie's track list as it is now.
void MixerBeforeTrackChange(ProjektInfo* project);
void MixerAfterTrackChange(ProjektInfo* project);
// Rebuilds the strips when the track list changed since they were built;
// otherwise the strips' name labels follow their tracks' names.
bool SyncMixerStrips(ProjektInfo* project);
// The reset of every channel and of the master.
void MixerResetAll(ProjektInfo* project);
// The aux buses in use from sends and returns.
void UpdateAuxSendFlags(ProjektInfo* project);

// The movie's track and master meters start afresh (with `full` their
// peaks, overload looks and the master peak texts too).
void ResetAllProjectMeters(ProjektInfo* project, bool full);
// The peaks of the movie's meters, the transport's and the master peak texts.
void ResetProjectPeaks(ProjektInfo* project);
void ClearPeakDisplays(ProjektInfo* project);
// The meter controls from the models; a panel zoomed out (scale y 0.99 or
// less) paints the models' segments instead of the meter pictures.
void RedrawMixerMeters(ProjektInfo* project);
// One pass over the segments from..to of every shown track's meters (and
// the master's) in one colour: the lit pass paints what became lit, the
// unlit pass what went out.
void PaintProjectMeterRange(ProjektInfo* project, HDC dc, int32_t from, int32_t to, COLORREF colour, bool lit);
// One refresh of the window's meter tick: every shown level falls by its
// decay, then the mixer's and the transport's meters show it. Without
// `always` nothing is done while no level arrived and every level is down;
// true when the meters were refreshed.
bool RefreshProjectMeters(ProjektInfo* project, bool always = false);
// Playback handed levels over (from any thread): the next tick shows them.
void NoteMixerLevelsArrived();
// The strips and the master switch to the play look.
void SetMixerStripsPlaying(ProjektInfo* project, bool playing);

// The two master peaks in dB the peak texts show (-100: none).
float& MixerMasterPeakDb(int32_t channel);
// A freed track's strip is let go at the next refresh.
void MixerForgetTrack(SampleInfo* track);

// A control's link group as it is kept across a rebuild of the panel.
struct MixerLinkEntry {
  int32_t index;     // running
  int32_t id;        // 0 empty, -1 the end
  int32_t subIndex;
  int32_t linkGroup;
  uint32_t linkFlags;
  double linkReference;  // sliders
};
// The link groups of a track's strip (100 entries at most) and of the
// movie's master section (300), saved and given back by id and sub-index.
void SaveTrackLinkGroups(ProjektInfo* project, SampleInfo* track);
void RestoreTrackLinkGroups(ProjektInfo* project, SampleInfo* track);
void SaveProjectLinkGroups(ProjektInfo* project);
void RestoreProjectLinkGroups(ProjektInfo* project);
void ForgetLinkGroups(const void* owner);
size_t SavedLinkEntries(const void* owner);
// Every panel made anew from the skin (reason 7 keeps the hidden sections
// and a closed window closed); the links carried over, the window open.
void MixerRebuildAll(int32_t reason);

// The building routines of the controls (MixerControls.cpp).
void BuildHeadGroup(SCtrlPanel* panel, SCtrl* head);
void BuildTracksGroup(SCtrlPanel* panel, SCtrl* tracks);
void BuildTrackStripControls(ProjektInfo* project, SampleInfo* track, SCtrl* strip, int32_t index);
// "Track <number>" in the program's language: a track's tip and the name of
// a track that has none of its own.
std::string TrackNumberText(int32_t number);
// The strip's background picture ("ms_track.bmp", every second strip
// "ms_track1.bmp"); nothing while the panel holds its pictures back.
void LoadTrackStripBackground(SCtrl* strip, int32_t index);
void BuildMasterGroup(SCtrlPanel* panel, SCtrl* master);
void BuildScrollControls(SCtrlPanel* panel);
void BuildBackground(SCtrlPanel* panel);
// The tooltip text of the panel's hovered control; false: none.
bool MixerToolTipText(SCtrlPanel* panel, char* out, int32_t size, bool dragging);
// The same for any control of a mixer panel.
bool MixerControlToolTipText(SCtrl* ctrl, char* out, int32_t size, bool dragging);
// The name a tip starts with for a control kind; null: the kind has no tip.
const char* MixerTipKindName(int32_t kind);
// What a tip adds for one instance of a control that has several.
std::string MixerTipInstanceSuffix(int32_t id, int32_t sub);
