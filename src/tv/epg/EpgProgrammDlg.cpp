/*
 * Builds and runs the programme grid page: a flat list of elements, one day at a time, drawn by
 * hand into a tree-list control. Loading the skin creates that control and the channel list, and
 * the first paint calls BuildDay, which measures the events, makes the rows, places and stacks the
 * programmes and scrolls to the chosen time. Each grid item carries the index of its element as
 * item data, so after elements are inserted or moved, RenumberGroups and RefreshItemData must run
 * before the control asks for sizes or drawing again. Mouse, keyboard and menu input lead back to
 * an element index, which gives the programme and the column.
 */
#include "tv/epg/EpgProgrammDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "video/bitmaps/dib/CDIB.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgSettingsDlg.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kItemSkinFile = "jxgui4_0_epg_controls.ini";
constexpr const char* kChannelListName = "IDC_EPG_CHANNELLIST";
constexpr const char* kGridName = "IDC_EPG_PROGRAMM_PLACEHOLDER";
constexpr UINT kNowText = 7214;
constexpr UINT kUnknownText = 3613;
constexpr UINT kLoadingText = 5575;
constexpr UINT kNoEntriesText = 5839;
// Starts of the day's bands in seconds after midnight: 5, 8, 12, 16, 20 and 24 o'clock. A band
// ends where the next begins, and the last one ends at the first time of the following day, so the
// six bands cover 24 hours from 5:00 to 5:00.
const int kDayTimes[] = {18000, 28800, 43200, 57600, 72000, 86400};
// Hours offered in the time selector below its first line "Now". They are kept as item data of the
// lines, so the displayed text can follow the locale without being parsed again.
const int kSelectorHours[] = {6, 12, 18, 20};

std::string Text(UINT id, const char* fallback) { return GetResStringOrDefault(static_cast<int>(id), fallback); }

// Sums of whole days in this code add 86400 seconds each, which misses the wanted clock time when
// the clocks change in between. They go through here, with the time they were counted from as
// reference. The correction works on a local copy.
CTime Compensated(const CTime& reference, time_t value) {
  CTime t(value);
  CompensateDaylightSaving(reference, t);
  return t;
}

// Goes through the local calendar date instead of rounding the seconds, since a time_t counts in
// UTC and a multiple of 86400 is not local midnight in most time zones.
CTime Midnight(const CTime& time) {
  struct tm local = time.Local();
  return CTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
}

bool ShowPictures() { return (ProgramSettings.RepresentingFlags & kEpgShowPictures) != 0; }
bool Synchronized() { return (ProgramSettings.RepresentingFlags & kEpgSynchronizedTimes) != 0; }

// The locale's long weekday name.
std::string LongDayName(const CTime& time) {
  struct tm local = time.Local();
  char text[64] = {};
  std::strftime(text, sizeof text, "%A", &local);
  return text;
}

// The text of the "no entries" row: how to get programme data.
std::string NoEntriesText() {
  const std::string tv = Text(7346, "TV program"), online = Text(7139, "Update online"),
                    advanced = Text(4206, "Advanced"), open = Text(5677, "Open EPG information"),
                    dvb = Text(5436, "Update via DVB");
  // The translated text is not handed to a printf function: each "%s" takes the next value by hand
  // and every other character is copied. A translation may thus hold fewer placeholders than six,
  // and a seventh simply vanishes. "Press %s, then %s" becomes "Press TV program, then Update
  // online" with the fallback texts.
  const std::string format = Text(kNoEntriesText, "No entries available.");
  const std::string values[] = {tv, online, advanced, open, tv, dvb};
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < 6) out += values[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

// The column order is read here, before the page has a window, and written back by the destructor.
// The channel map comes from the timer dialog if there is one; the other methods test the pointer
// before they use it.
CEPGProgrammDlg::CEPGProgrammDlg(CJXEPG* guide, CWnd* parent, const std::string& channelTableFile)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_PROGRAMM, parent),
      m_pGuide(guide),
      m_ChannelTable(channelTableFile) {
  if (CEPGDlg* timer = GetEPGDialog()) m_pChannelMap = timer->ChannelMap();
  m_ChannelTable.ReadChannelTable(guide, m_pChannelMap);
}

// The order matters: the control's code lives in the library, so the grid must be destroyed
// through the library's own function before the library is released. The elements go first because
// they hold item handles of that grid.
CEPGProgrammDlg::~CEPGProgrammDlg() {
  m_ChannelTable.WriteChannelTable();
  if (m_pChannelList) m_pChannelList->DestroyWindow();
  m_pChannelList.reset();
  m_Elements.clear();
  if (m_pGrid && m_hLibrary) {
    if (auto destroy =
            reinterpret_cast<PFN_DestroyJXTreeListCtrl>(JXTLCGetProcAddress(m_hLibrary, "DestroyJXTreeListCtrl")))
      destroy(m_pGrid);
    m_pGrid = nullptr;
  }
  if (m_hLibrary) JXTLCFreeLibrary(m_hLibrary);
}

// A dynamic_cast of a null pointer gives null, so this also answers null before the grid exists.
// Callers test the result and need no separate check of m_pGrid.
JXTreeListCtrl* CEPGProgrammDlg::Grid() const { return dynamic_cast<JXTreeListCtrl*>(m_pGrid); }

// ---------------------------------------------------------------- window

BOOL CEPGProgrammDlg::PreTranslateMessage(MSG* msg) {
  // Enter on the grid or the channel list is that control's own key (the
  // highlighted programme's details, the chosen channel's column), not the
  // page's OK.
  const bool enter = (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
                     (msg->message == WM_CHAR && msg->wParam == '\r');
  if (enter) {
    HWND grid = Grid() ? Grid()->GetSafeHwnd() : nullptr;
    HWND channels = m_pChannelList && m_pChannelList->GetView() ? m_pChannelList->GetView()->GetControlWindow() : nullptr;
    // The key may go to a child window inside a control, so children count as the control itself.
    // FALSE means the message is not consumed here: it is dispatched as usual and comes back as
    // the control's key notification.
    for (HWND own : {grid, channels})
      if (own && (msg->hwnd == own || ::IsChild(own, msg->hwnd))) return FALSE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

// Only prepares the page; no day is built yet. Without a skin or a guide it stops early, and
// neither the band times nor the first-paint flag are set.
BOOL CEPGProgrammDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  if (!LoadSkin() || !m_pGuide) return result;
  // BandTimes and BuildDay work from this list, so it must be filled before the first build.
  m_DayTimes.assign(std::begin(kDayTimes), std::end(kDayTimes));
  ::GetClientRect(m_hWnd, &m_rcPage);
  FillSelectors(0);
  // BuildDay is left to the first WM_PAINT, when the page has its window, its skin and its
  // controls.
  m_bFirstPaint = true;
  return result;
}

bool CEPGProgrammDlg::LoadSkin() {
  // The item looks first: the grid made while the skin loads takes its
  // ground colour from them.
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, (std::string(kSkinFolder) + "vcr/").c_str(), sizeof folder);
  if (CJXControlTemplateCacheEntry* items = GetControlTemplateCacheEntry(folder, kItemSkinFile)) {
    LoadProgrammItemSkin(items);
    LoadChannelListItemSkin(items);
    LoadTimelineSkin(items);
    LoadHeaderSkin(items);
    LoadColorsAndFonts(items);
  }
  AddControlEntry("IDC_EPG_DAYS", IDC_EPG_DAYS, nullptr, nullptr);
  AddControlEntry("IDC_EPG_DAY_TIMES", IDC_EPG_DAY_TIMES, nullptr, nullptr);
  // The skin moves the two placeholders to its places.
  AddControlEntry(kChannelListName, IDC_EPG_CHANNELLIST_PLACE, nullptr, nullptr);
  AddControlEntry(kGridName, IDC_EPG_GRID_PLACE, nullptr, nullptr);
  // The listener has to be in place before LoadDialogSkin, because the channel list and the grid
  // are created inside that call, through the callbacks below.
  CJX_BeautyDialog::AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this),
                                JxDesignerEvent::kCreateUnknownControlObject | JxDesignerEvent::kCreateUnknownControl |
                                    JxDesignerEvent::kReleaseUnknownControl);
  return LoadDialogSkin(m_SkinFile.c_str(), false, kSkinFolder, true);
}

// First of two steps for the channel list: the object is made here, its window in
// OnCreateUnknownControl. A second request while the object exists is ignored, so the first one
// stays in use.
void CEPGProgrammDlg::OnCreateUnknownControlObject(CJX_Sender*, std::string name, RECT, bool, CWnd** control) {
  if (name != kChannelListName || m_pChannelList) return;
  m_pChannelList = std::make_unique<CJX_JXTLCBaseListbox>();
  m_pChannelList->AddListener(static_cast<CJX_JXTLCBaseListboxListener*>(this));
  if (control) *control = m_pChannelList.get();
}

// The skin names a placeholder and a template; the channel list's object gets its window here and
// is handed back through control. The grid is kept in m_pGrid instead and is not reported to the
// caller, which leaves its destruction to this class.
void CEPGProgrammDlg::OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT, bool,
                                             CWnd** control, int*, CJXControlTemplateCacheEntry* owner) {
  if (name == kChannelListName) {
    if (CreateChannelList(owner, templateName) && control) *control = m_pChannelList.get();
  } else if (name == kGridName) {
    CreateProgrammeGrid(owner, templateName);
  }
}

void CEPGProgrammDlg::OnReleaseUnknownControl(CJX_Sender*, std::string name, RECT, bool) {
  if (name != kChannelListName || !m_pChannelList) return;
  // m_TreeListBoxes holds plain pointers, so the entry must go before the object is deleted, or
  // the list would keep a dangling one.
  m_TreeListBoxes.erase(std::remove(m_TreeListBoxes.begin(), m_TreeListBoxes.end(), m_pChannelList.get()),
                        m_TreeListBoxes.end());
  if (m_pChannelList->GetSafeHwnd()) m_pChannelList->DestroyWindow();
  m_pChannelList.reset();
}

// Makes the grid once, from the template's rectangles and frame pictures. It needs a reader, a
// template name and the placeholder window; if one of them or one of the ten rectangles is
// missing, the page stays without a grid and the other methods find a null pointer.
bool CEPGProgrammDlg::CreateProgrammeGrid(CJXControlTemplateCacheEntry* owner, const std::string& templateName) {
  CJXIniFileReader* reader = owner ? owner->GetIniReader() : nullptr;
  HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_GRID_PLACE);
  if (m_pGrid || !reader || templateName.empty() || !place) return false;
  const struct {
    const char* key;
    RECT* rect;
  } places[] = {{"placement", &m_rcPlacement}, {"borders", &m_rcBorders},       {"treelist", &m_rcTreeList},
                {"vscroll", &m_rcVScroll},     {"faderup", &m_rcFaderUp},       {"faderdown", &m_rcFaderDown},
                {"hscroll", &m_rcHScroll},     {"faderleft", &m_rcFaderLeft},   {"faderright", &m_rcFaderRight},
                {"header", &m_rcHeader}};
  for (const auto& [key, rect] : places)
    if (!ReadRectFromIni(reader, templateName.c_str(), key, *rect, RECT{})) return false;
  // Index 0 is the normal frame, index 1 the pressed one. A picture that is missing leaves its
  // slot empty, and DrawGridGround then falls back to the normal frame or to a plain fill.
  const int states[2] = {CJXControlTemplateCacheEntry::kStateStandard, CJXControlTemplateCacheEntry::kStatePressed};
  for (int i = 0; i < 2; ++i)
    if (CJX_DIB* picture = owner->GetStateDib(states[i]); picture && !picture->IsEmpty())
      m_dibFrame[i].CreateFromRect(picture, &m_rcPlacement);
  if (!m_hLibrary) m_hLibrary = JXTLCLoadLibrary("JXTLC.Dll");
  auto create = reinterpret_cast<PFN_CreateJXTreeListCtrl>(JXTLCGetProcAddress(m_hLibrary, "CreateJXTreeListCtrl"));
  if (!create) return false;
  ::ShowWindow(place, SW_HIDE);
  // Only a starting rectangle in the template's own measures. LayoutGridParts moves the control to
  // the placeholder's place before this method returns.
  const int rect4[4] = {m_rcPlacement.left, m_rcPlacement.top, m_rcPlacement.right, m_rcPlacement.bottom};
  m_pGrid = create(m_hWnd, rect4, 0, 0);
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  if (!grid) return false;
  ::SetWindowLongPtr(grid->GetSafeHwnd(), GWLP_ID, IDC_EPG_GRID);
  // Rows differ in height, from a thin time line to a whole band of programmes, so the
  // variable-height style is needed for the heights given in answer to JXTLCN_MEASUREITEM.
  grid->SetStyle(JXTLS_VSCROLL | JXTLS_HSCROLL | JXTLS_VARIABLEHEIGHT);
  grid->SetBkColor(m_crProgrammBackground);
  SkinGridScrollBars(*grid);
  // From here on the control sends its notifications to this window as WM_EPG_GRID_NOTIFY, which
  // WindowProc passes on to OnGridNotify.
  grid->SetNotifyWindow(WM_EPG_GRID_NOTIFY, m_hWnd);
  LayoutGridParts();
  return true;
}

