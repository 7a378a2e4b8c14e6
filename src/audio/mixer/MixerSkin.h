// The mixer's skin description: "mixer.ini" and "transport.ini" with the
// bitmaps they name. A layout pass fills the mixer's layout record before
// any control exists; control passes position and decorate the controls the
// mixer and its transport panel have built, looked up through section tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/mixer/SCtrl.h"

struct MixerSectionEntry {
  int32_t typeId;  // -1 the first (dummy) row, 0 the end
  int32_t count;
  const char* name;
  const char* displayName;
  int32_t tooltipId;
  const char* label;
  const char* unit;
  int32_t unitStringId;
  void (*init)(ProjektInfo* project);
};

extern const MixerSectionEntry TrackSectionTable[];
extern const MixerSectionEntry MasterSectionTable[];
extern const MixerSectionEntry TransportSectionTable[];

// Section codes of a channel strip (visual groups).
constexpr int kMixerSectionCodes = 25;  // codes 1..24

// Layout switches.
constexpr uint32_t MIXA_SNAPSHOT_TAIL = 0x400;
constexpr uint32_t MIXA_SNAPSHOT_NUMBERS = 0x8000;
constexpr uint32_t MIXA_TRANSPORT = 0x10000;
constexpr uint32_t MIXA_HIDEFX_HEAD = 0x100000;
constexpr uint32_t MIXB_TRACKS_SINGLE = 0x1;
constexpr uint32_t MIXB_VERTICAL_PAIRS = 0x2;
constexpr uint32_t MIXB_CLIP_BUTTON = 0x4;
constexpr uint32_t MIXB_EQFREQ = 0x10;
constexpr uint32_t MIXB_EQQ = 0x20;
constexpr uint32_t MIXB_DYNTHRESH = 0x40;
constexpr uint32_t MIXB_DELAYLEN = 0x80;
constexpr uint32_t MIXB_EQ_BYPASS = 0x200;
constexpr uint32_t MIXB_AUX_BYPASS = 0x800;
constexpr uint32_t MIXB_AUX_NO_DESTINATION = 0x1000;
constexpr uint32_t MIXB_PEAKMETER_TYPE = 0x2000;
constexpr uint32_t MIXB_TILED_SCROLLBAR = 0x40000;
constexpr uint32_t MIXB_PAINT_WHOLE_TRACK = 0x80000;
constexpr uint32_t MIXB_TEXT_INFO = 0x200000;
constexpr uint32_t MIXB_SEPARATE_RECORD = 0x400000;
constexpr uint32_t MIXB_SEPARATE_MIDIIN = 0x800000;

struct MixerLayout {
  int32_t tailTop;
  int32_t sectionHeights[kMixerSectionCodes];
  int32_t trackHeight;
  int32_t headWidth;
  int32_t trackWidth;
  int32_t masterWidth;
  int32_t tailWidth;
  int32_t headOffset;
  int32_t masterAndTailWidth;
  int32_t eightTrackWidth;
  int32_t mixerHeight;
  int32_t initVisibleTracks;  // -1: the remembered number
  uint32_t flagsA;
  uint32_t flagsB;
  int32_t visibleAuxes;
  int32_t visibleMasterSlots;
  int32_t visibleTrackSlots;
  int32_t visibleSnapshots;
  float faderFloorDb;
  int32_t ituSurround;
  // Global drawing values of the section "dialog".
  int32_t showPlayState;
  int32_t showOsciState;
  int32_t selectionPaintLevel;
  uint32_t selectionPaintBits;
};

// A section of a channel strip: its name after "visualgroup=", code, height
// key, hide mask and toggle button (0: none).
struct MixerStripSection {
  const char* name;
  int32_t code;
  const char* heightKey;
  uint32_t hideMask;
  int32_t toggleButton;
};
extern const MixerStripSection kMixerStripSections[];
extern const int kMixerStripSectionCount;
// Top to bottom.
extern const int32_t kMixerSectionDrawingOrder[13];

MixerLayout* GetMixerLayout();
MixerLayout* GetPanelLayout(SCtrlPanel* panel);
void InitMixerLayoutDefaults(int32_t mode);
int32_t FindSectionIndex(const MixerSectionEntry* table, const char* name);

// The longest skin file read; longer ones are not parsed.
constexpr size_t kMixerSkinMaxBytes = 65534;
// The line buffer: longer lines are cut to 99 characters.
constexpr size_t kMixerSkinLineSize = 100;

// With no panel: the layout pass (windowKey 1: the mixer). Else a control
// pass over the panel's tree with the table.
bool ParseMixerSkin(SCtrlPanel* panel, const MixerSectionEntry* table, const char* text, size_t length,
                    int32_t selectionMode);
// A control pass for one track strip (its controls carry the track's index).
bool ParseMixerSkinForStrip(SCtrlPanel* panel, SCtrl* strip, int32_t trackIndex, const char* text, size_t length);
bool ReadMixerSkinFile(SCtrlPanel* panel, const char* fileName, int32_t resourceId, const MixerSectionEntry* table,
                       int32_t selectionMode);
// "mixer.ini" for the master, head and tail controls (and the transport
// controls when the layout says so), then for every strip the panel's strip
// groups give; with a strip, for that strip alone.
bool MixerReadSkinForTracks(SCtrlPanel* panel, SCtrl* strip);
bool SkinFileReadable(const char* fileName, SCtrlPanel* panel);
bool MixerSkinFileExists(int32_t which);
// "Bitmaps/" of the program folder (or "../Bitmaps/" beside it), and the skin
// folder below it named by the "MixerSkin" setting; both end in "/".
std::string MixerBitmapFolder();
std::string MixerSkinFolder();
// Points a panel's bitmap cache at the skin folder.
void UseMixerSkinFolder(SCtrlPanel* panel);

// Value forms.
bool ParseSkinIntKey(const char* line, const char* key, long* value);
bool ParseSkinColorKey(const char* line, const char* key, COLORREF* value);
bool ParseSkinQuotedKey(const char* line, const char* key, char* out, size_t size);
