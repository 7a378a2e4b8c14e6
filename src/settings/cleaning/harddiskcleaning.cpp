/*
 * Runs a four-page wizard that searches for files to delete, lists them with check boxes and
 * warnings, and removes the ticked ones from disk. Activating the search page starts m_cleaner,
 * whose callbacks are packed into EventData and brought to the UI thread by Carry. There Handle
 * fills the list, drives the progress bar and, once the search has finished, switches to the file
 * page or to the page that says nothing was found. The list belongs to the wizard although it sits
 * on the third page: that page's skin asks for an unknown control and the wizard, listening to the
 * page, makes it. A page must therefore be listened to before its skin is loaded. Continuing from
 * the file page deletes the ticked files instead of turning the page.
 */
#include "settings/cleaning/harddiskcleaning.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/thumbs/IconStrip.h"
#include "formats/import/ImportDialogs.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/requester/Requesters.h"
#include "online/statistics/UsageSession.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Threads.h"
#include "settings/cleaning/CleanupDialogs.h"

namespace {

// Brings a cleaner event over to the UI thread; WindowProc answers it before the base class sees
// it.
constexpr UINT kHdcEventMessage = WM_APP + 0x1C4;
constexpr int kHdcProgressId = 5398;
// The tip over a path that does not fit: the window class styles it is made
// with, and the room the check box takes before the path.
constexpr UINT kHdcToolTipClassStyle = 6147;
// Counts just for a line that has not yet recorded where its text starts; see OnItemHover.
constexpr int kHdcCheckImageRoom = 16;
constexpr const char* kHdcSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kHdcListTemplateFile = "jxgui4_0_hdcleaning.ini";
constexpr const char* kHdcListTemplate = "HDCleaningFileList";

CJXControlTemplateCacheEntry* HdcTemplates(const char* file) {
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, kHdcSkinFolder, sizeof folder);
  return GetControlTemplateCacheEntry(folder, file);
}

// The string resource is itself the format, so its conversion must take a char pointer. Text
// beyond 4095 characters is cut off.
std::string HdcFormat(UINT id, const char* value) {
  char text[4096] = {};
  std::snprintf(text, sizeof text, GetResString(id), value);
  return text;
}

// Here the resource's conversion must take a long, which is why the caller casts its count to long
// first.
std::string HdcFormat(UINT id, long value) {
  char text[4096] = {};
  std::snprintf(text, sizeof text, GetResString(id), value);
  return text;
}

// Check box images side by side: checked, unchecked, undetermined.
HBITMAP HdcCheckImages(int size) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen's DC: a bitmap made from the fresh memory DC would be monochrome.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size * 3, size);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  HBRUSH ground = ::CreateSolidBrush(RGB(28, 32, 42));
  HBRUSH frame = ::CreateSolidBrush(RGB(160, 166, 180));
  HBRUSH mark = ::CreateSolidBrush(RGB(232, 150, 40));
  for (int i = 0; i < 3; ++i) {
    RECT r{i * size, 0, (i + 1) * size, size};
    ::FillRect(dc, &r, ground);
    ::FrameRect(dc, &r, frame);
    // With size 13 the second image spans x 13 to 26 and its inner square x 16 to 23, which leaves
    // a 7 by 7 area for the mark.
    RECT inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    if (i == 0) ::FillRect(dc, &inner, mark);
    if (i == 2) {
      // A flat bar in the middle third: an inner square from y 3 to 10 gives 7 / 3 = 2, so the bar
      // runs from y 5 to 8.
      RECT half{inner.left, inner.top + (inner.bottom - inner.top) / 3, inner.right, inner.bottom - (inner.bottom - inner.top) / 3};
      ::FillRect(dc, &half, frame);
    }
  }
  ::DeleteObject(ground);
  ::DeleteObject(frame);
  ::DeleteObject(mark);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // The caller owns the bitmap. It was selected out of the memory DC above, as a bitmap still
  // selected into a DC cannot be put to other use.
  return bitmap;
}

}  // namespace

IMPLEMENT_DYNAMIC(CHardDiskCleaningDlg, CWizardDlg)

BEGIN_MESSAGE_MAP(CHardDiskCleaningDlg, CWizardDlg)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_NCLBUTTONDOWN()
ON_BN_CLICKED(5323, OnAdvanced)
ON_BN_CLICKED(5304, OnModeClicked)
ON_BN_CLICKED(5305, OnModeClicked)
ON_BN_CLICKED(5294, OnDetails)
ON_BN_CLICKED(kWizardNextId, OnContinue)
ON_BN_CLICKED(5344, OnStop)
ON_BN_CLICKED(5295, OnRefresh)
END_MESSAGE_MAP()

CHardDiskCleaningDlg::CHardDiskCleaningDlg(const WizardDescription& description, CWnd* parent)
    : CWizardDlg(description, parent) {
  // Starting values until the dialog opens; InitFolderLists then sets both members anew.
  m_settings.options = 0;
  m_settings.mode = kCleanSuperfluousFiles;
}

CHardDiskCleaningDlg::~CHardDiskCleaningDlg() {
  // The search ends before the pages and the list are taken down, so no late event finds them half
  // gone.
  m_cleaner.Stop();
  // The pages go while the wizard still hears their skins give back the list.
  DestroyPages();
  // A plain pointer to a page that DestroyPages has just removed, so ListPage must not follow it
  // any more.
  m_listPage = nullptr;
  m_cleaner.RemoveListener(this);
  // Both bitmaps are made in SetupFileList and owned by the wizard, not by the list that shows
  // them.
  if (m_checkImages) ::DeleteObject(m_checkImages);
  if (m_fileIcons) ::DeleteObject(m_fileIcons);
}

