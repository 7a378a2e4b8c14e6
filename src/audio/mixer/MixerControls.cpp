// The controls of a movie's mixer panel and what each writes into the
// movie: the head buttons, one strip per track (meters, fader, pan, sends,
// plug-in, mute, solo, number), the master section and the scroll controls.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/MinList.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/MixerServices.h"
#include "model/records/ViewServices.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {


// Callbacks receive the strip's index, not the track, so each one looks its track up afresh. Null
// means there is no such track: the handlers return on it, and the loop over link groups in
// OnMuteButton uses it as its end.
SampleInfo* TrackOf(ProjektInfo* owner, int32_t index) { return GetTrackByIndex(owner, index); }

bool Playing() { return PlaybackIsPlaying.load(); }

// Every control starts as a 10 by 10 placeholder whose offset cancels the parent's origin: under a
// parent at left 40 the x passed is -140, so origin plus offset comes to -100. Returns null when
// the control can't be created. The id, index and sub set here are what the callbacks and the Find
// functions later go by.
SCtrl* Make(SCtrl* parent, int32_t kind, int32_t id, int32_t index, int32_t sub, int32_t section) {
  SCtrl* c = CreateChildSCtrl(parent, kind, -100 - parent->left, -100 - parent->top, 10, 10);
  if (!c) return nullptr;
  SetSCtrlIds(c, id, index, sub);
  SetSCtrlVisualGroup(c, section);
  return c;
}

SCtrl* Toggle(SCtrl* parent, int32_t id, int32_t index, int32_t sub, int32_t section) {
  SCtrl* c = Make(parent, SCTRL_BUTTON, id, index, sub, section);
  if (c) {
    // Buttons act on release by default; the master's plug-in slots and their menu buttons take
    // this bit off again after creation.
    c->style2 |= SCB_ON_RELEASE;
    c->templateDraw = 1;
  }
  return c;
}

// A Toggle that also carries SCB_MOMENTARY, used for buttons that trigger something rather than
// show a state, such as the menu, close and reset buttons.
SCtrl* Momentary(SCtrl* parent, int32_t id, int32_t index, int32_t sub, int32_t section) {
  SCtrl* c = Toggle(parent, id, index, sub, section);
  if (c) c->style2 |= SCB_MOMENTARY;
  return c;
}

void LabelAt(SCtrl* c, int32_t x, int32_t width) {
  c->style |= SCS_NUMERIC_EDIT;
  // The labels show one decimal; the value box writes its number so too.
  std::snprintf(c->format, sizeof c->format, "%s", "%.1f");
  SetSliderLabelRect(c, x, -1, width, RGB(250, 250, 250));
}

// --- Track strip callbacks --------------------------------------------------

void OnTrackVolumeFader(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float value) {
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  // With automation on, the fader never writes the volume, playing or not; the pan knob below is
  // blocked only while playback runs as well. The project is marked changed in either case.
  if (!(track->si_MixChannel.mc_State & MIXSTATE_AUTOMATION)) ApplyTrackVolumeFader(track, value);
  MarkProjectChanged(owner);
}

// Moving the fader only marks the project changed; the notice to the views goes out once, when the
// fader is let go.
void OnTrackFaderRelease(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float) {
  PublishProjectChanged({owner, ProjectChange::Views, 0});
}

void OnTrackPanKnob(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float value) {
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  // Both conditions are needed to block the write: a track with automation can still have its pan
  // set by hand while playback is stopped.
  if (!(Playing() && (track->si_MixChannel.mc_State & MIXSTATE_AUTOMATION))) ApplyTrackPanKnob(track, value);
  MarkProjectChanged(owner);
}

void OnTrackAuxKnob(SCtrl*, ProjektInfo* owner, int32_t index, int32_t sub, float value) {
  SampleInfo* track = TrackOf(owner, index);
  // The strip builder makes as many aux knobs as the layout asks for, but a track has sends 0 and
  // 1 only, so a knob with a higher sub changes nothing.
  if (!track || sub < 0 || sub > 1) return;
  ApplyTrackAuxKnob(track, sub, value);
  // This call gets just the project, so the new send level must already be in the track when it
  // runs.
  UpdateAuxSendFlags(owner);
  MarkProjectChanged(owner);
}

// The last click of each kind, for the second click that makes it exclusive.
struct LastClick {
  // Only compared with the clicked project, never followed, so it may outlive the project it
  // points to.
  ProjektInfo* project = nullptr;
  int32_t index = -1;
  DWORD time = 0;
};
// Mute and solo keep separate records, so a mute click quickly followed by a solo click on the
// same track is not taken for a second click.
LastClick gLastMute, gLastSolo;

// Both clicks must hit the same track of the same project, and the second must be strictly later.
// With a double-click time of 500 ms, clicks at 1000 and 1300 count, while 1000 and 1500 do not.
// If the tick count wraps between them, the later stamp is the smaller one and the click counts as
// a single one.
bool SecondClick(const LastClick& last, ProjektInfo* owner, int32_t index, DWORD now) {
  return last.project == owner && last.index == index && now > last.time && now - last.time < GetDoubleClickTime();
}

// A mute or solo click: Shift makes it exclusive, so may a second click.
struct Click {
  // The time stamp of the message being handled, not the current time, so a slow handler does not
  // stretch the gap between two clicks.
  DWORD now = static_cast<DWORD>(GetMessageTime());
  // GetKeyState sets the high bit while a key is down, which makes the SHORT negative.
  bool shift = GetKeyState(VK_SHIFT) < 0;
};