// The frame picture holds the scroll bars' arrow buttons and grooves, drawn
// with the grid's ground; on them the control draws only its thumbs, mixed
// from its ground and its text colour: the light of the picture's arrows lets
// a thumb stand out on its groove.
void CEPGProgrammDlg::SkinGridScrollBars(CJXTreeListBaseV1_13& grid) {
  // Starts with the owner-drawn face switched off. It is switched on at the end only when the
  // frame has a picture and a light colour was found in it, since otherwise the control has no
  // groove to draw on.
  const DWORD style = grid.GetExStyle() & ~JXTLXS_OWNERSCROLLFACE;
  const CJX_DIB& frame = m_dibFrame[0];
  if (frame.IsEmpty()) {
    grid.SetExStyle(style);
    return;
  }
  // The up arrow's rectangle is given in template coordinates. It is moved to the picture's own
  // origin and clipped to the picture, so the loop below reads no pixel outside it.
  const RECT up{std::max<LONG>(m_rcFaderUp.left - m_rcPlacement.left, 0),
                std::max<LONG>(m_rcFaderUp.top - m_rcPlacement.top, 0),
                std::min<LONG>(m_rcFaderUp.right - m_rcPlacement.left, frame.GetWidth()),
                std::min<LONG>(m_rcFaderUp.bottom - m_rcPlacement.top, frame.GetHeight())};
  COLORREF light = 0;
  for (int y = up.top; y < up.bottom; ++y)
    for (int x = up.left; x < up.right; ++x) {
      const COLORREF c = frame.GetPixelColor(x, y);
      // Brightness is the plain sum of the three channels: (200,200,200) with 600 beats
      // (255,255,0) with 510. Black, value 0, is the starting point and so also means that nothing
      // light was found.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) > GetRValue(light) + GetGValue(light) + GetBValue(light))
        light = c;
    }
  if (!light) {
    grid.SetExStyle(style);
    return;
  }
  grid.SetTextColor(light);
  grid.SetExStyle(style | JXTLXS_OWNERSCROLLFACE);
}

// Fits the control and its parts to the placeholder. The placeholder window is hidden but still
// holds the wanted place, so this can be called again after each change of size; it stretches the
// frame pictures anew and recomputes every part from the unchanged template rectangles.
void CEPGProgrammDlg::LayoutGridParts() {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_GRID_PLACE);
  if (!grid || !place) return;
  RECT g{};
  ::GetWindowRect(place, &g);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&g), 2);
  // Never smaller than the frame's unscaled borders.
  const int minWidth = m_rcBorders.left + m_rcBorders.right + 5, minHeight = m_rcBorders.top + m_rcBorders.bottom + 5;
  // A width equal to or below the two borders would leave no middle to stretch. With borders of 10
  // and 20 a width of 30 becomes 35, while 31 is left as it is. The height follows the same rule.
  if (g.right - g.left <= m_rcBorders.left + m_rcBorders.right) g.right = g.left + minWidth;
  if (g.bottom - g.top <= m_rcBorders.top + m_rcBorders.bottom) g.bottom = g.top + minHeight;
  const int width = g.right - g.left, height = g.bottom - g.top;
  const RECT whole{0, 0, m_rcPlacement.right - m_rcPlacement.left, m_rcPlacement.bottom - m_rcPlacement.top};
  for (int i = 0; i < 2; ++i) {
    m_dibFrameShown[i].Free();
    if (!m_dibFrame[i].IsEmpty())
      m_dibFrameShown[i].StretchWithBorders(&m_dibFrame[i], &whole, m_rcBorders.left, m_rcBorders.top,
                                            m_rcBorders.right, m_rcBorders.bottom, width, height,
                                            JXDIB_IMG_TILEX | JXDIB_IMG_TILEY, nullptr, 0);
  }
  // The part rectangles are in this page's client coordinates, as g is, and not in those of the
  // grid window. m_rcGrid keeps the corner needed to convert between the two.
  grid->SetPartRect(JXTLP_WHOLE, &g);
  m_rcGrid = g;
  // The template's places in the frame picture, moved onto the control; what
  // lies at the right and bottom edges moves with them as the control grows.
  const int dx = width - whole.right, dy = height - whole.bottom;
  // Two shifts are combined: ox and oy carry a template rectangle to the control's place, dx and
  // dy are the growth against the template. For a template 400 wide shown at 640, dx is 240: the
  // vertical bar moves right by 240, the header's right edge is pulled out by 240 and the left
  // arrow stays where it is.
  const int ox = g.left - m_rcPlacement.left, oy = g.top - m_rcPlacement.top;
  auto moved = [&](const RECT& r, int left, int top, int right, int bottom) {
    return RECT{r.left + ox + left, r.top + oy + top, r.right + ox + right, r.bottom + oy + bottom};
  };
  // Stays in page coordinates. PaintHeader and InvalidateHeader subtract the corner of m_rcGrid to
  // get the place inside the grid window.
  m_rcHeaderPart = moved(m_rcHeader, 0, 0, dx, 0);
  const RECT vscroll = moved(m_rcVScroll, dx, 0, dx, dy), up = moved(m_rcFaderUp, dx, 0, dx, 0),
             down = moved(m_rcFaderDown, dx, dy, dx, dy), hscroll = moved(m_rcHScroll, 0, dy, dx, dy),
             left = moved(m_rcFaderLeft, 0, dy, 0, dy), right = moved(m_rcFaderRight, dx, dy, dx, dy);
  m_rcListArea = moved(m_rcTreeList, 0, 0, dx, dy);
  grid->SetPartRect(JXTLP_HEADER, &m_rcHeaderPart);
  grid->SetPartRect(JXTLP_VSCROLL, &vscroll);
  grid->SetPartRect(JXTLP_BUTTONUP, &up);
  grid->SetPartRect(JXTLP_BUTTONDOWN, &down);
  grid->SetPartRect(JXTLP_HSCROLL, &hscroll);
  grid->SetPartRect(JXTLP_BUTTONLEFT, &left);
  grid->SetPartRect(JXTLP_BUTTONRIGHT, &right);
  grid->SetPartRect(JXTLP_LISTAREA, &m_rcListArea);
}

