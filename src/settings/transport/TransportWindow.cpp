/*
 * Builds and runs a transport bar whose controls, places, pictures and colours come from a skin
 * file. A constant table ties a skin name to a control id, a kind, flags and a command; creation,
 * layout, painting and command handling walk it up to its empty-named end. Commands and state
 * updates enter through OnCmdMsg, which hands them to the main frame or to the bar's own handlers,
 * and those drive the shared shuttle. The skin gives rectangles in its own design coordinates, and
 * Layout maps them to the place GetLayoutRect answers. The second class fits the bar to the
 * monitor window, whose lower margin follows the bar's height.
 */
#include "settings/transport/TransportWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/ViewShellServices.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "explorer/entry/ExplorerEntry.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "model/insert/AddFileStrategies.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/FilePreview.h"
#include "platform/mfc/File.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menus.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "settings/transport/TransportShellServices.h"
#include "records/Sample.h"
#include "settings/transport/ShuttleControls.h"
#include "settings/transport/TransportShuttle.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibServices.h"

namespace {

// No skin value is this text.
constexpr const char* kNoValue = "\x02<none>\x02";
constexpr const char* kJogBand = "Bitmaps\\newtrako\\jog-band.jpg";
constexpr const char* kShuttleBand = "Bitmaps\\newtrako\\shuttle-band.jpg";
constexpr int kRecordWorkMode = 0;
// The monitor's transport height before any skin changes it.
constexpr LONG kInitialTransportHeight = kNormalMonitorMargins.bottom;

// The columns are the skin key, the control's id, its kind, its flags and the command the main
// frame gets in its place. A 0 in the last column leaves the work to the switch in OnCmdMsg, while
// ctrl_stop, for one, is sent on as 33221. The row with the empty name ends each loop over the
// table, so it has to stay last.
const DururControlEntry kTable[] = {
    {"ctrl_scroll", ID_DURUR_SCROLL, DURUR_FADER, DURUR_PLAY_POSITION, 0},
    {"ctrl_enhanced", ID_DURUR_ENHANCED, DURUR_BUTTON, 0, 0},
    {"ctrl_enhanced_normal", ID_DURUR_ENHANCED_NORMAL, DURUR_BUTTON, 0, 0},
    {"ctrl_explorer", ID_DURUR_EXPLORER, DURUR_BUTTON, 0, 0},
    {"ctrl_explorer_arr", ID_DURUR_EXPLORER_ARRANGER, DURUR_BUTTON, 0, 0},
    {"ctrl_vollbild", ID_DURUR_FULLSCREEN, DURUR_BUTTON, 0, 0},
    {"ctrl_windpos1", ID_DURUR_JUMP_TO_START, DURUR_BUTTON, 0, 0},
    {"ctrl_windreverse", ID_DURUR_REWIND, DURUR_BUTTON, DURUR_WINDING, 0},
    {"ctrl_stop", ID_DURUR_STOP, DURUR_BUTTON, 0, 33221},
    {"ctrl_play", ID_DURUR_PLAY, DURUR_BUTTON, 0, 33220},
    {"ctrl_windforward", ID_DURUR_FORWARD, DURUR_BUTTON, DURUR_WINDING, 0},
    {"ctrl_record", ID_DURUR_RECORD, DURUR_BUTTON, 0, 0},
    {"ctrl_scissors", 34772, DURUR_BUTTON, 0, 33482},
    {"ctrl_scissorsmenu", 34773, DURUR_BUTTON, 0, 33489},
    {"ctrl_setinpoint", 34774, DURUR_BUTTON, 0, 33396},
    {"ctrl_takebutton", ID_DURUR_TAKE, DURUR_BUTTON, DURUR_TEXT_LABEL, 0},
    {"ctrl_takemenu", ID_DURUR_TAKE_MENU, DURUR_BUTTON, 0, 0},
    {"ctrl_setoutpoint", 34777, DURUR_BUTTON, 0, 33397},
    {"ctrl_jogstatus", ID_DURUR_JOG_STATUS, DURUR_BUTTON, DURUR_EXTENDED_ONLY, 0},
    {"ctrl_jog", ID_DURUR_JOG, DURUR_JOG, DURUR_EXTENDED_ONLY | DURUR_WINDING, 0},
    {"ctrl_shuttlestatus", ID_DURUR_SHUTTLE_STATUS, DURUR_BUTTON, DURUR_EXTENDED_ONLY, 0},
    {"ctrl_shuttle", ID_DURUR_SHUTTLE, DURUR_SHUTTLE, DURUR_EXTENDED_ONLY | DURUR_WINDING, 0},
    {"ctrl_smptestatic", ID_DURUR_TIME, DURUR_TEXT, DURUR_PLAY_POSITION, 0},
    {"ctrl_selreverse", ID_DURUR_SELECT_PREVIOUS, DURUR_BUTTON, 0, 0},
    {"ctrl_selforward", ID_DURUR_SELECT_NEXT, DURUR_BUTTON, 0, 0},
    {"ctrl_mute", ID_DURUR_MUTE, DURUR_BUTTON, 0, 34963},
    {"ctrl_overview", 34785, DURUR_BUTTON, 0, 33314},
    {"ctrl_file2arr_append", 34786, DURUR_BUTTON, DURUR_EXTENDED_ONLY | DURUR_NO_UPDATE_FORWARD, 34559},
    {"ctrl_file2arr_insert", 34787, DURUR_BUTTON, DURUR_EXTENDED_ONLY | DURUR_NO_UPDATE_FORWARD, 34560},
    {"ctrl_file2arr_insert_track", 34788, DURUR_BUTTON, DURUR_EXTENDED_ONLY | DURUR_NO_UPDATE_FORWARD, 34561},
    {"ctrl_file2arr_insert_range", 34789, DURUR_BUTTON, DURUR_EXTENDED_ONLY | DURUR_NO_UPDATE_FORWARD, 34562},
    {"ctrl_file2arr_replace", 34790, DURUR_BUTTON, DURUR_EXTENDED_ONLY | DURUR_NO_UPDATE_FORWARD, 34563},
    {"ctrl_file2arr_overwrite", 34791, DURUR_BUTTON, DURUR_EXTENDED_ONLY | DURUR_NO_UPDATE_FORWARD, 34564},
    {"ctrl_file2arr", ID_DURUR_FILE_TO_ARRANGEMENT_MENU, DURUR_BUTTON, DURUR_EXTENDED_ONLY, 0},
    {"", 0, 0, 0, 0},
};

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }
// Four zeros are the mark for a rectangle the skin does not give. This is narrower than the
// system's own emptiness test: a rectangle with a place but no width does not count as empty here.
bool IsEmptyRect(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
LONG RoundHalfAway(double v) { return static_cast<LONG>(v < 0 ? -std::lround(-v) : std::lround(v)); }

std::string Trim(const char* text) {
  std::string s(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

// Up to four integers separated by commas; how many were read.
int ReadIntegers(const std::string& text, LONG* values, int count) {
  // Values that are not read keep what the caller stored before, and the callers use that for
  // their defaults: "5,6" read into {0, 0, -1, -1} leaves the last two at -1. Reading stops at the
  // first thing that is neither a number nor the comma after one.
  int n = 0;
  const char* p = text.c_str();
  while (n < count && *p) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) break;
    values[n++] = static_cast<LONG>(v);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ',') break;
    ++p;
  }
  return n;
}

// The caller owns the picture it gets. An empty name, a file that cannot be opened and a picture
// that cannot be read all give null. The extension is compared in lower case, so ".JPG" takes the
// JPEG path too; any other name, or one without an extension, is read as a bitmap through CFile.
CDIB* LoadPicture(const std::string& name) {
  if (name.empty()) return nullptr;
  char path[1024] = {};
  GetPathInProgramFolder(path, name.c_str(), sizeof path);
  auto picture = std::make_unique<CDIB>();
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".jpg") {
    if (!picture->LoadJpegFile(path)) return nullptr;
    return picture.release();
  }
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return nullptr;
  if (!picture->ReadFromFile(&file)) return nullptr;
  return picture.release();
}

// A main window that is missing or is no MDI frame counts as having no active movie.
bool IsMovieWindowActive() {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  return frame && frame->MDIGetActive() != nullptr;
}

bool IsPreviewClass(uint32_t state) { return (state & 0x100000) != 0; }

// A skinned button shows any check state other than 0 pressed.
void SetButtonCheck(CCmdUI* ui, int state) {
  if (!ui || !ui->m_pOther) return;
  auto* button = dynamic_cast<VQ_UniButton*>(ui->m_pOther);
  // A control that is not a skinned button gets the plain check state from the framework.
  if (!button) {
    ui->SetCheck(state);
    return;
  }
  // A button held by the mouse stays pressed as it is.
  if (state != 0 && !button->IsPressed())
    button->SetChecked();
  else if (state == 0 && button->IsPressed() && ::GetCapture() != button->m_hWnd)
    button->SetUnchecked();
}

