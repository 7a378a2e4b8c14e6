/*
 * Builds and runs the tree of controls that makes up a mixer panel: creating and freeing them,
 * changing and linking values, selecting, moving and invalidating. CreateChildSCtrl allocates a
 * control, resets it and hangs it into its container's list, after which it shares the container's
 * panel. A value change goes through SetSCtrlValue, which stores it, calls the callbacks and may
 * hand it to PropagateSCtrlLink; that walks the panel and comes back to SetSCtrlValue for each
 * linked partner. Selection and relative links depend on two pieces of state that must stay in
 * step: the panel's selectedCount and each slider's linkReference. Nothing is painted here;
 * changes set the panel's dirty flags and invalidate window rectangles.
 */
#include "audio/mixer/SCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/mixer/SCtrlPaint.h"
#include "core/memory/MinList.h"

namespace {

uint32_t gKitFlags = 0;
UINT gRepeatMessage = 0;
POINT gLastMouse{0, 0};
int32_t gLargestFaderWidth = 0;
int32_t gLargestFaderHeight = 0;

// GetAsyncKeyState sets the top bit of its signed result while the key is down, so a negative
// number means held at this moment, not when the current message was posted.
bool KeyHeld(int vk) { return GetAsyncKeyState(vk) < 0; }

// An id or subIndex of -1 matches anything, and so does an index below 0. With id 5, index -1,
// subIndex -1 each control with id 5 matches.
bool Matches(const SCtrl* c, int32_t id, int32_t index, int32_t subIndex) {
  return (id == -1 || c->id == id) && (index < 0 || c->index == index) && (subIndex == -1 || c->subIndex == subIndex);
}

// Leaf kinds a search may return; FindSCtrl compares containers itself before it gets here.
bool Findable(int32_t kind) {
  switch (kind) {
    case SCTRL_STATIC: case SCTRL_BUTTON: case SCTRL_FADER: case SCTRL_HFADER: case SCTRL_KNOB:
    case SCTRL_SCROLLBAR: case SCTRL_METER: case SCTRL_MOVER:
      return true;
    default:
      return false;
  }
}

// Resets what depends on the slider's kind and forgets any drag in progress. Value, label and
// callbacks stay as they are. The mark and zoom bitmaps are dropped without being freed, because
// the bitmap cache holds them; they have to be loaded again afterwards.
void SliderDefaults(SCtrl* c, int32_t kind, bool keepFlags) {
  switch (kind) {
    case SCTRL_FADER:
      c->geomA = 2;
      c->geomB = 10;
      c->geomC = 39;
      c->geomD = 0;
      break;
    case SCTRL_HFADER:
      c->geomA = 3;
      c->geomB = 1;
      c->geomC = 0;
      c->geomD = 0;
      break;
    case SCTRL_KNOB:
      c->geomA = 15;
      c->geomB = 16;
      c->geomC = 8;
      c->geomD = 0;
      break;
  }
  uint32_t kindFlags = kind == SCTRL_KNOB ? SCSL_ABSOLUTE_ANGLE : 0;
  // With keepFlags just the two kind-dependent bits are replaced: a knob that becomes a fader
  // loses SCSL_ABSOLUTE_ANGLE but keeps, for instance, SCSL_LABEL.
  if (keepFlags)
    c->sliderFlags = (c->sliderFlags & ~(SCSL_ABSOLUTE_ANGLE | SCSL_VERTICAL_TOO)) | kindFlags;
  else
    c->sliderFlags = kindFlags;
  c->pressAxis = 0;
  c->fineAnchor = -1;
  c->knobPressY = 0;
  c->hfaderPressY = 0;
  c->markBitmap = nullptr;
  c->zoomBitmap = nullptr;
  c->trackRect = RECT{0, 0, 0, 0};
}

// Null links mean the control is in no list. They are cleared after removal, so a second call does
// nothing. The parent's childCount is passed along to keep it equal to the list's length.
void Unlink(SCtrl* c) {
  if (!c->node.mln_Succ || !c->node.mln_Pred) return;
  RemoveNode(&c->node, c->parent && IsSCtrlContainer(c->parent) ? &c->parent->childCount : nullptr);
  c->node.mln_Succ = c->node.mln_Pred = nullptr;
}

// Controls in a panel share that panel's cache; one without a panel falls back to the global list.
MixerBitmapList* CacheOf(SCtrl* c) {
  return c && c->panel ? &c->panel->bitmapCache : GlobalMixerBitmapList();
}

// Shows one message per setting of SCK_REPORT_MISSING, so a skin with many missing files does not
// raise a box for each. The bit is cleared before MessageBox, which runs its own message loop and
// could lead back here. A long path is cut to fit the buffer.
void ReportMissing(const char* path) {
  if (!(gKitFlags & SCK_REPORT_MISSING)) return;
  gKitFlags &= ~SCK_REPORT_MISSING;
  char text[101];
  std::snprintf(text, sizeof text, "Could not open %s!", path ? path : "");
  MessageBox(nullptr, text, "sctrl Error", MB_OK);
}

// Returns null when there is no path, the panel has bitmaps switched off or the file gave nothing
// usable; an entry of kind MIXBMP_EMPTY counts as missing. The bitmap stays in the cache, so
// callers keep the pointer but do not own it.
MixerBitmap* LoadKitBitmap(SCtrl* c, const char* path, bool transparent) {
  if (!c || !path || (c->panel && (c->panel->panelOptions & SCO_NO_BITMAPS))) return nullptr;
  MixerBitmap* b = FindOrLoadMixerBitmap(CacheOf(c), path, 0);
  if (!b || b->kind == MIXBMP_EMPTY) {
    ReportMissing(path);
    return nullptr;
  }
  if (transparent) SetMixerBitmapTransparent(b, static_cast<COLORREF>(-1));
  return b;
}

// Takes the pointer by reference so that the control's field is null afterwards and cannot be
// freed twice.
void FreeCached(SCtrl* c, MixerBitmap*& b) {
  if (!b) return;
  DeleteMixerBitmap(c->panel ? &c->panel->bitmapCache : nullptr, b);
  b = nullptr;
}

bool Selected(const SCtrl* c) { return c && (c->style & SCS_SELECTED); }

// The value in the scale that links are calculated in. The last argument 0 converts into that
// scale; SetLinkedSCtrlValues passes 1 to come back from it.
double LinkValueOf(SCtrl* c) {
  return c->linkTransform ? c->linkTransform(c, static_cast<float>(c->value), 0) : c->value;
}

}  // namespace