// Applies the change in size since the last call to the two placeholders only. The real controls
// follow when LayoutGridParts and PlaceChannelList read the placeholders, so this must run before
// those two.
void CEPGProgrammDlg::FollowPageSize() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // An empty rectangle means no size is known yet; the first call just records one, as there is no
  // difference to apply.
  if (m_rcPage.right == 0 && m_rcPage.bottom == 0) {
    m_rcPage = client;
    return;
  }
  const int dx = client.right - m_rcPage.right, dy = client.bottom - m_rcPage.bottom;
  m_rcPage = client;
  if (!dx && !dy) return;
  // The grid grows with the page, the channel list in height.
  const struct {
    int id;
    bool wide;
  } parts[] = {{IDC_EPG_GRID_PLACE, true}, {IDC_EPG_CHANNELLIST_PLACE, false}};
  // If the page grows from 800 by 600 to 900 by 650, the grid's place gains 100 in width and 50 in
  // height, the channel list's place only the 50. A size never falls below 1.
  for (const auto& part : parts) {
    HWND item = ::GetDlgItem(m_hWnd, part.id);
    if (!item) continue;
    RECT r{};
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(item, nullptr, 0, 0, std::max<LONG>(1, r.right - r.left + (part.wide ? dx : 0)),
                   std::max<LONG>(1, r.bottom - r.top + dy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CEPGProgrammDlg::PlaceChannelList() {
  HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_CHANNELLIST_PLACE);
  if (!place || !m_pChannelList || !m_pChannelList->GetView()) return;
  RECT r{};
  ::GetWindowRect(place, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  if (HWND control = m_pChannelList->GetView()->GetControlWindow())
    ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Second step for the channel list: creates its window over the placeholder and hides that. It
// refuses when there is no object yet or when the view already exists, so the list cannot be
// created twice.
bool CEPGProgrammDlg::CreateChannelList(CJXControlTemplateCacheEntry* owner, const std::string& templateName) {
  HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_CHANNELLIST_PLACE);
  CJX_JXTLCBaseListbox* list = m_pChannelList.get();
  if (!place || !list || list->GetView()) return false;
  RECT r{};
  ::GetWindowRect(place, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  ::ShowWindow(place, SW_HIDE);
  // CreateTreeList reports success with 0.
  if (list->CreateTreeList(m_hWnd, IDC_EPG_CHANNELLIST, r) != 0 || !list->GetView()) return false;
  CJXTreeListViewTemplate settings;
  if (owner && !templateName.empty() && ReadTreeListViewTemplate(owner, templateName.c_str(), &settings))
    list->ApplyViewSettings(&settings);
  CJX_JXTLCView* view = list->GetView();
  // Set after the template's settings, so these two values stand whatever the template says. The
  // height is the same one OnMeasureItem reports.
  view->SetViewMode(1);
  view->SetItemHeight(kEpgChannelItemHeight);
  const RECT area = view->GetControlRect();
  // The width reported for each item in OnMeasureItem. While the view has no area of its own yet,
  // the placeholder's width serves instead.
  m_nChannelItemWidth = area.right > area.left ? area.right - area.left : r.right - r.left;
  m_TreeListBoxes.push_back(list);
  return true;
}

void CEPGProgrammDlg::EnableDaySelection(bool on) {
  for (int id : {IDC_EPG_DAYS, IDC_EPG_DAY_TIMES})
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, on);
}

void CEPGProgrammDlg::RebuildSelectedDay() {
  // CB_GETCURSEL answers CB_ERR, which is -1, when no line is selected; the first day is then
  // built.
  const LRESULT day = ::SendDlgItemMessage(m_hWnd, IDC_EPG_DAYS, CB_GETCURSEL, 0, 0);
  BuildDay(day < 0 ? 0 : static_cast<int>(day));
}

// Elements point straight at the guide's events, so none may be left on screen or in the list
// while a request runs. BuildDay does nothing during that time, and the selectors stay disabled
// until ShowFirstDay or FillSelectors enables them again.
void CEPGProgrammDlg::ClearForRequest() {
  ClearGrid();
  ClearChannelList();
  EnableDaySelection(false);
}

void CEPGProgrammDlg::ShowFirstDay() {
  BuildDay(0);
  EnableDaySelection(true);
}

// ---------------------------------------------------------------- model

void CEPGProgrammDlg::ClearGrid() {
  // The control's items go before the elements they refer to, since their item data are indices
  // into m_Elements.
  if (m_pGrid) {
    auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
    if (grid) grid->DeleteAllItems();
    ::InvalidateRect(m_pGrid->GetSafeHwnd(), nullptr, TRUE);
  }
  m_Elements.clear();
  // Every row reports the same wide measure; what there is to scroll to the
  // side is the channels' columns, none while the grid is empty.
  if (JXTreeListCtrl* grid = Grid()) grid->SetScrollWidth(0);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CEPGProgrammDlg::ClearChannelList() {
  if (!m_pChannelList) return;
  m_pChannelList->DeleteAllItems();
  if (m_pChannelList->GetView()) ::InvalidateRect(m_pChannelList->GetView()->GetControlWindow(), nullptr, TRUE);
}

// Makes the one element that stands for a whole page without programmes. It relies on an empty
// list, which both calls in BuildDay ensure with ClearGrid.
void CEPGProgrammDlg::ShowStatusRow(int kind) {
  SUB_ELEMENT e;
  e.Type = kind;
  e.CellRect = RECT{0, 0, kEpgDefaultBandHeight, kEpgStatusRowHeight};
  m_Elements.push_back(e);
  if (auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid))
    m_Elements.back().Item =
        grid->InsertItem("", static_cast<LPARAM>(m_Elements.size() - 1), JXTLI_ROOT, JXTLI_LAST);
  // Called after the element is in the list: UpdateHeader recognises the single status row by its
  // type and then draws a plain strip without channel names.
  UpdateHeader();
}

// Gives the half-open span of a band, start included and end excluded. The last band has no
// following entry and ends at the first band time of the next day, so band 5 runs from 24:00 to
// 5:00.
void CEPGProgrammDlg::BandTimes(const CTime& midnight, int band, CTime* start, CTime* end) const {
  auto at = [&](int offset) {
    // Whole days are split off so that 86400 becomes one day and zero hours, the next midnight,
    // and not an hour 24.
    const int days = offset / 86400, hours = (offset % 86400) / 3600;
    return Compensated(midnight, midnight.GetTime() + hours * 3600 + days * 86400);
  };
  *start = at(m_DayTimes[static_cast<size_t>(band)]);
  if (band + 1 < static_cast<int>(m_DayTimes.size()))
    *end = at(m_DayTimes[static_cast<size_t>(band) + 1]);
  else
    *end = Compensated(midnight, midnight.GetTime() + (m_DayTimes[0] / 3600) * 3600 + 86400);
}

// Measures every event of the day once, at the column width, before any row exists: the band
// heights depend on the result, and PlaceEvent needs the same figures later. The map is keyed by
// the guide's own event pointers and so lasts only for one build.
void CEPGProgrammDlg::MeasureEvents(int day, std::map<const TJXEvent*, int>* heights) {
  HWND window = m_pGrid ? m_pGrid->GetSafeHwnd() : m_hWnd;
  HDC dc = ::GetDC(window);
  CDC* cdc = dc ? CDC::FromHandle(dc) : nullptr;
  for (int j = 0; j < m_nChannelCount; ++j) {
    EPGChannelEntry* channel = m_pGuide->FindChannelByIndex(day, j);
    if (!channel) continue;
    for (const auto& entry : channel->Events) {
      if (!entry->Event) continue;
      // Without a device context, or when the measured height is below 1, a default height is
      // used, so that a programme never gets an empty cell.
      const int h = cdc ? MeasureProgrammItemHeight(cdc, entry->Event.get(), kEpgColumnWidth) : 0;
      (*heights)[entry->Event.get()] = h < 1 ? kEpgUnmeasuredHeight : h;
    }
  }
  if (dc) ::ReleaseDC(window, dc);
}

// Finds the height a band needs for its fullest column. Say channel A needs 60 in the first half
// hour and 40 in the second, channel B 30 and 90. Stacked freely the result is the larger sum,
// 120; with synchronized times each half hour takes its own maximum, 60 plus 90, which gives 150.
// A band without programmes yields 0.
int CEPGProgrammDlg::ComputeBandHeight(int day, const CTime& start, const CTime& end,
                                       const std::map<const TJXEvent*, int>& heights) {
  // Two slots for each full hour: the band from 5 to 8 has 6. The vector below still gets at least
  // one entry, so slot 0 can be written in any case.
  const int slots = static_cast<int>((end.GetTime() - start.GetTime()) / 3600) * 2;
  auto heightOf = [&](const TJXEvent* e) {
    auto found = heights.find(e);
    return found == heights.end() ? kEpgUnmeasuredHeight : found->second;
  };
  int best = 0;
  std::vector<int> slotMax(static_cast<size_t>(std::max(slots, 1)), 0);
  for (int j = 0; j < m_nChannelCount; ++j) {
    EPGChannelEntry* channel = m_pGuide->FindChannelByIndex(day, j);
    if (!channel) continue;
    int sum = 0;
    std::vector<int> slotSum(slotMax.size(), 0);
    for (const auto& entry : channel->Events) {
      const TJXEvent* e = entry->Event.get();
      // An event belongs to the band in which it starts, even if it runs on into the next one.
      // PlaceEvent uses the same test, so the height is counted where the cell will be.
      if (!e || e->start < start.GetTime() || e->start >= end.GetTime()) continue;
      sum += heightOf(e);
      size_t slot = 0;
      for (size_t k = 0; k < slotSum.size(); ++k) {
        const time_t from = start.GetTime() + static_cast<time_t>(k) * 1800;
        if (e->start >= from && e->start < from + 1800) {
          slot = k;
          break;
        }
      }
      slotSum[slot] += heightOf(e);
    }
    best = std::max(best, sum);
    for (size_t k = 0; k < slotMax.size(); ++k) slotMax[k] = std::max(slotMax[k], slotSum[k]);
  }
  if (!Synchronized()) return best;
  int total = 0;
  for (int h : slotMax) total += h;
  return total;
}

// Writes the list in a fixed order: the date, then for each band its header and one cell per
// channel. With 3 channels that is 0 for the date, 1 for the first header, 2 to 4 for its cells
// and 5 for the next header. The other methods rely on a band's cells being contiguous.
void CEPGProgrammDlg::BuildRows(const std::vector<int>& sizes, const CTime& midnight) {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  auto row = [&](const std::string& text) {
    return grid ? grid->InsertItem(text.c_str(), static_cast<LPARAM>(m_Elements.size() - 1), JXTLI_ROOT, JXTLI_LAST)
                : 0;
  };
  SUB_ELEMENT date;
  date.Type = SUB_ELEMENT::kDateRow;
  m_Elements.push_back(date);
  m_Elements.back().Item = row(LongDayName(midnight) + ", " + midnight.Format("%B %d, %Y"));
  for (int i = 0; i < static_cast<int>(m_DayTimes.size()); ++i) {
    CTime start, end;
    BandTimes(midnight, i, &start, &end);
    SUB_ELEMENT header;
    header.Type = SUB_ELEMENT::kBandHeader;
    header.Band = i;
    header.BandStart = start;
    header.BandEnd = end;
    m_Elements.push_back(header);
    const std::string from = FormatLocaleTime(start, kTimeNoSeconds).GetString();
    const std::string to = FormatLocaleTime(end, kTimeNoSeconds).GetString();
    m_Elements.back().Item = row(from.empty() || to.empty() ? std::string() : from + " - " + to);
    const int first = static_cast<int>(m_Elements.size());
    // Every column gets a cell, with or without a programme. PlaceEvent fills this first cell and
    // copies it for further programmes, and a column without any is still drawn over the full band
    // height.
    for (int q = 0; q < m_nChannelCount; ++q) {
      SUB_ELEMENT cell;
      cell.Column = q;
      cell.Band = i;
      cell.CellRect = RECT{q * kEpgColumnWidth, 0, q * kEpgColumnWidth + kEpgColumnWidth, sizes[static_cast<size_t>(i)]};
      cell.BandHeight = sizes[static_cast<size_t>(i)];
      cell.BandStart = start;
      cell.BandEnd = end;
      m_Elements.push_back(cell);
    }
    if (m_nChannelCount > 0) {
      // All cells of a band share one row of the control. Its handle sits on the band's first
      // cell, which also holds the index range of the group; in the example above that is 2 to 4.
      m_Elements[static_cast<size_t>(first)].GroupFirst = first;
      m_Elements[static_cast<size_t>(first)].GroupLast = static_cast<int>(m_Elements.size()) - 1;
      if (grid)
        m_Elements[static_cast<size_t>(first)].Item =
            grid->InsertItem(Text(kUnknownText, "unknown").c_str(), first, JXTLI_ROOT, JXTLI_LAST);
    }
  }
  UpdateHeader();
}

// Restores the group marks after an insertion or a swap has shifted the indices. A cell whose
// GroupFirst equals its own index is the head of its band; the others get -1, and only the head
// has a valid GroupLast.
void CEPGProgrammDlg::RenumberGroups() {
  int first = -1;
  for (int k = 0; k < static_cast<int>(m_Elements.size()); ++k) {
    SUB_ELEMENT& e = m_Elements[static_cast<size_t>(k)];
    if (e.Type != SUB_ELEMENT::kCell) {
      first = -1;
      continue;
    }
    if (first < 0 || m_Elements[static_cast<size_t>(first)].Band != e.Band) {
      first = k;
      e.GroupFirst = k;
    } else {
      e.GroupFirst = -1;
      // The band's row item stays on its first element.
      if (e.Item) {
        m_Elements[static_cast<size_t>(first)].Item = e.Item;
        e.Item = 0;
      }
    }
    e.GroupLast = -1;
    m_Elements[static_cast<size_t>(first)].GroupLast = k;
  }
}

// Indices in the control's item data go stale when elements are inserted in front of them. One
// pass at the end of a build is enough, because the control's answers are not needed while the
// events are being placed.
void CEPGProgrammDlg::RefreshItemData() {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  if (!grid) return;
  for (size_t k = 0; k < m_Elements.size(); ++k)
    if (m_Elements[k].Item) grid->SetItemData(m_Elements[k].Item, static_cast<LPARAM>(k));
}

// Puts one event into its band and column, ordered by start time. Into a column holding 8:00 and
// 10:00, a programme at 9:00 goes in front of the one at 10:00; one with an equal start goes
// behind the existing one. An event outside all bands, or of a column without a cell, is left out.
void CEPGProgrammDlg::PlaceEvent(int column, EventListEntry* entry, int height) {
  const TJXEvent* event = entry->Event.get();
  int first = -1;
  for (int k = 0; k < static_cast<int>(m_Elements.size()); ++k) {
    const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(k)];
    if (e.Type == SUB_ELEMENT::kCell && e.GroupFirst == k && e.BandStart.GetTime() <= event->start &&
        event->start < e.BandEnd.GetTime()) {
      first = k;
      break;
    }
  }
  if (first < 0) return;
  const int last = m_Elements[static_cast<size_t>(first)].GroupLast;
  int columnFirst = -1, columnLast = -1, before = -1;
  for (int k = first; k <= last; ++k) {
    const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(k)];
    if (e.Column != column) continue;
    if (columnFirst < 0) columnFirst = k;
    columnLast = k;
    if (before < 0 && e.Event && e.Event->start > event->start) before = k;
  }
  if (columnFirst < 0) return;
  SUB_ELEMENT& head = m_Elements[static_cast<size_t>(columnFirst)];
  // The empty cell made by BuildRows takes the first programme, so nothing has to be inserted and
  // the group marks remain right.
  if (!head.Event) {
    head.Event = event;
    head.Entry = entry;
    head.DesiredHeight = height;
    return;
  }
  // Copied before the insertion, which may move the vector's storage and leave head referring to
  // old memory. The copy brings along column, band, times and rectangle; the group marks and the
  // row handle are reset.
  SUB_ELEMENT copy = head;
  copy.Event = event;
  copy.Entry = entry;
  copy.DesiredHeight = height;
  copy.GroupFirst = copy.GroupLast = -1;
  copy.Item = 0;
  const int at = before >= 0 ? before : columnLast + 1;
  if (at == first) {
    // In front of the band's first element: it takes over the band's row.
    copy.Item = m_Elements[static_cast<size_t>(first)].Item;
    m_Elements[static_cast<size_t>(first)].Item = 0;
  }
  m_Elements.insert(m_Elements.begin() + at, copy);
  RenumberGroups();
}

// Shares a band's height among the programmes of one column. Those that want more than an equal
// share keep their wish and the rest divide what is left. For height 300 and wishes 50, 200 and 40
// the share starts at 100; 200 is kept, the other two get 100 / 2 = 50, and the result is 50, 200,
// 50.
std::vector<int> CEPGProgrammDlg::StackHeights(int height, const std::vector<int>& wanted) {
  const int n = static_cast<int>(wanted.size());
  std::vector<int> heights(static_cast<size_t>(n), 0);
  if (n == 0) return heights;
  std::vector<bool> kept(static_cast<size_t>(n), false);
  int others = n, remaining = height;
  int share = static_cast<int>(std::lround(static_cast<double>(remaining) / others));
  for (;;) {
    int keptHeight = 0, count = 0;
    for (int i = 0; i < n; ++i) {
      if (!kept[static_cast<size_t>(i)] && wanted[static_cast<size_t>(i)] > share) kept[static_cast<size_t>(i)] = true;
      if (kept[static_cast<size_t>(i)])
        keptHeight += wanted[static_cast<size_t>(i)];
      else
        ++count;
    }
    // A programme once kept stays kept, so the number of the others can only fall. The loop ends
    // when a pass changes nothing or when nobody is left to share.
    if (count == 0 || count >= others) {
      others = count;
      if (count > 0) share = static_cast<int>(std::lround(static_cast<double>(height - keptHeight) / count));
      break;
    }
    others = count;
    share = static_cast<int>(std::lround(static_cast<double>(height - keptHeight) / count));
  }
  for (int i = 0; i < n; ++i)
    heights[static_cast<size_t>(i)] = kept[static_cast<size_t>(i)] ? wanted[static_cast<size_t>(i)] : share;
  return heights;
}

void CEPGProgrammDlg::LayoutEvents(const CTime& anchor) {
  if (Synchronized())
    LayoutOnHalfHours(anchor);
  else
    LayoutStacked();
}

// Without synchronized times each column is stacked on its own from the top of the band, so
// programmes side by side need not start at the same time.
void CEPGProgrammDlg::LayoutStacked() {
  for (size_t k = 0; k < m_Elements.size(); ++k) {
    if (m_Elements[k].Type != SUB_ELEMENT::kCell || m_Elements[k].GroupFirst != static_cast<int>(k)) continue;
    const size_t last = static_cast<size_t>(m_Elements[k].GroupLast);
    for (int column = 0; column < m_nChannelCount; ++column) {
      std::vector<SUB_ELEMENT*> run;
      // A column without programmes is skipped and keeps the full-height rectangle from BuildRows.
      for (size_t j = k; j <= last; ++j)
        if (m_Elements[j].Column == column && m_Elements[j].Event) run.push_back(&m_Elements[j]);
      if (run.empty()) continue;
      const int band = run.front()->BandHeight;
      std::vector<int> wanted;
      for (SUB_ELEMENT* e : run) wanted.push_back(e->DesiredHeight);
      const std::vector<int> heights = StackHeights(band, wanted);
      int top = 0;
      // The last cell is drawn down to the band's end, which absorbs what the rounded shares leave
      // over or lack. The column is therefore always closed.
      for (size_t i = 0; i < run.size(); ++i) {
        run[i]->CellRect.top = top;
        run[i]->CellRect.bottom = i + 1 == run.size() ? band : top + heights[i];
        top = run[i]->CellRect.bottom;
      }
    }
  }
}

// Lines programmes up across the columns: all that start in the same half hour begin at the same
// height. The first pass finds the height of each slot over all columns, the second turns these
// into offsets, the third places the cells.
void CEPGProgrammDlg::LayoutOnHalfHours(const CTime& anchor) {
  for (size_t k = 0; k < m_Elements.size(); ++k) {
    if (m_Elements[k].Type != SUB_ELEMENT::kCell || m_Elements[k].GroupFirst != static_cast<int>(k)) continue;
    const size_t last = static_cast<size_t>(m_Elements[k].GroupLast);
    const SUB_ELEMENT& head = m_Elements[k];
    const time_t bandStart = head.BandStart.GetTime();
    const int slots = std::max(1, static_cast<int>((head.BandEnd.GetTime() - bandStart) / 3600) * 2);
    // The slots of the whole day run from the anchor; those of this band
    // begin where the band begins.
    (void)anchor;
    // Counts half hours from the band's start and clamps to the valid slots, so the result can be
    // used as an index at once.
    auto slotOf = [&](const TJXEvent* e) {
      const int s = static_cast<int>((e->start - bandStart) / 1800);
      return std::clamp(s, 0, slots - 1);
    };
    std::vector<int> slotHeight(static_cast<size_t>(slots), 0);
    for (int column = 0; column < m_nChannelCount; ++column) {
      std::vector<int> sums(static_cast<size_t>(slots), 0);
      for (size_t j = k; j <= last; ++j)
        if (m_Elements[j].Column == column && m_Elements[j].Event)
          sums[static_cast<size_t>(slotOf(m_Elements[j].Event))] += m_Elements[j].DesiredHeight;
      for (int s = 0; s < slots; ++s)
        slotHeight[static_cast<size_t>(s)] = std::max(slotHeight[static_cast<size_t>(s)], sums[static_cast<size_t>(s)]);
    }
    // Running sum of the slot heights. Slot heights of 60 and 90 put the first slot at 0, the
    // second at 60 and a third at 150.
    std::vector<int> offset(static_cast<size_t>(slots), 0);
    for (int s = 1; s < slots; ++s)
      offset[static_cast<size_t>(s)] = offset[static_cast<size_t>(s) - 1] + slotHeight[static_cast<size_t>(s) - 1];
    const int band = head.BandHeight;
    for (int column = 0; column < m_nChannelCount; ++column) {
      int bottom = band;
      // Goes from the last slot up, so that the last programme of a slot can reach down to the
      // next occupied one. If a column has programmes only in slots 0 and 3, the first one fills
      // slots 1 and 2 as well. Above a column's first programme a gap may remain, which DrawRow
      // paints.
      for (int s = slots - 1; s >= 0; --s) {
        std::vector<SUB_ELEMENT*> here;
        for (size_t j = k; j <= last; ++j)
          if (m_Elements[j].Column == column && m_Elements[j].Event && slotOf(m_Elements[j].Event) == s)
            here.push_back(&m_Elements[j]);
        if (here.empty()) continue;
        int top = offset[static_cast<size_t>(s)];
        for (size_t i = 0; i < here.size(); ++i) {
          here[i]->CellRect.top = top;
          here[i]->CellRect.bottom = i + 1 == here.size() ? bottom : top + here[i]->DesiredHeight;
          top = here[i]->CellRect.bottom;
        }
        bottom = offset[static_cast<size_t>(s)];
      }
    }
  }
}

// Rebuilds the page for a day counted from today. The order is fixed: heights are measured before
// the rows, since a band's size is needed for its cells; the events are laid out when all are
// placed; the item data are renewed before FillSelectors, which ends by asking for row positions
// to scroll.
void CEPGProgrammDlg::BuildDay(int day) {
  // During a request the page is left as ClearForRequest made it. While files are loading, the
  // branch below shows a row saying so.
  if (!m_pGrid || !m_pGuide || m_pGuide->RequestRunning) return;
  if (m_pGuide->LoadRunning) {
    ClearGrid();
    ShowStatusRow(SUB_ELEMENT::kLoading);
    return;
  }
  ClearGrid();
  // Starting size for bands without programmes: ComputeBandHeight gives 0 for them, and the value
  // here then stays.
  std::vector<int> sizes(m_DayTimes.size(), kEpgDefaultBandHeight);
  m_nChannelCount = m_pGuide->ChannelCount();
  m_nDayCount = m_pGuide->DayCount();
  if (JXTreeListCtrl* grid = Grid()) grid->SetScrollWidth(kEpgColumnWidth * std::max(0, m_nChannelCount));
  HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  // Brings the saved column order in line with the guide's channels before the columns are filled
  // and named from it.
  if (m_nChannelCount > 0) m_ChannelTable.ReconcileChannelTable(*m_pGuide, m_pChannelMap);
  if (m_nChannelCount < 1 || m_nDayCount < 1) {
    ShowStatusRow(SUB_ELEMENT::kNoData);
    ::SetCursor(old);
    return;
  }
  const CTime now = JxRecorderNow();
  struct tm local = now.Local();
  // A programme day starts at 5:00. A film at 2:00 in the night to Wednesday is therefore listed
  // under Tuesday, in the band that begins at 24:00.
  const CTime today(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 5, 0, 0);
  const CTime anchor = Compensated(today, today.GetTime() + static_cast<time_t>(day) * 86400);
  const CTime midnight = Midnight(anchor);
  const CTime dayEnd = Compensated(anchor, anchor.GetTime() + 86400);
  std::map<const TJXEvent*, int> heights;
  MeasureEvents(day, &heights);
  for (size_t i = 0; i < m_DayTimes.size(); ++i) {
    CTime start, end;
    BandTimes(midnight, static_cast<int>(i), &start, &end);
    const int h = ComputeBandHeight(day, start, end, heights);
    if (h > 0) sizes[i] = h;
  }
  BuildRows(sizes, midnight);
  // The column number comes from the user's order in the channel table, not from the guide's. The
  // guide's entry is looked up by key for each column, and a channel without an entry for this day
  // keeps its empty cells.
  for (int c = 0; c < static_cast<int>(m_ChannelTable.ChannelTable.size()) && c < m_nChannelCount; ++c) {
    const DWORD key = m_ChannelTable.ChannelTable[static_cast<size_t>(c)].DWID;
    EPGChannelEntry* channel = nullptr;
    for (int j = 0; j < m_nChannelCount && !channel; ++j)
      if (EPGChannelEntry* candidate = m_pGuide->FindChannelByIndex(day, j); candidate && candidate->ChannelKey == key)
        channel = candidate;
    if (!channel) continue;
    for (const auto& entry : channel->Events) {
      const TJXEvent* e = entry->Event.get();
      // The anchor is included, the day's end is not, so a programme starting exactly at 5:00
      // appears in one day only.
      if (!e || e->start < anchor.GetTime() || e->start >= dayEnd.GetTime()) continue;
      auto found = heights.find(e);
      PlaceEvent(c, entry.get(), found == heights.end() ? kEpgUnmeasuredHeight : found->second);
    }
  }
  LayoutEvents(anchor);
  RefreshItemData();
  FillSelectors(day);
  ::SetCursor(old);
  if (m_pGrid) ::InvalidateRect(m_pGrid->GetSafeHwnd(), nullptr, TRUE);
}

void CEPGProgrammDlg::UpdateHeader() {
  // A single element of a status type means there are no columns to name; types from kNoData
  // upwards are the status rows.
  if (m_Elements.size() == 1 && m_Elements[0].Type >= SUB_ELEMENT::kNoData) {
    CreatePlainHeaderStrip(0, 0, kEpgDefaultBandHeight, kEpgDefaultBandHeight);
  } else {
    HDC dc = ::GetDC(m_hWnd);
    CDC* cdc = dc ? CDC::FromHandle(dc) : nullptr;
    CreateHeaderStrip(cdc, RECT{0, 0, kEpgColumnWidth, GetHeaderHeight()}, m_nChannelCount);
    std::vector<CString> names;
    std::vector<RECT> rects;
    const int height = GetHeaderHeight();
    for (int c = 0; c < m_nChannelCount && c < static_cast<int>(m_ChannelTable.ChannelTable.size()); ++c) {
      names.emplace_back(m_ChannelTable.ChannelTable[static_cast<size_t>(c)].Name.c_str());
      // Leaves 85 units on the left of each column for the logo, which starts at 15, and a margin
      // of 15 on the right.
      rects.push_back(RECT{kEpgColumnWidth * c + 85, 0, kEpgColumnWidth * (c + 1) - 15, height});
    }
    // The channels' logos at the left of their cells, at their own size.
    if (m_pChannelMap) {
      for (int c = 0; c < m_nChannelCount && c < static_cast<int>(m_ChannelTable.ChannelTable.size()); ++c) {
        const DWORD key = m_ChannelTable.ChannelTable[static_cast<size_t>(c)].DWID;
        CHANNEL_LIST_ENTRY* entry = m_pChannelMap->FindChannelByKey(key, 0);
        // Keys in this range belong to the guide's own channel table and are not found in the
        // channel map directly. The low 24 bits give the number in that table; the name found
        // there is then compared with the names in the map.
        if (!entry && (key & 0xFF000000) == kTableChannelKeyBase) {
          char name[256] = {};
          if (m_pGuide->GetTableChannelNameOfKind(name, sizeof name, CChannelMap::GetRecorderTunerKind(),
                                                   static_cast<int>(key & 0xFFFFFF))) {
            // The map walks its channels with a cursor of its own, which has to be set back before
            // the walk. The first entry with the same name is kept.
            m_pChannelMap->ResetChannelCursor();
            while (CHANNEL_LIST_ENTRY* e = m_pChannelMap->GetNextChannel(0))
              if (!entry && std::strcmp(e->szName, name) == 0) entry = e;
          }
        }
        const CDIB* logo = entry ? m_pChannelMap->GetChannelLogo(entry) : nullptr;
        const BITMAPINFOHEADER* lpbi = logo ? logo->GetLpbi() : nullptr;
        if (!lpbi) continue;
        const int w = static_cast<int>(logo->GetWidth()), h = std::abs(static_cast<int>(logo->GetHeight()));
        CJX_DIB picture;
        // The pixels follow the header and the colour table, which takes 4 bytes per colour. With
        // a 40-byte header and 256 colours they start at byte 1064.
        const BYTE* bits = reinterpret_cast<const BYTE*>(lpbi) + lpbi->biSize + logo->GetColorCount() * 4;
        if (w > 0 && h > 0 && picture.CreateFromHeaderAndBits(w, h, lpbi, bits))
          PasteIntoHeaderStrip(&picture, RECT{kEpgColumnWidth * c + 15, 12, kEpgColumnWidth * c + 15 + w, 12 + h});
      }
    }
    DrawHeaderStripTexts(cdc, names, rects);
    if (dc) ::ReleaseDC(m_hWnd, dc);
  }
  InvalidateHeader();
}

// Refills both selectors and the channel list, so all their old items and indices are void
// afterwards. The day to select is passed in, while the time keeps its former line, which is read
// before the reset.
void CEPGProgrammDlg::FillSelectors(int day) {
  HWND days = ::GetDlgItem(m_hWnd, IDC_EPG_DAYS), times = ::GetDlgItem(m_hWnd, IDC_EPG_DAY_TIMES);
  if (!days || !times) return;
  LRESULT timeSelection = ::SendMessage(times, CB_GETCOUNT, 0, 0) > 0 ? ::SendMessage(times, CB_GETCURSEL, 0, 0) : 0;
  ::SendMessage(days, CB_RESETCONTENT, 0, 0);
  ::SendMessage(times, CB_RESETCONTENT, 0, 0);
  ClearChannelList();
  const CTime midnight = Midnight(JxRecorderNow());
  ::SendMessage(times, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(kNowText, "Now").c_str()));
  ::SendMessage(times, CB_SETITEMDATA, 0, static_cast<LPARAM>(-1));
  for (int hour : kSelectorHours) {
    const std::string text = FormatLocaleTime(CTime(midnight.GetTime() + hour * 3600), kTimeNoSeconds).GetString();
    const LRESULT line = ::SendMessage(times, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(times, CB_SETITEMDATA, static_cast<WPARAM>(line), hour);
  }
  for (int i = 0; i < m_nDayCount; ++i) {
    const CTime d = Compensated(midnight, midnight.GetTime() + static_cast<time_t>(i) * 86400);
    char text[256] = {};
    std::snprintf(text, sizeof text, "%s, %s", LongDayName(d).c_str(), FormatLocaleShortDate(d).GetString());
    ::SendMessage(days, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // The list is sorted by name and so has another order than the columns. Each item carries the
  // channel's key, through which ScrollToChannelColumn finds the column.
  if (m_pChannelList && m_pChannelList->GetView()) {
    for (const CHANNEL_ID& column : m_ChannelTable.SortedByName()) {
      m_pChannelList->GetView()->InsertItem(new CEPGChannelListItem(column.Name, column.DWID), nullptr, nullptr);
    }
    ::EnableWindow(m_pChannelList->GetSafeHwnd(), FALSE);
  }
  EnableDaySelection(m_nDayCount > 0);
  ::SendMessage(days, CB_SETCURSEL, static_cast<WPARAM>(day), 0);
  ::SendMessage(times, CB_SETCURSEL, static_cast<WPARAM>(timeSelection < 0 ? 0 : timeSelection), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the scroll to the selected time has to be started
  // here.
  OnDayTimeSelected();
}

// Both ends of a span count, and the last match wins, so a limit belongs to the later band: 12
// fits 8 to 12 and 12 to 16 and gives band 2. An hour of 18 gives band 3.
int CEPGProgrammDlg::BandOfHour(int hour) {
  const int last = kEpgBandCount - 1;
  int band = 0;
  for (int i = 0; i <= last; ++i) {
    const int from = kDayTimes[i] / 3600, to = kDayTimes[std::min(i + 1, last)] / 3600;
    if (from <= hour && hour <= to) band = i;
  }
  return band;
}

int CEPGProgrammDlg::ScrollX() const { return Grid() ? Grid()->GetScrollX() : 0; }
int CEPGProgrammDlg::ScrollY() const { return Grid() ? Grid()->GetScrollY() : 0; }

void CEPGProgrammDlg::ScrollTo(int x, int y) {
  if (JXTreeListCtrl* grid = Grid()) {
    // The control scrolls its rows, but the header strip is painted by this class at the current
    // horizontal position and so has to be redrawn as well.
    grid->ScrollTo(x, y);
    InvalidateHeader();
  }
}

// Scrolls in two steps: first the header of the band that contains the hour goes to the top, then
// the view moves down by the average position of the programmes that begin at that hour or later.
void CEPGProgrammDlg::OnDayTimeSelected() {
  HWND times = ::GetDlgItem(m_hWnd, IDC_EPG_DAY_TIMES);
  JXTreeListCtrl* grid = Grid();
  if (!times || !grid) return;
  const LRESULT line = ::SendMessage(times, CB_GETCURSEL, 0, 0);
  int hour = line > 0 ? static_cast<int>(::SendMessage(times, CB_GETITEMDATA, static_cast<WPARAM>(line), 0))
                      : JxRecorderNow().Local().tm_hour;
  const int band = BandOfHour(hour);
  int header = -1;
  for (size_t k = 0; k < m_Elements.size() && header < 0; ++k)
    if (m_Elements[k].Type == SUB_ELEMENT::kBandHeader && m_Elements[k].Band == band) header = static_cast<int>(k);
  if (header < 0) return;
  RECT row{};
  if (!GridRowRect(m_Elements[static_cast<size_t>(header)].Item, &row)) return;
  const RECT area = grid->GetListArea();
  // The row's distance from the top of the list area is relative to the present scroll position,
  // so that position is added to get an absolute one.
  ScrollTo(grid->GetScrollX(), std::max(0, grid->GetScrollY() + static_cast<int>(row.top - area.top)));
  // Then down to the programmes running at the chosen hour.
  const size_t first = static_cast<size_t>(header) + 1;
  if (first >= m_Elements.size() || m_Elements[first].Type != SUB_ELEMENT::kCell) return;
  const SUB_ELEMENT& head = m_Elements[first];
  CTime reference = head.Event ? CTime(head.Event->start) : JxRecorderNow();
  struct tm date = reference.Local();
  // The chosen hour on the date of the band's first programme, so that the comparison also works
  // for a day other than today.
  reference = CTime(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, hour, 0, 0);
  const int last = head.GroupLast;
  long sum = 0;
  int count = 0;
  std::vector<bool> seen(static_cast<size_t>(std::max(m_nChannelCount, 1)), false);
  for (int k = static_cast<int>(first); k <= last; ++k) {
    // Takes one programme per column, the first that does not begin before the reference. Cells of
    // a column are in time order, so the first hit is the earliest. With tops at 40, 0 and 80 the
    // view moves down by their mean, 40.
    const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(k)];
    if (!e.Event || e.Column < 0 || e.Column >= m_nChannelCount || seen[static_cast<size_t>(e.Column)]) continue;
    if (e.Event->start >= reference.GetTime()) {
      seen[static_cast<size_t>(e.Column)] = true;
      sum += e.CellRect.top;
      ++count;
    }
  }
  if (count > 0)
    ScrollTo(grid->GetScrollX(),
             grid->GetScrollY() + static_cast<int>(std::lround(static_cast<double>(sum) / count)));
}

// Building a day refills the channel list and scrolls the grid, so the horizontal position and the
// focused line are saved first. The line is remembered by its number, because the item objects
// themselves are replaced.
void CEPGProgrammDlg::OnDaySelected() {
  const int x = ScrollX();
  int focused = -1;
  if (m_pChannelList && m_pChannelList->GetView()) {
    CJX_JXTLCView* view = m_pChannelList->GetView();
    int index = 0;
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i), ++index)
      if (i == m_pChannelList->GetFocusItem()) focused = index;
  }
  RebuildSelectedDay();
  if (focused >= 0 && m_pChannelList && m_pChannelList->GetView()) {
    CJX_JXTLCView* view = m_pChannelList->GetView();
    CJX_JXTLCViewItem* item = view->GetFirstItem();
    for (int i = 0; i < focused && item; ++i) item = view->GetNextItem(item);
    // While this flag is set, ScrollToChannelColumn does nothing. Restoring the selection would
    // otherwise move the grid to that channel's column.
    m_bListSelecting = true;
    if (item) m_pChannelList->SelectItemEx(item, true, false);
    m_bListSelecting = false;
  }
  ScrollTo(x, ScrollY());
  const LRESULT day = ::SendDlgItemMessage(m_hWnd, IDC_EPG_DAYS, CB_GETCURSEL, 0, 0);
  if (m_pHost) m_pHost->SetSelectedDay(day < 0 ? 0 : static_cast<int>(day));
}

// Exchanges two columns in place, without measuring or building the day again. It demands a to be
// left of b and both to exist, so moving the first column left, which passes -1, or the last one
// right has no effect.
bool CEPGProgrammDlg::SwapChannelColumns(int a, int b) {
  const int n = static_cast<int>(m_ChannelTable.ChannelTable.size());
  if (!(0 <= a && a < b && b < n)) return false;
  for (size_t k = 0; k < m_Elements.size(); ++k) {
    if (m_Elements[k].Type != SUB_ELEMENT::kCell || m_Elements[k].GroupFirst != static_cast<int>(k)) continue;
    const size_t first = k, last = static_cast<size_t>(m_Elements[k].GroupLast);
    // The row belongs to the band and not to a channel. Its handle is taken off the cells before
    // sorting and put on whichever cell is first afterwards.
    const HJXTLITEM item = m_Elements[first].Item;
    std::vector<SUB_ELEMENT> band(m_Elements.begin() + static_cast<long>(first),
                                  m_Elements.begin() + static_cast<long>(last) + 1);
    for (SUB_ELEMENT& e : band) {
      if (e.Column == a || e.Column == b) {
        e.Column = e.Column == a ? b : a;
        e.CellRect.left = e.Column * kEpgColumnWidth;
        e.CellRect.right = e.CellRect.left + kEpgColumnWidth;
      }
      e.Item = 0;
    }
    // The stable sort keeps the time order inside each column, on which the drawing and the search
    // for programmes by time depend.
    std::stable_sort(band.begin(), band.end(),
                     [](const SUB_ELEMENT& x, const SUB_ELEMENT& y) { return x.Column < y.Column; });
    std::copy(band.begin(), band.end(), m_Elements.begin() + static_cast<long>(first));
    m_Elements[first].Item = item;
    // Continues behind this band. The copied cells still carry their old group marks until
    // RenumberGroups runs.
    k = last;
  }
  RenumberGroups();
  RefreshItemData();
  // The table is changed together with the elements, since names, keys and menu commands are
  // looked up by column number. The new order is saved when the page is destroyed.
  m_ChannelTable.SwapChannelColumns(a, b);
  UpdateHeader();
  if (m_pGrid) ::InvalidateRect(m_pGrid->GetSafeHwnd(), nullptr, TRUE);
  return true;
}

// ---------------------------------------------------------------- coordinates

RECT CEPGProgrammDlg::VisibleArea() const {
  JXTreeListCtrl* grid = Grid();
  return grid ? grid->GetListArea() : RECT{};
}

// Turns a row handle into an index and gives -1 for no row or for a number outside the list, so
// callers need just one test.
int CEPGProgrammDlg::ElementOfItem(HJXTLITEM item) const {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  if (!grid || !item) return -1;
  const LPARAM data = grid->GetItemData(item);
  return data >= 0 && data < static_cast<LPARAM>(m_Elements.size()) ? static_cast<int>(data) : -1;
}

// The handle is on one cell of each band only, so the cells have to be searched for it.
HJXTLITEM CEPGProgrammDlg::ContentRow(int band) const {
  for (const SUB_ELEMENT& e : m_Elements)
    if (e.Type == SUB_ELEMENT::kCell && e.Band == band && e.Item) return e.Item;
  return 0;
}

bool CEPGProgrammDlg::GridRowRect(HJXTLITEM item, RECT* out) const {
  // The control answers a row's place from its list area's corner.
  JXTreeListCtrl* grid = Grid();
  if (!grid || !out || !grid->GetItemRect(item, out, 0)) return false;
  const RECT area = grid->GetListArea();
  ::OffsetRect(out, area.left, area.top);
  return true;
}

// A cell's rectangle is stored relative to its band's row. It is shifted by where the row is now,
// so the result holds only until the next scroll. An empty rectangle stands for a bad index or a
// row without a place.
RECT CEPGProgrammDlg::ElementRect(int index) const {
  JXTreeListCtrl* grid = Grid();
  if (!grid || index < 0 || index >= static_cast<int>(m_Elements.size())) return RECT{};
  const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(index)];
  RECT row{};
  if (!GridRowRect(ContentRow(e.Band), &row)) return RECT{};
  RECT r = e.CellRect;
  ::OffsetRect(&r, row.left, row.top);
  return r;
}

