/*
 * Runs the modal content library window: a category tree, a grid of result tiles, a preview
 * monitor and the downloads started from them. OnInitDialog builds the views, the skin, the
 * session and the catalogue in that order, and each later event sets m_search and m_pageStart and
 * calls RefreshContent. A page comes back at once or is announced by a posted message that ends in
 * OnOclReadyStateChanged. Rows carry one-based indexes into m_items, tree items into
 * m_categoryKeys and m_categoryNames, so these must change together with the views. A 50 ms timer
 * drives the delayed work: previews, hover tips, the wait picture and the button states.
 */
#include "online/contentlib/TWDBDialog.h"
#include "model/dialogs/DialogCmdUI.h"
#include "online/contentlib/TreeListViews.h"

#include "arranger/input/ContextMenus.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "core/files/Drives.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/entry/ExplorerEntry.h"
#include "formats/import/ImportFilters.h"
#include "core/system/ProgramVersion.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/treelist/CJX_JXTLCSkinnedBars.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/layout/CDirDialog.h"
#include "gui/layout/CLayoutWndManager.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/insert/ExplorerAdd.h"
#include "online/album/KorvaZir.h"
#include "online/contentlib/ContentPackages.h"
#include "online/contentlib/OclSearchDlg.h"
#include "online/http/KorvaHttpTransfer.h"
#include "online/http/OnlineProgress.h"
#include "online/http/Redirect.h"
#include "core/settings/ConfigFiles.h"
#include "online/statistics/UsageSession.h"
#include "online/xml/QDLAgreements.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "monitor/graphics/CGraphics.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The one open dialog, or null. It is returned by reference so that OnInitDialog can enter itself
// and OnDestroy or the destructor can clear the entry; the free functions at the end reach the
// dialog through it.
CTWDBDialog*& OpenDialogSlot() {
  static CTWDBDialog* dialog = nullptr;
  return dialog;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An empty folder stays empty, since a slash added to it would name the root directory.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Copies what fits and zeroes the rest of the buffer, so the result is terminated and keeps no old
// bytes. With size 4, "abcdef" becomes "abc" and a zero. A size of 0 writes nothing.
void CopyTerminated(char* target, size_t size, const std::string& text) {
  if (!size) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(target, text.data(), n);
  std::memset(target + n, 0, size - n);
}

std::string WindowTextOf(HWND window) {
  if (!window) return {};
  // Texts are cut at 1023 characters; a null window gives an empty string.
  char text[1024] = {};
  ::GetWindowText(window, text, sizeof(text));
  return text;
}

// A rectangle of a skin value "l, t, r, b"; the default when the value is
// missing or short.
RECT ParseRect(const std::string& value, RECT fallback) {
  int v[4];
  // Blanks in the format match any run of blanks or none, so "1,2,3,4" and "1 , 2, 3, 4" both
  // parse. Three numbers are not enough and give the fallback.
  if (std::sscanf(value.c_str(), "%d , %d , %d , %d", &v[0], &v[1], &v[2], &v[3]) != 4) return fallback;
  return RECT{v[0], v[1], v[2], v[3]};
}

// The key/value pairs of one section of a skin file.
std::map<std::string, std::string> ReadSkinSection(const fs::path& file, const std::string& section) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string line;
  bool inside = false;
  // A file that could not be opened ends this loop at once, so a missing skin file gives an empty
  // map and the callers keep their defaults.
  while (std::getline(in, line)) {
    // Files with Windows line ends leave a carriage return here, which would spoil the comparison
    // with the section header below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The whole line must equal the header, with its case. A section that occurs twice adds both
      // parts to the same map.
      inside = line == "[" + section + "]";
      continue;
    }
    // The first equals sign divides the line, so a value may contain more of them; a key given
    // twice keeps its last value.
    size_t eq = line.find('=');
    if (!inside || eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return values;
}

// OnInitDialog gives the same size to the catalogue's thumbnails, so DrawTile can copy them into
// this field without scaling.
constexpr int kThumbWidth = 96;
constexpr int kThumbHeight = 72;
// The thumbnail's field, around a picture of another shape too.
constexpr COLORREF kThumbFieldColour = RGB(44, 48, 58);
// Two pixels less than the skin's box; DrawMarkBox checks that difference when compiling and drops
// one source row and column on each side.
constexpr int kCheckboxSize = 12;
// The box of the skin's check box pictures (24 x 16: the box at the left,
// the label's ground right of it): 14 pixels square, one row down.
constexpr RECT kSkinCheckBox{0, 1, 14, 15};
// The template of the dialog's check boxes when its skin names none.
constexpr const char* kCheckBoxTemplate = "JXGUICheckBox";
// The sign on the field of an entry the catalogue sent no picture for.
constexpr COLORREF kNoPictureInk = RGB(120, 128, 144);

// A framed landscape, a hill under a sun, in the middle of the field: there
// is no picture to show, rather than a picture that failed to load.
void DrawNoPictureSign(HDC dc, const RECT& field) {
  // Everything is placed from the field's middle. In a field of 96 x 72 at the origin the middle
  // is 48,36, the frame 28,21 to 68,51 and the hill's top 44,33.
  const int cx = (field.left + field.right) / 2, cy = (field.top + field.bottom) / 2;
  const RECT frame{cx - 20, cy - 15, cx + 20, cy + 15};
  HBRUSH ink = CreateSolidBrush(kNoPictureInk);
  FrameRect(dc, &frame, ink);
  HPEN pen = CreatePen(PS_SOLID, 1, kNoPictureInk);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, ink);
  const POINT hill[3] = {{frame.left + 4, frame.bottom - 4}, {cx - 4, cy - 3}, {frame.right - 8, frame.bottom - 4}};
  Polygon(dc, hill, 3);
  Ellipse(dc, frame.right - 13, frame.top + 4, frame.right - 6, frame.top + 11);
  // The old objects go back before the pen and brush are deleted, since an object still selected
  // into a device context must not be deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  DeleteObject(ink);
}

}  // namespace

// ---- request kinds and the entry functions ------------------------------

const char* MediaPoolKindKey(int kind) {
  // The range matches the 19 names. Every other kind, and a name that is null, gives an empty
  // string, so callers never receive a null pointer.
  if (kind < 0 || kind > 18) return "";
  return kContentCategoryNames[kind] ? kContentCategoryNames[kind] : "";
}

namespace {

// The common run of both entry functions. browseAlways shows the folder in the explorer however
// the dialog ended; without it that happens only after a successful download set the dialog's
// result.
int RunDialog(CWnd* parent, int browse, MediaPoolRequest* request, bool browseAlways) {
  TransportStop(GetCurrentProject());
  TransportStop(GetCurrentProject());
  CTWDBDialog dialog(parent);
  // Handed over before DoModal, because OnInitDialog looks at the request's kind to decide whether
  // to start with a search of its own.
  if (request) dialog.SetRequest(request);
  dialog.DoModal();
  // Read after the run, since the user may have changed the download folder in the dialog. The
  // caller's request receives it even when nothing was downloaded.
  const char* current = GetOclLastDownloadFolder();
  std::string folder = current ? current : "";
  if (request) CopyTerminated(request->path, sizeof(request->path), folder);
  if (browse && (browseAlways || dialog.Result())) {
    std::string chosen = dialog.GetChosenPath();
    // Without a finished download there is no chosen path, so the explorer goes to the last
    // download folder instead.
    if (chosen.empty()) chosen = folder;
    ExplorerBrowseTo(0, "fs::" + chosen);
    ExplorerUpdateAllTabs();
    ExplorerRefreshAllTabViews();
  }
  return dialog.Result();
}

}  // namespace

int ChooseFromMediaPool(CWnd* parent, int browse, MediaPoolRequest* request) {
  // The caller must fill in the size of the structure; a null request or another size returns 0
  // before anything is shown.
  if (!request || request->size != kMediaPoolRequestSize) return 0;
  CFlexReq requester(parent, 3);
  requester.SetFlags(0x2500);
  requester.SetTextById(5705);
  requester.SetDontShowAgainMode(2, "ShowInfoOpenQDL");
  requester.SetButtonTextById(0, 5709);
  requester.SetButtonTextById(1, 1583);
  requester.SetButtonTextById(2, 5704);
  int answer = requester.Run();
  // Answer 1 leaves at once and answer 2 starts the album transfer instead. Any other answer goes
  // on to the agreement, and only an accepted agreement opens the library.
  if (answer == 1) return 0;
  if (answer == 2) {
    CKorvaZir album(2);
    album.StartTransfer(0);
    return 0;
  }
  if (!ShowQDLAgreement()) return 0;
  return RunDialog(parent, browse, request, false);
}

void OpenContentLibrary(CWnd* parent, int browse) {
  // No request is passed, so the dialog opens without a search, and the folder is browsed even if
  // nothing was downloaded. The services are updated only after the modal run has ended.
  RunDialog(parent, browse, nullptr, true);
  CKorvaZir album(2);
  album.UpdateServices(false);
}

// ---- the download target ------------------------------------------------

namespace {

// Returns the number of the answer, which CExtendedFileRequester::OpenTarget reads as 0 replace, 1
// choose another name, 3 cancel everything, and anything else skip this file.
int AskExistingTarget(const char* path) {
  CFlexReq requester(CTWDBDialog::OpenDialog(), 4);
  requester.SetFlags(0x2900);
  requester.SetTextById(5115, path);
  requester.SetButtonTextById(0, 2719);
  requester.SetButtonTextById(1, 5116);
  requester.SetButtonTextById(2, 1583);
  requester.SetButtonTextById(3, 5117);
  return requester.Run();
}

bool AskNewTargetName(std::string* path) {
  char folder[260] = {};
  char name[260] = {};
  char chosen[260] = {};
  // The file dialog starts in the present target's folder with its name filled in; *path changes
  // only when the user confirmed a non-empty choice.
  CopyTerminated(folder, sizeof(folder), fs::path(*path).parent_path().string());
  CopyTerminated(name, sizeof(name), fs::path(*path).filename().string());
  if (!ShowFileDialog(chosen, 4987, folder, name, 1540, 0x20000000) || !chosen[0]) return false;
  *path = chosen;
  return true;
}

}  // namespace

// OpenTarget asks its questions through these static pointers and names no dialog itself; they
// start out with the two requesters above.
template <class Download>
int (*CExtendedFileRequester<Download>::s_askExisting)(const char*) = AskExistingTarget;
template <class Download>
bool (*CExtendedFileRequester<Download>::s_askNewName)(std::string*) = AskNewTargetName;

// Settles what happens when the target exists. The loop ends when the target is free, when it may
// be replaced, or when a flag is set and FALSE returned. DownloadCatalogueFileTo turns m_bSkip
// into failure kind 1 and m_bCancelAll into 2.
template <class Download>
BOOL CExtendedFileRequester<Download>::OpenTarget() {
  for (;;) {
    const char* target = this->GetTargetName();
    // A new file, or "OK": the download's own opening (which replaces the
    // file once asked).
    std::error_code error;
    // The link itself is looked at, not what it points to, so a link whose target is gone still
    // counts as an existing file and is asked about.
    if (!fs::exists(fs::symlink_status(target, error))) return Download::OpenTarget();
    const int answer = s_askExisting(target);
    if (answer == 0) return Download::OpenTarget();
    if (answer == 1) {
      std::string renamed = target;
      if (s_askNewName(&renamed)) this->SetTargetName(renamed.c_str());
      continue;  // the new name, or the same question again
    }
    if (answer == 3)
      m_bCancelAll = true;
    else
      m_bSkip = true;
    return FALSE;
  }
}

// The template's members are defined in this source, so other sources can link them only for
// classes instantiated here. Another download class needs a line of its own.
template class CExtendedFileRequester<CQuorinDownload>;

// ---- known download folders ---------------------------------------------

int CFavourites::Add(const std::string& name, const std::string& path) {
  // Name and path must both match, ignoring case, for an entry to count as known; then its old
  // index is returned and nothing is added. The same path under a second name is a new entry.
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (EqualNoCase(m_entries[i].name, name) && EqualNoCase(m_entries[i].path, path)) return static_cast<int>(i);
  m_entries.push_back({name, path});
  return static_cast<int>(m_entries.size()) - 1;
}

// Adds the names in the order of m_entries. OnDownloadFolderChosen uses the combo box's selection
// as an index into that list, so the box must keep this order.
void CFavourites::FillCombo(HWND combo) const {
  if (!combo) return;
  for (const TFavInfo& e : m_entries) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
}

int CFavourites::GetPath(int index, std::string* out) const {
  // CB_ERR is -1 and fails here, as does the index of a folder that OnChooseDownloadFolder added
  // only to the combo box; *out then stays as it was.
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return 0;
  *out = m_entries[index].path;
  return 1;
}

// The first entry with the name wins, and *out is written only on a match. DoDataExchange relies
// on that to take an unknown text as a path.
int CFavourites::FindPathByName(const std::string& name, std::string* out) const {
  for (const TFavInfo& e : m_entries)
    if (EqualNoCase(e.name, name)) {
      *out = e.path;
      return 1;
    }
  return 0;
}

int CFavourites::FindNameByPath(const std::string& path, std::string* out) const {
  for (const TFavInfo& e : m_entries)
    if (EqualNoCase(e.path, path)) {
      *out = e.name;
      return 1;
    }
  return 0;
}

// ---- texts and figures ----------------------------------------------------

std::string WrapAtSpaces(const std::string& text, int width) {
  if (width <= 0) return text;
  std::string out;
  size_t at = 0;
  const size_t n = static_cast<size_t>(width);
  // For "one two three" at width 7, the last blank at or before position 7 is at 7, so "one two"
  // is written and the rest starts at 8; "three" fits and ends the loop.
  while (at < text.size()) {
    if (text.size() - at <= n) {
      out += text.substr(at);
      break;
    }
    size_t cut = text.rfind(' ', at + n);
    // No blank lies within this line, so the word is longer than the width. It stays whole and the
    // break goes to the next blank after it, or nowhere.
    if (cut == std::string::npos || cut < at) {
      cut = text.find(' ', at + n);
      if (cut == std::string::npos) {
        out += text.substr(at);
        break;
      }
    }
    out += text.substr(at, cut - at);
    out += '\n';
    // Steps over the blank that became the line break. The position grows with every pass, even
    // when a line starts with a blank, so the loop ends.
    at = cut + 1;
  }
  return out;
}

std::string EllipsizeMiddle(const std::string& text, const std::string& marker, int maximum) {
  const int m = maximum;
  const int g = static_cast<int>(marker.size());
  // Shorter texts come back whole, and so does any text when the maximum leaves no room beside the
  // marker. Both callers here ask only for texts longer than the maximum.
  if (static_cast<int>(text.size()) < m || m <= g) return text;
  // Head, marker and tail add up to the maximum: for 25 and "..." the head is 12 - 1 = 11 and the
  // tail 25 + 1 - 12 - 3 = 11, together with the marker 25.
  const int head = m / 2 - g / 2;
  const int tail = m + g / 2 - m / 2 - g;
  return text.substr(0, static_cast<size_t>(head)) + marker + text.substr(text.size() - static_cast<size_t>(tail));
}

// The caller owns the picture; the dialog keeps it in m_waitPicture and deletes it in its
// destructor. Null when the bitmap cannot be loaded, which SetWaitPicture takes as no picture.
CJX_DIB* LoadWaitForServerPicture() {
  auto* picture = new CJX_DIB;
  char path[260] = {};
  GetPathInProgramFolder(path, "Bitmaps/wait_for_server.bmp", sizeof(path));
  if (picture->LoadFile(path)) return picture;
  delete picture;
  return nullptr;
}

// Fades in over 20 ticks and then swings between 1.0 and 0.5 in a cycle of 40. Count 10 gives 0.5,
// 20 gives 1.0, 40 is m = 20 and gives 0.5, and 60 is back at 1.0. A negative count means that
// nothing is awaited.
double WaitPictureOpacity(int counter) {
  if (counter < 0) return 0.0;
  if (counter <= 20) return counter * 0.05;
  const int m = (counter - 20) % 40;
  return m > 19 ? 0.5 + (m - 20) * 0.025 : 1.0 - m * 0.025;
}

