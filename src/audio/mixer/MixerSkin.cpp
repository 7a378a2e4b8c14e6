/*
 * Reads the text of a mixer skin and applies it in passes over the same lines. A pass without a
 * panel takes the sizes and switches of the dialog section, and the mere presence of some
 * sections, into one shared layout. A pass with a panel looks up each section's control and
 * applies the lines after the header to it, with the master and transport controls searched from
 * the panel and the track controls from one strip at a time. The control passes use the shared
 * layout for strip pairing and scroll bar width, so the layout pass has to run first. The rest
 * finds the skin folder and falls back to the standard one when the chosen skin has no readable
 * file.
 */
#include "audio/mixer/MixerSkin.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/mixer/SCtrlPaint.h"
#include "core/settings/ProgramSettings.h"
#include "platform/win/Folders.h"

namespace {

// One layout serves all panels. Keys that a skin leaves out keep the value they had before the
// read, and the section flags are only ever added by a read, so InitMixerLayoutDefaults has to run
// before a different skin is read.
MixerLayout gLayout;

// A yes/no key of the dialog section and the bit it drives, in flagsB when wordB is set and in
// flagsA otherwise.
struct SwitchKey {
  const char* key;
  bool wordB;
  uint32_t bit;
};
const SwitchKey kSwitches[] = {
    {"print_snapshot_numbers", false, MIXA_SNAPSHOT_NUMBERS},
    {"transport", false, MIXA_TRANSPORT},
    {"tracks_single", true, MIXB_TRACKS_SINGLE},
    {"tracks_verticalpairs", true, MIXB_VERTICAL_PAIRS},
    {"eq_bypassswitch", true, MIXB_EQ_BYPASS},
    {"aux_bypassswitch", true, MIXB_AUX_BYPASS},
    {"aux_nodestination", true, MIXB_AUX_NO_DESTINATION},
    {"tiled_scrollbar", true, MIXB_TILED_SCROLLBAR},
    {"paint_selections_complete_track", true, MIXB_PAINT_WHOLE_TRACK},
    {"separate_record_button", true, MIXB_SEPARATE_RECORD},
    {"separate_midiin_button", true, MIXB_SEPARATE_MIDIIN},
};

// A section whose presence alone sets a bit in flagsB during the layout pass; its keys are not
// looked at there.
struct SectionFlag {
  const char* section;
  uint32_t bit;
};
const SectionFlag kSectionFlagsB[] = {
    {"CLIP_BUTTON", MIXB_CLIP_BUTTON},        {"EQFREQ_KNOB", MIXB_EQFREQ},
    {"EQQ_KNOB", MIXB_EQQ},                   {"DYNTHRESH_KNOB", MIXB_DYNTHRESH},
    {"DELAYLEN_KNOB", MIXB_DELAYLEN},         {"TRACK_PEAKMETER_TYPE", MIXB_PEAKMETER_TYPE},
    {"TEXT_INFO", MIXB_TEXT_INFO},
};

// The order in which "visualgroup=" values are compared with section names.
const char* kVisualGroupOrder[] = {"input0", "input2", "input", "midi0", "midi2", "midi", "aux0",
                                   "aux2",   "aux",    "fx0",   "fx2",   "fx",    "eq0",  "eq2",
                                   "eq",     "info0",  "info",  "pan",   "surpan", "main"};

// Code of a strip section by its exact, case-sensitive name; 0 stands for not found, which lets
// the caller try a number instead.
int32_t SectionCode(const char* name) {
  for (int i = 0; i < kMixerStripSectionCount; ++i)
    if (std::strcmp(kMixerStripSections[i].name, name) == 0) return kMixerStripSections[i].code;
  return 0;
}

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// State of one run over the skin text. A null panel makes it a layout pass. The section fields
// start afresh at every header, while the offsets last until the next dialog section and the group
// until the next group header.
struct Pass {
  SCtrlPanel* panel = nullptr;
  SCtrl* scope = nullptr;
  const MixerSectionEntry* table = nullptr;
  int32_t trackIndex = -1;  // the strip's track, -1 for the master pass
  // Section state.
  bool dialog = false;
  int32_t typeId = 0;
  // Set when the section has no entry in the table, no control in scope, or a control meant for
  // another strip; the lines up to the next header are then skipped.
  bool inert = false;
  // Set once the section has tried to pick its control, so the search runs once per section and
  // the selecting keys no longer count afterwards.
  bool chosen = false;
  SCtrl* ctrl = nullptr;
  long track = -1;
  long column = 0;
  // Slot of the latest bitmap line, which a following transparency line refers to.
  int lastBitmap = 0;
  // Size from the latest rectangle in this section, used by a later one that gives just a corner.
  // Control boxes and picture rectangles share it.
  long lastW = 0, lastH = 0;
  // Global offsets, until the next section "dialog".
  long xOffset = 0, yOffset = 0;
  // Layout pass.
  int group = 0;  // 700 head, 702 master, 750 second master, 703 tail
};

// Starts a section. The per-section state is cleared first, so neither a control nor a remembered
// size leaks in from the section before.
void NewSection(Pass& s, const char* name) {
  s.ctrl = nullptr;
  s.chosen = false;
  s.inert = false;
  s.track = -1;
  s.column = 0;
  s.lastBitmap = 0;
  s.lastW = s.lastH = 0;
  s.dialog = strcasecmp(name, "dialog") == 0;
  s.typeId = 0;
  if (s.dialog) {
    s.xOffset = s.yOffset = 0;
    return;
  }
  if (!s.panel) {
    // Layout pass: only the section's presence counts.
    for (const SectionFlag& f : kSectionFlagsB)
      if (strcasecmp(name, f.section) == 0) gLayout.flagsB |= f.bit;
    // The group is remembered because the two section tests below count only inside it: a
    // HIDEFX_BUTTON section sets its flag after GROUP_HEAD but not after GROUP_MASTER.
    if (strcasecmp(name, "GROUP_HEAD") == 0) s.group = 700;
    else if (strcasecmp(name, "GROUP_MASTER") == 0) s.group = 702;
    else if (strcasecmp(name, "GROUP_MASTER2") == 0) s.group = 750;
    else if (strcasecmp(name, "GROUP_TAIL") == 0) s.group = 703;
    else if (strcasecmp(name, "SNAPSHOT_SCREEN") == 0 && s.group == 703) gLayout.flagsA |= MIXA_SNAPSHOT_TAIL;
    else if (strcasecmp(name, "HIDEFX_BUTTON") == 0 && s.group == 700) gLayout.flagsA |= MIXA_HIDEFX_HEAD;
    return;
  }
  int32_t index = FindSectionIndex(s.table, name);
  if (index == 0) {
    s.inert = true;
    return;
  }
  s.typeId = s.table[index].typeId;
}

// Takes one dialog line of the layout pass. The first key that matches ends the search; an unknown
// key changes nothing.
void LayoutKey(const char* line) {
  long v;
  struct IntField {
    const char* key;
    int32_t* field;
  } fields[] = {
      {"tail_top", &gLayout.tailTop},          {"track_height", &gLayout.trackHeight},
      {"head_width", &gLayout.headWidth},      {"track_width", &gLayout.trackWidth},
      {"master_width", &gLayout.masterWidth},  {"tail_width", &gLayout.tailWidth},
      {"mixer_height", &gLayout.mixerHeight},  {"init_vistracks", &gLayout.initVisibleTracks},
      {"visible_auxes", &gLayout.visibleAuxes}, {"visible_masterdirectxslots", &gLayout.visibleMasterSlots},
      {"visible_trackpluginslots", &gLayout.visibleTrackSlots},
      {"visible_snapshots", &gLayout.visibleSnapshots}, {"itu_surround", &gLayout.ituSurround},
  };
  for (const IntField& f : fields)
    if (ParseSkinIntKey(line, f.key, &v)) {
      *f.field = static_cast<int32_t>(v);
      return;
    }
  for (int i = 0; i < kMixerStripSectionCount; ++i) {
    const MixerStripSection& sec = kMixerStripSections[i];
    if (sec.heightKey && ParseSkinIntKey(line, sec.heightKey, &v)) {
      gLayout.sectionHeights[sec.code] = static_cast<int32_t>(v);
      return;
    }
  }
  if (ParseSkinIntKey(line, "fader_minDB", &v)) {
    // Two floors are possible: -90 gives -90 dB, and every other number, such as -60, gives -70
    // dB.
    gLayout.faderFloorDb = v == -90 ? -90.0f : -70.0f;
    return;
  }
  for (const SwitchKey& k : kSwitches)
    if (ParseSkinIntKey(line, k.key, &v)) {
      // A switch works both ways: 1 or more sets the bit, 0 or a negative number clears one set
      // earlier.
      SetBit(k.wordB ? gLayout.flagsB : gLayout.flagsA, k.bit, v >= 1);
      return;
    }
}

// Divisor that turns a number of strips into a number of strip columns: with single tracks 8
// strips take 8 columns, otherwise 4.
int32_t Horizontal() { return (gLayout.flagsB & MIXB_TRACKS_SINGLE) ? 1 : 2; }

// Picks the section's control at its first line that is not track, column or skin, and settles
// whether the section applies in this pass. The track and column lines must therefore stand before
// all others in their section.
bool ChooseControl(Pass& s) {
  s.chosen = true;
  if (s.inert) return false;
  // The second master section has no control of its own; it works on the master group 702, and
  // BitmapKey puts its background into another slot.
  int32_t id = s.typeId == 750 ? 702 : s.typeId;
  SCtrl* c = FindSCtrl(s.scope, id, -1, static_cast<int32_t>(s.column));
  if (!c) {
    s.inert = true;
    return false;
  }
  bool accepted;
  bool belongsToTrack = c->index != kSCtrlNoIndex;
  // The master pass takes controls without a track index, or any control when the section names a
  // track. A strip pass takes an indexed control only when the section names a track.
  if (s.trackIndex < 0) {
    accepted = s.track == -1 ? !belongsToTrack : true;
  } else if (s.track == -1) {
    accepted = !belongsToTrack;
  } else if (gLayout.flagsB & MIXB_TRACKS_SINGLE) {
    accepted = s.track != 1;
  } else if (s.track == 0 || s.track == 1) {
    // With paired strips, track=0 describes the even strips and track=1 the odd ones: strip 5
    // gives 5 % 2 = 1 and takes the track=1 sections. Other numbers apply to both.
    accepted = (s.trackIndex % 2) == s.track;
  } else {
    accepted = true;
  }
  if (!accepted) {
    s.inert = true;
    return false;
  }
  s.ctrl = c;
  // The panel's options are applied at the moment of choosing, so the dialog section must come
  // before the control sections it is to influence.
  uint32_t options = s.panel->panelOptions;
  if ((options & SCO_UPPER_BUTTONS) && c->kind == SCTRL_BUTTON) c->style |= SCS_UPPER_LAYER;
  if (options & SCO_NO_FRAMES) c->style &= ~(SCS_FRAME | SCS_BEVEL);
  if ((options & SCO_THIN_FRAMES) && c->kind == SCTRL_BUTTON) c->style2 &= ~SCB_SUNKEN;
  if (options & SCO_HOVER) c->style |= SCS_HOVER_HIGHLIGHT;
  // The skinned option is on for the whole parse, so the panel's background mode decides here:
  // single (0) or parts (4) switches sliders to mode 4, tiled (1) leaves them.
  if ((options & SCO_SKINNED) && (s.panel->panelBackgroundMode == 0 || (s.panel->panelBackgroundMode & 0x4)) &&
      IsSCtrlSlider(c))
    c->backgroundMode = 4;
  return true;
}

// Places a control from skin coordinates, which count from the top left of its parent group. A
// container is moved by the difference through MoveSCtrl; a plain control has its own corner
// shifted and its background marked stale. The edges are computed last, from the final position
// and size.
void PlaceControl(Pass& s, SCtrl* c, long x, long y, long w, long h) {
  SCtrl* group = c->parent;
  int32_t gx = group ? group->left : 0, gy = group ? group->top : 0;
  int32_t dx = static_cast<int32_t>(gx + x) - c->left, dy = static_cast<int32_t>(gy + y) - c->top;
  if (IsSCtrlContainer(c)) {
    MoveSCtrl(c, dx, dy, -1, 0);
  } else {
    c->left += dx;
    c->top += dy;
    c->state |= SCST_STALE_BACKGROUND;
  }
  c->srcX = static_cast<int32_t>(x);
  c->srcY = static_cast<int32_t>(y);
  if (c->kind == SCTRL_SCROLLBAR && s.panel && s.panel->kind == SCTRL_ROOTPANEL) {
    int32_t hh = Horizontal();
    // The skin gives the scroll bar's width for eight strips, and the difference to the strips now
    // visible is added. With paired strips, a track width of 132 and 12 visible strips this is
    // (12/2 - 8/2) * 132 = 264 more; fewer than eight make it narrower.
    w += (s.panel->visibleStrips / hh - 8 / hh) * gLayout.trackWidth;
  }
  c->width = static_cast<int32_t>(w);
  c->height = static_cast<int32_t>(h);
  c->right = c->left + c->width;
  c->bottom = c->top + c->height;
  // The skin has no key for a meter's direction; a box wider than high sets the flag.
  if (c->kind == SCTRL_METER && w > h) c->meterFlags |= 0x1;
}

// Handles a bitmap line: a file name, optionally followed by a comma and a source rectangle. The
// name ends at the first comma, space or tab, so file names cannot contain spaces.
void BitmapKey(Pass& s, SCtrl* c, int slot, const char* value) {
  char name[kMixerSkinLineSize];
  size_t n = std::strcspn(value, ", \t");
  n = std::min(n, sizeof name - 1);
  std::memcpy(name, value, n);
  name[n] = 0;
  if (!name[0]) return;
  const char* rest = value + n;
  // The second master shares its control with the first, so its background goes into slot 2 and
  // leaves the picture in slot 0 alone.
  if (s.typeId == 750 && slot == 0) slot = 2;
  s.lastBitmap = slot;
  // A fader's slots 3 and 4 have their own loaders and take no rectangle; numbers behind the name
  // are ignored there.
  if (c->kind == SCTRL_FADER && slot == 3) {
    LoadFaderMarkBitmap(c, name);
    return;
  }
  if (c->kind == SCTRL_FADER && slot == 4) {
    LoadFaderZoomBitmap(c, name);
    return;
  }
  if (slot == 9) return;
  LoadSCtrlBitmap(c, slot, name);
  MixerBitmap* b = c->bitmaps[slot];
  long l = 0, t = 0, r = 0, bt = 0;
  int got = 0;
  if (const char* comma = std::strchr(rest, ',')) got = std::sscanf(comma + 1, "%ld, %ld, %ld, %ld", &l, &t, &r, &bt);
  RECT rect{0, 0, 0, 0};
  // A plus sign anywhere after the name turns the last two numbers into a size. "10, 0, 40, 20" is
  // 30 wide and 20 high, "10, 0, +40, +20" is 40 wide and 20 high. With fewer than four numbers
  // the section's last size is used.
  if (got >= 2) {
    bool plus = std::strchr(rest, '+') != nullptr;
    long w, h;
    if (got >= 4) {
      w = plus ? r : r - l;
      h = plus ? bt : bt - t;
    } else {
      w = s.lastW;
      h = s.lastH;
    }
    // A size of zero means up to the picture's edge: from left 10 in a picture 50 wide the width
    // becomes 40. A corner outside the picture leaves the size at zero.
    if (b && w == 0 && l < b->width) w = b->width - l;
    if (b && h == 0 && t < b->height) h = b->height - t;
    rect = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(l + w), static_cast<LONG>(t + h)};
    s.lastW = w;
    s.lastH = h;
  }
  c->bitmapRects[slot] = rect;
  // geomC of a fader follows the height of the slot 1 picture: the rectangle's if it has one, else
  // the whole bitmap's, else it stays as it was.
  if (c->kind == SCTRL_FADER && slot == 1) c->geomC = rect.bottom > rect.top ? rect.bottom - rect.top : b ? b->height : c->geomC;
}

