/*
 * Shows the loaded movies as cards on a skinned strip and keeps the chosen card and the active
 * movie window in step. OnInitDialog registers the control names, loads the skin, which creates
 * the list and hooks its window, and then fills the strip through RefreshMovieList. Selections
 * come back through the listener to OnSelectionChanged and SelectMovie, while m_bSelecting marks
 * those the code makes itself. Mouse moves reach the selector through ListProc and the shared map
 * Lists(), and place the hover buttons. Cards hold plain movie pointers, so painting and selecting
 * ask IsLoadedProjekt before they read the movie.
 */
#include "arranger/storyboard/CVipSelector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "arranger/input/ContextMenus.h"
#include "arranger/input/ViewInput.h"
#include "arranger/storyboard/CImportWindow.h"
#include "arranger/storyboard/CellActions.h"
#include "arranger/view/DrawModeWindowBase.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "model/dialogs/ObjectVolumeDialog.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Profile.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/paint/VideoPaint.h"

namespace {

// The list windows the selectors watch for the mouse (user-interface thread only).
std::map<HWND, CVipSelector*>& Lists() {
  static std::map<HWND, CVipSelector*> lists;
  return lists;
}

// The living selectors, entered by the constructor and taken out by the destructor. One may be in
// here before its window exists, so a user of the set must test the handle.
std::set<CVipSelector*>& Selectors() {
  static std::set<CVipSelector*> selectors;
  return selectors;
}

std::string SkinPath(const char* relative) {
  char buffer[MAX_PATH] = {};
  GetPathInProgramFolder(buffer, (std::string(kSkinFolder) + relative).c_str(), sizeof buffer);
  return buffer;
}

// Reads n integers separated by commas or blanks; false when the text holds fewer. The output is
// written as far as the reading got: "10,20" with n = 4 sets 10, 20 and 0, leaves the fourth value
// alone and returns false.
bool ReadInts(const std::string& ini, const char* section, const char* key, int* out, int n) {
  char text[256] = {};
  GetPrivateProfileString(section, key, "", text, sizeof text, ini.c_str());
  // strtol skips leading blanks but stops at a comma, so commas become blanks first.
  std::string s(text);
  std::replace(s.begin(), s.end(), ',', ' ');
  const char* p = s.c_str();
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    out[i] = static_cast<int>(std::strtol(p, &end, 10));
    if (end == p) return false;
    p = end;
  }
  return true;
}

// The view modes by name, compared without regard to case.
int ViewModeByName(const char* name, int current) {
  // The position in this table is the view mode's number, so the order must stay:
  // "jxtlcVM_BigIconStrip" gives 6, the value m_nViewMode starts with.
  static const char* const kModes[] = {"jxtlcVM_ListFixed",   "jxtlcVM_ListVariable",    "jxtlcVM_DetailFixed",
                                       "jxtlcVM_DetailVariable", "jxtlcVM_BigIcon",       "jxtlcVM_Columns",
                                       "jxtlcVM_BigIconStrip", "jxtlcVM_BarIcon",         "jxtlcVM_BarIconVariable"};
  for (int i = 0; i < 9; ++i)
    if (strcasecmp(name, kModes[i]) == 0) return i;
  // An unknown name changes nothing.
  return current;
}

}  // namespace

IMPLEMENT_DYNCREATE(CVipSelector, CJXPirv_BeautyDialog)
IMPLEMENT_DYNCREATE(CVipSelectorLayoutWnd, CVipSelector)

CVipSelector::CVipSelector() { Selectors().insert(this); }

// The list's old window procedure is put back and the map entry removed before the list box goes,
// so that messages sent while it is torn down no longer reach a selector that is half destroyed.
CVipSelector::~CVipSelector() {
  Selectors().erase(this);
  for (auto it = Lists().begin(); it != Lists().end();) {
    if (it->second != this) {
      ++it;
      continue;
    }
    if (::IsWindow(it->first) && m_oldListProc)
      SetWindowLongPtr(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldListProc));
    // erase returns the next entry, which keeps the walk valid.
    it = Lists().erase(it);
  }
  m_pListBox.reset();
  if (m_hCardFont) DeleteObject(m_hCardFont);
  if (m_hKeys) DestroyAcceleratorTable(m_hKeys);
}

