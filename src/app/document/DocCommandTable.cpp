/*
 * Turns a command id into its table row, decides whether the command may run, and sets the menu
 * item or button that offers it. FindDocCommand asks the temporarily added families first, then an
 * index built once from the program's own. The row it returns feeds the other steps: its guards go
 * to RunDocGuards ahead of the handler, its update rule to ApplyDocUpdate. Both judge the
 * document's current project, which may be null. Rows are pointed to and not copied, so the tables
 * must stay in place while they can be looked up.
 */
#include "app/document/DocCommandTable.h"

#include <unordered_map>
#include <vector>

#include "app/document/CBex4Doc.h"
#include "app/document/DocumentFileCommands.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "platform/mfc/WinApp.h"
#include "records/Ranges.h"

namespace {

// Every id of every family, built once.
const std::unordered_map<UINT, const DocCommandRow*>& CommandIndex() {
  // Filled on the first lookup that gets this far and never again, so a family joining later is
  // found only through AddedFamilies.
  static const std::unordered_map<UINT, const DocCommandRow*> index = [] {
    std::unordered_map<UINT, const DocCommandRow*> map;
    std::vector<const DocCommandFamily*> families(GetDocCommandFamilies().begin(), GetDocCommandFamilies().end());
    // The document folder's own rows come last: a family of commands/ keeps an id it has too.
    families.push_back(&kDocumentFileCommandFamily);
    // emplace keeps an entry that is already there, so the earlier family wins an id that two
    // share. A row with id 100 and lastId 102 fills three entries; one with lastId 0 fills just
    // its own.
    for (const DocCommandFamily* family : families)
      for (size_t i = 0; i < family->count; ++i) {
        const DocCommandRow& row = family->rows[i];
        const UINT last = row.lastId ? row.lastId : row.id;
        for (UINT id = row.id; id <= last; ++id) map.emplace(id, &row);
      }
    return map;
  }();
  return index;
}

constexpr uint32_t kWriteProtected = PF_READ_ONLY_DATA;
// The masks are tested for any common bit. 0x12010 contains 0x2000, so a picture source passes the
// visual test too, and either bit of 0x3 is enough for sound.
constexpr uint32_t kSourceSound = 0x3;
constexpr uint32_t kSourceMidi = 0x8;
constexpr uint32_t kSourcePicture = 0x2000;
constexpr uint32_t kSourceVisual = 0x12010;

// A draw mode outside 0 to 3 counts as unlocked, and the range test also keeps the index inside
// the modes looked at here. A missing project is unlocked as well.
bool IsDrawModeLocked(const ProjektInfo* projekt) {
  return projekt && projekt->pi_DrawMode >= 0 && projekt->pi_DrawMode <= 3 &&
         (ProgramSettings.DrawModes[projekt->pi_DrawMode].flags & kDrawModeLockBit);
}

// The result 0 has no bit in common with the masks, so a missing object or source fails the source
// tests below.
uint32_t SourceKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

// Whether a selected object of any track has a source that passes the test.
template <class Test>
bool AnySelected(ProjektInfo* projekt, Test test) {
  if (!projekt) return false;
  for (SampleInfo* track : NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
    for (PlayListEntry* object : NodeRange<PlayListEntry>(&track->si_PlayListEntryList, nullptr))
      if ((object->ple_Flags & PLE_SELECTED) && test(SourceKind(object))) return true;
  return false;
}

// A static inside the function exists from its first use, so a family can be added even while
// other statics are still being set up.
std::vector<const DocCommandFamily*>& AddedFamilies() {
  static std::vector<const DocCommandFamily*> added;
  return added;
}

}  // namespace

// Only the pointer is kept: the family and its rows must outlive this object, whose destructor
// takes the same pointer out again.
ScopedDocCommandFamily::ScopedDocCommandFamily(const DocCommandFamily& family) : m_family(&family) {
  AddedFamilies().push_back(m_family);
}

ScopedDocCommandFamily::~ScopedDocCommandFamily() { std::erase(AddedFamilies(), m_family); }

const DocCommandRow* FindDocCommand(UINT id) {
  // These families come and go while the index is fixed, so they are searched row by row. Among
  // them the one added first wins.
  for (const DocCommandFamily* family : AddedFamilies())
    for (size_t i = 0; i < family->count; ++i) {
      const DocCommandRow& row = family->rows[i];
      if (id >= row.id && id <= (row.lastId ? row.lastId : row.id)) return &row;
    }
  const auto& index = CommandIndex();
  const auto it = index.find(id);
  return it == index.end() ? nullptr : it->second;
}

// The order decides which message appears: a command for media projects on a write-protected movie
// reports 1508, not 1584. Stopping playback comes last, so a refused command leaves it running.
bool RunDocGuards(CBex4Doc& doc, uint32_t guards) {
  if ((guards & DG_HELP) && doc.TakeCommandHelpFlag()) return false;
  ProjektInfo* projekt = doc.GetProjekt();
  if (guards & DG_MOVIE) {
    if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) {
      ShowMessageById(1509, RequesterBox::kOk);
      return false;
    }
  }
  if (guards & DG_MEDIA_EDITABLE) {
    if (!projekt || projekt->pi_Type != PROJEKT_MEDIA) {
      ShowMessageById(1508, RequesterBox::kOk);
      return false;
    }
  }
  if (guards & (DG_MEDIA_EDITABLE | DG_WRITABLE)) {
    // DG_WRITABLE alone lets a missing project pass, so a handler behind it can meet null.
    // DG_MEDIA_EDITABLE has already refused that case above.
    if (projekt && (projekt->pi_Flags & kWriteProtected)) {
      ShowMessageById(1584, RequesterBox::kOk);
      return false;
    }
  }
  if ((guards & DG_LOCK_SILENT) && IsDrawModeLocked(projekt)) return false;
  if ((guards & DG_STOPS_PLAYBACK) && PlaybackIsPlaying.load()) StopPlaybackAndSetCursor(projekt, false);
  return true;
}

