/*
 * Shows the channels of the current device as a skinned tree and turns selections into channel
 * changes. The linked entries of the channel map are the data; RebuildList makes tree items that
 * point to them, and is run again after the links change. User selections pass through
 * OnSelectionChanged to ApplySelection, which tunes, while m_nSelectQuiet and m_bNavigating hold
 * that back for selections made by code or by arrow keys. Menu commands find their item in
 * m_pMenuEntry, which must be cleared when items go. The wider part of the window holds a channel
 * page that the current tuner supplies.
 */
#include "tv/channels/ChannelListWindow.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/text/ResString.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Profile.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CVCRChannelList.ini";
constexpr const char* kTemplateSection = "initialization";
constexpr int kNoChannelsText = 6777;
constexpr int kFavouriteText = 5394;
constexpr int kEpgText = 6075;
// The tree list's bars and their buttons, in pixels.
constexpr int kScrollBarWidth = 16;

const std::pair<const char*, int> kControls[] = {
    {"IDC_VCR_CHANNELLIST_CLOSE", IDC_VCR_CHANNELLIST_CLOSE},
    {"IDC_VCR_CHANNELLIST_HELP", IDC_VCR_CHANNELLIST_HELP},
    {"IDC_VCR_CHANNELLIST_JXTLC", IDC_VCR_CHANNELLIST_PLACE},
    {"IDC_VCR_CHANNELLIST_ADVANCED", IDC_VCR_CHANNELLIST_ADVANCED},
    {"IDC_VCR_CHANNELLIST_EXTENSION", IDC_VCR_CHANNELLIST_EXTENSION},
    {"IDC_VCR_CHANNELLIST_TUNE", IDC_VCR_CHANNELLIST_TUNE},
    {"IDC_TITLE_CAPTION", IDC_VCR_CHANNELLIST_CAPTION},
};

// The profile calls read from this full path, whereas LoadDialogSkin takes folder and file apart.
std::string SkinPath() {
  char buffer[MAX_PATH] = {};
  GetPathInProgramFolder(buffer, (std::string(kSkinFolder) + kSkinFile).c_str(), sizeof buffer);
  return buffer;
}

// Takes whatever numbers stand in the text and skips all else: "4, 8;12 16" gives 4, 8, 12 and 16.
// With fewer than count numbers it returns false and may have filled part of out, so callers use
// out only on true. Numbers beyond count are ignored.
bool ReadInts(const std::string& ini, const char* section, const char* key, int* out, int count) {
  char text[128] = {};
  GetPrivateProfileString(section, key, "", text, sizeof text, ini.c_str());
  int n = 0;
  for (char* p = text; *p && n < count;) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) {
      ++p;
      continue;
    }
    out[n++] = static_cast<int>(v);
    p = end;
  }
  return n == count;
}

bool IsInputOrFavourites(const CHANNEL_LIST_ENTRY* e) {
  return e && ((e->dwFlags & 0x3) != 0 || e->nType == ENTRY_KIND_FAVOURITES);
}

// Null also for the line that says there are no channels, which has an item but no entry.
CHANNEL_LIST_ENTRY* EntryOf(CJX_JXTLCViewItem* item) {
  auto* line = dynamic_cast<CChannelListItem*>(item);
  return line ? line->Entry() : nullptr;
}

}  // namespace

// ------------------------------------------------------------ the list box

int CChannelListJXTLC::CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int, int direction) {
  const CHANNEL_LIST_ENTRY* ea = EntryOf(a);
  const CHANNEL_LIST_ENTRY* eb = EntryOf(b);
  const std::string ta = a ? a->GetText() : std::string();
  const std::string tb = b ? b->GetText() : std::string();
  const int text = strcasecmp(ta.c_str(), tb.c_str());
  DiagnosticTrace("src = %s dest = %s (%d)\n", ta.c_str(), tb.c_str(), text);
  const bool firstA = IsInputOrFavourites(ea), firstB = IsInputOrFavourites(eb);
  // Example: "Alpha" against "Beta" gives -1, which is returned as 1 in direction 0 and so puts
  // "Alpha" first. The next line lets an input or the favourites folder go before any other entry,
  // whatever their names.
  int order = text < 0 ? -1 : text > 0 ? 1 : 0;
  if (firstA != firstB) order = firstA ? -1 : 1;
  // The box puts a before b when the comparison gives 1 in its direction 0
  // (the one it sorts an expanded folder in): ascending in both directions.
  return direction == 0 ? -order : order;
}

// ---------------------------------------------------------------- window

CVCRChannelList::CVCRChannelList() : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_VCR_CHANNELLIST, nullptr) {}

// The window is destroyed while this object is still whole, so that WM_DESTROY still reaches this
// class's WindowProc and its clean-up.
CVCRChannelList::~CVCRChannelList() {
  if (GetSafeHwnd()) DestroyWindow();
}

// Links both ways: the map learns of this window here and is told to forget it in OnDestroyWindow.
// Set the map before the window is created, since OnInitDialog fills the list from it and
// RebuildList does nothing without one.
HRESULT CVCRChannelList::SetChannelMap(CChannelMap* map) {
  if (!map) return E_FAIL;
  m_pChannelMap = map;
  map->SetChannelListWindow(this);
  return S_OK;
}

// The steps build on each other: the skin, then the tree in place of its placeholder, then row
// pictures and colours set on that tree, then the items and the selection. The last step is not
// quiet, so opening the window also applies the current channel.
BOOL CVCRChannelList::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  for (const auto& [name, id] : kControls) AddControlEntry(name, id, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) {
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
    if (CreateTreeList()) {
      ReadItemTemplate(SkinPath());
      RebuildList();
      if (m_pChannelMap) SelectEntry(m_pChannelMap->RefreshCurrentChannel(), false);
    }
  }
  if (CWnd* tune = GetDlgItem(IDC_VCR_CHANNELLIST_TUNE)) tune->ShowWindow(SW_HIDE);
  // The hidden extension control still serves: ShowChannelPage reads its rectangle to place the
  // channel page.
  if (CWnd* extension = GetDlgItem(IDC_VCR_CHANNELLIST_EXTENSION)) extension->ShowWindow(SW_HIDE);
  return result;
}