void RefreshAllMovieSelectors(ProjektInfo* movie) {
  // A refresh may not add or remove selectors: a copy is walked anyway.
  const std::set<CVipSelector*> selectors = Selectors();
  // A selector without a window is passed over; it fills its strip itself in OnInitDialog.
  for (CVipSelector* selector : selectors)
    if (selector->GetSafeHwnd()) selector->RefreshMovieList(movie);
}

// The order matters: names first, then the skin, then the movies, since RefreshMovieList does
// nothing until LoadSelectorSkin has made the list. FALSE means that the dialog skin did not load.
BOOL CVipSelector::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // The tool tip setting is an optional callback; where none is set, tool tips are on.
  const auto display = GetProductToolTipServices().displayToolTips;
  if (!display || display()) EnableToolTips(TRUE);
  for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
    const MainScreenName* entry = CMainScreenNameTable::GetEntry(i);
    AddControlEntry(entry->name, entry->id, nullptr, nullptr);
  }
  if (!LoadSelectorSkin()) return FALSE;
  if (HWND caption = ::GetDlgItem(GetSafeHwnd(), IDC_STC_VIP_NAME))
    ::SetWindowText(caption, GetResStringOrDefault(IDS_MY_MOVIES, "My movies"));
  RefreshMovieList(shell::GetActiveProjekt());
  return TRUE;
}

// False only when the dialog skin itself fails to load. A skin without the placement control, or a
// list that cannot be created, still gives true and leaves m_pListBox null, which is why the other
// methods test it.
bool CVipSelector::LoadSelectorSkin() {
  const std::pair<const char*, int> names[] = {{"IDC_VS_JXTLC_PLACE", IDC_VS_JXTLC_PLACE},
                                               {"ID_TITLE_EDITOR_VIP", ID_TITLE_EDITOR_VIP},
                                               {"ID_OBJECT_VOLUME", ID_OBJECT_VOLUME},
                                               {"ID_MASTER_FX_MENU", 34744},
                                               {"IDC_STC_VIP_NAME", IDC_STC_VIP_NAME}};
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  const std::string file = std::string("mainscreen/") + m_pszSkinFile;
  if (!LoadDialogSkin(file.c_str(), false, kSkinFolder, false)) return false;
  // The strip lies on the placement control of the skin.
  HWND place = ::GetDlgItem(GetSafeHwnd(), IDC_VS_JXTLC_PLACE);
  if (!place) return true;
  // The placement control's screen rectangle is mapped as two points into the dialog's client
  // area, where the list is created as a child.
  RECT r{};
  ::GetWindowRect(place, &r);
  ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  m_pListBox = std::make_unique<CJX_JXTLCBaseListbox>();
  // CreateTreeList reports success with 0.
  if (m_pListBox->CreateTreeList(GetSafeHwnd(), IDC_VIP_LIST, r) != 0) {
    m_pListBox.reset();
    return true;
  }
  // The owner is set before the listener is added: its handlers use the pointer without a test.
  m_ListListener.owner = this;
  m_pListBox->AddListener(&m_ListListener);
  // The hover buttons stand over the strip: it does not paint over them.
  if (HWND box = m_pListBox->GetView() ? m_pListBox->GetView()->GetControlWindow() : nullptr)
    ::SetWindowLong(box, GWL_STYLE, ::GetWindowLong(box, GWL_STYLE) | WS_CLIPSIBLINGS);
  const std::string ini = SkinPath(file.c_str());
  ReadListTemplate(ini.c_str(), "IDC_VIP_JXTLC");
  // Skin entries named "..._VIRTUAL" place their control over the cards.
  std::vector<char> sections(8192, '\0');
  // The names come back one after another, each ended by a zero, and an empty name ends the list;
  // this is what the loop's condition looks for. Names beyond the buffer's 8192 characters are not
  // seen.
  GetPrivateProfileSectionNames(sections.data(), static_cast<DWORD>(sections.size()), ini.c_str());
  for (const char* name = sections.data(); *name; name += std::strlen(name) + 1) {
    int v[4] = {};
    // Any section with a four-number position is offered here; AddVirtualButton drops those
    // without the right ending. The numbers are left, top, right and bottom, counted from the
    // card's origin.
    if (ReadInts(ini, name, "position", v, 4)) AddVirtualButton(name, RECT{v[0], v[1], v[2], v[3]});
  }
  // The list tells of the mouse over the cards.
  HWND list = m_pListBox->GetView()->GetControlWindow();
  // The map entry stands before the procedure is exchanged, because ListProc finds its selector
  // only through it and would otherwise pass messages to DefWindowProc.
  Lists()[list] = this;
  m_oldListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CVipSelector::ListProc)));
  return true;
}