COLORREF BlendWaitTextColour(COLORREF background, COLORREF text, double opacity) {
  auto mix = [&](int shift) {
    double b = (background >> shift) & 0xFF, t = (text >> shift) & 0xFF;
    // Rounded rather than cut off: a channel of 200 mixed towards 100 at 0.25 gives 175. Opacity 0
    // returns the background and 1 the text colour; values between them are expected.
    return static_cast<COLORREF>(std::lround(b * (1.0 - opacity) + t * opacity)) & 0xFF;
  };
  return mix(0) | mix(8) << 8 | mix(16) << 16;
}

bool LoadingStatusText(int counter, std::string* text) {
  // False means that the shown text should stay, and *text is not touched. On the other ticks the
  // number of dots follows the tens: 11 to 19 one dot, 41 to 49 four, 51 to 59 none again.
  if (counter % 10 == 0) return false;
  *text = GetResString(1554);
  *text += std::string(static_cast<size_t>((counter % 50) / 10), '.');
  return true;
}

RECT PreviewOutputRect(const RECT& client, int width, int height) {
  // A zero size stands for the whole client area. A picture larger than the client keeps its size
  // and stays centred: width 100 in a client of 40 starts at -30.
  if (width == 0 || height == 0) return client;
  const int x = client.left + (client.right - client.left - width) / 2;
  const int y = client.top + (client.bottom - client.top - height) / 2;
  return RECT{x, y, x + width, y + height};
}

ResultGrid ComputeResultGrid(int width, int height) {
  ResultGrid grid;
  // Only whole tiles count. A width of three and a half tiles gives three columns, each a third of
  // the width less one pixel, so the spare half is spread between them.
  grid.columns = width / kTileWidth;
  grid.rows = height / kTileHeight;
  grid.pageSize = grid.columns * grid.rows;
  // An area smaller than one tile leaves the spacings as they are and avoids a division by zero;
  // LayoutResultList then keeps its former page size.
  if (grid.columns > 0 && grid.rows > 0) {
    grid.horizontalSpacing = width / grid.columns - 1;
    grid.verticalSpacing = height / grid.rows;
  }
  return grid;
}

// Decides by control id which edges follow the window. dx and dy are the growth since
// RecordControlRects, and r is the rectangle recorded there. The groups grow both ways, grow
// downwards, move down, move down and widen, move both ways, widen, or move right; an id in no
// group stays put.
RECT RelayoutControlRect(int id, RECT r, int dx, int dy) {
  auto in = [id](std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  if (in({1226, 4285, 1227, 4364})) {
    r.right += dx;
    r.bottom += dy;
  } else if (id == 4363) {
    r.bottom += dy;
  } else if (in({4365, 1127, 1128, 2685, 4370, 4822, 4823, 4824, 4825, 4826, 4367, 2686, 1228, 4309, 4292, 4366})) {
    OffsetRect(&r, 0, dy);
  } else if (in({4223, 1229, 4827, 1518})) {
    r.right += dx;
    OffsetRect(&r, 0, dy);
  } else if (in({2677, 2676, 4389, 2})) {
    // For these the size stays the same: 10,10,110,30 with dx 50 and dy 20 becomes 60,30,160,50.
    OffsetRect(&r, dx, dy);
  } else if (in({2603, 4282})) {
    r.right += dx;
  } else if (in({4283, 4855, 4856, 4857, 5535, 5534, 5536})) {
    OffsetRect(&r, dx, 0);
  }
  return r;
}

// ---- the preview monitor ----------------------------------------------

bool CTWDBPreviewMonitor::PaintBackground(HDC dc) {
  // The monitor's own painting comes first; black is filled in only when it painted nothing.
  if (PaintMonitor(dc)) return true;
  HWND window = GetSafeHwnd();
  // Without a context from the caller the window's own is fetched, and only that one is released
  // below.
  HDC own = dc ? dc : ::GetDC(window);
  RECT client{};
  ::GetClientRect(window, &client);
  HBRUSH black = CreateSolidBrush(0);
  FillRect(own, &client, black);
  DeleteObject(black);
  if (!dc) ::ReleaseDC(window, own);
  return true;
}

// The erase message carries its device context in wParam. Returning 1 tells Windows that the
// background is done, so the default erase does not paint over the preview.
LRESULT CTWDBPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    PaintBackground(reinterpret_cast<HDC>(wParam));
    return 1;
  }
  return CPreviewMonitor::WindowProc(message, wParam, lParam);
}

// ---- the result list's subclass -----------------------------------------

namespace {
// A window procedure is a static function without an object, so this map leads from the window to
// the object that subclasses it.
std::map<HWND, CSubclRightControlWnd*>& Subclasses() {
  static std::map<HWND, CSubclRightControlWnd*> map;
  return map;
}
}  // namespace

CSubclRightControlWnd::~CSubclRightControlWnd() {
  // The window gets its old procedure back before the object goes, or its next message would reach
  // a destroyed object. The font is not deleted here; it belongs to the dialog.
  Detach();
  delete m_picture;
}

void CSubclRightControlWnd::Attach(HWND window) {
  if (!window || m_window) return;
  m_window = window;
  // Entered before the procedure is exchanged, because messages may arrive at Proc as soon as the
  // exchange is made. An attached object ignores a second Attach.
  Subclasses()[window] = this;
  m_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclRightControlWnd::Proc)));
}

void CSubclRightControlWnd::Detach() {
  if (!m_window) return;
  // A window already destroyed has no procedure to restore, but its map entry must go all the
  // same, since Windows may give the same handle to a new window.
  if (IsWindow(m_window) && m_previous) SetWindowLongPtr(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  Subclasses().erase(m_window);
  m_window = nullptr;
  m_previous = nullptr;
}

LRESULT CSubclRightControlWnd::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Subclasses().find(window);
  if (it == Subclasses().end()) return DefWindowProc(window, message, wParam, lParam);
  return it->second->OnMessage(message, wParam, lParam);
}

LRESULT CSubclRightControlWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = m_previous;
  HWND window = m_window;
  switch (message) {
    // DrawTile fills marked tiles in another colour while the list has no focus, so each change of
    // focus repaints the whole list.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // The halves are read as signed shorts, since a position can be negative while LOWORD and
      // HIWORD are unsigned. The point waits for TakeClickPoint.
      m_click = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      break;
    case WM_PAINT: {
      RECT picture = GetWaitPictureRect();
      // Without a wait picture the list paints alone. With one, the list paints first and the
      // picture goes on top, or the list would cover it.
      if (IsRectEmpty(&picture)) break;
      LRESULT result = CallWindowProc(previous, window, message, wParam, lParam);
      DrawWaitPicture(picture);
      return result;
    }
    default:
      break;
  }
  return CallWindowProc(previous, window, message, wParam, lParam);
}

void CSubclRightControlWnd::SetWaitPicture(const CJX_DIB* picture, COLORREF transparent, COLORREF background,
                                           double opacity) {
  // The object keeps a private copy, so the caller's picture stays its own and unfaded. Each call
  // starts again from that original; a null or empty picture only removes the old copy.
  delete m_picture;
  m_picture = nullptr;
  if (!picture || picture->IsEmpty()) return;
  m_picture = new CJX_DIB;
  const RECT whole{0, 0, picture->GetWidth(), picture->GetHeight()};
  if (!m_picture->CreateFromRect(picture, &whole)) {
    delete m_picture;
    m_picture = nullptr;
    return;
  }
  // The picture fades into the background: each pixel mixed at the opacity,
  // the transparent colour left to the list.
  for (int y = 0; y < m_picture->GetHeight(); ++y) {
    BYTE* row = m_picture->GetLine(y);
    // Only 24-bit rows are mixed, three bytes a pixel in the order blue, green, red. A picture of
    // another depth is shown without the fade.
    if (!row || m_picture->GetBitCount() != 24) break;
    for (int x = 0; x < m_picture->GetWidth(); ++x) {
      BYTE* p = row + x * 3;
      COLORREF c = RGB(p[2], p[1], p[0]);
      // A pixel of the transparent colour is taken as background; mixing the background with
      // itself changes nothing, so such pixels blend into the list at every opacity.
      if (c == transparent) c = background;
      COLORREF mixed = BlendWaitTextColour(background, c, opacity);
      p[0] = GetBValue(mixed);
      p[1] = GetGValue(mixed);
      p[2] = GetRValue(mixed);
    }
  }
  m_background = background;
  // The text fades in towards the system's window text where that stands out
  // from the list's own ground; a list that keeps a light ground under a
  // light system text (or a dark one under a dark text) gets the dark or the
  // light text its tiles are written in.
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  // The sum of the three channels runs from 0 to 765. Black text on white differs by 765 and is
  // kept; a light text of 700 on white differs by 65, so it is replaced by the dark colour.
  auto lightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  if (std::abs(lightness(text) - lightness(background)) < 255)
    text = lightness(background) > 384 ? RGB(24, 28, 36) : RGB(236, 236, 240);
  m_textColour = BlendWaitTextColour(background, text, opacity);
}

// Empty when there is no picture or window, which the callers take as nothing to draw; otherwise
// the picture's own size centred in the client area.
RECT CSubclRightControlWnd::GetWaitPictureRect() const {
  RECT r{0, 0, 0, 0};
  if (!m_picture || !m_window) return r;
  RECT client{};
  ::GetClientRect(m_window, &client);
  const int w = m_picture->GetWidth(), h = m_picture->GetHeight();
  r.left = (client.right - w) / 2;
  r.top = (client.bottom - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

void CSubclRightControlWnd::DrawWaitPicture(const RECT& rect) {
  if (!m_picture || !m_window) return;
  HDC dc = ::GetDC(m_window);
  if (!dc) return;
  // The saved state brings back the original font and colours before the context is released, so
  // m_font is no longer selected in it.
  int saved = SaveDC(dc);
  CDC* cdc = CDC::FromHandle(dc);
  m_picture->Draw(cdc, rect.left, rect.top);
  ::SetTextColor(dc, m_textColour);
  ::SetBkColor(dc, m_background);
  if (m_font) SelectObject(dc, m_font);
  RECT text{};
  ::GetClientRect(m_window, &text);
  // The text begins ten pixels below the picture and is laid out across the whole width of the
  // list, not the picture's.
  text.top = rect.bottom + 10;
  const char* wait = GetResString(5162);
  std::string shown = wait ? wait : "";
  DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &text, 0x851);
  RestoreDC(dc, saved);
  ::ReleaseDC(m_window, dc);
}

// Draws straight onto the window without invalidating it, so the timer can step the fade without
// making the list erase and repaint its tiles.
void CSubclRightControlWnd::RedrawWaitPicture() {
  RECT r = GetWaitPictureRect();
  if (!IsRectEmpty(&r)) DrawWaitPicture(r);
}

// Hands the point out once and resets it, so an old press cannot serve a later click.
POINT CSubclRightControlWnd::TakeClickPoint() {
  POINT p = m_click;
  m_click = POINT{0, 0};
  return p;
}

// ---- the dialog -----------------------------------------------------------

IMPLEMENT_DYNAMIC(CTWDBDialog, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CTWDBDialog, CJXPirv_BeautyDialog)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
ON_WM_MOVE()
ON_WM_TIMER()
ON_MESSAGE(CTWDBDialog::kResultListMessage, OnResultListMessage)
ON_MESSAGE(CTWDBDialog::kCategoryTreeMessage, OnCategoryTreeMessage)
ON_MESSAGE(CTWDBDialog::kContextMenuMessage, OnContextMenuMessage)
ON_MESSAGE(CTWDBDialog::kOclReadyMessage, OnOclReadyMessage)
ON_BN_CLICKED(2600, OnStartSearch)
ON_BN_CLICKED(2605, OnAdvancedSearch)
ON_BN_CLICKED(2676, OnContinue)
ON_BN_CLICKED(2677, OnBack)
ON_BN_CLICKED(4366, OnTakeFilesClicked)
ON_BN_CLICKED(4367, OnChooseDownloadFolder)
ON_BN_CLICKED(5536, OnDisplayAll)
ON_BN_CLICKED(1127, OnStop)
ON_BN_CLICKED(1128, OnPlay)
ON_COMMAND(33220, OnTransportPlay)
ON_BN_CLICKED(2685, OnAddToCart)
ON_COMMAND(34219, OnAddToCart)
ON_BN_CLICKED(4389, OnOpenCart)
ON_BN_CLICKED(2686, OnMyAccount)
ON_BN_CLICKED(4283, OnTitleClose)
ON_BN_CLICKED(4855, OnTitleMinimize)
ON_BN_CLICKED(4856, OnTitleMaximize)
ON_BN_CLICKED(4857, OnTitleRestore)
ON_BN_CLICKED(6361, OnOpenHelpAddress)
ON_WM_SHOWWINDOW()
ON_WM_ACTIVATE()
ON_CONTROL(CBN_SELENDOK, 5534, OnSortChanged)
ON_CONTROL(CBN_SELENDOK, 4369, OnDownloadFolderChosen)
ON_CONTROL(EN_CHANGE, 2601, OnSearchEditChange)
ON_CONTROL(EN_SETFOCUS, 2601, OnSearchEditFocus)
END_MESSAGE_MAP()

CTWDBDialog* CTWDBDialog::OpenDialog() { return OpenDialogSlot(); }

CTWDBDialog::CTWDBDialog(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  // Defaults for the nine rectangles that ReadViewSkin may replace, in the order of its key list:
  // whole picture, vertical bar, up and down buttons, horizontal bar, left and right buttons, list
  // area, and last the four border widths.
  m_treeSkin[0] = {0, 0, 120, 120};
  m_treeSkin[1] = {105, 26, 119, 79};
  m_treeSkin[2] = {105, 1, 119, 26};
  m_treeSkin[3] = {105, 79, 119, 104};
  m_treeSkin[4] = {26, 105, 79, 119};
  m_treeSkin[5] = {1, 105, 26, 119};
  m_treeSkin[6] = {79, 105, 104, 119};
  m_treeSkin[7] = {0, 0, 105, 105};
  m_treeSkin[8] = {30, 32, 45, 46};
  m_waitPicture = LoadWaitForServerPicture();
  LOGFONT lf{};
  lf.lfHeight = -27;
  lf.lfWeight = FW_BOLD;
  lf.lfQuality = PROOF_QUALITY;
  std::strcpy(lf.lfFaceName, "Arial");
  m_waitFont = CreateFontIndirect(&lf);
  // The setting is copied into a member for the check box; DoDataExchange writes it back whenever
  // the controls are read.
  m_bTakeFiles = ProgramSettings.TakeFiles;
  const char* folder = GetOclLastDownloadFolder();
  m_strDownloadFolder = folder ? folder : "";
  EnsureDownloadsFolder();
  // Links the names used in skin files to control ids. BindSkin looks up the caption's font by one
  // of these names, so the table has to be entered before the skin is loaded.
  static const struct {
    const char* name;
    int id;
  } names[] = {{"IDC_STATIC_TITLE_CAPTION", 4284}, {"IDC_STATIC_TITLE_LINE", 4282},
               {"IDC_TITLE_X", 4283},              {"IDC_TITLE_MINIMIZE", 4855},
               {"IDC_TITLE_MAXIMIZE", 4856},       {"IDC_TITLE_RESTORE", 4857},
               {"IDC_STATIC_SEARCH", 4808},        {"IDC_TWDBDLG_EDIT_SEARCH", 2601},
               {"IDC_TWDBDLG_START_SEARCH", 2600}, {"IDC_TWDBDLG_START_SEARCHEX", 2605},
               {"IDC_TWDBDLG_OPEN_BROWSER", 6361}, {"IDC_TWDBDLG_HEADLINE", 4828},
               {"IDC_TWDBDLG_TXT_CONTENTPATH", 2603}, {"IDC_QDL_DLG_STATIC_SORT", 5535},
               {"IDC_QDL_DLG_COMBO_SORT", 5534},   {"IDC_QDL_DLG_VIEW_ALL", 5536},
               {"IDC_OCL_DLG_COMBO_DIR", 4369},    {"IDC_OCL_DLG_TREEVIEW", 4363},
               {"IDC_OCL_DLG_CONTENT", 4364},      {"IDC_OCL_DLG_VIDEOMONITOR", 4365},
               {"IDC_IE_STOP", 1127},              {"IDC_IE_PLAY", 1128},
               {"IDC_STATIC_INFO", 4292},          {"IDC_TWDBDLG_FILENAME", 4822},
               {"IDC_TWDBDLG_PRICE", 4823},        {"IDC_TWDBDLG_FILESIZE", 4824},
               {"IDC_TWDBDLG_RESOLUTION", 4825},   {"IDC_TWDBDLG_DESCRIPTION", 4826},
               {"IDC_OCL_DLG_TAKE_INTO_VIP", 4366}, {"IDC_OCL_DLG_DIRBTN", 4367},
               {"IDC_STATIC_DOWNLOAD_FRAME", 4370}, {"IDC_TWDBDLG_PREV", 2677},
               {"IDC_TWDBDLG_NEXT", 2676},         {"IDC_TWDBDLG_TAKE_AND_DOWNLOAD", 2685},
               {"IDC_TWDBDLG_TAKE_AND_DOWNLOAD_ALL", 4389}, {"IDC_TWDBDLG_SHOPPINGCART", 4827},
               {"IDC_TWDBDLG_MY_ACCOUNT", 2686},   {"IDCANCEL", 2},
               {"IDC_STATUS_TEXT", 1518},          {"IDC_FRAME_CLIENT", 4285},
               {"IDC_FRAME_TORVIN2", 1227},        {"IDC_FRAME_SUBLINE", 4223},
               {"IDC_FRAME_TORVIN3", 1228},        {"IDC_FRAME_TORVIN4", 1229},
               {"IDC_SEPERATOR1", 4309}};
  for (const auto& n : names) AddControlEntry(n.name, n.id, nullptr, nullptr);
}

CTWDBDialog::~CTWDBDialog() {
  // The views go first, because the list's subclass still holds m_waitFont, which is deleted
  // below. The same call in OnDestroy covers the usual end of a window.
  DestroyViews();
  delete m_waitPicture;
  delete m_buffers;
  if (m_waitFont) DeleteObject(m_waitFont);
  if (m_listFont) DeleteObject(m_listFont);
  if (m_treeFont) DeleteObject(m_treeFont);
  if (OpenDialogSlot() == this) OpenDialogSlot() = nullptr;
}

void CTWDBDialog::SetRequest(const MediaPoolRequest* request) {
  // Copied whole, so the caller's structure need not outlive the call, and request must not be
  // null. The last byte of both texts is set to zero because the caller may have filled them
  // completely.
  std::memcpy(&m_request, request, sizeof(m_request));
  m_request.description[sizeof(m_request.description) - 1] = 0;
  m_request.path[sizeof(m_request.path) - 1] = 0;
}

void CTWDBDialog::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Check(pDX, 4366, m_bTakeFiles);
  if (pDX->m_bSaveAndValidate) {
    ProgramSettings.TakeFiles = m_bTakeFiles;
    if (HWND combo = ::GetDlgItem(GetSafeHwnd(), 4369)) {
      std::string text = WindowTextOf(combo).substr(0, 259);
      std::string path;
      // The box shows either the name of a known folder or a plain path, so a text that is no
      // known name is tried as a path.
      if (!m_favourites.FindPathByName(text, &path)) path = text;
      // Only an existing directory is taken over and remembered; otherwise the box goes back to
      // the last folder that was accepted.
      if (IsDirectory(path.c_str())) {
        m_strDownloadFolder = path;
        SetOclLastDownloadFolder(path.c_str());
      } else {
        ::SetWindowText(combo, m_strDownloadFolder.c_str());
      }
    }
  }
  // Done on the first exchange in either direction, when the control exists; later exchanges find
  // the monitor's window attached. The buffers are then sized to the monitor's client area.
  if (!m_monitor.GetSafeHwnd()) {
    if (HWND monitor = ::GetDlgItem(GetSafeHwnd(), 4365)) {
      m_monitor.SubclassWindow(monitor);
      RECT r{};
      ::GetClientRect(monitor, &r);
      if (!m_buffers) m_buffers = new CGraphicBuffers;
      m_buffers->CheckBuffersSize(r.right, r.bottom, "TWDB", 820);
    }
  }
}