// Takes one dialog line of a control pass. Strip passes run through the dialog section too, so
// these keys are applied again for each strip and set absolute values rather than adding to old
// ones.
void PanelKey(Pass& s, const char* line) {
  SCtrlPanel* p = s.panel;
  SCtrlSkinColors& colors = SCtrlColors();
  long v;
  COLORREF col;
  if (ParseSkinIntKey(line, "caption", &v)) SetBit(p->panelOptions, SCO_CAPTION, v != 0);
  else if (ParseSkinIntKey(line, "resize", &v)) SetBit(p->panelOptions, SCO_RESIZE, v != 0);
  else if (ParseSkinIntKey(line, "globaldrag", &v)) SetBit(p->panelOptions, SCO_GLOBAL_DRAG, v != 0);
  else if (ParseSkinIntKey(line, "child", &v)) SetBit(p->panelOptions, SCO_CHILD, v != 0);
  else if (ParseSkinIntKey(line, "frames", &v)) {
    // Bit 0 asks for frames and bit 1 for thin ones: 0 gives no frames, 1 normal and 3 thin.
    SetBit(p->panelOptions, SCO_NO_FRAMES, !(v & 1));
    SetBit(p->panelOptions, SCO_THIN_FRAMES, (v & 2) != 0);
  } else if (ParseSkinIntKey(line, "zoomed_faderscale", &v)) {
    colors.zoomedFaderScale = static_cast<int32_t>(v);
  } else if (ParseSkinIntKey(line, "showplaystate", &v)) {
    gLayout.showPlayState = v != 0;
  } else if (ParseSkinIntKey(line, "showoscistate", &v)) {
    SCtrl* osci = AsButton(FindSCtrl(p, 411, -1, -1));
    if (osci) {
      gLayout.showOsciState = v == 1;
      if (v == 1) {
        osci->style2 &= ~SCB_MOMENTARY;
      } else if (v == 0) {
        osci->style2 |= SCB_MOMENTARY;
        osci->stateWord = 0;
      }
    }
  } else if (ParseSkinIntKey(line, "paint_selections", &v)) {
    // The number becomes a cumulative mask: 1 gives 0x1, 2 gives 0x3, and 3 or more gives 0x7.
    // From 3 on the number itself is also kept as the level.
    gLayout.selectionPaintBits = v <= 0 ? 0 : v == 1 ? 0x1 : v == 2 ? 0x3 : 0x7;
    if (v >= 3) gLayout.selectionPaintLevel = static_cast<int32_t>(v);
  } else if (StartsWith(line, "backgroundmode=")) {
    const char* m = line + std::strlen("backgroundmode");
    if (StartsWith(m, "=tiled")) p->panelBackgroundMode = 1;
    else if (StartsWith(m, "=single")) p->panelBackgroundMode = 0;
    else if (StartsWith(m, "=parts")) p->panelBackgroundMode = 4;
  }
  if (ParseSkinColorKey(line, "textcolorRGBglobal", &col)) p->panelTextColor = col;
  if (ParseSkinColorKey(line, "textcolorRGBglobalinactive", &col)) p->inactiveTextColor = col;
  bool pens = false;
  if (ParseSkinColorKey(line, "clr_knobmark", &col)) {
    colors.knobMark = col;
    pens = true;
  }
  if (ParseSkinColorKey(line, "clr_knobmarkdef", &col)) {
    colors.knobMarkDefault = col;
    pens = true;
  }
  if (ParseSkinColorKey(line, "clr_grayedpeak", &col)) colors.grayedPeak = col;
  if (ParseSkinColorKey(line, "clr_active_snapshot_text", &col)) colors.activeSnapshotText = col;
  // The pens are made after both mark colours have been looked at, so that they use the new
  // values.
  if (pens) MakeSCtrlPanelPens(p);
  long l = 0, t = 0, r = 0, b = 0;
  if (const char* at = std::strstr(line, "bbox=")) {
    int got = std::sscanf(at, "bbox=%ld,%ld,%ld,%ld", &l, &t, &r, &b);
    // A panel's box needs all four numbers. It counts as a size, because the panel itself always
    // starts at 0,0.
    if (got >= 4) {
      bool plus = std::strchr(at, '+') != nullptr;
      long w = plus ? r : r - l, h = plus ? b : b - t;
      p->left = p->top = 0;
      p->width = p->baseWidth = static_cast<int32_t>(w);
      p->height = p->baseHeight = static_cast<int32_t>(h);
      p->right = p->width;
      p->bottom = p->height;
    }
  }
}