// May be called again for another section: pictures, parts and font are replaced, while a view
// mode the section does not name stays as it was. Needs the list, whose view takes the colours,
// bars and tile size.
bool CVipSelector::ReadListTemplate(const char* iniFile, const char* section) {
  if (!m_pListBox || !iniFile) return false;
  const std::string ini = iniFile;
  int placement[4] = {};
  const bool placed = ReadInts(ini, section, "itemPlacement", placement, 4);
  const RECT item{placement[0], placement[1], placement[2], placement[3]};
  m_pCard.reset();
  m_pCardPressed.reset();
  m_pCardHighlight.reset();
  // Cuts the card out of a larger picture at itemPlacement. Gives null when the placement or key
  // is missing, the file does not load or the rectangle reaches beyond the picture, so each user
  // of a card picture must allow for null.
  auto cut = [&](const char* key) -> std::unique_ptr<CJX_DIB> {
    char name[MAX_PATH] = {};
    GetPrivateProfileString(section, key, "", name, sizeof name, ini.c_str());
    if (!placed || !*name) return nullptr;
    CJX_DIB whole;
    if (!whole.LoadFile(SkinPath(name).c_str())) return nullptr;
    if (item.right > whole.GetWidth() || item.bottom > whole.GetHeight()) return nullptr;
    auto dib = std::make_unique<CJX_DIB>();
    RECT r = item;
    if (!dib->CreateFromRect(&whole, &r)) return nullptr;
    return dib;
  };
  m_pCard = cut("dib.standard");
  m_pCardPressed = cut("dib.pressed");
  m_pCardHighlight = cut("dib.highlight");
  m_CardParts.clear();
  for (const char* key : {"itemRectNamePlacement", "itemRectTimePlacement", "itemRectThumbPlacement"}) {
    int v[4] = {};
    if (!ReadInts(ini, section, key, v, 4)) continue;
    _tItemRectEntry entry;
    // The entry starts zeroed and one byte less than its size is copied, so the name stays
    // terminated.
    std::strncpy(entry.name, key, sizeof entry.name - 1);
    // The skin gives the parts in the coordinates of the whole picture; they are kept relative to
    // the card. With itemPlacement 10,20,170,140 a name at 15,25,165,40 becomes 5,5,155,20.
    entry.rect = RECT{v[0] - item.left, v[1] - item.top, v[2] - item.left, v[3] - item.top};
    m_CardParts.push_back(entry);
  }
  m_bHorizontalFader = GetPrivateProfileInt(section, "jxtlcHFader", 0, ini.c_str()) != 0;
  m_bVerticalFader = GetPrivateProfileInt(section, "jxtlcVFader", 0, ini.c_str()) != 0;
  char mode[64] = {};
  GetPrivateProfileString(section, "jxtlcViewMode", "", mode, sizeof mode, ini.c_str());
  if (*mode) m_nViewMode = ViewModeByName(mode, m_nViewMode);
  int colour[3] = {};
  // A colour with fewer than three numbers falls back to 0, black; the same holds for the current
  // card's colour.
  m_crText = ReadInts(ini, section, "textColor", colour, 3) ? RGB(colour[0], colour[1], colour[2]) : 0;
  m_crCurrentText = ReadInts(ini, section, "textColorCurrent", colour, 3) ? RGB(colour[0], colour[1], colour[2]) : 0;
  int ground[3] = {0, 0, 0};
  ReadInts(ini, section, "backgroundColor", ground, 3);
  CJX_JXTLCView* view = m_pListBox->GetView();
  view->SetColor(JXTLCV_COL_BKG, RGB(ground[0], ground[1], ground[2]));
  view->SetColor(JXTLCV_COL_TEXT, m_crText);
  // A direction the skin gives no fader has no bar: the view mode below
  // builds the strip's style from the view's.
  CJXTreeListViewTemplate bars;
  // Only the flags are to be taken from this template; its other fields are left out of the
  // change.
  bars.dwSetMask = JXTVT_SET_FLAGS;
  if (!m_bHorizontalFader) bars.dwFlagsToRemove |= JXTLS_HSCROLL;
  if (!m_bVerticalFader) bars.dwFlagsToRemove |= JXTLS_VSCROLL;
  m_pListBox->ApplyViewSettings(&bars);
  view->SetViewMode(m_nViewMode);
  // The strip's bars show only while there are more cards than fit: a track
  // with nothing to scroll would be a bare groove under the cards.
  if (CJXTreeListBaseV1_13* control = view->GetControl())
    control->SetExStyle(control->GetExStyle() | JXTLXS_AUTOSCROLLBARS);
  if (m_pCard) view->SetTileSize(m_pCard->GetWidth(), m_pCard->GetHeight());
  m_CardFont = LOGFONT{};
  // A negative height asks for characters 11 units high, without the internal leading.
  m_CardFont.lfHeight = -11;
  m_CardFont.lfWeight = 700;
  std::strcpy(m_CardFont.lfFaceName, "Arial");
  // The font of an earlier call is released before the new one takes its place.
  if (m_hCardFont) DeleteObject(m_hCardFont);
  m_hCardFont = CreateFontIndirect(&m_CardFont);
  return true;
}

