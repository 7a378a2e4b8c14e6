// The skinned control kit of the mixer and its transport panel: plain
// records for buttons, faders, knobs, meters, text fields, scroll bars and
// window-moving areas, held in container trees under a root panel, each
// with a normalised value and the owner's callbacks. Controls are named by
// (id, index, subIndex), -1 a wildcard. Everything runs on the thread that
// owns the panel's window; every function takes a null record and then does
// nothing.
#pragma once

#include <cstdint>

#include "audio/mixer/MixerBitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "records/MinNode.h"

struct MeterModel;
struct ProjektInfo;
struct SampleInfo;

// Kinds.
constexpr int32_t SCTRL_STATIC = 0;
constexpr int32_t SCTRL_BUTTON = 1;
constexpr int32_t SCTRL_FADER = 11;
constexpr int32_t SCTRL_HFADER = 12;
constexpr int32_t SCTRL_KNOB = 13;
constexpr int32_t SCTRL_SCROLLBAR = 20;
constexpr int32_t SCTRL_METER = 30;
// A skin's surround panner and master equaliser display; the kit makes
// neither, but their tips have a name.
constexpr int32_t SCTRL_SURPAN = 35;
constexpr int32_t SCTRL_MASTEREQ = 36;
constexpr int32_t SCTRL_MOVER = 50;
constexpr int32_t SCTRL_GROUP = 100;
constexpr int32_t SCTRL_GROUP_STRIP = 101;
constexpr int32_t SCTRL_GROUP_TEMPLATE = 102;
constexpr int32_t SCTRL_GROUP_TRACKBANK = 103;
constexpr int32_t SCTRL_ROOTPANEL = 1000;
constexpr int32_t SCTRL_SUBPANEL = 1001;

// style bits.
constexpr uint32_t SCS_FRAME = 0x1;
constexpr uint32_t SCS_BEVEL = 0x2;
constexpr uint32_t SCS_TEXT_CENTRED = 0x4;
constexpr uint32_t SCS_TEXT_SHADOW = 0x8;
constexpr uint32_t SCS_SELECTED = 0x10;
constexpr uint32_t SCS_TEXT_RIGHT = 0x20;
constexpr uint32_t SCS_FONT_A = 0x40;
constexpr uint32_t SCS_UPPER_LAYER = 0x80;
constexpr uint32_t SCS_NO_SELECT = 0x100;
constexpr uint32_t SCS_FONT_B = 0x400;
constexpr uint32_t SCS_TEMPLATE = 0x800;
constexpr uint32_t SCS_RIGHT_NO_LINK = 0x1000;
constexpr uint32_t SCS_DISABLED = 0x2000;
constexpr uint32_t SCS_DBLCLICK_EDIT = 0x4000;
constexpr uint32_t SCS_NUMERIC_EDIT = 0x40000;
constexpr uint32_t SCS_NO_DEFAULT_LOOK = 0x80000;
constexpr uint32_t SCS_HOVER_HIGHLIGHT = 0x200000;
constexpr uint32_t SCS_NO_LINK = 0x400000;
constexpr uint32_t SCS_FONT_C = 0x800000;
constexpr uint32_t SCS_FONT_D = 0x2000000;

// state bits.
constexpr uint32_t SCST_SHOWN = 0x1;
constexpr uint32_t SCST_VISIBLE = 0x2;
constexpr uint32_t SCST_KEYED = 0x4;
constexpr uint32_t SCST_STALE_BACKGROUND = 0x8;
constexpr uint32_t SCST_DRAGGING = 0x10;
constexpr uint32_t SCST_TEXT_CLEARED = 0x1000;
constexpr uint32_t SCST_TEMPLATE_BY_STATE = 0x4000;
constexpr uint32_t SCST_REBUILDING = 0x10000;
constexpr uint32_t SCST_REPEATED = 0x20000;
constexpr uint32_t SCST_RELEASED_HERE = 0x40000;
constexpr uint32_t SCST_HOVERED = 0x80000;
constexpr uint32_t SCST_SNAPSHOT_TEXT = 0x100000;
constexpr uint32_t SCST_HIGHLIGHT_FRAME = 0x200000;
constexpr uint32_t SCST_COLOR_REPLACE = 0x400000;