// The tree takes over the rectangle and the id of a placeholder control, which is then hidden. The
// rectangle is turned from screen into client coordinates because the tree becomes a child of this
// window.
bool CVCRChannelList::CreateTreeList() {
  HWND place = ::GetDlgItem(GetSafeHwnd(), IDC_VCR_CHANNELLIST_PLACE);
  if (!place) return false;
  RECT r{};
  ::GetWindowRect(place, &r);
  ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  ::ShowWindow(place, SW_HIDE);
  auto list = std::make_unique<CChannelListJXTLC>();
  if (list->CreateTreeList(GetSafeHwnd(), IDC_VCR_CHANNELLIST_PLACE, r) != 0) return false;
  list->AddListener(static_cast<CJX_JXTLCBaseListboxListener*>(this));
  if (CJX_JXTLCView* view = list->GetView()) {
    view->SetViewMode(0);
    FitScrollBars(view, r.right - r.left, r.bottom - r.top);
  }
  m_pTreeList = std::move(list);
  // A plain pointer for the remote control's key handling. OnDestroyWindow empties this list
  // before the tree itself is freed.
  m_TreeListBoxes.push_back(m_pTreeList.get());
  return true;
}

// A bar stands beside the channels only while they do not all fit, with an
// arrow button at each end and its thumb between them; with nothing to
// scroll it would be a bare slab.
void CVCRChannelList::FitScrollBars(CJX_JXTLCView* view, int width, int height) {
  CJXTreeListBaseV1_13* control = view->GetControl();
  // Both sides must exceed 36 pixels, room for two buttons and the margins; a smaller tree keeps
  // the view's own layout.
  if (!control || width <= 2 * kScrollBarWidth + 4 || height <= 2 * kScrollBarWidth + 4) return;
  control->SetExStyle(control->GetExStyle() | JXTLXS_AUTOSCROLLBARS);
  // With a width of 276 and a height of 500, right is 274 and bottom 498. The vertical bar then
  // has its buttons at 2 to 18 and 466 to 482 with the track between them, all from x 258 to 274.
  // The horizontal bar lies at y 482 to 498 and ends at x 258, which leaves the 16 pixel corner
  // free.
  const int b = kScrollBarWidth, right = width - 2, bottom = height - 2;
  CJXTreeListViewTemplate layout;
  layout.dwSetMask = JXTVT_SET_LAYOUT;
  layout.rcFaderUp = RECT{right - b, 2, right, 2 + b};
  layout.rcVScroll = RECT{right - b, 2 + b, right, bottom - 2 * b};
  layout.rcFaderDown = RECT{right - b, bottom - 2 * b, right, bottom - b};
  layout.rcFaderLeft = RECT{2, bottom - b, 2 + b, bottom};
  layout.rcHScroll = RECT{2 + b, bottom - b, right - 2 * b, bottom};
  layout.rcFaderRight = RECT{right - 2 * b, bottom - b, right - b, bottom};
  view->ApplySettings(&layout);
}

// Cuts the row pictures out of two sheets, one for normal and one for selected rows, and reads
// borders and colours. A missing value keeps the member's former content. The tree must exist
// already, as row height and colours are set on its view.
void CVCRChannelList::ReadItemTemplate(const std::string& ini) {
  CJX_DIB states[2];
  char name[MAX_PATH] = {};
  const char* keys[2] = {"dib.standard", "dib.selected"};
  for (int s = 0; s < 2; ++s) {
    GetPrivateProfileString(kTemplateSection, keys[s], "", name, sizeof name, ini.c_str());
    if (*name) {
      char path[MAX_PATH] = {};
      GetPathInProgramFolder(path, (std::string(kSkinFolder) + "vcr/" + name).c_str(), sizeof path);
      states[s].LoadFile(path);
    }
  }
  // This order gives the first index of m_pItemPictures: 0 open folder, 1 closed folder, 2
  // channel. The second index is 1 for selected rows. OnDrawItem counts in the same way.
  const char* placements[3] = {"placementVCRChannelListItem.expanded", "placementVCRChannelListItem.collapsed",
                               "placementVCRChannelListItem"};
  for (int i = 0; i < 3; ++i) {
    int v[4] = {};
    if (!ReadInts(ini, kTemplateSection, placements[i], v, 4)) continue;
    for (int s = 0; s < 2; ++s) {
      RECT part{v[0], v[1], v[2], v[3]};
      // The four numbers are left, top, right and bottom, so a part ending at 240, 40 needs a
      // sheet of at least that size. Otherwise the picture stays empty and OnDrawItem fills the
      // row with a plain colour.
      if (states[s].GetWidth() < part.right || states[s].GetHeight() < part.bottom) continue;
      auto dib = std::make_unique<CJX_DIB>();
      if (dib->CreateFromRect(&states[s], &part)) m_pItemPictures[i][s] = std::move(dib);
    }
  }
  int b[4] = {};
  if (ReadInts(ini, kTemplateSection, "bordersVCRChannelListItem", b, 4)) m_rcItemBorders = RECT{b[0], b[1], b[2], b[3]};
  if (ReadInts(ini, kTemplateSection, "bordersVCRChannelListLogo", b, 4)) m_rcLogoBorders = RECT{b[0], b[1], b[2], b[3]};
  int c[3] = {};
  if (ReadInts(ini, kTemplateSection, "textformatVCRChannelList", c, 3)) m_crList = RGB(c[0], c[1], c[2]);
  if (ReadInts(ini, kTemplateSection, "textformatVCRChannelListChannel", c, 3)) m_crChannel = RGB(c[0], c[1], c[2]);
  if (ReadInts(ini, kTemplateSection, "textformatVCRChannelListAdditionalInfo", c, 3)) m_crInfo = RGB(c[0], c[1], c[2]);
  int height = 0;
  // Rows become as high as the normal channel picture; without it the view keeps its height.
  if (m_pItemPictures[2][0]) height = m_pItemPictures[2][0]->GetHeight();
  if (height > 0 && m_pTreeList && m_pTreeList->GetView()) m_pTreeList->GetView()->SetItemHeight(height);
  int ground[3] = {};
  if (m_pTreeList && m_pTreeList->GetView() && ReadInts(ini, kTemplateSection, "backgroundColor", ground, 3))
    m_pTreeList->GetView()->SetColor(JXTLCV_COL_BKG, RGB(ground[0], ground[1], ground[2]));
  // The list draws its bars' tracks, thumbs and arrows between its ground and
  // its text colour: the channels' own, so that they read on the skin's dark
  // ground.
  if (m_pTreeList && m_pTreeList->GetView()) m_pTreeList->GetView()->SetColor(JXTLCV_COL_TEXT, m_crChannel);
}