// Lays the list over the placement control again after a resize. WM_SIZE can arrive before the
// skin has made either of them, and then there is nothing to do.
void CVipSelector::FitList() {
  HWND place = ::GetDlgItem(GetSafeHwnd(), IDC_VS_JXTLC_PLACE);
  if (!m_pListBox || !place) return;
  RECT r{};
  ::GetWindowRect(place, &r);
  ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(m_pListBox->GetSafeHwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
  if (m_pCard) m_pListBox->GetView()->SetTileSize(m_pCard->GetWidth(), m_pCard->GetHeight());
}

// The pointers come from the cards untested: a movie closed since the last refresh can still be
// among them.
std::vector<ProjektInfo*> CVipSelector::CardMovies() {
  std::vector<ProjektInfo*> movies;
  if (!m_pListBox) return movies;
  CJX_JXTLCView* view = m_pListBox->GetView();
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextSiblingItem(i))
    if (auto* card = dynamic_cast<CVipItem*>(i)) movies.push_back(card->GetMovie());
  return movies;
}

// Compares pointers only and never reads the movie, so a pointer to a closed movie does no harm
// here. Null finds no card.
CVipItem* CVipSelector::FindMovieItem(ProjektInfo* movie) {
  if (!m_pListBox || !movie) return nullptr;
  CJX_JXTLCView* view = m_pListBox->GetView();
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextSiblingItem(i))
    if (auto* card = dynamic_cast<CVipItem*>(i); card && card->GetMovie() == movie) return card;
  return nullptr;
}

// Answers for a card pointer that may be out of date. The refresh first removes the cards of
// closed movies, then the pointer is only compared with the cards left and is read after a match.
// Passing null to the refresh leaves the selection alone.
ProjektInfo* CVipSelector::GetItemMovie(CVipItem* item) {
  RefreshMovieList(nullptr);
  CJX_JXTLCView* view = m_pListBox ? m_pListBox->GetView() : nullptr;
  if (!view || !item) return nullptr;
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextSiblingItem(i))
    if (i == item) return item->GetMovie();
  return nullptr;
}