BOOL CTWDBDialog::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // These settings belong to the whole program. They are saved before the library puts in its own
  // values, and OnDestroy writes them back.
  for (int i = 0; i < 3; ++i) m_savedPreview[i] = ProgramSettings.PreviewParameter[i];
  ProgramSettings.PreviewParameter[0] = 3;
  ProgramSettings.PreviewParameter[1] = 1;
  // The program's icon on the library's window, large and small.
  if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kWindowIconId))) {
    ::SendMessage(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessage(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  // The views come before the skin, because BindSkin reads pictures and colours into whichever of
  // m_tree and m_list exists.
  if (!CreateViews()) {
    CDialog::EndDialog(IDCANCEL);
    return FALSE;
  }
  if (!BindSkin()) return FALSE;
  // Taken while the window still has the template's size, since Relayout measures every later size
  // against it. OnSize ignores changes until this has run, and the move onto the parent below is
  // the first one it can follow.
  RecordControlRects();
  SkinTree();
  LayoutResultList();
  if (CWnd* parent = GetParent()) {
    RECT r{};
    ::GetWindowRect(parent->GetSafeHwnd(), &r);
    ::SetWindowPos(GetSafeHwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // The status bar stays hidden: the dialog's own status line (1518) tells
  // what goes on.
  RECT none{0, 0, 0, 0};
  if (m_statusBar.Create(WS_CHILD | CCS_BOTTOM, none, this, kStatusBarId)) {
    // A right edge of -1 lets the status bar's single part reach to the end of the bar.
    int stretch = -1;
    m_statusBar.SetParts(1, &stretch);
    m_statusBar.SetText(GetResString(34413), 0, 0);
  }
  RepositionBars(0xE800, 0xE8FF, 0, reposNoPosLeftOver);
  FillDownloadFolders();
  m_catalogue = std::make_unique<CTWDBCatalogue>(this, GetTickCount64());
  // Without a session there is nothing to show, so the dialog closes before the timer is started.
  if (!m_catalogue->OpenQDLSession()) {
    CDialog::EndDialog(IDCANCEL);
    return FALSE;
  }
  SetTimer(kTimerId, 50, nullptr);
  m_toolTip = new CJXPirv_ToolTip;
  if (m_toolTip->Create(this, 0x1803, "TT_DEFAULT_STYLE")) {
    // The tip waits for the timer's own ten ticks. If it cannot be created the pointer becomes
    // null, and the users of m_toolTip test for that.
    m_toolTip->SetDelay(50);
  } else {
    delete m_toolTip;
    m_toolTip = nullptr;
  }
  const std::string address = m_catalogue->GetContentLibraryAddress();
  // The window and message passed here make pages load in the background; each finished answer
  // comes back as kOclReadyMessage.
  if (address.empty() || !m_library.Init(address, GetProgramLanguageCode(), GetSafeHwnd(), kOclReadyMessage)) {
    ShowMessageById(3392, 0);
    CDialog::EndDialog(IDCANCEL);
    return FALSE;
  }
  // Set before the first page is asked for, so that its thumbnails are already made in the tiles'
  // size and on their field colour.
  m_library.SetThumbnailSize(kThumbWidth, kThumbHeight);
  m_library.SetBackgroundColour(kThumbFieldColour);
  SetupSortAndViewAll();
  if (!SwitchToOnline()) {
    CDialog::EndDialog(IDCANCEL);
    return FALSE;
  }
  if (HWND edit = ::GetDlgItem(GetSafeHwnd(), 2601)) {
    ::SetWindowText(edit, GetResString(2612));
    ::SendMessage(edit, EM_LIMITTEXT, 128, 0);
    // Setting the text raises EN_CHANGE, whose handler clears this flag, so it is set only
    // afterwards. While it stands, the text in the box is a hint and not a search.
    m_editHint = true;
  }
  // The item information and the cart are empty until there is something
  // to show.
  ShowCatalogueFileInfo(nullptr);
  if (HWND cart = ::GetDlgItem(GetSafeHwnd(), 4827)) ::SetWindowText(cart, m_cartText.c_str());
  SetStatusText("");
  // Entered only when every step that can fail is done, so OpenDialog does not hand out a
  // half-built window.
  OpenDialogSlot() = this;
  m_firstShow = true;
  // Needs the filled tree and the session, since the suggestion it asks for may name a category to
  // select.
  if (m_request.kind != 0) StartWithRequest(&m_request);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CTWDBDialog::ContinueModal() {
  if (m_firstShow && ::IsWindowVisible(GetSafeHwnd())) {
    // Cleared before the check, so a message loop running inside it cannot start the check again.
    // OnTimer calls this method as well, which is how the first visible moment is noticed.
    m_firstShow = false;
    if (m_catalogue) m_catalogue->CheckPendingDownloads();
  }
  return CJXPirv_BeautyDialog::ContinueModal();
}

// The base method is not called, so Enter never closes the library. It starts a search when the
// search box has the focus and does nothing elsewhere.
void CTWDBDialog::OnOK() {
  HWND edit = ::GetDlgItem(GetSafeHwnd(), 2601);
  if (edit && ::GetFocus() == edit) {
    if (HWND start = ::GetDlgItem(GetSafeHwnd(), 2600)) ::SetFocus(start);
    OnStartSearch();
  }
}

void CTWDBDialog::OnCancel() {
  // Reads the controls a last time, so the check box and a typed download folder are kept although
  // the dialog ends with IDCANCEL.
  UpdateData(TRUE);
  CDialog::EndDialog(IDCANCEL);
}

void CTWDBDialog::OnTitleClose() { ::SendMessage(GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void CTWDBDialog::OnTitleMinimize() { ::SendMessage(GetSafeHwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }

// Maximize and restore are two buttons of which one shows at a time. The system command resizes
// the window, and OnSize then moves the controls.
void CTWDBDialog::OnTitleMaximize() {
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), 4856)) ::ShowWindow(button, SW_HIDE);
  ::SendMessage(GetSafeHwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), 4857)) ::ShowWindow(button, SW_SHOW);
}

void CTWDBDialog::OnTitleRestore() {
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), 4857)) ::ShowWindow(button, SW_HIDE);
  ::SendMessage(GetSafeHwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), 4856)) ::ShowWindow(button, SW_SHOW);
}

void CTWDBDialog::OnOpenHelpAddress() {
  const std::string address = ReadConfigFileString(kConfigInstallOverridden, "WEB", "QDLHelpUrl", "");
  if (!address.empty()) OpenUrl(address.c_str());
}

void CTWDBDialog::OnShowWindow(BOOL show, UINT status) {
  CJXPirv_BeautyDialog::OnShowWindow(show, status);
  if (!show) return;
  ::SetForegroundWindow(GetSafeHwnd());
  ::SetActiveWindow(GetSafeHwnd());
  ::BringWindowToTop(GetSafeHwnd());
}

void CTWDBDialog::OnDestroy() {
  // The load is broken off first, while the window it would post its message to still exists.
  m_library.AbortLoad();
  HandlePreviewRequest(5, nullptr);
  if (m_catalogue) m_catalogue->EndQDLSession();
  if (OpenDialogSlot() == this) OpenDialogSlot() = nullptr;
  KillTimer(kTimerId);
  HideToolTip();
  if (m_toolTip) {
    m_toolTip->DestroyWindow();
    delete m_toolTip;
    m_toolTip = nullptr;
  }
  // Rows are removed while the list control still exists; DestroyViews then takes the subclass off
  // and destroys both views.
  ClearResultList();
  DestroyViews();
  for (int i = 0; i < 3; ++i) ProgramSettings.PreviewParameter[i] = m_savedPreview[i];
  // Negative when BindSkin did not get as far as switching the animations on, so there is nothing
  // to restore.
  if (m_savedAnimations >= 0) EnableUniButtonAnimations(m_savedAnimations);
  CJXPirv_BeautyDialog::OnDestroy();
}

// ---- views ------------------------------------------------------------------

CJXTreeListBaseV1_13* CTWDBDialog::MakeView(UINT message) {
  return CreateTreeListView(m_libraryModule, GetSafeHwnd(), message);
}

bool CTWDBDialog::CreateViews() {
  // The library module is loaded once and kept for both views. A false return may leave the first
  // view behind, which DestroyViews removes later.
  if (!m_libraryModule) m_libraryModule = JXTLCLoadLibrary("JXTLC.dll");
  if (!m_libraryModule) return false;
  m_tree = MakeView(kCategoryTreeMessage);
  if (!m_tree) return false;
  m_tree->SetStyle(JXTLS_HASBUTTONS | JXTLS_HASLINES | JXTLS_ROOTINDENT | JXTLS_VSCROLL);
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "Arial");
  m_tree->SetFont(&lf);
  m_tree->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  m_tree->SetIndent(16);
  m_list = MakeView(kResultListMessage);
  if (!m_list) return false;
  // From here on the list's clicks, focus changes and painting pass through the subclass, which
  // also draws the wait picture.
  m_subclass.Attach(m_list->GetSafeHwnd());
  m_subclass.SetFont(m_waitFont);
  m_list->SetStyle(JXTLS_MULTISELECT | JXTLS_VSCROLL);
  LOGFONT list{};
  list.lfHeight = 14;
  list.lfWeight = 500;
  list.lfQuality = ANTIALIASED_QUALITY;
  list.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(list.lfFaceName, "Arial");
  m_list->SetFont(&list);
  m_list->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  m_list->SetTileLayout(1, TRUE);
  m_list->SetArrangement(JXTLA_ROWS);
  m_list->SetItemSize(nullptr, kTileWidth, kTileHeight);
  // The media kinds of downloads: the import filters' extensions.
  BuildImportFilterString(m_audioFilter, JX_IDS_AUDIO_FILTER);
  BuildImportFilterString(m_videoFilter, JX_IDS_VIDEO_FILTER);
  // GetMediaKind looks for a lower-case extension inside these texts, so they are lowered once
  // here.
  m_audioFilter = Lower(m_audioFilter);
  m_videoFilter = Lower(m_videoFilter);
  return true;
}

void CTWDBDialog::DestroyViews() {
  // The subclass gives the list its old procedure back while the list's window still exists.
  m_subclass.Detach();
  // The bar's window goes with the grid's.
  m_listBar.reset();
  DestroyTreeListViews(&m_libraryModule, {&m_list, &m_tree});
}

void CTWDBDialog::FillCategoryTree(const std::vector<OclCategory>& categories, HJXTLITEM parent) {
  for (const OclCategory& c : categories) {
    // Key and name are appended together, and the item stores the new length, which is the
    // one-based position of both. The first category stores 1, so 0 can stand for no category.
    m_categoryKeys.push_back(c.id);
    m_categoryNames.push_back(c.name);
    HJXTLITEM item = m_tree->InsertItem(c.name.c_str(), static_cast<LPARAM>(m_categoryKeys.size()), parent,
                                        JXTLI_LAST);
    // The ones below go in only if the item was made, as they need it as their parent.
    if (item) FillCategoryTree(c.children, item);
  }
}