// These three accessors return references, so callers write the state directly; the largest fader
// sizes are handed out as plain values and can be changed only in CreateChildSCtrl.
uint32_t& SCtrlKitFlags() { return gKitFlags; }
UINT& SCtrlRepeatMessage() { return gRepeatMessage; }
POINT& SCtrlLastMouse() { return gLastMouse; }
int32_t SCtrlLargestFaderWidth() { return gLargestFaderWidth; }
int32_t SCtrlLargestFaderHeight() { return gLargestFaderHeight; }

void CopyStringTerminated(char* destination, const char* source, int32_t size) {
  if (!destination || !source || size <= 0) return;
  // strncpy leaves no terminator when the source fills the buffer, hence the forced zero: "abcdef"
  // into size 4 becomes "abc".
  std::strncpy(destination, source, static_cast<size_t>(size));
  destination[size - 1] = 0;
}

ProjektInfo* SCtrlOwner(const SCtrl* c) { return c && c->panel ? c->panel->owner : nullptr; }

// Kinds such as SCTRL_ROOTPANEL, SCTRL_GROUP_STRIP and SCTRL_GROUP_TEMPLATE yield null here.
// FreeSCtrl does not delete those kinds either, so their memory belongs to whoever provides it.
SCtrl* AllocSCtrl(int32_t kind) {
  switch (kind) {
    case SCTRL_STATIC: case SCTRL_BUTTON: case SCTRL_FADER: case SCTRL_HFADER: case SCTRL_KNOB:
    case SCTRL_SCROLLBAR: case SCTRL_METER: case SCTRL_MOVER: case SCTRL_GROUP: {
      SCtrl* c = new SCtrl();
      c->kind = kind;
      if (kind == SCTRL_GROUP) NewList(&c->children, &c->childCount);
      return c;
    }
    case SCTRL_SUBPANEL: {
      SCtrlPanel* p = new SCtrlPanel();
      p->kind = kind;
      NewList(&p->children, &p->childCount);
      return p;
    }
    default:
      return nullptr;
  }
}

// Meant for a fresh control: pointers are overwritten without freeing what they held, and a
// container's child list is emptied. The parent and panel are cleared too, so CreateChildSCtrl
// sets them after this call.
void InitSCtrl(SCtrl* c, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!c) return;
  // The list links are carried across the reset, so a control that already sits in a list stays
  // linked.
  MinNode keepNode = c->node;
  c->kind = kind;
  c->left = x;
  c->top = y;
  c->right = x + width;
  c->bottom = y + height;
  c->width = width;
  c->height = height;
  c->parent = nullptr;
  c->srcX = c->srcY = 0;
  c->panel = nullptr;
  c->style = 0;
  c->state = SCST_SHOWN | SCST_VISIBLE;
  c->text[0] = 0;
  // The format is copied through "%s" so that "%.2f" lands in the field as text instead of being
  // read as a conversion.
  std::snprintf(c->format, sizeof c->format, "%s", "%.2f");
  c->color1 = c->color2 = c->textColor = -1;
  c->textDX = c->textDY = 0;
  c->spare1 = c->spare2 = 0;
  c->editFont = -1;
  c->templateDraw = 0;
  c->backgroundMode = 0;
  for (int i = 0; i < kSCtrlBitmapSlots; ++i) {
    c->bitmaps[i] = nullptr;
    c->bitmapRects[i] = RECT{0, 0, 0, 0};
  }
  for (int32_t& col : c->colors) col = -1;
  c->stateWord = 0;
  c->id = 0;
  c->index = kSCtrlNoIndex;
  c->subIndex = 0;
  c->linkGroup = 0;
  c->linkFlags = 0;
  c->visualGroup = 0;
  c->onChange = c->onPress = c->onRelease = c->onRightClick = c->onRepeat = nullptr;
  c->onEditDone = nullptr;
  c->onEditFocus = nullptr;
  c->onSelect = nullptr;
  c->spareCall1 = c->spareCall2 = c->spareCall3 = c->spareCall4 = c->spareCall5 = c->spareCall6 = nullptr;
  c->node = keepNode;
  switch (kind) {
    case SCTRL_BUTTON:
      c->style = SCS_UPPER_LAYER;
      c->style2 = SCB_ON_RELEASE;
      c->savedState = 0;
      break;
    case SCTRL_FADER:
    case SCTRL_HFADER:
    case SCTRL_KNOB: {
      // A fader starts at 1, a horizontal fader at 0.5, a knob at 0. The remembered values start
      // equal to it, so the distance from linkReference is 0 until the slider moves.
      double def = kind == SCTRL_FADER ? 1.0 : kind == SCTRL_HFADER ? 0.5 : 0.0;
      c->value = c->defaultValue = c->previousValue = def;
      c->defaultTolerance = 0.01;
      c->linkReference = def;
      c->dragStartValue = c->labelStartValue = c->valueAtMessageStart = def;
      c->step = 0.01;
      c->label[0] = 0;
      c->labelRect[0] = 0;
      c->labelRect[1] = 0;
      c->labelRect[2] = 30;
      c->labelRect[3] = 14;
      c->labelColor = c->labelBackColor = kind == SCTRL_FADER ? -1 : 4;
      c->labelBackground = nullptr;
      c->displayStep = 0;
      c->displayValueAtPress = 0;
      c->lastMouseX = c->lastMouseY = 0;
      c->markValue = -1;
      c->toDisplay = c->fromDisplay = nullptr;
      c->formatLabel = nullptr;
      c->linkTransform = nullptr;
      SliderDefaults(c, kind, false);
      c->style = SCS_FONT_A;
      c->backgroundMode = 4;
      break;
    }
    case SCTRL_METER:
      c->level = c->peakLevel = 0;
      c->meterFlags = 0;
      c->lastLitLength = c->lastPeakPosition = -1;
      c->model = nullptr;
      break;
    case SCTRL_SCROLLBAR:
      c->thumbStart = c->thumbEnd = 0;
      c->scrollSpare = 0;
      c->frameWord = 0;
      c->lightColor = 0xAAAAAA;
      c->darkColor = 0x646464;
      c->lastFirst = c->lastVisible = -1;
      c->arrowLeft = c->arrowRight = 4;
      c->scrollCommand = 0;
      c->scrollPosition = 0;
      break;
    default:
      break;
  }
  // Depends on the kind set above. Containers that did not come from AllocSCtrl get their list
  // initialised here.
  if (IsSCtrlContainer(c)) NewList(&c->children, &c->childCount);
  if (IsSCtrlPanel(c)) {
    auto* p = static_cast<SCtrlPanel*>(c);
    // A panel is its own panel, which lets controls created in it inherit the pointer through
    // container->panel.
    p->panel = p;
    p->owner = nullptr;
    p->ownerMode = 0;
    p->baseWidth = width;
    p->baseHeight = height;
    p->drawBitmaps = 1;
    p->drawFrames = 1;
    p->dirtyLower = p->dirtyUpper = 0;
    p->backgroundDone = 0;
    p->panelBackgroundMode = 0;
    p->scaleMode = 0;
    p->scaleX = p->scaleY = p->scaleZ = 1.0;
    p->panelFlags = 0;
    p->panelOptions = 0;
    p->assignGroup = 0;
    p->selectedCount = 0;
    p->panelTextColor = 0;
    p->inactiveTextColor = 0x969696;
    p->fontDefault = 0;
    p->fontA = 1;
    p->fontB = 2;
    p->fontFurther = 3;
    p->fontC = 12;
    p->fontD = 14;
    p->captured = p->current = p->hovered = p->editCtrl = nullptr;
    p->dragLinkGroup = 0;
    p->editWindow = nullptr;
    p->editObject = nullptr;
    InitMixerBitmapList(&p->bitmapCache, nullptr);
    p->visibleStrips = 4;
    p->firstStrip = 0;
    p->stripCount = 0;
  }
}