// A plain click sets this track, its linked neighbour and its link group; Shift or a quick second
// click goes to the exclusive form of MixerSetTrackState and leaves links aside.
void OnMuteButton(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float value) {
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  const Click click;
  const DWORD now = click.now;
  const bool shift = click.shift;
  bool exclusive = shift;
  bool on = value > 0.5f;
  // The second click has already flipped the button back to off, so its value is overridden. On an
  // unmuted track the first click mutes, and the second finds TRACK_MUTE set and mutes
  // exclusively. On a muted track the first click unmutes, the flag is gone, and the second is an
  // ordinary click.
  if (!shift && SecondClick(gLastMute, owner, index, now) && (track->si_TrackFlags & TRACK_MUTE)) {
    exclusive = true;
    on = true;
  }
  if (exclusive) {
    MixerSetTrackState(owner, track, on, MIXSTATE_MUTED, true, false);
  } else {
    // Tracks linked with it go along.
    const bool linked = track->si_MixChannel.mc_State & MIXSTATE_LINKED;
    SampleInfo* pair = nullptr;
    // The partner is the track directly after this one; on the last track the lookup gives null
    // and nobody follows.
    if (linked) pair = TrackOf(owner, index + 1);
    MixerSetTrackState(owner, track, on, MIXSTATE_MUTED, false, false);
    if (pair) MixerSetTrackState(owner, pair, on, MIXSTATE_MUTED, false, false);
    // So do the tracks whose mute buttons share its link group (the buttons
    // take no links of their own), an inverted one the other way.
    bool inverted = false;
    // Group 0 means the button is in no group. The flag returned beside it tells whether this
    // track is an inverted member.
    const int32_t group = GetControlLinkGroup(owner, track, MIXID_MUTE, false, &inverted);
    if (group != 0)
      for (int32_t i = 0; SampleInfo* other = TrackOf(owner, i); ++i) {
        bool otherInverted = false;
        // The clicked track and its partner were set above; setting the partner again here could
        // turn it the other way if it is an inverted member.
        if (other == track || other == pair ||
            GetControlLinkGroup(owner, other, MIXID_MUTE, false, &otherInverted) != group)
          continue;
        // The two inversions cancel out. With on true, a plain track and an inverted other give
        // true != true, so the other is unmuted; when both or neither are inverted, the other gets
        // the same state as this track.
        MixerSetTrackState(owner, other, on != (inverted != otherInverted), MIXSTATE_MUTED, false, false);
      }
  }
  // Stored after exclusive clicks too, so a third quick click is measured against the second one.
  gLastMute = {owner, index, now};
  MarkProjectChanged(owner);
}

// Unlike mute, solo follows neither the linked neighbour nor a link group; it sets the clicked
// track alone or exclusively.
void OnSoloButton(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float value) {
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  const Click click;
  bool exclusive = click.shift;
  bool on = value > 0.5f;
  const DWORD now = click.now;
  if (!click.shift && SecondClick(gLastSolo, owner, index, now)) {
    exclusive = true;
    // Here a second click is exclusive whether or not the track is soloed at that moment. If it
    // is, the solo is kept on; if the first click has just taken it off, the button's own value,
    // now on again, decides.
    on = (track->si_TrackFlags & TRACK_SOLO) ? true : on;
  }
  MixerSetTrackState(owner, track, on, MIXSTATE_SOLOED, exclusive, false);
  gLastSolo = {owner, index, now};
  MarkProjectChanged(owner);
}

// --- Plug-in slots ----------------------------------------------------------

constexpr int32_t kTrackChain = 0;
// Kinds of menu for AudioShowPluginMenu. The aux buses pass their own kind, 3 or 6, in the same
// argument, so a new value must not collide with those.
constexpr int32_t kMenuTrack = 1, kMenuMaster = 2, kMenuMasterSlot = 0x4002;

// The screen point of a control's top-left corner.
POINT ScreenCorner(const SCtrl* c) {
  POINT at{};
  if (!c || !c->panel || !c->panel->window) {
    ::GetCursorPos(&at);
    return at;
  }
  const SCtrlPanel* p = c->panel;
  // Control positions are in unscaled panel units and the factors count in scale mode 3 only: left
  // 100 with scaleX 1.5 gives client x 150, which is then turned into a screen position.
  const bool scaled = p->scaleMode == 3;
  at.x = static_cast<LONG>(std::lround(c->left * (scaled ? p->scaleX : 1.0)));
  at.y = static_cast<LONG>(std::lround(c->top * (scaled ? p->scaleY : 1.0)));
  ClientToScreen(p->window, &at);
  return at;
}

// The track's plug-in menu at its plug-in button.
void ShowTrackPluginMenu(ProjektInfo* owner, SampleInfo* track) {
  const POINT at = ScreenCorner(FindStripSCtrl(owner, track, MIXID_DIRX, 0));
  AudioShowPluginMenu(owner, track, kMenuTrack, 0, GetMixerWindow(owner), at.x, at.y);
}

bool HasTrackPlugin(ProjektInfo* owner, SampleInfo* track) {
  // No name buffer is passed; only the answer whether slot 0 holds an effect is wanted.
  return AudioChainEffectName(owner, track, kTrackChain, 0, nullptr, 0);
}

// Switches the track's first plug-in between sounding and bypassed.
void OnPluginButton(SCtrl* c, ProjektInfo* owner, int32_t index, int32_t, float) {
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  if (HasTrackPlugin(owner, track)) {
    AudioToggleChainEffect(owner, track, kTrackChain, 0);
    MixerRefreshMaster(owner);
  } else {
    // With no plug-in to switch, the click's change of the button is taken back and the track's
    // chain flag is cleared, so neither claims a plug-in that isn't there.
    c->stateWord = 0;
    track->si_MixChannel.mc_State &= ~MIXSTATE_CHAIN;
    SetSCtrlText(c, "no effect", -1, -1);
    RequestSCtrlRedraw(c);
  }
  MarkProjectChanged(owner);
}