// The window is touched only when its visibility differs, since updates come again and again.
// IsWindowVisible also answers false while a parent is hidden, so in that case showing is asked
// for on each call.
void ShowItem(CCmdUI* ui, bool show) {
  if (!ui || !ui->m_pOther || !ui->m_pOther->m_hWnd) return;
  if ((ui->m_pOther->IsWindowVisible() != FALSE) != show) ui->m_pOther->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The menu's items, submenus included, breadth first: true when one has the id.
bool MenuHoldsItem(HMENU menu, UINT id) {
  std::deque<HMENU> queue{menu};
  while (!queue.empty()) {
    HMENU m = queue.front();
    queue.pop_front();
    const int count = ::GetMenuItemCount(m);
    for (int i = 0; i < count; ++i) {
      // An item that opens a submenu has no id of its own to compare, so its menu is queued and
      // the search goes on with the next item.
      if (HMENU sub = ::GetSubMenu(m, i)) {
        queue.push_back(sub);
        continue;
      }
      if (::GetMenuItemID(m, i) == id) return true;
    }
  }
  return false;
}

// The part of a string-table text between its line breaks (0 the first).
std::string TextPart(UINT id, int part) {
  std::string text;
  // With the text "a\nb\nc", part 0 gives "a" and part 2 gives "c". A missing string and a part
  // past the last line break both give an empty text.
  if (!JxLoadString(id, text)) return "";
  size_t start = 0;
  for (int i = 0; i < part; ++i) {
    const size_t next = text.find('\n', start);
    if (next == std::string::npos) return "";
    start = next + 1;
  }
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

const DururControlEntry* DururControlTable() { return kTable; }

// The answer is a reference to one value shared by each bar. Because the setting is read just
// once, a change of the choice has to write both, as ToggleExtended does.
bool& DururExtendedWanted() {
  // The stored choice, read once the settings are loaded (the first bar is
  // made after that).
  static bool wanted = ProgramSettings.TrakoExtended != 0;
  return wanted;
}

// The reference goes straight into the settings: OnCmdMsg stores a command here when it is chosen
// from the take menu, and the take button repeats it.
int32_t& DururLastTakeCommand() { return ProgramSettings.GetLastTrakoId; }

// ---- the mix-in

CNewDururWindowBase::CNewDururWindowBase() : shuttle(&TheTransportShuttle()) {
  skinCache.reserve(123);
}

CNewDururWindowBase::~CNewDururWindowBase() {
  // The position callback captured this object, so its subscription is given up first, before the
  // members it reaches are gone.
  positionWatch = events::Subscription();
  delete backgroundPicture;
}

const DururControlEntry* CNewDururWindowBase::GetControlTable() { return kTable; }

// Values are cached per section and key, and a key that was not found is cached as well. The
// fallback is not part of the entry, so two callers may ask for the same missing key with
// different fallbacks. Neither the file nor the layout size is in the cache key: a value once read
// is answered until its entry goes.
std::string CNewDururWindowBase::GetSkinValue(const std::string& key, const std::string& fallback) {
  std::string file, section;
  GetSkinFileAndSection(&file, &section);
  // The separator keeps section "ab" with key "c" apart from section "a" with key "bc".
  const std::string cacheKey = section + '\x01' + key;
  auto found = skinCache.find(cacheKey);
  if (found == skinCache.end()) {
    std::vector<std::string> keys;
    const int32_t design = SampleBase ? SampleBase->sb_LayoutSize : 0;
    // A key made for the present layout size wins over the plain one: with size 2,
    // "1280.ctrl_play" is tried before "ctrl_play". A null SampleBase counts as size 0, which has
    // no prefix.
    if (design == 2) keys.push_back("1280." + key);
    if (design == 1) keys.push_back("800." + key);
    keys.push_back(key);
    std::string result = kNoValue;
    for (const std::string& k : keys) {
      std::vector<char> text(2048, '\0');
      ::GetPrivateProfileString(section.c_str(), k.c_str(), kNoValue, text.data(), static_cast<DWORD>(text.size()),
                                file.c_str());
      // Trim cannot change kNoValue, which begins and ends with a character that is not blank, so
      // the comparison below still recognises a missing key.
      const std::string value = Trim(text.data());
      // A key present but empty counts as missing.
      if (value != kNoValue && !value.empty()) {
        result = value;
        break;
      }
    }
    found = skinCache.emplace(cacheKey, result).first;
  }
  return found->second == kNoValue ? fallback : found->second;
}

// The fallback serves a missing key alone. A text is read up to its first character that is not a
// digit, so "12px" gives 12, and since no sign is read, "-5" gives 0.
int CNewDururWindowBase::GetSkinInt(const std::string& key, int fallback) {
  const std::string value = GetSkinValue(key);
  if (value.empty()) return fallback;
  int result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    result = result * 10 + (c - '0');
  }
  return result;
}

// The skin writes left, top, width less one and height less one: "10,20,99,19" becomes left 10,
// top 20, right 110, bottom 40, which is 100 wide and 20 high. Four one-digit numbers with their
// commas take 7 characters, so a shorter text cannot be complete and gives the fallback.
RECT CNewDururWindowBase::GetSkinRect(const std::string& key, const RECT& fallback) {
  const std::string value = GetSkinValue(key);
  if (value.size() < 7) return fallback;
  // The fallback is put into the skin's own form first, so that a size the text leaves out comes
  // back as the fallback's size when 1 is added below.
  LONG v[4] = {fallback.left, fallback.top, fallback.right - fallback.left - 1, fallback.bottom - fallback.top - 1};
  ReadIntegers(value, v, 4);
  return RECT{v[0], v[1], v[0] + v[2] + 1, v[1] + v[3] + 1};
}

// Channels the text leaves out are 0 and the others are held within 0 to 255, so "300,20" gives
// red 255, green 20, blue 0. The fallback counts only when the key is missing.
COLORREF CNewDururWindowBase::GetSkinRGB(const std::string& key, COLORREF fallback) {
  const std::string value = GetSkinValue(key);
  if (value.empty()) return fallback;
  LONG v[3] = {0, 0, 0};
  ReadIntegers(value, v, 3);
  for (LONG& c : v) c = std::clamp<LONG>(c, 0, 255);
  return RGB(v[0], v[1], v[2]);
}

// The user's choice is kept while the record work mode suppresses it, so the extended bar is back
// when that mode ends.
bool CNewDururWindowBase::IsExtended() { return DururExtendedWanted() && view_shell::WorkMode() != kRecordWorkMode; }

// The bar's rectangle in the skin's design coordinates. The controls' rectangles are in the same
// coordinates, which is why Layout takes this left and top off theirs before it scales.
RECT CNewDururWindowBase::DesignRect() { return GetSkinRect(IsExtended() ? "durur_rect_extended" : "durur_rect"); }

// This goes through GetLayoutRect. A subclass whose GetLayoutRect asks for the height, as the
// monitor's does, has to override this method too, or the two would call each other without end.
LONG CNewDururWindowBase::GetTransportHeight() {
  RECT area, strip;
  GetLayoutRect(&area, &strip);
  return Height(area);
}

// The flag alone hides nothing: Layout turns it into the visibility of the controls, and
// PaintBackground and the update handlers read it as well.
void CNewDururWindowBase::SetShown(bool show) {
  if (show == shown) return;
  shown = show;
  Layout(nullptr);
}

// The area is what the design rectangle is stretched over; the strip is the room for controls
// aligned to the right or spread over the full width. By default both are the host's whole client
// area, or empty without a host window. Either pointer may be null here.
void CNewDururWindowBase::GetLayoutRect(RECT* area, RECT* strip) {
  RECT client{};
  if (CWnd* host = GetHostWindow(); host && host->m_hWnd) ::GetClientRect(host->m_hWnd, &client);
  if (area) *area = client;
  if (strip) *strip = client;
}

void CNewDururWindowBase::GetScrollRange(double* low, double* high) {
  *low = 0.0;
  *high = 1.0;
  // A running shuttle keeps the project it began with, so the range belongs to what is being moved
  // even if another project has become current meanwhile.
  ProjektInfo* project = shuttle->IsActive() ? shuttle->GetShuttleProject() : shuttle->GetProject();
  if (!project) return;
  double longest = 0;
  bool any = false;
  // The list ends at a node without a successor, which is not a track itself; the object list
  // below is tested the same way. The casts rely on the list node being the first member of both
  // records.
  for (MinNode* t = project->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    MinNode* first = track->si_PlayListEntryList.mlh_Head;
    if (!first || !first->mln_Succ) continue;
    any = true;
    const auto* object = reinterpret_cast<const PlayListEntry*>(first);
    // Just the first object of each track counts. With first objects of 48000 and 96000 samples on
    // two tracks the range is 0 to 96000. The end is turned into a double before the start is
    // taken off, so the difference cannot overflow.
    longest = std::max(longest, static_cast<double>(object->ple_EndSample) - object->ple_StartSample);
  }
  // A project without any object uses its own size. When the longest object has one sample or
  // less, high stays at 1, so that the range cannot become empty and FaderPositionOf has something
  // to divide by.
  if (!any)
    *high = project->pi_Size;
  else if (longest > 1.0)
    *high = longest;
}

// In a range of 0 to 48000, position 12000 lands at a quarter of kDururFaderRange. Positions
// outside the range stop at the fader's ends, and an empty range gives 0 in place of a division by
// zero.
int CNewDururWindowBase::FaderPositionOf(double position) {
  double low, high;
  GetScrollRange(&low, &high);
  if (high <= low) return 0;
  return std::clamp<int>(RoundHalfAway((position - low) / (high - low) * kDururFaderRange), 0, kDururFaderRange);
}

// FromHandlePermanent answers null for a window that no CWnd object is attached to, so callers get
// one of the program's own control objects or nothing, and no temporary wrapper.
CWnd* CNewDururWindowBase::GetControl(int32_t id) {
  CWnd* host = GetHostWindow();
  if (!host || !host->m_hWnd) return nullptr;
  HWND child = ::GetDlgItem(host->m_hWnd, id);
  return child ? CWnd::FromHandlePermanent(child) : nullptr;
}

// Null means that the id is not one of the bar's controls; OnCmdMsg and OnControlMessage decide by
// this whether a message concerns the bar.
const DururControlEntry* CNewDururWindowBase::EntryOf(int32_t id) {
  for (const DururControlEntry* e = GetControlTable(); e->name[0]; ++e)
    if (e->id == id) return e;
  return nullptr;
}

bool CNewDururWindowBase::CreateControls() {
  // A skin without this key has no bar at all, which counts as success with no control made.
  if (GetSkinValue("durur_rect").empty()) return true;
  CWnd* host = GetHostWindow();
  if (!host || !host->m_hWnd) return false;
  // The height is settled before any control exists, so the call to Layout at the end works with
  // the final room.
  UpdateHeight();
  delete backgroundPicture;
  backgroundPicture = nullptr;
  std::unique_ptr<CDIB> pictures[4];
  const char* keys[4] = {"filename_standard", "filename_down", "filename_disabled", "filename_highlighted"};
  for (int i = 0; i < 4; ++i) {
    pictures[i].reset(LoadPicture(GetSkinValue(keys[i])));
    // All four pictures are needed for the controls. If one after the first fails, the standard
    // picture is still kept, so PaintBackground can draw the bar though it has no controls.
    if (!pictures[i]) {
      if (i > 0) backgroundPicture = pictures[0].release();
      return false;
    }
  }
  // The bar keeps the standard picture for PaintBackground and frees it in its destructor; the
  // other three are freed when this call returns.
  backgroundPicture = pictures[0].release();
  const CDIB* const own[4] = {backgroundPicture, pictures[1].get(), pictures[2].get(), pictures[3].get()};
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | 0x100;
  for (const DururControlEntry* e = GetControlTable(); e->name[0]; ++e) {
    const std::string n = e->name;
    const RECT r = GetSkinRect(n);
    // A control the skin gives no place is not made. GetControl then answers null for it, and the
    // code that walks the table has to go on with the next entry.
    if (IsEmptyRect(r)) continue;
    const RECT inner = GetSkinRect(n + ".inner");
    // This is the control's part of the pictures. Without a ".dibrect" it is the control's own
    // design rectangle, which suits pictures that show the whole bar with its controls in place.
    const RECT s = GetSkinRect(n + ".dibrect", r);
    // The control's pictures: the bar's own, or the main frame's four. A
    // main frame picture that cannot be loaded leaves the control out.
    const CDIB* const* from = own;
    const CDIB* frame[4] = {};
    if (GetSkinInt(n + ".dibfrommf", 0) != 0) {
      if (!LoadMainFramePictures()) continue;
      for (int i = 0; i < 4; ++i) frame[i] = mainFramePictures[i].get();
      from = frame;
    }
    const CDIB* normal = from[0];
    const CDIB* pressed = from[1];
    const CDIB* disabled = from[2];
    const CDIB* highlighted = from[3];
    CWnd* made = nullptr;
    switch (e->kind) {
      case DURUR_BUTTON: {
        VQ_UniButton* button = (e->flags & DURUR_PLAY_POSITION)
                                   ? static_cast<VQ_UniButton*>(
                                         new CAutoDeleteControl<CControlIsPlayPositionDependant<VQ_UniButton>>())
                                   : new CAutoDeleteControl<VQ_UniButton>();
        // A control whose window could not be made is deleted here. One that was made is not kept
        // in any member: the bar finds it again by its id through GetControl.
        if (!button->Create("", kStyle, r, host, static_cast<UINT>(e->id))) {
          delete button;
          break;
        }
        // The button tells the host when the mouse is over it (for its tip).
        button->Init(e->id, normal, pressed, "", VQB_SEND_STATE_MESSAGES, nullptr, nullptr, disabled, s.left, s.top,
                     s.right, s.bottom, 0);
        button->SetHoverImage(highlighted, s.left, s.top, s.right, s.bottom);
        if (e->flags & DURUR_TEXT_LABEL) {
          button->SetTextColor(GetSkinRGB(n + ".normcolor", ::GetSysColor(COLOR_BTNTEXT)));
          button->SetPressedTextColor(GetSkinRGB(n + ".actcolor", ::GetSysColor(COLOR_HIGHLIGHTTEXT)), true);
          button->SetDisabledTextColor(GetSkinRGB(n + ".discolor", ::GetSysColor(COLOR_GRAYTEXT)));
          LOGFONT font{};
          std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", GetDisplayFontName());
          // A negative height asks Windows for the height of the characters, a positive one for
          // the height of the whole cell.
          font.lfHeight = -GetSkinInt(n + ".textheight", 12);
          font.lfQuality = 3;
          button->SetLogFont(&font);
        }
        made = button;
        break;
      }
      case DURUR_JOG:
      case DURUR_SHUTTLE: {
        CShuttleControl* band;
        // Both bands work on the bar's shuttle themselves, so they get the pointer before their
        // window exists and can receive input.
        if (e->kind == DURUR_JOG) {
          auto* jog = new CAutoDeleteControl<CDururJogControl>();
          jog->shuttle = shuttle;
          jog->SetBandBitmap(kJogBand, true);
          band = jog;
        } else {
          auto* knob = new CAutoDeleteControl<CDururShuttleControl>();
          knob->shuttle = shuttle;
          knob->SetBandBitmap(kShuttleBand, false);
          band = knob;
        }
        if (!band->Create("", kStyle, r, host, static_cast<UINT>(e->id))) {
          delete band;
          break;
        }
        if (!IsEmptyRect(inner)) band->SetBackgroundInfo(inner, r, normal);
        made = band;
        break;
      }
      case DURUR_FADER: {
        auto* fader = new CAutoDeleteControl<CControlIsPlayPositionDependant<CMyBigClickAreaThumbFader>>();
        if (!fader->Create("", kStyle, r, host, static_cast<UINT>(e->id))) {
          delete fader;
          break;
        }
        // With ".borders" in the skin the fader is set up with an area inside its rectangle;
        // without it the simple form takes the rectangle as a whole.
        const RECT borders = GetSkinRect(n + ".borders");
        if (!IsEmptyRect(borders))
          fader->InitWithArea(e->id, kDururFaderRange, 0, 0, host, normal, VQF_HORIZONTAL, s.left, s.top, s.right,
                              s.bottom, &borders);
        else
          fader->InitSimple(e->id, kDururFaderRange, 0, 0, host, normal, VQF_HORIZONTAL, s.left, s.top, s.right,
                            s.bottom);
        // The fader has no pressed or hover look as a button has, so the picture set is used
        // differently: the thumb is cut from the highlighted picture and the area's background
        // from the pressed one.
        const RECT thumb = GetSkinRect(n + ".thumb");
        fader->SetThumbImages(highlighted, &thumb, &thumb);
        fader->SetAreaCaps(5, 200);
        fader->SetAreaBackgroundImage(pressed, s.left, s.top, s.right, s.bottom);
        made = fader;
        break;
      }
      case DURUR_TEXT: {
        VQ_Static* text = (e->flags & DURUR_PLAY_POSITION)
                              ? static_cast<VQ_Static*>(
                                    new CAutoDeleteControl<CControlIsPlayPositionDependant<VQ_Static>>())
                              : new CAutoDeleteControl<VQ_Static>();
        if (!text->Create("", kStyle, r, host, static_cast<UINT>(e->id))) {
          delete text;
          break;
        }
        VQ_StaticInit init;
        init.commandId = e->id;
        init.fontHeight = GetSkinInt(n + ".textheight", 12);
        init.textColor = GetSkinRGB(n + ".textcolor", ::GetSysColor(COLOR_WINDOWTEXT));
        init.background = normal;
        init.left = s.left, init.top = s.top, init.right = s.right, init.bottom = s.bottom;
        init.notify = host;
        text->Init(init);
        LOGFONT font{};
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", GetDisplayFontName());
        font.lfHeight = -14;
        text->SetLogFont(&font);
        made = text;
        break;
      }
      default: break;
    }
    if (made) ++controlsMade;
  }
  tooltipShown = false;
  // The controls were created at their design places; this moves them to their scaled ones and
  // hides those that belong to the extended bar alone.
  Layout(nullptr);
  // The program shows a new position: the fader and the time display follow.
  if (controlsMade > 0)
    positionWatch = events::OnPositionShown().Subscribe([this](const PositionShown&) { RefreshPositionControls(); });
  // The result is true even if single controls could not be made; controlsMade tells how many
  // there are.
  return true;
}

// The four pictures are taken over together or not at all, so the first one being present stands
// for the whole set. After a failure nothing is kept, and the next control that wants them tries
// the files again.
bool CNewDururWindowBase::LoadMainFramePictures() {
  if (mainFramePictures[0]) return true;
  static const char* const kFramePictures[4] = {"Bitmaps/MainFrameBkg.bmp", "Bitmaps/MainFrameBkgU.bmp",
                                                "Bitmaps/MainFrameBkgS.bmp", "Bitmaps/MainFrameBkgH.bmp"};
  std::unique_ptr<CDIB> loaded[4];
  for (int i = 0; i < 4; ++i) {
    loaded[i].reset(LoadPicture(kFramePictures[i]));
    if (!loaded[i]) return false;
  }
  for (int i = 0; i < 4; ++i) mainFramePictures[i] = std::move(loaded[i]);
  return true;
}

// The fader and the time display are updated at once through the same path the framework's idle
// updates take, so that one set of handlers decides what they show.
void CNewDururWindowBase::RefreshPositionControls() {
  for (const DururControlEntry* e = GetControlTable(); e->name[0]; ++e) {
    if (!(e->flags & DURUR_PLAY_POSITION)) continue;
    CWnd* control = GetControl(e->id);
    // A control made without the position-dependent variant is passed over, and so is a missing
    // one, because the cast of a null pointer gives null.
    if (!dynamic_cast<IControlIsPlayPositionDependant*>(control)) continue;
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(e->id);
    ui.m_pOther = control;
    OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui);
  }
}