SCtrl* CreateChildSCtrl(SCtrl* container, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!IsSCtrlContainer(container)) return nullptr;
  SCtrl* c = AllocSCtrl(kind);
  if (!c) return nullptr;
  // x and y are relative to the container but the rectangle is stored in panel coordinates: x 20
  // in a container at left 100 gives left 120, while srcX keeps the 20.
  InitSCtrl(c, kind, container->left + x, container->top + y, width, height);
  AddTail(&container->children, &c->node, &container->childCount);
  c->parent = container;
  // For a subpanel this replaces the self-reference InitSCtrl made, so the subpanel and the
  // controls created in it belong to the container's panel.
  c->panel = container->panel;
  c->srcX = x;
  c->srcY = y;
  if (c->panel) {
    if (kind == SCTRL_BUTTON && (c->panel->panelOptions & SCO_UPPER_BUTTONS)) c->style |= SCS_UPPER_LAYER;
    if (IsSCtrlSlider(c) && (c->panel->panelOptions & SCO_SKINNED)) c->backgroundMode = 4;
  }
  if (kind == SCTRL_FADER) {
    // The largest fader size seen in any panel, capped at 800. It never shrinks, not even when the
    // fader is freed.
    gLargestFaderWidth = std::min(std::max(gLargestFaderWidth, width), 800);
    gLargestFaderHeight = std::min(std::max(gLargestFaderHeight, height), 800);
  }
  return c;
}

// Frees a control with its children. The panel's references go first, then the control's own
// bitmaps, then the children, and its memory last. The panel must still be alive, since its cache
// and counters are used on the way. The skin bitmaps in the slots are left to the cache they were
// loaded into.
void FreeSCtrl(SCtrl* c) {
  if (!c) return;
  SCtrlPanel* p = c->panel;
  if (p && p != c) {
    if (p->editCtrl == c) {
      // The callback runs while editCtrl still names this control, so it can find what it is
      // closing.
      if (p->closeEdit) p->closeEdit(p, false);
      p->editCtrl = nullptr;
    }
    if (p->captured == c) p->captured = nullptr;
    if (p->current == c) p->current = nullptr;
    if (p->hovered == c) p->hovered = nullptr;
    // PropagateSCtrlLink compares selectedCount with 2, so a freed control must not stay counted.
    if (Selected(c)) p->selectedCount--;
  }
  if (IsSCtrlSlider(c)) FreeCached(c, c->labelBackground);
  FreeCached(c, c->background);
  FreeCached(c, c->rendered);
  FreeCached(c, c->labelRendered);
  if (IsSCtrlContainer(c)) {
    // The head is fetched again on each pass, because a deleted child can no longer lead to its
    // successor. A node without a successor is the list's end marker, not a control. The cast
    // relies on node lying at the start of SCtrl.
    while (MinNode* n = GetHead(&c->children)) {
      if (!n->mln_Succ) break;
      FreeSCtrl(reinterpret_cast<SCtrl*>(n));
    }
    if (c->kind == SCTRL_GROUP_TRACKBANK && p && p->stripGroups) {
      // The strips are collected into an array before the first one is freed, so freeing them
      // cannot disturb the callback's own walk. At most 512 are taken.
      SCtrl* strips[512];
      int32_t n = p->stripGroups(p, SCtrlOwner(c), strips, 512);
      for (int32_t i = 0; i < n; ++i) FreeSCtrl(strips[i]);
    }
    // Ownership differs by kind. Templates and root panels are neither unlinked nor deleted,
    // strips and track banks are unlinked but not deleted, and a subpanel first gives up its
    // graphics resources and is then deleted as the SCtrlPanel it was allocated as.
    switch (c->kind) {
      case SCTRL_GROUP_TEMPLATE:
      case SCTRL_ROOTPANEL:
        return;
      case SCTRL_GROUP_STRIP:
      case SCTRL_GROUP_TRACKBANK:
        Unlink(c);
        return;
      case SCTRL_SUBPANEL:
        Unlink(c);
        ReleaseSCtrlPanel(static_cast<SCtrlPanel*>(c));
        delete static_cast<SCtrlPanel*>(c);
        return;
      default:
        Unlink(c);
        delete c;
        return;
    }
  }
  Unlink(c);
  delete c;
}