// A right click edits the plug-in, switched on; without one it offers the menu.
void OnPluginRightClick(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float) {
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  if (HasTrackPlugin(owner, track)) {
    // The engine call is a toggle, not a setter, so the state is asked first; otherwise a right
    // click would switch a sounding plug-in off before its editor opens.
    if (!AudioIsChainEffectActive(owner, track, kTrackChain, 0)) AudioToggleChainEffect(owner, track, kTrackChain, 0);
    MixerRefreshMaster(owner);
    AudioOpenChainEffectEditor(owner, track, kTrackChain, 0);
  } else {
    // The menu works on the project's context track, so this track is made that one before the
    // menu opens.
    views::SetContextTrack(owner, index);
    ShowTrackPluginMenu(owner, track);
  }
  // Set on both paths, also when the menu was merely opened; a later left click on an empty slot
  // clears it again.
  track->si_MixChannel.mc_State |= MIXSTATE_CHAIN;
  MarkProjectChanged(owner);
}

void OnPluginSelect(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float) {
  if (SampleInfo* track = TrackOf(owner, index)) ShowTrackPluginMenu(owner, track);
}

// A right click on a track's mute or solo button makes it the track the
// movie's track menus act on.
void OnTrackButtonRightClick(SCtrl*, ProjektInfo* owner, int32_t index, int32_t, float) {
  if (TrackOf(owner, index)) views::SetContextTrack(owner, index);
}

// Pressing any one meter, on a strip or the master, resets the peaks of the whole project; the
// index and sub are ignored.
void OnPeakReset(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float) { ResetProjectPeaks(owner); }

void OnClipButton(SCtrl* c, ProjektInfo* owner, int32_t index, int32_t, float) {
  if (c->stateWord != 0) SetSCtrlValue(c, -1.0, 0);
  SampleInfo* track = TrackOf(owner, index);
  if (!track) return;
  // A peak is held in two places, the track's meter model and the meter control on the strip, so
  // both are reset, for the left and right channels alike.
  for (int32_t ch = 0; ch < 2; ++ch) {
    ResetMeterModel(GetTrackMeter(owner, track, ch), true);
    ResetMeterHold(FindStripSCtrl(owner, track, MIXID_TRACK_PEAKMETER, ch), true, true);
  }
}

// --- Master callbacks -------------------------------------------------------

void OnMasterVolume(SCtrl*, ProjektInfo* owner, int32_t, int32_t sub, float value) {
  MixMaster* m = GetMixMaster(owner);
  if (!m) return;
  (sub == 0 ? m->mm_VolumeLeft : m->mm_VolumeRight) = MasterGainFromFader(value);
  MarkProjectChanged(owner);
  mixer::MasterVolumeChanged(owner, 29);
}

void OnMasterAuxKnob(SCtrl*, ProjektInfo* owner, int32_t, int32_t sub, float value) {
  MixMaster* m = GetMixMaster(owner);
  if (!m || sub < 0 || sub > 1) return;
  (sub == 0 ? m->mm_Aux1Level : m->mm_Aux2Level) = AuxReturnFromKnob(value);
  // As with the track sends, the flags are worked out after the return level has been stored.
  UpdateAuxSendFlags(owner);
  MarkProjectChanged(owner);
}

void OnMasterLink(SCtrl* c, ProjektInfo* owner, int32_t index, int32_t sub, float value) {
  OnMasterLinkButton(c, owner, index, sub, value);
  MarkProjectChanged(owner);
}

// The master chain's menu at its plug-in button; the chain counts as used.
void ShowMasterPluginMenu(ProjektInfo* owner) {
  // The flag goes on when the menu opens, whatever is then chosen. OnMasterPlugin sets it anew
  // from the chain's real state.
  if (MixMaster* m = GetMixMaster(owner)) m->mm_Flags |= MIX_MASTER_CHAIN;
  const POINT at = ScreenCorner(FindMasterSCtrl(owner, MIXID_MASTER_DIRX, 0));
  AudioShowPluginMenu(owner, nullptr, kMenuMaster, 0, GetMixerWindow(owner), at.x, at.y);
}

// Does nothing when the button is missing or already shows the state, which saves a redraw.
void SetMasterPluginButton(ProjektInfo* owner, int32_t on) {
  if (SCtrl* b = FindMasterSCtrl(owner, MIXID_MASTER_DIRX, 0); b && b->stateWord != on) {
    SetSCtrlValue(b, on, 0);
    RequestSCtrlRedraw(b);
  }
}

// Switches the master chain's first plug-in; the button, and the chain's
// in-use flag it shows, follow what the chain then does.
void OnMasterPlugin(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float value) {
  MixMaster* m = GetMixMaster(owner);
  if (!m) return;
  const bool on = value > 0.5f;
  // A null track stands for the master in the chain calls. The toggle runs only if slot 0 holds an
  // effect whose state differs from the one asked for, so a button out of step with the chain does
  // not switch it the wrong way.
  if (AudioChainEffectName(owner, nullptr, 0, 0, nullptr, 0) && AudioIsChainEffectActive(owner, nullptr, 0, 0) != on)
    AudioToggleChainEffect(owner, nullptr, 0, 0);
  // Read back after the toggle instead of trusting the click: if the effect did not start, the
  // flag is cleared and the button is put back to off.
  const bool sounds = AudioIsChainEffectActive(owner, nullptr, 0, 0);
  m->mm_Flags = sounds ? (m->mm_Flags | MIX_MASTER_CHAIN) : (m->mm_Flags & ~MIX_MASTER_CHAIN);
  MixerRefreshMaster(owner);
  SetMasterPluginButton(owner, sounds ? 1 : 0);
  MarkProjectChanged(owner);
}

void OnMasterPluginRightClick(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float) {
  MixMaster* m = GetMixMaster(owner);
  if (!m) return;
  // The slot is taken from the control itself; the master plug-in button is built with sub 0, so
  // this is the chain's first effect.
  const int32_t at = c->subIndex;
  if (AudioChainEffectName(owner, nullptr, 0, at, nullptr, 0)) {
    if (!AudioIsChainEffectActive(owner, nullptr, 0, at)) {
      AudioToggleChainEffect(owner, nullptr, 0, at);
      MixerRefreshMaster(owner);
    }
    AudioOpenChainEffectEditor(owner, nullptr, 0, at);
  } else {
    ShowMasterPluginMenu(owner);
  }
  m->mm_Flags |= MIX_MASTER_CHAIN;
  MarkProjectChanged(owner);
}