// ------------------------------------------------------------------ list

void CVCRChannelList::AddChain(CHANNEL_LIST_ENTRY* first, CJX_JXTLCViewItem* parent, int depth) {
  // The depth limit and the guard count make sure that links running in a circle cannot keep the
  // window from returning.
  if (depth > kMaxChannelTreeDepth) return;
  int guard = 0;
  for (CHANNEL_LIST_ENTRY* e = first; e && guard < 100000; e = e->pNext, ++guard) {
    auto* item = new CChannelListItem(e);
    item->SetText(e->szName);
    // The item goes in before its children, which need it as their parent.
    m_pTreeList->GetView()->InsertItem(item, parent, nullptr);
    if (e->pFirstChild) AddChain(e->pFirstChild, item, depth + 1);
  }
}

// Shows one of three forms: a single message line for a device without children, a flat list by
// name for a sorted device, or the tree as the entries are linked. The selection is lost, so
// callers that need one call SelectEntry afterwards.
void CVCRChannelList::RebuildList() {
  if (!GetSafeHwnd() || !m_pChannelMap || !m_pTreeList || !m_pTreeList->GetView()) return;
  m_pTreeList->DeleteAllItems();
  // The item it pointed to has just been deleted.
  m_pMenuEntry = nullptr;
  CHANNEL_LIST_ENTRY* device = m_pChannelMap->GetCurrentDevice();
  if (!device) return;
  if (!device->pFirstChild) {
    // With no entry behind it, this line can be neither tuned nor moved.
    auto* item = new CChannelListItem(nullptr);
    item->SetText(GetResStringOrDefault(kNoChannelsText, "No channels available"));
    m_pTreeList->GetView()->InsertItem(item, nullptr, nullptr);
    return;
  }
  if (device->dwFlags & ENTRY_SORTED) {
    // One level in name order; a name goes before the first greater one.
    std::vector<CHANNEL_LIST_ENTRY*> sorted;
    for (CHANNEL_LIST_ENTRY* e : m_pChannelMap->Entries()) {
      // Favourites are left out of the sorted list. SelectEntry makes up for this by looking for
      // the same channel number.
      if (e->nType != ENTRY_KIND_CHANNEL || (e->dwFlags & ENTRY_FAVOURITE)) continue;
      if (m_pChannelMap->GetDeviceOfEntry(e) != device) continue;
      // Equal names keep the map's order, because the search also passes names that compare as
      // equal. "Beta", "alpha" and a second "Beta" come out as "alpha", first "Beta", second
      // "Beta".
      auto at = sorted.begin();
      while (at != sorted.end() && strcasecmp((*at)->szName, e->szName) <= 0) ++at;
      sorted.insert(at, e);
    }
    for (CHANNEL_LIST_ENTRY* e : sorted) {
      auto* item = new CChannelListItem(e);
      item->SetText(e->szName);
      m_pTreeList->GetView()->InsertItem(item, nullptr, nullptr);
    }
    return;
  }
  AddChain(device->pFirstChild, nullptr, 0);
}

// Compares entry pointers, so an entry with the same name or number does not match. A match also
// proves the item's class, as EntryOf gives null for others.
CChannelListItem* CVCRChannelList::FindItem(const CHANNEL_LIST_ENTRY* entry) {
  if (!m_pTreeList || !m_pTreeList->GetView() || !entry) return nullptr;
  CJX_JXTLCView* view = m_pTreeList->GetView();
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i))
    if (EntryOf(i) == entry) return static_cast<CChannelListItem*>(i);
  return nullptr;
}