// Releases the panel's graphics resources but neither its controls nor the panel itself. Controls
// still holding bitmaps from the cache would be left with dangling pointers, so they are to be
// freed first, as FreeSCtrl does for a subpanel.
void ReleaseSCtrlPanel(SCtrlPanel* p) {
  if (!p) return;
  for (HPEN& pen : p->pens) {
    if (pen) DeleteObject(pen);
    pen = nullptr;
  }
  if (p->scratchDC) {
    // The bitmap has to be asked for while the DC exists, and can be deleted only once the DC no
    // longer has it selected.
    HGDIOBJ bmp = GetCurrentObject(p->scratchDC, OBJ_BITMAP);
    DeleteDC(p->scratchDC);
    if (bmp) DeleteObject(bmp);
    p->scratchDC = nullptr;
  }
  FreeSCtrlPanelBuffer(p);
  DeleteAllMixerBitmaps(&p->bitmapCache);
}

// The range test relies on the three slider kinds having consecutive numbers from SCTRL_FADER to
// SCTRL_KNOB. The current value survives, while geometry returns to the new kind's defaults.
void ChangeSliderKind(SCtrl* c, int32_t kind) {
  if (!IsSCtrlSlider(c) || c->kind == kind || kind < SCTRL_FADER || kind > SCTRL_KNOB) return;
  c->kind = kind;
  SliderDefaults(c, kind, true);
}

// A failed load leaves the slot's previous bitmap in place. A control with SCST_KEYED gets its
// bitmap made transparent.
void LoadSCtrlBitmap(SCtrl* c, int32_t slot, const char* path) {
  if (!c || slot < 0 || slot > 9) return;
  if (MixerBitmap* b = LoadKitBitmap(c, path, (c->state & SCST_KEYED) != 0)) c->bitmaps[slot] = b;
}

void LoadSCtrlBitmaps(SCtrl* c, const char* path0, const char* path1, const char* path2) {
  if (path0) LoadSCtrlBitmap(c, 0, path0);
  if (path1) LoadSCtrlBitmap(c, 1, path1);
  if (path2) LoadSCtrlBitmap(c, 2, path2);
}

void LoadFaderMarkBitmap(SCtrl* c, const char* path) {
  if (!c || c->kind != SCTRL_FADER) return;
  // The mark is always made transparent, whereas the zoom bitmap follows the control's SCST_KEYED
  // bit.
  if (MixerBitmap* b = LoadKitBitmap(c, path, true)) c->markBitmap = b;
}

void LoadFaderZoomBitmap(SCtrl* c, const char* path) {
  if (!c || c->kind != SCTRL_FADER) return;
  if (MixerBitmap* b = LoadKitBitmap(c, path, (c->state & SCST_KEYED) != 0)) c->zoomBitmap = b;
}

void MakeSCtrlBitmapsTransparent(SCtrl* c, bool slot0, bool slot1, bool slot2) {
  if (!c) return;
  bool which[3] = {slot0, slot1, slot2};
  for (int i = 0; i < 3; ++i)
    if (which[i]) SetMixerBitmapTransparent(c->bitmaps[i], static_cast<COLORREF>(-1));
}

// A null text empties the field, and an offset of -1 keeps the old one, so -1 itself cannot be
// set. No repaint is requested, unlike in UpdateSCtrlText.
void SetSCtrlText(SCtrl* c, const char* text, int32_t dx, int32_t dy) {
  if (!c) return;
  CopyStringTerminated(c->text, text ? text : "", kSCtrlTextSize);
  if (dx != -1) c->textDX = dx;
  if (dy != -1) c->textDY = dy;
}

// Repaints only if the text really differs, which keeps repeated updates cheap. The source need
// not be terminated within length; a negative or too large length means as much as the field
// holds.
void UpdateSCtrlText(SCtrl* c, const char* text, int32_t length) {
  if (!c || !text) return;
  if (length < 0 || length > kSCtrlTextSize - 1) length = kSCtrlTextSize - 1;
  char fresh[kSCtrlTextSize];
  size_t n = strnlen(text, static_cast<size_t>(length));
  std::memcpy(fresh, text, n);
  fresh[n] = 0;
  if (std::strcmp(fresh, c->text) == 0) return;
  std::memcpy(c->text, fresh, n + 1);
  InvalidateSCtrl(c);
}

// Also switches the label and its editing on. The label's height is not a parameter and keeps what
// it had, 14 after InitSCtrl.
void SetSliderLabelRect(SCtrl* c, int32_t x, int32_t y, int32_t width, int32_t labelColor) {
  if (!IsSCtrlSlider(c)) return;
  c->labelRect[0] = x;
  c->labelRect[1] = y;
  c->labelRect[2] = width;
  c->labelColor = labelColor;
  c->sliderFlags |= SCSL_LABEL | SCSL_LABEL_EDIT;
}

void SetSCtrlIds(SCtrl* c, int32_t id, int32_t index, int32_t subIndex) {
  if (!c) return;
  c->id = id;
  c->index = index;
  c->subIndex = subIndex;
}

void SetSCtrlVisualGroup(SCtrl* c, int32_t group) {
  if (c) c->visualGroup = group;
}