bool IsDocDrawModeLocked(const CBex4Doc& doc) { return IsDrawModeLocked(doc.GetProjekt()); }

void ApplyDocUpdate(CBex4Doc& doc, const DocCommandRow& row, CCmdUI* cmdUI) {
  if (!cmdUI) return;
  ProjektInfo* projekt = doc.GetProjekt();
  // The lock is settled before the rule: with DU_LOCK even an On item is disabled, and a Custom
  // function is not called.
  if ((row.updateOptions & DU_LOCK) && IsDrawModeLocked(projekt)) {
    cmdUI->Enable(FALSE);
    return;
  }
  const bool rulesOn = (InitialSettings.flags & kFactorsUpdateRulesBit) || (row.updateOptions & DU_ALWAYS);
  // The rules settled in this switch act whether or not bit 0x80 is set; those left to the default
  // go on to the second switch.
  switch (row.update) {
    case DocUpdate::None:
    case DocUpdate::Empty:
      return;
    case DocUpdate::On:
      cmdUI->Enable(TRUE);
      return;
    case DocUpdate::Off:
      cmdUI->Enable(FALSE);
      return;
    case DocUpdate::Flag:
      cmdUI->Enable(TRUE);
      // A Flag row without a test shows unchecked.
      cmdUI->SetCheck(row.test && row.test(doc, cmdUI->m_nID) ? 1 : 0);
      return;
    case DocUpdate::Custom:
      if (row.custom) row.custom(doc, cmdUI);
      return;
    default:
      break;
  }
  // The rules below read the model; while the program flags word lacks the
  // bit they leave the item as it stands (enabled, since it has a handler).
  if (!rulesOn) return;
  bool on = false;
  switch (row.update) {
    case DocUpdate::Movie:
      on = projekt && projekt->pi_Type == PROJEKT_MOVIE;
      break;
    case DocUpdate::Range:
      on = projekt && projekt->pi_RangeInfo.ri_Left != projekt->pi_RangeInfo.ri_Right;
      break;
    case DocUpdate::RangeWrite:
      on = projekt && projekt->pi_RangeInfo.ri_Left != projekt->pi_RangeInfo.ri_Right &&
           !(projekt->pi_Flags & kWriteProtected);
      break;
    case DocUpdate::Media:
      // Write protection counts here only together with PCF_FILES; a protected project without
      // that bit still enables the item.
      on = projekt && projekt->pi_Type == PROJEKT_MEDIA && projekt->pi_Size > 0 &&
           !((projekt->pi_CreateFlags & PCF_FILES) && (projekt->pi_Flags & kWriteProtected));
      break;
    case DocUpdate::SelAudio:
      // A source with both sound and MIDI bits, such as kind 0x9, is left out here, though it
      // passes SelSound and SelMidi.
      on = AnySelected(projekt, [](uint32_t k) { return (k & kSourceSound) && !(k & kSourceMidi); });
      break;
    case DocUpdate::SelMidi:
      on = AnySelected(projekt, [](uint32_t k) { return (k & kSourceMidi) != 0; });
      break;
    case DocUpdate::SelPicture:
      on = AnySelected(projekt, [](uint32_t k) { return (k & kSourcePicture) != 0; });
      break;
    case DocUpdate::SelSound:
      on = AnySelected(projekt, [](uint32_t k) { return (k & kSourceSound) != 0; });
      break;
    case DocUpdate::CurVisual:
      // The row's test is asked only once the source has passed; without a test the source alone
      // decides.
      on = (SourceKind(GetCurrentObject(projekt)) & kSourceVisual) && (!row.test || row.test(doc, cmdUI->m_nID));
      break;
    default:
      return;
  }
  cmdUI->Enable(on ? TRUE : FALSE);
}