bool CTWDBDialog::SwitchToOnline() {
  if (!m_tree) return false;
  ClearResultList();
  ::ShowWindow(m_tree->GetSafeHwnd(), SW_SHOW);
  // Clears the bits 1 and 4 and sets bit 2. Bit 2 is tested by the hover tip and by
  // OnOclReadyStateChanged, which ignores answers without it.
  m_mode = (m_mode & ~5u) | 2u;
  for (int id : {2676, 2677})
    if (HWND w = ::GetDlgItem(GetSafeHwnd(), id)) ::EnableWindow(w, FALSE);
  // A tree that already holds categories is kept and only the page is loaded again. OnDisplayAll
  // empties the tree first to get past this.
  if (m_tree->GetChildItem(JXTLI_ROOT)) {
    RefreshContent(true);
    return true;
  }
  SetStatusText(GetResString(1554));
  // All three are emptied together: the tree's new items will store positions that start from 1
  // again.
  m_categories.clear();
  m_categoryKeys.clear();
  m_categoryNames.clear();
  bool loaded = m_library.BuildCategoryTree(&m_categories);
  if (loaded) FillCategoryTree(m_categories, JXTLI_ROOT);
  SetStatusText("");
  ::InvalidateRect(m_tree->GetSafeHwnd(), nullptr, TRUE);
  m_search = OclQuery{};
  m_pageStart = 1;
  // Without categories the library cannot be used; OnInitDialog closes the dialog on this false.
  if (!loaded) {
    ShowMessageId(3468);
    return false;
  }
  if (HWND edit = ::GetDlgItem(GetSafeHwnd(), 2601)) ::SetWindowText(edit, ProgramSettings.OclLastSearchString);
  return true;
}

void CTWDBDialog::FillResultList() {
  if (!m_list) return;
  // Each row stores its index plus one, so an item's data of 0 means none. ItemOf reverses this,
  // which is why m_items must not be reordered under the rows.
  for (size_t i = 0; i < m_items.size(); ++i)
    m_list->InsertItem(m_items[i].name.c_str(), static_cast<LPARAM>(i + 1), JXTLI_ROOT, JXTLI_LAST);
}

const COclItem* CTWDBDialog::ItemOf(HJXTLITEM item) const {
  if (!m_list || !item) return nullptr;
  size_t data = static_cast<size_t>(m_list->GetItemData(item));
  // The check against the size also covers rows that outlive their items, as in the moment when
  // m_items is cleared and the list not yet.
  return data >= 1 && data <= m_items.size() ? &m_items[data - 1] : nullptr;
}

void CTWDBDialog::UpdatePagingButtons(int count) {
  // The catalogue may send a shorter page than the grid holds: "Continue"
  // follows the total the path line shows, not the grid's size.
  const int total = m_library.Total();
  m_shownCount = std::max(count, 0);
  // Page one has nothing before it, so the remembered page starts are dropped.
  if (m_pageStart <= 1) m_pageStarts.clear();
  // With start 21, 20 rows and a total of 45 the last row is 40, so there is more. With start 41
  // and 5 rows it is 45, and the button goes grey.
  if (HWND next = ::GetDlgItem(GetSafeHwnd(), 2676))
    ::EnableWindow(next, count > 0 && m_pageStart + count - 1 < total);
  if (HWND back = ::GetDlgItem(GetSafeHwnd(), 2677)) ::EnableWindow(back, m_pageStart > 1);
}

// Loads the page that m_search and m_pageStart name. The old marks, rows and items go first. Then
// the request ends in one of three ways: rows at once, a background load, or nothing to show.
void CTWDBDialog::RefreshContent(bool /*flag*/) {
  // Marks and anchor are handles of rows that are about to be deleted, so they must not survive
  // the change of page.
  m_marked.clear();
  m_anchor = 0;
  if (!m_tree) return;
  m_waiting = -1;
  ClearResultList();
  SetStatusText("");
  m_items.clear();
  // Counted before the request, because the answer may add categories below the searched one; only
  // those past this count are new to the tree.
  const size_t known = KnownSubCategories();
  int count = m_library.RequestContent(&m_items, m_search, m_pageStart, m_pageSize, &m_categories);
  ShowNewSubCategories(known);
  // A count of 0 has two meanings, no entries or not here yet, and IsLoading tells them apart.
  if (count < 1 && m_library.IsLoading()) {
    // The answer comes with OnOclReadyStateChanged; the timer animates the
    // wait picture and the status meanwhile.
    LogPrintf(2, "CTWDBDialog::RefreshContent() start waiting");
    // From 0 the timer counts upwards; -1 means not waiting. The return leaves the path line and
    // the paging buttons to OnOclReadyStateChanged.
    m_waiting = 0;
    if (HWND next = ::GetDlgItem(GetSafeHwnd(), 2676)) ::EnableWindow(next, FALSE);
    m_subclass.SetWaitPicture(nullptr, 0, 0, 0);
    if (m_list) ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
    return;
  }
  if (count < 1) {
    m_items.clear();
    if (count < 0) LogPrintf(1, "CTWDBDialog::RefreshContent() no answer");
    if (HWND next = ::GetDlgItem(GetSafeHwnd(), 2676)) ::EnableWindow(next, FALSE);
    // An empty category is simply shown empty; only a search without hits gets the message.
    if (count == 0 && m_search.searchMethod != 0) ShowMessageId(5646);
    UpdatePagingButtons(0);
  } else {
    FillResultList();
    UpdatePagingButtons(count);
  }
  SetContentPath(ContentPathText(count >= 0));
  m_subclass.SetWaitPicture(nullptr, 0, 0, 0);
  if (m_list) ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
}

// The number of categories below the one searched, 0 when the query names no category of the tree,
// such as a content type.
size_t CTWDBDialog::KnownSubCategories() const {
  const OclCategory* node = FindCategoryNode(m_search);
  return node ? node->children.size() : 0;
}

void CTWDBDialog::ShowNewSubCategories(size_t known) {
  // Found again by its id instead of kept from before the request, since the request may have
  // changed the vectors that hold the categories.
  const OclCategory* parent = FindCategoryNode(m_search);
  if (!parent || parent->children.size() <= known) return;
  if (HJXTLITEM item = FindCategoryItem(m_search.category)) {
    // New categories stand at the end of the children, so those from index known onwards are the
    // ones the tree lacks. With 3 known and 5 now, the last two are added.
    std::vector<OclCategory> added(parent->children.begin() + static_cast<ptrdiff_t>(known), parent->children.end());
    FillCategoryTree(added, item);
    ::InvalidateRect(m_tree->GetSafeHwnd(), nullptr, TRUE);
  }
}

LRESULT CTWDBDialog::OnOclReadyMessage(WPARAM, LPARAM) {
  OnOclReadyStateChanged();
  return 0;
}

void CTWDBDialog::OnOclReadyStateChanged() {
  LogPrintf(2, "CTWDBDialog::OnOclReadyStateChanged()");
  // A message may arrive after its load was replaced by another or its answer was already taken
  // up. It counts only when a request is pending and its load is finished.
  if (!(m_mode & 2) || !m_tree || m_library.IsLoading() || !m_library.HasPendingRequest()) return;
  SetStatusText("");
  m_items.clear();
  const size_t known = KnownSubCategories();
  // Takes the answer into m_items. A negative count is a failed answer and is shown as an empty
  // page.
  const int count = m_library.OnReadyStateChanged(&m_items, &m_categories);
  ShowNewSubCategories(known);
  ClearResultList();
  if (count < 1) m_items.clear();
  if (count == 0 && m_search.searchMethod != 0) ShowMessageId(5646);
  if (count > 0) FillResultList();
  // A failed answer ends the waiting too.
  m_waiting = -1;
  m_subclass.SetWaitPicture(nullptr, 0, 0, 0);
  if (m_list) ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
  SetStatusText("");
  UpdatePagingButtons(std::max(count, 0));
  SetContentPath(ContentPathText(true));
}

// Climbs from the category's item to the root and puts each name in front, giving a text such as
// "Audio > Loops". A key that is not in the tree gives an empty path.
std::string CTWDBDialog::CategoryPath(const std::string& key) const {
  HJXTLITEM item = FindCategoryItem(key);
  std::string path;
  while (item && item != JXTLI_ROOT) {
    size_t data = static_cast<size_t>(m_tree->GetItemData(item));
    std::string name;
    // A std::function, because the search calls itself for the children and a plain lambda has no
    // name to call.
    std::function<bool(const std::vector<OclCategory>&)> find = [&](const std::vector<OclCategory>& list) {
      for (const OclCategory& c : list) {
        if (EqualNoCase(c.id, m_categoryKeys[data - 1])) {
          name = c.name;
          return true;
        }
        if (find(c.children)) return true;
      }
      return false;
    };
    // The check has to come before the search, which reads m_categoryKeys at data - 1.
    if (data >= 1 && data <= m_categoryKeys.size()) find(m_categories);
    path = path.empty() ? name : name + " > " + path;
    item = m_tree->GetParentItem(item);
  }
  return path;
}

std::string CTWDBDialog::ContentPathText(bool fromAnswer) const {
  std::string left;
  // A search shows its text in quotes, even when it was limited to a category; without a text the
  // category's path is shown.
  if (!m_search.searchText.empty())
    left = "\"" + m_search.searchText + "\"";
  else if (fromAnswer && m_search.hasCategory)
    left = CategoryPath(m_search.category);
  const int total = m_library.Total();
  const int count = static_cast<int>(m_items.size());
  std::string range = "0";
  // The range stays "0" without rows. Otherwise it gives the first and last entry and the total:
  // start 21 with 20 rows of 45 passes 21, 40 and 45.
  if (total > 0 && count > 0) {
    char text[128];
    std::snprintf(text, sizeof(text), GetResString(3400), m_pageStart, m_pageStart + count - 1, total);
    range = text;
  }
  std::string whole = left + " ( " + range + " )";
  const int length = GetStatusTextLength();
  // Shortened in the middle, so the start of the path and the range at its end both stay readable.
  // Three characters or fewer could hold only the marker.
  if (length > 3 && static_cast<int>(whole.size()) > length) whole = EllipsizeMiddle(whole, "...", length);
  return whole;
}

void CTWDBDialog::SetContentPath(const std::string& text) {
  if (HWND path = ::GetDlgItem(GetSafeHwnd(), 2603)) ::SetWindowText(path, text.c_str());
}

int CTWDBDialog::GetStatusTextLength() const {
  HWND path = ::GetDlgItem(GetSafeHwnd(), 2603);
  if (!path) return 0;
  RECT r{};
  ::GetWindowRect(path, &r);
  // Reckons six pixels for a character, so a line of 300 pixels is taken to hold 50; 0 when the
  // control is missing.
  return (r.right - r.left) / 6;
}

void CTWDBDialog::ClearResultList() {
  if (m_list) m_list->DeleteAllItems();
  SetContentPath("");
}

// The line is painted at once, since the callers may go on to a load that waits for its answer and
// keeps the window from painting.
void CTWDBDialog::SetStatusText(const std::string& text) {
  if (HWND status = ::GetDlgItem(GetSafeHwnd(), 1518)) {
    ::SetWindowText(status, text.c_str());
    ::UpdateWindow(status);
  }
}

void CTWDBDialog::OnSearchEditChange() { m_editHint = false; }
// Only noted here; the next timer tick selects the whole text.
void CTWDBDialog::OnSearchEditFocus() { m_editFocus = true; }

void CTWDBDialog::OnStartSearch() {
  HWND edit = ::GetDlgItem(GetSafeHwnd(), 2601);
  std::string text = WindowTextOf(edit).substr(0, 128);
  // The hint text in the box is not a search, so it is refused just like an empty box.
  if (m_editHint || text.empty() || !m_list) {
    ShowMessageId(2613);
    return;
  }
  m_search = OclQuery{};
  m_pageStart = 1;
  m_search.searchText = text;
  m_search.searchMethod = 1;
  CopyTerminated(ProgramSettings.OclLastSearchString, sizeof(ProgramSettings.OclLastSearchString), text);
  if (m_tree) {
    // A selected category limits the search to itself; without a selection the whole catalogue is
    // searched.
    HJXTLITEM selected = m_tree->GetFirstSelectedItem();
    size_t data = selected ? static_cast<size_t>(m_tree->GetItemData(selected)) : 0;
    if (data >= 1 && data <= m_categoryKeys.size()) {
      m_search.category = m_categoryKeys[data - 1];
      m_search.hasCategory = true;
    }
  }
  RefreshContent(true);
}

void CTWDBDialog::OnAdvancedSearch() {
  if (!m_tree) return;
  COclSearchDlg search(this);
  const OclCategory* selected = nullptr;
  HJXTLITEM item = m_tree->GetFirstSelectedItem();
  size_t data = item ? static_cast<size_t>(m_tree->GetItemData(item)) : 0;
  // A stand-alone copy of the selected category's id and name, declared outside the block because
  // selected points to it until SetFromQuery has read it.
  OclCategory current;
  if (data >= 1 && data <= m_categoryKeys.size()) {
    current.id = m_categoryKeys[data - 1];
    char name[260] = {};
    std::function<bool(const std::vector<OclCategory>&)> find = [&](const std::vector<OclCategory>& list) {
      for (const OclCategory& c : list) {
        if (c.id == current.id) {
          current.name = c.name;
          return true;
        }
        if (find(c.children)) return true;
      }
      return false;
    };
    find(m_categories);
    (void)name;
    selected = &current;
  }
  std::string text = WindowTextOf(::GetDlgItem(GetSafeHwnd(), 2601)).substr(0, 259);
  // The hint is passed as an empty text. The last category, date and method come from the
  // settings, which the lines after the dialog write again.
  search.SetFromQuery(m_editHint ? std::string() : text, selected, ProgramSettings.LastSearchRootID,
                      ProgramSettings.LastDatRestriction, ProgramSettings.LastSearchLogicalConnection);
  // Cancelling leaves m_search alone, so the page on show still belongs to its query.
  if (search.DoModal() != IDOK) return;
  search.BuildQuery(&m_search);
  CopyTerminated(ProgramSettings.OclLastSearchString, sizeof(ProgramSettings.OclLastSearchString), m_search.searchText);
  if (HWND edit = ::GetDlgItem(GetSafeHwnd(), 2601)) ::SetWindowText(edit, m_search.searchText.c_str());
  CopyTerminated(ProgramSettings.LastDatRestriction, sizeof(ProgramSettings.LastDatRestriction), m_search.date);
  // The text is a category id or one of the type names; SetFromQuery tells the two apart when the
  // dialog is opened next.
  CopyTerminated(ProgramSettings.LastSearchRootID, sizeof(ProgramSettings.LastSearchRootID),
                 m_search.hasCategory ? m_search.category : std::string());
  ProgramSettings.LastSearchLogicalConnection = m_search.searchMethod;
  m_pageStart = 1;
  RefreshContent(true);
}

void CTWDBDialog::OnContinue() {
  // The next page starts after the items shown; Back returns to where this
  // page started.
  m_pageStarts.push_back(m_pageStart);
  // A page of 15 in a grid of 20 goes on at 16 and not at 21, so no entry is passed over. Without
  // shown rows the grid's size is the step.
  m_pageStart += m_shownCount > 0 ? m_shownCount : m_pageSize;
  RefreshContent(true);
}

void CTWDBDialog::OnBack() {
  // A remembered start counts only when it lies before the present page. Otherwise the list is out
  // of date, and the step back is one grid page, not below 1.
  if (!m_pageStarts.empty() && m_pageStarts.back() < m_pageStart) {
    m_pageStart = m_pageStarts.back();
    m_pageStarts.pop_back();
  } else {
    m_pageStarts.clear();
    m_pageStart = std::max(1, m_pageStart - m_pageSize);
  }
  RefreshContent(true);
}

