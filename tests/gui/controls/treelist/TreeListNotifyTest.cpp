// The control's notifications as the box receives them: the records' bytes
// at their offsets, as real mouse, key and paint input makes the control send
// them, the box's answers to every code, and the same notifications made as
// calls of the box's listener handlers.
#include "gui/controls/treelist/TreeListBoxTestSupport.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/HeaderControl.h"

#include <cstdint>
#include <cstring>

namespace treelist_test {
namespace {

// The tests compare only code and bytes. data is kept as the raw value sent and may be an address
// that no longer holds a record once the notification has returned.
struct Heard {
  WPARAM code;
  LPARAM data;
  std::vector<uint8_t> bytes;  // the record as sent, by the code's record size
};

// The box as dialogs place it, keeping a copy of every notification it gets.
class TappedBox : public CJX_JXTLCBaseListbox {
 public:
  std::vector<Heard> heard;
  std::string labelText;
  HJXTLITEM activatedItem = 0;  // read through the record's handle address while it stood

 protected:
  // Copies the record before the base class handles it, so the bytes are what the control sent
  // whatever the handler does with them. Codes without a size here get empty bytes: the data of
  // JXTLCN_HASCHILDREN, for one, is an item handle and must not be read as an address.
  LRESULT OnNotify(WPARAM code, LPARAM data) override {
    size_t size = 0;
    switch (code) {
      case JXTLCN_DRAGMOVE:
      case JXTLCN_DRAGEND:
      case JXTLCN_ACTIVATED:
      case JXTLCN_EXPANDING:
      case JXTLCN_EXPANDED:
      case JXTLCN_LABEL: size = 28; break;
      case JXTLCN_BUTTONDOWN:
      case JXTLCN_CLICK:
      case JXTLCN_BUTTONUP:
      case JXTLCN_HEADERMENU: size = 24; break;
      case JXTLCN_DRAWBACKGROUND:
      case JXTLCN_DRAWITEM: size = 48; break;
      case JXTLCN_KEY: size = 20; break;
      case JXTLCN_HEADERCLICK:
      case JXTLCN_MEASUREITEM: size = 16; break;
      default: break;
    }
    Heard h{code, data, {}};
    if (size && data) {
      const auto* p = reinterpret_cast<const uint8_t*>(data);
      h.bytes.assign(p, p + size);
    }
    if (code == JXTLCN_LABEL && data) {
      const char* text = nullptr;
      std::memcpy(&text, reinterpret_cast<const uint8_t*>(data) + 4, sizeof(text));
      labelText = text ? text : "<none>";
    }
    if (code == JXTLCN_ACTIVATED && data) {
      const HJXTLITEM* item = nullptr;
      std::memcpy(&item, reinterpret_cast<const uint8_t*>(data) + 20, sizeof(item));
      activatedItem = item ? *item : 0;
    }
    // Stored before the base call: notifications that the handling itself sets off then land after
    // this one, and heard stays in order of arrival.
    heard.push_back(std::move(h));
    return CJX_JXTLCBaseListbox::OnNotify(code, data);
  }
};

// Reads a field by byte offset, so a moved field shows up even if the struct's names stay the
// same. Reading past the end fails the test and gives zero: a uint32_t at offset 24 of a 24-byte
// record needs 28 bytes.
template <class T>
T Read(const std::vector<uint8_t>& bytes, size_t offset) {
  T v{};
  EXPECT_LE(offset + sizeof(T), bytes.size());
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

class TreeListNotifyTest : public TreeListTest {
 protected:
  // The box was created inside parent, so it goes before the base fixture takes down its own
  // things.
  void TearDown() override {
    tapped.reset();
    TreeListTest::TearDown();
  }
  CJX_JXTLCView& MakeTapped() {
    tapped = std::make_unique<TappedBox>();
    // EXPECT and not ASSERT, since gtest's ASSERT macros need a function returning void. A failed
    // Create is reported, but the lines below still run.
    EXPECT_TRUE(tapped->Create(parent, RECT{10, 10, 310, 260}, 902));
    CJX_JXTLCView& v = *tapped->GetView();
    v.SetColor(JXTLCV_COL_TEXT, RGB(255, 255, 255));
    v.SetColor(JXTLCV_COL_BKG, RGB(0, 0, 128));
    v.SetActive(1);
    return v;
  }
  HWND TapControl() { return tapped->GetView()->GetControlWindow(); }
  // Returns the earliest match, or null. The pointer leads into heard, so clearing the vector or
  // hearing another notification can leave it dangling; read from it before giving more input.
  const Heard* First(WPARAM code) {
    for (const Heard& h : tapped->heard)
      if (h.code == code) return &h;
    return nullptr;
  }
  // Keeps order of arrival and repeats, whatever the order of the codes asked for. Comparing the
  // result with a list thus checks both the sequence and that each code came just once.
  std::vector<WPARAM> Codes(std::initializer_list<WPARAM> of) {
    std::vector<WPARAM> out;
    for (const Heard& h : tapped->heard)
      for (WPARAM c : of)
        if (h.code == c) out.push_back(h.code);
    return out;
  }
  std::unique_ptr<TappedBox> tapped;
};

TEST_F(TreeListNotifyTest, APressSendsMouseRecordsWithTheScreenPointAndTheClickCount) {
  CJX_JXTLCView& v = MakeTapped();
  auto* a = new CJX_JXTLCViewItem("A");
  v.AddItem(a);
  v.AddItem(new CJX_JXTLCViewItem("B"));
  JxPumpMessages();
  // Adding items and pumping may already have been heard; without this, First could find a record
  // older than the click.
  tapped->heard.clear();
  JxClickClient(TapControl(), POINT{40, RowY(1)});
  EXPECT_EQ(Codes({JXTLCN_BUTTONDOWN, JXTLCN_CLICK, JXTLCN_DRAGEND, JXTLCN_BUTTONUP}),
            (std::vector<WPARAM>{2, 3, 1, 4}));
  // The click is given in client coordinates, while these records carry the screen point.
  POINT screen{40, RowY(1)};
  ClientToScreen(TapControl(), &screen);
  for (WPARAM code : {JXTLCN_BUTTONDOWN, JXTLCN_CLICK, JXTLCN_BUTTONUP}) {
    SCOPED_TRACE(code);
    const Heard* h = First(code);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Read<uint32_t>(h->bytes, 0), 24u);
    EXPECT_EQ(Read<uint32_t>(h->bytes, 8), 1u);  // one click
    EXPECT_EQ(Read<int32_t>(h->bytes, 12), screen.x);
    EXPECT_EQ(Read<int32_t>(h->bytes, 16), screen.y);
  }
  // A plain click brings a DRAGEND too, although nothing was dragged. Its record is 28 bytes, not
  // 24, with the point at the same offsets.
  const Heard* end = First(JXTLCN_DRAGEND);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Read<uint32_t>(end->bytes, 0), 28u);
  EXPECT_EQ(Read<int32_t>(end->bytes, 12), screen.x);
  EXPECT_EQ(Read<int32_t>(end->bytes, 16), screen.y);
  // The box took the press: the second row is selected, by the box.
  ASSERT_NE(v.GetFirstSelectedItem(), nullptr);
  EXPECT_EQ(v.GetFirstSelectedItem()->GetText(), "B");
  EXPECT_EQ(v.GetNextSelectedItem(v.GetFirstSelectedItem()), nullptr);
  EXPECT_FALSE(v.IsItemSelected(a));
}

TEST_F(TreeListNotifyTest, PaintingSendsDrawRecordsWithTheRowAndItsItem) {
  CJX_JXTLCView& v = MakeTapped();
  auto* a = new CJX_JXTLCViewItem("A");
  v.AddItem(a);
  tapped->heard.clear();
  (void)JxReadWindowPixels(TapControl(), true);
  const Heard* bg = First(JXTLCN_DRAWBACKGROUND);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(Read<uint32_t>(bg->bytes, 0), 48u);
  EXPECT_NE(Read<uintptr_t>(bg->bytes, 4), 0u);  // the device context
  RECT client;
  GetClientRect(TapControl(), &client);
  // The rectangle is four 32-bit values from offset 24: left 24, top 28, right 32, bottom 36. For
  // the background it reaches the client area's far corner.
  EXPECT_EQ(Read<int32_t>(bg->bytes, 32), client.right);
  EXPECT_EQ(Read<int32_t>(bg->bytes, 36), client.bottom);
  const Heard* row = First(JXTLCN_DRAWITEM);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Read<uint32_t>(row->bytes, 0), 48u);
  EXPECT_EQ(Read<int32_t>(row->bytes, 28), kListTop);         // the row's top
  EXPECT_EQ(Read<int32_t>(row->bytes, 36) - kListTop, kRow);  // and its height
  // The handle fills the last four bytes, 44 to 47 of 48.
  EXPECT_EQ(Read<uint32_t>(row->bytes, 44), a->m_hItem);
}