// Joining a group records the slider's present position as the zero point for relative links. A
// linkTransform must be installed before this call, because the reference is stored in its scale.
// Group 0 means unlinked.
void SetSCtrlLinkGroup(SCtrl* c, int32_t group, uint32_t linkFlags) {
  if (!c) return;
  c->linkGroup = group;
  c->linkFlags = linkFlags;
  if (IsSCtrlSlider(c) && group) c->linkReference = LinkValueOf(c);
}

SCtrl* AsButton(SCtrl* c) { return c && c->kind == SCTRL_BUTTON ? c : nullptr; }
SCtrl* AsSlider(SCtrl* c) { return IsSCtrlSlider(c) ? c : nullptr; }
SCtrl* AsScrollbar(SCtrl* c) { return c && c->kind == SCTRL_SCROLLBAR ? c : nullptr; }

// Searches depth first, testing a container before its children. While the panel carries
// SCST_REBUILDING the result is null even for existing controls, so callers must cope with null.
SCtrl* FindSCtrl(SCtrl* node, int32_t id, int32_t index, int32_t subIndex) {
  if (!node) return nullptr;
  if (node->panel && (node->panel->state & SCST_REBUILDING)) return nullptr;
  if (!IsSCtrlContainer(node)) return Findable(node->kind) && Matches(node, id, index, subIndex) ? node : nullptr;
  // Unlike in Matches, an id of -1 is no wildcard for a container, so such a search passes on to
  // the leaves unless the container's own id is -1.
  if (node->id == id && (index < 0 || node->index == index) && (subIndex == -1 || node->subIndex == subIndex))
    return node;
  SCtrl* found = nullptr;
  ForEachSCtrlChild(node, index, [&](SCtrl* child) {
    found = FindSCtrl(child, id, index, subIndex);
    return found != nullptr;
  });
  return found;
}

// A missing button and one that is off both give 0.
int32_t GetButtonStateById(SCtrl* node, int32_t id, int32_t index, int32_t subIndex) {
  SCtrl* c = AsButton(FindSCtrl(node, id, index, subIndex));
  return c ? c->stateWord : 0;
}

// Calculates the stepped value without storing or limiting it; SetSCtrlValue does both. In display
// units the step is added to the shown number and converted back, so steps look even to the user
// on a curved scale. With displayStep 0 a normal step is 0.1, a fine one 0.01 and a coarse one 1.
// The plain path has no coarse step.
double StepSliderValue(SCtrl* c, uint32_t flags) {
  if (!IsSCtrlSlider(c)) return 0;
  ProjektInfo* owner = SCtrlOwner(c);
  if ((flags & SCV_DISPLAY_UNITS) && c->toDisplay && c->fromDisplay) {
    double step = c->displayStep == 0 ? 0.1 : c->displayStep;
    if (flags & SCV_FINE) step *= 0.1;
    else if (flags & SCV_COARSE) step *= 10;
    if (flags & SCV_STEP_DOWN) step = -step;
    double shown = c->toDisplay(c, owner, c->index, c->subIndex, static_cast<float>(c->value));
    return c->fromDisplay(c, owner, c->index, c->subIndex, static_cast<float>(shown + step));
  }
  double step = c->step;
  if (flags & SCV_FINE) step *= 0.1;
  if (flags & SCV_STEP_DOWN) step = -step;
  return c->value + step;
}

void FormatSliderLabel(SCtrl* c) {
  if (!IsSCtrlSlider(c)) return;
  // Outside 0 to 1 the previous label text stays.
  if (c->value < 0 || c->value > 1) return;
  if (c->formatLabel) c->formatLabel(c);
  else std::snprintf(c->label, sizeof c->label, "%4.2f", c->value);
}

// The central way to change a control. For a slider the value is stored before onChange, so the
// callback can already read it; links follow, then onRelease, and the label is formatted last,
// from whatever value the callbacks left.
void SetSCtrlValue(SCtrl* c, double v, uint32_t flags) {
  if (!c) return;
  ProjektInfo* owner = SCtrlOwner(c);
  if (IsSCtrlSlider(c)) {
    if (flags & (SCV_STEP_UP | SCV_STEP_DOWN)) v = StepSliderValue(c, flags);
    // A negative number keeps the present value rather than becoming 0: at 0.005 a step down of
    // 0.01 gives -0.005 and the slider stays at 0.005. Numbers above 1 are limited to 1.
    if (v < 0) v = c->value < 0 ? 0 : c->value;
    if (v > 1) v = 1;
    c->value = v;
    if ((flags & SCV_NOTIFY) && c->onChange) c->onChange(c, owner, c->index, c->subIndex, static_cast<float>(v));
    if (flags & SCV_LINK) PropagateSCtrlLink(c, (flags & SCV_RELEASE) ? 0x11 : 0x1);
    if ((flags & SCV_RELEASE) && c->onRelease) c->onRelease(c, owner, c->index, c->subIndex, static_cast<float>(v));
    if (c->panel) c->panel->dirtyLower = 1;
    if (flags & SCV_LABEL) FormatSliderLabel(c);
    InvalidateSCtrl(c);
    return;
  }
  if (c->kind == SCTRL_SCROLLBAR) {
    // A scrollbar stores nothing here. A step turns into a command number that onChange receives
    // in place of a value; a call without a step flag has no effect.
    int32_t command = 0;
    if (flags & SCV_STEP_DOWN) command = (flags & SCV_FINE) ? 18 : 16;
    else if (flags & SCV_STEP_UP) command = (flags & SCV_FINE) ? 19 : 17;
    if (command && (flags & SCV_NOTIFY) && c->onChange)
      c->onChange(c, owner, c->index, c->subIndex, static_cast<float>(command));
    return;
  }
  if (c->kind != SCTRL_BUTTON) return;
  // Releasing a button just reports its state; v is ignored.
  if (flags & SCV_RELEASE) {
    if (c->onRelease) c->onRelease(c, owner, c->index, c->subIndex, static_cast<float>(c->stateWord));
    return;
  }
  int32_t before = c->stateWord;
  // From -0.5 up, v is a state: up to 0.5 is off, up to 1.5 is on, and above that it is a state
  // number, where adding 0.01 saves 1.995 from being cut to 1. Below -0.5 it asks for a toggle,
  // which a momentary button answers by going to 0. The toggle happens just with a notified
  // onChange or with no flags at all.
  if (v >= -0.5) {
    if (v > 1.5) c->stateWord = static_cast<int32_t>(v + 0.01);
    else c->stateWord = v > 0.5 ? 1 : 0;
  } else if ((c->onChange && (flags & SCV_NOTIFY)) || flags == 0) {
    if (c->style2 & SCB_MOMENTARY) c->stateWord = 0;
    else c->stateWord = c->stateWord == 0 ? 1 : 0;
  }
  if ((flags & SCV_NOTIFY) && c->onChange)
    c->onChange(c, owner, c->index, c->subIndex, static_cast<float>(c->stateWord));
  if (flags & SCV_LINK) PropagateSCtrlLink(c, (flags & SCV_RELEASE) ? 0x11 : 0x1);
  if (c->stateWord != before) {
    if (c->panel) {
      // Buttons marked SCS_TEMPLATE make the lower layer stale, the others the upper one.
      if (c->style & SCS_TEMPLATE) c->panel->dirtyLower = 1;
      else c->panel->dirtyUpper = 1;
    }
    InvalidateSCtrl(c);
  }
}