void CTWDBDialog::SetupSortAndViewAll() {
  CProgramProfile profile;
  if (HWND label = ::GetDlgItem(GetSafeHwnd(), 5535)) ::ShowWindow(label, SW_SHOW);
  if (HWND combo = ::GetDlgItem(GetSafeHwnd(), 5534)) {
    // A skinned sort list stands as a button over the hidden combo box; the
    // button is what shows.
    if (auto* skinned = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(combo)))
      skinned->ShowCombo(SW_SHOW);
    else
      ::ShowWindow(combo, SW_SHOW);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The position in this list is the sort order's number, both in the ini file and for
    // SetSortOrder, so the texts must keep their order.
    for (int id : {5652, 5647, 5651, 5648}) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetResString(id)));
    int index = profile.ReadIniInt("qdl", "sortcondition", 0);
    // A stored number that the list does not have falls back to order 0.
    if (::SendMessage(combo, CB_SETCURSEL, index, 0) == CB_ERR) index = 0;
    m_library.SetSortOrder(index);
  }
  if (HWND all = ::GetDlgItem(GetSafeHwnd(), 5536)) {
    ::ShowWindow(all, SW_SHOW);
    int on = profile.ReadIniInt("qdl", "viewallcontent", 0) ? 1 : 0;
    ::SendMessage(all, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    m_library.SetViewAll(on != 0);
  }
}

void CTWDBDialog::OnSortChanged() {
  HWND combo = ::GetDlgItem(GetSafeHwnd(), 5534);
  if (!combo) return;
  LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return;
  // The ini file keeps only an order that the library accepted.
  if (m_library.SetSortOrder(static_cast<int>(index)))
    CProgramProfile().WriteIniInt("qdl", "sortcondition", static_cast<int>(index), nullptr);
  RefreshContent(false);
}

void CTWDBDialog::OnDisplayAll() {
  HWND all = ::GetDlgItem(GetSafeHwnd(), 5536);
  if (!all) return;
  const bool on = ::SendMessage(all, BM_GETCHECK, 0, 0) == BST_CHECKED;
  m_library.SetViewAll(on);
  CProgramProfile().WriteIniInt("qdl", "viewallcontent", on ? 1 : 0, nullptr);
  // The selected category is remembered by its key, because the tree is emptied and loaded anew
  // and its item handles become worthless.
  std::string key;
  if (m_tree) {
    HJXTLITEM selected = m_tree->GetFirstSelectedItem();
    size_t data = selected ? static_cast<size_t>(m_tree->GetItemData(selected)) : 0;
    if (data >= 1 && data <= m_categoryKeys.size()) key = m_categoryKeys[data - 1];
    m_tree->DeleteAllItems();
  }
  // Finds the tree empty and so loads the categories again under the new setting. It also resets
  // the query, so the selection is made afterwards.
  SwitchToOnline();
  if (!key.empty()) SelectCategory(key);
  RefreshContent(false);
}

bool CTWDBDialog::StartWithRequest(const MediaPoolRequest* request) {
  if (!request || request->kind < 0 || request->kind > 18) return false;
  m_search = OclQuery{};
  m_pageStart = 1;
  // The start is a search for every file of the requested kind; the category text is a type name
  // here, not an id of the tree.
  m_search.searchText = "*.*";
  m_search.category = MediaPoolKindKey(request->kind);
  m_search.categoryIsType = true;
  m_search.hasCategory = !m_search.category.empty();
  char answer[64] = {};
  char description[40] = {};
  // Copies at most 39 bytes into a zeroed buffer of 40, so the text stays terminated.
  std::memcpy(description, request->description, sizeof(description) - 1);
  if (m_catalogue) m_catalogue->RequestQDLSuggestion(m_search.category.c_str(), description, answer);
  bool refresh = true;
  // An answer is a category to browse, so the search text goes. If the tree does not have that
  // category, nothing is loaded; without an answer the search by kind runs.
  if (answer[0]) {
    m_search.searchText.clear();
    refresh = SelectCategory(answer);
  } else {
    m_search.searchMethod = 1;
  }
  ProgramSettings.LastSearchRootID[0] = 0;
  ProgramSettings.OclLastSearchString[0] = 0;
  // The request is used up. OnInitDialog passes m_request itself, so request points to this memory
  // and must not be read after it is cleared.
  std::memset(&m_request, 0, sizeof(m_request));
  if (refresh) RefreshContent(true);
  return true;
}

// Goes through the tree level by level, so of several items with the same key the one nearest the
// root is found. Keys are compared without regard to case; an empty key gives 0.
HJXTLITEM CTWDBDialog::FindCategoryItem(const std::string& key) const {
  if (!m_tree || key.empty()) return 0;
  std::deque<HJXTLITEM> level;
  for (HJXTLITEM item = m_tree->GetChildItem(JXTLI_ROOT); item; item = m_tree->GetNextSiblingItem(item))
    level.push_back(item);
  while (!level.empty()) {
    HJXTLITEM item = level.front();
    level.pop_front();
    size_t data = static_cast<size_t>(m_tree->GetItemData(item));
    if (data >= 1 && data <= m_categoryKeys.size() && EqualNoCase(m_categoryKeys[data - 1], key)) return item;
    for (HJXTLITEM child = m_tree->GetChildItem(item); child; child = m_tree->GetNextSiblingItem(child))
      level.push_back(child);
  }
  return 0;
}

bool CTWDBDialog::SelectCategory(const std::string& key) {
  HJXTLITEM item = FindCategoryItem(key);
  if (!item) return false;
  size_t data = static_cast<size_t>(m_tree->GetItemData(item));
  if (data < 1 || data > m_categoryKeys.size()) return false;
  // Only the category part of the query changes; the caller sets the search text and the page. A
  // key that is not in the tree returns false before m_search is touched.
  m_search.category = m_categoryKeys[data - 1];
  m_search.categoryIsType = false;
  m_search.hasCategory = true;
  // Every ancestor is expanded first, since an item under a closed parent would not be visible
  // when selected.
  for (HJXTLITEM parent = m_tree->GetParentItem(item); parent && parent != JXTLI_ROOT;
       parent = m_tree->GetParentItem(parent))
    m_tree->Expand(parent, 2, FALSE);
  m_tree->Expand(item, 2, FALSE);
  m_tree->SelectItem(item);
  return true;
}

LRESULT CTWDBDialog::OnCategoryTreeMessage(WPARAM code, LPARAM data) { return OnCategoryTreeEvent(code, data); }

LRESULT CTWDBDialog::OnCategoryTreeEvent(WPARAM code, LPARAM data) {
  // A new selection is browsing from page 1: the query is replaced, so an earlier search text or
  // date no longer applies. Losing the selection loads nothing.
  if (code == JXTLCN_SELCHANGE) {
    m_pageStart = 1;
    m_search = OclQuery{};
    HJXTLITEM selected = m_tree ? m_tree->GetFirstSelectedItem() : 0;
    size_t index = selected ? static_cast<size_t>(m_tree->GetItemData(selected)) : 0;
    if (index >= 1 && index <= m_categoryKeys.size()) {
      m_search.category = m_categoryKeys[index - 1];
      m_search.hasCategory = true;
      RefreshContent(true);
    }
    return 0;
  }
  if (code == JXTLCN_DRAWBACKGROUND && data) {
    const auto* record = reinterpret_cast<const JXTLDrawRecord*>(data);
    // The stretched skin picture if there is one, else the system's window colour.
    if (DrawViewPicture(m_treePictures, record)) return 0;
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(record->hdc, &record->rc, brush);
    DeleteObject(brush);
    return 0;
  }
  if (code == JXTLCN_DRAWITEM && data) {
    DrawCategoryRow(reinterpret_cast<const JXTLDrawRecord*>(data));
    return 0;
  }
  return static_cast<LRESULT>(-1);
}

void CTWDBDialog::DrawCategoryRow(const JXTLDrawRecord* d) {
  // The icons are loaded when the first row is drawn and kept for the rows after it.
  if (!m_categoryIcons) m_categoryIcons = std::make_unique<CJxZIRSyncIcons>();
  const size_t index = m_tree ? static_cast<size_t>(m_tree->GetItemData(d->item)) : 0;
  const char* text = index >= 1 && index <= m_categoryNames.size() ? m_categoryNames[index - 1].c_str() : "";
  DrawTreeIconRow(m_tree, d, *m_categoryIcons, kZirTreeIconFolder, text,
                  {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT)});
}

// ---- preview --------------------------------------------------------------

VideoOutputDeviceData* CTWDBDialog::CreatePreviewOutput() {
  HWND monitor = m_monitor.GetSafeHwnd();
  if (!monitor) return nullptr;
  // The context goes into the record and is not released here on success, since the record's user
  // draws with it. It is given back only when no record could be made.
  HDC dc = ::GetDC(monitor);
  if (!dc) return nullptr;
  VideoOutputDeviceData* record = NewOutputDeviceData();
  if (!record) {
    ::ReleaseDC(monitor, dc);
    return nullptr;
  }
  RECT client{};
  ::GetClientRect(monitor, &client);
  // The override is set only while an entry's small picture is shown; at 0 the output takes the
  // whole monitor.
  RECT r = (m_previewOverride.cx && m_previewOverride.cy)
               ? PreviewOutputRect(client, m_previewOverride.cx, m_previewOverride.cy)
               : client;
  record->kind = 7;
  record->dc = dc;
  record->window = monitor;
  record->paintRect = r;
  record->renderSize = SIZE{r.right - r.left, r.bottom - r.top};
  // The guard avoids dividing by the height of a monitor that has been shrunk to nothing.
  record->aspectRatio = record->renderSize.cx > 0 && record->renderSize.cy > 0
                            ? static_cast<double>(record->renderSize.cx) / record->renderSize.cy
                            : 0.0;
  // Lent to the record, not handed over: the dialog deletes its buffers in its destructor.
  record->buffers = m_buffers;
  return record;
}

void CTWDBDialog::StartShowPreview() {
  HandlePreviewRequest(5, nullptr);
  TransportStop(GetCurrentProject());
  TransportStop(GetCurrentProject());
  if (!m_list) return;
  HJXTLITEM selected = m_list->GetFirstSelectedItem();
  const COclItem* item = ItemOf(selected);
  // A preview is asked for by a click and starts on a later tick, when the page may have changed,
  // so the selection is looked up afresh and may be empty.
  if (!item) return;
  // The item's picture from the catalogue shows at once, small in the
  // middle of the monitor, while its own preview is fetched.
  if (item->HasTempIconFile()) {
    if (CGraphics* display = GetVideoMonitor()) display->RefreshMonitor();
    if (HWND monitor = m_monitor.GetSafeHwnd()) {
      ::InvalidateRect(monitor, nullptr, TRUE);
      ::UpdateWindow(monitor);
    }
    const std::string picture = OclTempFolder() + "/" + item->tempIconFile;
    // The small size holds for this one request and is reset right after it, so that the real
    // preview fills the monitor.
    SetPreviewOverride(kPicturePreviewWidth, kPicturePreviewHeight);
    HandlePreviewRequest(6, picture.c_str());
    SetPreviewOverride(0, 0);
  }
  ShowCatalogueFileInfo(item);
  // An entry without a preview of its own keeps its small picture and its texts on show.
  if (item->previewAddress.empty()) return;
  // Preview pictures are kept with the catalogue's icons; other media in the
  // download folder's preview place.
  std::string picture = m_library.DownloadPreview(*item);
  // Sound, video and picture previews are counted as they start.
  const bool counted = item->kind >= 1 && item->kind <= 3;
  if (!picture.empty()) {
    if (counted) RaiseUsageCounter("QDLSelectedFilesForPreview");
    HandlePreviewRequest(2, picture.c_str());
    return;
  }
  char local[260] = {};
  std::string address = item->previewAddress;
  // A failed fetch ends quietly with the small picture left standing, and such a preview is not
  // counted.
  if (!::DownloadPreviewFile(address, local, sizeof(local))) return;
  if (counted) RaiseUsageCounter("QDLSelectedFilesForPreview");
  HandlePreviewRequest(2, local);
}

void CTWDBDialog::ShowCatalogueFileInfo(const COclItem* item) {
  auto setText = [this](int id, const std::string& text) {
    if (HWND w = ::GetDlgItem(GetSafeHwnd(), id)) ::SetWindowText(w, text.c_str());
  };
  // Without an item the five fields are emptied, so nothing is left over from an earlier entry.
  if (!item) {
    for (int id : {4822, 4823, 4824, 4825, 4826}) setText(id, "");
    return;
  }
  setText(4822, item->name + item->GetFileExtension());
  char text[256];
  std::snprintf(text, sizeof(text), "Value: %s", item->price.c_str());
  setText(4823, text);
  // All of the item's downloads together, rounded to the nearest kB.
  const long long bytes = static_cast<long long>(item->fileSizes[0]) + item->fileSizes[1] + item->fileSizes[2];
  // The three sizes were added as long long, since together they may exceed an int. A sum of 1500
  // bytes gives 2011 / 1024 = 1, and 1600 gives 2.
  std::snprintf(text, sizeof(text), "File size: %ld kB", static_cast<long>((bytes + 511) / 1024));
  setText(4824, text);
  setText(4825, item->formatTexts[0]);
  std::string description = item->description;
  // Files kept to the program are said to be so.
  if (item->formatNumber & 0x200) description += GetResString(5093);
  setText(4826, description);
}

const OclCategory* CTWDBDialog::FindCategoryNode(const OclQuery& query) const {
  // A type name is no node of the tree. Ids are compared exactly here, and the pointer returned
  // leads into m_categories, so it holds only until the categories change.
  if (!query.hasCategory || query.categoryIsType) return nullptr;
  std::function<const OclCategory*(const std::vector<OclCategory>&)> find =
      [&](const std::vector<OclCategory>& list) -> const OclCategory* {
    for (const OclCategory& c : list) {
      if (c.id == query.category) return &c;
      if (const OclCategory* below = find(c.children)) return below;
    }
    return nullptr;
  };
  return find(m_categories);
}

bool DownloadPreviewFile(const std::string& address, char* local, int size) {
  // A preview lands in the download folder's preview place, by its plain
  // name only.
  std::string name = fs::path(address.substr(0, address.find('?'))).filename().string();
  // What follows a question mark was cut off and only the last component kept, so "a/clip.wav?x=1"
  // gives "clip.wav". Names that would mean a folder are refused.
  if (name.empty() || name == "." || name == "..") return false;
  std::string folder = WithSlash(PackagePreviewFolder()) + "ocl-preview/";
  std::error_code error;
  fs::create_directories(folder, error);
  std::string target = folder + name;
  CQuorinDownload download;
  // The preview is fetched without questions to the user, and an error answer of the server is not
  // kept as if it were the file.
  download.m_bInteractive = FALSE;
  download.m_bKeepErrorAnswer = FALSE;
  if (!download.Download(address.c_str(), 0, target.c_str(), 0)) return false;
  // Written only after a successful download; on failure the caller's buffer keeps its content.
  CopyTerminated(local, static_cast<size_t>(size), target);
  return true;
}

// Sends the play command to the dialog itself, where OnTransportPlay passes it on to the main
// window; a command arriving by another way takes the same path.
void CTWDBDialog::OnPlay() { ::SendMessage(GetSafeHwnd(), WM_COMMAND, 33220, 0); }

void CTWDBDialog::UpdateTransportButtons() {
  CWnd* frame = AfxGetMainWnd();
  // The dialog must not be asked about its own buttons, so without a separate main window both
  // buttons are disabled.
  if (frame == this) frame = nullptr;
  const struct {
    int button;
    UINT command;
  } buttons[] = {{1128, 33220}, {1127, 33221}};
  for (const auto& b : buttons) {
    CWnd* control = GetDlgItem(b.button);
    if (!control) continue;
    CBex4CmdUI ui;
    ui.m_nID = b.command;
    ui.m_pOther = control;
    // In preview state 1 the play button is switched off here, without asking the main window.
    if (b.command == 33220 && GetPreviewState() == 1) {
      ui.SetCheck(0);
      ui.Enable(FALSE);
      continue;
    }
    // The main window's update handler sets the button through ui, as it would a menu entry. If it
    // does not handle the command, the button is disabled.
    const BOOL handled = frame && frame->OnCmdMsg(b.command, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    if (!handled) {
      if (b.command == 33220) ui.SetCheck(0);
      ui.Enable(FALSE);
    }
  }
}

void CTWDBDialog::OnTransportPlay() {
  // If the main window were this dialog, the command would come straight back here and be sent
  // again without end.
  if (CWnd* frame = AfxGetMainWnd())
    if (frame != this && frame->GetSafeHwnd()) ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, 33220, 0);
}