BOOL CHardDiskCleaningDlg::OnInitDialog() {
  // Carry compares the calling thread with this id, so it is set before the cleaner gets a
  // listener to call.
  m_uiThread = ::GetCurrentThreadId();
  m_cleaner.AddListener(this);
  // Mode and folders are filled in before the base class sets up the dialog, so whatever that call
  // reaches in this class finds them ready.
  InitFolderLists();
  const BOOL result = CWizardDlg::OnInitDialog();
  if (CWnd* caption = GetDlgItem(5831)) caption->SetWindowText(GetResString(5363));
  SetWindowText(GetResString(5363));
  InitPageTexts();
  InsetCommentBox();
  CreateProgressBar();
  // An older page skin that does not declare the list: it is made all the
  // same, with the wizard's own list template.
  if (!m_list) {
    CWnd* list = nullptr;
    int id = -1;
    // The object has to exist before its window. If the window cannot be made the object is
    // dropped again, because the other methods take a null m_list to mean that there is no list.
    if (CreateControlObject(kHDCFileListName, &list) &&
        !CreateControlWindow(kHDCFileListName, HdcTemplates(kHdcListTemplateFile), kHdcListTemplate, &id, &list))
      m_list.reset();
  }
  // Puts the mode chosen in InitFolderLists onto the radio buttons.
  UpdateData(FALSE);
  return result;
}

bool CHardDiskCleaningDlg::InitDialogSkin() {
  // The wizard and its pages keep their templates' look where no skin file is there.
  static const HDCControlName kNames[] = {{"IDC_TITLE_CAPTION", 5831}, {"IDC_HDC_PAGEFRAME", 5298},
                                          {"IDC_HDC_BACK", kWizardBackId}, {"IDC_HDC_NEXT", kWizardNextId},
                                          {"IDOK", IDOK},                  {"IDCANCEL", IDCANCEL}};
  // The names come before the skin is loaded, as the skin refers to the controls by them.
  NameHDCControls(this, kNames);
  if (LoadDialogSkin("CHardDiskCleaningDlg.ini", false, kHdcSkinFolder, true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");
  return true;
}

void CHardDiskCleaningDlg::InitFolderLists() {
  m_settings.chosenFiles.clear();
  m_settings.searchFolders.clear();
  m_settings.defaultFolders.clear();
  char exportFolder[MAX_PATH] = {};
  GetProgramFolder(kFolderExport, nullptr, exportFolder, MAX_PATH, 0);
  // An empty path means the export folder could not be found; the search then starts with no
  // folder at all.
  if (exportFolder[0]) m_settings.defaultFolders.push_back(exportFolder);
  m_settings.options = kHDCSearchSubfolders;
  m_settings.mode = kCleanSpecificFiles;
  // A copy, so that changing the folders to search leaves the defaults as they are.
  m_settings.searchFolders = m_settings.defaultFolders;
}

void CHardDiskCleaningDlg::InitPageTexts() {
  const struct {
    int control;
    UINT text;
  } texts[] = {{5325, 5354}, {5324, 5355}, {5345, 5358}, {5350, 5362}};
  // Pairs of control and string id; a control that is not found is passed over.
  for (const auto& t : texts)
    if (CWnd* c = FindControl(t.control)) c->SetWindowText(GetResString(t.text));
}

void CHardDiskCleaningDlg::CreateProgressBar() {
  CWizardPage* page = GetPageWithControl(5336);
  CWnd* place = FindControl(5336);
  // Without the placeholder 5336 m_progress stays null, and Handle tests for that before each use.
  if (!page || !place) return;
  m_progress = MakeSkinProgressBar(page, place->GetSafeHwnd(), kHdcProgressId, HdcTemplates("jxgui4_0_controls.ini"),
                                   SkinBarHeight::kPlacement);
}

CWizardPage* CHardDiskCleaningDlg::ListPage() const {
  // The usual way is to ask the wizard which page holds the placeholder 5322. The remembered page
  // is the second choice, for a call that comes while that page is still loading its skin; its
  // window must exist and hold the placeholder too.
  if (CWizardPage* page = GetPageWithControl(5322)) return page;
  return m_listPage && m_listPage->GetSafeHwnd() && ::GetDlgItem(m_listPage->GetSafeHwnd(), 5322) ? m_listPage : nullptr;
}

void CHardDiskCleaningDlg::ListenToPage(CWizardPage* page) {
  if (!page) return;
  // Remembered without owning it, so that ListPage can find the page from inside the callbacks
  // registered here.
  m_listPage = page;
  page->CJX_BeautyDialog::AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this),
                                      JxDesignerEvent::kCreateUnknownControlObject |
                                          JxDesignerEvent::kCreateUnknownControl |
                                          JxDesignerEvent::kReleaseUnknownControl);
}

bool CHardDiskCleaningDlg::CreateControlObject(const std::string& name, CWnd** object) {
  // Other unknown controls are refused, so a skin may declare some that do not concern the wizard.
  if (name != kHDCFileListName || !object) return false;
  // Makes the object alone. Its window follows in CreateControlWindow, which is also where it gets
  // its look.
  m_list = std::make_unique<CHDCleaningJXTLCListBox>();
  *object = m_list.get();
  return true;
}