void OnMasterPluginSelect(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float) {
  if (GetMixMaster(owner)) ShowMasterPluginMenu(owner);
}

// The master's plug-in slots: a click switches plug-in i, a right click
// edits it, the slot's menu button chooses it.
void OnMasterSlot(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float) {
  MixMaster* m = GetMixMaster(owner);
  if (!m) return;
  const int32_t i = c->subIndex;
  // A click on an empty slot ends here, without marking the project changed.
  if (!AudioChainEffectName(owner, nullptr, 0, i, nullptr, 0)) return;
  // Asked before the toggle: an inactive effect is about to be switched on, so the chain becomes
  // used and the master button lights. Switching one off leaves flag and button alone, since other
  // slots may still be sounding.
  if (!AudioIsChainEffectActive(owner, nullptr, 0, i)) {
    m->mm_Flags |= MIX_MASTER_CHAIN;
    SetMasterPluginButton(owner, 1);
  }
  AudioToggleChainEffect(owner, nullptr, 0, i);
  MixerRefreshMaster(owner);
  MarkProjectChanged(owner);
}

// The chain counts as used from the right click on, even for an empty slot; only a filled one is
// switched on and opened in its editor.
void OnMasterSlotRightClick(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float) {
  MixMaster* m = GetMixMaster(owner);
  if (!m) return;
  const int32_t i = c->subIndex;
  m->mm_Flags |= MIX_MASTER_CHAIN;
  SetMasterPluginButton(owner, 1);
  if (AudioChainEffectName(owner, nullptr, 0, i, nullptr, 0)) {
    if (!AudioIsChainEffectActive(owner, nullptr, 0, i)) AudioToggleChainEffect(owner, nullptr, 0, i);
    MixerRefreshMaster(owner);
    AudioOpenChainEffectEditor(owner, nullptr, 0, i);
  }
  MarkProjectChanged(owner);
}

// Opens at the mouse, unlike the other plug-in menus, which open at their button. The sub index
// tells the menu which slot the choice is for.
void OnMasterSlotMenu(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float) {
  if (!GetMixMaster(owner)) return;
  POINT at{};
  ::GetCursorPos(&at);
  AudioShowPluginMenu(owner, nullptr, kMenuMasterSlot, c->subIndex, GetMixerWindow(owner), at.x, at.y);
}

// The aux buses: kind 3 with the pending flag 0x4000 for aux 1, 6 and
// 0x8000 for aux 2.
struct AuxBus {
  // Serves both as the chain number in the effect calls and as the kind of menu for the bus.
  int32_t kind;
  // Bits of mm_Flags: pending is cleared once the bus is switched on or its menu or editor is
  // opened; routed makes switching the bus on reset the master reverb.
  uint32_t pending, routed;
};
// Any sub but 0 gives aux 2, so callers check the range 0 to 1 first.
AuxBus AuxBusOf(int32_t sub) {
  return sub == 0 ? AuxBus{3, 0x4000u, MIX_AUX1_REVERB} : AuxBus{6, 0x8000u, MIX_AUX2_REVERB};
}

bool AuxHasEffect(ProjektInfo* owner, const AuxBus& bus) {
  return AudioChainEffectName(owner, nullptr, bus.kind, 0, nullptr, 0);
}

void OnAuxPlugin(SCtrl* c, ProjektInfo* owner, int32_t, int32_t sub, float value) {
  MixMaster* m = GetMixMaster(owner);
  if (!m || sub < 0 || sub > 1) return;
  const AuxBus bus = AuxBusOf(sub);
  const bool on = value > 0.5f;
  // While playing, a bus whose pending flag is set cannot be switched on; the click is dropped
  // before anything is changed or marked.
  if (on && Playing() && (m->mm_Flags & bus.pending)) return;
  if (on) m->mm_Flags &= ~bus.pending;
  if (AuxHasEffect(owner, bus)) {
    // Toggles only when the effect's state differs from the button's, so repeating the same value
    // has no effect on the sound.
    if (AudioIsChainEffectActive(owner, nullptr, bus.kind, 0) != on) AudioToggleChainEffect(owner, nullptr, bus.kind, 0);
    if (on && (m->mm_Flags & bus.routed)) ResetMasterReverb(owner);
  } else {
    SetSCtrlText(c, "no effect", -1, -1);
    RequestSCtrlRedraw(c);
  }
  MixerRefreshMaster(owner);
  MarkProjectChanged(owner);
}

// The bus's menu at its plug-in button; during playback only for a bus
// that has an effect.
void ShowAuxPluginMenu(ProjektInfo* owner, int32_t sub) {
  MixMaster* m = GetMixMaster(owner);
  if (!m || sub < 0 || sub > 1) return;
  const AuxBus bus = AuxBusOf(sub);
  // Tested before the pending flag is cleared, so a refused menu leaves the bus as it was.
  if (Playing() && !AuxHasEffect(owner, bus)) return;
  const POINT at = ScreenCorner(FindMasterSCtrl(owner, MIXID_MASTER_AUXDIRX, sub));
  AudioShowPluginMenu(owner, nullptr, bus.kind, 0, GetMixerWindow(owner), at.x, at.y);
  m->mm_Flags &= ~bus.pending;
  MarkProjectChanged(owner);
}

void OnAuxPluginRightClick(SCtrl*, ProjektInfo* owner, int32_t, int32_t sub, float) {
  MixMaster* m = GetMixMaster(owner);
  if (!m || sub < 0 || sub > 1) return;
  const AuxBus bus = AuxBusOf(sub);
  // The menu path does its own playback check, flag clearing and change mark, hence the early
  // return.
  if (!AuxHasEffect(owner, bus)) {
    ShowAuxPluginMenu(owner, sub);
    return;
  }
  if (!AudioIsChainEffectActive(owner, nullptr, bus.kind, 0)) AudioToggleChainEffect(owner, nullptr, bus.kind, 0);
  MixerRefreshMaster(owner);
  AudioOpenChainEffectEditor(owner, nullptr, bus.kind, 0);
  m->mm_Flags &= ~bus.pending;
  MarkProjectChanged(owner);
}

