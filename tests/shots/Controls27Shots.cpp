// Shots of the further skinned controls: progress bars at several stages,
// knobs (at the default value, turned, disabled), a list box with its
// skinned scroll bar and a selected row, tab buttons over a page, a skinned
// status bar, date and time fields with the dropped calendar, all made from
// the shipped skin's templates.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/datetime/CJX_DateTimeCtrl.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/controls/listbox/CJX_ListBox.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/controls/status/CJX_StatusBarCtrl.h"
#include "gui/controls/tab/CJX_TabCtrl.h"
#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTest.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

// COLORREF keeps red in its low byte, so RGB(40, 44, 54) is 0x00362C28. The same constants colour
// the stage, the painted tab page, the status bar and the calendar, so changing one changes
// several of the shots.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kField = RGB(28, 32, 42);
constexpr COLORREF kAccent = RGB(232, 150, 40);

// Builds the folder path first, because the entry is looked up by folder and ini name together.
// The shots look records up in it by name, take them as pointers to const and change only a copy.
CJXControlTemplateCacheEntry* Templates() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

// A borderless window in the dialog colour that writes captions in the skin's
// text colour.
class Stage : public CWnd {
 public:
  Stage(CWnd* owner, int w, int h) {
    // The brush has to exist before the window, since the window class is registered with it and
    // the first erase already fills with it.
    m_brush = CreateSolidBrush(kDialogBack);
    // WS_CLIPCHILDREN keeps the erase and the captions out of the child controls, so a repaint of
    // the stage never covers them.
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
             w, h, owner->GetSafeHwnd(), nullptr);
  }
  // The window goes first, while its class brush and this class's WindowProc are still there to
  // serve it; the GDI objects follow. Font and field brush are made on demand, so they may still
  // be null here.
  ~Stage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
    if (m_font) DeleteObject(m_font);
    if (m_field) DeleteObject(m_field);
  }
  // Keeps a copy of the text, so a caller may pass the c_str() of a temporary string. x and y are
  // the top left of the text in client coordinates; the drawing itself waits for the next
  // WM_PAINT.
  void Caption(int x, int y, const char* text) {
    m_captions.push_back({x, y, text});
    Invalidate(TRUE);
  }

 protected:
  // Answers the colour queries of edit and static children and paints the captions; other messages
  // go on to CWnd.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
      if (!m_field) m_field = CreateSolidBrush(message == WM_CTLCOLOREDIT ? kField : kDialogBack);
      ::SetTextColor(reinterpret_cast<HDC>(wParam), kText);
      ::SetBkColor(reinterpret_cast<HDC>(wParam), kField);
      // The control fills its background with the returned brush but does not own it, so the brush
      // has to stay a member instead of being made for each message.
      if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(m_brush);
      return reinterpret_cast<LRESULT>(m_field);
    }
    // WM_PAINT never reaches CWnd, so BeginPaint and EndPaint below must both run: they validate
    // the update region, and without them Windows would keep sending WM_PAINT.
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    // Made at the first paint and kept for the later ones, so repainting creates no further fonts.
    if (!m_font) {
      LOGFONT lf{};
      // A negative height asks for characters 12 pixels high; a positive one would count the whole
      // cell with its internal leading.
      lf.lfHeight = -12;
      lf.lfWeight = 400;
      std::strcpy(lf.lfFaceName, "Arial");
      m_font = ::CreateFontIndirect(&lf);
    }
    // The old font is kept and selected again before EndPaint, because a font must not be selected
    // in a device context when the destructor deletes it.
    HGDIOBJ old = ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kText);
    for (const auto& c : m_captions) ::TextOut(dc, c.x, c.y, c.text.c_str(), static_cast<int>(c.text.size()));
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }

 private:
  struct Text {
    int x, y;
    std::string text;
  };
  // Owned here, and used both as the class background and as the answer to static controls.
  HBRUSH m_brush;
  HBRUSH m_field = nullptr;
  HFONT m_font = nullptr;
  std::vector<Text> m_captions;
};