// ---------------------------------------------------------------- drawing

void CEPGProgrammDlg::DrawElement(HDC dc, const SUB_ELEMENT& element, const RECT& rect, int mode, const RECT* clip) {
  const int state = mode == 2 ? kStateHighlighted : kStateNormal;
  if (!clip) {
    DrawProgrammItem(CDC::FromHandle(dc), state, rect, element.Event, ShowPictures());
    return;
  }
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<LONG>(1, rect.right), std::max<LONG>(1, rect.bottom));
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  DrawProgrammItem(CDC::FromHandle(memory), state, rect, element.Event, ShowPictures());
  ::BitBlt(dc, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top, memory, clip->left,
           clip->top, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

void CEPGProgrammDlg::DrawStatusRow(HDC dc, RECT rect, int type) {
  const RECT v = VisibleArea();
  rect.bottom = std::min(rect.bottom, v.bottom);
  rect.right = std::min(rect.right, v.right);
  const std::string text =
      type == SUB_ELEMENT::kLoading ? Text(kLoadingText, "Loading files...") : NoEntriesText();
  RECT at{rect.left + 50, rect.top + 4, rect.right, rect.bottom};
  DrawPlainText(CDC::FromHandle(dc), at, CString(text.c_str()));
}

void CEPGProgrammDlg::DrawRow(const JXTLDrawRecord* record) {
  if (!record || !record->hdc) return;
  HDC dc = record->hdc;
  const int index = ElementOfItem(record->item);
  if (record->flags & 0x3) {
    HBRUSH brush = ::CreateSolidBrush(m_crProgrammBackground);
    ::FillRect(dc, &record->rc, brush);
    ::DeleteObject(brush);
  }
  if (index < 0) return;
  const SUB_ELEMENT& row = m_Elements[static_cast<size_t>(index)];
  switch (row.Type) {
    case SUB_ELEMENT::kCell: {
      const RECT v = VisibleArea();
      std::vector<bool> seen(static_cast<size_t>(std::max(m_nChannelCount, 1)), false);
      // One row of the control holds all programmes of a band, so a single draw request paints the
      // whole group.
      for (int k = row.GroupFirst; k >= 0 && k <= row.GroupLast; ++k) {
        const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(k)];
        RECT r = e.CellRect;
        ::OffsetRect(&r, record->rc.left, record->rc.top);
        if (e.Column >= 0 && e.Column < m_nChannelCount && !seen[static_cast<size_t>(e.Column)]) {
          seen[static_cast<size_t>(e.Column)] = true;
          // A first programme below the row's top, as half-hour alignment produces, leaves a gap,
          // which is painted as an empty item. It is enough to look at the first element of each
          // column, since that is the topmost one.
          if (e.CellRect.top != 0) {
            RECT gap{r.left, record->rc.top, r.right, r.top};
            DrawProgrammItem(CDC::FromHandle(dc), kStateNormal, gap, nullptr, false);
          }
        }
        // Cells wholly outside the list area are skipped; a band can be much larger than what is
        // visible.
        if (r.right <= v.left || r.left >= v.right || r.bottom <= v.top || r.top >= v.bottom) continue;
        const bool hot = k == m_nPressedElement || k == m_nHotElement;
        if (hot) m_rcHot = ElementRect(k);
        DrawElement(dc, e, r, hot ? 2 : 1, nullptr);
      }
      break;
    }
    case SUB_ELEMENT::kBandHeader: {
      RECT r = record->rc;
      // The control reports a fixed wide row, so the time line is cut off at the right edge of the
      // last channel column.
      r.right = std::min<LONG>(r.right, r.left + kEpgColumnWidth * m_nChannelCount);
      char text[128] = {};
      if (auto* grid = Grid()) {
        (void)grid;
      }
      const std::string from = FormatLocaleTime(row.BandStart, kTimeNoSeconds).GetString();
      const std::string to = FormatLocaleTime(row.BandEnd, kTimeNoSeconds).GetString();
      std::snprintf(text, sizeof text, "%s", from.empty() || to.empty() ? "" : (from + " - " + to).c_str());
      DrawTimelineItem(CDC::FromHandle(dc), r, CString(text));
      break;
    }
    case SUB_ELEMENT::kNoData:
    case SUB_ELEMENT::kLoading: {
      RECT r = record->rc;
      r.right = r.left + kEpgDefaultBandHeight;
      r.bottom = r.top + kEpgStatusRowHeight;
      DrawStatusRow(dc, r, row.Type);
      break;
    }
    default:
      break;
  }
}