// Applies one line to the chosen control. Most branches return after their key, and keys for one
// kind test the control's kind at that moment, so a controltype line belongs before the keys that
// depend on it.
void ControlKey(Pass& s, const char* line) {
  SCtrl* c = s.ctrl;
  long v;
  COLORREF col;
  long l = 0, t = 0, r = 0, b = 0;
  if (const char* at = std::strstr(line, "bbox=")) {
    int got = std::sscanf(at, "bbox=%ld,%ld,%ld,%ld", &l, &t, &r, &b);
    if (got >= 2) {
      bool plus = std::strchr(at, '+') != nullptr;
      // A box with just a corner takes the section's last size, for instance that of the picture
      // rectangle before it; with none before, the size is zero.
      long w = s.lastW, h = s.lastH;
      if (got >= 4) {
        w = plus ? r : r - l;
        h = plus ? b : b - t;
      }
      s.lastW = w;
      s.lastH = h;
      PlaceControl(s, c, l + s.xOffset, t + s.yOffset, w, h);
    }
    return;
  }
  if (const char* at = std::strstr(line, "bbox2=")) {
    int got = std::sscanf(at, "bbox2=%ld,%ld,%ld,%ld", &l, &t, &r, &b);
    if (got >= 2) {
      l += s.xOffset;
      t += s.yOffset;
      // For a horizontal fader bbox2 is a rectangle given by its edges, and a plus sign has no
      // effect; with a corner alone the rectangle is empty. Other kinds use the corner as text
      // offset and ignore the rest.
      if (c->kind == SCTRL_HFADER) {
        c->trackRect = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(got >= 4 ? r + s.xOffset : l),
                            static_cast<LONG>(got >= 4 ? b + s.yOffset : t)};
      } else {
        c->textDX = static_cast<int32_t>(l);
        c->textDY = static_cast<int32_t>(t);
      }
    }
    return;
  }
  if (const char* at = std::strstr(line, "bbox3=")) {
    if (std::sscanf(at, "bbox3=%ld,%ld,%ld,%ld", &l, &t, &r, &b) == 4 && c->kind == SCTRL_HFADER)
      c->geomA = static_cast<int32_t>(r - l);
    return;
  }
  if (const char* at = std::strstr(line, "vbox=")) {
    if (IsSCtrlSlider(c) && std::sscanf(at, "vbox=%ld, %ld, %ld, %ld", &l, &t, &r, &b) == 4) {
      c->labelRect[0] = static_cast<int32_t>(l + s.xOffset);
      c->labelRect[1] = static_cast<int32_t>(t + s.yOffset);
      c->labelRect[2] = static_cast<int32_t>(r - l);
      c->labelRect[3] = static_cast<int32_t>(b - t);
      // Editing is switched on together with the label; a slider that already has a label keeps
      // its edit setting.
      if (!(c->sliderFlags & SCSL_LABEL)) c->sliderFlags |= SCSL_LABEL | SCSL_LABEL_EDIT;
    }
    return;
  }
  if (std::strstr(line, "colorrect=")) return;
  for (int digit = 0; digit <= 9; ++digit) {
    char key[16];
    std::snprintf(key, sizeof key, "bitmap%d=", digit);
    if (StartsWith(line, key)) {
      BitmapKey(s, c, digit, line + std::strlen(key));
      return;
    }
  }
  if (StartsWith(line, "visualgroup=")) {
    const char* value = line + std::strlen("visualgroup=");
    int32_t code = 0;
    // Values are compared by their beginning, so the list has "aux0" and "aux2" before "aux"; the
    // other way round "aux" would catch them all. A value without a named section is read as a
    // number.
    for (const char* name : kVisualGroupOrder)
      if (StartsWith(value, name)) {
        code = SectionCode(name);
        break;
      }
    if (!code && ParseSkinIntKey(line, "visualgroup", &v)) code = static_cast<int32_t>(v);
    SetSCtrlVisualGroup(c, -std::abs(code));
    return;
  }
  if (ParseSkinIntKey(line, "textsize", &v)) {
    // The lower two bits count: 1 selects font A, 3 font B, 2 neither, and 0 leaves the font
    // alone. Each choice clears the other font's bit, so both are never set by this key.
    switch (v & 3) {
      case 1: c->style = (c->style | SCS_FONT_A) & ~SCS_FONT_B; break;
      case 2: c->style &= ~(SCS_FONT_A | SCS_FONT_B); break;
      case 3: c->style = (c->style | SCS_FONT_B) & ~SCS_FONT_A; break;
      default: break;
    }
    return;
  }
  if (ParseSkinIntKey(line, "textoptions", &v)) {
    // All four bits are written by every line: 5 switches on shadow and font D and switches off
    // centring and font C.
    SetBit(c->style, SCS_TEXT_SHADOW, v & 1);
    SetBit(c->style, SCS_TEXT_CENTRED, v & 2);
    SetBit(c->style, SCS_FONT_D, v & 4);
    SetBit(c->style, SCS_FONT_C, v & 8);
    return;
  }
  if (ParseSkinIntKey(line, "colorreplace", &v)) {
    SetBit(c->state, SCST_COLOR_REPLACE, v & 1);
    return;
  }
  if (ParseSkinIntKey(line, "controltype", &v)) {
    static const int32_t kinds[] = {SCTRL_KNOB, SCTRL_FADER, SCTRL_HFADER};
    if (v >= 0 && v <= 2) ChangeSliderKind(c, kinds[v]);
    return;
  }
  if (c->kind == SCTRL_KNOB) {
    if (ParseSkinIntKey(line, "r_outside", &v)) return void(c->geomC = static_cast<int32_t>(v));
    if (ParseSkinIntKey(line, "r_inside", &v)) return void(c->geomD = static_cast<int32_t>(v));
    if (ParseSkinIntKey(line, "r_xoffset", &v)) return void(c->geomA = static_cast<int32_t>(v));
    if (ParseSkinIntKey(line, "r_yoffset", &v)) return void(c->geomB = static_cast<int32_t>(v));
  }
  if (c->kind == SCTRL_SCROLLBAR) {
    if (ParseSkinColorKey(line, "clr_scroll", &col)) return void(c->lightColor = static_cast<int32_t>(col));
    if (ParseSkinColorKey(line, "clr_scrollsmall", &col)) return void(c->darkColor = static_cast<int32_t>(col));
    if (ParseSkinColorKey(line, "clr_outlight", &col)) return void(c->colors[2] = static_cast<int32_t>(col));
    if (ParseSkinColorKey(line, "clr_outdark", &col)) return void(c->colors[3] = static_cast<int32_t>(col));
    if (ParseSkinIntKey(line, "frames", &v)) return void(SetBit(c->frameWord, 0x1, v == 0));
  }
  if (StartsWith(line, "text=")) {
    char text[kSCtrlTextSize];
    if (ParseSkinQuotedKey(line, "text", text, sizeof text)) {
      SetSCtrlText(c, text, -1, -1);
    } else if (ParseSkinIntKey(line, "text", &v) && v == 0) {
      c->text[0] = 0;
      c->state |= SCST_TEXT_CLEARED;
    }
    return;
  }
  if (ParseSkinColorKey(line, "textcolorRGBdefault", &col)) {
    if (IsSCtrlSlider(c)) c->colors[4] = static_cast<int32_t>(col);
    return;
  }
  if (ParseSkinColorKey(line, "textcolorRGB", &col)) {
    c->textColor = static_cast<int32_t>(col);
    if (IsSCtrlSlider(c)) {
      c->labelColor = static_cast<int32_t>(col);
      // The general text colour also overwrites the slider's default colour, so a
      // textcolorRGBdefault line must follow textcolorRGB to keep its effect.
      c->colors[1] = c->colors[4] = static_cast<int32_t>(col);
    }
    return;
  }
  if (ParseSkinColorKey(line, "fillcolorRGBdefault", &col)) return void(c->colors[3] = static_cast<int32_t>(col));
  if (ParseSkinColorKey(line, "fillcolor2RGB", &col)) return void(c->colors[2] = static_cast<int32_t>(col));
  if (ParseSkinColorKey(line, "fillcolorRGB", &col)) return void(c->colors[0] = static_cast<int32_t>(col));
  if (ParseSkinColorKey(line, "transparency", &col)) {
    // Applies to the picture of the latest bitmap line in this section, so it has to follow that
    // line; without a loaded picture it does nothing.
    if (MixerBitmap* bmp = c->bitmaps[s.lastBitmap]) SetMixerBitmapTransparent(bmp, col);
    return;
  }
}