// With a null argument the whole bar is placed, otherwise just the control given. Steps further
// down replace what earlier ones computed: first the scaled place, then the right alignment, then
// the full width, and the last one the skin asks for wins.
void CNewDururWindowBase::Layout(CWnd* only) {
  CWnd* host = GetHostWindow();
  if (!host || !host->m_hWnd) return;
  RECT a, v;
  GetLayoutRect(&a, &v);
  const RECT d = DesignRect();
  // Both sizes are divisors below; a skin without a usable design rectangle leaves the controls
  // where they are.
  if (Width(d) <= 0 || Height(d) <= 0) return;
  const bool record = view_shell::WorkMode() == kRecordWorkMode;
  for (const DururControlEntry* e = GetControlTable(); e->name[0]; ++e) {
    CWnd* control = GetControl(e->id);
    if (!control || (only && only != control)) continue;
    const std::string n = e->name;
    const bool visible = shown && !((e->flags & DURUR_EXTENDED_ONLY) && !IsExtended());
    bool visibilityChanged = false;
    if ((control->IsWindowVisible() != FALSE) != visible) {
      control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
      visibilityChanged = true;
    }
    RECT r = GetSkinRect(n);
    // The offset is in design units and is added before the scaling, so it grows and shrinks with
    // the bar.
    const std::string offset = GetSkinValue(n + ".offset");
    if (!offset.empty()) {
      LONG o[2] = {0, 0};
      ReadIntegers(offset, o, 2);
      OffsetRect(&r, o[0], o[1]);
    }
    // With a design 400 wide that begins at 10, and an area 800 wide, sx is 2, and a control whose
    // left is 110 is placed 200 pixels from the area's left edge.
    const double sx = static_cast<double>(Width(a)) / Width(d);
    const double sy = static_cast<double>(Height(a)) / Height(d);
    RECT placed{RoundHalfAway(a.left + sx * (r.left - d.left)), RoundHalfAway(a.top + sy * (r.top - d.top)),
                RoundHalfAway(a.left + sx * (r.right - d.left)), RoundHalfAway(a.top + sy * (r.bottom - d.top))};
    // A strip at least as wide as the design keeps the right-aligned and full-width measures in
    // plain pixels. A narrower one scales them by vx, since they would overlap otherwise.
    const bool narrower = Width(v) < Width(d);
    const double vx = static_cast<double>(Width(v)) / Width(d);
    if (GetSkinInt(n + ".align_right", 0) != 0) {
      if (narrower) {
        placed.left = RoundHalfAway(v.left + vx * (r.left - d.left));
        placed.right = RoundHalfAway(v.left + vx * (r.right - d.left));
      } else {
        // The distance to the right edge stays as designed: with a design right of 400, a control
        // at 350 and a strip that ends at 600, the control goes to 550. The width is not scaled,
        // though top and bottom still are.
        placed.left = r.left + v.right - d.right;
        placed.right = placed.left + Width(r);
      }
    }
    // The record work mode may have insets of its own under the ".import" key; without them it
    // uses the common ones.
    std::string insets = record ? GetSkinValue(n + ".fullhoriz.import") : "";
    if (insets.empty()) insets = GetSkinValue(n + ".fullhoriz");
    if (!insets.empty()) {
      // The two numbers are distances from the strip's left and right edges: "20,30" in a strip
      // from 0 to 600 gives 20 to 570. If the strip is 200 wide and the design 400, the same
      // insets give 10 to 185.
      LONG lr[2] = {0, 0};
      ReadIntegers(insets, lr, 2);
      if (narrower) {
        placed.left = RoundHalfAway(v.left + vx * lr[0]);
        placed.right = RoundHalfAway(v.left + vx * (Width(d) - lr[1]));
      } else {
        placed.left = v.left + lr[0];
        placed.right = v.right - lr[1];
      }
    }
    RECT present;
    ::GetWindowRect(control->m_hWnd, &present);
    ::MapWindowPoints(nullptr, host->m_hWnd, reinterpret_cast<POINT*>(&present), 2);
    // A control already in place is not moved. One that moves is told not to redraw during the
    // move and is then invalidated without erasing, which keeps the bar from flickering when
    // Layout runs often.
    if (!EqualRect(&present, &placed)) {
      ::SetWindowPos(control->m_hWnd, nullptr, placed.left, placed.top, Width(placed), Height(placed),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      ::InvalidateRect(control->m_hWnd, nullptr, FALSE);
    } else if (visibilityChanged) {
      ::InvalidateRect(control->m_hWnd, nullptr, FALSE);
    }
  }
}

void CNewDururWindowBase::PaintBackground(HDC dc) {
  // In this case, as with "durur_transparent" below, nothing is drawn and the clipping stays as it
  // was, so the caller's own background covers the bar's area.
  if (!dc || GetSkinInt("durur_nobkgnd", 0) != 0 || !shown || !backgroundPicture) return;
  CWnd* host = GetHostWindow();
  if (!host || !host->m_hWnd) return;
  RECT a, v;
  GetLayoutRect(&a, &v);
  const RECT d = DesignRect();
  if (GetSkinInt("durur_transparent", 0) != 0) return;
  // The region is in the host's client pixels while a clip region is taken in device units, so the
  // dc has to have its origin at the corner of the host's client area. Visible controls are cut
  // out so that the picture is not painted over them. After the drawing the bar's area is excluded
  // from the dc, and whatever the caller paints next leaves it alone.
  HRGN region = ::CreateRectRgn(a.left, a.top, a.right, a.bottom);
  for (const DururControlEntry* e = GetControlTable(); e->name[0]; ++e) {
    CWnd* control = GetControl(e->id);
    if (!control || !control->IsWindowVisible()) continue;
    RECT r;
    ::GetWindowRect(control->m_hWnd, &r);
    ::MapWindowPoints(nullptr, host->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    HRGN cut = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    ::CombineRgn(region, region, cut, RGN_DIFF);
    ::DeleteObject(cut);
  }
  ::SelectClipRgn(dc, region);
  // A bottom-up picture counts its source rows from its bottom.
  const int pictureHeight = std::abs(backgroundPicture->GetHeight());
  // For a picture 300 rows high and a design rectangle with top 20 and height 80, the source
  // begins at row 200 counted from the bottom.
  backgroundPicture->StretchDraw(CDC::FromHandle(dc), a.left, a.top, Width(a), Height(a), d.left,
                                 pictureHeight - d.top - Height(d), Width(d), Height(d));
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(region);
  ::ExcludeClipRect(dc, a.left, a.top, a.right, a.bottom);
}

// The toggle starts from what the bar shows, not from the stored choice. The height has to be
// updated before Layout, which reads the bar's new area and design rectangle.
void CNewDururWindowBase::ToggleExtended() {
  DururExtendedWanted() = !IsExtended();
  ProgramSettings.TrakoExtended = DururExtendedWanted() ? 1 : 0;
  UpdateHeight();
  Layout(nullptr);
  if (CWnd* host = GetHostWindow(); host && host->m_hWnd) ::InvalidateRect(host->m_hWnd, nullptr, TRUE);
}

bool CNewDururWindowBase::CanOperate() { return shuttle->CanOperate(); }

bool CNewDururWindowBase::PreTranslateMessage(MSG*) { return false; }

// ---- commands and their states

bool CNewDururWindowBase::RouteToMainFrame(UINT id, int code, void* extra) {
  CWnd* main = AfxGetMainWnd();
  // When the host is the main window itself, nothing is sent, since the command could come
  // straight back to this bar.
  if (!main || main == GetHostWindow()) return false;
  return main->OnCmdMsg(id, code, extra, nullptr) != FALSE;
}

bool CNewDururWindowBase::FindInTakeMenu(UINT id) {
  // The menu is loaded from the resources just for the search and destroyed again, so no open menu
  // is touched. OnCmdMsg asks this for ids that are not in the control table.
  HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MONITOR_TAKE_MENU));
  if (!menu) return false;
  const bool found = MenuHoldsItem(menu, id);
  ::DestroyMenu(menu);
  return found;
}