void CEPGProgrammDlg::DrawGridGround(HDC dc, bool pressed) {
  // The pressed frame is used only if there is one; otherwise the normal frame serves for both
  // states.
  const CJX_DIB* frame = &m_dibFrameShown[pressed && !m_dibFrameShown[1].IsEmpty() ? 1 : 0];
  if (!frame->IsEmpty()) {
    frame->Draw(CDC::FromHandle(dc), 0, 0);
  } else {
    RECT client{0, 0, m_rcGrid.right - m_rcGrid.left, m_rcGrid.bottom - m_rcGrid.top};
    HBRUSH brush = ::CreateSolidBrush(m_crProgrammBackground);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
  }
  // The header lies within the frame's area and must be painted after the ground, which would
  // cover it.
  PaintHeader(dc);
}

void CEPGProgrammDlg::PaintHeader(HDC dc) {
  CJX_DIB* strip = GetHeaderStrip();
  RECT band = m_rcHeaderPart;
  ::OffsetRect(&band, -m_rcGrid.left, -m_rcGrid.top);
  if (!dc || !strip || strip->IsEmpty() || band.right <= band.left || band.bottom <= band.top) return;
  const int width = band.right - band.left;
  const int x = ScrollX();
  // The strip is as wide as all columns, and only the section from the scroll position on is
  // shown. With a strip of 1200, a header of 500 and a position of 900, 300 remain to draw; the
  // other 200 keep the background colour filled in first.
  const int shown = std::max(0, std::min(width, strip->GetWidth() - x));
  HBRUSH brush = ::CreateSolidBrush(m_crProgrammBackground);
  ::FillRect(dc, &band, brush);
  ::DeleteObject(brush);
  if (shown > 0)
    strip->DrawSection(CDC::FromHandle(dc), band.left, band.top, shown,
                       std::min<int>(band.bottom - band.top, strip->GetHeight()), x, 0);
}

