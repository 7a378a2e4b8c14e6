/*
 * Places the transport controls under the monitor's picture and answers their commands in one of
 * two ways. WM_CREATE asks the service slot for a bar; while m_pBar is set it is offered commands,
 * keys and notifications first, and otherwise the button row inherited from CMonitorButtonRow
 * works on the same window through its host pointer. The controls are made inside WM_CREATE or
 * later from a posted message, so code that runs in between has to cope with a transport part
 * without controls. The bottom margin in the shared monitor geometry has to follow the height of
 * the part in use.
 */
#include "monitor/graphics/MonitorTransport.h"

#include "audio/preview/TransportCommands.h"
#include "core/memory/MinList.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "monitor/graphics/MonitorSkin.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// The lists end in a tail node without a successor, so the walk stops at a null mln_Succ and does
// not hand that node to fn. The successor is read after fn returns: fn may change an object but
// must not unlink or free it.
template <class Fn>
void ForEachObject(ProjektInfo* movie, Fn fn) {
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t && t->mln_Succ; t = GetSucc(t)) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* o = GetHead(&track->si_PlayListEntryList); o && o->mln_Succ; o = GetSucc(o))
      fn(reinterpret_cast<PlayListEntry*>(o));
  }
}

// A null m_pOther or a control of another class fails the cast and is passed over, so an update
// that comes from a menu does no harm here.
void SetButtonCheck(CCmdUI* ui, bool on) {
  if (auto* button = dynamic_cast<VQ_UniButton*>(ui->m_pOther)) button->SetCheck(on);
}

}  // namespace

bool SelectNeighbourObject(bool next, CCmdUI* state) {
  ProjektInfo* movie = shell::GetActiveProjekt();
  PlayListEntry* current = shell::GetCurrentObject();
  if (!current && movie) current = GetCurrentFlaggedObject(movie, nullptr);
  // The last argument asks for the backward direction, hence the negation.
  PlayListEntry* neighbour = current ? GetNeighbourObjectOfKind(current, 0, !next) : nullptr;
  const bool found = movie && neighbour && neighbour != current;
  // A state update ends here, so asking whether the button is enabled does not move the selection
  // or the cursor.
  if (state || !found) {
    if (state) state->Enable(found);
    return found;
  }
  ForEachObject(movie, [&](PlayListEntry* o) {
    // Group id 0 means ungrouped; without that test an ungrouped neighbour would select every
    // other ungrouped object as well.
    const bool select = o == neighbour || (neighbour->ple_GroupId != 0 && o->ple_GroupId == neighbour->ple_GroupId);
    // Only objects whose selection differs are toggled, so the others do not get PLE_CHANGED.
    if (((o->ple_Flags & PLE_SELECTED) != 0) != select) o->ple_Flags = (o->ple_Flags ^ PLE_SELECTED) | PLE_CHANGED;
  });
  SetCurrentObject(movie, neighbour, true);
  if (MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr))
    MoveCursorEntry(movie, start, neighbour->ple_StartSample, 10, 0, nullptr);
  views::RedrawProjektViews(movie, 1);
  return true;
}

bool CMonitorButtonRow::CreateTransportControls(const void*) {
  if (!m_pHost->m_hWnd) return false;
  m_pHost->CreateTransportButtons();
  if (m_pHost->m_pSkin) m_pHost->InitButtons(*m_pHost->m_pSkin);
  LayoutTransportControls();
  // WM_CREATE turns false into -1, which makes the window's creation fail; with late creation the
  // result is not used.
  return !m_pHost->m_TransportButtons.empty();
}

void CMonitorButtonRow::LayoutTransportControls() { m_pHost->PlaceTransportButtons(); }

LONG CMonitorButtonRow::GetTransportHeight() const { return kNormalMonitorMargins.bottom; }

int CMonitorButtonRow::GetTransportSkinInt(const char* key, int fallback) const {
  return ReadMonitorSkinInt(m_pHost->IsMaximized() ? kMonitorMaximizedSkinFile : kMonitorSkinFile, key, fallback);
}

// Code 0 is a click or a menu command. Other codes for the four ids, such as a button's press and
// release, count as taken but do nothing, so they go no further. For a foreign id the result goes
// back to FALSE and the caller passes the command on.
bool CMonitorButtonRow::RouteTransportCommand(UINT id, int code, void* extra, BOOL* result) {
  auto* ui = code == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(extra) : nullptr;
  if (code == CN_UPDATE_COMMAND_UI && !ui) return false;
  if (result) *result = TRUE;
  switch (id) {
    case ID_TRANSPORT_FULL_SCREEN:
      if (ui) {
        ui->Enable(TRUE);
        SetButtonCheck(ui, m_pHost->IsMaximized());
      } else if (code == 0) {
        m_pHost->SetMaximized(!m_pHost->IsMaximized());
      }
      return true;
    case ID_TRANSPORT_STOP_PREVIEW:
      if (ui)
        ui->Enable(shell::GetActiveProjekt() != nullptr);
      else if (code == 0)
        TransportStopPreviewToNone(shell::GetActiveProjekt());
      return true;
    case ID_TRANSPORT_PREVIOUS_OBJECT:
    case ID_TRANSPORT_NEXT_OBJECT:
      if (ui || code == 0) SelectNeighbourObject(id == ID_TRANSPORT_NEXT_OBJECT, ui);
      return true;
    default:
      if (result) *result = FALSE;
      return false;
  }
}