// For an update, extra is the CCmdUI; for a command the handlers do without it. An update first
// settles the visibility and the winding tip, then goes on like a command: to the main frame if
// the entry has a command of its own, to the take menu's route, or to the switch below. False
// leaves the message to the caller.
bool CNewDururWindowBase::OnCmdMsg(UINT id, int code, void* extra) {
  CCmdUI* ui = code == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(extra) : nullptr;
  if (code == CN_UPDATE_COMMAND_UI && !ui) return false;
  const DururControlEntry* entry = EntryOf(static_cast<int32_t>(id));
  if (ui && entry) {
    // The skin's number is a set of bits. 1 hides the control while the shuttle repositions, and 2
    // shows it just then, with 1 winning if both are set; 4 asks for bit 4 of the layout mask, 16
    // hides it at layout size 1 and 32 in the record work mode. So 33 hides it while repositioning
    // and in the record work mode. With none of these bits, visibility is left to Layout and the
    // handlers.
    const int rules = GetSkinInt(std::string(entry->name) + ".hideshow", 0);
    if (rules & (1 | 2 | 4 | 16 | 32)) {
      const bool repositioning = shuttle->IsRepositioning();
      bool v = shown;
      if ((rules & (1 | 2)) && v) v = (rules & 1) ? !repositioning : repositioning;
      if ((rules & 4) && v) v = (GetCurrentLayoutMask() & 4) != 0;
      if ((rules & 16) && v) v = !(SampleBase && SampleBase->sb_LayoutSize == 1);
      if (rules & 32) v = v && view_shell::WorkMode() != kRecordWorkMode;
      v = v && shown && (!(entry->flags & DURUR_EXTENDED_ONLY) || IsExtended());
      ShowItem(ui, v);
    }
  }
  if (ui && entry) {
    CWnd* window = ui->m_pOther;
    // The tip belongs to a control that has the mouse captured with the left button down. For
    // every other entry this is false, so ShowWindingTooltip is also called with false while a
    // neighbour is held.
    const bool held = window && window->m_hWnd && ::GetCapture() == window->m_hWnd &&
                      (entry->flags & DURUR_WINDING) && ::GetKeyState(VK_LBUTTON) < 0;
    ShowWindingTooltip(held, entry, window);
  }
  if (entry && entry->command != 0) {
    if (!(ui && (entry->flags & DURUR_NO_UPDATE_FORWARD))) {
      if (ui) {
        // The main frame has to see its own command's id in the CCmdUI. The bar's id is put back
        // afterwards because the caller goes on using the same object.
        const UINT own = ui->m_nID;
        ui->m_nID = static_cast<UINT>(entry->command);
        RouteToMainFrame(static_cast<UINT>(entry->command), code, ui);
        ui->m_nID = own;
      } else {
        RouteToMainFrame(static_cast<UINT>(entry->command), code, extra);
      }
      // The message counts as handled whatever the main frame answered, so the caller does not
      // look for another handler.
      return true;
    }
  } else if (!entry && FindInTakeMenu(id)) {
    if (!ui) DururLastTakeCommand() = static_cast<int32_t>(id);
    return RouteToMainFrame(id, code, extra);
  }
  if (!entry) return false;
  // The bar's own handlers.
  switch (id) {
    case ID_DURUR_ENHANCED:
    case ID_DURUR_ENHANCED_NORMAL:
      if (ui) OnUpdateEnhanced(ui);
      else ToggleExtended();
      return true;
    // A command does nothing here: the two bands move the shuttle themselves.
    case ID_DURUR_JOG:
    case ID_DURUR_SHUTTLE:
      if (ui) OnUpdateShuttleControls(ui);
      return true;
    case ID_DURUR_JOG_STATUS:
      if (ui) OnUpdateJogStatus(ui);
      return true;
    case ID_DURUR_SHUTTLE_STATUS:
      if (ui) OnUpdateShuttleStatus(ui);
      return true;
    // A click does nothing here, since these buttons work by press and release, which reach the
    // shuttle through OnControlMessage.
    case ID_DURUR_REWIND:
    case ID_DURUR_FORWARD:
      if (ui) id == ID_DURUR_REWIND ? OnUpdateRewind(ui) : OnUpdateForward(ui);
      return true;
    case ID_DURUR_RECORD:
      if (ui) ui->Enable(shell::GetActiveProjekt() != nullptr);
      else OnRecord();
      return true;
    case ID_DURUR_JUMP_TO_START:
      if (ui) OnUpdateJumpToStart(ui);
      else OnJumpToStart();
      return true;
    case ID_DURUR_SCROLL:
      if (ui) OnUpdateScroll(ui);
      return true;
    case ID_DURUR_TAKE:
      if (ui) OnUpdateTake(ui);
      else OnTake();
      return true;
    case ID_DURUR_TAKE_MENU:
      if (ui) OnUpdateTakeMenu(ui);
      else OnTakeMenu();
      return true;
    case ID_DURUR_TIME:
      if (ui) OnUpdateTimeDisplay(ui);
      return true;
    case ID_DURUR_SELECT_PREVIOUS:
    case ID_DURUR_SELECT_NEXT:
      if (id == ID_DURUR_SELECT_NEXT)
        ui ? OnUpdateSelectNext(ui) : OnSelectNext();
      else
        ui ? OnUpdateSelectPrevious(ui) : OnSelectPrevious();
      return true;
    case ID_DURUR_FULLSCREEN:
      if (ui) OnUpdateFullScreen(ui);
      else OnFullScreen();
      return true;
    case ID_DURUR_FILE_TO_ARRANGEMENT_MENU:
      if (ui) OnUpdateFileToArrangementMenu(ui);
      else OnFileToArrangementMenu();
      return true;
    case ID_DURUR_EXPLORER:
    case ID_DURUR_EXPLORER_ARRANGER:
      if (ui) OnUpdateExplorer(ui);
      else OnExplorer();
      return true;
    default:
      // What arrives here are updates of entries that carry a command but are flagged not to
      // forward their updates. Their clicks were already sent to the main frame above.
      if (ui && id >= ID_DURUR_FILE_TO_ARRANGEMENT_FIRST && id <= ID_DURUR_FILE_TO_ARRANGEMENT_LAST) {
        OnUpdateFileToArrangement(ui);
        return true;
      }
      return false;
  }
}