bool CHardDiskCleaningDlg::CreateControlWindow(const std::string& name, CJXControlTemplateCacheEntry* templates,
                                               const std::string& templateName, int* id, CWnd** window) {
  // A list that already has a view is refused, so a second request cannot make a second window for
  // the same object.
  if (name != kHDCFileListName || !m_list || m_list->GetView()) return false;
  CWizardPage* page = ListPage();
  if (!page) return false;
  // The list gets an id of its own because the placeholder 5322 stays on the page and is looked up
  // again for its position.
  const int made = FindFreeControlId(page);
  RECT r{};
  if (CWnd* place = page->GetDlgItem(5322)) {
    ::GetWindowRect(place->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, page->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  }
  // Zero means success here; the view is tested as well because SetupFileList works on it
  // directly.
  if (m_list->CreateTreeList(page->GetSafeHwnd(), made, r) != 0 || !m_list->GetView()) return false;
  SetupFileList(templates, templateName.c_str());
  if (id) *id = made;
  if (window) *window = m_list.get();
  return true;
}

bool CHardDiskCleaningDlg::DestroyControlObject(const std::string& name) {
  if (name != kHDCFileListName) return false;
  // The wizard stops listening before the list goes, so taking it down calls nothing back.
  if (m_list) m_list->RemoveListener(static_cast<CJX_JXTLCBaseListboxListener*>(this));
  m_list.reset();
  // The tip was created on the page that is giving up its list, so it goes too; SetupFileList
  // makes a new one when it finds none.
  if (m_toolTip && m_toolTip->GetSafeHwnd()) m_toolTip->DestroyWindow();
  m_toolTip.reset();
  return true;
}

// The three skin callbacks just pass on to the methods above, so the skin's way and the direct way
// in OnInitDialog build the list alike.
void CHardDiskCleaningDlg::OnCreateUnknownControlObject(CJX_Sender*, std::string name, RECT, bool, CWnd** control) {
  CreateControlObject(name, control);
}

void CHardDiskCleaningDlg::OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT,
                                                  bool, CWnd** control, int* id, CJXControlTemplateCacheEntry* owner) {
  CreateControlWindow(name, owner, templateName, id, control);
}

void CHardDiskCleaningDlg::OnReleaseUnknownControl(CJX_Sender*, std::string name, RECT, bool) {
  DestroyControlObject(name);
}