// Each control is built from its own copy of a skin record. The stage is declared first and so
// destroyed last, after the child controls held in the two vectors, also when an ASSERT leaves the
// function early.
void ProgressAndKnobsShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 360, 200);
  const auto* bar = Templates()->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar");
  const auto* knobRecord = Templates()->FindTemplateRecord<CJXKnobTemplate>("JXGUIKnob");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(knobRecord, nullptr);
  // The control objects must live until the picture is taken, so they are kept outside the loop
  // that makes them.
  std::vector<std::unique_ptr<CJX_ProgressCtrl>> bars;
  const int stages[] = {0, 35, 100};
  for (int i = 0; i < 3; ++i) {
    // A copy for each bar: options, style and place change below, while the cached record stays as
    // the skin defines it for later users.
    CJXPeakMeterTemplate t = *bar;
    t.dwOptions |= JXPM_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    // Rows are 26 pixels apart and 10 high: for i = 2 the bar spans 80 to 90 and its caption
    // starts at 76.
    t.rcWindow = RECT{20, 28 + 26 * i, 180, 38 + 26 * i};
    auto p = std::make_unique<CJX_ProgressCtrl>();
    ASSERT_TRUE(p->ApplyControlTemplate(&stage, static_cast<UINT>(900 + i), &t));
    // With the range 0 to 100 the position is the percentage itself, so the caption can print the
    // same number.
    p->SetRange32(0, 100);
    p->SetPos(stages[i]);
    bars.push_back(std::move(p));
    stage.Caption(192, 24 + 26 * i, (std::to_string(stages[i]) + " %").c_str());
  }
  stage.Caption(20, 6, "Progress");
  stage.Caption(20, 110, "Knobs: default, turned, endless, disabled");
  std::vector<std::unique_ptr<CJX_Knob>> knobs;
  struct KnobCase {
    int value;
    DWORD extra;
    bool enabled;
  };
  // The order matches the caption "default, turned, endless, disabled". Only the third adds a
  // flag, and only the fourth is switched off.
  const KnobCase cases[] = {{50, 0, true}, {85, 0, true}, {30, JXK_360DEGREES, true}, {20, 0, false}};
  for (int i = 0; i < 4; ++i) {
    CJXKnobTemplate t = *knobRecord;
    t.dwOptions |= JXK_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY;
    // Squares of 36 pixels, 60 apart: the fourth knob (i = 3) reaches from 200 to 236.
    t.rcWindow = RECT{20 + 60 * i, 140, 56 + 60 * i, 176};
    t.nValue = cases[i].value;
    // Added with OR, so the flags from the skin's record stay; an extra of 0 leaves them
    // unchanged.
    t.dwFlags |= cases[i].extra;
    auto k = std::make_unique<CJX_Knob>();
    ASSERT_TRUE(k->ApplyTemplate(&stage, static_cast<UINT>(910 + i), &t));
    // EnableWindow acts on a window, so this has to follow ApplyTemplate, which creates it.
    if (!cases[i].enabled) k->EnableWindow(FALSE);
    knobs.push_back(std::move(k));
  }
  // Dispatches the waiting messages, paints among them, so the grab finds the controls drawn.
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

void ListBoxShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 200);
  const auto* record = Templates()->FindTemplateRecord<CJXListBoxTemplate>("JXGUIListBox");
  ASSERT_NE(record, nullptr);
  CJXListBoxTemplate t = *record;
  t.dwOptions |= JXL_OPT_CREATE;
  // LBS_NOINTEGRALHEIGHT keeps the list exactly 144 pixels high instead of shrinking it to whole
  // rows. There is no LBS_SORT, so the rows stay in the order they are added and the indexes below
  // hold.
  t.dwStyle = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  t.rcWindow = RECT{20, 30, 250, 174};
  CJX_ListBox list;
  ASSERT_TRUE(list.ApplyTemplate(&stage, 920, &t));
  // Twelve rows overflow the 144 pixels as soon as a row is more than 12 pixels high, which gives
  // the scroll bar something to scroll.
  const char* items[] = {"Beach, morning",   "Harbour walk",    "Lighthouse",       "Sunset over the bay",
                         "Fish market",      "Old town square", "Boat trip",        "Cliff path",
                         "Evening concert",  "Fireworks",       "Night drive home", "Credits"};
  for (const char* item : items) list.AddString(item);
  // Indexes count from 0, so this selects "Sunset over the bay".
  list.SetCurSel(3);
  // Comes after the selection, because selecting a row may scroll the list by itself. "Harbour
  // walk" becomes the top row and the selected one the third visible.
  list.SetTopIndex(1);
  stage.Caption(20, 8, "Clips");
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

// Paints the page of the tab control in the field colour with the line of
// text of the chosen tab.
struct PagePainter : CJX_TabCtrlListener {
  // Not owned. While it is null the painter draws the first line.
  CJX_TabCtrl* tabs = nullptr;
  HFONT font = CreateDialogFont();
  ~PagePainter() override { ::DeleteObject(font); }
  // Called by the tab control with its device context, which is borrowed: the brush made here is
  // deleted again and the old font is put back before returning.
  void OnPaintPage(CJX_Sender*, CDC* dc, const RECT& page) override {
    static const char* const lines[] = {"Brightness, contrast and colour of the clip",
                                        "Volume and fades of the clip's sound",
                                        "The effects laid on the clip"};
    // GetCurSel may give -1 when no tab is chosen; any index outside 0 to 2 falls back to the
    // first line when the text is drawn.
    const int chosen = tabs ? tabs->GetCurSel() : 0;
    HDC h = dc->GetSafeHdc();
    HBRUSH b = ::CreateSolidBrush(kField);
    // Inside the frame the control drew around its page.
    RECT inside = page;
    ::InflateRect(&inside, -1, -1);
    ::FillRect(h, &inside, b);
    ::DeleteObject(b);
    ::SetBkMode(h, TRANSPARENT);
    ::SetTextColor(h, kText);
    // Inset by 10 pixels from the page itself, not from the filled rectangle, so the text starts 9
    // pixels inside the fill.
    RECT text = page;
    ::InflateRect(&text, -10, -10);
    HGDIOBJ old = ::SelectObject(h, font);
    ::DrawText(h, lines[chosen >= 0 && chosen < 3 ? chosen : 0], -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
    ::SelectObject(h, old);
  }
};

void TabsAndStatusShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 360, 220);
  const auto* button = Templates()->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton");
  ASSERT_NE(button, nullptr);
  CJX_TabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{20, 16, 340, 150}, &stage, 930));
  tabs.SetTabLayoutMode(CJX_TabCtrl::kButtonMode | CJX_TabCtrl::kButtonText | CJX_TabCtrl::kRowLayout);
  PagePainter painter;
  painter.tabs = &tabs;
  // Registered before the tabs are added, so the painter is in place for any page painted from
  // here on.
  tabs.AddListener(&painter, 0);
  const char* names[] = {"Picture", "Sound", "Effects"};
  for (int i = 0; i < 3; ++i) {
    // Each tab takes three steps: the tab itself, a plain static window as its place, and the
    // skinned button set up under that static's id. Both calls must use 931 + i, or the button
    // would not meet its place.
    tabs.InsertTab(i, names[i]);
    ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 20 + 80 * i, 16, 80, 24,
                     stage.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(931 + i)), nullptr, nullptr);
    CJXUniButtonTemplate t = *button;
    t.dwOptions |= JXB_OPT_MOVEWINDOW;
    t.dwFlags |= JXB_STATUS;
    // The same rectangle as the static above: for i = 2 it runs from 180 to 260, 80 wide and 24
    // high.
    t.rcWindow = RECT{20 + 80 * i, 16, 100 + 80 * i, 40};
    ASSERT_TRUE(tabs.SetupTabButton(i, static_cast<UINT>(931 + i), &t));
  }
  // Chooses "Sound", so the painter writes its second line.
  tabs.SetCurSel(1);
  CJX_StatusBarCtrl status;
  // An empty rectangle is enough, since a standard status bar sizes itself along the bottom edge
  // of its parent.
  ASSERT_TRUE(status.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &stage, 940));
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = ::CreateFontIndirect(&lf);
  // WM_SETFONT does not pass ownership, so the font has to stay valid until the picture is taken
  // and is deleted here afterwards.
  status.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Right edges in client coordinates; -1 runs to the end of the bar. The third pane thus gets
  // only about 100 of the 360 pixels, too few for its text.
  int rights[3] = {150, 260, -1};
  status.SetParts(3, rights);
  status.SetOptions(CJX_StatusBarCtrl::kSkinned);
  const COLORREF look[6] = {kDialogBack, kText, kField, RGB(78, 84, 98), RGB(104, 112, 128), RGB(24, 28, 36)};
  for (int i = 0; i < 6; ++i) status.SetColor(i, look[i]);
  const char* panes[] = {"Recording to Trip.MPG", "00:12:34", "A pane far too narrow for all of its text"};
  for (int i = 0; i < 3; ++i) {
    // The words go in through SetPaneText because an owner-drawn part of a status bar holds no
    // text of its own; the SetText call after it only switches the part to owner drawing without
    // borders.
    status.SetPaneText(i, panes[i]);
    status.SetText(nullptr, i, SBT_OWNERDRAW | SBT_NOBORDERS);
  }
  // RDW_ALLCHILDREN with RDW_UPDATENOW repaints the stage, tabs, buttons and bar before the call
  // returns, after all the settings above.
  stage.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
  // The painter is declared after the tab control and so destroyed before it; unregistering it
  // here keeps the control from holding a pointer to a dead listener.
  tabs.RemoveListener(&painter);
  ::DeleteObject(font);
}