void CNewDururWindowBase::ShowWindingTooltip(bool show, const DururControlEntry*, CWnd*) {
  // The storyboard interface shows no speed tip.
  if (show && !(ProgramSettings.Flags2 & FLAGS2_STORYBOARD)) {
    std::string text;
    const int32_t control = shuttle->IsActive() ? shuttle->activeControl : SHUTTLE_CONTROL_NONE;
    ProjektInfo* project = shuttle->GetShuttleProject();
    if (control == SHUTTLE_CONTROL_KNOB || control == SHUTTLE_CONTROL_REWIND ||
        control == SHUTTLE_CONTROL_FAST_FORWARD) {
      std::string format;
      if (JxLoadString(5278, format)) {
        char buffer[128] = {};
        // The text from the string table is the format itself, so it has to take exactly one
        // floating-point value; the one for the jog wheel below takes one string.
        std::snprintf(buffer, sizeof buffer, format.c_str(), shuttle->GetSpeed());
        text = buffer;
      }
    } else if (control == SHUTTLE_CONTROL_JOG && project) {
      std::string format;
      if (JxLoadString(5279, format)) {
        const ProjectTimeInfo info = GetProjektTimeInfo(project);
        char shift[kTimeTextSize] = {};
        // The offset is in seconds, and pi_Periods turns it into samples, the unit the formatter
        // is given.
        FormatPositionByTimeFormat(&info, static_cast<int32_t>(RoundHalfAway(shuttle->GetOffset() * project->pi_Periods)),
                                   shift, info.timeFormat == 6 ? 0 : 4, true);
        char buffer[192] = {};
        std::snprintf(buffer, sizeof buffer, format.c_str(), shift);
        text = buffer;
      }
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The counter goes back to 0 with each change. The first look at a new state makes it 1, the
    // second finds 1 and shows the tip, and later looks find more and leave the tip standing. So
    // no tip appears while the mouse or the speed is still changing.
    if (cursor.x != tooltipCursor.x || cursor.y != tooltipCursor.y || text != tooltipText) tooltipRepeat = 0;
    // The tip comes on the second look at an unchanged cursor and text.
    if (tooltipRepeat++ == 1) {
      if (tooltipShown) HideTip();
      tooltipShown = !text.empty();
      if (tooltipShown) ShowTip(text, POINT{cursor.x + 12, cursor.y + 20});
    }
    tooltipCursor = cursor;
    tooltipText = text;
    return;
  }
  // A call with show false is not enough to hide the tip, because the updates of the other
  // controls bring one while the winding control is held. The left button has to be up as well.
  if (tooltipShown && ::GetKeyState(VK_LBUTTON) >= 0) {
    HideTip();
    tooltipShown = false;
    tooltipText.clear();
    tooltipRepeat = 0;
  }
}

void CNewDururWindowBase::OnUpdateEnhanced(CCmdUI* ui) {
  ui->Enable(TRUE);
  const bool extended = IsExtended();
  // Two buttons share one toggle, and one of them shows at a time: this id's button stands for the
  // extended bar, the other for the normal one.
  bool show = shown && (ui->m_nID == ID_DURUR_ENHANCED ? extended : !extended);
  // The record work mode has no extended bar, and the full-screen button
  // stands in the extended bar button's place: the button that would open
  // the extended bar gives way where the two meet, so that the button the
  // user sees is the one clicked.
  if (show && ui->m_nID == ID_DURUR_ENHANCED_NORMAL && view_shell::WorkMode() == kRecordWorkMode &&
      GetControl(ID_DURUR_FULLSCREEN)) {
    const RECT place = GetSkinRect("ctrl_enhanced"), own = GetSkinRect("ctrl_enhanced_normal");
    RECT common;
    if (::IntersectRect(&common, &place, &own)) show = false;
  }
  ShowItem(ui, show);
}

void CNewDururWindowBase::OnUpdateShuttleControls(CCmdUI* ui) { ui->Enable(CanOperate()); }

void CNewDururWindowBase::OnUpdateJogStatus(CCmdUI* ui) {
  ui->Enable(CanOperate());
  SetButtonCheck(ui, shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_JOG ? 2 : 0);
}

void CNewDururWindowBase::OnUpdateShuttleStatus(CCmdUI* ui) {
  ui->Enable(CanOperate());
  // The recorder bars use the knob's value for their wind, so this button can show pressed for
  // them too.
  SetButtonCheck(ui, shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_KNOB ? 2 : 0);
}

void CNewDururWindowBase::OnRewindDown() { shuttle->PressWindButton(true); }
void CNewDururWindowBase::OnRewindUp() { shuttle->ReleaseWindButton(true); }
void CNewDururWindowBase::OnForwardDown() { shuttle->PressWindButton(false); }
void CNewDururWindowBase::OnForwardUp() { shuttle->ReleaseWindButton(false); }

void CNewDururWindowBase::OnUpdateRewind(CCmdUI* ui) {
  ui->Enable(CanOperate());
  SetButtonCheck(ui, shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_REWIND ? 2 : 0);
}

void CNewDururWindowBase::OnUpdateForward(CCmdUI* ui) {
  ui->Enable(CanOperate());
  SetButtonCheck(ui, shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_FAST_FORWARD ? 2 : 0);
}

void CNewDururWindowBase::OnUpdateJumpToStart(CCmdUI* ui) { ui->Enable(CanOperate()); }

void CNewDururWindowBase::OnSelectPrevious() { SelectNeighbourObject(false, nullptr); }
void CNewDururWindowBase::OnUpdateSelectPrevious(CCmdUI* ui) { SelectNeighbourObject(false, ui); }
void CNewDururWindowBase::OnSelectNext() { SelectNeighbourObject(true, nullptr); }
void CNewDururWindowBase::OnUpdateSelectNext(CCmdUI* ui) { SelectNeighbourObject(true, ui); }

void CNewDururWindowBase::OnExplorer() { HandlePreviewRequest(0, nullptr); }

void CNewDururWindowBase::OnRecord() {
  if (ProjektInfo* project = shell::GetActiveProjekt()) TransportStopPreviewToNone(project);
}

void CNewDururWindowBase::OnJumpToStart() {
  // The jump is a whole shuttle of its own: whichever control was winding lets go, one position is
  // set, and the shuttle ends. If none can begin, nothing is moved.
  shuttle->EndActiveControl();
  shuttle->shiftHeld = false;
  if (!shuttle->BeginShuttle()) return;
  const double saved = shuttle->GetSpeed();
  // At speed and offset 0 nothing but the position set below moves the project. The old speed is
  // put back before the end, so the next shuttle finds it as it was.
  shuttle->SetSpeed(0);
  shuttle->SetOffset(0);
  shuttle->SetPosition(0);
  shuttle->SetSpeed(saved);
  shuttle->EndShuttle();
}

// True means that the message was the fader's, even when no shuttle could begin. Together with
// OnScrollMove and OnScrollEndDrag this keeps one shuttle running for the length of a drag.
bool CNewDururWindowBase::OnScrollBeginDrag(UINT id) {
  if (id != ID_DURUR_SCROLL) return false;
  auto* fader = dynamic_cast<VQ_Fader*>(GetControl(ID_DURUR_SCROLL));
  if (!fader) return true;
  shuttle->EndActiveControl();
  if (shuttle->BeginShuttle()) {
    shuttle->savedSpeed = shuttle->GetSpeed();
    // At speed 0 the project follows the fader's positions and does not run on by itself between
    // two moves; OnScrollEndDrag brings the saved speed back.
    shuttle->SetSpeed(0);
    shuttle->activeControl = SHUTTLE_CONTROL_FADER;
  }
  fader->SetPos(FaderPositionOf(shuttle->GetCurrentPosition()), false, true);
  return true;
}

bool CNewDururWindowBase::OnScrollMove(UINT id, int value) {
  if (id != ID_DURUR_SCROLL) return false;
  // If the shuttle could not begin or another control has taken it over, the moves are swallowed
  // without effect.
  if (!shuttle->IsActive() || shuttle->activeControl != SHUTTLE_CONTROL_FADER) return true;
  double low, high;
  GetScrollRange(&low, &high);
  // 0.00003125 is 1/32000: in a range of 0 to 96000 the value 16000 gives 48000. This reverses
  // FaderPositionOf only as long as kDururFaderRange is 32000, so the two have to change together.
  shuttle->SetPosition(low + (high - low) * 0.00003125 * value);
  return true;
}

bool CNewDururWindowBase::OnScrollEndDrag(UINT id) {
  if (id != ID_DURUR_SCROLL) return false;
  if (auto* fader = dynamic_cast<VQ_Fader*>(GetControl(ID_DURUR_SCROLL)))
    fader->SetPos(FaderPositionOf(shuttle->GetCurrentPosition()), false, true);
  // If another control took over during the drag, its shuttle and its speed are left alone.
  if (shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_FADER) {
    shuttle->SetSpeed(shuttle->savedSpeed);
    shuttle->EndShuttle();
    shuttle->activeControl = SHUTTLE_CONTROL_NONE;
  }
  return true;
}

void CNewDururWindowBase::OnUpdateScroll(CCmdUI* ui) {
  const bool can = CanOperate();
  ui->Enable(can);
  if (!can) return;
  auto* fader = dynamic_cast<VQ_Fader*>(ui->m_pOther);
  if (!fader) return;
  // While the user drags the fader, its thumb is not set from here, or the update would pull it
  // from under the mouse.
  if (!(shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_FADER)) {
    const int at = FaderPositionOf(shuttle->GetCurrentPosition());
    if (at != fader->GetPos()) fader->SetPos(at, false, true);
  }
  // Equal marks of 0 mean no highlighted range. They stay so without a preview, and also when the
  // in and out points span the whole file.
  int markIn = 0, markOut = 0;
  ProjektInfo* preview = GetPreviewProject();
  if (IsPreviewClass(GetPreviewState()) && preview) {
    const int32_t in = GetPreviewInPoint(preview), out = GetPreviewOutPoint(preview);
    if (!(in == 0 && out == preview->pi_Size)) {
      markIn = FaderPositionOf(in);
      markOut = FaderPositionOf(out);
    }
  }
  fader->SetHighlightRange(markIn, markOut, true);
}

// The last take command is sent to the host as a menu choice would be, so it runs through the
// host's usual routing and need not be known here.
void CNewDururWindowBase::OnTake() {
  if (CWnd* host = GetHostWindow(); host && host->m_hWnd)
    host->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(DururLastTakeCommand()), 0), 0);
}