bool CHardDiskCleaningDlg::SetupFileList(CJXControlTemplateCacheEntry* templates, const char* name) {
  CWizardPage* page = ListPage();
  CWnd* place = page ? page->GetDlgItem(5322) : nullptr;
  // Needs the list's window, so it runs after CreateTreeList; when anything is missing it leaves
  // before changing the list.
  if (!page || !place || !m_list || !m_list->GetView() || !name) return false;
  CHDCleaningJXTLCListBox* list = m_list.get();
  CJX_JXTLCView* view = list->GetView();
  // A template that cannot be read leaves the list its own look.
  CJXTreeListViewTemplate settings;
  if (templates && ReadTreeListViewTemplate(templates, name, &settings)) {
    // The template's extended flags always apply.
    settings.dwSetMask |= JXTVT_SET_EXTENDEDFLAGS;
    list->ApplyViewSettings(&settings);
  }
  view->SetViewMode(2);
  // Files a kept file needs (case 0) and files in use (case 1) have their own look.
  if (templates) {
    CJXTemplateSectionReader special(templates, "special case");
    // Stays 0 when the section has no such entry. With cases = 2 the loop reads font0,
    // font0.color, font1 and font1.color.
    int cases = 0;
    special.ReadInt("cases", cases);
    for (int i = 0; i < cases; ++i) {
      CHDCleaningJXTLCListBox::_tTextFormat format;
      const std::string key = "font" + std::to_string(i);
      // A case without a font takes the view's font as it is now, before SetFont below replaces
      // it. A case without a colour sets no format at all, even if it has a font.
      if (!special.ReadFontGroup(key, format.font)) view->GetFont(&format.font);
      if (special.ReadColor((key + ".color").c_str(), format.color)) list->SetTextFormat(format, i);
    }
  }
  LOGFONT font{};
  // A positive height asks GDI for the cell height, not the character height; character set 1 is
  // DEFAULT_CHARSET.
  font.lfHeight = 14;
  font.lfWeight = 500;
  font.lfCharSet = 1;
  font.lfQuality = GetFontQuality();
  // The structure was zeroed, so copying one character less than the field holds keeps the name
  // terminated.
  std::strncpy(font.lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
  view->SetFont(&font);
  // Exactly over its place, without coming forward.
  RECT r{};
  ::GetWindowRect(place->GetSafeHwnd(), &r);
  ::MapWindowPoints(nullptr, page->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(list->GetSafeHwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // The template's check boxes where it places them, else boxes of the list's own.
  constexpr int kCheckSize = 13;
  SIZE checkSize{kCheckSize, kCheckSize};
  // Setting up a second time would otherwise leave the earlier bitmap behind.
  if (m_checkImages) ::DeleteObject(m_checkImages);
  m_checkImages = MakeTemplateCheckImages(templates, name, &checkSize);
  const bool templateBoxes = m_checkImages != nullptr;
  if (!m_checkImages) {
    // The call above was given the size by address and may have changed it before it gave up, so
    // the wizard's own boxes start from 13 again.
    checkSize = SIZE{kCheckSize, kCheckSize};
    m_checkImages = HdcCheckImages(kCheckSize);
  }
  // Without the icon strip the lines show no icons.
  if (!m_fileIcons) m_fileIcons = MakeExplorerIconStrip(page->GetSafeHwnd(), SIZE{kCleanupIconSize, kCleanupIconSize});
  JXTLCImageList images{};
  images.hBitmap = m_checkImages;
  images.nCount = 3;
  images.size = checkSize;
  // The boxes drawn by HdcCheckImages fill their whole square and need no transparent colour;
  // template images treat black as see-through.
  if (templateBoxes) images.crTransparent = RGB(0, 0, 0);
  view->SetItemCheckImages(1, &images, 0, 0, 0, 1);
  const RECT area = view->GetControlRect();
  const int w = area.right - area.left;
  char widths[64];
  // The first column has no width and the path gets what the size column leaves: an area 500 wide
  // gives "0,400,100".
  std::snprintf(widths, sizeof widths, "0,%d,%d", w - 100, 100);
  const std::string fileName = GetResString(5490), size = GetResString(1772);
  // Commas separate the columns, so each name stands in quotes.
  const std::string names = "\"\",\"" + fileName + "\",\"" + size + "\"";
  view->SetColumns("0,1,2", widths, names.c_str());
  // The chosen line shows its size as every other line does: its path stays in
  // its column, shortened in the middle (the tooltip gives the whole path).
  view->SetLabelsCutAtTheirColumn(true);
  view->SetExpandButtonImages(false, nullptr);
  // A box ticked on one of several chosen lines ticks them all.
  list->SetCheckAppliesToSelection(true);
  list->AddListener(static_cast<CJX_JXTLCBaseListboxListener*>(this));
  if (!m_toolTip) {
    auto tip = std::make_unique<CJXPirv_ToolTip>();
    // Kept after a successful Create alone; with m_toolTip null the hover and mouse handlers do
    // nothing.
    if (tip->Create(page, kHdcToolTipClassStyle, "TT_DEFAULT_STYLE")) m_toolTip = std::move(tip);
  }
  return true;
}

void CHardDiskCleaningDlg::OnItemHover(CJX_Sender*, CJX_JXTLCViewItem* item) {
  if (!m_toolTip || !m_list || !item) return;
  CJX_JXTLCView* view = m_list->GetView();
  IDelFile* record = RecordOfItem(item);
  const HWND control = view ? view->GetControlWindow() : nullptr;
  if (!record || !control) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(control, &cursor);
  // The cursor is read afresh, and a hover that no longer matches the line under it is dropped.
  if (view->HitTestItem(cursor) != item) return;
  RECT rect{};
  if (!view->GetItemRect(item, &rect)) return;
  // The path's column ends where the size column begins.
  std::string ids, widths, names;
  view->GetColumnStrings(&ids, &widths, &names);
  // Adds up the widths up to and including the path's column. With "0,400,100", the path in column
  // 1 and a line starting at x 0, this gives 0 + 400 = 400.
  int textRight = rect.left;
  int column = 0;
  for (size_t at = 0; at <= widths.size() && column <= kCleanupColumnPath; ++column) {
    const size_t comma = widths.find(',', at);
    textRight += std::atoi(widths.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str());
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  const int indent = view->GetIndent();
  // Where the line's text began when it was drawn (after its check box and icon).
  const int textLeft = item->m_nTextX > 0 ? item->m_nTextX : rect.left + indent + kHdcCheckImageRoom;
  CHDCleaningJXTLCListBox::_tTextFormat format;
  // The path is measured in the line's own font, since the special cases may be drawn in another
  // one than the rest.
  m_list->GetItemTextFormat(&format, item);
  const std::string path = record->GetPath();
  SIZE extent{};
  HDC dc = ::GetDC(control);
  HFONT font = ::CreateFontIndirect(&format.font);
  HGDIOBJ old = ::SelectObject(dc, font);
  ::GetTextExtentPoint32(dc, path.c_str(), static_cast<int>(path.size()), &extent);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(control, dc);
  // A path that fits needs no tip: with text starting at x 40 and the column ending at 400,
  // anything up to 360 pixels wide ends here.
  if (extent.cx <= textRight - textLeft) return;
  ::InflateRect(&rect, -indent, 0);
  CWizardPage* page = GetPageWithControl(5322);
  // The tip was created on the page, so its rectangle is turned from list into page coordinates,
  // while the point where it appears is given in screen coordinates.
  if (page) ::MapWindowPoints(control, page->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
  POINT at{rect.left, rect.top};
  if (page) ::ClientToScreen(page->GetSafeHwnd(), &at);
  m_toolTip->SetToolText(path.c_str(), 0, &rect);
  m_toolTip->Show(0, &at, CJX_ToolTip::kShowPending);
}

void CHardDiskCleaningDlg::OnMouseMoved(CJX_Sender*, POINT screen) {
  if (!m_toolTip || !m_list || !m_list->GetView()) return;
  // The point arrives in screen coordinates and is changed in this method's own copy.
  if (const HWND control = m_list->GetView()->GetControlWindow()) ::ScreenToClient(control, &screen);
  m_toolTip->RelayEvent(screen.x, screen.y, 0);
}

void CHardDiskCleaningDlg::DoDataExchange(CDataExchange* pDX) {
  CWizardDlg::DoDataExchange(pDX);
  // The mode is the position of the chosen button in the radio group that begins at 5304, so the
  // mode constants and the order of the buttons must agree.
  DDXRadio(pDX, 5304, m_settings.mode);
}

void CHardDiskCleaningDlg::UpdateButtons(int index) {
  const int count = GetPageCount();
  if (CWnd* back = FindControl(kWizardBackId)) back->EnableWindow(index >= 2);
  if (CWnd* next = FindControl(kWizardNextId)) {
    next->SetWindowText(GetResString(index == kHDCPageFiles ? 5344 : 1633));
    // Off on the last page, and off while searching, because the end of the search turns the page
    // by itself. With four pages, index 3 fails 3 < 3.
    next->EnableWindow(index < count - 1 && index != kHDCPageSearch);
  }
  for (int id : {IDCANCEL, IDOK})
    if (CWnd* button = FindControl(id)) button->SetWindowText(GetResString(1583));
}

bool CHardDiskCleaningDlg::CanActivatePage(int index) {
  // Cancelling the file dialog refuses the search page, so no search starts without files to look
  // at.
  return index == kHDCPageSearch ? ChooseFilesToDelete() : true;
}

int CHardDiskCleaningDlg::GetPrevPageIndex() {
  const int index = GetActiveIndex();
  // Going back from a result skips the search page, since activating that page would start a new
  // search.
  return (index == kHDCPageFiles || index == kHDCPageNothing) ? kHDCPageChoose : CWizardDlg::GetPrevPageIndex();
}

bool CHardDiskCleaningDlg::ChooseFilesToDelete() {
  // No dialog when the search finds its own files, or when files are already chosen. The latter
  // lets OnRefresh repeat a search without asking again.
  if (m_settings.mode == kCleanSuperfluousFiles || !m_settings.chosenFiles.empty()) return true;
  char exportFolder[MAX_PATH] = {};
  GetProgramFolder(kFolderExport, nullptr, exportFolder, MAX_PATH, 0);
  std::vector<std::string> chosen;
  if (!ChooseFilesDialog(chosen, 5314, exportFolder, nullptr, 1540, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                         GetSafeHwnd()))
    return false;
  m_settings.chosenFiles.insert(m_settings.chosenFiles.end(), chosen.begin(), chosen.end());
  // Marks the files as coming from this dialog, so OnPageActivated forgets them on the way back to
  // the first page and the user is asked anew.
  m_settings.options |= kHDCFilesFromDialog;
  return true;
}

void CHardDiskCleaningDlg::OnPageActivated(int index) {
  switch (index) {
    case kHDCPageChoose:
      if (m_settings.options & kHDCFilesFromDialog) {
        m_settings.chosenFiles.clear();
        m_settings.options &= ~kHDCFilesFromDialog;
      }
      break;
    case kHDCPageSearch:
      // Handled directly, as this already runs on the UI thread; the UpdateWindow after it paints
      // the text before the search starts.
      Handle(EventData{Event::Phase, nullptr, kCleanPhasePreparing});
      ::UpdateWindow(GetSafeHwnd());
      StartSearch();
      break;
    case kHDCPageFiles:
      // The default ticks were set in Handle before it activated this page, so the totals already
      // include them.
      UpdateSummary();
      break;
    default:
      break;
  }
}

void CHardDiskCleaningDlg::StartSearch() {
  if (m_settings.mode == kCleanSuperfluousFiles) RaiseUsageCounter("UseCleaningAssistentWasteSearch");
  // The job must be complete before Start; the mode is handed over separately in the next call.
  m_cleaner.SetJob(&m_settings.chosenFiles, &m_settings.searchFolders, (m_settings.options & kHDCSearchSubfolders) != 0);
  m_cleaner.Start(m_settings.mode);
}

// ---------------------------------------------------------------- events

void CHardDiskCleaningDlg::Carry(const EventData& event) {
  // On the UI thread, or without a window to send to, the event is handled on the spot.
  if (::GetCurrentThreadId() == m_uiThread || !GetSafeHwnd()) {
    Handle(event);
    return;
  }
  // Sent, not posted: the record the event names stays valid until it was handled.
  ::SendMessage(GetSafeHwnd(), kHdcEventMessage, 0, reinterpret_cast<LPARAM>(&event));
}

LRESULT CHardDiskCleaningDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kHdcEventMessage) {
    // The pointer leads to the sender's own EventData, which lasts until SendMessage returns, so
    // it is used here and not kept.
    Handle(*reinterpret_cast<const EventData*>(lParam));
    return 0;
  }
  return CWizardDlg::WindowProc(message, wParam, lParam);
}

// The callbacks may come on another thread than the UI's, so they touch no control and just pack
// their arguments for Carry. The numbers a and b hold the two ends of a range, and a alone holds a
// phase.
void CHardDiskCleaningDlg::OnFileOffered(CHardDiskCleaner*, IDelFile* r) { Carry({Event::Offered, r}); }
void CHardDiskCleaningDlg::OnFileWithdrawn(CHardDiskCleaner*, IDelFile* r) { Carry({Event::Withdrawn, r}); }
void CHardDiskCleaningDlg::OnResultsCleared(CHardDiskCleaner*) { Carry({Event::Cleared}); }
void CHardDiskCleaningDlg::OnProgressRange(CHardDiskCleaner*, int32_t low, int32_t high) {
  Carry({Event::Range, nullptr, low, high});
}
void CHardDiskCleaningDlg::OnProgressStep(CHardDiskCleaner*) { Carry({Event::Step}); }
void CHardDiskCleaningDlg::OnFinished(CHardDiskCleaner*) { Carry({Event::Finished}); }
void CHardDiskCleaningDlg::OnCurrentItem(CHardDiskCleaner*, const char* path) {
  Carry({Event::Item, nullptr, 0, 0, path});
}
void CHardDiskCleaningDlg::OnPhase(CHardDiskCleaner*, int phase) { Carry({Event::Phase, nullptr, phase}); }

// Walks the whole list for each request. Null comes back for a null record, a missing list or a
// record without a line, and callers count on that. The cast holds because Handle adds lines of
// this type alone.
CHDCleaningJXTLCItem* CHardDiskCleaningDlg::LineOf(IDelFile* record) {
  if (!m_list || !m_list->GetView() || !record) return nullptr;
  for (CJX_JXTLCViewItem* i = m_list->GetView()->GetFirstItem(); i; i = m_list->GetView()->GetNextItem(i))
    if (RecordOfItem(i) == record) return static_cast<CHDCleaningJXTLCItem*>(i);
  return nullptr;
}

void CHardDiskCleaningDlg::Handle(const EventData& e) {
  const bool haveList = m_list && m_list->GetView();
  switch (e.kind) {
    case Event::Offered:
      if (haveList) {
        auto* line = new CHDCleaningJXTLCItem(e.record);
        // Icon index 0 is taken as no icon, and the line then keeps none.
        if (m_fileIcons)
          if (const int icon = GetFileIconIndex(e.record->GetPath().c_str()); icon != 0) line->SetImage(m_fileIcons, icon);
        // The partner is told while the new line is not yet in the list, and it must have been
        // offered earlier to be found.
        if (CHDCleaningJXTLCItem* partner = LineOf(e.record->GetPartner())) partner->AddRelated();
        // An accepted line belongs to the list; a refused one is still ours and must be deleted.
        if (!m_list->AddItem(line)) delete line;
      }
      break;
    case Event::Withdrawn:
      // LineOf gives null when there is no list, so m_list is valid inside this branch.
      if (CHDCleaningJXTLCItem* line = LineOf(e.record)) m_list->DeleteItem(line);
      break;
    case Event::Cleared:
      if (haveList) m_list->DeleteAllItems();
      break;
    case Event::Range:
      if (m_progress) {
        m_progress->SetRange32(e.a, e.b);
        m_progress->SetStep(1);
        m_progress->SetPos(0);
      }
      break;
    case Event::Step:
      if (m_progress) m_progress->StepIt();
      break;
    case Event::Item:
      if (CWnd* c = FindControl(5337)) {
        char text[MAX_PATH] = {};
        // FitPathToWindowString shortens the text in place, so it works on a local copy. The
        // zeroed buffer keeps a cut path terminated.
        std::strncpy(text, e.text ? e.text : "", MAX_PATH - 1);
        FitPathToWindowString(c->GetSafeHwnd(), text, 3, MAX_PATH);
        c->SetWindowText(text);
      }
      break;
    case Event::Phase: {
      // Each phase begins with an empty bar and no current item, so nothing is left standing from
      // the phase before.
      if (m_progress) m_progress->SetPos(0);
      if (CWnd* c = FindControl(5337)) c->SetWindowText("");
      // A phase other than these three gives 0, which clears the text.
      const UINT text = e.a == kCleanPhaseSearching ? 5348 : e.a == kCleanPhaseChecking ? 5349
                        : e.a == kCleanPhasePreparing                                 ? 5347
                                                                                      : 0;
      if (CWnd* c = FindControl(5331)) c->SetWindowText(text ? GetResString(text) : "");
      break;
    }
    case Event::Finished: {
      if (!haveList) break;
      CJX_JXTLCView* view = m_list->GetView();
      for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
        // Boxes are set after the whole search, when all related records are known, and before the
        // page changes, so that its summary is right.
        m_list->SetItemCheck(i, IsItemCheckedByDefault(i), false);
        view->ExpandItem(i, false, false);
      }
      m_list->SortByGroup();
      std::string comment;
      BuildComment(comment, nullptr, nullptr, false);
      SetCommentText(comment);
      SetActivePage(m_list->GetItemCount() > 0 ? kHDCPageFiles : kHDCPageNothing);
      break;
    }
  }
}

// ---------------------------------------------------------------- comments and summary

bool CHardDiskCleaningDlg::BuildComment(std::string& out, const char* prefix, IDelFile* record, bool withName) {
  // Whatever stands here is what the caller keeps when the method returns false, as for a record
  // without warnings.
  out = prefix ? prefix : GetResString(5320);
  if (record) {
    const uint32_t w = GetDeleteWarnings(record);
    if (w == 0) return false;
    std::string message;
    // Lines end in CR and LF because an edit control needs both to break a line.
    auto line = [](const IDelFile* r) {
      return std::string(" \t") + CProjectFileName(r->GetPath().c_str()).GetNameWithExtension() + "\r\n";
    };
    // The first warning that applies wins, so a file that is in use and also needed by a kept file
    // shows just the text about being in use.
    if (w & kWarnInUse) {
      message = GetResString(5350);
    } else if (w & kWarnNeededByKept) {
      message = GetResString(5321);
      // Names those files needing this one that are held back, so the user sees what would lose
      // it.
      for (const IDelFile* p : record->GetParents())
        if (p->GetFlags() & kDelFileHeldBack) message += line(p);
    } else if (w & kWarnDiscImage) {
      message = GetResString(5353);
    } else if (w & kWarnOutsideProgram) {
      message = GetResString(5360);
    } else if (w & kWarnDownloaded) {
      message = GetResString(5491);
    } else if (w & kWarnMediaKept) {
      message = GetResString(5492);
    } else if (w & kWarnChildrenKept) {
      message = GetResString(5493);
      // The other way round: names the children that are not held back but cannot go without a
      // warning of their own.
      for (const IDelFile* c : record->GetChildren())
        if (!(c->GetFlags() & kDelFileHeldBack) && !IsDeletableWithoutWarning(c)) message += line(c);
    }
    // The prefix comes first, so a caller can gather several comments. An empty prefix with
    // withName set gives the path, a line break and the message.
    out = std::string(prefix ? prefix : "") + (withName ? record->GetPath() + "\r\n" : std::string()) + message;
    return true;
  }
  // Without a record the text speaks for the whole list: one line with a warning is enough for the
  // general hint.
  if (m_list && m_list->GetView()) {
    for (CJX_JXTLCViewItem* i = m_list->GetView()->GetFirstItem(); i; i = m_list->GetView()->GetNextItem(i))
      if (GetItemWarnings(i)) {
        out = GetResString(5319);
        return true;
      }
  }
  return false;
}

std::string CHardDiskCleaningDlg::BuildAllComments() {
  std::string t;
  if (!m_list || !m_list->GetView()) return t;
  for (CJX_JXTLCViewItem* i = m_list->GetView()->GetFirstItem(); i; i = m_list->GetView()->GetNextItem(i)) {
    IDelFile* r = RecordOfItem(i);
    if (!r || !GetItemWarnings(i)) continue;
    std::string out;
    // The text so far goes in as the prefix and comes back at the front of out. Two strings are
    // needed because out is written while the prefix is still being read.
    BuildComment(out, t.c_str(), r, true);
    t = out + "\r\n";
  }
  return t;
}

// The comment box's text keeps a few pixels of ground from the skin's frame
// round it on either side, more than a plain field's margin.
void CHardDiskCleaningDlg::InsetCommentBox() {
  constexpr int kCommentInset = 5;
  // The low word is the left margin and the high word the right one.
  if (CWnd* c = FindControl(5321))
    c->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kCommentInset, kCommentInset));
}

