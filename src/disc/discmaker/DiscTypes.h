// The disc types: the table that says, for each of the eleven types, its menu
// command, the content format code its encoder starts from, which exporter
// encodes it, the anti-flicker default and what is remembered of it; and the
// small rules read from that table (commands, frame sizes, export flags).
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

using jx::discmaker::DiscType;

// Which export module encodes a disc type.
enum class DiscExporterKind { kNone, kMpeg, kWindowsMedia };

struct DiscTypeInfo {
  uint32_t type;
  const char* name;       // the log and menu name
  uint32_t command;       // the menu command (also the name's string id)
  uint32_t formatCode;    // content format code of the encoder preset; 0: none
  DiscExporterKind exporter;
  bool antiFlickerDefault;
  bool persistent;        // remembered as the last disc type
  bool encoderStateInFile;
};

// The row of a type 0 to 10; null for any other.
const DiscTypeInfo* FindDiscType(uint32_t type);

// The disc type of a menu command; false for a command that names none.
bool DiscTypeOfCommand(uint32_t command, uint32_t* type);
// The command of a type as the library reports it: 0 and 11 give DVD's 2884;
// false above 11.
bool CommandOfLibraryDiscType(uint32_t type, uint32_t* command);

// The content format code for restoring a saved encoder state: 1 gives 28,
// 2 29, 3 31, 8 53, 10 72, every other type 27.
uint32_t DiscTypeFormatCode(uint32_t type);

// True for the types 0 to 4 and 11.
bool IsAntiFlickerDefaultForDiscType(uint32_t type);
// The anti-flicker default of a content format code (its low byte names the
// type: 28 VCD, 29 SVCD, 31 miniDVD, 32 and 53 WMV HD, 72 Mini HD-DVD, any
// other DVD).
bool GetDefaultAntiFlicker(uint32_t formatCode);

// The picture size of a disc type command, PAL or NTSC.
void GetDiscTypeFrameSize(uint32_t command, bool pal, int32_t* width, int32_t* height);

// The 64-bit options of a disc conversion: the state flags' low word with
// silent, no preview, the module-flag bit and ready-made disc export added;
// the high word with the anti-flicker bit for the MPEG types when the option
// is on, and always for the TV JPEG disc.
uint64_t DiscExportFlags(uint64_t stateFlags, uint32_t type, bool antiFlicker);

// The conversion kinds the library passes: the disc type each makes current
// (kind 4 is WMV HD, or the multi-disc type when the library last reported
// it); false for an unknown kind.
bool DiscTypeOfConvertKind(int32_t kind, uint32_t lastReportedType, uint32_t* type);
// Whether still images are made for the kind (all but 4).
bool StillImagesForConvertKind(int32_t kind);

// The disc exporter's option record (8 bytes: size 8, the anti-flicker byte).
struct DiscExporterOptions {
  uint32_t cbSize = 8;
  uint8_t antiFlicker = 1;
  uint8_t reserved[3] = {0, 0, 0};
};
static_assert(sizeof(DiscExporterOptions) == 8);

}  // namespace jx::disc