void CNewDururWindowBase::OnUpdateTake(CCmdUI* ui) {
  const UINT command = static_cast<UINT>(DururLastTakeCommand());
  // The button's label is the third line of the command's string; a string without one leaves the
  // button blank.
  const std::string label = TextPart(command, 2);
  if (auto* button = dynamic_cast<VQ_UniButton*>(ui->m_pOther)) {
    // The text is set only when it changed, which spares a repaint at each update.
    if (label != button->GetCaption()) button->SetWindowText(label.c_str());
  } else if (ui->m_pOther) {
    ui->SetText(label.c_str());
  }
  CWnd* host = GetHostWindow();
  if (!host) return;
  const UINT own = ui->m_nID;
  // The button is enabled or disabled as its present command would be, so the CCmdUI carries that
  // command's id for the call and gets its own back afterwards.
  ui->m_nID = command;
  host->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, ui, nullptr);
  ui->m_nID = own;
}

void CNewDururWindowBase::OnTakeMenu() {
  // A preview still waiting is confirmed first, so that the test below sees it as the current one.
  ConfirmPendingPreview();
  if (!IsPreviewClass(GetPreviewState()) || !GetPreviewProject()) return;
  HandlePreviewRequest(3, nullptr);
  // The state is read again because the request just made may have changed it. The menu opens only
  // if a preview is left that is not running.
  const uint32_t state = GetPreviewState();
  if (state == PREVIEW_STATE_NONE || state == PREVIEW_STATE_ARRANGER_PLAYBACK ||
      state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING || state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING)
    return;
  CWnd* host = GetHostWindow();
  CWnd* button = GetControl(ID_DURUR_TAKE_MENU);
  if (!host || !button) return;
  HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MONITOR_TAKE_MENU));
  if (!menu) return;
  // The popup is the resource's first submenu, or the menu itself if it has none. No command is
  // returned by the call that tracks it: the choice arrives at the host as WM_COMMAND. Destroying
  // the menu destroys its submenus with it.
  HMENU popup = ::GetSubMenu(menu, 0) ? ::GetSubMenu(menu, 0) : menu;
  RECT r;
  ::GetWindowRect(button->m_hWnd, &r);
  ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, 0, host->m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