// Brings the cards in line with the program's list and selects the given movie's card, if it has
// one. A window of its own is needed to gain a card; an existing card goes only when its movie is
// no longer loaded.
void CVipSelector::RefreshMovieList(ProjektInfo* movie) {
  if (!m_pListBox || !SampleBase) return;
  CJX_JXTLCView* view = m_pListBox->GetView();
  // Cards of closed movies go.
  std::vector<CJX_JXTLCViewItem*> gone;
  // The cards to remove are collected first, since deleting one during the walk would break the
  // step to its sibling.
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextSiblingItem(i))
    if (auto* card = dynamic_cast<CVipItem*>(i); !card || !IsLoadedProjekt(card->GetMovie())) gone.push_back(i);
  for (CJX_JXTLCViewItem* i : gone) m_pListBox->DeleteItem(i);
  // Movies with a window of their own get a card, in the order of the list.
  std::vector<ProjektInfo*> order;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (IsProjektOpenInView(p)) order.push_back(p);
  // A new card goes before the nearest later movie that already has one. With the order A, B, C
  // and cards for A and C, B finds C and is inserted before it. Where no later movie has a card,
  // before stays null.
  for (size_t k = 0; k < order.size(); ++k) {
    if (FindMovieItem(order[k])) continue;
    CVipItem* before = nullptr;
    for (size_t n = k + 1; n < order.size() && !before; ++n) before = FindMovieItem(order[n]);
    auto* card = new CVipItem(order[k]);
    view->InsertItem(card, nullptr, before);
  }
  if (CVipItem* card = FindMovieItem(movie)) {
    // The flag makes OnSelectionChanged ignore this selection; otherwise a mere refresh would go
    // on to activate the movie's window.
    m_bSelecting = true;
    m_pListBox->SelectItem(card, true, false);
    m_bSelecting = false;
  }
  ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
}