// Sends one line to its handler by pass and section. The line is writable because the closing
// bracket of a header is cut off in place.
void Line(Pass& s, char* line) {
  if (line[0] == '[') {
    char* end = std::strrchr(line, ']');
    if (end) *end = 0;
    NewSection(s, line + 1);
    return;
  }
  long v;
  if (!s.panel) {
    if (s.dialog) LayoutKey(line);
    return;
  }
  // Checked before the section's own keys, so an offset may stand in any section, even a skipped
  // one, and then shifts the boxes of all that follow.
  if (ParseSkinIntKey(line, "x_offset", &v)) return void(s.xOffset = v);
  if (ParseSkinIntKey(line, "y_offset", &v)) return void(s.yOffset = v);
  if (s.dialog) {
    PanelKey(s, line);
    return;
  }
  // A type of 0 also covers lines that come before the first section header.
  if (s.inert || s.typeId == 0) return;
  if (!s.chosen) {
    if (ParseSkinIntKey(line, "track", &v)) return void(s.track = v);
    if (ParseSkinIntKey(line, "column", &v)) return void(s.column = v);
    if (ParseSkinIntKey(line, "skin", &v) || StartsWith(line, "skin=")) return;
    if (!ChooseControl(s)) return;
  }
  if (s.ctrl) ControlKey(s, line);
}