void CNewDururWindowBase::OnUpdateTakeMenu(CCmdUI* ui) {
  // A pending preview is enough even though it has no project yet, because OnTakeMenu confirms it
  // before it asks for the project.
  ui->Enable(GetPreviewState() == PREVIEW_STATE_PREVIEW_PENDING || GetPreviewProject() != nullptr);
}

void CNewDururWindowBase::OnUpdateTimeDisplay(CCmdUI* ui) {
  // The shuttle's project comes first, which may be a previewed file; the active movie stands in
  // when there is none. If the transport cannot operate, the display is emptied.
  ProjektInfo* project = shuttle->GetProject();
  if (!project) project = shell::GetActiveProjekt();
  std::string text;
  if (project && CanOperate()) {
    const ProjectTimeInfo info = GetProjektTimeInfo(project);
    char buffer[kTimeTextSize] = {};
    // A movie without a start marker yet answers a position before its start.
    const double at = std::max(0.0, shuttle->GetCurrentPosition());
    FormatPositionByTimeFormat(&info, static_cast<int32_t>(RoundHalfAway(at)), buffer, info.timeFormat == 6 ? 0 : 4,
                               true);
    text = buffer;
  }
  if (auto* display = dynamic_cast<VQ_Static*>(ui->m_pOther)) {
    if (text != display->GetText()) display->SetText(text.c_str());
  } else {
    ui->SetText(text.c_str());
  }
}