// Button press styles (style2).
constexpr uint32_t SCB_SUNKEN = 0x1;
constexpr uint32_t SCB_ON_RELEASE = 0x2;
constexpr uint32_t SCB_MOMENTARY = 0x4;
constexpr uint32_t SCB_REPEAT = 0x10;
constexpr uint32_t SCB_COMMAND = 0x20;
constexpr uint32_t SCB_NO_SWITCH_ON = 0x80;
constexpr uint32_t SCB_NO_SWITCH_OFF = 0x100;

// sliderFlags.
constexpr uint32_t SCSL_LABEL = 0x1;
constexpr uint32_t SCSL_LABEL_EDIT = 0x2;
constexpr uint32_t SCSL_LABEL_KEEP_BACKGROUND = 0x4;
constexpr uint32_t SCSL_ABSOLUTE_ANGLE = 0x8;
constexpr uint32_t SCSL_NO_INVERT = 0x10;
constexpr uint32_t SCSL_FOLLOW_ANGLE = 0x20;
constexpr uint32_t SCSL_VERTICAL_TOO = 0x40;
constexpr uint32_t SCSL_BAR_OUTLINE = 0x80;

// linkFlags.
constexpr uint32_t SCL_INVERTED = 0x2;
constexpr uint32_t SCL_RELATIVE = 0x4;

// SetSCtrlValue flags.
constexpr uint32_t SCV_NOTIFY = 0x1;
constexpr uint32_t SCV_LINK = 0x2;
constexpr uint32_t SCV_SELECTION = 0x4;
constexpr uint32_t SCV_RELEASE = 0x10;
constexpr uint32_t SCV_LABEL = 0x20;
constexpr uint32_t SCV_STEP_UP = 0x100;
constexpr uint32_t SCV_STEP_DOWN = 0x200;
constexpr uint32_t SCV_FINE = 0x400;
constexpr uint32_t SCV_COARSE = 0x800;
constexpr uint32_t SCV_DISPLAY_UNITS = 0x1000;
constexpr uint32_t SCV_WHEEL = 0x20000;

// panelFlags.
constexpr uint32_t SCP_SELECTION_FRAMES = 0x100;
constexpr uint32_t SCP_LABEL_FRAMES = 0x200;
constexpr uint32_t SCP_DESIGN = 0x20;
constexpr uint32_t SCP_DISPLAY_UNITS = 0x40;
constexpr uint32_t SCP_HATCHED_FRAMES = 0x400;
constexpr uint32_t SCP_BUTTONS_FOLLOW = 0x40000;
constexpr uint32_t SCP_NO_SHIFT_RANGE = 0x80000;

// panelOptions.
constexpr uint32_t SCO_CAPTION = 0x1;
constexpr uint32_t SCO_GLOBAL_DRAG = 0x2;
constexpr uint32_t SCO_RESIZE = 0x4;
constexpr uint32_t SCO_UPPER_BUTTONS = 0x8;
constexpr uint32_t SCO_SKINNED = 0x20;
constexpr uint32_t SCO_NO_BITMAPS = 0x40;
constexpr uint32_t SCO_NO_FRAMES = 0x80;
constexpr uint32_t SCO_THIN_FRAMES = 0x100;
constexpr uint32_t SCO_HOVER = 0x100000;
constexpr uint32_t SCO_CHILD = 0x80000;

// Mouse messages of the kit beside the window system's.
constexpr UINT SCM_REPEAT_DOWN = 0x210;
constexpr UINT SCM_REPEAT_UP = 0x211;
constexpr UINT SCM_REPEAT_BUTTON = 0x212;

// Kit flags word.
constexpr uint32_t SCK_RELATIVE_KNOB = 0x1;
constexpr uint32_t SCK_SKIP_KNOB_MOVE = 0x2;
constexpr uint32_t SCK_REPORT_MISSING = 0x4;
constexpr uint32_t SCK_OUTSIDE_CLICK_ACCEPTS = 0x10;

constexpr int kSCtrlTextSize = 50;
constexpr int kSCtrlBitmapSlots = 10;
constexpr int32_t kSCtrlNoIndex = 0xFFFF;

struct SCtrl;
struct SCtrlPanel;