// Takes two pictures: the fields alone, then the dropped calendar under a name with a suffix.
void DateTimeShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 70);
  const auto* record = Templates()->FindTemplateRecord<CJXDateTimeTemplate>("JXGUIDateTime");
  ASSERT_NE(record, nullptr);
  // SYSTEMTIME puts the day of the week before the day: this is Sunday (0), 14 July 2024, 18:45. A
  // fixed time keeps the picture the same on each run.
  const SYSTEMTIME when{2024, 7, 0, 14, 18, 45, 0, 0};
  stage.Caption(20, 8, "Recording date and start time");
  CJX_DateTimeCtrl date, time;
  // One copy serves both fields: the second field adds to the style of the first, but its flags
  // are replaced and not added to.
  CJXDateTimeTemplate t = *record;
  t.dwOptions |= JXDTC_OPTION_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  t.rcWindow = RECT{20, 28, 160, 52};
  ASSERT_TRUE(date.ApplyControlTemplate(&stage, 950, &t));
  // The time field steps with the skinned spin button instead of dropping
  // a calendar.
  t.dwStyle |= DTS_TIMEFORMAT | DTS_UPDOWN;
  t.dwFlags = JXDTC_FLAG_CUSTOMSPIN;
  t.rcWindow = RECT{170, 28, 270, 52};
  ASSERT_TRUE(time.ApplyControlTemplate(&stage, 951, &t));
  date.SetTime(&when);
  time.SetTime(&when);
  // The dialog gives the calendar the skin's colours.
  const COLORREF calendar[6] = {kField, kText, RGB(52, 56, 66), kText, kField, RGB(128, 130, 136)};
  for (int i = 0; i < 6; ++i) date.SetMonthCalColor(i, calendar[i]);
  // Taken before the click, so that the first picture shows the fields with the calendar still
  // closed.
  run.Grab(stage.m_hWnd);
  // The calendar dropped by the skinned drop button.
  JxClickClient(date.GetDropButton().GetSafeHwnd(), POINT{4, 4});
  JxPumpMessages();
  // Asked for only now, because a date field has a calendar window only while it is dropped.
  HWND dropped = date.GetMonthCalCtrl();
  ASSERT_NE(dropped, nullptr);
  run.Grab(dropped, "-calendar");
}