void CNewDururWindowBase::OnUpdateFullScreen(CCmdUI* ui) {
  ui->Enable(TRUE);
  CWnd* button = GetControl(ID_DURUR_FULLSCREEN);
  if (!button || !button->m_hWnd) return;
  if (view_shell::WorkMode() != kRecordWorkMode) {
    // This brings the button back to the skin's place after the record work mode has moved it.
    Layout(button);
    return;
  }
  // The record work mode has no extended bar: the button stands in the
  // extended bar button's place.
  CWnd* host = GetHostWindow();
  // The button is moved to where the other one stands now, hidden or not, so it follows each
  // Layout. Without that button in the skin it keeps its own place.
  CWnd* enhanced = GetControl(ID_DURUR_ENHANCED);
  if (!host || !host->m_hWnd || !enhanced || !enhanced->m_hWnd) return;
  RECT place, present;
  ::GetWindowRect(enhanced->m_hWnd, &place);
  ::MapWindowPoints(nullptr, host->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  ::GetWindowRect(button->m_hWnd, &present);
  ::MapWindowPoints(nullptr, host->m_hWnd, reinterpret_cast<POINT*>(&present), 2);
  if (!EqualRect(&present, &place))
    ::SetWindowPos(button->m_hWnd, nullptr, place.left, place.top, Width(place), Height(place),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNewDururWindowBase::OnUpdateExplorer(CCmdUI* ui) {
  ui->Enable(IsMovieWindowActive());
  const uint32_t state = GetPreviewState();
  const bool arranger = state == PREVIEW_STATE_NONE || state == PREVIEW_STATE_ARRANGER_PLAYBACK;
  // Two explorer buttons share one place in the bar's logic: the arranger's shows while no preview
  // is in use or the arrangement plays, the other one in the remaining states.
  ShowItem(ui, shown && (ui->m_nID == ID_DURUR_EXPLORER_ARRANGER ? arranger : !arranger));
}

void CNewDururWindowBase::OnUpdateFileToArrangement(CCmdUI* ui) {
  ui->Enable(IsMovieWindowActive());
  if (!IsExtended()) {
    ShowItem(ui, false);
    return;
  }
  // Only the button of the current insert mode shows.
  const DururControlEntry* entry = EntryOf(static_cast<int32_t>(ui->m_nID));
  // A button stands for the insert mode its command maps to, so changing the mode swaps the
  // visible button at the next update.
  ShowItem(ui, shown && entry && CommandToAddFileMode(static_cast<UINT>(entry->command)) == GetInsertMode());
}

void CNewDururWindowBase::OnUpdateFileToArrangementMenu(CCmdUI* ui) { ui->Enable(IsMovieWindowActive()); }

// ---- the monitor's bar

CNewDururWindowCGraph::CNewDururWindowCGraph(CWnd* hostWindow, CGraphics* monitorWindow)
    : host(hostWindow), monitor(monitorWindow) {}

// A file set as the override replaces the default skin file. Both pointers have to be given.
void CNewDururWindowCGraph::GetSkinFileAndSection(std::string* file, std::string* section) {
  *file = skinFileOverride.empty() ? GetDefaultConfigFilePath(kSkinLayoutConfigSelector) : skinFileOverride;
  *section = "NEWTRAKO:CGRAPH";
}

bool CNewDururWindowCGraph::CreateControls() {
  const bool made = CNewDururWindowBase::CreateControls();
  // The controls show their states at once, not only from the next idle time.
  if (made && host && host->m_hWnd && HasControls()) host->UpdateDialogControls(host, FALSE);
  return made;
}

bool CNewDururWindowCGraph::WantsLateCreation() { return GetSkinInt("late_creation", 0) != 0; }

LONG CNewDururWindowCGraph::GetTransportHeight() {
  const LONG present = GetMonitorGeometry().bottom;
  // With a fixed bar the present margin is the answer, and TakeMargin leaves it unchanged.
  if (GetSkinInt("durur_rect_fixed", 0) != 0) return present;
  // The monitor's transport height at the interface's scale.
  float sx = 1.0f, sy = 1.0f;
  view_shell::LayoutScaleFactors(&sx, &sy);
  const LONG scaled = static_cast<LONG>(kInitialTransportHeight * sy + 0.5f);
  LONG h = GetSkinInt("height_normal", kInitialTransportHeight);
  // At a vertical scale of 1.5 half of the initial height is added to the skin's normal height; a
  // scale of 1 or less adds nothing.
  if (scaled > kInitialTransportHeight) h += scaled - kInitialTransportHeight;
  // The skin's extended height is taken as it stands, without the growth above; the scaled normal
  // height serves when the key is missing. The offset comes on top in both cases.
  if (IsExtended()) h = GetSkinInt("height_extended", h);
  return h + GetSkinInt("height_offset", 10);
}

// The monitor's lower margin becomes the bar's height; a skin that fixes the
// bar's room keeps it, and a maximized monitor lays its picture out at once.
// True when a restored monitor is left to take the change, by `grow` pixels.
bool CNewDururWindowCGraph::TakeMargin(LONG* grow) {
  if (GetSkinInt("durur_rect_fixed", 0) != 0) return false;
  MonitorGeometry& g = GetMonitorGeometry();
  const LONG height = GetTransportHeight();
  // A change is taken once: after the margin is stored, a second call finds no difference and
  // answers false. So whichever of FitMarginBeforeLayout and UpdateHeight runs first deals with
  // it.
  if (height <= 0 || g.bottom == height) return false;
  *grow = height - g.bottom;
  // The geometry is shared, and the new margin has to be in it before the monitor lays itself out.
  // Going from 60 to 90 gives a grow of 30, going back gives -30.
  g.bottom = height;
  if (monitor && monitor->IsMaximized()) {
    monitor->RefreshMaximizedLayout();
    return false;
  }
  return monitor && monitor->m_hWnd;
}

void CNewDururWindowCGraph::FitMarginBeforeLayout() {
  LONG grow = 0;
  if (!TakeMargin(&grow)) return;
  // The picture takes the room the margin leaves in the window as it is;
  // the layout then places the window.
  RECT client;
  ::GetClientRect(monitor->m_hWnd, &client);
  ::SendMessage(monitor->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void CNewDururWindowCGraph::UpdateHeight() {
  LONG grow = 0;
  if (!TakeMargin(&grow)) return;
  const MonitorGeometry& g = GetMonitorGeometry();
  // The video keeps its size: the monitor grows or shrinks by the change.
  // In a layout the new size goes through it, so that the windows placed
  // against the monitor follow its lower edge rather than lie under it.
  // The picture size last asked for is asked again, so that a picture made
  // smaller for the extended bar takes its size back with the normal one.
  RECT place;
  if (GetMonitorLayoutRect(&place)) {
    SIZE video{g.videoWidth, g.videoHeight};
    if (auto* placed = dynamic_cast<CGraphicsLayoutWnd*>(monitor);
        placed && placed->m_wantedVideoSize.cx > 0 && placed->m_wantedVideoSize.cy > 0)
      video = placed->m_wantedVideoSize;
    SetMonitorVideoSize(video.cx, video.cy, false);
    return;
  }
  // Outside a layout the window's top left corner stays and its lower edge moves by the change, up
  // when grow is negative.
  RECT window;
  ::GetWindowRect(monitor->m_hWnd, &window);
  ::SetWindowPos(monitor->m_hWnd, nullptr, 0, 0, Width(window), Height(window) + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Unlike the base method, this one needs both pointers. A fixed rectangle in the skin settles
// everything; otherwise the bar is set into the transport margin at the bottom of the client area.
void CNewDururWindowCGraph::GetLayoutRect(RECT* area, RECT* strip) {
  const RECT fixed = GetSkinRect("durur_fixed");
  if (!IsEmptyRect(fixed)) {
    *area = *strip = fixed;
    return;
  }
  const RECT d = DesignRect();
  RECT c{};
  if (host && host->m_hWnd) ::GetClientRect(host->m_hWnd, &c);
  RECT v = c;
  // The strip first lies on the client's lower edge at the design's height and is then centred in
  // the margin. With a client bottom of 500, a design 60 high and a margin of 80, it starts as 440
  // to 500 and moves up by 10 to 430 to 490, which leaves 10 pixels above and below.
  v.top = c.bottom - Height(d);
  const LONG transport = GetTransportHeight();
  if (GetSkinInt("durur_rect_fixed", 0) != 0) {
    // The fixed bar is centred sideways too and keeps its design size, so Layout places its
    // controls unscaled unless the deflation below takes something off.
    OffsetRect(&v, (Width(c) - Width(d)) / 2, (Height(d) - transport) / 2);
    v.right = v.left + Width(d);
    v.bottom = v.top + Height(d);
    // In the skin's form for rectangles, 0,0,-1,-1 comes out as four zeros, so without the key
    // nothing is trimmed. The four results are the amounts taken off at each side.
    LONG m[4] = {0, 0, -1, -1};
    if (GetSkinValue("durur_rect_deflate").size() >= 7) ReadIntegers(GetSkinValue("durur_rect_deflate"), m, 4);
    const RECT deflate{m[0], m[1], m[0] + m[2] + 1, m[1] + m[3] + 1};
    v.left += deflate.left;
    v.top += deflate.top;
    v.right -= deflate.right;
    v.bottom -= deflate.bottom;
    *area = *strip = v;
    return;
  }
  OffsetRect(&v, 0, (Height(d) - transport) / 2);
  RECT a = v;
  if (Width(d) < Width(v)) {
    // A narrower design is centred at its own width: a design from 0 to 600 in a strip from 0 to
    // 800 gives 100 to 700.
    a.left = (v.left + v.right) / 2 - (d.left + d.right) / 2 + d.left;
    a.right = a.left + Width(d);
  } else if (Width(d) > Width(v)) {
    // A wider design is squeezed between the monitor's side margins by Layout's scaling, while the
    // strip keeps the whole width of the client area.
    const MonitorGeometry& g = GetMonitorGeometry();
    a.left = v.left + g.left;
    a.right = v.right - g.right;
  }
  *area = a;
  *strip = v;
}

// While a shuttle runs the keys stay with the controls and the shuttle's key
// handler. An arrow key goes to the movie's view; any other key message is
// offered to the main frame as if the movie window had it.
bool CNewDururWindowCGraph::PreTranslateMessage(MSG* msg) {
  if (!msg || shuttle->IsActive()) return false;
  if (msg->message == WM_KEYDOWN &&
      HandleArrangerKeyMessage(msg->message, msg->wParam, msg->lParam, shell::GetActiveProjekt()))
    return true;
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
  HWND movie = transport_shell::ActiveMovieWindow();
  if (!movie) return false;
  // The copy is changed and not the message itself, so that a key the main frame does not take
  // still goes to the window it was meant for.
  MSG copy = *msg;
  copy.hwnd = movie;
  return transport_shell::MainFramePreTranslate(&copy);
}

bool CNewDururWindowCGraph::OnToolTipNeedText(NMHDR* header) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  // The tool's id is a window handle only under this flag; other tools have no control to look up
  // here.
  if (!info || !(info->uFlags & TTF_IDISHWND)) return false;
  HWND tool = reinterpret_cast<HWND>(header->idFrom);
  if (!tool || !::IsWindow(tool)) return false;
  std::string status, tip;
  if (!TipText(static_cast<WORD>(::GetDlgCtrlID(tool)), &status, &tip) || tip.empty()) return false;
  view_shell::SetStatusText(status.c_str());
  info->lpszText = info->szText;
  // The system's tip gets an empty text, so it stays away when the styled tip below takes over. If
  // that cannot be shown, the text is filled in after all, cut to the structure's own buffer.
  info->szText[0] = '\0';
  CJXPirv_ToolTip* styled = transport_shell::StyledToolTip();
  HWND frame = transport_shell::MainFrameWindow();
  if (styled && styled->GetSafeHwnd() && frame) {
    // The styled tip is given the control's area in the main frame's coordinates, hence the
    // mapping from the screen to the frame.
    RECT area{};
    ::GetWindowRect(tool, &area);
    ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&area), 2);
    styled->SetToolText(tip.c_str(), 0, &area);
    if (styled->Show(0, nullptr, CJX_ToolTip::kShowPending)) return true;
  }
  std::snprintf(info->szText, sizeof info->szText, "%s", tip.c_str());
  return true;
}

void CNewDururWindowCGraph::ShowTip(const std::string& text, POINT at) {
  if (CJXPirv_ToolTip* tip = monitor ? monitor->GetToolTip() : nullptr) tip->ShowText(text.c_str(), &at, 0);
}

void CNewDururWindowCGraph::HideTip() {
  if (CJXPirv_ToolTip* tip = monitor ? monitor->GetToolTip() : nullptr) tip->Deactivate();
}

bool CNewDururWindowCGraph::KeysBelongToShuttle() { return shuttle->IsActive(); }

bool CNewDururWindowCGraph::TipText(int id, std::string* status, std::string* tip) {
  const DururControlEntry* entry = EntryOf(id);
  if (!entry || !GetControl(id)) return false;
  UINT command = static_cast<UINT>(entry->command);
  // An entry without a forwarded command is described by its own id, except the take button, which
  // describes the command it would repeat.
  if (command == 0) command = id == ID_DURUR_TAKE ? static_cast<UINT>(DururLastTakeCommand()) : static_cast<UINT>(id);
  // The command's prompt with its keyboard shortcut; the bare prompt while
  // the shell gives none.
  std::string text = view_shell::CommandText(command);
  if (text.empty() && !JxLoadString(command, text)) return false;
  // The first line is the status text and the second the tip; later lines, such as the take
  // button's label, are cut off. From "Cut the object\nCut\nC" the status is "Cut the object" and
  // the tip "Cut". A text of one line serves as both.
  const size_t cut = text.find('\n');
  *status = text.substr(0, cut);
  *tip = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  // Without a further line break find gives npos, and the minimum turns that into the size, where
  // erase removes nothing.
  tip->erase(std::min(tip->size(), tip->find('\n')));
  if (tip->empty()) *tip = *status;
  return !tip->empty();
}

void CNewDururWindowCGraph::OnFullScreen() {
  if (monitor) monitor->SetMaximized(!monitor->IsMaximized());
}

void CNewDururWindowCGraph::OnUpdateFullScreen(CCmdUI* ui) {
  CNewDururWindowBase::OnUpdateFullScreen(ui);
  if (monitor) SetButtonCheck(ui, monitor->IsMaximized() ? 2 : 0);
}

void CNewDururWindowCGraph::OnFileToArrangementMenu() {
  CWnd* button = GetControl(ID_DURUR_FILE_TO_ARRANGEMENT_MENU);
  if (!button || !button->m_hWnd) return;
  RECT r;
  ::GetWindowRect(button->m_hWnd, &r);
  transport_shell::OpenPopupMenu(kFileToArrangementMenu, r);
}

bool CNewDururWindowCGraph::OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      return header && header->code == TTN_NEEDTEXTA && OnToolTipNeedText(header);
    }
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      const UINT code = HIWORD(wParam);
      const DururControlEntry* entry = EntryOf(static_cast<int32_t>(id));
      // An id that is not in the table is left to the host, among them the commands of the take
      // menu.
      if (!entry) return false;
      if (id == ID_DURUR_REWIND || id == ID_DURUR_FORWARD) {
        const bool rewind = id == ID_DURUR_REWIND;
        // The wind runs from press to release, so the click that follows is swallowed with any
        // other notice from these two buttons; otherwise it would go on to the host.
        if (code == VQ_BN_PRESSED) rewind ? OnRewindDown() : OnForwardDown();
        else if (code == VQ_BN_RELEASED) rewind ? OnRewindUp() : OnForwardUp();
        return true;
      }
      if (code == BN_CLICKED) {
        // Code 0 is a plain command, not an update, and it counts as handled whatever OnCmdMsg
        // answers.
        OnCmdMsg(id, 0, nullptr);
        return true;
      }
      // The other buttons act on the click, so their press and release are taken without effect;
      // any remaining code goes to the host.
      return code == VQ_BN_PRESSED || code == VQ_BN_RELEASED;
    }
    // The three fader messages carry the control's id in wParam; the move also has the new fader
    // value in lParam.
    case VQ_MSG_FADER_DRAG_BEGIN: return OnScrollBeginDrag(static_cast<UINT>(wParam));
    case VQ_MSG_FADER_HPOS: return OnScrollMove(static_cast<UINT>(wParam), static_cast<int>(lParam));
    case VQ_MSG_FADER_DRAG_END: return OnScrollEndDrag(static_cast<UINT>(wParam));
    default: return false;
  }
}

ServiceSlot<TransportShellServices>& TransportShellServiceSlot() {
  // A static inside the function exists from the first call on, so other code may use the slot
  // during start-up, whatever the order in which files are initialised.
  static ServiceSlot<TransportShellServices> slot;
  return slot;
}

void InstallTransportWindowServices() {
  // The monitor is given a maker and not a bar, so it creates its bar when it needs one and owns
  // what it gets. The monitor is passed twice because it is both the window that holds the
  // controls and the one the bar resizes and maximizes.
  MonitorTransportServiceSlot().Update([](MonitorTransportServices& set) {
    set.makeTransportBar = [](CGraphics* monitor) -> MonitorTransportBar* {
      return new CNewDururWindowCGraph(monitor, monitor);
    };
  });
}