// The range check on sub is left to ShowAuxPluginMenu.
void OnAuxPluginSelect(SCtrl*, ProjektInfo* owner, int32_t, int32_t sub, float) { ShowAuxPluginMenu(owner, sub); }

void OnStereoReset(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float) {
  // Any answer but 1 leaves the mixer untouched. After consent the reset comes first, because the
  // states applied to the tracks at the end are the ones it leaves behind.
  if (Req::AskTwoChoicesById(767, 2719, 1583) != 1) return;
  MixerResetAll(owner);
  MarkProjectChanged(owner);
  PublishProjectChanged({owner, ProjectChange::Windows, 0});
  ApplyMixerStatesToTracks(owner);
}

void OnCloseButton(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float) { MixerCloseWindow(owner, 1); }

void OnLoadSetup(SCtrl*, ProjektInfo* owner, int32_t, int32_t, float) { MarkProjectChanged(owner); }

// --- Head callbacks ---------------------------------------------------------

void OnShowAuxFx(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float value) {
  SCtrlPanel* p = c->panel;
  if (!p) return;
  const bool on = value > 0.5f;
  // Section 2 is the number given to the aux knobs and plug-in buttons when they are built. Bit
  // 0x1 of the panel flags is set while that section is switched off, so both lines must agree on
  // the direction.
  ResizeMixerForSection(p, 2, on ? 0x2 : 0x3, 1);
  p->panelFlags = on ? (p->panelFlags & ~0x1u) : (p->panelFlags | 0x1u);
  p->dirtyUpper = 1;
  // Comes last, because the window is fitted to the content that the section change has just
  // resized.
  MixerResizeWindowToContent(owner, -1, -1, true, 1);
}

void OnShowTracks(SCtrl* c, ProjektInfo* owner, int32_t, int32_t, float value) {
  MixerToggleTracks(c->panel, owner, value > 0.5f);
}

}  // namespace

// --- Building ---------------------------------------------------------------

void BuildHeadGroup(SCtrlPanel* p, SCtrl* head) {
  MixerLayout* layout = GetMixerLayout();
  // A skin without a head may give a width of zero or less; it is clamped to 0 and the bitmaps
  // below are then not loaded. The buttons are created all the same.
  InitSCtrl(head, SCTRL_GROUP_STRIP, 0, 0, std::max(layout->headWidth, 0), layout->mixerHeight);
  AddTail(&p->children, &head->node, &p->childCount);
  head->parent = p;
  head->panel = p;
  SetSCtrlIds(head, kMixerGroupHead, kSCtrlNoIndex, 0);
  if (layout->headWidth > 0) LoadSCtrlBitmaps(head, "ms_left.bmp", "ms_left1.bmp", nullptr);
  for (int32_t id : {MIXID_SHOWAUXFX, MIXID_SHOWTRACKS}) {
    SCtrl* b = Toggle(head, id, kSCtrlNoIndex, 0, 3);
    // Both sections start out shown, so their buttons start pressed, without running the
    // callbacks.
    b->stateWord = 1;
    b->onChange = id == MIXID_SHOWAUXFX ? OnShowAuxFx : OnShowTracks;
  }
  Toggle(head, MIXID_OSCI, kSCtrlNoIndex, 0, 3);
  GetMixerLayout()->showOsciState = 1;
  Momentary(head, MIXID_LOADSETUP, kSCtrlNoIndex, 0, 3)->onChange = OnLoadSetup;
  Momentary(head, MIXID_SAVESETUP, kSCtrlNoIndex, 0, 3);
  Momentary(head, MIXID_HELP, kSCtrlNoIndex, 0, 3);
}

void BuildTracksGroup(SCtrlPanel* p, SCtrl* tracks) {
  MixerLayout* layout = GetMixerLayout();
  // Divides the width of eight strips: with a track width of 60 the bank is 480 wide in the single
  // layout and 240 otherwise.
  const int32_t h = (layout->flagsB & MIXB_TRACKS_SINGLE) ? 1 : 2;
  InitSCtrl(tracks, SCTRL_GROUP_TRACKBANK, layout->headWidth, 0, layout->trackWidth * 8 / h,
            layout->trackHeight > 0 ? layout->trackHeight : layout->mixerHeight);
  AddTail(&p->children, &tracks->node, &p->childCount);
  tracks->parent = p;
  tracks->panel = p;
  SetSCtrlIds(tracks, kMixerGroupTracks, kSCtrlNoIndex, 0);
  p->visibleStrips = 8;
}

void LoadTrackStripBackground(SCtrl* strip, int32_t index) {
  // Neighbouring strips alternate between two pictures: index 0 takes ms_track.bmp, index 1
  // ms_track1.bmp.
  LoadSCtrlBitmap(strip, 0, index % 2 ? "ms_track1.bmp" : "ms_track.bmp");
}