void CEPGProgrammDlg::InvalidateHeader() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  RECT band = m_rcHeaderPart;
  ::OffsetRect(&band, -m_rcGrid.left, -m_rcGrid.top);
  ::InvalidateRect(m_pGrid->GetSafeHwnd(), &band, FALSE);
}

// ---------------------------------------------------------------- events

LRESULT CEPGProgrammDlg::OnGridNotify(WPARAM code, LPARAM data) {
  if (!m_pGrid) return 0;
  switch (code) {
    case JXTLCN_MEASUREITEM: {
      auto* record = reinterpret_cast<JXTLMeasureRecord*>(data);
      const int index = record ? ElementOfItem(record->item) : -1;
      if (index < 0) return 0;
      // The same width for every row, whatever the number of channels. How far one can scroll
      // sideways is set apart from it with SetScrollWidth.
      record->width = kEpgItemWidth;
      switch (m_Elements[static_cast<size_t>(index)].Type) {
        case SUB_ELEMENT::kCell:
          record->height = m_Elements[static_cast<size_t>(index)].BandHeight;
          break;
        case SUB_ELEMENT::kDateRow:
          // The date row stays in the list as element 0 but takes no space on screen.
          record->height = 0;
          break;
        case SUB_ELEMENT::kBandHeader:
          record->height = GetTimelineHeight();
          break;
        default:
          record->height = kEpgStatusRowHeight;
          break;
      }
      return 0;
    }
    case JXTLCN_DRAWITEM:
      DrawRow(reinterpret_cast<const JXTLDrawRecord*>(data));
      return 0;
    case JXTLCN_MOUSEMOVE:
      if (const auto* point = reinterpret_cast<const POINT*>(data)) OnHover(*point);
      return 0;
    case JXTLCN_BUTTONDOWN:
      if (const auto* mouse = reinterpret_cast<const JXTLMouseRecord*>(data)) {
        const int k = ElementAtScreen(POINT{mouse->x, mouse->y});
        if (k != m_nPressedElement) m_nPressedElement = k;
      }
      return 0;
    case JXTLCN_BUTTONUP:
      if (const auto* mouse = reinterpret_cast<const JXTLMouseRecord*>(data))
        if (ElementAtScreen(POINT{mouse->x, mouse->y}) == m_nPressedElement) m_nPressedElement = -1;
      return 0;
    case JXTLCN_ACTIVATED:
      if (const auto* item = reinterpret_cast<const JXTLItemRecord*>(data)) {
        // The record gives a point in the control's client area, while ElementAtScreen expects
        // screen coordinates.
        POINT screen{item->x, item->y};
        ::ClientToScreen(m_pGrid->GetSafeHwnd(), &screen);
        const int k = ElementAtScreen(screen);
        if (k >= 0 && m_Elements[static_cast<size_t>(k)].Event) ShowDetailsOf(k, false);
      }
      return 0;
    case JXTLCN_HEADERMENU:
    case JXTLCN_RBUTTONDOWN:
      if (const auto* mouse = reinterpret_cast<const JXTLMouseRecord*>(data)) OnContextMenu(POINT{mouse->x, mouse->y});
      return 0;
    case JXTLCN_KEY:
      if (const auto* key = reinterpret_cast<const JXTLKeyRecord*>(data);
          key && (key->dwFlags & 1) && key->nKey == VK_RETURN && m_nHotElement >= 0 &&
          m_nHotElement < static_cast<int>(m_Elements.size()) && m_Elements[static_cast<size_t>(m_nHotElement)].Event) {
        // The command handler reads the programme and its column from the menu members, so both
        // are set as a context menu would set them. The command is posted, so the details open
        // after the control has finished its own key handling.
        m_nMenuElement = m_nHotElement;
        m_nMenuColumn = m_Elements[static_cast<size_t>(m_nHotElement)].Column;
        ::PostMessage(m_hWnd, WM_COMMAND, ID_EPG_GRID_MORE_INFO, 0);
      }
      return 0;
    case JXTLCN_SCROLLED:
      InvalidateHeader();
      return 0;
    case JXTLCN_DRAWBACKGROUND:
      if (const auto* record = reinterpret_cast<const JXTLDrawRecord*>(data); record && record->hdc)
        DrawGridGround(record->hdc, (record->flags & JXTLDF_PRESSED) != 0);
      return 0;
    default:
      return 0;
  }
}