// Reports a value that is already stored, without changing it. A scrollbar sends its pending
// command, or its position when there is none.
void NotifySCtrlChange(SCtrl* c, uint32_t flags) {
  if (!c) return;
  ProjektInfo* owner = SCtrlOwner(c);
  if ((flags & SCV_NOTIFY) && c->onChange) {
    double v = c->value;
    if (c->kind == SCTRL_BUTTON) v = c->stateWord;
    else if (c->kind == SCTRL_SCROLLBAR) v = c->scrollCommand ? c->scrollCommand : c->scrollPosition;
    else if (!IsSCtrlSlider(c)) v = 0;
    c->onChange(c, owner, c->index, c->subIndex, static_cast<float>(v));
  }
  if (flags & SCV_LINK) {
    // Holding Alt moves the control alone. The selected sliders' references are taken anew, so the
    // next linked move starts from these positions instead of making the others catch up.
    if (KeyHeld(VK_MENU)) {
      if (c->panel) StoreLinkReferences(c->panel, 0, false);
    } else {
      PropagateSCtrlLink(c, flags);
    }
  }
  if ((flags & SCV_RELEASE) && IsSCtrlSlider(c) && c->onRelease)
    c->onRelease(c, owner, c->index, c->subIndex, static_cast<float>(c->value));
}

// Works out what the partners should receive. A selection of two or more that includes this
// control takes precedence over its link group; without either nothing is sent.
void PropagateSCtrlLink(SCtrl* c, uint32_t flags) {
  if (!c || (c->style & SCS_NO_LINK)) return;
  // Without SCV_LINK the partners do not propagate in turn; otherwise two linked controls would
  // call each other without end.
  flags &= ~SCV_LINK;
  SCtrlPanel* p = c->panel;
  int32_t group;
  bool selection = Selected(c) && p && p->selectedCount >= 2;
  if (selection) {
    group = 0;
    flags |= SCV_SELECTION;
  } else {
    group = c->linkGroup;
    if (group == 0) return;
  }
  bool inverted = (c->linkFlags & SCL_INVERTED) != 0;
  double sent;
  if (c->kind == SCTRL_BUTTON) {
    // Holding Shift lets one button switch without its partners.
    if (KeyHeld(VK_SHIFT)) return;
    sent = inverted ? (c->stateWord == 0 ? 1 : 0) : c->stateWord;
  } else if (IsSCtrlSlider(c)) {
    double x = LinkValueOf(c);
    // Relative links send the distance from the reference: reference 0.5 and value 0.7 send 0.2,
    // or -0.2 if inverted. Absolute links send the position itself, 0.7, or 0.3 if inverted.
    if (selection || (c->linkFlags & SCL_RELATIVE)) {
      sent = x - c->linkReference;
      if (inverted) sent = -sent;
    } else {
      sent = inverted ? 1 - x : x;
    }
  } else {
    return;
  }
  SetLinkedSCtrlValues(p ? static_cast<SCtrl*>(p) : c, -1, -1, -1, group, sent, c, flags);
}

// Sets matching buttons and sliders below node and returns 1 if there was at least one. The match
// is by selection if SCV_SELECTION is set, else by a nonzero group, else by id, index and
// subIndex. In the first two modes the source is left out, since it already has its value.
int32_t SetLinkedSCtrlValues(SCtrl* node, int32_t id, int32_t index, int32_t subIndex, int32_t group, double value,
                             SCtrl* source, uint32_t flags) {
  if (!node) return 0;
  if (IsSCtrlContainer(node)) {
    int32_t any = 0;
    ForEachSCtrlChild(node, index, [&](SCtrl* child) {
      any |= SetLinkedSCtrlValues(child, id, index, subIndex, group, value, source, flags);
      return false;
    });
    return any;
  }
  bool isButton = node->kind == SCTRL_BUTTON, isSlider = IsSCtrlSlider(node);
  if (!isButton && !isSlider) return 0;
  bool selectionMode = (flags & SCV_SELECTION) != 0;
  bool groupMode = !selectionMode && group != 0;
  if (selectionMode) {
    if (!Selected(node) || node == source) return 0;
  } else if (groupMode) {
    if (node->linkGroup != group || node == source) return 0;
  } else if (!Matches(node, id, index, subIndex)) {
    return 0;
  }
  double v = value;
  bool inverted = (node->linkFlags & SCL_INVERTED) != 0;
  if (isButton && (selectionMode || groupMode)) {
    // The test against -0.1 lets a negative toggle request through unchanged; just real states are
    // swapped.
    if (inverted && v > -0.1) v = v <= 0.5 ? 1.0 : 0.0;
    node->state &= ~SCST_RELEASED_HERE;
  } else if (isSlider && (selectionMode || groupMode)) {
    // The receiving half of the relative link: a sent 0.2 takes a slider with reference 0.3 to
    // 0.5, or to 0.1 if it is inverted. The sum is in the link's scale, so the transform back has
    // to come after it.
    if (selectionMode || (node->linkFlags & SCL_RELATIVE))
      v = inverted ? node->linkReference - value : node->linkReference + value;
    else
      v = inverted ? 1 - value : value;
    if (node->linkTransform) v = node->linkTransform(node, static_cast<float>(v), 1);
    node->state &= ~SCST_RELEASED_HERE;
  }
  SetSCtrlValue(node, v, flags);
  return 1;
}