// Creates the strip's controls with their callbacks and neutral starting values. Project and track
// are not used here; the strip takes its settings from the movie in a separate step.
void BuildTrackStripControls(ProjektInfo*, SampleInfo*, SCtrl* strip, int32_t index) {
  MixerLayout* layout = GetMixerLayout();
  LoadTrackStripBackground(strip, index);
  for (int32_t ch = 0; ch < 2; ++ch) {
    SCtrl* meter = Make(strip, SCTRL_METER, MIXID_TRACK_PEAKMETER, index, ch, 3);
    meter->meterFlags |= METERCTRL_BITMAPS;
    meter->onPress = OnPeakReset;
  }
  // The clip and meter type buttons exist only when the skin's flags ask for them, so code that
  // looks them up must expect null.
  if (layout->flagsB & MIXB_CLIP_BUTTON) Toggle(strip, MIXID_CLIP, index, 0, 3)->onChange = OnClipButton;
  if (layout->flagsB & MIXB_PEAKMETER_TYPE) Toggle(strip, MIXID_PEAKMETER_TYPE, index, 0, 3)->onPress = OnPeakReset;
  SCtrl* fader = Make(strip, SCTRL_FADER, MIXID_VOLUME_FADER, index, 0, 3);
  LabelAt(fader, -25, 25);
  fader->formatLabel = FaderDbLabel;
  fader->toDisplay = FaderDbDisplay;
  fader->fromDisplay = FaderDbParse;
  fader->linkTransform = FaderLinkTransform;
  // The rest position is computed from 0 dB through the same curve that is used for display, so
  // the fader's default stays at unity if the curve's points change. Setting all three fields
  // keeps the start from looking like a move.
  fader->value = fader->defaultValue = fader->previousValue = DbToFader(0);
  fader->onChange = OnTrackVolumeFader;
  fader->onRelease = OnTrackFaderRelease;
  SCtrl* pan = Make(strip, SCTRL_KNOB, MIXID_PAN_KNOB, index, 0, 4);
  LabelAt(pan, 35, 19);
  pan->formatLabel = PanKnobLabel;
  pan->toDisplay = PanKnobDisplay;
  pan->fromDisplay = PanKnobParse;
  pan->value = pan->defaultValue = pan->previousValue = 0.5;
  pan->onChange = OnTrackPanKnob;
  // At least one send knob is made, even when the layout shows none.
  const int32_t auxes = std::max(layout->visibleAuxes, 1);
  for (int32_t sub = 0; sub < auxes; ++sub) {
    SCtrl* aux = Make(strip, SCTRL_KNOB, MIXID_AUX_KNOB, index, sub, 2);
    LabelAt(aux, 35, 19);
    aux->formatLabel = AuxKnobLabel;
    aux->toDisplay = AuxKnobDisplay;
    aux->fromDisplay = AuxKnobParse;
    aux->onChange = OnTrackAuxKnob;
  }
  SCtrl* dirx = Toggle(strip, MIXID_DIRX, index, 0, 2);
  dirx->style |= SCS_TEXT_CENTRED | SCS_FONT_A;
  dirx->onChange = OnPluginButton;
  dirx->onRightClick = OnPluginRightClick;
  SCtrl* dirxSelect = Momentary(strip, MIXID_DIRXSEL, index, 0, 2);
  dirxSelect->onChange = dirxSelect->onRightClick = OnPluginSelect;
  for (int32_t id : {MIXID_MUTE, MIXID_SOLO}) {
    SCtrl* b = Toggle(strip, id, index, 0, 3);
    // Keeps the control kit from linking these buttons itself; OnMuteButton follows the link
    // groups on its own and would otherwise act twice.
    b->style |= SCS_NO_LINK;
    b->onChange = id == MIXID_MUTE ? OnMuteButton : OnSoloButton;
    b->onRightClick = OnTrackButtonRightClick;
  }
  SCtrl* info = Momentary(strip, MIXID_TRACKINFO, index, 0, 3);
  info->state |= SCST_COLOR_REPLACE;
  info->style |= SCS_TEXT_CENTRED;
  info->textDX = 7;
  info->textDY = 2;
  char number[16];
  // Strips count from 0, the user from 1: index 0 reads "1". The limit of 8 leaves room for seven
  // digits.
  std::snprintf(number, 8, "%d", index + 1);
  SetSCtrlText(info, number, 7, 2);
  // The track's name under the strip's buttons, where the skin has a place
  // for it; filling the strip from the movie writes it.
  if (layout->flagsB & MIXB_TEXT_INFO) Make(strip, SCTRL_STATIC, MIXID_TEXT_INFO, index, 0, 3);
}