typedef void (*SCtrlValueProc)(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
typedef void (*SCtrlIntProc)(SCtrl* ctrl, int32_t value);
typedef void (*SCtrlTextProc)(SCtrl* ctrl, const char* text);
typedef double (*SCtrlConvertProc)(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
typedef void (*SCtrlFormatProc)(SCtrl* ctrl);
typedef double (*SCtrlLinkProc)(SCtrl* ctrl, float value, int32_t direction);

struct SCtrl {
  MinNode node;
  int32_t kind;
  int32_t left, top, right, bottom;
  int32_t width, height;
  SCtrl* parent;
  int32_t srcX, srcY;
  SCtrlPanel* panel;
  uint32_t style;
  uint32_t state;
  char text[kSCtrlTextSize];
  char format[8];
  int32_t color1, color2, textColor;
  int32_t textDX, textDY;
  int32_t spare1, spare2;
  int32_t editFont;
  int32_t templateDraw;
  int32_t backgroundMode;
  MixerBitmap* bitmaps[kSCtrlBitmapSlots];
  RECT bitmapRects[kSCtrlBitmapSlots];
  int32_t colors[5];
  int32_t stateWord;
  int32_t id, index, subIndex;
  int32_t linkGroup;
  uint32_t linkFlags;
  int32_t visualGroup;
  SCtrlValueProc onChange;
  SCtrlValueProc onPress;
  SCtrlValueProc onRelease;
  SCtrlValueProc onRightClick;
  void* spareCall1;
  SCtrlValueProc onRepeat;
  void* spareCall2;
  SCtrlIntProc onEditDone;
  void* spareCall3;
  SCtrlTextProc onEditFocus;
  void* spareCall4;
  void* spareCall5;
  SCtrlIntProc onSelect;
  void* spareCall6;
  // The background restored under the control, cached (owned by the control).
  MixerBitmap* background;
  // The finished picture of a knob and of a slider's value label, reused
  // while nothing they show has changed (owned by the control).
  MixerBitmap* rendered;
  uint64_t renderedKey;
  MixerBitmap* labelRendered;
  uint64_t labelKey;
  void* user;  // the owner's word

  // Buttons.
  uint32_t style2;
  int32_t savedState;

  // Sliders.
  double value;
  double defaultValue;
  double defaultTolerance;
  double linkReference;
  double previousValue;
  double dragStartValue;
  double labelStartValue;
  double step;
  double valueAtMessageStart;
  uint32_t sliderFlags;
  char label[kSCtrlTextSize];
  int32_t labelRect[4];  // x, y, width, height relative to the control
  int32_t labelColor, labelBackColor;
  MixerBitmap* labelBackground;
  double displayStep;
  double displayValueAtPress;
  int32_t lastMouseX, lastMouseY;
  double markValue;
  SCtrlConvertProc toDisplay;
  SCtrlConvertProc fromDisplay;
  SCtrlFormatProc formatLabel;
  SCtrlLinkProc linkTransform;
  int32_t geomA, geomB, geomC, geomD;
  int32_t pressAxis, fineAnchor, knobPressY, hfaderPressY;
  MixerBitmap* markBitmap;
  MixerBitmap* zoomBitmap;
  RECT trackRect;  // horizontal fader: inner rectangle of the track

  // Meters.
  double level;
  double peakLevel;
  uint32_t meterFlags;
  int32_t lastLitLength;
  int32_t lastPeakPosition;
  MeterModel* model;  // the model a segment meter paints (not owned)

  // Scroll bars.
  int32_t thumbStart, thumbEnd;
  int32_t scrollSpare;
  uint32_t frameWord;
  int32_t lightColor, darkColor;
  int32_t lastFirst, lastVisible;
  int32_t arrowLeft, arrowRight;
  int32_t scrollCommand;
  double scrollStartFraction;
  double scrollPosition;  // the thumb position a drag reports, 0..1
  int32_t scrollPressX;

  // Movers.
  POINT moverCursor;
  RECT moverWindow;

  // Containers.
  MinList children;
  int32_t childCount;
};

// The strip groups of an owner's tracks, which a track bank also reaches;
// set by whoever keeps the strips (the mixer window). Null: none.
typedef int32_t (*SCtrlStripGroupsProc)(SCtrlPanel* panel, ProjektInfo* owner, SCtrl** out, int32_t capacity);

struct SCtrlPanel : SCtrl {
  HWND window;
  HDC drawDC;
  HDC scratchDC;
  int32_t baseWidth, baseHeight;
  int32_t drawBitmaps;
  int32_t drawFrames;
  int32_t dirtyLower, dirtyUpper;
  int32_t backgroundDone;
  int32_t panelBackgroundMode;
  int32_t scaleMode;
  double scaleX, scaleY, scaleZ;
  uint32_t panelFlags;
  uint32_t panelOptions;
  int32_t assignGroup;
  int32_t selectedCount;
  COLORREF panelTextColor;
  COLORREF inactiveTextColor;
  int32_t fontDefault, fontA, fontB, fontFurther, fontC, fontD;
  SCtrl* captured;
  int32_t dragLinkGroup;
  HCURSOR cursor;
  SCtrl* current;
  SCtrl* hovered;
  SCtrl* editCtrl;
  HWND editWindow;
  void* editObject;
  MixerBitmapList bitmapCache;
  int32_t visibleStrips, firstStrip, stripCount;
  uint32_t layoutWord2;
  int32_t ownerMode;
  ProjektInfo* owner;
  SCtrlStripGroupsProc stripGroups;
  // Closes the value edit box (the window that opens it sets this).
  void (*closeEdit)(SCtrlPanel* panel, bool accept);
  // Opens the value edit box for a control.
  void (*openEdit)(SCtrlPanel* panel, SCtrl* ctrl);
  // The window's placement check for a moved rectangle (null: accepted).
  bool (*acceptWindowRect)(SCtrlPanel* panel, const RECT* rect);
  // Pen table.
  HPEN pens[16];
  int32_t cornerSize;
  // The offscreen buffer the kit made for drawDC (CreateSCtrlPanelBuffer).
  HBITMAP bufferBitmap;
  HGDIOBJ bufferOld;
  int32_t bufferWidth, bufferHeight;
};

// Kit globals.
uint32_t& SCtrlKitFlags();
UINT& SCtrlRepeatMessage();
POINT& SCtrlLastMouse();
int32_t SCtrlLargestFaderWidth();
int32_t SCtrlLargestFaderHeight();

// Creation and destruction.
SCtrl* AllocSCtrl(int32_t kind);
void InitSCtrl(SCtrl* ctrl, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height);
SCtrl* CreateChildSCtrl(SCtrl* container, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height);
void FreeSCtrl(SCtrl* ctrl);
void ChangeSliderKind(SCtrl* ctrl, int32_t kind);
// A root panel's own resources (pens, bitmap cache, scratch DC).
void ReleaseSCtrlPanel(SCtrlPanel* panel);

// Bitmaps.
void LoadSCtrlBitmap(SCtrl* ctrl, int32_t slot, const char* path);
void LoadSCtrlBitmaps(SCtrl* ctrl, const char* path0, const char* path1, const char* path2);
void LoadFaderMarkBitmap(SCtrl* ctrl, const char* path);
void LoadFaderZoomBitmap(SCtrl* ctrl, const char* path);
void MakeSCtrlBitmapsTransparent(SCtrl* ctrl, bool slot0, bool slot1, bool slot2);

// Text and identity.
void SetSCtrlText(SCtrl* ctrl, const char* text, int32_t dx, int32_t dy);
void UpdateSCtrlText(SCtrl* ctrl, const char* text, int32_t length);
void SetSliderLabelRect(SCtrl* ctrl, int32_t x, int32_t y, int32_t width, int32_t labelColor);
void SetSCtrlIds(SCtrl* ctrl, int32_t id, int32_t index, int32_t subIndex);
void SetSCtrlVisualGroup(SCtrl* ctrl, int32_t group);
void SetSCtrlLinkGroup(SCtrl* ctrl, int32_t group, uint32_t linkFlags);
SCtrl* AsButton(SCtrl* ctrl);
SCtrl* AsSlider(SCtrl* ctrl);
SCtrl* AsScrollbar(SCtrl* ctrl);
inline bool IsSCtrlContainer(const SCtrl* c) {
  return c && ((c->kind >= SCTRL_GROUP && c->kind <= SCTRL_GROUP_TRACKBANK) || c->kind == SCTRL_ROOTPANEL ||
               c->kind == SCTRL_SUBPANEL);
}
inline bool IsSCtrlSlider(const SCtrl* c) { return c && c->kind >= SCTRL_FADER && c->kind <= SCTRL_KNOB; }
inline bool IsSCtrlPanel(const SCtrl* c) { return c && (c->kind == SCTRL_ROOTPANEL || c->kind == SCTRL_SUBPANEL); }

// Lookup.
SCtrl* FindSCtrl(SCtrl* node, int32_t id, int32_t index, int32_t subIndex);
int32_t GetButtonStateById(SCtrl* node, int32_t id, int32_t index, int32_t subIndex);

// Values.
void SetSCtrlValue(SCtrl* ctrl, double value, uint32_t flags);
int32_t SetLinkedSCtrlValues(SCtrl* node, int32_t id, int32_t index, int32_t subIndex, int32_t group, double value,
                             SCtrl* source, uint32_t flags);
void NotifySCtrlChange(SCtrl* ctrl, uint32_t flags);
double StepSliderValue(SCtrl* ctrl, uint32_t flags);
void FormatSliderLabel(SCtrl* ctrl);

// Links and selection.
void PropagateSCtrlLink(SCtrl* ctrl, uint32_t flags);
void SetSCtrlSelected(SCtrl* ctrl, bool on);
void SelectSCtrls(SCtrl* node, int32_t groupOrId, int32_t mode, int32_t minIndex, int32_t maxIndex, int32_t minSub,
                  int32_t maxSub);
void StoreLinkReferences(SCtrl* node, int32_t group, bool allSliders);
void SelectByClick(SCtrlPanel* panel, SCtrl* clicked, uint32_t keys);

// Geometry.
bool SCtrlContains(const SCtrl* ctrl, int32_t x, int32_t y);
void MoveSCtrl(SCtrl* ctrl, int32_t dx, int32_t dy, int32_t show, int32_t visualGroup);

// Redraw requests.
void InvalidateSCtrl(SCtrl* ctrl);
void RequestSCtrlRedraw(SCtrl* ctrl);

// Bounded copy: at most `size` characters, then a zero at size - 1.
void CopyStringTerminated(char* destination, const char* source, int32_t size);

// The owner project the callbacks receive.
ProjektInfo* SCtrlOwner(const SCtrl* ctrl);
// Children of a container, then for a track bank the strip groups of the
// owner's tracks whose index is `stripIndex` (all for -1; none beyond
// 0xFFFE): calls `visit` until it returns true; true when it did.
template <typename Visit>
bool ForEachSCtrlChild(SCtrl* container, int32_t stripIndex, Visit visit);

// Mouse interaction.
bool SCtrlMouseEvent(SCtrl* ctrl, int32_t x, int32_t y, UINT message, uint32_t keys);
void SetHoverSCtrl(SCtrlPanel* panel, SCtrl* ctrl);
double KnobAngleToValue(double dx, double dy, int32_t fullCircle);
void MoveCursorToKnobPointer(SCtrl* knob);

// Drawing.
void DrawSCtrl(SCtrl* ctrl);
bool DrawSCtrlFromTemplate(SCtrl* ctrl, int32_t slot, bool scratch);
bool DrawSCtrlTemplatePressed(SCtrl* ctrl, bool scratch);
void RestoreSCtrlBackground(SCtrl* ctrl, bool labelOnly);
void DrawSliderBackground(SCtrl* ctrl, bool labelOnly);
void DrawSCtrlBevel(SCtrl* ctrl, bool sunken);
void DrawSCtrlFrame(SCtrl* ctrl, int32_t pen, bool aroundLabel);
void SetSCtrlTextColor(HDC dc, SCtrl* ctrl);
void DrawSCtrlText(SCtrl* ctrl, const RECT* rect);
// The pen table of a panel from the skin's colours.
void MakeSCtrlPanelPens(SCtrlPanel* panel);

template <typename Visit>
bool ForEachSCtrlChild(SCtrl* container, int32_t stripIndex, Visit visit) {
  if (!IsSCtrlContainer(container)) return false;
  for (MinNode* n = container->children.mlh_Head; n && n->mln_Succ;) {
    MinNode* next = n->mln_Succ;
    if (visit(reinterpret_cast<SCtrl*>(n))) return true;
    n = next;
  }
  if (container->kind == SCTRL_GROUP_TRACKBANK && container->panel && container->panel->stripGroups &&
      stripIndex >= -1 && stripIndex <= 0xFFFE) {
    SCtrl* strips[512];
    int32_t n = container->panel->stripGroups(container->panel, SCtrlOwner(container), strips, 512);
    for (int32_t i = 0; i < n; ++i)
      if (stripIndex < 0 || strips[i]->index == stripIndex)
        if (visit(strips[i])) return true;
  }
  return false;
}