// Splits the text into lines and hands them on. A line ends at a carriage return, a line feed or a
// zero byte; the empty line between CR and LF is skipped. Overlong lines are cut to the buffer and
// their rest dropped. A semicolon starts a comment only in the first column.
bool Parse(Pass& s, const char* text, size_t length) {
  if (!text || length == 0 || length > kMixerSkinMaxBytes) return false;
  char line[kMixerSkinLineSize];
  size_t i = 0;
  while (i < length) {
    size_t start = i;
    while (i < length && text[i] != 0 && text[i] != '\r' && text[i] != '\n') ++i;
    size_t n = std::min(i - start, kMixerSkinLineSize - 1);
    std::memcpy(line, text + start, n);
    line[n] = 0;
    ++i;
    if (n == 0 || line[0] == ';') continue;
    Line(s, line);
  }
  return true;
}

// Derives the widths from the keys just read. With a track width of 132, paired strips, a master
// of 107 and no head or tail, eight tracks need 132 * 8 / 2 + 107 = 635.
void ComputeLayout() {
  gLayout.headOffset = gLayout.headWidth;
  gLayout.masterAndTailWidth = gLayout.masterWidth + gLayout.tailWidth;
  gLayout.eightTrackWidth =
      gLayout.trackWidth * 8 / Horizontal() + gLayout.masterWidth + gLayout.tailWidth + gLayout.headWidth;
}

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