// The standard dialogs' own check boxes and radio buttons in the skin's
// faces, in every state, and the check boxes of a list's rows.
void StandardCheckBoxesShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 360, 150);
  struct Box {
    // The style is added to the common child style and may disable the box; check is the value
    // sent with BM_SETCHECK.
    const char* text;
    DWORD style;
    WPARAM check;
  };
  const Box boxes[] = {
      {"Empty", BS_CHECKBOX, BST_UNCHECKED},
      {"Ticked", BS_CHECKBOX, BST_CHECKED},
      {"Disabled", BS_CHECKBOX | WS_DISABLED, BST_UNCHECKED},
      {"Disabled, ticked", BS_CHECKBOX | WS_DISABLED, BST_CHECKED},
      {"Undecided", BS_3STATE, BST_INDETERMINATE},
      {"Chosen", BS_RADIOBUTTON, BST_CHECKED},
      {"Disabled, chosen", BS_RADIOBUTTON | WS_DISABLED, BST_CHECKED},
  };
  // A stock object, so it is not deleted at the end.
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // Boxes are 17 pixels high and 19 apart: the seventh starts at 122 and ends at 139, inside the
  // stage's 150.
  int y = 8;
  for (const Box& b : boxes) {
    HWND h = CreateWindowEx(0, WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | b.style, 12, y, 150, 17, stage.m_hWnd,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The styles used are not the automatic ones, so the state is set by message.
    // BST_INDETERMINATE needs the three-state style, which is why "Undecided" has BS_3STATE.
    SendMessage(h, BM_SETCHECK, b.check, 0);
    y += 19;
  }
  HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                             180, 8, 168, 80, stage.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The first value is the mask, so no other extended style is touched. It must come before the
  // tick below, since this style supplies the state images that show it.
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  // A report view shows rows only once it has a column, even with the header hidden.
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH;
  column.cx = 150;
  SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  const char* rows[] = {"Volume", "Distortion", "Echo"};
  for (int i = 0; i < 3; ++i) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    // The cast only satisfies the structure's type: inserting an item reads the text and does not
    // write to it.
    it.pszText = const_cast<char*>(rows[i]);
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  LVITEM ticked{};
  ticked.stateMask = LVIS_STATEIMAGEMASK;
  // Check boxes are state images counted from 1: 1 is empty, 2 is ticked. The macro shifts the
  // index into bits 12 to 15, so 2 becomes 0x2000, and the message applies it to row 1,
  // "Distortion".
  ticked.state = INDEXTOSTATEIMAGEMASK(2);
  SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&ticked));
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> Controls27ShotTable() {
  return {
      {"progress-knobs", "Progress bars (empty, a third, full) and knobs (at the default value, turned, endless, "
                         "disabled)",
       ProgressAndKnobsShot},
      {"listbox", "List box: skinned rows with a selection and the skinned scroll bar beside it", ListBoxShot},
      {"tabs-status", "Tab control with skinned tab buttons over a painted page, skinned status bar panes",
       TabsAndStatusShot},
      {"datetime", "Date and time fields with the skin's frame, drop button and spin button; the dropped calendar",
       DateTimeShot},
      {"standard-check-boxes", "The standard dialogs' check boxes and radio buttons in each state (empty, ticked, "
                               "disabled, disabled and ticked, undecided) and the check boxes of a list's rows",
       StandardCheckBoxesShot},
  };
}

// Constructed at static initialisation with the group's name and the table function; nothing else
// in this file calls that function.
const ShotGroup kControls27Shots("25-controls", Controls27ShotTable);

}  // namespace
}  // namespace shots