// Brings the column of the selected channel to the left edge. The position is worked out as a
// percentage of the total width: the third of 4 columns has i = 2, which is 50 percent, and so
// lands at two column widths. A key that is not in the table counts as n and scrolls towards the
// right end.
void CEPGProgrammDlg::ScrollToChannelColumn() {
  if (m_bListSelecting || !m_pChannelList) return;
  auto* selected = dynamic_cast<CEPGChannelListItem*>(m_pChannelList->GetFirstSelectedItem());
  if (!selected) return;
  const int n = static_cast<int>(m_ChannelTable.ChannelTable.size());
  int i = n;
  for (int k = 0; k < n; ++k)
    if (m_ChannelTable.ChannelTable[static_cast<size_t>(k)].DWID == selected->Key()) {
      i = k;
      break;
    }
  const double hundredth = n * 0.01;
  const double p = hundredth > 0 ? i / hundredth : 0;
  const int x = static_cast<int>(std::lround(kEpgColumnWidth * m_nChannelCount * 0.01 * p));
  ScrollTo(x, ScrollY());
}

bool CEPGProgrammDlg::OnMeasureItem(CJX_Sender*, JXTLMeasureRecord* record) {
  if (!record) return false;
  record->width = m_nChannelItemWidth;
  record->height = kEpgChannelItemHeight;
  return true;
}

bool CEPGProgrammDlg::OnDrawItem(CJX_Sender*, HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) {
  if (!dc || !item || !m_pChannelList || !m_pChannelList->GetView()) return false;
  const RECT area = m_pChannelList->GetView()->GetControlRect();
  // The clipping region is set only for this item; without restoring the saved state it would
  // apply to whatever the control draws next in the same context.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, 0, 0, area.right - area.left, area.bottom - area.top);
  const bool selected = (flags & JXTLDF_SELECTED) != 0;
  DrawChannelListItem(CDC::FromHandle(dc), selected ? kStateSelected : kStateNormal, rect,
                      CString(item->GetText().c_str()));
  ::RestoreDC(dc, saved);
  return true;
}

void CEPGProgrammDlg::OnSelectionChanged(CJX_Sender*, int) { ScrollToChannelColumn(); }

void CEPGProgrammDlg::OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem*, bool select, bool) {
  if (select) ScrollToChannelColumn();
}

void CEPGProgrammDlg::OnKeyNotify(CJX_Sender*, const JXTLKeyRecord* record) {
  // Enter scrolls to the channel again even when the selection has not changed, for instance after
  // the grid was moved or after a remote-control step that left it in place.
  if (record && (record->dwFlags & 1) && record->nKey == VK_RETURN) ScrollToChannelColumn();
}

BOOL CEPGProgrammDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The column was remembered when the menu opened or the key was pressed. It is checked again
  // here because the table may be shorter by the time the command arrives.
  const bool validColumn = m_nMenuColumn >= 0 && m_nMenuColumn < static_cast<int>(m_ChannelTable.ChannelTable.size());
  switch (LOWORD(wParam)) {
    case ID_EPG_VIEW_CHANNEL:
      if (validColumn && m_pHost)
        m_pHost->ChooseChannel(m_ChannelTable.ChannelTable[static_cast<size_t>(m_nMenuColumn)].DWID);
      return TRUE;
    case ID_EPG_UPDATE_CHANNEL:
      if (validColumn && m_pHost)
        m_pHost->UpdateSingleChannel(m_ChannelTable.ChannelTable[static_cast<size_t>(m_nMenuColumn)]);
      return TRUE;
    case ID_EPG_MOVE_LEFT:
      SwapChannelColumns(m_nMenuColumn - 1, m_nMenuColumn);
      return TRUE;
    case ID_EPG_MOVE_RIGHT:
      SwapChannelColumns(m_nMenuColumn, m_nMenuColumn + 1);
      return TRUE;
    case ID_EPG_GRID_MORE_INFO:
    case ID_EPG_RECORD_SHOW:
      if (validColumn) {
        const int element = m_nMenuElement;
        // The index is trusted only if it still points to a programme in the remembered column;
        // otherwise no details are opened. The highlight is set in either case, and an index of -1
        // clears it.
        if (element >= 0 && element < static_cast<int>(m_Elements.size()) &&
            m_Elements[static_cast<size_t>(element)].Entry &&
            m_Elements[static_cast<size_t>(element)].Column == m_nMenuColumn)
          ShowDetailsOf(element, LOWORD(wParam) == ID_EPG_RECORD_SHOW);
        SetHotElement(element);
      }
      return TRUE;
    default:
      break;
  }
  if ((HIWORD(wParam) == CBN_DROPDOWN || HIWORD(wParam) == CBN_CLOSEUP) &&
      (LOWORD(wParam) == IDC_EPG_DAYS || LOWORD(wParam) == IDC_EPG_DAY_TIMES)) {
    // An open drop-down takes the remote control's keys from the guide.
    if (m_pHost) {
      if (HIWORD(wParam) == CBN_DROPDOWN)
        m_pHost->SetPopupOpen();
      else
        m_pHost->ClearPopupOpen();
    }
    return TRUE;
  }
  if (HIWORD(wParam) == CBN_SELCHANGE) {
    if (LOWORD(wParam) == IDC_EPG_DAYS) {
      OnDaySelected();
      return TRUE;
    }
    if (LOWORD(wParam) == IDC_EPG_DAY_TIMES) {
      OnDayTimeSelected();
      return TRUE;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CEPGProgrammDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_EPG_GRID_NOTIFY:
      return OnGridNotify(wParam, lParam);
    case WM_PAINT: {
      const LRESULT result = CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
      if (m_bFirstPaint) {
        // Cleared before the build, which invalidates the window and so causes further paint
        // messages; the day would otherwise be built again with each of them.
        m_bFirstPaint = false;
        BuildDay(0);
        FocusVisibleProgramme(true);
      }
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
      // The placeholders must have their new size before the grid and the channel list are laid
      // out from them.
      FollowPageSize();
      LayoutGridParts();
      PlaceChannelList();
      return result;
    }
    default:
      return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------- interaction

int CEPGProgrammDlg::ElementAtScreen(POINT screen) {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  if (!grid) return -1;
  POINT client = screen;
  ::ScreenToClient(grid->GetSafeHwnd(), &client);
  // Kept in a member because OnHover needs to know more than the returned index: whether the
  // pointer was on a row at all, even if it hit no programme cell.
  m_hHitItem = grid->HitTest(client.x, client.y, 0);
  const int row = ElementOfItem(m_hHitItem);
  if (row < 0 || m_Elements[static_cast<size_t>(row)].Type != SUB_ELEMENT::kCell) return -1;
  const SUB_ELEMENT& head = m_Elements[static_cast<size_t>(row)];
  // The control only knows the row; which of the band's cells was hit has to be found by testing
  // their rectangles. A gap above a programme hits none and gives -1.
  for (int k = head.GroupFirst; k >= 0 && k <= head.GroupLast; ++k) {
    const RECT r = ElementRect(k);
    if (::PtInRect(&r, client)) return k;
  }
  return -1;
}

// The control can redraw whole rows only, so a single cell is refreshed by redrawing its band. An
// index outside the list is ignored, which lets callers pass a former highlight of -1.
void CEPGProgrammDlg::RedrawElement(int index) {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  if (!grid || index < 0 || index >= static_cast<int>(m_Elements.size())) return;
  if (HJXTLITEM row = ContentRow(m_Elements[static_cast<size_t>(index)].Band)) grid->RedrawItem(row);
}

// Off the rows the highlight is removed. On a row but not on a cell, such as a time line, the last
// highlight stays, and on the same cell nothing is redrawn, which spares a repaint for every mouse
// move.
void CEPGProgrammDlg::OnHover(POINT screen) {
  const int k = ElementAtScreen(screen);
  if (!m_hHitItem) {
    const int old = m_nHotElement;
    m_nHotElement = -1;
    m_rcHot = RECT{};
    // Element 0 is the date or a status row and never a programme, so only indices above it can
    // have been highlighted.
    if (old > 0) RedrawElement(old);
    return;
  }
  if (k < 0 || k == m_nHotElement) return;
  const int old = m_nHotElement;
  m_nHotElement = k;
  m_rcHot = ElementRect(k);
  if (old > 0 && old < static_cast<int>(m_Elements.size())) RedrawElement(old);
  RedrawElement(k);
}

void CEPGProgrammDlg::ShowDetailsOf(int element, bool recordAtOnce) {
  if (element < 0 || element >= static_cast<int>(m_Elements.size())) return;
  const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(element)];
  if (!e.Entry || e.Column < 0 || e.Column >= static_cast<int>(m_ChannelTable.ChannelTable.size())) return;
  ShowProgrammeInfoDialog(this, m_pGuide, m_ChannelTable.ChannelTable[static_cast<size_t>(e.Column)].DWID, e.Entry,
                          recordAtOnce);
}

void CEPGProgrammDlg::OnContextMenu(POINT screen) {
  auto* grid = dynamic_cast<CJXTreeListBaseV1_13*>(m_pGrid);
  if (!grid) return;
  POINT client = screen;
  ::ScreenToClient(grid->GetSafeHwnd(), &client);
  m_hHitItem = grid->HitTest(client.x, client.y, 0);
  // Tells a click on the rows from one on the header. Only the former may offer commands for a
  // programme.
  bool firstAttempt = m_hHitItem != 0;
  if (!m_hHitItem) {
    // On the column header: the column under the pointer, no programme.
    const RECT header = m_rcHeaderPart;
    POINT dialog = screen;
    ::ScreenToClient(m_hWnd, &dialog);
    if (dialog.y >= header.top - 1 && dialog.y <= header.bottom + 1) {
      const RECT area = VisibleArea();
      // The header is no row of the control, so the test is repeated at the same horizontal place
      // just below the top of the list area. That shows whether there is a grid under this part of
      // the header.
      m_hHitItem = grid->HitTest(client.x, area.top + 2, 0);
    }
  }
  if (!m_hHitItem) return;
  m_nMenuElement = m_nMenuColumn = -1;
  int column = -1;
  // Every band has the same columns at the same horizontal places, so the first cell that spans
  // the pointer's x gives the column, wherever the pointer is vertically.
  for (size_t k = 0; k < m_Elements.size() && column < 0; ++k) {
    const SUB_ELEMENT& e = m_Elements[k];
    if (e.Type != SUB_ELEMENT::kCell) continue;
    const RECT r = ElementRect(static_cast<int>(k));
    if (client.x >= r.left && client.x < r.right) column = e.Column;
  }
  if (column < 0 || column >= static_cast<int>(m_ChannelTable.ChannelTable.size())) return;
  m_nMenuColumn = column;
  // The programme is the highlighted one, as set by the pointer or the remote control. Without
  // one, -1 stays and ShowChannelMenu removes the entries that need a programme.
  if (firstAttempt && m_nHotElement >= 0 && m_nHotElement < static_cast<int>(m_Elements.size()) &&
      m_Elements[static_cast<size_t>(m_nHotElement)].Type == SUB_ELEMENT::kCell)
    m_nMenuElement = m_nHotElement;
  ShowChannelMenu(screen, m_ChannelTable.ChannelTable[static_cast<size_t>(column)].Name);
}

void CEPGProgrammDlg::ShowChannelMenu(POINT screen, const std::string& channelName) {
  HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_EPG_CHANNEL_MENU));
  HMENU menu = bar ? ::GetSubMenu(bar, 0) : nullptr;
  if (!menu) {
    if (bar) ::DestroyMenu(bar);
    return;
  }
  char format[256] = {};
  ::GetMenuString(menu, 0, format, sizeof format, MF_BYPOSITION);
  std::string view = format;
  // The name is inserted by hand and not through a format function, so a percent sign in a channel
  // name does no harm.
  const size_t at = view.find("%s");
  if (at != std::string::npos) view = view.substr(0, at) + channelName + view.substr(at + 2);
  ::DeleteMenu(menu, 0, MF_BYPOSITION);
  ::InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, ID_EPG_VIEW_CHANNEL, view.c_str());
  const int last = static_cast<int>(m_ChannelTable.ChannelTable.size()) - 1;
  const DWORD key = m_ChannelTable.ChannelTable[static_cast<size_t>(m_nMenuColumn)].DWID;
  // Entries are deleted by position from the bottom up: 7, 6, 5, then 4, 3, 2. Each deletion
  // shifts only what lies below it, so the remaining numbers stay valid. Another order would
  // remove the wrong entries.
  if (m_nMenuColumn == last) ::DeleteMenu(menu, 7, MF_BYPOSITION);
  if (m_nMenuColumn == 0) ::DeleteMenu(menu, 6, MF_BYPOSITION);
  if (m_pChannelMap && (key & 0xFF000000) == kTableChannelKeyBase) ::DeleteMenu(menu, 5, MF_BYPOSITION);
  if (m_nMenuElement == -1)
    for (int position : {4, 3, 2}) ::DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // The host is told for as long as the menu is open. TrackPopupMenu returns only when it has
  // closed, so the two calls enclose its whole life.
  if (m_pHost) m_pHost->SetPopupOpen();
  ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  if (m_pHost) m_pHost->ClearPopupOpen();
  ::DestroyMenu(bar);
}