MixerLayout* GetMixerLayout() { return &gLayout; }
// Gives the shared layout whichever panel asks, so a change made through one panel's pointer is
// seen by all.
MixerLayout* GetPanelLayout(SCtrlPanel*) { return &gLayout; }

// Resets the layout to the values used without a skin. The number of initially visible tracks
// survives when it is positive, otherwise it becomes -1. With a mode of 0 or less the shared
// control colours are reset as well.
void InitMixerLayoutDefaults(int32_t mode) {
  int32_t remembered = gLayout.initVisibleTracks;
  gLayout = MixerLayout{};
  gLayout.sectionHeights[2] = 286;
  gLayout.trackHeight = 419;
  gLayout.trackWidth = 132;
  gLayout.masterWidth = 107;
  gLayout.headOffset = 0;
  gLayout.masterAndTailWidth = 107;
  gLayout.eightTrackWidth = 635;
  gLayout.mixerHeight = 435;
  gLayout.initVisibleTracks = remembered > 0 ? remembered : -1;
  gLayout.visibleAuxes = 2;
  gLayout.visibleMasterSlots = 8;
  gLayout.visibleTrackSlots = 0;
  gLayout.visibleSnapshots = 8;
  gLayout.faderFloorDb = -70.0f;
  gLayout.showOsciState = 1;
  gLayout.selectionPaintLevel = 5;
  gLayout.selectionPaintBits = 0x7;
  if (mode <= 0) {
    SCtrlSkinColors& c = SCtrlColors();
    c = SCtrlSkinColors{};
  }
}