void CTWDBDialog::OnStop() {
  if (CWnd* frame = AfxGetMainWnd()) ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, 33221, 0);
  HandlePreviewRequest(5, nullptr);
}

void CTWDBDialog::OnMove(int x, int y) {
  // Windows does not tell a child window when its parent moves, so the monitor is sent the message
  // by hand.
  if (HWND monitor = m_monitor.GetSafeHwnd()) ::SendMessage(monitor, WM_MOVE, 0, MAKELPARAM(x, y));
  Default();
}

BOOL CTWDBDialog::OnEraseBkgnd(CDC* dc) {
  BOOL result = CJXPirv_BeautyDialog::OnEraseBkgnd(dc);
  if (m_monitor.GetSafeHwnd()) {
    RECT r = ControlRectInClient(4365);
    // The bevel runs just outside the monitor. Left and top step back by one pixel; right and
    // bottom already lie outside, as a rectangle's far edges are not part of it.
    r.left -= 1;
    r.top -= 1;
    HDC hdc = dc->GetSafeHdc();
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(hdc, light);
    MoveToEx(hdc, r.left, r.bottom, nullptr);
    LineTo(hdc, r.left, r.top);
    LineTo(hdc, r.right, r.top);
    SelectObject(hdc, dark);
    LineTo(hdc, r.right, r.bottom);
    LineTo(hdc, r.left, r.bottom);
    SelectObject(hdc, old);
    DeleteObject(light);
    DeleteObject(dark);
  }
  return result;
}

// ---- download folder and downloads ----------------------------------------

void CTWDBDialog::FillDownloadFolders() {
  m_favourites.Clear();
  const char* defaults = GetDownloadFolder();
  std::string folder = defaults ? defaults : "";
  // The default folder goes in under its full path as its name, so it is found by either.
  m_favourites.Add(folder, folder);
  char special[260] = {};
  if (GetSpecialWindowsFolder(special, 1) && special[0]) {
    std::string path = special;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // The last component becomes the name. Slashes at the end had to go first, since a path that
    // ends in one has an empty last component.
    std::string name = fs::path(trimmed).filename().string();
    m_favourites.Add(name.empty() ? path : name, path);
  }
  HWND combo = ::GetDlgItem(GetSafeHwnd(), 4369);
  if (combo) {
    m_favourites.FillCombo(combo);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  }
  // A remembered folder that no longer exists is replaced by the default one, in the setting as
  // well.
  if (!IsDirectory(m_strDownloadFolder.c_str())) {
    m_strDownloadFolder = folder;
    SetOclLastDownloadFolder(folder.c_str());
  }
  if (combo) {
    std::string name;
    // A known folder is selected by its name, any other is shown as a plain path; DoDataExchange
    // can read both forms back.
    if (m_strDownloadFolder.empty() || m_favourites.FindNameByPath(m_strDownloadFolder, &name))
      ::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    else
      ::SetWindowText(combo, m_strDownloadFolder.c_str());
  }
}

void CTWDBDialog::OnDownloadFolderChosen() {
  HWND combo = ::GetDlgItem(GetSafeHwnd(), 4369);
  std::string path;
  if (combo && m_favourites.GetPath(static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)), &path)) {
    m_strDownloadFolder = path.substr(0, 259);
    SetOclLastDownloadFolder(m_strDownloadFolder.c_str());
  }
}

void CTWDBDialog::OnChooseDownloadFolder() {
  HWND combo = ::GetDlgItem(GetSafeHwnd(), 4369);
  std::string start = combo ? WindowTextOf(combo) : m_strDownloadFolder;
  CDirDialog chooser(start.c_str(), nullptr, 0, this);
  chooser.m_strTitle = GetResString(4380);
  chooser.m_strFolder = start.c_str();
  if (chooser.DoModal() != IDOK) return;
  std::string chosen = static_cast<const char*>(chooser.m_strFolder);
  if (chosen.empty()) return;
  if (combo) {
    // The folder is added once, however often it is chosen. It goes only into the box and not into
    // m_favourites.
    if (::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(chosen.c_str())) ==
        CB_ERR)
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    ::SetWindowText(combo, chosen.c_str());
    // DoDataExchange reads the new text, checks that it is a directory and remembers it; without
    // the combo box the branch below does the same.
    UpdateData(TRUE);
  } else if (IsDirectory(chosen.c_str())) {
    m_strDownloadFolder = chosen;
    SetOclLastDownloadFolder(chosen.c_str());
  }
}

void CTWDBDialog::OnTakeFilesClicked() { UpdateData(TRUE); }

int CTWDBDialog::GetMediaKind(const std::string& path) const {
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  // Names without a dot, and names whose only dot is the first character, have no extension and
  // give 0.
  if (dot == std::string::npos || dot == 0) return 0;
  const std::string extension = Lower(name.substr(dot));
  // "Loop.WAV" is looked up as ".wav" within the filter texts. Sound is tried before video and
  // video before pictures, so an extension listed twice gets the earlier kind.
  if (m_audioFilter.find(extension) != std::string::npos) return 1;
  if (m_videoFilter.find(extension) != std::string::npos) return 2;
  if (m_pictureFilter.find(extension) != std::string::npos) return 3;
  if (extension == ".mtp") return 5;
  if (extension == ".jxb") return 3;
  if (extension == ".zip") return 4;
  if (extension == ".mis") return 6;
  return 0;
}

// Fetches one file to *path, which must lie below one of the two download folders. On false,
// *failureKind tells a skipped file (1) or a wish to cancel everything (2) from a plain failure
// (0). The dialog's result is 1 only after a success.
bool CTWDBDialog::DownloadCatalogueFileTo(const std::string& url, std::string* path, int64_t size, bool protect,
                                          int* failureKind) {
  m_result = 0;
  *failureKind = 0;
  if (url.empty() || path->empty() || size <= 0) return false;
  // A download lands only inside the download folders, whatever name the
  // catalogue gives it.
  std::error_code error;
  const char* downloads = GetDownloadFolder();
  // Parent steps and links are resolved before the comparison, so a name that climbs out of the
  // folder is compared by where it really leads. The file itself need not exist yet.
  const fs::path target = fs::weakly_canonical(fs::absolute(*path), error);
  bool inside = false;
  for (const std::string& base : {std::string(downloads ? downloads : ""), m_strDownloadFolder}) {
    if (base.empty()) continue;
    fs::path root = fs::weakly_canonical(fs::absolute(base), error);
    // A base with a slash at its end has an empty last component, which would match nothing in the
    // target.
    if (root.filename().empty()) root = root.parent_path();
    // Compared component by component and not as text: "/dl-old/x" starts with the letters of
    // "/dl" but does not lie in it. The folder itself is no valid target either.
    auto mismatch = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (mismatch.first == root.end() && target != root) inside = true;
  }
  if (!inside) {
    LogPrintf(1, "CTWDBDialog: download target outside the download folders refused: %s", path->c_str());
    return false;
  }
  HandlePreviewRequest(5, nullptr);
  TraceLog("I would download %s to %s if I could.\n", url.c_str(), path->c_str());
  ::EnableWindow(GetSafeHwnd(), FALSE);
  CExtendedFileRequester<CQuorinDownload> download;
  // The download shows its progress, and may be cancelled, in the program's
  // progress window.
  CUserInterfaceCallback* progress = OpenOnlineProgressWindow(0, GetSafeHwnd());
  download.SetCallback(progress);
  const bool done = RunCatalogueDownload(&download, url, path, size, protect);
  // The download lets go of the progress window before that window is closed.
  download.SetCallback(nullptr);
  CloseOnlineProgressWindow(progress);
  ::EnableWindow(GetSafeHwnd(), TRUE);
  if (!done) {
    // These flags come from OpenTarget's question about an existing file.
    if (download.m_bCancelAll)
      *failureKind = 2;
    else if (download.m_bSkip)
      *failureKind = 1;
    return false;
  }
  // Read from *path after the download, which was given the pointer and may have put another name
  // in it. RunDialog browses to this folder.
  m_chosenPath = fs::path(*path).parent_path().string();
  m_result = 1;
  return true;
}

void CTWDBDialog::TakeDownloadedFiles(const std::string& path, const std::string& folder) {
  CatalogueDialogSide::TakeDownloadedFiles(path, folder);
  const bool take = ProgramSettings.TakeFiles != 0;
  if (take) SetStatusText(GetResString(4381));
  const int kind = GetMediaKind(path);
  // Sound, video and pictures go into the arrangement; packages and archives, kinds 4 to 6, do
  // not.
  if (take && kind >= 1 && kind <= 3) AddExplorerFileToArrangement(path.c_str(), -1, 8);
  if (take) SetStatusText("");
}

bool CTWDBDialog::RunContentPackageTaskIni(const std::string& path, bool* close) {
  int closeFlag = 0;
  // The leading colons call the free function; without them the method would call itself.
  const bool ran = ::RunContentPackageTaskIni(path.c_str(), &closeFlag) != 0;
  if (close) *close = closeFlag != 0;
  return ran;
}

void CTWDBDialog::ShowMessage(const char* text) {
  // Every message is also recorded, before it is shown; those known by number are stored as
  // "#3468".
  m_messages.push_back(text ? text : "");
  CatalogueDialogSide::ShowMessage(text);
}

void CTWDBDialog::ShowMessageId(long id) {
  m_messages.push_back("#" + std::to_string(id));
  CatalogueDialogSide::ShowMessageId(id);
}

void CTWDBDialog::SetCartText(const std::string& text) {
  m_cartText = text;
  CatalogueDialogSide::SetCartText(text);
  if (HWND cart = ::GetDlgItem(GetSafeHwnd(), 4827)) ::SetWindowText(cart, text.c_str());
  // A longer text may no longer fit its field, so its visibility is decided again.
  UpdateOverlapVisibility();
}

void CTWDBDialog::OnAddToCart() {
  std::vector<std::string> ids;
  // Only each entry's first download id is sent, and entries without one are left out. The list
  // may be empty; the catalogue is called all the same.
  for (const auto& [item, marked] : m_marked)
    if (const COclItem* entry = ItemOf(item); marked && entry && !entry->downloadIds[0].empty())
      ids.push_back(entry->downloadIds[0]);
  if (m_catalogue) m_catalogue->OnAddToShoppingCart(ids);
  HighlightCartButton(2, true);
}

void CTWDBDialog::OnOpenCart() {
  if (m_catalogue) m_catalogue->OnOpenShoppingCart();
}

void CTWDBDialog::OnMyAccount() {
  if (m_catalogue) m_catalogue->OnMyAccount();
}

// ---- result list events, marking, tiles, timer ---------------------------

LRESULT CTWDBDialog::OnResultListMessage(WPARAM code, LPARAM data) { return OnResultListEvent(code, data); }

bool CTWDBDialog::ItemRect(HJXTLITEM item, RECT* rect) const {
  // The control gives the rectangle in its item area; clicks and drawing
  // use the list window's client area.
  if (!m_list || !item || !m_list->GetItemRect(item, rect, 0)) return false;
  // The offset is set by LayoutResultList, so that has to run before a rectangle is asked for.
  OffsetRect(rect, m_itemAreaOrigin.x, m_itemAreaOrigin.y);
  return true;
}

RECT CTWDBDialog::GetCheckboxRect(const RECT& item) const {
  // The box lies three pixels inside the tile's upper right corner: with right 200 and top 50 it
  // covers 185,53 to 197,65. Drawing and the click test share this rectangle.
  RECT r{item.right - kCheckboxSize, item.top, item.right, item.top + kCheckboxSize};
  OffsetRect(&r, -3, 3);
  return r;
}