void BuildMasterGroup(SCtrlPanel* p, SCtrl* master) {
  MixerLayout* layout = GetMixerLayout();
  const int32_t h = (layout->flagsB & MIXB_TRACKS_SINGLE) ? 1 : 2;
  // The left edge repeats the bank's width from BuildTracksGroup plus the head: head 40 and track
  // width 60 in the divided layout give 240 + 40 = 280. Change both together, or the master
  // overlaps the bank or leaves a gap.
  InitSCtrl(master, SCTRL_GROUP_STRIP, layout->trackWidth * 8 / h + layout->headWidth, 0, layout->masterWidth,
            layout->mixerHeight);
  AddTail(&p->children, &master->node, &p->childCount);
  master->parent = p;
  master->panel = p;
  SetSCtrlIds(master, kMixerGroupMaster, kSCtrlNoIndex, 0);
  LoadSCtrlBitmaps(master, "ms_master.bmp", "ms_master1.bmp", nullptr);
  constexpr int32_t n = kSCtrlNoIndex;
  // The bus number becomes the sub index, by which the aux callbacks tell bus 0 from bus 1.
  for (int32_t bus = 0; bus < 2; ++bus) {
    SCtrl* ret = Make(master, SCTRL_KNOB, MIXID_MASTER_AUX, n, bus, 2);
    ret->formatLabel = AuxKnobLabel;
    ret->toDisplay = AuxKnobDisplay;
    ret->fromDisplay = AuxKnobParse;
    ret->value = ret->defaultValue = ret->previousValue = 0.5;
    ret->onChange = OnMasterAuxKnob;
    SCtrl* fx = Toggle(master, MIXID_MASTER_AUXDIRX, n, bus, 2);
    fx->style |= SCS_TEXT_CENTRED | SCS_FONT_A;
    fx->onChange = OnAuxPlugin;
    fx->onRightClick = OnAuxPluginRightClick;
    SCtrl* fxSelect = Momentary(master, MIXID_MASTERAUXDIRXSEL, n, bus, 2);
    fxSelect->onChange = fxSelect->onRightClick = OnAuxPluginSelect;
  }
  Momentary(master, MIXID_AUDIOFXPAGE, n, 0, 2);
  Momentary(master, MIXID_AUDIOFXPAGE2, n, 0, 2);
  Toggle(master, MIXID_MASTER_TRACKLINK, n, 0, 3)->onChange = OnMasterLink;
  for (int32_t sub = 0; sub < 2; ++sub) {
    SCtrl* f = Make(master, SCTRL_FADER, MIXID_MASTER_VOLUME, n, sub, 3);
    LabelAt(f, sub == 0 ? -25 : 10, 25);
    f->formatLabel = FaderDbLabel;
    f->toDisplay = FaderDbDisplay;
    f->fromDisplay = FaderDbParse;
    f->linkTransform = FaderLinkTransform;
    // The master faders rest at -6 dB, unlike the track faders, which rest at 0 dB.
    f->value = f->defaultValue = f->previousValue = DbToFader(-6);
    f->onChange = OnMasterVolume;
  }
  for (int32_t sub = 0; sub < 2; ++sub) {
    SCtrl* meter = Make(master, SCTRL_METER, MIXID_MASTER_PEAKMETER, n, sub, 3);
    meter->meterFlags |= METERCTRL_MASTER | METERCTRL_BITMAPS;
    meter->onPress = OnPeakReset;
  }
  for (int32_t sub = 0; sub < 2; ++sub) Make(master, SCTRL_STATIC, MIXID_PEAK_DISPLAY, n, sub, 3);
  SCtrl* dirx = Toggle(master, MIXID_MASTER_DIRX, n, 0, 3);
  dirx->style |= SCS_TEXT_CENTRED | SCS_FONT_A;
  dirx->onChange = OnMasterPlugin;
  dirx->onRightClick = OnMasterPluginRightClick;
  SCtrl* dirxSelect = Momentary(master, MIXID_MASTERDIRXSEL, n, 0, 3);
  dirxSelect->onChange = dirxSelect->onRightClick = OnMasterPluginSelect;
  Momentary(master, MIXID_MASTER_INFO, n, 0, 3)->style |= SCS_TEXT_CENTRED | SCS_FONT_A;
  // A negative count means the skin sets none and gives 8 slots; 0 is a real answer and gives no
  // slots.
  const int32_t slots = layout->visibleMasterSlots >= 0 ? layout->visibleMasterSlots : 8;
  for (int32_t i = 0; i < slots; ++i) {
    SCtrl* slot = Toggle(master, MIXID_MASTER_PLUGINSLOT, n, i, 1);
    // A slot is a command button: OnMasterSlot ignores the button's value and asks the chain
    // whether the effect is active.
    slot->style2 = (slot->style2 & ~SCB_ON_RELEASE) | SCB_COMMAND;
    slot->onChange = OnMasterSlot;
    slot->onRightClick = OnMasterSlotRightClick;
    SCtrl* menu = Momentary(master, MIXID_MASTER_PLUGINSLOT_MENU, n, i, 1);
    menu->style2 &= ~SCB_ON_RELEASE;
    menu->onChange = OnMasterSlotMenu;
  }
  SCtrl* close = Momentary(master, MIXID_CLOSE, n, 0, 0);
  close->onChange = OnCloseButton;
  Momentary(master, MIXID_STEREORESET, n, 0, 3)->onChange = OnStereoReset;
}

void BuildScrollControls(SCtrlPanel* p) {
  constexpr int32_t n = kSCtrlNoIndex;
  // The scroll controls hang on the panel itself, not on one of its groups, and SCS_NO_SELECT
  // keeps them out of selection.
  auto button = [&](int32_t id, int32_t sub, SCtrlValueProc proc) {
    SCtrl* b = Make(p, SCTRL_BUTTON, id, n, sub, 0);
    b->style |= SCS_NO_SELECT;
    b->style2 |= SCB_ON_RELEASE | SCB_MOMENTARY;
    b->templateDraw = 1;
    b->onChange = proc;
  };
  button(MIXID_SCROLL_LEFT, 0, OnScrollLeftButton);
  SCtrl* bar = Make(p, SCTRL_SCROLLBAR, MIXID_SCROLL_BAR, n, 0, 0);
  bar->style |= SCS_NO_SELECT;
  bar->onChange = OnScrollBar;
  button(MIXID_SCROLL_RIGHT, 0, OnScrollRightButton);
  // The second pair differs from the first in sub index only and shares its callbacks.
  button(MIXID_SCROLL_LEFT, 1, OnScrollLeftButton);
  button(MIXID_SCROLL_RIGHT, 1, OnScrollRightButton);
}

void BuildBackground(SCtrlPanel* p) {
  MixerLayout* layout = GetMixerLayout();
  // Made directly, not through Make, so it has its origin and size from the start instead of the
  // off-screen placeholder.
  SCtrl* mover = CreateChildSCtrl(p, SCTRL_MOVER, 0, 0, 200 * layout->eightTrackWidth, layout->mixerHeight);
  SetSCtrlIds(mover, MIXID_BACKGROUND, kSCtrlNoIndex, 1);
}

// --- Tooltips ---------------------------------------------------------------

namespace {
// A tip text of the string table with its track number: "%d" takes the
// number, "%s" the second value, "%%" a percent sign; nothing else in the
// table's text is read as a format.
std::string TipWithNumber(int id, const char* fallback, int32_t number, const char* second = "") {
  const std::string pattern = id > 0 ? GetResStringOrDefault(id, fallback) : std::string(fallback ? fallback : "");
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == 'd' || next == 's' || next == '%') {
        text += next == 'd' ? std::to_string(number) : next == 's' ? std::string(second) : std::string("%");
        // Steps over the letter after the percent sign; the loop's own increment passes the sign.
        ++i;
        continue;
      }
    }
    text += pattern[i];
  }
  return text;
}
}  // namespace

// Takes the number as the user counts it, so callers add 1 to the strip index.
std::string TrackNumberText(int32_t number) { return TipWithNumber(747, "Track %d", number); }