// Null stands for the current device. Returns 1 when an item was selected, 0 when the entry has no
// line. A quiet selection only moves the mark; otherwise ApplySelection is called at the end, so
// the channel is applied even if the box reports no change.
int CVCRChannelList::SelectEntry(CHANNEL_LIST_ENTRY* entry, bool quiet) {
  if (!m_pChannelMap || !m_pTreeList || !m_pTreeList->GetView()) return 0;
  if (!entry) entry = m_pChannelMap->GetCurrentDevice();
  CJX_JXTLCViewItem* item = FindItem(entry);
  CHANNEL_LIST_ENTRY* device = m_pChannelMap->GetCurrentDevice();
  // A favourite has no line of its own in the sorted list, so the line with its channel number is
  // taken; if several have it, the last one wins.
  if (!item && entry && device && (device->dwFlags & ENTRY_SORTED) && (entry->dwFlags & ENTRY_FAVOURITE)) {
    CJX_JXTLCView* view = m_pTreeList->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i))
      if (CHANNEL_LIST_ENTRY* e = EntryOf(i); e && e->nChannel == entry->nChannel) item = i;
  }
  if (!item) return 0;
  // The box may report the selection while SelectItem is still running, and OnSelectionChanged
  // then clears the flag. Saving and restoring it keeps an outer call's setting.
  const int before = m_nSelectQuiet;
  m_nSelectQuiet = quiet ? 1 : 0;
  // Ancestors open so that the item shows.
  for (CJX_JXTLCViewItem* p = m_pTreeList->GetView()->GetParentItem(item); p;
       p = m_pTreeList->GetView()->GetParentItem(p))
    m_pTreeList->GetView()->ExpandItem(p, true, false);
  m_pTreeList->SelectItem(item, true, false);
  m_pTreeList->GetView()->MarkItem(item);
  // The chosen channel shows, also far down a long folder.
  if (CJXTreeListBaseV1_13* control = m_pTreeList->GetView()->GetControl()) control->EnsureVisible(item->GetHandle());
  m_nSelectQuiet = before;
  if (!quiet) ApplySelection();
  return 1;
}

// On failure out is null, provided it was given at all. False also comes back when the message
// line is selected.
bool CVCRChannelList::GetSelectedEntry(CHANNEL_LIST_ENTRY** out) {
  if (!out) return false;
  *out = nullptr;
  if (!m_pTreeList) return false;
  CJX_JXTLCViewItem* item = m_pTreeList->GetFirstSelectedItem();
  *out = EntryOf(item);
  return *out != nullptr;
}

// Takes away only the line in the tree; the entry in the map is not touched.
void CVCRChannelList::RemoveSelectedItem() {
  if (!m_pTreeList) return;
  if (CJX_JXTLCViewItem* item = m_pTreeList->GetFirstSelectedItem()) {
    if (item == m_pMenuEntry) m_pMenuEntry = nullptr;
    m_pTreeList->DeleteItem(item);
  }
}

HRESULT CVCRChannelList::MoveEntryUp() { return MoveEntry(true); }
HRESULT CVCRChannelList::MoveEntryDown() { return MoveEntry(false); }

HRESULT CVCRChannelList::MoveEntry(bool up) {
  CHANNEL_LIST_ENTRY* e = nullptr;
  if (!GetSelectedEntry(&e)) return E_FAIL;
  // The pair (first, second) of neighbours changes places: second takes
  // first's place in the chain, first follows it.
  CHANNEL_LIST_ENTRY* first = up ? e->pPrev : e;
  CHANNEL_LIST_ENTRY* second = up ? e : e->pNext;
  // At either end of the chain there is no neighbour to change with, and no link has been altered
  // yet.
  if (!first || !second) return E_FAIL;
  // Moving C up in A, B, C, D gives first B, second C, before A and after D, and the chain becomes
  // A, C, B, D. If B was the first child, there is no before, and the parent's pFirstChild must be
  // turned to C or the chain would lose it.
  CHANNEL_LIST_ENTRY* before = first->pPrev;
  CHANNEL_LIST_ENTRY* after = second->pNext;
  if (before) before->pNext = second;
  second->pPrev = before;
  second->pNext = first;
  first->pPrev = second;
  first->pNext = after;
  if (after) after->pPrev = first;
  if (second->pParent && second->pParent->pFirstChild == first) second->pParent->pFirstChild = second;
  // The tree shows the old order until it is rebuilt. That drops the selection, so the moved entry
  // is selected again.
  RebuildList();
  SelectEntry(e, false);
  return S_OK;
}

// While m_bNavigating is set nothing is tuned, so arrow keys can pass over channels. Folders,
// devices and channels of another device are selected without any tuning.
void CVCRChannelList::ApplySelection() {
  if (!m_pTreeList || !m_pChannelMap || m_bNavigating) return;
  CHANNEL_LIST_ENTRY* e = nullptr;
  if (!GetSelectedEntry(&e)) return;
  m_pChannelMap->RefreshCurrentChannel();
  if (e->nType == ENTRY_KIND_CHANNEL && m_pChannelMap->GetDeviceOfEntry(e) == m_pChannelMap->GetCurrentDevice())
    m_pChannelMap->SelectChannel(e, false);
}

// The caller has already written the new name into the selected entry. The logo is assigned anew
// before the line is redrawn, because OnDrawItem paints it beside the name.
void CVCRChannelList::RenameSelectedEntry() {
  CHANNEL_LIST_ENTRY* e = nullptr;
  if (!m_pChannelMap || !GetSelectedEntry(&e)) return;
  m_pChannelMap->AssignChannelLogo(e);
  if (CJX_JXTLCViewItem* item = m_pTreeList->GetFirstSelectedItem()) {
    item->SetText(e->szName);
    m_pTreeList->RedrawItem(item);
  }
  m_pChannelMap->SelectChannel(e, false);
}

// Asks the current tuner itself, so a search started from the channel page is noticed too. No
// tuner or a failed query counts as no search. While this is true, closing the window and opening
// the device settings are refused.
bool CVCRChannelList::IsChannelSearchRunning() {
  if (!m_pChannelMap) return false;
  IUnknown* tuner = m_pChannelMap->GetCurrentDeviceTuner();
  if (!tuner) return false;
  JXScanState state;
  state.state = 0;
  if (FAILED(static_cast<IJXTuner*>(tuner)->GetTuningState(&state, 0))) return false;
  return state.state != 0;
}

bool CVCRChannelList::GuideIsLoading() const {
  const CEPGDlg* guide = GetEPGDialog();
  return guide && guide->Guide() && guide->Guide()->RequestRunning;
}