// Makes the present positions the new zero points. Group 0 stands for the selected sliders, unless
// allSliders takes them all. With a stale reference of 0.5 on a slider already at 0.7, a move to
// 0.71 would send 0.21 instead of 0.01.
void StoreLinkReferences(SCtrl* node, int32_t group, bool allSliders) {
  if (!node) return;
  if (IsSCtrlContainer(node)) {
    ForEachSCtrlChild(node, -1, [&](SCtrl* child) {
      StoreLinkReferences(child, group, allSliders);
      return false;
    });
    return;
  }
  if (!IsSCtrlSlider(node)) return;
  bool take = allSliders || (group == 0 ? Selected(node) : node->linkGroup == group);
  if (take) node->linkReference = LinkValueOf(node);
}

void SetSCtrlSelected(SCtrl* c, bool on) {
  // Returning when nothing changes keeps selectedCount equal to the number of selected controls,
  // however often this is called.
  if (!c || Selected(c) == on) return;
  ProjektInfo* owner = SCtrlOwner(c);
  if (on) {
    c->style |= SCS_SELECTED;
    if (c->panel) c->panel->selectedCount++;
    RequestSCtrlRedraw(c);
    if (c->onSelect) c->onSelect(c, 1);
    // A slider in a link group keeps the reference of that group.
    if (IsSCtrlSlider(c) && c->linkGroup == 0) c->linkReference = LinkValueOf(c);
  } else {
    c->style &= ~SCS_SELECTED;
    if (c->panel) c->panel->selectedCount--;
    RequestSCtrlRedraw(c);
    if (c->onSelect) c->onSelect(c, 0);
  }
  (void)owner;
}

// Mode 1 selects and mode 2 deselects a link group, with 0 meaning every control below node. Mode
// 3 adds the controls of one id whose index and subIndex lie in the inclusive ranges; a maximum of
// -1 leaves a range open.
void SelectSCtrls(SCtrl* node, int32_t groupOrId, int32_t mode, int32_t minIndex, int32_t maxIndex, int32_t minSub,
                  int32_t maxSub) {
  if (!node) return;
  if (IsSCtrlContainer(node)) {
    ForEachSCtrlChild(node, -1, [&](SCtrl* child) {
      SelectSCtrls(child, groupOrId, mode, minIndex, maxIndex, minSub, maxSub);
      return false;
    });
    return;
  }
  if (mode == 1 || mode == 2) {
    if (groupOrId == 0 || node->linkGroup == groupOrId) SetSCtrlSelected(node, mode == 1);
  } else if (mode == 3) {
    if (node->id == groupOrId && node->index >= minIndex && (maxIndex == -1 || node->index <= maxIndex) &&
        node->subIndex >= minSub && (maxSub == -1 || node->subIndex <= maxSub))
      SetSCtrlSelected(node, true);
  }
}

namespace {
void SelectWithGroup(SCtrlPanel* p, SCtrl* c, bool on) {
  if (c->linkGroup) SelectSCtrls(p, c->linkGroup, on ? 1 : 2, 0, -1, 0, -1);
  else SetSCtrlSelected(c, on);
}

// The references are renewed because inversion changes the sign of the distance: a partner with
// reference 0.5 that had followed by 0.2 to 0.7 would otherwise jump to 0.3 on the next move.
void ToggleInverted(SCtrlPanel* p, SCtrl* c) {
  c->linkFlags ^= SCL_INVERTED;
  RequestSCtrlRedraw(c);
  StoreLinkReferences(p, 0, false);
  if (c->linkGroup) StoreLinkReferences(p, c->linkGroup, false);
}

// Tells whether Ctrl may not join the two in one selection: buttons, sliders and scrollbars do not
// mix. With a current control of another kind nothing is refused.
bool Incompatible(const SCtrl* current, const SCtrl* clicked) {
  bool cb = current->kind == SCTRL_BUTTON, cs = IsSCtrlSlider(current), cc = current->kind == SCTRL_SCROLLBAR;
  bool kb = clicked->kind == SCTRL_BUTTON, ks = IsSCtrlSlider(clicked), kc = clicked->kind == SCTRL_SCROLLBAR;
  if (cb) return ks || kc;
  if (cs) return kb || kc;
  if (cc) return !kc;
  return false;
}
}  // namespace