// The search starts at entry 1, which leaves 0 free to mean not found, and ends at the first entry
// with type 0; a table has to have such an end entry. Case does not matter.
int32_t FindSectionIndex(const MixerSectionEntry* table, const char* name) {
  if (!table || !name) return 0;
  for (int32_t i = 1; table[i].typeId != 0; ++i)
    if (strcasecmp(table[i].name, name) == 0) return i;
  return 0;
}

// The key must start the line and be followed directly by the equals sign, so "frames" does not
// match "frames2=1". On failure the value stays untouched.
bool ParseSkinIntKey(const char* line, const char* key, long* value) {
  size_t n = std::strlen(key);
  if (std::strncmp(line, key, n) != 0 || line[n] != '=' || line[n + 1] == 0) return false;
  long v;
  if (std::sscanf(line + n + 1, "%ld", &v) != 1) return false;
  *value = v;
  return true;
}

// Finds the key anywhere in the line. Three numbers are packed with red lowest: 255,128,0 becomes
// 0x0080FF. With one or two numbers the first is taken as the finished colour value.
bool ParseSkinColorKey(const char* line, const char* key, COLORREF* value) {
  std::string pattern = std::string(key) + "=";
  const char* at = std::strstr(line, pattern.c_str());
  if (!at) return false;
  at += pattern.size();
  long r, g, b;
  int got = std::sscanf(at, "%ld,%ld,%ld", &r, &g, &b);
  if (got == 3) {
    *value = static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
    return true;
  }
  if (got >= 1) {
    *value = static_cast<COLORREF>(r);
    return true;
  }
  return false;
}

// Copies the text between the quotes, cut to the buffer and always terminated. Without a closing
// quote the rest of the line is taken.
bool ParseSkinQuotedKey(const char* line, const char* key, char* out, size_t size) {
  std::string pattern = std::string(key) + "=\"";
  const char* at = std::strstr(line, pattern.c_str());
  if (!at || size == 0) return false;
  at += pattern.size();
  const char* end = std::strchr(at, '"');
  size_t n = end ? static_cast<size_t>(end - at) : std::strlen(at);
  n = std::min(n, size - 1);
  std::memcpy(out, at, n);
  out[n] = 0;
  return true;
}

// Without a panel this is the layout pass, and the derived widths are computed afterwards. With
// one, the table decides which sections are known; a null table means the master's.
bool ParseMixerSkin(SCtrlPanel* panel, const MixerSectionEntry* table, const char* text, size_t length,
                    int32_t selectionMode) {
  (void)selectionMode;
  Pass s;
  s.panel = panel;
  s.scope = panel;
  s.table = panel ? (table ? table : MasterSectionTable) : nullptr;
  if (!panel) {
    if (!Parse(s, text, length)) return false;
    ComputeLayout();
    return true;
  }
  uint32_t before = panel->panelOptions;
  panel->panelOptions |= SCO_SKINNED;
  // The panel draws by the skin's second layout word (a tiled scroll bar).
  panel->layoutWord2 = gLayout.flagsB;
  bool ok = Parse(s, text, length);
  // Puts back just the skinned bit as it was before; options the skin itself has set stay.
  panel->panelOptions = (panel->panelOptions & ~SCO_SKINNED) | (before & SCO_SKINNED);
  return ok;
}