// In a device entry pBinding holds the tuner's interface pointer, and 0 means there is none. A
// tuner whose owner is no digital controller gives null, which makes the favourite and EPG
// commands do nothing.
CDVBCaptureController* CVCRChannelList::DvbControllerOf(CHANNEL_LIST_ENTRY* device) const {
  if (!device || !device->pBinding) return nullptr;
  auto* tuner = dynamic_cast<CJXTunerInterface*>(reinterpret_cast<IJXTuner*>(device->pBinding));
  auto* controller = tuner ? dynamic_cast<CDigitalTvController*>(tuner->m_pOwner) : nullptr;
  return controller ? &controller->Receiver() : nullptr;
}

// ------------------------------------------------------------ list events

void CVCRChannelList::OnSelectionChanged(CJX_Sender*, int type) {
  if (type == 4) return;
  // The mark covers one report only and is cleared by it, so the user's next selection counts
  // again.
  if (m_nSelectQuiet) {
    m_nSelectQuiet = 0;
    return;
  }
  // While the guide loads the channel must not change: the mark goes quietly back to the current
  // channel.
  if (GuideIsLoading()) {
    if (m_pChannelMap) SelectEntry(m_pChannelMap->RefreshCurrentChannel(), true);
    return;
  }
  ApplySelection();
}

// A click selects through the box, which tells each item it selects.
void CVCRChannelList::OnItemSelectionChanged(CJX_Sender* sender, CJX_JXTLCViewItem*, bool select, bool) {
  // The report for the item losing its selection is dropped, so a click from one channel to
  // another is applied once.
  if (select) OnSelectionChanged(sender, 1);
}

void CVCRChannelList::OnKeyNotify(CJX_Sender*, const JXTLKeyRecord* record) {
  // Enter applies the channel on which the arrow keys have stopped.
  if (record && record->nKey == VK_RETURN) ApplySelection();
}