// Applies a mouse click to the selection. The panel's current control is the anchor for Shift
// ranges and the partner for Ctrl. A plain click on an unselected control replaces the selection,
// while one on a selected control keeps it, so the whole selection can be moved together.
void SelectByClick(SCtrlPanel* p, SCtrl* clicked, uint32_t keys) {
  if (!p) return;
  bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
  SCtrl* current = p->current;
  auto invertAllowed = [](SCtrl* c) { return !(IsSCtrlSlider(c) && (c->sliderFlags & SCSL_NO_INVERT)); };
  if (clicked && clicked == current) {
    if (ctrl && !shift && Selected(clicked)) {
      SelectWithGroup(p, clicked, false);
      p->current = nullptr;
    } else if (ctrl && shift && invertAllowed(clicked)) {
      ToggleInverted(p, clicked);
    }
    return;
  }
  bool compatibleCtrl = false;
  if (current) {
    if (ctrl) {
      // Ctrl on an empty place keeps the selection.
      if (!clicked) {
        RequestSCtrlRedraw(current);
        return;
      }
      if (Selected(clicked)) {
        SelectWithGroup(p, clicked, false);
        // Deselecting took the whole link group, so the current control is gone from the selection
        // too if it belonged to that group.
        if (clicked->linkGroup && clicked->linkGroup == current->linkGroup) p->current = nullptr;
        return;
      }
      compatibleCtrl = !Incompatible(current, clicked);
    }
    // Shift selects the block between the current and the clicked slider of the same id, whichever
    // comes first. This must precede the clearing below: the clicked slider is then already
    // selected, and the new range survives.
    if (shift && !KeyHeld(VK_MENU) && !(p->panelFlags & SCP_NO_SHIFT_RANGE) && clicked && IsSCtrlSlider(current) &&
        IsSCtrlSlider(clicked) && current->id == clicked->id) {
      SelectSCtrls(p, clicked->id, 3, std::min(current->index, clicked->index),
                   std::max(current->index, clicked->index), std::min(current->subIndex, clicked->subIndex),
                   std::max(current->subIndex, clicked->subIndex));
      StoreLinkReferences(p, 0, false);
    }
    if (!compatibleCtrl) {
      if (!clicked || !Selected(clicked)) SelectSCtrls(p, 0, 2, 0, -1, 0, -1);
      else RequestSCtrlRedraw(current);
    }
  }
  if (!clicked) {
    p->current = nullptr;
    return;
  }
  if (!Selected(clicked)) {
    SelectWithGroup(p, clicked, true);
    // An extended selection starts its relative moves from the present positions.
    if (ctrl) StoreLinkReferences(p, 0, false);
  }
  if (ctrl && shift && invertAllowed(clicked)) ToggleInverted(p, clicked);
  p->current = clicked;
  RequestSCtrlRedraw(clicked);
}

// Right and bottom are exclusive: left 10 and right 20 cover 10 to 19, so of two adjoining
// controls one is hit.
bool SCtrlContains(const SCtrl* c, int32_t x, int32_t y) {
  return c && c->left <= x && x < c->right && c->top <= y && y < c->bottom;
}

// Shifts and shows or hides a subtree. A visualGroup other than 0 limits this to controls with
// that number, regardless of its sign, but children are visited even if their container does not
// match. A show of 0 hides, a positive one shows, a negative one leaves visibility alone. Label
// rectangles are relative to the control and need no shift.
void MoveSCtrl(SCtrl* c, int32_t dx, int32_t dy, int32_t show, int32_t visualGroup) {
  if (!c) return;
  bool matches = visualGroup == 0 || visualGroup == std::abs(c->visualGroup);
  if (matches) {
    c->left += dx;
    c->right += dx;
    c->top += dy;
    c->bottom += dy;
    if (show == 0) c->state &= ~SCST_VISIBLE;
    else if (show > 0) c->state |= SCST_VISIBLE;
    c->state |= SCST_STALE_BACKGROUND;
  }
  if (!IsSCtrlContainer(c)) return;
  // With bit 0x10 a template nested in another template is moved and shown itself, but its
  // children are left as they are.
  if (show > 0 && (show & 0x10) && c->kind == SCTRL_GROUP_TEMPLATE && c->parent &&
      c->parent->kind == SCTRL_GROUP_TEMPLATE)
    return;
  ForEachSCtrlChild(c, -1, [&](SCtrl* child) {
    MoveSCtrl(child, dx, dy, show, visualGroup);
    return false;
  });
}

namespace {
// Converts panel coordinates to window pixels. Just scale mode 3 scales, and fractions are cut
// off: 15 at 1.5 gives 22.
RECT Scaled(const SCtrlPanel* p, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (p->scaleMode != 3) return RECT{l, t, r, b};
  return RECT{static_cast<LONG>(l * p->scaleX), static_cast<LONG>(t * p->scaleY), static_cast<LONG>(r * p->scaleX),
              static_cast<LONG>(b * p->scaleY)};
}
}  // namespace

// Asks Windows for a later repaint without erasing the background; a hidden control is ignored.
// The dirty flags are set even without a window.
void InvalidateSCtrl(SCtrl* c) {
  if (!c || !(c->state & SCST_VISIBLE)) return;
  SCtrlPanel* p = c->panel;
  if (!p) return;
  if (IsSCtrlPanel(c)) {
    p->dirtyLower = 0;
    p->dirtyUpper = 1;
    if (p->window) InvalidateRect(p->window, nullptr, FALSE);
    return;
  }
  if (c->style & SCS_UPPER_LAYER) p->dirtyUpper = 1;
  if (!p->window) return;
  RECT r = Scaled(p, c->left, c->top, c->right, c->bottom);
  InvalidateRect(p->window, &r, FALSE);
  // The label may lie outside the control's own rectangle, so it is invalidated separately.
  if (IsSCtrlSlider(c) && (c->sliderFlags & SCSL_LABEL)) {
    int32_t lx = c->left + c->labelRect[0], ly = c->top + c->labelRect[1];
    RECT lr = Scaled(p, lx, ly, lx + c->labelRect[2], ly + c->labelRect[3]);
    InvalidateRect(p->window, &lr, FALSE);
  }
}

// Unlike InvalidateSCtrl this also marks the lower layer stale for controls that are drawn there,
// and it does nothing until the panel has a drawDC.
void RequestSCtrlRedraw(SCtrl* c) {
  if (!c || !c->panel || !c->panel->drawDC || !(c->state & SCST_VISIBLE)) return;
  if (c->style & SCS_UPPER_LAYER) c->panel->dirtyUpper = 1;
  else c->panel->dirtyLower = 1;
  InvalidateSCtrl(c);
}