// The same run limited to one strip: controls are searched inside the strip, and its track index
// decides between the sections of paired strips.
bool ParseMixerSkinForStrip(SCtrlPanel* panel, SCtrl* strip, int32_t trackIndex, const char* text, size_t length) {
  if (!panel || !strip) return false;
  Pass s;
  s.panel = panel;
  s.scope = strip;
  s.table = TrackSectionTable;
  s.trackIndex = trackIndex;
  uint32_t before = panel->panelOptions;
  panel->panelOptions |= SCO_SKINNED;
  // The panel draws by the skin's second layout word (a tiled scroll bar).
  panel->layoutWord2 = gLayout.flagsB;
  bool ok = Parse(s, text, length);
  panel->panelOptions = (panel->panelOptions & ~SCO_SKINNED) | (before & SCO_SKINNED);
  return ok;
}

// Prefers the folder beside the program and otherwise names the one a level up without testing it,
// so a returned path need not exist.
std::string MixerBitmapFolder() {
  std::string dir = JxProgramDir();
  std::string folder = dir + "/Bitmaps/";
  if (access(folder.c_str(), F_OK) == 0) return folder;
  return dir + "/../Bitmaps/";
}

// A chosen skin whose mixer.ini cannot be read is dropped from the settings, so this call and
// later ones use the standard folder.
std::string MixerSkinFolder() {
  std::string base = MixerBitmapFolder();
  if (ProgramSettings.MixerSkin[0]) {
    std::string folder = base + ProgramSettings.MixerSkin + "/";
    if (Readable(folder + "mixer.ini")) return folder;
    ProgramSettings.MixerSkin[0] = 0;
  }
  return base;
}

// Points the panel's bitmap cache at the current skin folder. A list not yet set up is
// initialised; for an existing one just the path changes, and a path too long for it leaves the
// old one.
void UseMixerSkinFolder(SCtrlPanel* panel) {
  if (!panel) return;
  std::string folder = MixerSkinFolder();
  MixerBitmapList& list = panel->bitmapCache;
  if (!list.list.mlh_Head) InitMixerBitmapList(&list, folder.c_str());
  else if (folder.size() < sizeof list.searchPath) std::memcpy(list.searchPath, folder.c_str(), folder.size() + 1);
}

bool SkinFileReadable(const char* fileName, SCtrlPanel* panel) {
  if (!fileName) return false;
  std::string folder = panel && panel->bitmapCache.searchPath[0] ? panel->bitmapCache.searchPath : MixerSkinFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return Readable(folder + fileName);
}

// Tests for mixer.ini (1) or transport.ini (2). If a chosen skin lacks the file, its name is
// cleared and the answer is false; the next call then tests the standard folder.
bool MixerSkinFileExists(int32_t which) {
  if (which != 1 && which != 2) return false;
  std::string base = MixerBitmapFolder();
  const char* file = which == 1 ? "mixer.ini" : "transport.ini";
  if (!ProgramSettings.MixerSkin[0]) return Readable(base + file);
  if (Readable(base + ProgramSettings.MixerSkin + "/" + file)) return true;
  ProgramSettings.MixerSkin[0] = 0;
  return false;
}

namespace {
bool ReadSkinText(SCtrlPanel* panel, const char* fileName, std::vector<char>* text) {
  std::string folder = panel && panel->bitmapCache.searchPath[0] ? panel->bitmapCache.searchPath
                                                                 : (panel ? MixerSkinFolder() : MixerSkinFolder());
  if (!folder.empty() && folder.back() != '/') folder += '/';
  FILE* f = std::fopen((folder + fileName).c_str(), "rb");
  if (!f) return false;
  // Room for one byte more than allowed shows a file that is too large: if that byte is filled,
  // the read is refused instead of working with a cut text.
  text->resize(kMixerSkinMaxBytes + 1);
  size_t n = std::fread(text->data(), 1, text->size(), f);
  std::fclose(f);
  if (n == 0 || n > kMixerSkinMaxBytes) return false;
  text->resize(n);
  return true;
}
}  // namespace

bool ReadMixerSkinFile(SCtrlPanel* panel, const char* fileName, int32_t, const MixerSectionEntry* table,
                       int32_t selectionMode) {
  std::vector<char> text;
  if (!fileName || !ReadSkinText(panel, fileName, &text)) return false;
  // A panel without a table asks for the layout pass; the panel then serves just to find the
  // folder.
  if (panel && !table) return ParseMixerSkin(nullptr, nullptr, text.data(), text.size(), 1);
  return ParseMixerSkin(panel, table, text.data(), text.size(), selectionMode);
}

// Applies mixer.ini to a single strip, or without one to the whole panel: master, transport if the
// layout has it, then up to 512 strips. The file is read once for all runs. No layout pass happens
// here, so the shared layout must already match this skin.
bool MixerReadSkinForTracks(SCtrlPanel* panel, SCtrl* strip) {
  if (!panel) return false;
  std::vector<char> text;
  if (!ReadSkinText(panel, "mixer.ini", &text)) return false;
  if (strip) return ParseMixerSkinForStrip(panel, strip, strip->index, text.data(), text.size());
  ParseMixerSkin(panel, MasterSectionTable, text.data(), text.size(), 0);
  if (gLayout.flagsA & MIXA_TRANSPORT) ParseMixerSkin(panel, TransportSectionTable, text.data(), text.size(), 0);
  if (panel->stripGroups) {
    SCtrl* strips[512];
    int32_t n = panel->stripGroups(panel, panel->owner, strips, 512);
    for (int32_t i = 0; i < n; ++i) ParseMixerSkinForStrip(panel, strips[i], strips[i]->index, text.data(), text.size());
  }
  return true;
}
