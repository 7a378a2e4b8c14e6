// The document's command table: rows of command id (or id range), the guards
// that run before the handler, the handler, and the rule that sets the menu
// item or button in the command-update pass. Rows come in families, one
// family a file (commands/), listed in commands/DocCommandFamilies.cpp; the
// document looks a command up by its id, so a new family never touches the
// document itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

class CBex4Doc;
class CCmdUI;

// Guards, run in this order before a handler.
enum DocGuard : uint32_t {
  DG_NONE = 0,
  // Swallowed once right after the command's help topic was shown.
  DG_HELP = 0x1,
  // Refused with 1509 "Operation only possible for movies!" unless a movie.
  DG_MOVIE = 0x2,
  // Refused with 1508 unless a media project, with 1584 when write protected.
  DG_MEDIA_EDITABLE = 0x4,
  // Refused with 1584 when the project is write protected.
  DG_WRITABLE = 0x8,
  // Returns silently while the project's draw mode is locked.
  DG_LOCK_SILENT = 0x10,
  // A running playback is stopped first.
  DG_STOPS_PLAYBACK = 0x20,
};

// How the command-update pass sets the item.
enum class DocUpdate : uint8_t {
  None,        // no update entry: routing goes on (the item is enabled because the command has a handler)
  Empty,       // an entry that decides nothing: routing stops, the item stays enabled
  On,          // always enabled
  Off,         // always disabled
  Movie,       // enabled for a movie
  Range,       // enabled while the range is not empty
  RangeWrite,  // as Range, and not write protected
  Media,       // a media project with a length, unless a write-protected HD project
  SelAudio,    // a selected object has an audio source that is not MIDI
  SelMidi,     // a selected object has a MIDI source
  SelPicture,  // a selected object has a picture source
  SelSound,    // a selected object has a sound source (flags 0x3)
  CurVisual,   // the current object is video, picture or title, and `test` holds
  Flag,        // enabled; checked while `test` holds
  Custom,      // `update` decides
};

// Options of the update rule.
enum DocUpdateOption : uint32_t {
  DU_NONE = 0,
  // Disabled while the project is draw-mode locked, whatever the rule says.
  DU_LOCK = 0x1,
  // The rule acts even while the program flags word lacks bit 0x80.
  DU_ALWAYS = 0x2,
};

using DocCommandFn = void (*)(CBex4Doc& doc, UINT id);
using DocTestFn = bool (*)(CBex4Doc& doc, UINT id);
using DocUpdateFn = void (*)(CBex4Doc& doc, CCmdUI* cmdUI);

struct DocCommandRow {
  UINT id;
  UINT lastId;         // last id of a range; 0 for a single id
  uint32_t guards;     // DocGuard bits
  DocCommandFn handler;  // null: the row has only an update rule
  DocUpdate update;
  uint32_t updateOptions;  // DocUpdateOption bits
  DocTestFn test;      // the extra test of CurVisual, the check of Flag
  DocUpdateFn custom;  // the update of Custom
};

struct DocCommandFamily {
  const char* name;
  const DocCommandRow* rows;
  size_t count;
};

// The row of a command id (null when no family has it).
const DocCommandRow* FindDocCommand(UINT id);

// A family added for the lifetime of the object (tests and tools), asked
// before the program's own families.
class ScopedDocCommandFamily {
 public:
  explicit ScopedDocCommandFamily(const DocCommandFamily& family);
  ~ScopedDocCommandFamily();
  ScopedDocCommandFamily(const ScopedDocCommandFamily&) = delete;
  ScopedDocCommandFamily& operator=(const ScopedDocCommandFamily&) = delete;

 private:
  const DocCommandFamily* m_family;
};

// The program flags word's bit 0x80: the model-reading update rules act only
// while it is set.
constexpr uint32_t kFactorsUpdateRulesBit = 0x80;
// Bit 0x100 of a draw mode's option word locks range edits in that mode.
constexpr uint32_t kDrawModeLockBit = 0x100;

// The guards of a row against the document's project: false when one of
// them refused (having said why, or silently for the draw-mode lock).
bool RunDocGuards(CBex4Doc& doc, uint32_t guards);
// Whether the project's draw mode locks range edits.
bool IsDocDrawModeLocked(const CBex4Doc& doc);
// The row's update rule applied to the item.
void ApplyDocUpdate(CBex4Doc& doc, const DocCommandRow& row, CCmdUI* cmdUI);