TEST_F(TreeListNotifyTest, KeysDoubleClicksHeaderClicksAndLabelsSendTheirRecords) {
  CJX_JXTLCView& v = MakeTapped();
  v.SetColumns("0,1,2", "1,150,100", "\"\",\"Name\",\"Size\"");
  auto* a = new CJX_JXTLCViewItem("A");
  v.AddItem(a);
  v.AddItem(new CJX_JXTLCViewItem("B"));
  JxPumpMessages();

  tapped->heard.clear();
  SetFocus(TapControl());
  JxPressKey(VK_DOWN);
  const Heard* key = First(JXTLCN_KEY);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(Read<uint32_t>(key->bytes, 0), 20u);
  // Only the lowest bit is compared, so other flags in the field do not matter.
  EXPECT_EQ(Read<uint32_t>(key->bytes, 4) & 1u, 1u);  // going down
  EXPECT_EQ(Read<uint32_t>(key->bytes, 8), static_cast<uint32_t>(VK_DOWN));
  EXPECT_EQ(Read<uint32_t>(key->bytes, 12), 1u);

  JxAdvanceClock(2000);
  tapped->heard.clear();
  // The clock stands still between the two clicks, so they count as a double click.
  JxClickClient(TapControl(), POINT{40, RowY(0)});
  JxClickClient(TapControl(), POINT{40, RowY(0)});
  const Heard* activated = First(JXTLCN_ACTIVATED);
  ASSERT_NE(activated, nullptr);
  EXPECT_EQ(Read<uint32_t>(activated->bytes, 0), 28u);
  EXPECT_EQ(Read<uint32_t>(activated->bytes, 8), 1u);  // an item is named
  EXPECT_EQ(Read<int32_t>(activated->bytes, 12), 40);  // client point
  EXPECT_EQ(Read<int32_t>(activated->bytes, 16), RowY(0));
  EXPECT_EQ(tapped->activatedItem, a->m_hItem);
  JxPumpMessages();

  JxAdvanceClock(2000);
  tapped->heard.clear();
  HWND header = v.GetControl()->GetHeader()->GetSafeHwnd();
  RECT r{0, 0, 0, 0};
  SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // The middle of the "Size" column keeps the click away from the dividers, where a press would
  // start resizing.
  JxClickClient(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const Heard* column = First(JXTLCN_HEADERCLICK);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(Read<uint32_t>(column->bytes, 0), 16u);
  EXPECT_EQ(Read<uint32_t>(column->bytes, 12), 2u);

  JxAdvanceClock(2000);
  tapped->heard.clear();
  // Without an open editor the typed keys would go elsewhere, hence the ASSERT. The expected "Z",
  // not "AZ", shows that typing replaces the old label.
  ASSERT_NE(tapped->EditItemLabel(a), 0);
  JxTypeText("Z");
  JxPressKey(VK_RETURN);
  const Heard* label = First(JXTLCN_LABEL);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(Read<uint32_t>(label->bytes, 0), 28u);
  EXPECT_EQ(Read<uint32_t>(label->bytes, 24), a->m_hItem);
  EXPECT_EQ(tapped->labelText, "Z");
}

TEST_F(TreeListNotifyTest, TheBoxAnswersEveryCodeAsItsTableSays) {
  CJX_JXTLCView& v = MakeTapped();
  auto* folder = new CJX_JXTLCViewItem("Folder");
  folder->m_bCanHaveChildren = true;
  v.AddItem(folder);
  auto* leaf = new CJX_JXTLCViewItem("Leaf");
  leaf->m_bCanHaveChildren = false;
  v.AddItem(leaf);
  HWND box = tapped->GetSafeHwnd();
  // Plays the control's part: a notification is a WM_USER message with the code as WPARAM and the
  // record or handle as LPARAM.
  auto send = [&](WPARAM code, LPARAM data) { return SendMessage(box, WM_USER, code, data); };
  // Without data.
  const struct {
    WPARAM code;
    LRESULT want;
  } bare[] = {{1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {7, -1},  {8, -1},  {9, -1},  {11, -1}, {18, -1},
              {19, -1}, {22, 0}, {26, -1}, {27, 0}, {33, -1}, {34, -1}, {35, -1}, {36, -1}, {37, -1}, {39, -1},
              {40, -1}, {1000, -1}};
  for (const auto& c : bare) EXPECT_EQ(send(c.code, 0), c.want) << c.code;
  // Records of the wrong size are refused.
  JXTLDrawRecord draw;
  // The item is valid here, so the size alone, 40 instead of 48, causes the refusal. Below it is
  // the other way round: right size, no item.
  draw.cbSize = 40;
  draw.item = leaf->m_hItem;
  EXPECT_EQ(send(JXTLCN_DRAWBACKGROUND, reinterpret_cast<LPARAM>(&draw)), static_cast<LRESULT>(E_FAIL));
  EXPECT_EQ(send(JXTLCN_DRAWITEM, reinterpret_cast<LPARAM>(&draw)), static_cast<LRESULT>(E_FAIL));
  draw.cbSize = kJXTLDrawRecordSize;
  draw.item = 0;
  EXPECT_EQ(send(JXTLCN_DRAWITEM, reinterpret_cast<LPARAM>(&draw)), static_cast<LRESULT>(E_FAIL));
  // May the item have children?
  EXPECT_EQ(send(JXTLCN_HASCHILDREN, static_cast<LPARAM>(folder->m_hItem)), 1);
  EXPECT_EQ(send(JXTLCN_HASCHILDREN, static_cast<LPARAM>(leaf->m_hItem)), 0);
  JXTLKeyRecord key;
  key.dwFlags = 0;  // a key going up moves no caret
  key.nKey = 'Q';
  EXPECT_EQ(send(JXTLCN_KEY, reinterpret_cast<LPARAM>(&key)), -1);
  // Without a view every code answers -1.
  tapped->ReleaseView();
  // Codes 22 and 27 answered 0 above while the view was there, so -1 here comes from its absence.
  for (WPARAM code : {0, 22, 23, 27, 28, 1000}) EXPECT_EQ(send(code, 0), -1) << code;
}

TEST_F(TreeListBoxTest, TheControlsCallsReachTheBoxAsItsMessagesDo) {
  CJX_JXTLCView& v = MakeFolderBox();
  CJX_JXTLCViewItem* folder = AddTo("Folder", nullptr, true);
  AddTo("Clip", folder);
  AddTo("Other");
  auto* control = dynamic_cast<JXTreeListCtrl*>(v.GetControl());
  ASSERT_NE(control, nullptr);
  // With the window messages cut off, whatever the box does from here on has reached it through
  // the listener.
  control->SetNotifyWindow(0, nullptr);
  control->SetListener(folderBox.get());
  // Row 1 is "Other", because "Folder" is closed and its child "Clip" takes no row. For the same
  // reason VK_UP later goes straight to "Folder".
  ClickBox(40, RowY(1));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Other"}));
  EXPECT_GE(SelChanges(), 1);
  // The box paints the rows through the calls too: the selection colour.
  QImage img = JxReadWindowPixels(BoxControl(), true);
  QRgb px = img.pixel(150, RowY(1));
  // QRgb and COLORREF order their channels differently, so the colour is rebuilt from its parts
  // before comparing.
  EXPECT_EQ(RGB(qRed(px), qGreen(px), qBlue(px)), RGB(255, 128, 0));
  SetFocus(BoxControl());
  JxPressKey(VK_UP);
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Folder"}));
  // Unhooked before the test ends, so the control keeps no pointer to a box about to be freed.
  control->SetListener(nullptr);

  // Other implementers start from handlers that do nothing; a control asking
  // whether an item may have children hears yes.
  CJXTreeListCtrlListener plain;
  EXPECT_EQ(plain.OnCtrlHasChildren(nullptr, 0), 1);
  EXPECT_EQ(plain.OnCtrlKey(nullptr, 0), 0);
  EXPECT_EQ(plain.OnCtrlHover(nullptr, 0), 0);
}

}  // namespace
}  // namespace treelist_test
