// Capture, disc, export, online, explorer, settings and tool commands: the
// document's doors into the other parts of the program. Nearly all are
// forwards to the feature's registration point; the commands without effect
// show disabled, or as their own update rule says.
#include <array>
#include <string>
#include <vector>

#include "app/document/CBex4Doc.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "audio/preview/PreviewStates.h"
#include "core/memory/MinList.h"
#include "explorer/entry/ExplorerEntry.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "online/album/ExplorerSelectionUpload.h"
#include "online/album/KorvaZir.h"
#include "records/Marker.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/cache/FrameCacheSettingsDialog.h"

using namespace cmds;

namespace {

// 33111: new START and PLAY entries at the range bounds; existing ones stay.
void OnMarkersAtRange(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p || p->pi_RangeInfo.ri_Left == p->pi_RangeInfo.ri_Right) return;
  CursorPosition left{p->pi_RangeInfo.ri_Left, nullptr};
  CursorPosition right{p->pi_RangeInfo.ri_Right, nullptr};
  NewCursorEntry(p, MARKER_START, &left, nullptr);
  NewCursorEntry(p, MARKER_END, &right, nullptr);
  views::DrawMarkerInAllViews(p);
}

// 34291 and 34292: the burn screen with the disc maker's page for the movie,
// 34291 in its alternative start.
void OnBurnScreenForDocument(CBex4Doc&, UINT id) {
  if (CMainFrame* frame = GetMainFrame()) frame->ShowBurnScreenForDocument(id == 34291);
}

// The frame caches' hidden diagnostics: settings (34258), the cache monitor
// (34259), the cache benchmark (34270) and one run per copy method (34308).
void OnFrameCacheDiagnostics(CBex4Doc& doc, UINT id) {
  switch (id) {
    case kEditFrameCacheSettingsCommand: EditFrameCacheSettings(); break;
    case kShowFrameCacheWindowCommand: ShowFrameCacheWindow(); break;
    case kFrameCacheBenchmarkCommand: RunFrameCacheBenchmark(DocProjekt(doc), 0, 0); break;
    case kCopyMethodBenchmarkCommand: RunCopyMethodBenchmark(DocProjekt(doc)); break;
    default: break;
  }
}

// 35147: the mute mark of every selected sound or MIDI object.
void OnToggleObjectMute(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  bool changed = false;
  ForEachObject(p, [&](PlayListEntry* object, SampleInfo*, int32_t) {
    bool selected = (object->ple_Flags & PLE_SELECTED) || (object->ple_Flags2 & 0x2);
    if (!selected || !(ObjectKind(object) & kKindSoundOrMidi)) return;
    object->ple_Flags ^= PLE_MUTED;
    object->ple_Flags |= PLE_CHANGED;
    changed = true;
  });
  if (!changed) return;
  IncProjektChangeCount(p);
  views::RedrawProjektViews(p, 1);
}

// 33102: while a file preview plays in the arranger or the monitor the
// playing project is marked changed; otherwise the recorder explorer browses.
void OnExplorerBrowseOrMark(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  const uint32_t state = GetPreviewState();
  const bool previewing = state == PREVIEW_STATE_ARRANGER_PLAYBACK || state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING ||
                          state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING || state == PREVIEW_STATE_SMARTPREVIEW_RUNNING;
  if (p && previewing) {
    IncProjektChangeCount(p);
    return;
  }
  features::Run(FeatureArea::Explorer, id, p);
}

// 34280 and 34283: the explorer's selected files go to the online album
// (upload) or to its print service (order); the connector takes the files
// of the first kind it accepts and tells the user when it takes none. The
// menu holds the focus while it is open, so the command serves the
// explorer's selection wherever the focus was.
int MediaPoolServiceMode(UINT id) { return id == 34283 ? kZirModePrint : kZirModeAlbum; }

std::vector<std::string> MediaPoolSelection() {
  std::vector<std::string> files;
  ExplorerGetSelectedFiles(&files);
  return files;
}

void UploadMediaPoolSelection(CBex4Doc&, UINT id) { UploadExplorerFiles(MediaPoolServiceMode(id), MediaPoolSelection()); }

// Enabled when the service is there and takes a selected file; the album's
// also for a selection of no kind it takes, to say so. 35109 asks as 34280.
void CanUploadMediaPoolSelection(CBex4Doc&, CCmdUI* ui) {
  ui->Enable(CanUploadExplorerFiles(MediaPoolServiceMode(ui->m_nID), MediaPoolSelection()));
}

