// A tree-list list box in a parent window, driven headless: items are added
// through its view, input goes in as a user gives it, and a listener records
// the list box's events.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace treelist_test {

// One call heard by the recorder. The item is a plain pointer that nothing here owns, so it may be
// read only while the list box still has the item; it is null for events that name none. The text
// holds the extra argument in readable form, such as "on" or "off" for a selection or the key code
// in decimal.
struct Event {
  int number;
  CJX_JXTLCViewItem* item;
  std::string text;
};

// Records the list box's events by their numbers (1 to 19); the drawing,
// measuring and mouse-move events only when asked, since they come often.
class Recorder : public CJX_JXTLCBaseListboxListener {
 public:
  // Grows in the order of the calls and is not emptied by the recorder, so a test that looks at
  // one step has to clear it first.
  std::vector<Event> events;
  bool recordDrawing = false;
  // The three handle flags are the answers given back to the list box. They do not depend on
  // recording: an event can be handled without being noted.
  bool handleMeasure = false;
  bool handleHeaderMenu = false;
  bool handleMouseMove = false;
  // The measure record is left untouched even when the answer is true, so the sizes stay as the
  // caller filled them in.
  bool OnMeasureItem(CJX_Sender*, JXTLMeasureRecord*) override {
    if (recordDrawing) events.push_back({2, nullptr, {}});
    return handleMeasure;
  }
  bool OnDrawItem(CJX_Sender*, HDC, const RECT&, UINT, CJX_JXTLCViewItem* item) override {
    if (recordDrawing) events.push_back({3, item, {}});
    return false;
  }
  bool OnDrawItemColumn(CJX_Sender*, HDC, const RECT&, LPARAM, int, CJX_JXTLCViewItem* item) override {
    if (recordDrawing) events.push_back({4, item, {}});
    return false;
  }
  void OnSelectionChanged(CJX_Sender*, int type) override { events.push_back({5, nullptr, std::to_string(type)}); }
  void OnSelectItem(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool) override {
    events.push_back({6, item, select ? "on" : "off"});
  }
  void OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool) override {
    events.push_back({7, item, select ? "on" : "off"});
  }
  void OnItemButtonDown(CJX_Sender*, POINT, CJX_JXTLCViewItem* item) override { events.push_back({8, item, {}}); }
  void OnItemButtonUp(CJX_Sender*, POINT, CJX_JXTLCViewItem* item) override { events.push_back({9, item, {}}); }
  void OnItemActivated(CJX_Sender*, CJX_JXTLCViewItem* item, const POINT*) override {
    events.push_back({10, item, {}});
  }
  bool OnHeaderContextMenu(CJX_Sender*, const POINT*) override {
    events.push_back({11, nullptr, {}});
    return handleHeaderMenu;
  }
  void OnItemClick(CJX_Sender*, POINT, CJX_JXTLCViewItem* item) override { events.push_back({12, item, {}}); }
  // A null record leaves the text empty, which keeps it apart from key code 0, noted as "0".
  void OnKeyNotify(CJX_Sender*, const JXTLKeyRecord* record) override {
    events.push_back({14, nullptr, record ? std::to_string(record->nKey) : ""});
  }
  void OnItemHover(CJX_Sender*, CJX_JXTLCViewItem* item) override { events.push_back({15, item, {}}); }
  // A null value is noted as "<cancelled>", so it differs from a label changed to the empty
  // string.
  void OnItemLabelChanged(CJX_Sender*, CJX_JXTLCViewItem* item, const char* value) override {
    events.push_back({16, item, value ? value : "<cancelled>"});
  }
  void OnItemCheck(CJX_Sender*, CJX_JXTLCViewItem* item, bool checked, bool) override {
    events.push_back({17, item, checked ? "on" : "off"});
  }
  // Recording shares the recordDrawing switch; without it a move leaves no trace, though
  // handleMouseMove still decides the answer.
  bool OnMouseMove(CJX_Sender*, POINT) override {
    if (recordDrawing) events.push_back({18, nullptr, {}});
    return handleMouseMove;
  }
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const Event& e : events) n.push_back(e.number);
    return n;
  }
  // The numbers without the selection's own events (5, 6, 7), which come
  // once per item touched.
  std::vector<int> InputNumbers() const {
    std::vector<int> n;
    // The order is kept: 8, 6, 5, 9, 12 gives 8, 9, 12.
    for (const Event& e : events)
      if (e.number < 5 || e.number > 7) n.push_back(e.number);
    return n;
  }
  // For 2, 3, 4 and 18 a false answer means something only if recordDrawing was on.
  bool Heard(int number) const {
    for (const Event& e : events)
      if (e.number == number) return true;
    return false;
  }
};

class TreeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    // Windows left on this thread by an earlier test go first, so that they cannot take focus or
    // input from the ones made below.
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    // A switch outside the fixture; TearDown sets it again, so a test may turn it off without
    // affecting the next one.
    JXTLCSetAvailable(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TreeListTestParent";
    // The result is not checked, as each test of the fixture registers the same name again in one
    // process.
    RegisterClass(&wc);
    parent = CreateWindowEx(0, "TreeListTestParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 320, nullptr,
                            nullptr, nullptr, nullptr);
    // A fatal failure in SetUp skips the test body, but TearDown still runs; box is null then, and
    // resetting it does nothing.
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    // The box goes before its windows are destroyed and while the recorder still lives. Left to
    // the member order, the recorder would be destroyed first, and the box would hold a listener
    // that is gone.
    box.reset();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    JXTLCSetAvailable(true);
  }

  // A list box at (10, 10) of 300 x 250 with plain colours: white text on
  // dark blue, selection fully opaque orange, active.
  CJX_JXTLCView& MakeBox() {
    // A second call in one test replaces the box, and pointers to the first one's view and items
    // must then be dropped.
    box = std::make_unique<CJX_JXTLCBaseListbox>();
    EXPECT_TRUE(box->Create(parent, RECT{10, 10, 310, 260}, 900));
    // The recorder joins after Create, so whatever the creation itself raises is not in its
    // events.
    box->AddListener(&recorder);
    CJX_JXTLCView& v = *box->GetView();
    v.SetColor(JXTLCV_COL_TEXT, RGB(255, 255, 255));
    v.SetColor(JXTLCV_COL_BKG, RGB(0, 0, 128));
    // RGB leaves the top byte zero; the 0xFF put there is the opacity of the selection.
    v.SetColor(JXTLCV_COL_SELBKG, RGB(255, 128, 0) | 0xFF000000u);
    v.SetColor(JXTLCV_COL_SELTEXT, RGB(0, 0, 0));
    v.SetActive(1);
    return v;
  }
  // Needs MakeBox first, since box is used unchecked. The new item is handed to the view and is
  // not deleted here; without a parent item it becomes a root.
  CJX_JXTLCViewItem* Add(const std::string& text, CJX_JXTLCViewItem* parentItem = nullptr) {
    auto* item = new CJX_JXTLCViewItem(text);
    box->GetView()->InsertItem(item, parentItem, nullptr);
    return item;
  }
  std::vector<CJX_JXTLCViewItem*> AddRoots(int n) {
    std::vector<CJX_JXTLCViewItem*> items;
    for (int i = 0; i < n; ++i) items.push_back(Add("Item " + std::to_string(i)));
    return items;
  }
  // Clicks, pixels and screen points all refer to this window of the view, so their coordinates
  // start at its corner and not at the parent's.
  HWND Control() { return box->GetView()->GetControlWindow(); }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(Control(), &p);
    return p;
  }
  void Click(int x, int y) { JxClickClient(Control(), POINT{x, y}); }
  void Key(int vk) {
    // Key input goes to the window with the focus, so the control has to get it before the press.
    SetFocus(Control());
    JxPressKey(vk);
  }
  QImage Pixels() { return JxReadWindowPixels(Control(), true); }
  static COLORREF At(const QImage& img, int x, int y) {
    QRgb p = img.pixel(x, y);
    // QRgb keeps red in the higher byte and COLORREF in the lowest, so the channels are taken
    // apart and put together again. The result compares directly with RGB(), and alpha is dropped.
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  std::vector<std::string> SelectedTexts() {
    std::vector<std::string> out;
    CJX_JXTLCView* v = box->GetView();
    for (CJX_JXTLCViewItem* i = v->GetFirstSelectedItem(); i; i = v->GetNextSelectedItem(i)) out.push_back(i->GetText());
    return out;
  }

  HWND parent = nullptr;
  std::unique_ptr<CJX_JXTLCBaseListbox> box;
  Recorder recorder;
};

// Two or three same-sized one-colour pictures side by side, as an image list.
struct Strip {
  HBITMAP bitmap = nullptr;
  JXTLCImageList list;
  Strip(int w, int h, std::vector<COLORREF> colours) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    bitmap = CreateCompatibleBitmap(screen, w * static_cast<int>(colours.size()), h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (size_t i = 0; i < colours.size(); ++i) {
      // Right edges are exclusive, so the cells touch without overlapping: with w = 16, picture 1
      // covers x 16 to 31.
      RECT r{static_cast<int>(i) * w, 0, static_cast<int>(i + 1) * w, h};
      HBRUSH b = CreateSolidBrush(colours[i]);
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    // The bitmap must be out of the context before that is deleted; it can then be selected
    // elsewhere for drawing.
    SelectObject(dc, old);
    DeleteDC(dc);
    list.hBitmap = bitmap;
    list.nCount = static_cast<int>(colours.size());
    list.size = SIZE{w, h};
  }
  // The strip owns the bitmap and list merely carries its handle, so the strip has to outlive
  // whatever draws from the list.
  ~Strip() { DeleteObject(bitmap); }
};

// Row geometry of MakeBox's list box in mode 3: the list area starts at
// (3, 20) of the control and rows are 17 pixels high.
constexpr int kListLeft = 3;
constexpr int kListTop = 20;
constexpr int kRow = 17;
// The middle of a row, away from its borders: row 0 gives 20 + 0 + 8 = 28, row 2 gives 20 + 34 + 8
// = 62.
inline int RowY(int row) { return kListTop + row * kRow + kRow / 2; }

}  // namespace treelist_test