bool MixerToolTipText(SCtrlPanel* p, char* out, int32_t size, bool dragging) {
  return p && MixerControlToolTipText(p->hovered, out, size, dragging);
}

// False means no tip at all. Otherwise the text is put together as track number, control name,
// plug-in name, value and instance, leaving out what does not apply, and is cut to fit the buffer.
bool MixerControlToolTipText(SCtrl* c, char* out, int32_t size, bool dragging) {
  if (!c || !out || size <= 0) return false;
  // A horizontal fader is not counted here, so it gets a tip without a value and none while it is
  // dragged.
  const bool slider = c->kind == SCTRL_FADER || c->kind == SCTRL_KNOB;
  if (dragging && !slider) return false;
  const char* kind = MixerTipKindName(c->kind);
  // Controls of a kind without a name, such as meters and static texts, get no tip; these two ids
  // are let through regardless.
  if (!kind && c->id != 223 && c->id != 456) return false;
  // The kind name is written first as the answer for a control found in no table; a match below
  // overwrites it.
  std::snprintf(out, static_cast<size_t>(size), "%s", kind ? kind : "");
  const bool track = c->index != kSCtrlNoIndex;
  const MixerSectionEntry* row = nullptr;
  // A skin that brings the transport's controls into the mixer gives them
  // their tips as well.
  const bool transport = (GetMixerLayout()->flagsA & MIXA_TRANSPORT) != 0;
  for (const MixerSectionEntry* table : {TrackSectionTable, MasterSectionTable, TransportSectionTable}) {
    if (table == TransportSectionTable && !transport) continue;
    // The search skips each table's first entry and stops at an id of 0. The first match wins, so
    // the track table goes before the master's and the transport's.
    for (const MixerSectionEntry* r = table + 1; r->typeId && !row; ++r)
      if (r->typeId == c->id) row = r;
  }
  if (!row) return true;
  std::string text;
  char part[96];
  // Despite its name this is the strip's track, not the project. It is null for controls outside
  // the strips, and the name lookup below allows for that.
  SampleInfo* owner = track ? GetTrackByIndex(SCtrlOwner(c), c->index) : nullptr;
  if (track) text += TrackNumberText(c->index + 1) + " ";
  if (c->id == MIXID_MUTE) {
    text += TipWithNumber(750, "Mute", c->index + 1);
  } else if (c->id == MIXID_SOLO) {
    text += TipWithNumber(751, "Solo", c->index + 1, "???");
  } else if (c->id == MIXID_TRACKINPUT || c->id == 280) {
    // A track keeps no MIDI input device, so its input names none.
    text += GetResStringOrDefault(759, "Input: no MIDI input device");
  } else if (c->id == MIXID_TRACKINFO || c->id == MIXID_TRACKINFO2) {
    text += TipWithNumber(0, row->displayName, c->index + 1, owner ? owner->si_TrackName : "");
  } else {
    text += TipWithNumber(0, row->displayName, c->index + 1, c->label);
  }
  if (c->id == MIXID_MASTER_PLUGINSLOT || c->id == MIXID_MASTER_PLUGINSLOT_MENU) {
    // A master slot names its plug-in; an empty slot names none.
    char name[129] = {};
    // Both tests are needed: an effect may be present and still report an empty name, which would
    // leave bare brackets.
    if (AudioChainEffectName(SCtrlOwner(c), nullptr, 0, c->subIndex, name, sizeof name) && name[0])
      text += std::string(" (") + name + ")";
  }
  // Shows the value through the same conversion as the label. A value of -0.0002 rounds to
  // negative zero, and adding 0.0 turns that into plain zero.
  if (slider && c->toDisplay) {
    // Rounded first, so that a hair below zero does not read "-0.000".
    const double shown = std::round(c->toDisplay(c, SCtrlOwner(c), c->index, c->subIndex, static_cast<float>(c->value)) *
                                    1000.0) / 1000.0 + 0.0;
    std::snprintf(part, sizeof part, ": %.3lf %s", shown, row->unit);
    text += part;
  }
  // A control that exists once needs no instance suffix.
  if (row->count > 1) text += MixerTipInstanceSuffix(c->id, c->subIndex);
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
  return true;
}

// Null marks the kinds without a tip, which MixerControlToolTipText tests for, so naming a kind
// here also switches its tips on.
const char* MixerTipKindName(int32_t kind) {
  switch (kind) {
    case SCTRL_BUTTON: return "Button";
    case SCTRL_FADER: return "Fader";
    case SCTRL_HFADER: return "HFader";
    case SCTRL_KNOB: return "Knob";
    case SCTRL_SCROLLBAR: return "Scrollbar";
    case SCTRL_SURPAN: return "Surround Pan Display";
    case SCTRL_MASTEREQ: return "Master Equalizer";
    default: return nullptr;
  }
}

std::string MixerTipInstanceSuffix(int32_t id, int32_t sub) {
  // The equalisers' knobs name their band; the sends' knobs name nothing
  // (the track's number says enough), every other instance its number.
  // A surround output names its speakers and how to choose them.
  static const char* const kBands[] = {"Low", "Middle", "High"};
  static const char* const kOutputs[] = {" front left+right", " rear left+right", " LFE", " front center"};
  // Sub 1 gives " (Middle)"; a sub outside the three bands gives an empty suffix instead of
  // reading past the array.
  if (id == 203 || id == 212 || id == 217)
    return sub >= 0 && sub < 3 ? std::string(" (") + kBands[sub] + ")" : std::string();
  if (id == 364)
    return std::string(sub >= 0 && sub < 4 ? kOutputs[sub] : "") + "\n\n" +
           GetResStringOrDefault(760, "Click to choose the speakers");
  if (id == MIXID_AUX_KNOB || id == 272 || id == 440 || id == 441) return std::string();
  // Instances are counted from 1 for the user: sub 0 reads " (1)".
  return " (" + std::to_string(sub + 1) + ")";
}