void CHardDiskCleaningDlg::SetCommentText(const std::string& text) {
  if (CWnd* c = FindControl(5321)) c->SetWindowText(text.c_str());
}

void CHardDiskCleaningDlg::OnListSelectionChanged() {
  std::string out;
  IDelFile* record = m_list ? RecordOfItem(m_list->GetFocusItem()) : nullptr;
  BuildComment(out, nullptr, record, false);
  SetCommentText(out);
}

void CHardDiskCleaningDlg::OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool) {
  // A line losing its selection is ignored, so it cannot replace the comment of the line that was
  // chosen.
  if (!select || !item) return;
  std::string out;
  BuildComment(out, nullptr, RecordOfItem(item), false);
  SetCommentText(out);
}

void CHardDiskCleaningDlg::OnItemCheck(CJX_Sender*, CJX_JXTLCViewItem* item, bool, bool) {
  if (item && m_list) UpdateSummary();
}

void CHardDiskCleaningDlg::UpdateSummary() {
  long n = 0;
  int64_t size = 0;
  if (m_list && m_list->GetView()) {
    CJX_JXTLCView* view = m_list->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
      IDelFile* r = RecordOfItem(i);
      if (!r || !view->IsItemChecked(i)) continue;
      ++n;
      // A size below zero adds nothing, though the file still counts: 1000, -1 and 500 give three
      // files and 1500 bytes.
      size += r->GetSize() > 0 ? r->GetSize() : 0;
    }
  }
  char text[512] = {};
  // The resource must take the count as a long first and the finished size text second.
  std::snprintf(text, sizeof text, GetResString(5359), n, FormatSizeWithDots(size).c_str());
  if (CWnd* c = FindControl(5348)) c->SetWindowText(text);
}