bool CVCRChannelList::OnDrawItem(CJX_Sender*, HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) {
  if (!item || !m_pTreeList || !m_pTreeList->GetView()) return false;
  CJX_JXTLCView* view = m_pTreeList->GetView();
  CHANNEL_LIST_ENTRY* e = EntryOf(item);
  const bool selected = (flags & JXTLDF_SELECTED) != 0;
  const bool folder = view->HasChildren(item);
  const int picture = folder ? (view->IsItemExpanded(item) ? 0 : 1) : 2;
  int level = 0;
  // Each ancestor moves the row 16 pixels to the right, so a channel two folders deep starts at
  // 32.
  for (CJX_JXTLCViewItem* p = view->GetParentItem(item); p && level < kMaxChannelTreeDepth; p = view->GetParentItem(p))
    ++level;
  RECT area = rect;
  area.left += level * 16;
  CDC* cdc = CDC::FromHandle(dc);
  // A state without a picture gets a filled rectangle instead, lighter when selected.
  if (CJX_DIB* dib = m_pItemPictures[picture][selected ? 1 : 0].get()) {
    RECT source{0, 0, dib->GetWidth(), dib->GetHeight()};
    dib->DrawEx(cdc, &area, &source, &m_rcItemBorders, JXDIB_IMG_STRETCH, nullptr, nullptr, JXDIB_NO_COLOR);
  } else {
    HBRUSH brush = CreateSolidBrush(selected ? RGB(60, 90, 150) : RGB(28, 32, 44));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  }
  RECT text = area;
  if (CDIB* logo = (e && e->nLogo && m_pChannelMap) ? m_pChannelMap->GetChannelLogo(e) : nullptr) {
    // The logo fills the height between its borders and keeps its proportions: in a 40 pixel row
    // with borders of 4 the height is 32, and a logo of 64 by 48 becomes 42 wide.
    RECT l{area.left + m_rcLogoBorders.left, area.top + m_rcLogoBorders.top, 0, area.bottom - m_rcLogoBorders.bottom};
    const int height = l.bottom - l.top;
    // A negative height marks a bitmap stored from top to bottom; only its size counts here.
    const LONG logoHeight = logo->GetHeight() < 0 ? -logo->GetHeight() : logo->GetHeight();
    const int width = logoHeight > 0 ? static_cast<int>(height * logo->GetWidth() / logoHeight) : height;
    l.right = l.left + width;
    logo->StretchDraw(cdc, l.left, l.top, width, height, 0, 0, logo->GetWidth(), logoHeight);
    text.left = l.right + m_rcLogoBorders.right;
  } else {
    text.left += m_rcItemBorders.left > 0 ? m_rcItemBorders.left : 8;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, folder ? m_crList : m_crChannel);
  const std::string name = item->GetText();
  DrawText(dc, name.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (e && e->nType == ENTRY_KIND_CHANNEL && m_pChannelMap) {
    bool favourite = false, epg = false;
    CHANNEL_LIST_ENTRY* device = m_pChannelMap->GetCurrentDevice();
    // A channel may have several entries, for instance one in the favourites folder. The marks of
    // all entries with this number on the current device are gathered, so each of its rows shows
    // the same tags.
    for (CHANNEL_LIST_ENTRY* c : m_pChannelMap->Entries()) {
      if (c->nType != ENTRY_KIND_CHANNEL || c->nChannel != e->nChannel) continue;
      if (m_pChannelMap->GetDeviceOfEntry(c) != device) continue;
      favourite = favourite || (c->dwFlags & ENTRY_FAVOURITE);
      epg = epg || (c->dwFlags & ENTRY_EPG);
    }
    // The tags stand at the row's right, the first 30 px down and a second
    // one 20 px above it; in a row too low for that they move up so that
    // both stay inside the row's picture borders, the lower one on its
    // bottom border and the upper one on its top border at the least.
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int line = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 16;
    // With borders of 4 and text 16 high, a 60 pixel row has its tags at 30 and 10. In a 40 pixel
    // row the lower one is held at 20, the upper one would be at 0, is moved to 4 and ends at 20,
    // just where the lower one begins.
    const int floor = static_cast<int>(area.bottom - m_rcItemBorders.bottom) - line;
    const int ceiling = static_cast<int>(area.top + m_rcItemBorders.top);
    int lower = std::min<int>(area.top + 30, floor);
    int upper = lower - std::max(20, line);
    if (upper < ceiling) {
      upper = ceiling;
      lower = std::max(lower, upper + line);
    }
    RECT info{area.left, lower, area.right - 10, lower + line};
    SetTextColor(dc, m_crInfo);
    // The favourite tag takes the lower place and only then sends the EPG tag to the upper one;
    // alone, the EPG tag stands below.
    if (favourite) {
      DrawText(dc, GetResStringOrDefault(kFavouriteText, "Favorite"), -1, &info, DT_RIGHT | DT_TOP | DT_SINGLELINE);
      info.top = upper;
      info.bottom = upper + line;
    }
    if (epg) DrawText(dc, GetResStringOrDefault(kEpgText, "EPG"), -1, &info, DT_RIGHT | DT_TOP | DT_SINGLELINE);
  }
  return true;
}

// ----------------------------------------------------------- remote keys

void CVCRChannelList::OnTreeListOk(TreeBox* box) {
  if (box == m_pTreeList.get()) ApplySelection();
}

// Closes an open folder. The result is 1 even if there was nothing to close, and 0 only for a box
// that is not this tree or has no view.
int CVCRChannelList::TreeListLeft(TreeBox* box) {
  if (box != m_pTreeList.get() || !box->GetView()) return 0;
  CJX_JXTLCViewItem* item = box->GetView()->GetFocusItem();
  if (item && box->GetView()->HasChildren(item) && box->GetView()->IsItemExpanded(item))
    box->GetView()->ExpandItem(item, false, false);
  return 1;
}

int CVCRChannelList::TreeListRight(TreeBox* box) {
  if (box != m_pTreeList.get() || !box->GetView()) return 0;
  CJX_JXTLCViewItem* item = box->GetView()->GetFocusItem();
  if (item && box->GetView()->HasChildren(item) && !box->GetView()->IsItemExpanded(item))
    box->GetView()->ExpandItem(item, true, false);
  return 1;
}

namespace {

// Moves the selection by one visible item without tuning.
int StepSelection(CChannelListJXTLC* box, bool down) {
  CJX_JXTLCView* view = box->GetView();
  CJX_JXTLCViewItem* at = box->GetFirstSelectedItem();
  // Without a selection the step starts at the focused item, and without that it goes to the first
  // visible one. At the end of the list it returns 0 and the selection stays.
  if (!at) at = view->GetFocusItem();
  CJX_JXTLCViewItem* next = at ? (down ? view->GetNextVisibleItem(at) : view->GetPrevVisibleItem(at))
                               : view->GetFirstVisibleItem();
  if (!next) return 0;
  box->SelectItem(next, true, false);
  view->MarkItem(next);
  return 1;
}

}  // namespace

int CVCRChannelList::TreeListDown(TreeBox* box) {
  if (box != m_pTreeList.get() || !box->GetView()) return 0;
  // The box reports the new selection during the step, and the flag keeps ApplySelection from
  // tuning to it. OK or Enter applies the channel later.
  m_bNavigating = true;
  const int moved = StepSelection(m_pTreeList.get(), true);
  m_bNavigating = false;
  return moved;
}

int CVCRChannelList::TreeListUp(TreeBox* box) {
  if (box != m_pTreeList.get() || !box->GetView()) return 0;
  m_bNavigating = true;
  const int moved = StepSelection(m_pTreeList.get(), false);
  m_bNavigating = false;
  return moved;
}

// Goes to the last item that open folders show, again without tuning.
void CVCRChannelList::MoveToLastItem() {
  if (!m_pTreeList || !m_pTreeList->GetView()) return;
  m_bNavigating = true;
  if (CJX_JXTLCViewItem* last = m_pTreeList->GetView()->GetLastVisibleItem()) {
    m_pTreeList->SelectItem(last, true, false);
    m_pTreeList->GetView()->MarkItem(last);
  }
  m_bNavigating = false;
}

// ----------------------------------------------------------- context menu

HMENU CVCRChannelList::BuildContextMenu(CChannelListItem* item) {
  // Gives the menu for a device or for a channel of the current device, otherwise null. The caller
  // must destroy the menu it gets.
  CHANNEL_LIST_ENTRY* e = item ? item->Entry() : nullptr;
  if (!e || !m_pChannelMap) return nullptr;
  CHANNEL_LIST_ENTRY* d = e->nType == ENTRY_KIND_DEVICE ? e : m_pChannelMap->GetDeviceOfEntry(e);
  HMENU resource = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_VCR_CHANNEL_MENU));
  // The popup is detached from the loaded menu before that one is destroyed, because destroying a
  // menu also destroys its submenus.
  HMENU menu = resource ? ::GetSubMenu(resource, 0) : nullptr;
  if (!menu) {
    if (resource) ::DestroyMenu(resource);
    return nullptr;
  }
  ::RemoveMenu(resource, 0, MF_BYPOSITION);
  ::DestroyMenu(resource);
  auto drop = [&](UINT id) { ::DeleteMenu(menu, id, MF_BYCOMMAND); };
  if (e->nType == ENTRY_KIND_DEVICE) {
    drop(ID_CHANNEL_FAVOURITE);
    drop(ID_CHANNEL_REQUEST_EPG);
    // A device with a tuner bound to it needs no activation.
    if (e->pBinding) drop(ID_CHANNEL_ACTIVATE_DEVICE);
  } else if (e->nType == ENTRY_KIND_CHANNEL) {
    if (!d || d != m_pChannelMap->GetCurrentDevice()) {
      ::DestroyMenu(menu);
      return nullptr;
    }
    drop(ID_CHANNEL_ACTIVATE_DEVICE);
    drop(ID_CHANNEL_DEVICE_SETTINGS);
    if (!(d->dwFlags & ENTRY_CAN_FAVOURITE)) {
      drop(ID_CHANNEL_FAVOURITE);
    } else {
      // The mark also shows when the entry itself lacks the flag but one of the device's
      // favourites folders holds a channel with the same number.
      bool checked = (e->dwFlags & ENTRY_FAVOURITE) != 0;
      for (CHANNEL_LIST_ENTRY* f = d->pFirstChild; f && !checked; f = f->pNext)
        if (f->nType == ENTRY_KIND_FAVOURITES)
          for (CHANNEL_LIST_ENTRY* c = f->pFirstChild; c && !checked; c = c->pNext) checked = c->nChannel == e->nChannel;
      ::CheckMenuItem(menu, ID_CHANNEL_FAVOURITE, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    if (!(d->dwFlags & ENTRY_CAN_EPG))
      drop(ID_CHANNEL_REQUEST_EPG);
    else
      ::CheckMenuItem(menu, ID_CHANNEL_REQUEST_EPG,
                      MF_BYCOMMAND | ((e->dwFlags & ENTRY_EPG) ? MF_CHECKED : MF_UNCHECKED));
  } else {
    ::DestroyMenu(menu);
    return nullptr;
  }
  if (::GetMenuItemCount(menu) <= 0) {
    ::DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

void CVCRChannelList::OpenContextMenu(CChannelListItem* item, POINT screen) {
  HMENU menu = BuildContextMenu(item);
  if (!menu) return;
  // The choice arrives as a WM_COMMAND that names only the command, so the handlers take the item
  // from here. It must be set before the menu opens.
  m_pMenuEntry = item;
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x + 5, screen.y, 0, GetSafeHwnd(),
                   nullptr);
  ::DestroyMenu(menu);
}

void CVCRChannelList::OnFavourite() {
  // The entry is taken out of the item first, since the rebuild further down deletes the items.
  // Each menu handler clears m_pMenuEntry at once, so that no later command finds an old item.
  CHANNEL_LIST_ENTRY* e = m_pMenuEntry ? m_pMenuEntry->Entry() : nullptr;
  m_pMenuEntry = nullptr;
  if (!e || !m_pChannelMap) return;
  CHANNEL_LIST_ENTRY* d = m_pChannelMap->GetDeviceOfEntry(e);
  CDVBCaptureController* controller = DvbControllerOf(d);
  if (!d || !controller) return;
  SelectEntry(m_pChannelMap->Current(), false);
  // Read before the toggle; the entry itself is not used after it.
  const int channel = e->nChannel;
  const int now = controller->ToggleFavourite(e);
  uint32_t key = 0;
  // When the channel is no longer a favourite, its EPG mark is removed from all its entries on
  // this device. The key of the first of them is kept to find the channel again after the rebuild.
  if (now == 0) {
    bool first = true;
    for (CHANNEL_LIST_ENTRY* c : m_pChannelMap->Entries()) {
      if (c->nType != ENTRY_KIND_CHANNEL || c->nChannel != channel || m_pChannelMap->GetDeviceOfEntry(c) != d) continue;
      c->dwFlags &= ~ENTRY_EPG;
      if (first) key = m_pChannelMap->GetChannelKey(c);
      first = false;
    }
  }
  m_pChannelMap->RefreshChannelListWindow();
  // If no channel is found for the key, SelectEntry falls back to the current device. Being quiet,
  // this does not tune.
  SelectEntry(m_pChannelMap->FindChannelByKey(key, 0), true);
}

void CVCRChannelList::OnRequestEpg() {
  CHANNEL_LIST_ENTRY* e = m_pMenuEntry ? m_pMenuEntry->Entry() : nullptr;
  m_pMenuEntry = nullptr;
  if (!e || !m_pChannelMap) return;
  CDVBCaptureController* controller = DvbControllerOf(m_pChannelMap->GetDeviceOfEntry(e));
  if (!controller) return;
  SelectEntry(m_pChannelMap->Current(), false);
  controller->ToggleEpgRequest(e);
  // Only the tags change here, not the links, so a redraw is enough and the entry can be selected
  // again directly.
  if (m_pTreeList) m_pTreeList->Invalidate();
  SelectEntry(e, true);
}

void CVCRChannelList::OnActivateDevice() {
  CHANNEL_LIST_ENTRY* e = m_pMenuEntry ? m_pMenuEntry->Entry() : nullptr;
  m_pMenuEntry = nullptr;
  if (!e || e->nType != ENTRY_KIND_DEVICE || !m_pTreeList || !m_pChannelMap) return;
  const bool wasOpen = m_bExtended;
  // The page belongs to the tuner that is current now, so it must go before the device changes.
  // Opening it again afterwards asks the new device's tuner for its page.
  if (wasOpen) CollapseExtension(true);
  m_pChannelMap->ActivateDevice(e);
  if (wasOpen) ToggleExtension();
}

void CVCRChannelList::OnDeviceSettings() {
  m_pMenuEntry = nullptr;
  if (IsChannelSearchRunning()) return;
  // The message is posted, not sent, so this window is already closed when the parent handles it.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_VCR_DEVICE_SETTINGS, 0, 0);
  OnOK();
}

// -------------------------------------------------------------- extension

void CVCRChannelList::Resize(int deltaWidth) {
  RECT r{};
  GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.right - r.left + deltaWidth, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The tuner makes or removes the page itself, which lets each kind of card bring its own. The
// fixed rectangle is used only if the extension control is missing. False when the current device
// has no tuner.
bool CVCRChannelList::ShowChannelPage(bool destroy) {
  IUnknown* tuner = m_pChannelMap ? m_pChannelMap->GetCurrentDeviceTuner() : nullptr;
  if (!tuner) return false;
  JXChannelPageRequest request;
  request.parent = this;
  request.destroy = destroy ? TRUE : FALSE;
  request.left = 260;
  request.top = 30;
  request.right = 550;
  request.bottom = 620;
  if (CWnd* place = GetDlgItem(IDC_VCR_CHANNELLIST_EXTENSION)) {
    RECT r{};
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    request.left = r.left;
    request.top = r.top;
    request.right = r.right;
    request.bottom = r.bottom;
  }
  request.entry = m_pChannelMap->Current();
  return SUCCEEDED(static_cast<IJXTuner*>(tuner)->ShowChannelPage(&request));
}

void CVCRChannelList::ToggleExtension() {
  if (!m_pTreeList || !m_pChannelMap || GuideIsLoading()) return;
  // The window grows before the page appears and shrinks only after the page is gone, so the page
  // never stands outside the window.
  if (!m_bExtended) {
    Resize(kChannelListExtensionWidth);
    m_bExtended = true;
    ShowChannelPage(false);
  } else {
    ShowChannelPage(true);
    m_bExtended = false;
    Resize(-kChannelListExtensionWidth);
  }
  CheckDlgButton(IDC_VCR_CHANNELLIST_ADVANCED, m_bExtended ? BST_CHECKED : BST_UNCHECKED);
  BuildButtonList();
  ComputeNeighbours();
}

// Leaves the button list and the neighbours to its caller. The flag is cleared after the page is
// removed, and a second call does nothing.
void CVCRChannelList::CollapseExtension(bool resize) {
  if (!m_bExtended) return;
  ShowChannelPage(true);
  m_bExtended = false;
  if (resize) Resize(-kChannelListExtensionWidth);
  CheckDlgButton(IDC_VCR_CHANNELLIST_ADVANCED, BST_UNCHECKED);
}

// The result tells whether a page was open, so the caller knows if ResumeChannelPage is due.
bool CVCRChannelList::SuspendChannelPage() {
  if (!m_bExtended) return false;
  CollapseExtension(true);
  BuildButtonList();
  ComputeNeighbours();
  return true;
}

void CVCRChannelList::ResumeChannelPage() {
  if (m_bExtended || !GetSafeHwnd() || !m_pChannelMap || !m_pChannelMap->GetCurrentDeviceTuner()) return;
  ToggleExtension();
}

// --------------------------------------------------------------- closing

void CVCRChannelList::OnOK() {
  if (IsChannelSearchRunning()) return;
  // The window is destroyed directly and no dialog result is set.
  DestroyWindow();
}

void CVCRChannelList::OnCancel() {
  if (IsChannelSearchRunning()) return;
  DestroyWindow();
}

// Runs on WM_DESTROY, while the window and the map link still exist, since removing the page needs
// both. The size is left alone because the window is going anyway.
void CVCRChannelList::OnDestroyWindow() {
  if (m_bExtended) {
    ShowChannelPage(true);
    m_bExtended = false;
  }
  if (m_pChannelMap) m_pChannelMap->ForgetChannelListWindow();
  m_pMenuEntry = nullptr;
  m_TreeListBoxes.clear();
}

BOOL CVCRChannelList::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The skinned buttons tell of more than their click; only the click acts.
  const bool button = LOWORD(wParam) == IDC_VCR_CHANNELLIST_CLOSE || LOWORD(wParam) == IDC_VCR_CHANNELLIST_HELP ||
                      LOWORD(wParam) == IDC_VCR_CHANNELLIST_ADVANCED;
  // A command without a control handle, such as one from a menu, is let through whatever its code.
  if (button && lParam && HIWORD(wParam) != BN_CLICKED) return TRUE;
  switch (LOWORD(wParam)) {
    case IDC_VCR_CHANNELLIST_CLOSE: OnOK(); return TRUE;
    case IDC_VCR_CHANNELLIST_HELP:
      if (CWinApp* app = AfxGetApp()) app->WinHelp(kChannelListHelpTopic, kChannelListHelpContext);
      return TRUE;
    case IDC_VCR_CHANNELLIST_ADVANCED: ToggleExtension(); return TRUE;
    case ID_CHANNEL_FAVOURITE: OnFavourite(); return TRUE;
    case ID_CHANNEL_REQUEST_EPG: OnRequestEpg(); return TRUE;
    case ID_CHANNEL_ACTIVATE_DEVICE: OnActivateDevice(); return TRUE;
    case ID_CHANNEL_DEVICE_SETTINGS: OnDeviceSettings(); return TRUE;
    default: break;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CVCRChannelList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (IsChannelSearchRunning()) return 0;
    DestroyWindow();
    return 0;
  }
  if (message == WM_DESTROY) OnDestroyWindow();
  if (message == WM_CONTEXTMENU && m_pTreeList && m_pTreeList->GetView()) {
    // The halves are read as signed numbers, as a screen to the left of the main one has negative
    // positions: 0xFF38 is -200, not 65336.
    POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    POINT client = screen;
    ::ScreenToClient(m_pTreeList->GetView()->GetControlWindow(), &client);
    if (auto* item = dynamic_cast<CChannelListItem*>(m_pTreeList->GetView()->HitTestItem(client))) {
      OpenContextMenu(item, screen);
      return 0;
    }
  }
  const LRESULT result = CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
  // The tree object is freed last. By WM_NCDESTROY the child windows are gone, and the base class
  // has finished with the message.
  if (message == WM_NCDESTROY) m_pTreeList.reset();
  return result;
}