void UpdateAlwaysChecked(CBex4Doc&, CCmdUI* ui) { ui->SetCheck(1); }
void UpdateUnchecked(CBex4Doc&, CCmdUI* ui) { ui->SetCheck(0); }

// Export targets carry their index as the forward's argument.
void OnExportTarget(CBex4Doc& doc, UINT id) {
  intptr_t index = id == 34727 ? 56 : id == 33343 ? 39 : static_cast<intptr_t>(id) - 34845;
  features::Run(FeatureArea::Export, id, DocProjekt(doc), index);
}

template <FeatureArea A>
constexpr auto F = &Forward<A>;
template <FeatureArea A>
constexpr auto FU = &ForwardUpdate<A>;

constexpr FeatureArea kCapture = FeatureArea::Capture;
constexpr FeatureArea kRecorder = FeatureArea::Recorder;
constexpr FeatureArea kDisc = FeatureArea::Disc;
constexpr FeatureArea kExport = FeatureArea::Export;
constexpr FeatureArea kOnline = FeatureArea::Online;
constexpr FeatureArea kExplorer = FeatureArea::Explorer;
constexpr FeatureArea kSettings = FeatureArea::Settings;
constexpr FeatureArea kWizards = FeatureArea::Wizards;
constexpr FeatureArea kLayout = FeatureArea::Layout;
constexpr FeatureArea kMixer = FeatureArea::Mixer;
constexpr FeatureArea kArranger = FeatureArea::Arranger;

using U = DocUpdate;
constexpr uint32_t A = DU_ALWAYS;

#define JX_FORWARD(first, last, guards, area) {first, last, guards, F<area>, U::Custom, A, nullptr, FU<area>}
#define JX_EMPTY(first, last, rule) {first, last, DG_NONE, NoEffect, rule, DU_NONE, nullptr, nullptr}