// ---------------------------------------------------------------- commands

void CHardDiskCleaningDlg::OnAdvanced() {
  // The dialog works on m_settings itself, so the radio buttons are set again afterwards whichever
  // way it was closed.
  CHDCleaningExtendedSettingsDlg dialog(&m_settings, this);
  dialog.DoModal();
  UpdateData(FALSE);
}

// Serves both mode buttons. The choice is stored at once, because ChooseFilesToDelete and
// StartSearch read m_settings and not the buttons.
void CHardDiskCleaningDlg::OnModeClicked() { UpdateData(TRUE); }

void CHardDiskCleaningDlg::OnDetails() {
  CHDCleaningDetailsDlg dialog(BuildAllComments().c_str(), this);
  dialog.DoModal();
}

void CHardDiskCleaningDlg::OnContinue() {
  const int next = GetNextPageIndex();
  // The page for an empty result follows the file page in order, but continuing from the files
  // means deleting them, so that step is caught here.
  if (GetActiveIndex() == kHDCPageFiles && next == kHDCPageNothing)
    DeleteCheckedFiles();
  else if (next < GetPageCount())
    SetActivePage(next);
}

void CHardDiskCleaningDlg::OnStop() {
  // Stopped before the page changes, because activating the first page may clear the chosen files
  // the search was given.
  m_cleaner.Stop();
  SetActivePage(kHDCPageChoose);
}