// Finds the programme to go to from rectangle r. Sideways it is the one in the next column of the
// same band that overlaps r most; up and down it is the nearest in the column, then one in the
// adjoining band. -1 means there is none.
int CEPGProgrammDlg::FindNeighbourElement(int column, int band, const RECT& r, int direction) const {
  int best = -1;
  long bestValue = 0;
  bool found = false;
  auto cells = [&](int c, int b, const std::function<void(int, const SUB_ELEMENT&)>& visit) {
    for (size_t k = 0; k < m_Elements.size(); ++k) {
      const SUB_ELEMENT& e = m_Elements[k];
      if (e.Type == SUB_ELEMENT::kCell && e.Event && e.Column == c && e.Band == b) visit(static_cast<int>(k), e);
    }
  };
  if (direction == EPG_STEP_LEFT || direction == EPG_STEP_RIGHT) {
    cells(direction == EPG_STEP_LEFT ? column - 1 : column + 1, band, [&](int k, const SUB_ELEMENT& e) {
      const RECT& c = e.CellRect;
      // The shared height decides. From a cell at 40 to 100, a neighbour at 0 to 60 shares 20 and
      // one at 60 to 120 shares 40, so the second wins. If none overlaps, all have 0 and the first
      // one found is taken.
      long value;
      if (c.bottom <= r.top || c.top >= r.bottom)
        value = 0;
      else if (c.top < r.top)
        value = c.bottom - r.top;
      else if (c.bottom > r.bottom)
        value = r.bottom - c.top;
      else
        value = c.bottom - c.top;
      if (!found || value > bestValue) {
        best = k;
        bestValue = value;
        found = true;
      }
    });
    return best;
  }
  const bool down = direction == EPG_STEP_DOWN;
  cells(column, band, [&](int k, const SUB_ELEMENT& e) {
    // The starting cell is among those visited and is recognised by its rectangle, as no two
    // programmes of a column in one band share one.
    if (::EqualRect(&e.CellRect, &r)) return;
    const long distance = down ? e.CellRect.top - r.top : r.top - e.CellRect.top;
    if (distance > 0 && (!found || distance < bestValue)) {
      best = k;
      bestValue = distance;
      found = true;
    }
  });
  if (found) return best;
  // At the edge of the band: going down takes the topmost programme of the next band, going up the
  // lowest of the previous one. Tops of different bands are not comparable, so the distance used
  // above would mean nothing here.
  cells(column, down ? band + 1 : band - 1, [&](int k, const SUB_ELEMENT& e) {
    const long value = e.CellRect.top;
    if (!found || (down ? value < bestValue : value > bestValue)) {
      best = k;
      bestValue = value;
      found = true;
    }
  });
  return best;
}

bool CEPGProgrammDlg::StepHotElement(int direction) {
  if (m_nHotElement < 0 || m_nHotElement >= static_cast<int>(m_Elements.size())) return false;
  const SUB_ELEMENT& e = m_Elements[static_cast<size_t>(m_nHotElement)];
  const int next = FindNeighbourElement(e.Column, e.Band, e.CellRect, direction);
  if (next < 0) return false;
  SetHotElement(next);
  return true;
}

// Moves the highlight and scrolls just far enough to show the cell. An index outside the list
// takes the highlight away. The member is changed before the old cell is redrawn, since DrawRow
// reads it to choose the look.
void CEPGProgrammDlg::SetHotElement(int index) {
  const int old = m_nHotElement;
  if (index < 0 || index >= static_cast<int>(m_Elements.size())) {
    m_nHotElement = -1;
    m_rcHot = RECT{};
    RedrawElement(old);
    return;
  }
  m_nHotElement = index;
  RedrawElement(old);
  RECT r = ElementRect(index);
  m_rcHot = r;
  const RECT v = VisibleArea();
  int dy = 0, dx = 0;
  // Only the missing part is scrolled: a cell that ends at 520 in a view ending at 500 moves the
  // grid by 20. For a cell higher than the view the lower edge is tested first.
  if (r.bottom > v.bottom)
    dy = r.bottom - v.bottom;
  else if (r.top < v.top)
    dy = r.top - v.top;
  if (r.left < v.left)
    dx = r.left - v.left;
  else if (r.right > v.right)
    dx = r.right - v.right;
  if (dx || dy) {
    ScrollTo(ScrollX() + dx, ScrollY() + dy);
    // The cell has moved on screen with the scroll, so its rectangle is read again.
    m_rcHot = ElementRect(index);
  }
  RedrawElement(index);
}

// Works in two passes: the first picks a column, the second the first programme of it that is at
// least partly in view from top to bottom. Elements run by band and then by column, so the first
// hit is the leftmost column not cut off at the left edge.
int CEPGProgrammDlg::FindFirstVisibleProgramme() const {
  const RECT v = VisibleArea();
  int column = 0;
  for (size_t k = 0; k < m_Elements.size(); ++k)
    if (m_Elements[k].Type == SUB_ELEMENT::kCell && m_Elements[k].Event &&
        ElementRect(static_cast<int>(k)).left >= v.left) {
      column = m_Elements[k].Column;
      break;
    }
  for (size_t k = 0; k < m_Elements.size(); ++k) {
    const SUB_ELEMENT& e = m_Elements[k];
    if (e.Type != SUB_ELEMENT::kCell || !e.Event || e.Column != column) continue;
    const RECT r = ElementRect(static_cast<int>(k));
    if (r.top < v.bottom && r.bottom > v.top) return static_cast<int>(k);
  }
  return -1;
}

// The mirror image of the search above: it walks from the end, takes the last column that is not
// cut off at the right edge and returns its lowest visible programme.
int CEPGProgrammDlg::FindLastVisibleProgramme() const {
  const RECT v = VisibleArea();
  int column = 0;
  for (size_t k = m_Elements.size(); k-- > 0;)
    if (m_Elements[k].Type == SUB_ELEMENT::kCell && m_Elements[k].Event &&
        ElementRect(static_cast<int>(k)).right <= v.right) {
      column = m_Elements[k].Column;
      break;
    }
  for (size_t k = m_Elements.size(); k-- > 0;) {
    const SUB_ELEMENT& e = m_Elements[k];
    if (e.Type != SUB_ELEMENT::kCell || !e.Event || e.Column != column) continue;
    const RECT r = ElementRect(static_cast<int>(k));
    if (r.top < v.bottom && r.bottom > v.top) return static_cast<int>(k);
  }
  return -1;
}

bool CEPGProgrammDlg::FocusVisibleProgramme(bool first) {
  const int k = first ? FindFirstVisibleProgramme() : FindLastVisibleProgramme();
  if (k < 0) return false;
  // The grid gets the keyboard focus so that Enter reaches it and comes back as a key notification
  // for the highlighted programme.
  if (m_pGrid) ::SetFocus(m_pGrid->GetSafeHwnd());
  SetHotElement(k);
  return true;
}

// Takes the same way as Enter on the grid: the menu members are set and the details command is
// posted. False means there is no highlighted programme to open.
bool CEPGProgrammDlg::ActivateHotElement() {
  if (m_nHotElement < 0 || m_nHotElement >= static_cast<int>(m_Elements.size()) ||
      !m_Elements[static_cast<size_t>(m_nHotElement)].Event)
    return false;
  m_nMenuElement = m_nHotElement;
  m_nMenuColumn = m_Elements[static_cast<size_t>(m_nHotElement)].Column;
  ::PostMessage(m_hWnd, WM_COMMAND, ID_EPG_GRID_MORE_INFO, 0);
  return true;
}

// Moves the list's selection by one line, whatever the size of step; its sign alone counts.
// Without a focused line the first is selected. At either end nothing changes and the answer is
// false.
bool CEPGProgrammDlg::MoveChannelListSelection(int step) {
  if (!m_pChannelList || !m_pChannelList->GetView()) return false;
  CJX_JXTLCView* view = m_pChannelList->GetView();
  CJX_JXTLCViewItem* focus = m_pChannelList->GetFocusItem();
  CJX_JXTLCViewItem* target = nullptr;
  if (!focus) {
    target = view->GetFirstItem();
  } else if (step > 0) {
    target = view->GetNextItem(focus);
  } else {
    // Walks from the top and keeps the item passed last, which is the one before the focused line.
    // If the focus is on the first line, target stays null.
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i && i != focus; i = view->GetNextItem(i)) target = i;
  }
  if (!target) return false;
  // The flag keeps the grid still while the user steps through the list. The grid follows only
  // when Enter is pressed on a line.
  m_bListSelecting = true;
  m_pChannelList->SelectItemEx(target, true, false);
  m_bListSelecting = false;
  return true;
}
