/*
 * Holds the table of disc types and the rules that translate between type numbers, menu commands,
 * content format codes, frame sizes and export options. Some lookups read the table, while others
 * are switches of their own, so a new or changed type has to be followed through both. Nothing
 * here changes state; the results depend on the arguments alone.
 */
#include "disc/discmaker/DiscTypes.h"

#include "export/vidx_export/ExportParams.h"

namespace jx::disc {

namespace {

using K = DiscExporterKind;

// The rows must stay in type order without gaps, because FindDiscType and CommandOfLibraryDiscType
// use the type as the index.
constexpr DiscTypeInfo kTypes[] = {
    {0, "DVD", 2884, 27, K::kMpeg, true, true, true},
    {1, "VCD", 2886, 28, K::kMpeg, true, true, true},
    {2, "SVCD", 2885, 29, K::kMpeg, true, true, true},
    {3, "miniDVD", 2887, 31, K::kMpeg, true, true, true},
    {4, "TV JPEG Disc", 5225, 0, K::kNone, true, false, false},
    {5, "PC JPEG Disc", 5226, 0, K::kNone, false, false, false},
    {6, "HD 720", 5227, 0, K::kNone, false, false, false},
    {7, "HD 1080", 5228, 0, K::kNone, false, false, false},
    {8, "WMV HD", 5842, 53, K::kWindowsMedia, false, true, true},
    {9, "typeMultiDisc", 6117, 53, K::kWindowsMedia, false, false, false},
    {10, "Mini HD-DVD", 6942, 72, K::kMpeg, false, true, false},
};

}  // namespace

const DiscTypeInfo* FindDiscType(uint32_t type) {
  // The bound comes from the library's header and must not exceed the number of rows above.
  return type < jx::discmaker::kDiscTypeCount ? &kTypes[type] : nullptr;
}

bool DiscTypeOfCommand(uint32_t command, uint32_t* type) {
  for (const DiscTypeInfo& row : kTypes) {
    if (row.command == command) {
      if (type) *type = row.type;
      return true;
    }
  }
  return false;
}

bool CommandOfLibraryDiscType(uint32_t type, uint32_t* command) {
  if (type > 11) return false;
  // Type 11 has no row, so it is answered before the table is indexed.
  if (command) *command = type == 11 ? 2884 : kTypes[type].command;
  return true;
}

// Not the same as the table's format code: types 4 to 7 have 0 there and type 9 has 53, yet all of
// them give 27 here.
uint32_t DiscTypeFormatCode(uint32_t type) {
  switch (type) {
    case 1: return 28;
    case 2: return 29;
    case 3: return 31;
    case 8: return 53;
    case 10: return 72;
    default: return 27;
  }
}

bool IsAntiFlickerDefaultForDiscType(uint32_t type) { return type <= 4 || type == 11; }

bool GetDefaultAntiFlicker(uint32_t formatCode) {
  uint32_t type = 0;
  // Bits above the low byte are ignored: 0x11C is read as 28, hence type 1 and true. Codes 32, 53
  // and 72 lead to types 8 and 10 and so to false.
  switch (formatCode & 0xFF) {
    case 28: type = 1; break;
    case 29: type = 2; break;
    case 31: type = 3; break;
    case 32:
    case 53: type = 8; break;
    case 72: type = 10; break;
    default: type = 0; break;
  }
  return IsAntiFlickerDefaultForDiscType(type);
}

void GetDiscTypeFrameSize(uint32_t command, bool pal, int32_t* width, int32_t* height) {
  // These are the values for DVD and miniDVD, and also for any command the switch does not know.
  int32_t w = 720, hPal = 576, hNtsc = 480;
  switch (command) {
    case 2885: w = 480; hPal = 576; hNtsc = 480; break;
    case 2886: w = 352; hPal = 288; hNtsc = 240; break;
    case 5225: w = 1536; hPal = 1152; hNtsc = 960; break;
    case 5226: w = 1; hPal = 1; hNtsc = 1; break;
    case 5227: w = 1280; hPal = 720; hNtsc = 720; break;
    case 5228: w = 1920; hPal = 1080; hNtsc = 1080; break;
    default: break;
  }
  if (width) *width = w;
  if (height) *height = pal ? hPal : hNtsc;
}

uint64_t DiscExportFlags(uint64_t stateFlags, uint32_t type, bool antiFlicker) {
  constexpr uint64_t kLowAdded = EXPORT_OPT_SILENT | EXPORT_OPT_NO_PREVIEW | EXPORT_OPT_MODULE_FLAG_40000 |
                                 EXPORT_OPT_DISC | EXPORT_OPT_READY_MADE;
  // Pins the combined value, so a changed constant in the export header stops the build instead of
  // silently altering the options.
  static_assert(kLowAdded == 0x0C0001C0);
  uint64_t low = (stateFlags & 0xFFFFFFFFull) | kLowAdded;
  uint64_t high = stateFlags & ~0xFFFFFFFFull;
  // Type 10 counts as MPEG here although its anti-flicker default is off, so the option still
  // takes effect when it is switched on.
  const bool mpeg = type <= 3 || type == 10;
  if ((mpeg && antiFlicker) || type == 4) high |= EXPORT_OPT_ANTI_FLICKER;
  return low | high;
}

bool DiscTypeOfConvertKind(int32_t kind, uint32_t lastReportedType, uint32_t* type) {
  uint32_t t = 0;
  switch (kind) {
    case 0: t = 0; break;
    case 1: t = 1; break;
    case 2: t = 2; break;
    case 3: t = 3; break;
    // One kind serves two types, so the last reported type decides; anything but 9 gives 8.
    case 4: t = lastReportedType == 9 ? 9 : 8; break;
    case 5: t = 10; break;
    default: return false;
  }
  if (type) *type = t;
  return true;
}

bool StillImagesForConvertKind(int32_t kind) { return kind >= 0 && kind <= 5 && kind != 4; }

}  // namespace jx::disc