void CHardDiskCleaningDlg::DeselectList() {
  if (!m_list || !m_list->GetView()) return;
  m_list->GetView()->SelectAll(false);
  // The focus goes as well as the selection, since OnListSelectionChanged takes its record from
  // the focused line.
  m_list->SetCurrentItem(nullptr);
  std::string out;
  BuildComment(out, nullptr, nullptr, false);
  SetCommentText(out);
}

void CHardDiskCleaningDlg::OnLButtonDown(UINT flags, CPoint point) {
  DeselectList();
  CWizardDlg::OnLButtonDown(flags, point);
}

// A click on the wizard's frame or caption does the same.
void CHardDiskCleaningDlg::OnNcLButtonDown(UINT hitTest, CPoint point) {
  DeselectList();
  CWizardDlg::OnNcLButtonDown(hitTest, point);
}

// Activating the search page is enough: OnPageActivated starts the search again.
void CHardDiskCleaningDlg::OnRefresh() { SetActivePage(kHDCPageSearch); }

void CHardDiskCleaningDlg::OnCancel() {
  m_cleaner.Stop();
  CWizardDlg::OnCancel();
}

void CHardDiskCleaningDlg::OnDestroy() {
  // No search may add records while the results are being cleared, and both steps come while the
  // window still exists for Carry to send to.
  m_cleaner.Stop();
  m_cleaner.ClearResults();
  if (m_toolTip) {
    if (m_toolTip->GetSafeHwnd()) m_toolTip->DestroyWindow();
    m_toolTip.reset();
  }
  CWizardDlg::OnDestroy();
}

void CHardDiskCleaningDlg::DeleteCheckedFiles() {
  if (!m_list || !m_list->GetView()) return;
  CJX_JXTLCView* view = m_list->GetView();
  // Gathered before anything is deleted, because deleting removes lines from the very list walked
  // here.
  std::vector<IDelFile*> chosen;
  std::vector<std::string> imageFolders;
  int needed = 0;
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
    IDelFile* r = RecordOfItem(i);
    if (!r || !r->GetName() || !view->IsItemChecked(i)) continue;
    chosen.push_back(r);
    // Remembered now, as the folder can be removed only after its files are gone.
    if (r->GetName()->IsDiscImageInTempFolder(true)) imageFolders.push_back(r->GetName()->GetFolderPart());
    if (IsNeededByKeptFile(r)) ++needed;
  }
  bool deleted = false;
  m_failed.clear();
  bool go = !chosen.empty();
  // A separate question comes first when a kept file needs one of the chosen ones; answer 1 goes
  // on to the usual question.
  if (go && needed > 0) go = Req::AskTwoChoicesOnceAt(GetResString(5361), 1089, 1583, "harddiskcleaning", 859) == 1;
  if (go) {
    const std::string question =
        chosen.size() == 1
            ? HdcFormat(5346, CProjectFileName(chosen[0]->GetPath().c_str()).GetNameWithExtension().c_str())
            : HdcFormat(5345, static_cast<long>(chosen.size()));
    go = Req::AskTwoChoices(question.c_str(), 1638, 1940) == 1;
  }
  // The wait cursor shows while the files go.
  struct WaitCursor {
    HCURSOR before = nullptr;
    // With show false the cursor is left alone and the destructor has nothing to restore.
    // Otherwise it is put back on each way out of the method.
    explicit WaitCursor(bool show) : before(show ? ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)) : nullptr) {}
    ~WaitCursor() {
      if (before) ::SetCursor(before);
    }
  } wait(go);
  if (go) {
    // For good: no trash, the point is to free the space. A file the
    // platform keeps read-only is not removed.
    for (IDelFile* r : chosen) {
      const std::string& path = r->GetPath();
      const DWORD attributes = ::GetFileAttributes(path.c_str());
      std::error_code error;
      // All conditions must hold, and remove also returns false for a file that was not there, so
      // a file that vanished meanwhile counts as failed. The error code overload reports failure
      // without throwing.
      const bool removed = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY) &&
                           std::filesystem::remove(path, error) && !error;
      if (!removed) {
        m_failed.push_back(path);
        continue;
      }
      AddToProgramFileLists((r->GetName()->GetExtension() + ".deletefiletype").c_str(), false);
      deleted = true;
      // Each line goes as soon as its file is gone, so after a partial success the list shows just
      // what is left.
      if (CHDCleaningJXTLCItem* line = LineOf(r)) m_list->DeleteItem(line);
    }
  }
  std::sort(imageFolders.begin(), imageFolders.end());
  // unique drops neighbouring duplicates alone, hence the sort before it: two images from one
  // folder leave a single entry.
  imageFolders.erase(std::unique(imageFolders.begin(), imageFolders.end()), imageFolders.end());
  for (const std::string& folder : imageFolders) {
    std::error_code error;
    // A folder goes only once it is empty, so other files in it keep it alive. Testing go keeps
    // the folders when the user said no.
    if (go && std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error) &&
        std::filesystem::remove(folder, error) && !error)
      AddToProgramFileLists(".folder.deletefiletype", false);
  }
  if (!m_failed.empty()) {
    // A partial clean-up says so, names what is left and stays on the list.
    std::string names;
    for (const std::string& f : m_failed) names += f + "\n";
    ShowMessage(HdcFormat(5494, names.c_str()).c_str());
    UpdateSummary();
    return;
  }
  // Closes with success when something was deleted and nothing failed. After a declined question,
  // or with nothing ticked, the wizard stays open.
  if (deleted) EndDialog(IDOK);
}