// Chooses the card and brings its movie's window to the front. The card is selected even when the
// movie turns out to be closed; only the activation is then left out.
void CVipSelector::SelectMovie(CVipItem* item) {
  if (!item || !m_pListBox) return;
  m_bSelecting = true;
  m_pListBox->SelectItem(item, true, false);
  m_bSelecting = false;
  ProjektInfo* movie = item->GetMovie();
  if (!IsLoadedProjekt(movie)) return;
  auto* frame = static_cast<CWnd*>(movie->pi_Frame);
  HWND child = frame ? frame->GetSafeHwnd() : nullptr;
  // WM_MDIACTIVATE goes to the MDI client window, which is the parent of the movie's frame, with
  // the frame to activate in wParam.
  if (child && ::GetParent(child)) ::SendMessage(::GetParent(child), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
}

// The listener passes null when a card loses its selection. While another card is still selected
// nothing happens; when none is, the active movie's card is chosen again.
void CVipSelector::OnSelectionChanged(CJX_JXTLCViewItem* item) {
  if (m_bSelecting) return;
  if (auto* card = dynamic_cast<CVipItem*>(item)) {
    SelectMovie(card);
  } else if (!m_pListBox->GetFirstSelectedItem()) {
    // The strip never stays without a chosen card.
    if (CVipItem* active = FindMovieItem(shell::GetActiveProjekt())) {
      m_bSelecting = true;
      m_pListBox->SelectItem(active, true, false);
      m_bSelecting = false;
    }
  }
}

// Shared by painting and the hover buttons, so that both agree on where a card lies. Needs
// m_pListBox, which the callers have tested. A card 160 wide in a cell from 0 to 200 starts at
// (200 - 160) / 2 = 20.
POINT CVipSelector::CardOrigin(const RECT& cell) const {
  RECT control{};
  ::GetClientRect(m_pListBox->GetView()->GetControlWindow(), &control);
  if (!m_pCard) return POINT{cell.left, cell.top + control.bottom / 2};
  // At the top of its tile: the strip's tiles lie below the list's top margin
  // and above its scroll band.
  return POINT{cell.left + (cell.right - cell.left - m_pCard->GetWidth()) / 2, cell.top};
}

// A card can outlive its movie until the next refresh, so a paint in between draws nothing for it.
void CVipSelector::DrawMovieCard(HDC dc, const RECT& cell, CVipItem* item) {
  if (!item || !IsLoadedProjekt(item->GetMovie()) || !m_pListBox) return;
  ProjektInfo* movie = item->GetMovie();
  const bool current = m_pListBox->GetFirstSelectedItem() == item;
  const POINT at = CardOrigin(cell);
  CDC cdc;
  cdc.Attach(dc);
  // The current card takes the pressed picture, or the standard one where the skin has no pressed
  // picture. With neither, only the parts are drawn.
  if (const CJX_DIB* card = current && m_pCardPressed ? m_pCardPressed.get() : m_pCard.get())
    card->Draw(&cdc, at.x, at.y);
  // The DC belongs to the caller. Without Detach the CDC's destructor would delete it, and the
  // parts below still draw on it.
  cdc.Detach();
  for (const _tItemRectEntry& part : m_CardParts) {
    RECT r = part.rect;
    OffsetRect(&r, at.x, at.y);
    if (std::strcmp(part.name, "itemRectNamePlacement") == 0) {
      DrawCardText(dc, r, movie->pi_FileName, current);
    } else if (std::strcmp(part.name, "itemRectTimePlacement") == 0) {
      char text[64] = {};
      const ProjectTimeInfo time = GetProjektTimeInfo(movie);
      // The movie's length is taken as the end of its last object.
      FormatPositionByTimeFormat(&time, GetEndOfLastObject(movie, true), text, 0, false);
      DrawCardText(dc, r, text, current);
    } else if (std::strcmp(part.name, "itemRectThumbPlacement") == 0) {
      // The whole place is filled black first; what the fitted preview leaves free remains as
      // bars.
      HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
      FillRect(dc, &r, black);
      DeleteObject(black);
      double aspect = GetProjectAspectRatio(movie);
      // Written as a negated test so that a NaN takes the default too, besides zero and negative
      // values.
      if (!(aspect > 0.0)) aspect = 16.0 / 9.0;
      RECT fit = r;
      const LONG w = r.right - r.left, h = r.bottom - r.top;
      // Fits the picture's shape into the place and centres it. For aspect 2.0, a place of 160 x
      // 60 is too wide: 60 * 2 = 120, with 20 free at each side. A place of 160 x 120 is too high:
      // 160 / 2 = 80, with 20 free above and below.
      if (w > h * aspect) {
        const LONG fw = static_cast<LONG>(h * aspect);
        fit.left = r.left + (w - fw) / 2;
        fit.right = fit.left + fw;
      } else {
        const LONG fh = static_cast<LONG>(w / aspect);
        fit.top = r.top + (h - fh) / 2;
        fit.bottom = fit.top + fh;
      }
      DrawMoviePreview(dc, fit, item);
    }
  }
}

void CVipSelector::DrawCardText(HDC dc, const RECT& rect, const char* text, bool current) {
  HGDIOBJ old = m_hCardFont ? SelectObject(dc, m_hCardFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, current ? m_crCurrentText : m_crText);
  RECT r = rect;
  // DT_NOPREFIX keeps an ampersand in a file name from turning into an underline; a name too long
  // for its place ends in dots.
  DrawText(dc, text ? text : "", -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The old font goes back into the DC, as a font that is still selected must not be deleted
  // later.
  if (old) SelectObject(dc, old);
}

void CVipSelector::DrawMoviePreview(HDC dc, const RECT& rect, CVipItem* item) {
  ProjektInfo* movie = item ? item->GetMovie() : nullptr;
  const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  if (!movie || size.cx <= 0 || size.cy <= 0) return;
  // The frame at the movie's start, rendered anew at every paint.
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffers(size, size, "ClipHolder", 3912)) return;
  // The movie's own aspect ratio comes first, the computed one only when none is set.
  double aspect = movie->pi_AspectRatio > 0.0 ? movie->pi_AspectRatio : GetProjectAspectRatio(movie);
  const RECT paint{0, 0, size.cx, size.cy};
  BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie, 0, nullptr, &paint, size, aspect, &buffers, 0);
  if (!frame) return;
  // A DIB's height is negative when its rows run from the top down, so its absolute value is
  // taken.
  const RECT whole{0, 0, frame->biWidth, std::abs(frame->biHeight)};
  PaintVideoWithDrawDib(movie, dc, &rect, frame, &whole, 0);
}

