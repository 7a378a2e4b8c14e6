// View, zoom, raster and layout commands: how a project is shown rather than
// what it holds. Scrolling and zooming belong to the arranger's views, the
// layout toggles to the main screen's layouts; the raster, the time format,
// the interface mode and the list of open movies are worked out here.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "app/document/CBex4Doc.h"
#include "app/document/DocumentHelpers.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "app/document/commands/ViewState.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "audio/playback/PlayUnitOps.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "monitor/graphics/CGraphics.h"
#include "audio/preview/TransportCommands.h"
#include "audio/preview/PreviewServices.h"
#include "core/memory/MinList.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "video/geometry/AspectRatio.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

using namespace cmds;

namespace {


// ---------------------------------------------------------------- zoom

// The zoom presets give the arranger a number of video frames per cell.
int32_t FramesOfZoomPreset(ProjektInfo* p, UINT id) {
  // Without a project the rate is 0, so the presets that depend on it give 0, which
  // ZoomToFrameCount turns away.
  double rate = p ? p->pi_FrameRate : 0.0;
  switch (id) {
    case 33384: return 1;
    case 33366: return 5;
    // The cast cuts the fraction off: at 29.97 frames per second this preset gives 29 frames and
    // the ten-second one 299.
    case 33367: return static_cast<int32_t>(rate * 1);
    case 33251: return static_cast<int32_t>(rate * 10);
    case 33252: return static_cast<int32_t>(rate * 60);
    case 33253: return static_cast<int32_t>(rate * 600);
    default: return 0;
  }
}

// Width of an object's thumbnail in a track of the view's height: the
// height less the title band, at the object's display aspect; 0 without a
// picture.
int32_t ObjectThumbnailWidth(PlayListEntry* object, const SampleInfoView& view) {
  // The early returns of 0 are neutral to the caller, which takes the maximum over the objects'
  // widths.
  const SampleInfo* source = object->ple_SourceSample;
  if (!source || !(source->si_Kind & (SF_VIDEO | SF_PICTURE))) return 0;
  const double aspect = GetPLEDisplayAspectRatio(object);
  // Written as a negated comparison so that a NaN aspect is turned away along with zero and
  // negative ones.
  if (!(aspect > 0.0)) return 0;
  // With 90 pixels left under the title band and an aspect of 16:9 this gives 160 + 1 = 161. A
  // view lower than the band gives a negative product, which the caller's maximum drops.
  return static_cast<int32_t>(std::lround((view.siv_Height - kTitleBandHeight) * aspect)) + 1;
}

// The active view zoomed so that each cell of its width, as wide as the
// wider of a time label and an object thumbnail, shows the frames.
void ZoomToFrameCount(ProjektInfo* p, int32_t frames) {
  // The frame rate must be above 0 because it is a divisor below. The first track stands for the
  // whole view's visible span and width.
  SampleInfo* first = p ? FirstTrack(p) : nullptr;
  if (!first || frames <= 0 || !(p->pi_FrameRate > 0.0)) return;
  const SampleInfoView& view = first->si_View[p->pi_ActiveView];
  if (view.siv_Width <= 0) return;
  // Milliseconds shown by one cell: 5 frames at 25 frames per second are 200.
  const double duration = 1000.0 / p->pi_FrameRate * frames;
  int32_t thumbnail = 0;
  // Objects on every track count, in view or not, each with the height of its own track, so the
  // widest thumbnail of the project sets the cell.
  for (SampleInfo* track : TracksOf(p))
    for (PlayListEntry* object : ObjectsOf(track))
      thumbnail = std::max(thumbnail, ObjectThumbnailWidth(object, track->si_View[p->pi_ActiveView]));
  // The label a cell would carry: in the middle of the view, or at the start
  // marker when that is in sight, half a cell on.
  int32_t at = view.siv_StartSample + (view.siv_EndSample - view.siv_StartSample) / 2;
  // The left range bound serves as the start marker. Outside the visible span it is ignored and
  // the middle of the view stays.
  const int32_t marker = p->pi_RangeInfo.ri_Left;
  if (marker >= view.siv_StartSample && marker <= view.siv_EndSample) at = marker;
  // Dividing by 2000 halves the cell and turns milliseconds into seconds; pi_Periods, the samples
  // per second, makes samples of it. A cell of 200 ms at 48000 moves the position on by 4800
  // samples.
  at += static_cast<int32_t>(duration / 2000.0 * p->pi_Periods);
  // The buffer is larger than the time text because a digit is appended to the label before it is
  // measured.
  char label[kTimeTextSize + 2] = {};
  const ProjectTimeInfo time = GetProjektTimeInfo(p);
  FormatPositionByTimeFormat(&time, at, label, 0, false);
  // The extra digit only widens the measured text, which keeps neighbouring labels apart; the
  // label itself is not drawn here.
  std::strcat(label, "0");
  const int32_t cell = std::max(thumbnail, GetTextWidth(nullptr, label));
  if (cell <= 0) return;
  // The number of cells that fit, times the duration of one, less a millisecond. A view 1000
  // pixels wide with cells of 100 and 200 ms each gives 10 * 200 - 1 = 1999 ms, passed on as 1.999
  // seconds.
  const double zoom = duration * (static_cast<double>(view.siv_Width) / cell) - 1.0;
  if (zoom > 0.0) ZoomToSeconds(p, zoom * 0.001, true);
}

// An id without a preset gives 0 frames and leaves the zoom as it is.
void OnZoomPreset(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  ZoomToFrameCount(p, FramesOfZoomPreset(p, id));
}

// Serves 33366 alone; the other presets have no update rule. The comparison is strict, so a movie
// at exactly 10 frames per second has the item disabled.
void UpdateZoom5Frames(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(p && p->pi_FrameRate > 10.0);
}

void OnZoomWhole(CBex4Doc& doc, UINT) { ZoomToWholeProjekt(DocProjekt(doc), true); }

// Scrolling and zooming of the active view; a locked draw mode's window
// scrolls itself.
void OnScrollZoom(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  switch (id) {
    case 32959: ScrollToMovieStart(p); break;
    case 32969: ScrollToMovieEnd(p); break;
    // Only these four sideways steps are offered to the arranger feature first. When it does not
    // take the command, the active view scrolls as in any other draw mode.
    case 32960: case 32961: case 32967: case 32968: {
      if (IsDrawModeLocked(p) && features::Run(FeatureArea::Arranger, id, p)) return;
      // Negative percentages go back and positive ones forward, by half a view or a whole one.
      const double percent = id == 32960 ? -100 : id == 32961 ? -50 : id == 32967 ? 50 : 100;
      // SCROLL_GROW goes with forward steps only; backward ones pass no flag.
      ScrollActiveViewByPercent(p, percent, percent > 0 ? SCROLL_GROW : 0);
      break;
    }
    case 32964: case 33255: ScrollActiveViewToCursor(p, true); break;
    case 32962: ZoomToSamplePerPixel(p); break;
    case 32963: ZoomInActiveView(p, true); break;
    case 32965: ZoomOutActiveView(p, true); break;
    case 33383: ZoomToMovieContent(p, true); break;
    case 34732: ScrollViewUp(p, 1, 0); break;
    case 34733: ScrollViewDown(p, 1, 0); break;
    default: break;
  }
}

// Range moves: forward ones clamp at the movie's end; backward ones stop at
// its start and redraw the markers.
struct RangeMove {
  // The direction picks the function that does the move; mode and step are handed to it unchanged.
  UINT id;
  bool backward;
  int32_t mode, step;
};
// Mode 0 is the one that uses a step, of 1 or 20, and its sign must agree with the backward field.
// The other modes pass 0. Mode 7 exists forward only.
constexpr RangeMove kRangeMoves[] = {
    {32976, false, 0, 1}, {33113, false, 0, 20}, {32975, true, 0, -1}, {33112, true, 0, -20},
    {33091, false, 3, 0}, {33090, true, 3, 0},   {32971, false, 5, 0}, {32970, true, 5, 0},
    {32974, false, 6, 0}, {32973, true, 6, 0},   {32972, false, 7, 0},
};

void OnMoveRange(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  // The first row with the id decides and ends the search; an id missing from the table does
  // nothing, so a new range command needs an entry here as well as a command row.
  for (const RangeMove& m : kRangeMoves) {
    if (m.id != id) continue;
    if (!m.backward) {
      MoveRangeInfo(p, m.mode, m.step);
      return;
    }
    // The markers are redrawn explicitly on this path only, after the shift, so that they show the
    // new bounds.
    ShiftRangeInfo(p, m.mode, m.step);
    views::DrawMarkerInAllViews(p);
    return;
  }
}

// The video monitor shown or hidden: as a window of the main screen's
// layout it leaves or joins the layout; otherwise its window alone.
void OnToggleMonitor(CBex4Doc&, UINT) {
  CGraphics* monitor = GetVideoMonitor();
  if (!monitor || !monitor->GetSafeHwnd()) return;
  // The cast tells whether the monitor is a layout window at all. Both that and a layout manager
  // are needed; if either is missing, plain showing and hiding below takes over.
  if (auto* window = dynamic_cast<CLayoutWnd*>(monitor); window && GetLayoutWndManager()) {
    window->ToggleLayoutVisibility();
    return;
  }
  monitor->ShowWindow(monitor->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

// Only 34214 has this update rule; 33474 and 34269 run the same toggle without a check mark. The
// check follows the layout's mask, not the visibility of the window itself.
void UpdateMonitorInLayout(CBex4Doc&, CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck((GetCurrentLayoutMask() & LAYOUT_WINDOW_VISIBLE_VIDEO) != 0);
}

// The scene overview maximised (34737): from an embedded layout the
// arranger's own layout takes the main screen; reducing it (34740) brings
// back the layout it came from.
void OnOverviewSize(CBex4Doc&, UINT id) {
  // Outside an embedded layout both commands are ignored.
  if (!(GetCurrentLayoutFlags() & LAYOUT_OPT_EMBEDDED)) return;
  if (id == 34737) {
    if (GetCurrentLayoutId() == LAYOUT_NUM_MAX_ARRANGER) return;  // already: keep the layout to come back to
    // The current layout must be stored before the switch, since afterwards the current id is the
    // arranger's own layout and the way back would be lost.
    SetStoredLayoutId(GetCurrentLayoutId());
    // The maximised mark is set only when the switch succeeded, so a refused switch leaves it as
    // it was.
    if (SwitchToLayout(LAYOUT_NUM_MAX_ARRANGER)) ViewCommandState().overviewMaximized = 1;
    return;
  }
  // Reducing acts only from the arranger's layout; elsewhere the stored id may belong to an
  // earlier visit.
  if (GetCurrentLayoutId() != LAYOUT_NUM_MAX_ARRANGER) return;
  SwitchToLayout(GetStoredLayoutId());
  ViewCommandState().overviewMaximized = 0;
}

// Each button shows only while it can act: maximise outside the
// arranger's layout, reduce inside it.
void UpdateOverviewSize(CBex4Doc&, CCmdUI* ui) {
  ui->Enable(TRUE);
  const bool maximized = GetCurrentLayoutId() == LAYOUT_NUM_MAX_ARRANGER;
  // The comparison works as an exclusive or. In a normal layout 34737 gives true != false, shown,
  // and 34740 gives false != false, hidden; in the arranger's layout both turn round.
  const bool shown = (ui->m_nID == 34737) != maximized;
  // m_pOther is set when the update is for a control rather than a menu item, so menu items are
  // left visible.
  if (ui->m_pOther && ui->m_pOther->GetSafeHwnd()) ::ShowWindow(ui->m_pOther->GetSafeHwnd(), shown ? SW_SHOW : SW_HIDE);
}

// Every open movie shown afresh; then the play units are closed and the
// active movie's view is repainted.
void OnOptimizeTimeline(CBex4Doc&, UINT) {
  // The list ends at a node without a successor, which is no project and must not be cast. The
  // casts rely on the list node lying at the start of ProjektInfo. Projects not open in a view are
  // passed over.
  if (SampleBase)
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
      if (IsProjektOpenInView(reinterpret_cast<ProjektInfo*>(node))) ResetProjektDisplay(reinterpret_cast<ProjektInfo*>(node));
  CloseAllPlayUnits();
  if (ProjektInfo* active = shell::GetActiveProjekt()) views::RedrawProjektViews(active, 1);
}

// The draw mode's window zooms by itself when it can.
void OnZoomButtons(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  // Only the horizontal pair is offered to the arranger feature, whatever the draw mode; if it
  // declines, the view zooms below. The vertical pair goes straight to the view.
  if ((id == 34596 || id == 34597) && features::Run(FeatureArea::Arranger, id, p)) return;
  if (id == 34596) ZoomInActiveView(p, true);
  if (id == 34597) ZoomOutActiveView(p, true);
  if (id == 34598) VerticalZoomIn(p);
  if (id == 34599) VerticalZoomOut(p);
}

// A locked draw mode disables the command even when the monitor feature could run it.
void UpdateOverview(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(!IsDrawModeLocked(p) && features::CanRun(FeatureArea::Monitor, ui->m_nID, p));
  ui->SetCheck(0);
}

// ---------------------------------------------------------------- raster

// Raster values of the choices 0 to 6 (1 beat to 1/16).
constexpr int32_t kRasterValues[7] = {1, 2, 4, 6, 8, 12, 16};

// The project's raster fields must be set before this call, because the length is worked out from
// them. Choice 7 is one video frame: 48000 samples per second at 25 frames give 1920. When no
// length can be worked out the former one stays, but the views are redrawn all the same.
void FinishRasterChange(ProjektInfo* p, int32_t index) {
  if (index == 7 && p->pi_FrameRate > 0)
    p->pi_RasterLength = p->pi_Periods / p->pi_FrameRate;
  else if (std::optional<double> length = views::RasterLengthInSamples(p, -1))
    p->pi_RasterLength = *length;
  views::RedrawProjektViews(p, 1);
}

// The format is set in a copy of the project's time data, and only the resulting format is written
// back; other changes to the copy are dropped.
void SetTimeFormatValue(ProjektInfo* p, int32_t code) {
  ProjectTimeInfo info = GetProjektTimeInfo(p);
  SetTimeFormatField(&info, code);
  p->pi_TimeFormat = info.timeFormat;
}

void OnRasterOff(CBex4Doc& doc, UINT) {
  if (ProjektInfo* p = DocProjekt(doc)) {
    p->pi_RasterOn = 0;
    views::RedrawProjektViews(p, 1);
  }
}

void OnRasterOn(CBex4Doc& doc, UINT) {
  if (ProjektInfo* p = DocProjekt(doc)) {
    p->pi_RasterOn = 1;
    views::RedrawProjektViews(p, 1);
  }
}

void OnRasterToggle(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  p->pi_RasterOn = p->pi_RasterOn ? 0 : 1;
  // The new state is stored either way; without the grid switch the repaint is left out.
  if (p->pi_GridSwitch) views::RedrawProjektViews(p, 1);
}

// Without a project both this item and its counterpart for the raster on are unchecked.
void UpdateRasterOff(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->SetCheck(p && !p->pi_RasterOn);
}

void UpdateRasterOn(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->SetCheck(p && p->pi_RasterOn);
}

void OnRasterMenu(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  // The menu's ids run parallel to the raster choices: 35157 is choice 0, 35164 choice 7. The
  // subtraction may leave the table's range, so the table is read only inside the first branch.
  int32_t index = static_cast<int32_t>(id) - 35157;
  if (id >= 35157 && id <= 35163) {
    // For example, 35160 gives index 3 and thus a division of 6.
    p->pi_RasterDivision = kRasterValues[index];
    p->pi_RasterKind = 2;
    p->pi_RasterOn = 1;
    p->pi_GridSwitch = 1;
    SetTimeFormatValue(p, 6);
  } else if (id == 35164) {
    p->pi_RasterKind = 2;
    p->pi_RasterOn = 1;
    p->pi_GridSwitch = 1;
    SetTimeFormatValue(p, 13);
  } else if (id == 35166) {
    // This item flips the raster but keeps its kind and division, so switching on again returns to
    // the former choice. Index 9 stands for off.
    p->pi_RasterOn = p->pi_RasterOn ? 0 : 1;
    index = p->pi_RasterOn ? RasterChoiceIndex(p) : 9;
  } else {
    // The remaining ids of the row, 35165 and 35167 to 35172, share this branch and differ only in
    // the index passed on below.
    p->pi_RasterKind = 1;
    p->pi_RasterOn = 1;
    p->pi_GridSwitch = 1;
    SetTimeFormatValue(p, 13);
  }
  // This comes after the branches because the raster length depends on the kind and division they
  // set.
  FinishRasterChange(p, index);
  // The raster text takes -1 for off, where the menu's own index is 9.
  UpdateRasterText(p, index == 9 ? -1 : index);
  // The branches may have changed the time format, so the position display is written again at the
  // left range bound.
  UpdatePlayPositionDisplay(p, p->pi_RangeInfo.ri_Left, false);
}

void UpdateRasterMenu(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(TRUE);
  // The same offset as in the handler: 35160 is checked while the raster choice is 3.
  ui->SetCheck(p && RasterChoiceIndex(p) == static_cast<int32_t>(ui->m_nID) - 35157);
}

// The next or previous raster choice of the playing project.
void OnRasterStep(CBex4Doc&, UINT id) {
  // Works on the current project, which need not be the one of the document that got the command.
  ProjektInfo* p = GetCurrentProject();
  if (!p) return;
  int32_t choice = RasterChoiceIndex(p);
  // Stepping stays within choices 0 to 8, so it never reaches 9, the index for off. At either end
  // the command does nothing.
  if (id == 33185 && choice < 8) SetRasterType(p, choice + 1);
  if (id == 33186 && choice > 0) SetRasterType(p, choice - 1);
}

// The code given to the setter and the format found in the project afterwards can differ, so both
// are kept.
struct TimeFormatCommand {
  UINT id;
  int32_t code;    // set by the command
  int32_t check;   // the format that checks the item
  double rate;     // with format 3: the frame rate that checks it
};
// Codes 12, 13 and 16 all end as format 3 and are told apart by the frame rate alone. A rate of 0
// means the rate does not matter, and a check of -1 marks a command that is never checked.
constexpr TimeFormatCommand kTimeFormats[] = {
    {33041, 1, 1, 0}, {33042, 2, 2, 0}, {33046, 6, 6, 0}, {33043, 12, 3, 24.0},
    {33044, 13, 3, 25.0}, {33045, 16, 3, 30.0}, {33595, 20, -1, 0},
};

const TimeFormatCommand* FindTimeFormat(UINT id) {
  for (const TimeFormatCommand& row : kTimeFormats)
    if (row.id == id) return &row;
  return nullptr;
}

void OnTimeFormat(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  const TimeFormatCommand* row = FindTimeFormat(id);
  if (!p || !row) return;
  // The format goes through a copy of the time data, as for the raster, but with the setter for a
  // user's choice of format; only the format is taken back.
  ProjectTimeInfo info = GetProjektTimeInfo(p);
  SetProjectTimeFormat(&info, row->code);
  p->pi_TimeFormat = info.timeFormat;
  views::RedrawProjektViews(p, 1);
}

void UpdateTimeFormat(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  const TimeFormatCommand* row = FindTimeFormat(ui->m_nID);
  // An item without a checking format returns before its check mark is touched.
  if (!p || !row || row->check < 0) return;
  // The rates are compared exactly: at 29.97 frames per second format 3 does not check 33045,
  // which asks for 30.
  bool on = p->pi_TimeFormat == row->check && (row->rate == 0 || p->pi_FrameRate == row->rate);
  ui->SetCheck(on);
}

// ---------------------------------------------------------------- interface and layout

void OnInterfaceMode(CBex4Doc& doc, UINT) {
  if (IsAlternateInterfaceMode())
    SwitchToDefaultInterfaceMode();
  else
    SwitchToAlternateInterfaceMode();
  (void)doc;
}

// 34734: the first draw mode shown by the multi-line storyboard, 34735 the
// first shown by the single-line storyboard, 34736 draw mode 0 (the timeline).
int32_t DrawModeOfCommand(UINT id) {
  if (id == 34736) return 0;
  // The result can be negative; UpdateDrawMode allows for that and leaves such an item unchecked.
  return FindDrawModeWithHighFlag(id == 34734 ? kDrawModeOverviewFlag : kDrawModeExtendedFlag);
}

void OnSwitchDrawMode(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  SwitchDrawMode(p, DrawModeOfCommand(id));
  // Back in the timeline the markers are drawn again, for the active project rather than the
  // document's.
  if (id == 34736) views::DrawMarkerInAllViews(shell::GetActiveProjekt());
}

void UpdateDrawMode(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  int32_t mode = DrawModeOfCommand(ui->m_nID);
  ui->Enable(TRUE);
  ui->SetCheck(p && mode >= 0 && p->pi_DrawMode == mode);
}

// The movie's view switches between the timeline and its storyboard (its
// own storyboard command).
void OnSimpleObjects(CBex4Doc& doc, UINT) {
  // Only the first arranger view with a window gets the command. Going on to further views would
  // switch the mode once for each of them.
  POSITION pos = doc.GetFirstViewPosition();
  while (pos)
    if (auto* view = dynamic_cast<CBex4View*>(doc.GetNextView(pos)); view && view->GetSafeHwnd()) {
      view->SendMessage(WM_COMMAND, ID_VIEW_STORYBOARD_MODE, 0);
      return;
    }
}

void UpdateSimpleObjects(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(p != nullptr);
  // Checked while the timeline, draw mode 0, is shown, not while the storyboard is.
  ui->SetCheck(p && p->pi_DrawMode == 0);
}

constexpr uint32_t kPlaySwitchReverse = 0x10;  // pi_PlaySwitches
constexpr uint32_t kProjektFlag400 = 0x400;     // pi_Flags

void OnTogglePlaySwitch(CBex4Doc& doc, UINT) {
  if (ProjektInfo* p = DocProjekt(doc)) p->pi_PlaySwitches ^= kPlaySwitchReverse;
}

// This switch only goes on: once it is 1 the update rule disables the item. The state is not kept
// in the project, so setting it for one movie disables the item for the others too.
void OnSetMovieSwitch(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (p && p->pi_Type == PROJEKT_MOVIE) ViewCommandState().movieSwitch = 1;
}

void UpdateMovieSwitch(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(p && p->pi_Type == PROJEKT_MOVIE && ViewCommandState().movieSwitch == 0);
}

void OnToggleProgramFlag8(CBex4Doc&, UINT) { InitialSettings.flags ^= 0x8; }
void UpdateProgramFlag8(CBex4Doc&, CCmdUI* ui) { ui->SetCheck((InitialSettings.flags & 0x8) != 0); }

// The setting belongs to the program and flips even without a project; the redraw makes the
// monitor show the change at once.
void OnToggleMonitorTime(CBex4Doc& doc, UINT) {
  InitialSettings.timeWindowFlags ^= 0x1;
  if (ProjektInfo* p = DocProjekt(doc)) videoengine::RedrawFrameAtPlayCursor(p);
}
void UpdateMonitorTime(CBex4Doc&, CCmdUI* ui) { ui->SetCheck((InitialSettings.timeWindowFlags & 0x1) != 0); }

// The flag must flip before the markers are drawn, so that the drawing sees the new state.
void OnToggleMarkerDisplay(CBex4Doc& doc, UINT) {
  ProgramSettings.Flags2 ^= 0x40;
  views::DrawMarkerInAllViews(DocProjekt(doc));
}

void OnToggleExplorerFlag(CBex4Doc&, UINT) { ViewCommandState().explorerFlags ^= 0x4; }
void UpdateExplorerFlag(CBex4Doc&, CCmdUI* ui) {
  ui->Enable(TRUE);
  // The sense is inverted: the set bit clears the mark, and the clear bit gives state 2, which MFC
  // shows as indeterminate rather than as a plain check.
  ui->SetCheck((ViewCommandState().explorerFlags & 0x4) ? 0 : 2);
}

void OnToggleProjektFlag(CBex4Doc& doc, UINT) {
  if (ProjektInfo* p = DocProjekt(doc)) p->pi_Flags ^= kProjektFlag400;
}
void UpdateProjektFlag(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(TRUE);
  ui->SetCheck(p && (p->pi_Flags & kProjektFlag400));
}

// ---------------------------------------------------------------- the list of open movies

void OnActivateMovie(CBex4Doc&, UINT id) {
  // The row's ids 32854 to 32953 become positions 0 to 99 in the list. A position without a movie
  // gives null and nothing is activated.
  ProjektInfo* p = OpenMovieAt(static_cast<int32_t>(id) - 32854, true);
  if (p) shell::ActivateProjektWindow(p);
}

void UpdateMovieItem(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = OpenMovieAt(static_cast<int32_t>(ui->m_nID) - 32854, false);
  ui->Enable(TRUE);
  ui->SetCheck(p && p == DocProjekt(doc));
}

// Ids 65280 to 65535 become positions 0 to 255. The row has no handler, so this table only keeps
// the check mark, which goes to the mixer's project instead of the document's.
void UpdateMixerMovieItem(CBex4Doc&, CCmdUI* ui) {
  ProjektInfo* p = OpenMovieInWindowAt(static_cast<int32_t>(ui->m_nID) - 65280);
  ui->SetCheck(p && p == preview::GetMixerProject());
}

constexpr auto kArranger = &Forward<FeatureArea::Arranger>;
constexpr auto kArrangerUpdate = &ForwardUpdate<FeatureArea::Arranger>;
constexpr auto kMonitor = &Forward<FeatureArea::Monitor>;
constexpr auto kMonitorUpdate = &ForwardUpdate<FeatureArea::Monitor>;
constexpr auto kLayout = &Forward<FeatureArea::Layout>;
constexpr auto kLayoutUpdate = &ForwardUpdate<FeatureArea::Layout>;

using U = DocUpdate;
constexpr uint32_t A = DU_ALWAYS;

// A last id of 0 makes a row for a single command. Handlers get the id and choose by it, so a new
// case in a handler takes effect only if a row covers its id. Rows with a custom rule carry
// DU_ALWAYS and an update function; the others carry neither.
const DocCommandRow kRows[] = {
    {32966, 0, DG_NONE, OnZoomWhole, U::None, DU_NONE, nullptr, nullptr},
    // Scrolling and zooming of the active view.
    {32959, 32965, DG_NONE, OnScrollZoom, U::None, DU_NONE, nullptr, nullptr},
    {32967, 32969, DG_NONE, OnScrollZoom, U::None, DU_NONE, nullptr, nullptr},
    {34596, 34599, DG_NONE, OnZoomButtons, U::None, DU_NONE, nullptr, nullptr},
    {34732, 34733, DG_NONE, OnScrollZoom, U::None, DU_NONE, nullptr, nullptr},
    {33384, 0, DG_NONE, OnZoomPreset, U::None, DU_NONE, nullptr, nullptr},
    {33366, 0, DG_NONE, OnZoomPreset, U::Custom, A, nullptr, UpdateZoom5Frames},
    {33367, 0, DG_NONE, OnZoomPreset, U::None, DU_NONE, nullptr, nullptr},
    {33251, 33253, DG_NONE, OnZoomPreset, U::None, DU_NONE, nullptr, nullptr},
    {33255, 0, DG_NONE, OnScrollZoom, U::None, DU_NONE, nullptr, nullptr},
    {33383, 0, DG_NONE, OnScrollZoom, U::None, DU_NONE, nullptr, nullptr},
    {33385, 0, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
    {33122, 0, DG_HELP | DG_STOPS_PLAYBACK, OnOptimizeTimeline, U::None, DU_NONE, nullptr, nullptr},
    {33314, 0, DG_NONE, kMonitor, U::Custom, A, nullptr, UpdateOverview},
    {32970, 32976, DG_NONE, OnMoveRange, U::None, DU_NONE, nullptr, nullptr},
    {33112, 33113, DG_NONE, OnMoveRange, U::None, DU_NONE, nullptr, nullptr},
    {33090, 33091, DG_NONE, OnMoveRange, U::None, DU_NONE, nullptr, nullptr},
    // Raster and time format.
    {33061, 0, DG_NONE, OnRasterOff, U::Custom, A, nullptr, UpdateRasterOff},
    {33181, 0, DG_NONE, OnRasterOff, U::None, DU_NONE, nullptr, nullptr},
    {33106, 0, DG_NONE, OnRasterOn, U::Custom, A, nullptr, UpdateRasterOn},
    {33107, 0, DG_NONE, OnRasterToggle, U::Custom, A, nullptr, UpdateRasterOn},
    {35157, 35172, DG_NONE, OnRasterMenu, U::Custom, A, nullptr, UpdateRasterMenu},
    {33185, 33186, DG_NONE, OnRasterStep, U::None, DU_NONE, nullptr, nullptr},
    {33041, 33046, DG_NONE, OnTimeFormat, U::Custom, A, nullptr, UpdateTimeFormat},
    {33595, 0, DG_NONE, OnTimeFormat, U::None, DU_NONE, nullptr, nullptr},
    // Interface and layout.
    {33475, 0, DG_NONE, OnInterfaceMode, U::None, DU_NONE, nullptr, nullptr},
    {34734, 34736, DG_NONE, OnSwitchDrawMode, U::Custom, A, nullptr, UpdateDrawMode},
    {33466, 0, DG_NONE, OnSimpleObjects, U::Custom, A, nullptr, UpdateSimpleObjects},
    {33474, 0, DG_NONE, OnToggleMonitor, U::None, DU_NONE, nullptr, nullptr},
    {34214, 0, DG_NONE, OnToggleMonitor, U::Custom, A, nullptr, UpdateMonitorInLayout},
    {34269, 0, DG_NONE, OnToggleMonitor, U::None, DU_NONE, nullptr, nullptr},
    {33320, 33321, DG_NONE, kLayout, U::Custom, A, nullptr, kLayoutUpdate},
    {34737, 0, DG_NONE, OnOverviewSize, U::Custom, A, nullptr, UpdateOverviewSize},
    {34740, 0, DG_NONE, OnOverviewSize, U::Custom, A, nullptr, UpdateOverviewSize},
    {33089, 0, DG_NONE, OnTogglePlaySwitch, U::None, DU_NONE, nullptr, nullptr},
    {33104, 0, DG_NONE, OnSetMovieSwitch, U::Custom, A, nullptr, UpdateMovieSwitch},
    {34456, 0, DG_NONE, OnToggleProgramFlag8, U::Custom, A, nullptr, UpdateProgramFlag8},
    {33312, 0, DG_NONE, OnToggleMonitorTime, U::Custom, A, nullptr, UpdateMonitorTime},
    {33347, 0, DG_NONE, OnToggleMarkerDisplay, U::None, DU_NONE, nullptr, nullptr},
    {34544, 0, DG_NONE, OnToggleExplorerFlag, U::Custom, A, nullptr, UpdateExplorerFlag},
    {34971, 0, DG_NONE, OnToggleProjektFlag, U::Custom, A, nullptr, UpdateProjektFlag},
    // Pop-up menus and the list of open movies.
    {33489, 33490, DG_NONE, OnDocumentPopupMenu, U::None, DU_NONE, nullptr, nullptr},
    {34666, 0, DG_NONE, OnDocumentPopupMenu, U::None, DU_NONE, nullptr, nullptr},
    {32854, 32953, DG_NONE, OnActivateMovie, U::Custom, A, nullptr, UpdateMovieItem},
    {65280, 65535, DG_NONE, nullptr, U::Custom, A, nullptr, UpdateMixerMovieItem},
};

}  // namespace

// The count comes from the table itself, so rows can be added or removed without a second change
// here.
const DocCommandFamily kViewCommandFamily = {"view", kRows, std::size(kRows)};