// ---------------------------------------------------------------- pages

// The pages' controls by the names their skins give them.
constexpr HDCControlName kHdcPage1Names[] = {{"IDC_HDC_STATIC_QUESTION", 5349}, {"IDC_HDC_RADIO_SPECIFIC", 5304},
                                             {"IDC_HDC_STATIC_SPECIFIC", 5325}, {"IDC_HDC_RADIO_SEARCH", 5305},
                                             {"IDC_HDC_STATIC_SEARCH", 5324},   {"IDC_HDC_ADVANCED", 5323}};
constexpr HDCControlName kHdcPage2Names[] = {{"IDC_HDC_STATIC_WAIT", 5331},
                                             {"IDC_HDC_STATIC_PROGRESS", 5336},
                                             {"IDC_HDC_STATIC_CURRENT", 5337},
                                             {"IDC_HDC_STOP", 5344}};
// The file list has no entry here, since the skin declares it under kHDCFileListName and the
// wizard makes it.
constexpr HDCControlName kHdcPage3Names[] = {{"IDC_HDC_STATIC_CHOOSE", 5345},
                                             {"IDC_HDC_REFRESH", 5295},
                                             {"IDC_HDC_EDIT_COMMENT", 5321},
                                             {"IDC_HDC_DETAILS", 5294}};
constexpr HDCControlName kHdcPage4Names[] = {{"IDC_HDC_STATIC_NOTHING", 5350}};

// Gives a page its run-time creation, which RUNTIME_CLASS in the wizard's description relies on,
// and its skin. The third page is written out because it must bring in the wizard before its skin
// loads.
#define IMPLEMENT_HDC_PAGE(name, skin, names)                                  \
  IMPLEMENT_DYNCREATE(name, CWizardPage)                                       \
  bool name::InitPageSkin() {                                                  \
    NameHDCControls(this, names);                                              \
    if (LoadDialogSkin(skin, false, kHdcSkinFolder, true))                     \
      ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");               \
    return true;                                                               \
  }
IMPLEMENT_HDC_PAGE(CHardDiskCleaningPage1, "CHardDiskCleaningPage1.ini", kHdcPage1Names)
IMPLEMENT_HDC_PAGE(CHardDiskCleaningPage2, "CHardDiskCleaningPage2.ini", kHdcPage2Names)

IMPLEMENT_DYNCREATE(CHardDiskCleaningPage3, CWizardPage)
bool CHardDiskCleaningPage3::InitPageSkin() {
  NameHDCControls(this, kHdcPage3Names);
  // The file list its skin declares is the wizard's.
  if (auto* wizard = dynamic_cast<CHardDiskCleaningDlg*>(GetParentDialog())) wizard->ListenToPage(this);
  // The skin reports the unknown list while it is being loaded, so the wizard has to be listening
  // by now.
  if (LoadDialogSkin(SkinFileName().c_str(), false, kHdcSkinFolder, true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");
  return true;
}
IMPLEMENT_HDC_PAGE(CHardDiskCleaningPage4, "CHardDiskCleaningPage4.ini", kHdcPage4Names)
#undef IMPLEMENT_HDC_PAGE

WizardDescription HardDiskCleaningDescription() {
  WizardDescription d;
  d.dialogTemplateId = 5299;
  d.pageFrameId = 5298;
  d.pageCount = 4;
  // The positions are the page indexes that the kHDCPage constants stand for: choosing, searching,
  // files, nothing found. Changing the order here means changing those too.
  d.pages[0] = {5300, RUNTIME_CLASS(CHardDiskCleaningPage1)};
  d.pages[1] = {5303, RUNTIME_CLASS(CHardDiskCleaningPage2)};
  d.pages[2] = {5330, RUNTIME_CLASS(CHardDiskCleaningPage3)};
  // This 5344 is a dialog template id; the stop button and a string use the same number in their
  // own id ranges.
  d.pages[3] = {5344, RUNTIME_CLASS(CHardDiskCleaningPage4)};
  return d;
}

// True when the dialog ends with IDOK, as DeleteCheckedFiles ends it after a clean-up without
// failures.
bool OpenHardDiskCleaningWizard() {
  auto wizard = std::make_unique<CHardDiskCleaningDlg>(HardDiskCleaningDescription(), AfxGetMainWnd());
  return wizard->DoModal() == IDOK;
}