LRESULT CVipSelector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      // The base class handles the new size first; FitList then reads the placement control where
      // it stands afterwards.
      const LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      FitList();
      return r;
    }
    case WM_COMMAND:
      // A hover button chooses the card it stands over; its command goes on.
      for (auto& button : m_HoverButtons)
        if (button->GetControlId() == static_cast<int>(LOWORD(wParam)))
          if (CVipItem* card = button->GetShownItem()) SelectMovie(card);
      if (LOWORD(wParam) == ID_MASTER_FX_MENU) {
        OnMovieEffectsMenu();
        return 0;
      }
      if (LOWORD(wParam) == ID_OBJECT_VOLUME && m_pListBox) {
        // The whole movie's volume, at the top right of the button.
        if (auto* card = dynamic_cast<CVipItem*>(m_pListBox->GetFirstSelectedItem())) {
          RECT button{};
          if (HWND control = ::GetDlgItem(GetSafeHwnd(), ID_OBJECT_VOLUME)) {
            ::GetWindowRect(control, &button);
            ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&button), 2);
          }
          ShowObjectVolumeDialog(card->GetMovie(), nullptr, this, button.right, button.top, 1);
        }
        // The command counts as handled even when no card is selected and no dialog was shown.
        return 0;
      }
      if (LOWORD(wParam) == ID_TITLE_EDITOR_VIP && HIWORD(wParam) == BN_CLICKED) {
        // The panel has no handler for the title editor: the command goes to
        // the main window as a command of its own (not as the button's
        // notification), which routes it to the chosen movie.
        CWnd* main = AfxGetMainWnd();
        return main && main->GetSafeHwnd() ? main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TITLE_EDITOR_VIP, 0), 0) : 0;
      }
      break;
    case 0x0366: {  // the help hit test
      const int id = ::GetDlgCtrlID(GetSafeHwnd());
      return id ? id + 0x50000 : 0;
    }
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      // Requests for tool tip text are answered by the main window; other notifications go to the
      // base class.
      if (header && static_cast<int>(header->code) == kToolTipNeedText) {
        CWnd* main = AfxGetMainWnd();
        return main && main->GetSafeHwnd() ? main->SendMessage(message, wParam, lParam) : 0;
      }
      break;
    }
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// The arranger's keys come first, for key down and key up alike, then the selector's own
// accelerators, then the base class. A key the arranger handles therefore never reaches the two
// accelerators.
BOOL CVipSelector::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
      HandleArrangerKeyMessage(msg->message, msg->wParam, msg->lParam, shell::GetActiveProjekt()))
    return TRUE;
  // The keys the movie effect menu shows, for the active movie (the chosen
  // card's), through the main window's command routing as the menu's items.
  if (msg && msg->message == WM_KEYDOWN) {
    // Made once and kept until the destructor; should the creation fail, the next key tries again.
    if (!m_hKeys) {
      const ACCEL keys[] = {{FVIRTKEY, 'M', kCmdMovieEffectSettings}, {FVIRTKEY | FSHIFT, 'Z', kCmdSceneDetection}};
      m_hKeys = CreateAcceleratorTable(keys, 2);
    }
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd() && TranslateAccelerator(main->GetSafeHwnd(), m_hKeys, msg)) return TRUE;
  }
  return CMainScreenNameTableTmpl<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

void CVipSelector::OnCardDoubleClicked(CJX_JXTLCViewItem* item) {
  if (dynamic_cast<CVipItem*>(item)) SwitchWorkScreen(1);
}

void CVipSelector::OnMovieEffectsMenu() {
  // The menu is placed in screen coordinates. Without the button in the skin it opens at the
  // mouse.
  POINT at{0, 0};
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), ID_MASTER_FX_MENU)) {
    RECT r{};
    ::GetWindowRect(button, &r);
    at = POINT{r.left, r.bottom};
  } else {
    ::GetCursorPos(&at);
  }
  TrackSkinnedPopupMenu(IDR_POPUPMENU_AVI_IMPORT, at.x, at.y, AfxGetMainWnd());
}

// Accepts names that end in "_VIRTUAL", in any case, with something before it.
// "ID_OBJECT_VOLUME_VIRTUAL" has 24 characters, the ending 8, so the button is named by the first
// 16, "ID_OBJECT_VOLUME".
void CVipSelector::AddVirtualButton(const char* name, const RECT& rect) {
  static constexpr char kEnding[] = "_VIRTUAL";
  const size_t n = name ? std::strlen(name) : 0, e = sizeof kEnding - 1;
  if (n <= e || strcasecmp(name + n - e, kEnding) != 0) return;
  const std::string base = std::string(name, n - e).substr(0, 127);
  m_HoverButtons.push_back(std::make_unique<CVirtButton>(this, base.c_str(), rect));
}

