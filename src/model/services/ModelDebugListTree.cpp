/*
 * Turns project data into plain text for the debug window: flat rows for the objects of one movie,
 * and a tree of lines for the projects in the two lists of SampleBase. The tree is built top down;
 * each step adds a line to its parent and hands the returned item to the steps below it. Lists are
 * walked through DebugEach, bounded by the counts stored beside them. The beginnings of several
 * node texts also serve as search keys for the dialog, so changing one means changing the search
 * as well.
 */
#include "model/services/ModelDebugListTree.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/memory/ProgramBase.h"
#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"

namespace {

// The attribute lets the compiler check calls with a literal format: parameter 1 is the format,
// the values start at parameter 2.
std::string DebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string DebugFormat(const char* format, ...) {
  // A longer line is cut to 1023 characters and still terminated, so long names or paths shorten
  // the text and do not overrun the buffer.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

unsigned long DebugAddress(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }
// The step through uint32_t prevents sign extension where unsigned long has 64 bits: -1 prints as
// ffffffff, not as sixteen f digits.
unsigned long DebugHex(int32_t v) { return static_cast<unsigned long>(static_cast<uint32_t>(v)); }

// A position in hexadecimal, decimal and as the active project's time text.
std::string DebugPositionText(ProjektInfo* fallback, int32_t position) {
  // The active project's time settings win, so positions from different projects read alike; the
  // passed project only steps in when none is active.
  ProjektInfo* active = shell::GetActiveProjekt();
  ProjectTimeInfo info = GetProjektTimeInfo(active ? active : fallback);
  char text[kTimeTextSize] = {};
  FormatPositionByTimeFormat(&info, position, text, 0, true);
  return text;
}

// The format must take an unsigned long, a long and a string, in this order. With "0x%08lx %09ld
// %s", position 44100 gives 0x0000ac44 000044100 and then the time text.
std::string DebugPositionLine(ProjektInfo* projekt, const char* format, int32_t position) {
  return DebugFormat(format, DebugHex(position), static_cast<long>(position), DebugPositionText(projekt, position).c_str());
}

// Calls f in list order until the node is null or count nodes are done, whichever comes first. The
// cast needs the MinNode at the very start of T. The successor is read after f returns, so f must
// not unlink or free its node.
template <typename T, typename F>
void DebugEach(MinList* list, int32_t count, F f) {
  MinNode* node = GetHead(list);
  for (int32_t i = 0; node && i < count; ++i, node = GetSucc(node)) f(reinterpret_cast<T*>(node));
}

void DebugObjectNode(DebugTreeItem* parent, ProjektInfo* projekt, PlayListEntry* o) {
  // SelectObject finds this line by "PLE", the address and the blank after it; the name is there
  // for the reader only.
  DebugTreeItem* node = parent->Add(DebugFormat("PLE 0x%08lx %s", DebugAddress(o), o->ple_Name));
  node->Add(DebugFormat("ple_SourceFileName    '%s'", o->ple_SourceFileName));
  node->Add(DebugFormat("ple_BPM               %.2lf", static_cast<double>(o->ple_BPM)));
  node->Add(DebugFormat("ple_Volume            %ld", static_cast<long>(o->ple_Volume)));
  node->Add(DebugFormat("ple_Transpose         %ld", static_cast<long>(o->ple_Transpose)));
  node->Add(DebugPositionLine(projekt, "ple_StartZeit         0x%08lx\t%09ld %s", o->ple_StartZeit));
  node->Add(DebugPositionLine(projekt, "ple_EndZeit           0x%08lx %09ld %s", o->ple_EndZeit));
  node->Add(DebugPositionLine(projekt, "ple_TempEndZeit       0x%08lx %09ld %s", o->ple_TempEndZeit));
  // The wide lines pad the member name to 22 columns, as the others do.
  auto wideLine = [&](const char* name, int32_t v) {
    // The hexadecimal field has 12 digits but still shows a 32-bit value: -1 gives 0x0000ffffffff
    // and, as the sign counts toward the width, -00000000001.
    node->Add(DebugFormat("%-22s0x%012lx %012ld %s", name, DebugHex(v), static_cast<long>(v),
                          DebugPositionText(projekt, v).c_str()));
  };
  wideLine("ple_StartSample", o->ple_StartSample);
  wideLine("ple_EndSample", o->ple_EndSample);
  wideLine("ple_OrigStartSample", o->ple_OrigStartSample);
  wideLine("ple_OrigEndSample", o->ple_OrigEndSample);
  wideLine("ple_StartOffset", o->ple_StartOffset);
  wideLine("ple_EndOffset", o->ple_EndOffset);
  // The first 32 bits of the effect data, shown beside its address; an object without such data
  // shows 0, and nothing is read through the null pointer.
  unsigned long firstWord = o->ple_pEffectData ? static_cast<unsigned long>(*static_cast<uint32_t*>(o->ple_pEffectData)) : 0;
  node->Add(DebugFormat("ple_pEffectData       0x%012lx %012lX", DebugAddress(o->ple_pEffectData), firstWord));
  node->Add(DebugFormat("ple_Loop              %ld", static_cast<long>(o->ple_Loop)));
  wideLine("ple_LoopStart", o->ple_LoopStart);
  wideLine("ple_LoopEnd", o->ple_LoopEnd);
  wideLine("ple_OrigLoopStart", o->ple_OrigLoopStart);
  wideLine("ple_OrigLoopEnd", o->ple_OrigLoopEnd);
  // The factor is worked out only for objects whose kind has the SF_FILE bit; others get no such
  // line.
  if (ObjectKind(o) & SF_FILE)
    node->Add(DebugFormat("ResaFacto             %f", static_cast<double>(GetPlayListEntryTempoFactor(o, 0, projekt))));
}

void DebugTrackNode(DebugTreeItem* parent, ProjektInfo* projekt, SampleInfo* track) {
  DebugTreeItem* node = parent->Add(DebugFormat("SI 0x%08lx %s", DebugAddress(track), track->si_TrackName));
  node->Add(track->si_TrackName);
  DebugTreeItem* properties = node->Add("SI Properties");
  properties->Add(DebugFormat("si_Extension.fsi_Name:      '%s'", track->si_Extension ? track->si_Extension->fsi_Name : ""));
  properties->Add(DebugFormat("si_Users:                   %d", track->si_Users));
  // The count stands after the list name, so the dialog can match this heading whatever the number
  // is.
  DebugTreeItem* objects = node->Add(DebugFormat("%s ( %ld )", "si_PlayListEntryList", static_cast<long>(track->si_PlayListEntries)));
  DebugEach<PlayListEntry>(&track->si_PlayListEntryList, track->si_PlayListEntries,
                           [&](PlayListEntry* o) { DebugObjectNode(objects, projekt, o); });
}

void DebugCursorLines(DebugTreeItem* parent, ProjektInfo* projekt, MarkerListEntry* m) {
  // SelectCursor matches this line up to the address, so the group, type and name columns can
  // change without touching the search.
  DebugTreeItem* line = parent->Add(DebugFormat("Cursor 0x%08lx GRP: %2d type:%-12s '%s'", DebugAddress(m), m->mle_Group,
                                                GetMarkerTypeName(m->mle_Type), m->mle_Name));
  line->Add(DebugPositionLine(projekt, "mle_StartSample 0x%08lx %09ld %s", m->mle_StartSample));
}

void DebugPropertyLines(DebugTreeItem* properties, ProjektInfo* p) {
  DebugTreeItem* pirv = properties->Add("PI PiRv");
  const PiRvRecord& r = p->pi_PiRv;
  pirv->Add(DebugFormat("pirv_Version:               %d", r.pirv_Version));
  pirv->Add(DebugFormat("pirv_BarMeasures:           %d/%d", r.pirv_BarMeasures[0], r.pirv_BarMeasures[1]));
  pirv->Add(DebugFormat("pirv_BG:                    $%02X, $%02X, $%02X", r.pirv_BG[0], r.pirv_BG[1], r.pirv_BG[2]));
  pirv->Add(DebugFormat("pirv_FG:                    $%02X, $%02X, $%02X", r.pirv_FG[0], r.pirv_FG[1], r.pirv_FG[2]));
  pirv->Add(DebugFormat("pirv_TsAlgoInfo:            %d", static_cast<int>(r.pirv_TsAlgoInfo)));
  pirv->Add(DebugFormat("pirv_BPM_Integer:           %d", r.pirv_BPM_Integer));
  pirv->Add(DebugFormat("pirv_BPM_Fraction:          %d", r.pirv_BPM_Fraction));
  pirv->Add(DebugFormat("pirv_BPM_Int_Patch_Krv:     %d", r.pirv_BPM_Int_Patch_Krv));
  pirv->Add(DebugFormat("pirv_BPM_Frc_Patch_Krv:     %d", r.pirv_BPM_Frc_Patch_Krv));
  pirv->Add(DebugFormat("pirv_BPM_Int_Patch_Auto:    %d", r.pirv_BPM_Int_Patch_Auto));
  pirv->Add(DebugFormat("pirv_BPM_Frc_Patch_Auto:    %d", r.pirv_BPM_Frc_Patch_Auto));
  DebugTreeItem* range = properties->Add("PI RangeInfo");
  range->Add(DebugPositionLine(p, "ri_Left:                    0x%08lx %09ld %s", p->pi_RangeInfo.ri_Left));
  range->Add(DebugPositionLine(p, "ri_Right:                   0x%08lx %09ld %s", p->pi_RangeInfo.ri_Right));
  properties->Add(DebugFormat("pi_FileName:                '%s'", p->pi_FileName));
  properties->Add(DebugFormat("pi_DirName:                 '%s'", p->pi_DirName));
  properties->Add(DebugFormat("pi_SourceFileName:          '%s'", p->pi_SourceFileName));
  properties->Add(DebugFormat("pi_OriginalFileNameForHDP:  '%s'", p->pi_OriginalFileNameForHDP));
  properties->Add(DebugFormat("pi_ParentVideoFilePath:     '%s'", p->pi_ParentVideoFilePath));
  properties->Add(DebugFormat("pi_RecordedAudioFilePath:   '%s'", p->pi_RecordedAudioFilePath));
  properties->Add(DebugFormat("pi_VolumeName:              '%s'", p->pi_VolumeName));
  properties->Add(DebugPositionLine(p, "pi_Size:                    0x%08lx %09ld %s", p->pi_Size));
  if (p->pi_Type == PROJEKT_MOVIE)
    properties->Add(DebugPositionLine(p, "EndOfLastObject:            0x%08lx %09ld %s", GetEndOfLastObject(p, true)));
  properties->Add(DebugFormat("pi_ShiftBits:               %d", p->pi_ShiftBits));
  properties->Add(DebugFormat("pi_Flags:                   %08lX", static_cast<unsigned long>(p->pi_Flags)));
  properties->Add(DebugFormat("pi_BPM:                     %.2lf", p->pi_BPM));
  properties->Add(DebugFormat("pi_BPMInitial:              %.2lf", p->pi_BPMInitial));
  properties->Add(DebugFormat("pi_BPMAdaptRealtime:        %.2lf", p->pi_BPMAdaptRealtime));
  properties->Add(DebugFormat("pi_BPMMultipleToVIP:        %.2lf", p->pi_BPMMultipleToVIP));
  properties->Add(DebugFormat("pi_BPMRaster:               %.2lf", static_cast<double>(p->pi_BPMRaster)));
  properties->Add(DebugFormat("pi_RasterOn:                %s", p->pi_RasterOn ? "TRUE" : "FALSE"));
  properties->Add(DebugFormat("pi_DrawMode:                %d", p->pi_DrawMode));
  properties->Add(DebugFormat("pi_Periods:                 %d", p->pi_Periods));
  properties->Add(DebugFormat("pi_Res:                     %3dx%3d", p->pi_Res[0], p->pi_Res[1]));
  properties->Add(DebugFormat("pi_AspectRatio:             %.3f", p->pi_AspectRatio));
  properties->Add(DebugFormat("pi_FrameRate:               %.2f", p->pi_FrameRate));
  properties->Add(DebugFormat("pi_BarMeasures:             %d/%d", p->pi_BarMeasures[0], p->pi_BarMeasures[1]));
  if (p->pi_Type == PROJEKT_MOVIE) {
    // The heading carries the total, so the list is walked twice: first to add up, then to write
    // the lines. A double keeps the fraction: 1536 prints as 1.5 KB.
    double total = 0;
    DebugEach<ProjektInfo>(&p->pi_MidiProjectList, p->pi_MidiProjects, [&](ProjektInfo* m) { total += m->pi_MidiArraySize; });
    DebugTreeItem* midi = properties->Add(DebugFormat("pi_MidiProjects ( %d, total %.1lf KB )", p->pi_MidiProjects, total / 1024));
    int index = 0;
    DebugEach<ProjektInfo>(&p->pi_MidiProjectList, p->pi_MidiProjects, [&](ProjektInfo* m) {
      midi->Add(DebugFormat("%03d: pi_FileName '%s', pi_MidiArraySize: %ld", ++index, m->pi_FileName,
                            static_cast<long>(m->pi_MidiArraySize)));
    });
  }
}

}  // namespace

// Children are held by unique_ptr, so a growing vector moves the pointers but not the items. The
// returned pointer therefore stays valid while siblings are added, until the parent's children are
// cleared.
DebugTreeItem* DebugTreeItem::Add(const std::string& line) {
  children.push_back(std::make_unique<DebugTreeItem>());
  children.back()->text = line;
  return children.back().get();
}

// After the properties, tracks and markers common to all projects comes a part that depends on the
// type: undo steps for a movie, DspMarkerEntry lines for a media project, nothing for other types.
void AppendProjektDebugNode(DebugTreeItem* parent, ProjektInfo* p) {
  DebugTreeItem* node = parent->Add(DebugFormat("PI 0x%08lx %s", DebugAddress(p), p->pi_FileName));
  DebugPropertyLines(node->Add("PI Properties"), p);
  DebugTreeItem* tracks = node->Add(DebugFormat("%s ( %d )", "pi_SampleInfoList", p->pi_SampleInfos));
  DebugEach<SampleInfo>(&p->pi_SampleInfoList, p->pi_SampleInfos, [&](SampleInfo* t) { DebugTrackNode(tracks, p, t); });
  DebugTreeItem* cursors = node->Add(DebugFormat("pi_CursorList ( %d )", p->pi_Cursors));
  DebugEach<MarkerListEntry>(&p->pi_CursorList, p->pi_Cursors, [&](MarkerListEntry* m) { DebugCursorLines(cursors, p, m); });
  if (p->pi_Type == PROJEKT_MOVIE) {
    DebugTreeItem* undo = node->Add(
        DebugFormat("pi_UndoPIList ( %d ) %s", p->pi_UndoProjekts, p->pi_UndoProjekts > 0 ? "newest first" : ""));
    // An undo step is itself a ProjektInfo and gets the same full node, with its own undo list if
    // it is a movie; the recursion ends where such a list is empty. The dialog does not find these
    // nodes, as it looks for projects directly under the list headings.
    DebugEach<ProjektInfo>(&p->pi_UndoProjektList, p->pi_UndoProjekts,
                           [&](ProjektInfo* step) { AppendProjektDebugNode(undo, step); });
  } else if (p->pi_Type == PROJEKT_MEDIA) {
    DebugTreeItem* dsp = node->Add(DebugFormat("pi_DspMarkerList ( %d )", p->pi_DspMarkers));
    DebugEach<DspMarkerEntry>(&p->pi_DspMarkerList, p->pi_DspMarkers, [&](DspMarkerEntry* d) {
      // Five letters and the terminator. Each flag has its fixed place and a dash marks a clear
      // one: DME_BAR and DME_QUARTER alone give --TQ-.
      char letters[6];
      std::snprintf(letters, sizeof(letters), "%c%c%c%c%c", (d->dme_Flags & DME_MARK_P) ? 'P' : '-',
                    (d->dme_Flags & DME_MARK_H) ? 'H' : '-', (d->dme_Flags & DME_BAR) ? 'T' : '-',
                    (d->dme_Flags & DME_QUARTER) ? 'Q' : '-', (d->dme_Flags & DME_MARK_B) ? 'B' : '-');
      dsp->Add(DebugFormat("DME 0x%08lx Type: %8s Status: %08lX Position: %8lu", DebugAddress(d), letters,
                           static_cast<unsigned long>(d->dme_Flags), static_cast<unsigned long>(d->dme_Position)));
    });
  }
}

std::vector<DebugListRow> BuildVIPObjectsListRows(ProjektInfo* projekt) {
  std::vector<DebugListRow> rows;
  if (!projekt) return rows;
  // Counts tracks from 0 and advances for a track without objects too, so it stays the track's
  // place in the list: tracks with 2, 0 and 1 objects give rows numbered 0, 0 and 2.
  int32_t index = 0;
  DebugEach<SampleInfo>(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, [&](SampleInfo* t) {
    DebugEach<PlayListEntry>(&t->si_PlayListEntryList, t->si_PlayListEntries, [&](PlayListEntry* o) {
      rows.push_back({DebugFormat("%s", o->ple_Name), DebugFormat("%d", o->ple_StartZeit),
                      DebugFormat("%d", o->ple_EndZeit), DebugFormat("%d", index)});
    });
    ++index;
  });
  return rows;
}

void BuildVIPObjectsListTree(DebugTreeItem* root) {
  // Frees the items of the previous build, so pointers to them, such as the tree view's item data,
  // must be out of use by now. With a null SampleBase the root stays empty.
  root->children.clear();
  if (!SampleBase) return;
  DebugTreeItem* sb = root->Add("SB");
  DebugTreeItem* media = sb->Add(DebugFormat("sb_ProjektList ( %ld )", static_cast<long>(SampleBase->sb_ProjektCount)));
  DebugEach<ProjektInfo>(&SampleBase->sb_ProjektList, SampleBase->sb_ProjektCount,
                         [&](ProjektInfo* p) { AppendProjektDebugNode(media, p); });
  DebugTreeItem* movies =
      sb->Add(DebugFormat("%s ( %ld )", "sb_PLProjektList", static_cast<long>(SampleBase->sb_PLProjektCount)));
  DebugEach<ProjektInfo>(&SampleBase->sb_PLProjektList, SampleBase->sb_PLProjektCount,
                         [&](ProjektInfo* p) { AppendProjektDebugNode(movies, p); });
}

// Compares addresses and does not read through the given pointer, so it can be asked about a
// project that is already gone. Null gives false, and so does a project found only in an undo or
// MIDI list.
bool IsProjektLoadedForDebugList(const ProjektInfo* projekt) {
  if (!projekt || !SampleBase) return false;
  bool found = false;
  // Once set, found stays set, as DebugEach has no early exit and goes on to the remaining nodes.
  auto look = [&](ProjektInfo* p) { found = found || p == projekt; };
  DebugEach<ProjektInfo>(&SampleBase->sb_ProjektList, SampleBase->sb_ProjektCount, look);
  DebugEach<ProjektInfo>(&SampleBase->sb_PLProjektList, SampleBase->sb_PLProjektCount, look);
  return found;
}