const DocCommandRow kRows[] = {
    // Capture and recording.
    JX_FORWARD(33192, 0, DG_NONE, kCapture),
    JX_FORWARD(33311, 0, DG_NONE, kCapture),
    JX_FORWARD(33405, 0, DG_NONE, kCapture),
    JX_FORWARD(33419, 0, DG_NONE, kCapture),
    JX_FORWARD(35093, 0, DG_NONE, kCapture),
    JX_FORWARD(34175, 0, DG_NONE, kRecorder),
    JX_FORWARD(33049, 0, DG_NONE, kCapture),
    JX_FORWARD(34170, 0, DG_NONE, kCapture),
    {33343, 0, DG_NONE, OnExportTarget, U::Custom, A, nullptr, FU<kExport>},
    // Disc and burning.
    JX_FORWARD(33390, 0, DG_NONE, kDisc),
    JX_FORWARD(33404, 0, DG_NONE, kDisc),
    JX_FORWARD(34286, 34288, DG_NONE, kDisc),
    JX_FORWARD(34294, 34295, DG_NONE, kDisc),
    JX_FORWARD(33551, 0, DG_NONE, kDisc),
    JX_FORWARD(34179, 0, DG_STOPS_PLAYBACK, kDisc),
    JX_FORWARD(34180, 0, DG_NONE, kDisc),
    JX_FORWARD(33600, 33601, DG_NONE, kDisc),
    JX_FORWARD(33310, 0, DG_NONE, kSettings),
    JX_FORWARD(33087, 0, DG_NONE, kSettings),
    // Export targets.
    {34846, 34922, DG_NONE, OnExportTarget, U::Custom, A, nullptr, FU<kExport>},
    {34727, 0, DG_NONE, OnExportTarget, U::Custom, A, nullptr, FU<kExport>},
    // Online services.
    JX_FORWARD(34746, 34749, DG_NONE, kOnline),
    {34829, 0, DG_NONE, nullptr, U::Custom, A, nullptr, FU<kOnline>},
    JX_FORWARD(5818, 0, DG_NONE, kOnline),
    {34280, 0, DG_NONE, UploadMediaPoolSelection, U::Custom, A, nullptr, CanUploadMediaPoolSelection},
    JX_FORWARD(34281, 34282, DG_NONE, kOnline),
    {34283, 0, DG_NONE, UploadMediaPoolSelection, U::Custom, A, nullptr, CanUploadMediaPoolSelection},
    JX_FORWARD(34284, 34285, DG_NONE, kOnline),
    JX_FORWARD(34960, 0, DG_NONE, kOnline),
    JX_FORWARD(34972, 0, DG_NONE, kOnline),
    JX_FORWARD(35097, 0, DG_NONE, kOnline),
    JX_FORWARD(35094, 0, DG_NONE, kExplorer),
    JX_FORWARD(34408, 0, DG_NONE, kExplorer),
    JX_FORWARD(33328, 0, DG_NONE, kOnline),
    JX_FORWARD(35219, 0, DG_NONE, kOnline),
    {35109, 0, DG_NONE, NoEffect, U::Custom, A, nullptr, CanUploadMediaPoolSelection},
    // Explorer and media pool.
    JX_FORWARD(33388, 33389, DG_NONE, kExplorer),
    JX_FORWARD(33434, 33435, DG_NONE, kExplorer),
    JX_FORWARD(32828, 32829, DG_NONE, kExplorer),
    {33102, 0, DG_NONE, OnExplorerBrowseOrMark, U::None, DU_NONE, nullptr, nullptr},
    JX_FORWARD(34525, 0, DG_NONE, kExplorer),
    JX_FORWARD(34738, 0, DG_NONE, kExplorer),
    JX_FORWARD(34559, 34569, DG_NONE, kExplorer),
    JX_FORWARD(35194, 35204, DG_NONE, kExplorer),
    JX_FORWARD(34955, 0, DG_NONE, kExplorer),
    // Settings, information and diagnostics.
    JX_FORWARD(32980, 0, DG_NONE, kSettings),
    JX_FORWARD(33275, 0, DG_NONE, kSettings),
    JX_FORWARD(34290, 0, DG_NONE, kSettings),
    JX_FORWARD(33160, 0, DG_NONE, kSettings),
    JX_FORWARD(33109, 0, DG_NONE, kSettings),
    {33111, 0, DG_NONE, OnMarkersAtRange, U::Range, DU_NONE, nullptr, nullptr},
    {34291, 34292, DG_NONE, OnBurnScreenForDocument, U::None, DU_NONE, nullptr, nullptr},
    JX_FORWARD(34205, 0, DG_NONE, kSettings),
    {34258, 34259, DG_NONE, OnFrameCacheDiagnostics, U::On, DU_NONE, nullptr, nullptr},
    {34270, 0, DG_NONE, OnFrameCacheDiagnostics, U::On, DU_NONE, nullptr, nullptr},
    {34308, 0, DG_NONE, OnFrameCacheDiagnostics, U::On, DU_NONE, nullptr, nullptr},
    JX_FORWARD(33500, 0, DG_NONE, kSettings),
    JX_FORWARD(34507, 34508, DG_NONE, kMixer),
    {34978, 34979, DG_NONE, F<kArranger>, U::Custom, A, nullptr, &ForwardCheckUpdate<kArranger>},
    {35147, 0, DG_NONE, OnToggleObjectMute, U::Off, DU_NONE, nullptr, nullptr},
    JX_FORWARD(34379, 0, DG_NONE, kRecorder),
    // Wizards and outside programs.
    JX_FORWARD(34750, 0, DG_NONE, kWizards),
    JX_FORWARD(32827, 0, DG_HELP | DG_STOPS_PLAYBACK, kWizards),
    JX_FORWARD(34730, 0, DG_HELP | DG_STOPS_PLAYBACK, kWizards),
    JX_FORWARD(34178, 0, DG_NONE, kWizards),
    JX_FORWARD(34169, 0, DG_NONE, kWizards),
    JX_FORWARD(33211, 0, DG_NONE, kWizards),
    {33213, 0, DG_NONE, F<kWizards>, U::Custom, A, nullptr, &ForwardRuleUpdate<kWizards, U::SelPicture>},
    {35096, 0, DG_NONE, F<kWizards>, U::Custom, A, nullptr, &ForwardRuleUpdate<kWizards, U::SelPicture>},
    JX_FORWARD(34505, 0, DG_NONE, kWizards),
    // Commands without effect show disabled, unless they have an update rule
    // of their own that enables or checks them.
    JX_EMPTY(33374, 0, U::Off),
    {34664, 0, DG_NONE, NoEffect, U::Custom, A, nullptr, UpdateAlwaysChecked},
    JX_EMPTY(32826, 0, U::Off),
    {34200, 0, DG_NONE, NoEffect, U::Custom, A, nullptr, UpdateUnchecked},
    JX_EMPTY(34458, 34460, U::Off),
    JX_EMPTY(34725, 0, U::Off),
    JX_EMPTY(35212, 0, U::Off),
    JX_EMPTY(32783, 0, U::Off),
    JX_EMPTY(32824, 0, U::Off),
    JX_EMPTY(32830, 0, U::Off),
    JX_EMPTY(33080, 0, U::Off),
    JX_EMPTY(33161, 0, U::Off),
    JX_EMPTY(33187, 33189, U::Off),
    JX_EMPTY(33210, 0, U::Off),
    JX_EMPTY(33212, 0, U::Off),
    JX_EMPTY(33263, 0, U::Off),
    JX_EMPTY(33270, 0, U::Off),
    JX_EMPTY(33273, 0, U::Off),
    JX_EMPTY(33276, 33277, U::Off),
    JX_EMPTY(33307, 0, U::Off),
    JX_EMPTY(33308, 33309, U::On),
    JX_EMPTY(33315, 0, U::Off),
    JX_EMPTY(33317, 0, U::Off),
    JX_EMPTY(33325, 33326, U::Off),
    JX_EMPTY(33329, 0, U::Off),
    JX_EMPTY(33332, 33335, U::Off),
    JX_EMPTY(33336, 33337, U::Off),
    JX_EMPTY(33345, 0, U::Off),
    JX_EMPTY(33352, 33357, U::Off),
    JX_EMPTY(33358, 33364, U::Off),
    JX_EMPTY(33365, 0, U::Off),
    JX_EMPTY(33386, 0, U::Off),
    JX_EMPTY(33402, 0, U::Off),
    JX_EMPTY(33416, 33417, U::Off),
    JX_EMPTY(33422, 33424, U::Off),
    JX_EMPTY(33426, 0, U::Off),
    JX_EMPTY(33428, 33433, U::Off),
    JX_EMPTY(33437, 0, U::Off),
    JX_EMPTY(33465, 0, U::Off),
    JX_EMPTY(33467, 0, U::Off),
    JX_EMPTY(33473, 0, U::Off),
    JX_EMPTY(33476, 0, U::Off),
    JX_EMPTY(33488, 0, U::Off),
    JX_EMPTY(33492, 33493, U::Off),
    JX_EMPTY(33497, 0, U::Off),
    JX_EMPTY(33511, 0, U::Off),
    JX_EMPTY(33516, 0, U::Off),
    JX_EMPTY(33540, 0, U::Off),
    JX_EMPTY(33559, 33560, U::Off),
    JX_EMPTY(33562, 0, U::Off),
    JX_EMPTY(33579, 33580, U::Off),
    JX_EMPTY(33582, 0, U::Off),
    JX_EMPTY(33594, 0, U::Off),
    JX_EMPTY(33597, 33598, U::Off),
    JX_EMPTY(33602, 0, U::Off),
    JX_EMPTY(33673, 0, U::Off),
    JX_EMPTY(34182, 0, U::Off),
    JX_EMPTY(34184, 0, U::Off),
    JX_EMPTY(34206, 34207, U::Off),
    JX_EMPTY(34217, 0, U::Off),
    JX_EMPTY(34221, 0, U::Off),
    JX_EMPTY(34354, 0, U::Off),
    JX_EMPTY(34376, 0, U::Off),
    JX_EMPTY(34396, 0, U::Off),
    JX_EMPTY(34407, 0, U::Off),
    JX_EMPTY(34419, 0, U::Off),
    JX_EMPTY(34461, 0, U::Off),
    JX_EMPTY(34464, 0, U::Off),
    JX_EMPTY(34465, 0, U::Off),
    JX_EMPTY(34503, 0, U::Off),
    JX_EMPTY(34576, 34595, U::Off),
    JX_EMPTY(34641, 0, U::Off),
    JX_EMPTY(34648, 0, U::Off),
    JX_EMPTY(34698, 0, U::Off),
    JX_EMPTY(34699, 0, U::Off),
    JX_EMPTY(34710, 34711, U::Off),
    JX_EMPTY(34713, 34714, U::Off),
    JX_EMPTY(34718, 0, U::Off),
    JX_EMPTY(34723, 34724, U::Off),
    JX_EMPTY(34726, 0, U::Off),
    JX_EMPTY(34809, 0, U::Off),
    JX_EMPTY(34950, 34954, U::Off),
    JX_EMPTY(34997, 34998, U::Off),
    JX_EMPTY(35099, 35100, U::Off),
    JX_EMPTY(35148, 0, U::Off),
    JX_EMPTY(35181, 0, U::Off),
    JX_EMPTY(35186, 0, U::Off),
    JX_EMPTY(35188, 0, U::Off),
    JX_EMPTY(52040, 52239, U::Off),
    {5701, 0, DG_NONE, nullptr, U::On, DU_NONE, nullptr, nullptr},
};

#undef JX_FORWARD
#undef JX_EMPTY

}  // namespace

const DocCommandFamily kToolCommandFamily = {"tools", kRows, std::size(kRows)};