LRESULT CTWDBDialog::OnResultListEvent(WPARAM code, LPARAM data) {
  switch (code) {
    case JXTLCN_DRAGMOVE: {
      // Items dragged over the explorer's window may drop there.
      const auto* drag = reinterpret_cast<const JXTLDragRecord*>(data);
      return drag && ExplorerHitTest(POINT{drag->x, drag->y}) ? 1 : 0;
    }
    // Posted instead of opened here, so the list finishes its mouse message before the menu starts
    // its own message loop.
    case JXTLCN_RBUTTONDOWN:
      ::PostMessage(GetSafeHwnd(), kContextMenuMessage, 0, 0);
      return 0;
    case JXTLCN_DRAGEND: {
      // Items dropped on the explorer go to the shopping cart.
      HandlePreviewRequest(5, nullptr);
      std::lock_guard<std::recursive_mutex> lock(m_section);
      if (!ExplorerGetCurrentFolder().empty()) OnAddToCart();
      return 0;
    }
    case JXTLCN_MOUSEMOVE: {
      if (!(m_mode & 2) || !data || !m_list) return 0;
      // The event gives screen coordinates; the hit test here and the one in OnTimer need the
      // list's own.
      POINT p = *reinterpret_cast<const POINT*>(data);
      ::ScreenToClient(m_list->GetSafeHwnd(), &p);
      m_hoverPoint = p;
      const HJXTLITEM item = m_list->HitTest(p.x, p.y, 0);
      // Each movement starts the ten-tick count again, so a tip comes only over a resting pointer.
      // The count stops at -1 only when a tip is up and the pointer has left the tiles.
      m_hoverCounter = item ? 0 : -1;
      if (!m_tipItem) m_hoverCounter = 0;
      // The tip belongs to one tile and goes as soon as the pointer is over another or over none.
      if (m_tipItem && item != m_tipItem) {
        ::ReleaseCapture();
        HideToolTip();
      }
      return 0;
    }
    case JXTLCN_CLICK: {
      // The press's point and keys come with the event; the subclass's
      // stored point stands in for a record without them.
      const auto* record = reinterpret_cast<const JXTLMouseRecord*>(data);
      // Taken in any case, so that the stored point does not wait for a later click even when the
      // record's own position replaces it.
      POINT click = m_subclass.TakeClickPoint();
      DWORD keys = 0;
      if (record && m_list) {
        click = POINT{record->x, record->y};
        ::ScreenToClient(m_list->GetSafeHwnd(), &click);
        keys = record->keys;
      }
      const bool shift = (keys & MK_SHIFT) != 0 || (!record && (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
      const bool ctrl = (keys & MK_CONTROL) != 0 || (!record && (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
      HJXTLITEM item = m_list ? m_list->HitTest(click.x, click.y, 0) : 0;
      if (item) {
        RECT r{};
        bool onBox = false;
        if (ItemRect(item, &r)) {
          RECT box = GetCheckboxRect(r);
          // Ten pixels more on each side turn the 12-pixel box into a target of 32.
          InflateRect(&box, 10, 10);
          onBox = PtInRect(&box, click) != 0;
        }
        // Only the box or Ctrl takes a mark away. A plain click on a marked tile goes to
        // MarkItems, which leaves that tile as the only marked one.
        if (IsMarked(item) && (onBox || ctrl))
          UnmarkItem(item);
        else
          MarkItems(item, onBox, shift, ctrl);
        // A plain click asks for a preview. It is only counted here; the next timer tick starts
        // one preview for all clicks since the last.
        if (!shift && !ctrl && !onBox) ++m_previewRequests;
      }
      // The first cart button pulses as long as anything is marked.
      HighlightCartButton(1, !m_marked.empty());
      return 0;
    }
    case JXTLCN_DRAWBACKGROUND:
      if (data) {
        const auto* record = reinterpret_cast<const JXTLDrawRecord*>(data);
        if (DrawViewPicture(m_listPictures, record)) return 0;
        HBRUSH brush = CreateSolidBrush(m_listBackground);
        FillRect(record->hdc, &record->rc, brush);
        DeleteObject(brush);
      }
      return 0;
    case JXTLCN_DRAWITEM:
      if (data) DrawTile(reinterpret_cast<const JXTLDrawRecord*>(data));
      return 0;
    default:
      return 0;
  }
}

// Marks one tile, or with Shift the run between the clicked tile and the anchor. Ctrl and a click
// on the box add to the marks; any other click replaces them.
void CTWDBDialog::MarkItems(HJXTLITEM item, bool onTheBox, bool shift, bool ctrl) {
  if (!m_list || !item) return;
  const bool keepOthers = ctrl || onTheBox;
  std::vector<HJXTLITEM> changed;
  std::vector<HJXTLITEM> range{item};
  if (shift && m_anchor) {
    range.clear();
    bool met = false;
    // The list cannot tell which of two items comes first, so the walk goes forwards and, if it
    // misses the anchor, backwards. With the anchor at 3 and a click on 6, the second walk
    // collects 6, 5, 4 and 3.
    for (HJXTLITEM i = item; i; i = m_list->GetNextSiblingItem(i)) {
      range.push_back(i);
      if (i == m_anchor) {
        met = true;
        break;
      }
    }
    if (!met) {
      range.clear();
      for (HJXTLITEM i = item; i; i = m_list->GetPrevSiblingItem(i)) {
        range.push_back(i);
        if (i == m_anchor) break;
      }
    }
  }
  if (!keepOthers) {
    // Tiles that lose their mark are noted before the marks are cleared, because they need
    // repainting as well.
    for (const auto& [marked, on] : m_marked) changed.push_back(marked);
    m_marked.clear();
  }
  for (HJXTLITEM i : range) {
    m_marked[i] = true;
    changed.push_back(i);
  }
  for (HJXTLITEM i : changed) m_list->RedrawItem(i);
  // Shift leaves the anchor where it is, so a second Shift click stretches or shrinks the same
  // run.
  if (!shift) m_anchor = item;
}

void CTWDBDialog::UnmarkItem(HJXTLITEM item) {
  m_marked.erase(item);
  if (m_list) {
    m_list->SetItemState(item, 0, 0x4);
    m_list->RedrawItem(item);
  }
  // Without an anchor the next Shift click marks only its own tile and sets no run.
  m_anchor = 0;
}

void CTWDBDialog::HighlightCartButton(int which, bool on) {
  // Stage 1 is the button that adds to the cart, stage 2 the one that opens it; 0 stands for no
  // button.
  auto button = [this](int highlight) { return highlight == 1 ? CartButton(2685) : highlight == 2 ? CartButton(4389) : nullptr; };
  if (on) {
    // Stages cannot be skipped: from 0, stage 2 is refused because 0 + 1 < 2, so the cart's button
    // pulses only after something was marked. Going back from 2 to 1 is allowed.
    if (m_highlight + 1 < which) return;
    if (CJX_UniButton* current = button(m_highlight)) current->StopAnimation();
    if (CJX_UniButton* next = button(which)) next->StartAnimation(true);
    m_highlight = which;
  } else if (which == m_highlight) {
    if (CJX_UniButton* current = button(m_highlight)) current->StopAnimation();
    m_highlight = 0;
  }
}

void CTWDBDialog::DrawTile(const JXTLDrawRecord* d) {
  // The row's item may be gone while the list is being refilled; then nothing is drawn.
  const COclItem* item = ItemOf(d->item);
  if (!d->hdc || !item) return;
  HDC dc = d->hdc;
  const bool selected = (d->flags & JXTLDF_SELECTED) != 0;
  const bool marked = IsMarked(d->item);
  const bool focused = m_list && ::GetFocus() == m_list->GetSafeHwnd();
  RECT f = d->rc;
  f.left += 1;
  f.top += 1;
  // The thumbnail is centred across the tile. It starts 7 pixels down and ends at 79, and the name
  // begins at 86.
  const int thumbLeft = f.left + (f.right - f.left - kThumbWidth) / 2;
  RECT thumb{thumbLeft, f.top + 7, thumbLeft + kThumbWidth, f.top + 7 + kThumbHeight};
  RECT text{f.left + 4, f.top + 86, f.right - 4, f.bottom - 2};
  if (marked) {
    // Marked tiles turn grey while another control has the focus; the subclass repaints the list
    // when that changes.
    HBRUSH fill = CreateSolidBrush(GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
    FillRect(dc, &f, fill);
    DeleteObject(fill);
  }
  // The tile's text stands out from the list's background whatever the
  // system's colours.
  const int lightness = GetRValue(m_listBackground) + GetGValue(m_listBackground) + GetBValue(m_listBackground);
  ::SetTextColor(dc, marked ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (lightness > 384 ? RGB(24, 28, 36) : RGB(236, 236, 240)));
  SetBkMode(dc, TRANSPARENT);
  // The mark box: the skin's, or without one a plain box.
  RECT box = GetCheckboxRect(d->rc);
  const bool skinned = DrawMarkBox(dc, box, marked);
  if (!skinned) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &box, white);
    DeleteObject(white);
    HBRUSH frameBrush = CreateSolidBrush(RGB(96, 96, 96));
    FrameRect(dc, &box, frameBrush);
    DeleteObject(frameBrush);
  }
  // The skin's second picture already contains the tick, so one is drawn only on the plain box.
  if (marked && !skinned) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, box.left + 2, box.top + 6, nullptr);
    LineTo(dc, box.left + 5, box.bottom - 3);
    LineTo(dc, box.right - 2, box.top + 2);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  // The name, at the list's font or at most two sizes smaller.
  std::string name = item->name;
  LOGFONT lf{};
  lf.lfWeight = 500;
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = nullptr;
  // Heights 14, 13 and 12 are tried until the name fits on one line. At 12 a name over 25
  // characters is shortened in the middle to 25.
  for (int height = 14; height >= 12; --height) {
    if (font) DeleteObject(font);
    lf.lfHeight = height;
    font = CreateFontIndirect(&lf);
    SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size);
    if (size.cx <= text.right - text.left) break;
    if (height == 12 && name.size() > 25) name = EllipsizeMiddle(name, "...", 25);
  }
  DrawText(dc, name.c_str(), static_cast<int>(name.size()), &text, selected ? 0x2811 : 0x8811);
  if (font) DeleteObject(font);
  // The thumbnail, or a field with the no-picture sign where the catalogue
  // sent none.
  if (const OclThumbnail* picture = m_library.Image(item->iconIndex)) {
    // A positive height declares the rows as bottom first, which is how OclThumbnail keeps them,
    // and its padding to 4 bytes is what this format expects.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = picture->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, thumb.left, thumb.top, thumb.right - thumb.left, thumb.bottom - thumb.top, 0, 0,
                  picture->width, picture->height, picture->bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  } else {
    HBRUSH field = CreateSolidBrush(kThumbFieldColour);
    FillRect(dc, &thumb, field);
    DeleteObject(field);
    DrawNoPictureSign(dc, thumb);
  }
  if (selected) {
    RECT dotted{text.left - 3, text.top - 1, text.right + 3, text.bottom + 1};
    DrawFocusRect(dc, &dotted);
  }
  // A light line at the left and top and a dark one at the right and bottom make the tile look
  // raised.
  HPEN light = CreatePen(PS_SOLID, 1, RGB(0xC8, 0xC8, 0xC8));
  HPEN dark = CreatePen(PS_SOLID, 1, RGB(0x78, 0x78, 0x78));
  HGDIOBJ old = SelectObject(dc, light);
  MoveToEx(dc, f.left, f.bottom - 1, nullptr);
  LineTo(dc, f.left, f.top);
  LineTo(dc, f.right - 1, f.top);
  SelectObject(dc, dark);
  LineTo(dc, f.right - 1, f.bottom - 1);
  LineTo(dc, f.left, f.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

LRESULT CTWDBDialog::OnContextMenuMessage(WPARAM, LPARAM) {
  HideToolTip();
  // The count is stopped too, or a tip would open over the menu ten ticks later.
  m_hoverCounter = -1;
  POINT at{};
  ::GetCursorPos(&at);
  // The menu's commands come back to the dialog.
  TrackSkinnedPopupMenu(kResultListMenu, at.x, at.y, this, 0);
  return 0;
}

void CTWDBDialog::HideToolTip() {
  if (m_toolTip) m_toolTip->Deactivate();
  // With no tip item recorded, the timer is free to show the next tip.
  m_tipItem = 0;
}

void CTWDBDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CJXPirv_BeautyDialog::OnActivate(state, other, minimized);
  // A tip left standing would float over the window that was switched to.
  if (state == WA_INACTIVE) {
    HideToolTip();
    m_hoverCounter = -1;
  }
}

// Does the work that events only note down. The order matters in two places: a modal run that is
// over stops the tick at once, and the waiting counter is raised before the status text and the
// fade are taken from it.
void CTWDBDialog::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return;
  if (!ContinueModal()) return;
  // The catalogue keeps its session alive by its own stamp.
  if (m_catalogue) m_catalogue->OnTimerTick(GetTickCount64() + 1);
  // Several clicks between two ticks lead to a single preview, that of the tile now selected.
  if (m_previewRequests > 0) {
    m_previewRequests = 0;
    LogPrintf(2, "CTWDBDialog::OnTimer() StartShowPreview");
    StartShowPreview();
  }
  UpdateTransportButtons();
  // The hover tip: after ten ticks on the same item.
  if ((m_mode & 2) && m_hoverCounter != -1 && m_hoverCounter < 10) ++m_hoverCounter;
  if ((m_mode & 2) && m_hoverCounter == 10 && !m_tipItem && m_list) {
    // Moves the count past ten, so the tip is made once and not on every later tick. Ten ticks of
    // 50 ms are about half a second.
    m_hoverCounter = 11;
    const HJXTLITEM item = m_list->HitTest(m_hoverPoint.x, m_hoverPoint.y, 0);
    const COclItem* entry = ItemOf(item);
    // The window is disabled during a download, and then no tip is shown.
    if (entry && ::IsWindowEnabled(GetSafeHwnd())) {
      m_tipItem = item;
      POINT at = m_hoverPoint;
      ::ClientToScreen(m_list->GetSafeHwnd(), &at);
      std::string text = entry->name;
      if (!entry->description.empty()) text += " " + entry->description;
      // At most 1023 characters, broken at blanks into lines of about 25.
      text = WrapAtSpaces(text.substr(0, 1023), 25);
      if (m_toolTip) m_toolTip->ShowText(text.c_str(), &at, 0);
    }
  }
  // The status text changes only on ticks where LoadingStatusText returns true.
  if (m_waiting != -1) {
    ++m_waiting;
    std::string text;
    if (LoadingStatusText(m_waiting, &text)) SetStatusText(text);
  }
  if (m_waiting < 0) {
    if (m_subclass.HasWaitPicture()) m_subclass.SetWaitPicture(nullptr, 0, 0, 0);
  } else {
    // Made anew from the unfaded picture on each tick; fading the last result again would only
    // drive it into the background. Magenta is the picture's transparent colour.
    m_subclass.SetWaitPicture(m_waitPicture, RGB(255, 0, 255), m_listBackground, WaitPictureOpacity(m_waiting));
    m_subclass.RedrawWaitPicture();
  }
  // A preview that has started ends the waiting's last status text.
  if (m_waiting < 0) {
    const int state = GetPreviewState();
    if (state == 1 || state == 0x120001 || state == 0x130001)
      if (HWND status = ::GetDlgItem(GetSafeHwnd(), 1518); status && ::GetWindowTextLength(status) > 0)
        SetStatusText("");
  }
  // The focus was noted by OnSearchEditFocus; here the whole text is selected, so typing replaces
  // it.
  if (m_editFocus) {
    m_editFocus = false;
    if (HWND edit = ::GetDlgItem(GetSafeHwnd(), 2601)) {
      ::SendMessage(edit, EM_SETSEL, 0, -1);
      ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
    }
  }
  KeepToolWindowsBelow();
}

void CTWDBDialog::KeepToolWindowsBelow() {
  // Only a layout that embeds the tool windows keeps them under the library.
  if (!(GetCurrentLayoutFlags() & LAYOUT_OPT_EMBEDDED)) return;
  HWND self = GetSafeHwnd();
  HWND tools[2] = {nullptr, nullptr};
  if (CGraphics* monitor = GetVideoMonitor()) tools[0] = monitor->GetSafeHwnd();
  if (CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow()) tools[1] = explorer->GetWindowHandle();
  for (HWND tool : tools) {
    if (!tool || tool == self || !::IsWindow(tool) || !::IsWindowVisible(tool)) continue;
    // A window with a title bar floats on its own and may stay above the library.
    if ((::GetWindowLong(tool, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) continue;
    bool above = false;
    // Windows lists windows by their height on the screen, and the previous one is the one above;
    // the walk upwards ends when the tool window is met.
    for (HWND w = ::GetWindow(self, GW_HWNDPREV); w && !above; w = ::GetWindow(w, GW_HWNDPREV)) above = w == tool;
    // Naming the library as the window to insert behind puts the tool window directly below it,
    // without moving, sizing or activating it.
    if (above) ::SetWindowPos(tool, self, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
}

// ---- layout and skin ------------------------------------------------------

bool CTWDBDialog::BindSkin() {
  if (!LoadDialogSkin("CTWDBDialog.ini", false, "Bitmaps/jxgui.4.0/", false)) return false;
  if (!ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return false;
  ReadViewSkin();
  // The cart buttons pulse (kind 11, a second a step) while they are the
  // thing to press next.
  for (int id : {2685, 4389})
    if (CJX_UniButton* button = CartButton(id)) button->SetAnimation(11, 1000, 0, 0, false);
  // The switch holds for the whole program, so its old state is kept for OnDestroy.
  m_savedAnimations = EnableUniButtonAnimations(TRUE);
  return true;
}

CJX_UniButton* CTWDBDialog::CartButton(int id) const {
  HWND window = ::GetDlgItem(GetSafeHwnd(), id);
  // Null when the control is missing or was not replaced by a skinned button; the callers then do
  // without the pulse.
  return window ? dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

void CTWDBDialog::ReadViewSkin() {
  char folder[260] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof(folder));
  const fs::path file = fs::path(folder) / "CTWDBDialog.ini";
  auto tree = ReadSkinSection(file, "IDC_OCL_DLG_TREEVIEW");
  // The keys stand in the order of m_treeSkin's indexes. A key that is missing or unreadable
  // leaves the constructor's rectangle in place.
  static const char* const keys[9] = {"jxtlc_tree_placement", "jxtlc_tree_vscroll",   "jxtlc_tree_faderup",
                                      "jxtlc_tree_faderdown", "jxtlc_tree_hscroll",   "jxtlc_tree_faderleft",
                                      "jxtlc_tree_faderright", "jxtlc_tree_treelist", "jxtlc_tree_border"};
  for (int i = 0; i < 9; ++i)
    if (auto it = tree.find(keys[i]); it != tree.end()) m_treeSkin[i] = ParseRect(it->second, m_treeSkin[i]);
  auto content = ReadSkinSection(file, "IDC_OCL_DLG_CONTENT");
  if (auto it = content.find("jxtlc_content_placement"); it != content.end())
    m_contentPlacement = ParseRect(it->second, m_contentPlacement);
  if (auto it = content.find("jxtlc_content_border"); it != content.end())
    m_contentBorder = ParseRect(it->second, m_contentBorder);
  if (auto it = content.find("jxtlc_content_bkgcolor"); it != content.end()) {
    int r, g, b;
    // The colour is written as three numbers with blanks between them, red first; anything else
    // keeps the present background.
    if (std::sscanf(it->second.c_str(), "%d %d %d", &r, &g, &b) == 3) m_listBackground = RGB(r, g, b);
  }
  if (m_list) m_list->SetBkColor(m_listBackground);
  // The pictures of a view's control template, cut to the view's part of them.
  const std::string controls = ReadSkinSection(file, "dialog")["controlTemplateFile"];
  CJXControlTemplateCacheEntry* templates =
      controls.empty() ? nullptr : GetControlTemplateCacheEntry(folder, controls.c_str());
  // Cuts a view's two pictures out of its template, index 0 for the normal state and 1 for the
  // pressed one, as DrawViewPicture expects. The old pictures are dropped first, so a failed read
  // does not leave some behind.
  auto take = [&](std::map<std::string, std::string>& section, const RECT& placement, ViewPictures& pictures) {
    pictures = ViewPictures{};
    auto name = section.find("template");
    CJXTreeListViewTemplate record;
    if (!templates || name == section.end() || !ReadTreeListViewTemplate(templates, name->second.c_str(), &record))
      return;
    const CJX_DIB* sources[2] = {record.pStandardDib, record.pPressedDib};
    for (int i = 0; i < 2; ++i) {
      if (!sources[i] || sources[i]->IsEmpty()) continue;
      auto cut = std::make_unique<CJX_DIB>();
      if (cut->CreateFromRect(sources[i], &placement)) pictures.skin[i] = std::move(cut);
    }
  };
  if (m_tree) take(tree, m_treeSkin[0], m_treePictures);
  if (m_list) take(content, m_contentPlacement, m_listPictures);
  // Comes after the pictures, because it picks the scroll bar's colours out of them.
  SkinTreeScrollBar();
  // The mark boxes look as the dialog's "Display all" box: the skin's box,
  // empty and ticked.
  std::string checkBox = ReadSkinSection(file, "IDC_QDL_DLG_VIEW_ALL")["template"];
  if (checkBox.empty()) checkBox = kCheckBoxTemplate;
  const char* const states[2] = {"standardButtonDib", "pressedButtonDib"};
  for (int i = 0; i < 2; ++i) {
    m_markBoxes[i].reset();
    const CJX_DIB* source = templates ? templates->GetTemplateDib(checkBox.c_str(), states[i], "") : nullptr;
    // The cut reaches to column 14 and row 15, so a smaller picture is passed over and DrawMarkBox
    // falls back to the plain box.
    if (!source || source->IsEmpty() || source->GetWidth() < kSkinCheckBox.right ||
        source->GetHeight() < kSkinCheckBox.bottom)
      continue;
    auto box = std::make_unique<CJX_DIB>();
    if (box->CreateFromRect(source, &kSkinCheckBox)) m_markBoxes[i] = std::move(box);
  }
}

// The skin's 14-pixel box in the mark box's 12 pixels: its frame whole and
// its face a pixel narrower on each side, where the face holds no tick.
bool CTWDBDialog::DrawMarkBox(HDC dc, const RECT& box, bool marked) const {
  const CJX_DIB* picture = m_markBoxes[marked ? 1 : 0].get();
  // Both states must be there, or empty and ticked boxes would come in two different styles.
  if (!picture || !m_markBoxes[0] || !m_markBoxes[1]) return false;
  static_assert(kSkinCheckBox.right - kSkinCheckBox.left == kCheckboxSize + 2);
  // Nine pieces are copied. Source columns 0, 2 to 11 and 13 land on 0, 1 to 10 and 11; columns 1
  // and 12 are left out, and the rows are treated alike.
  const int from[3] = {0, 2, kCheckboxSize + 1}, to[3] = {0, 1, kCheckboxSize - 1};
  const int length[3] = {1, kCheckboxSize - 2, 1};
  CDC target;
  target.Attach(dc);
  for (int row = 0; row < 3; ++row) {
    // A bottom-up picture counts its source rows from the bottom.
    const int y = picture->IsBottomUp() ? picture->GetHeight() - from[row] - length[row] : from[row];
    for (int column = 0; column < 3; ++column)
      picture->DrawSection(&target, box.left + to[column], box.top + to[row], length[column], length[row],
                           from[column], y);
  }
  // The context belongs to the caller; without this the CDC's destructor would delete it.
  target.Detach();
  return true;
}

// The tree's picture holds the skin's scroll bar: its arrow buttons and its
// track. On it the tree draws only the thumb (over the whole track while every
// category shows), in a shade between the picture's ground and the light of
// its arrows (the tree mixes its thumb from its ground and text colours).
void CTWDBDialog::SkinTreeScrollBar() {
  if (!m_tree) return;
  const DWORD style = m_tree->GetExStyle() & ~JXTLXS_OWNERSCROLLFACE;
  // The flag for the skinned bar was taken out of the style above, so a view without both pictures
  // gets its ordinary scroll bar back.
  if (!m_treePictures.Complete()) {
    m_tree->SetExStyle(style);
    return;
  }
  const CJX_DIB* picture = m_treePictures.skin[0].get();
  const RECT& area = m_treeSkin[7];
  // The pixel in the middle of the list area stands for the ground colour. Clamping keeps it
  // inside a picture smaller than the skin's rectangles say.
  const int x = std::clamp<int>((area.left + area.right) / 2, 0, picture->GetWidth() - 1);
  const int y = std::clamp<int>((area.top + area.bottom) / 2, 0, picture->GetHeight() - 1);
  m_tree->SetBkColor(picture->GetPixelColor(x, y));
  const RECT& up = m_treeSkin[2];
  COLORREF arrow = GetSysColor(COLOR_WINDOWTEXT);
  int lightest = -1;
  // The lightest pixel of the up button is taken as the arrow's colour; the system's text colour
  // remains if the button lies outside the picture.
  for (int py = std::max<int>(up.top, 0); py < std::min<int>(up.bottom, picture->GetHeight()); ++py)
    for (int px = std::max<int>(up.left, 0); px < std::min<int>(up.right, picture->GetWidth()); ++px) {
      const COLORREF c = picture->GetPixelColor(px, py);
      const int light = GetRValue(c) + GetGValue(c) + GetBValue(c);
      if (light > lightest) lightest = light, arrow = c;
    }
  m_tree->SetTextColor(arrow);
  m_tree->SetExStyle(style | JXTLXS_OWNERSCROLLFACE);
}

void CTWDBDialog::StretchViewPictures(ViewPictures& pictures, const RECT& area, const RECT& border) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  for (int i = 0; i < 2; ++i) {
    pictures.shown[i].reset();
    // An incomplete pair or an empty area leaves shown empty, and DrawViewPicture then returns
    // false so that the plain colour is painted.
    if (!pictures.Complete() || width <= 0 || height <= 0) continue;
    const CJX_DIB* source = pictures.skin[i].get();
    const RECT whole{0, 0, source->GetWidth(), source->GetHeight()};
    auto shown = std::make_unique<CJX_DIB>();
    // The four border widths keep their size and the inner part is stretched, so frames and scroll
    // bar arrows are not distorted.
    if (shown->StretchWithBorders(source, &whole, border.left, border.top, border.right, border.bottom, width, height,
                                  1, nullptr, 1))
      pictures.shown[i] = std::move(shown);
  }
}

bool CTWDBDialog::DrawViewPicture(const ViewPictures& pictures, const JXTLDrawRecord* record) {
  const CJX_DIB* picture = pictures.shown[(record->flags & JXTLDF_PRESSED) ? 1 : 0].get();
  if (!picture) return false;
  CDC dc;
  dc.Attach(record->hdc);
  picture->Draw(&dc, record->rc.left, record->rc.top);
  // Detached so that the list's device context outlives this wrapper.
  dc.Detach();
  return true;
}

void CTWDBDialog::RecordControlRects() {
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  // The reference for every later Relayout: the client's size and each child's rectangle in client
  // coordinates. The old records go first, so a second call starts from the present state.
  m_width0 = client.right;
  m_height0 = client.bottom;
  m_controls.clear();
  for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    m_controls.push_back({child, ::GetDlgCtrlID(child), r});
  }
}

void CTWDBDialog::Relayout(int width, int height, bool repaint) {
  // The growth is measured from the recorded size, not from the last one. From 800 to 1000 and
  // back to 900 gives dx 200 and then 100, so no error adds up.
  const int dx = width - m_width0, dy = height - m_height0;
  for (const TCtrlInfo& c : m_controls) {
    if (!::IsWindow(c.window)) continue;
    RECT r = RelayoutControlRect(c.id, c.rect, dx, dy);
    ::MoveWindow(c.window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  // The views take their areas from the controls 4363 and 4364, so they are laid out after those
  // have been moved.
  SkinTree();
  LayoutResultList();
  UpdateOverlapVisibility();
  if (repaint) ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

RECT CTWDBDialog::ControlRectInClient(int id) const {
  RECT r{};
  if (HWND control = ::GetDlgItem(GetSafeHwnd(), id)) {
    ::GetWindowRect(control, &r);
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
  }
  return r;
}

RECT CTWDBDialog::GetTreeAreaRect() const { return ControlRectInClient(4363); }

RECT CTWDBDialog::GetListAreaRect() const { return ControlRectInClient(4364); }

void CTWDBDialog::SkinTree() {
  if (!m_tree) return;
  RECT a = GetTreeAreaRect();
  const RECT& border = m_treeSkin[8];
  // The stretched picture needs room for both borders. With widths of 30 and 45, an area of 75
  // pixels or less is widened to 80.
  if (a.right - a.left <= border.left + border.right) a.right = a.left + border.left + border.right + 5;
  if (a.bottom - a.top <= border.top + border.bottom) a.bottom = a.top + border.top + border.bottom + 5;
  StretchViewPictures(m_treePictures, a, border);
  m_tree->SetPartRect(JXTLP_WHOLE, &a);
  const RECT& placement = m_treeSkin[0];
  // How much larger the area is than the skin's drawing. The parts at the right and bottom move by
  // this, and those in between grow by it.
  const int dx = (a.right - a.left) - (placement.right - placement.left);
  const int dy = (a.bottom - a.top) - (placement.bottom - placement.top);
  // Moves a skin rectangle by mx, my and enlarges it by gx, gy. With dx 100 and dy 200 the default
  // bar 105,26,119,79 becomes 205,26,219,279, counted from the area's corner.
  auto at = [&](RECT r, int mx, int my, int gx, int gy) {
    OffsetRect(&r, a.left + mx, a.top + my);
    r.right += gx;
    r.bottom += gy;
    return r;
  };
  // The tree scrolls only up and down: its horizontal parts stay unset.
  const RECT parts[4] = {at(m_treeSkin[1], dx, 0, 0, dy), at(m_treeSkin[2], dx, 0, 0, 0),
                         at(m_treeSkin[3], dx, dy, 0, 0), at(m_treeSkin[7], 0, 0, dx, dy)};
  const int ids[4] = {JXTLP_VSCROLL, JXTLP_BUTTONUP, JXTLP_BUTTONDOWN, JXTLP_LISTAREA};
  for (int i = 0; i < 4; ++i) m_tree->SetPartRect(ids[i], &parts[i]);
  ::ShowWindow(m_tree->GetSafeHwnd(), SW_SHOW);
}

void CTWDBDialog::LayoutResultList() {
  if (!m_list) return;
  RECT a = GetListAreaRect();
  RECT r = a;
  InflateRect(&r, -2, -2);
  if (m_listPictures.Complete()) {
    const RECT& border = m_contentBorder;
    if (a.right - a.left <= border.left + border.right) a.right = a.left + border.left + border.right + 5;
    if (a.bottom - a.top <= border.top + border.bottom) a.bottom = a.top + border.top + border.bottom + 5;
  }
  StretchViewPictures(m_listPictures, a, m_contentBorder);
  m_list->SetPartRect(JXTLP_WHOLE, &a);
  const RECT vscroll{r.right - 16, r.top, r.right, r.bottom - 16};
  const RECT hscroll{r.left, r.bottom - 16, r.right - 16, r.bottom};
  RECT items = r;
  items.left += 1;
  // The item area's offset within the list's window; ItemRect adds it to turn the control's
  // rectangles into window coordinates.
  m_itemAreaOrigin = POINT{items.left - a.left, items.top - a.top};
  m_list->SetPartRect(JXTLP_VSCROLL, &vscroll);
  m_list->SetPartRect(JXTLP_HSCROLL, &hscroll);
  m_list->SetPartRect(JXTLP_LISTAREA, &items);
  ResultGrid grid = ComputeResultGrid(items.right - items.left, items.bottom - items.top);
  m_list->SetItemSize(nullptr, kTileWidth, kTileHeight);
  // A window too small for one tile keeps the former page size and spacing, so the next request
  // still asks for a sensible number.
  if (grid.columns > 0 && grid.rows > 0) {
    m_pageSize = grid.pageSize;
    m_list->SetItemSpacing(nullptr, 0, grid.horizontalSpacing, grid.verticalSpacing);
  }
  m_list->SetBkColor(m_listBackground);
  ::ShowWindow(m_list->GetSafeHwnd(), SW_SHOW);
  // The grid's bar is the skin's, with its arrows and thumb, as the category
  // tree's beside it; its parts take the bar's new place.
  SkinTreeListScrollBar(m_list, 1, ShippedTreeListScrollBarTemplate(true), m_listBar);
}

void CTWDBDialog::UpdateOverlapVisibility() {
  HWND check = ::GetDlgItem(GetSafeHwnd(), 4366);
  HWND back = ::GetDlgItem(GetSafeHwnd(), 2677);
  // The check box and the back button can run into each other in a narrow window; while their
  // rectangles meet, the check box is hidden.
  if (check && back) {
    RECT a{}, b{}, c{};
    ::GetWindowRect(check, &a);
    ::GetWindowRect(back, &b);
    ::ShowWindow(check, IntersectRect(&c, &a, &b) ? SW_HIDE : SW_SHOW);
  }
  if (HWND cart = ::GetDlgItem(GetSafeHwnd(), 4827)) {
    RECT r{};
    ::GetWindowRect(cart, &r);
    // The cart's text is measured and shown only if it fits whole, so it is not cut off at the
    // edge.
    std::string text = WindowTextOf(cart);
    HDC dc = ::GetDC(cart);
    SIZE size{};
    if (dc) {
      GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
      ::ReleaseDC(cart, dc);
    }
    ::ShowWindow(cart, r.right - r.left >= size.cx ? SW_SHOW : SW_HIDE);
  }
}

void CTWDBDialog::OnSize(UINT type, int cx, int cy) {
  CJXPirv_BeautyDialog::OnSize(type, cx, cy);
  // The first size messages come before OnInitDialog has recorded the controls; there is nothing
  // to lay out until then.
  if (!m_controls.empty()) Relayout(cx, cy, true);
}

void CTWDBDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  // The window cannot be made smaller than 800 x 600, and its largest size is never set below 1024
  // x 768, even on a smaller screen.
  info->ptMinTrackSize = POINT{800, 600};
  info->ptMaxTrackSize.x = std::max<LONG>(info->ptMaxTrackSize.x, 1024);
  info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, 768);
}

// ---- what the lower layers ask of the content library ---------------------

VideoOutputDeviceData* ContentLibraryMonitorRecord() {
  // Null while the library is closed or still being set up, and also when its monitor has no
  // window.
  CTWDBDialog* dialog = CTWDBDialog::OpenDialog();
  return dialog ? dialog->CreatePreviewOutput() : nullptr;
}

bool CanRunContentLibraryCommand(UINT id) {
  // Must name the same commands that RunContentLibraryCommand handles, or one would be offered and
  // then do nothing.
  return id == kCmdOpenContentLibrary || id == kCmdImportMediaBackup || id == kCmdMoreTransitions;
}

bool RunContentLibraryCommand(UINT id) {
  if (id == kCmdOpenContentLibrary) {
    // An open library counts as handled, so the command cannot start a second dialog on top of the
    // first.
    if (CTWDBDialog::OpenDialog()) return true;
    OpenContentLibrary(AfxGetMainWnd(), 1);
    return true;
  }
  if (id == kCmdImportMediaBackup) {
    ImportMediaBackup();
    return true;
  }
  if (id == kCmdMoreTransitions) {
    MediaPoolRequest request{};
    // ChooseFromMediaPool refuses a request whose size is not set; the other fields stay zero
    // except for the kind.
    request.size = kMediaPoolRequestSize;
    request.kind = kMediaPoolTransitions;
    ChooseFromMediaPool(AfxGetMainWnd(), 1, &request);
    return true;
  }
  return false;
}