ServiceSlot<MonitorTransportServices>& MonitorTransportServiceSlot() {
  static ServiceSlot<MonitorTransportServices> slot;
  return slot;
}

CNewDururGraphicsWithPositionHelper::CNewDururGraphicsWithPositionHelper(CWnd* parent)
    : CGraphicsLayoutWnd(parent), CMonitorButtonRow(this) {}

CNewDururGraphicsWithPositionHelper::~CNewDururGraphicsWithPositionHelper() = default;

LONG CNewDururGraphicsWithPositionHelper::TransportPartHeight() const {
  return m_pBar ? m_pBar->GetTransportHeight() : GetTransportHeight();
}

BOOL CNewDururGraphicsWithPositionHelper::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                                    AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pBar) {
    // A handler info pointer means that MFC only asks who would handle the command, so nothing may
    // be carried out then. What the bar refuses goes to the base class; the plain row is not
    // tried.
    if (!pHandlerInfo && m_pBar->OnCmdMsg(nID, nCode, pExtra)) return TRUE;
    return CGraphicsLayoutWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  BOOL result = FALSE;
  if (!pHandlerInfo && RouteTransportCommand(nID, nCode, pExtra, &result)) return result;
  return CGraphicsLayoutWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With a transport bar the keys are the bar's first: a running shuttle keeps
// them, and the bar hands the others on in the name of the active movie
// window. What it leaves goes the monitor's own way.
BOOL CNewDururGraphicsWithPositionHelper::PreTranslateMessage(MSG* msg) {
  if (m_pBar && msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    // FALSE leaves the key to normal dispatch, while the base class's own key translation is
    // skipped.
    if (m_pBar->KeysBelongToShuttle()) return FALSE;
    if (m_pBar->PreTranslateMessage(msg)) return TRUE;
  }
  return CGraphicsLayoutWnd::PreTranslateMessage(msg);
}

void CNewDururGraphicsWithPositionHelper::PaintTransportPart(HDC dc) {
  if (m_pBar) m_pBar->PaintBackground(dc);
}

void CNewDururGraphicsWithPositionHelper::OnLayoutShow(uint32_t updateFlags, bool maximized) {
  CGraphicsLayoutWnd::OnLayoutShow(updateFlags, maximized);
  // A maximised monitor's margins belong to its display.
  if (!(updateFlags & kLayoutStateWindowsChanged) || IsMaximized() || !m_hWnd) return;
  MonitorGeometry& g = GetMonitorGeometry();
  const LONG height = TransportPartHeight();
  if (g.bottom != height) {
    g.bottom = height;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A changed margin does not alter the window's size, so no WM_SIZE follows from it; the resize
    // is run by hand with the present client size.
    OnResize(client.right, client.bottom);
  }
  if (m_pBar)
    m_pBar->Relayout();
  else
    LayoutTransportControls();
}

LRESULT CNewDururGraphicsWithPositionHelper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT created = CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
      if (created != 0) return created;
      if (auto* make = MonitorTransportServiceSlot().Get().makeTransportBar) m_pBar.reset(make(this));
      const bool late = m_pBar ? m_pBar->WantsLateCreation() : GetTransportSkinInt("late_creation", 0) != 0;
      if (late) {
        // A posted message is handled only after WM_CREATE has returned. By then a failure can no
        // longer stop the window.
        PostMessage(WM_TRANSPORT_LATE_CREATION, 0, 0);
        return 0;
      }
      if (m_pBar) return m_pBar->CreateControls() ? 0 : -1;
      return CreateTransportControls(reinterpret_cast<const void*>(lParam)) ? 0 : -1;
    }
    case WM_TRANSPORT_LATE_CREATION:
      if (m_pBar)
        m_pBar->CreateControls();
      else
        CreateTransportControls(nullptr);
      // The window was drawn before its transport part had pictures: its
      // ground is drawn again under the controls now there.
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 1;
    case WM_SIZE: {
      const LRESULT r = CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
      if (m_pBar) m_pBar->Relayout();
      return r;
    }
    case WM_COMMAND:
      if (m_pBar) {
        if (m_pBar->OnControlMessage(message, wParam, lParam)) return 0;
        break;
      }
      // The high word is the notification code, 0 for a button click or a menu choice, and that is
      // the code RouteTransportCommand acts on.
      if (RouteTransportCommand(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr)) return 0;
      break;
    case WM_NOTIFY:
      // The tip requests of the bar's controls.
      if (m_pBar && m_pBar->OnControlMessage(message, wParam, lParam)) return 0;
      break;
    case VQ_MSG_FADER_HPOS:
    case VQ_MSG_FADER_DRAG_BEGIN:
    case VQ_MSG_FADER_DRAG_END:
      if (m_pBar && m_pBar->OnControlMessage(message, wParam, lParam)) return 0;
      break;
    case WM_IDLEUPDATECMDUI:
      // Each child control's state is asked for through OnCmdMsg as CN_UPDATE_COMMAND_UI; FALSE
      // keeps controls without a handler from being disabled.
      UpdateDialogControls(this, FALSE);
      break;
    default: break;
  }
  return CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
}