// The first button in the list whose place holds the point wins where places overlap. Those before
// it have hidden themselves in ShowAtItem, those after it are hidden here.
void CVipSelector::OnListMouseMove(POINT point) {
  bool shown = false;
  for (auto& button : m_HoverButtons) {
    if (shown) {
      // A button further on hides: only one stands over the cards.
      if (HWND control = ::GetDlgItem(GetSafeHwnd(), button->GetControlId())) ::ShowWindow(control, SW_HIDE);
      continue;
    }
    shown = button->ShowAtItem(m_pListBox.get(), point);
  }
}

// Watches the messages and still hands each one to the list's old procedure, so the list behaves
// as before. The coordinates are cast to short because they can be negative while the mouse is
// captured.
LRESULT CVipSelector::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end()) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  CVipSelector* selector = it->second;
  WNDPROC old = selector->m_oldListProc;
  if (msg == WM_MOUSEMOVE)
    selector->OnListMouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
  // The window's last message: the hook is removed here so that the destructor finds no entry for
  // a dead window. The old procedure was read beforehand and still receives this message.
  if (msg == WM_NCDESTROY) {
    Lists().erase(hwnd);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return CallWindowProc(old, hwnd, msg, wParam, lParam);
}

CVirtButton::CVirtButton(CVipSelector* owner, const char* name, const RECT& rect)
    : m_pOwner(owner), m_name(name ? name : ""), m_rect(rect) {}

// The name is looked up once, and a failed lookup is kept as well. The first call must therefore
// come after the selector has registered its control names; the constructor does not ask for the
// id.
int CVirtButton::GetControlId() {
  if (!m_bResolved && m_pOwner) {
    m_nId = m_pOwner->GetControlId(m_name.c_str());
    m_bResolved = true;
  }
  return m_nId;
}

// m_pShown keeps its value when the control is hidden, so the control's visibility decides whether
// it counts.
CVipItem* CVirtButton::GetShownItem() {
  HWND control = m_pOwner ? ::GetDlgItem(m_pOwner->GetSafeHwnd(), GetControlId()) : nullptr;
  return control && ::IsWindowVisible(control) ? m_pShown : nullptr;
}

// The button's place moves with the card: a place of 10,10,40,30 on a card whose origin is 20,0
// becomes 30,10,60,30 in the list. PtInRect leaves out the right and bottom edges, so x = 59 is
// inside and x = 60 is not.
bool CVirtButton::ShowAtItem(CJX_JXTLCBaseListbox* list, POINT point) {
  HWND control = m_pOwner ? ::GetDlgItem(m_pOwner->GetSafeHwnd(), GetControlId()) : nullptr;
  if (!control || !list) return false;
  CJX_JXTLCView* view = list->GetView();
  auto* card = dynamic_cast<CVipItem*>(view->HitTestItem(point));
  RECT cell{};
  if (card && view->GetItemRect(card, &cell)) {
    const POINT at = m_pOwner->CardOrigin(cell);
    RECT place = m_rect;
    OffsetRect(&place, at.x, at.y);
    if (PtInRect(&place, point)) {
      // The control is a child of the selector, not of the list, so its place is mapped from the
      // list's client area to the selector's.
      HWND listWindow = view->GetControlWindow();
      ::MapWindowPoints(listWindow, m_pOwner->GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
      ::SetWindowPos(control, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOACTIVATE);
      // The list's control window goes behind the button.
      ::SetWindowPos(listWindow, control, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      ::ShowWindow(control, SW_SHOWNA);
      // Over the list's own painting.
      ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      // Remembered for WM_COMMAND, which selects this card before the button's command is carried
      // out.
      m_pShown = card;
      return true;
    }
  }
  ::ShowWindow(control, SW_HIDE);
  return false;
}

// Gives 0 when the panel cannot be created and 1 otherwise; the layout name and id are set only
// once the panel exists.
int CVipSelectorLayoutWnd::CreateLayoutWindow() {
  if (!CreateMainScreenPanel(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) return 0;
  InitLayoutWnd(kVipSelectorLayoutName, kVipSelectorLayoutId, nullptr);
  return 1;
}
