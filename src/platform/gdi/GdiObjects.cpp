// The GDI object table, stock objects, selection and deletion, pens, brushes,
// palettes, system colours and the small rectangle helpers.
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/SystemColours.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/win/Handles.h"

namespace jxgdi {

namespace objtable {

// Keeps each GDI object under a numeric handle in one process-wide table and implements the calls
// that create, select, query and delete those objects. Ready fills the table with stock objects
// and system-colour brushes on first use; after that, creators build an object and pass it to
// RegisterObject, and users turn a handle back into a shared pointer through LookupObject. One
// mutex guards the map, the next handle and the live count, while the system colours are atomics
// read without it. Removing a handle drops only the table's reference, so code that has already
// looked an object up can finish with it.
struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, ObjPtr> objects;
  uintptr_t next = 0x10000;  // below stay the COLOR_* + 1 brush values
  size_t live = 0;
  HGDIOBJ stockObjects[20] = {};
  HBRUSH sysBrushes[31] = {};
  HBITMAP defaultBitmap = nullptr;
};

// Gives the bare table, which may not hold the stock objects yet. Ready is its one caller;
// everything else goes through Ready.
Table& TheTable() {
  static Table* table = new Table;  // lives to the end: DCs may be released during exit
  return *table;
}

// The caller holds t.lock. Handles run 0x10000, 0x10010, 0x10020 and so on and are not given out
// again after a deletion, so a stale handle finds nothing instead of a newer object. The handle is
// also written into the object, which is how SelectObject can name what it replaced.
HGDIOBJ Add(Table& t, ObjPtr object, bool stock) {
  object->stock = stock;
  uintptr_t id = t.next;
  t.next += 0x10;
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(id);
  object->handle = h;
  t.objects.emplace(id, std::move(object));
  // Stock objects stay out of the count, so it starts at zero however many of them were made.
  if (!stock) ++t.live;
  return h;
}

// As in LOGFONT, a positive height is a cell height and a negative one a character height: 16 asks
// for cells 16 units high, -11 for characters of 11.
FontPtr StockFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily) {
  auto f = std::make_shared<FontObject>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfCharSet = ANSI_CHARSET;
  f->lf.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// Runs with t.lock held and inside the initialiser of Ready, so it calls Add directly.
// RegisterObject would enter that initialiser again and then lock a mutex this thread already
// holds.
void MakeStockObjects(Table& t) {
  auto brush = [&](int index, UINT style, COLORREF c) {
    auto b = std::make_shared<BrushObject>();
    b->style = style;
    b->color = c;
    t.stockObjects[index] = Add(t, b, true);
  };
  brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
  brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
  brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
  brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
  brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
  brush(NULL_BRUSH, BS_NULL, 0);
  {
    auto b = std::make_shared<BrushObject>();
    // No fixed colour is given here; the flag is what sets this brush apart from the solid ones
    // above. DC_PEN is marked in the same way by the last argument of pen.
    b->dcBrush = true;
    t.stockObjects[DC_BRUSH] = Add(t, b, true);
  }
  auto pen = [&](int index, int style, COLORREF c, bool dc) {
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->color = c;
    p->dcPen = dc;
    t.stockObjects[index] = Add(t, p, true);
  };
  pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255), false);
  pen(BLACK_PEN, PS_SOLID, 0, false);
  pen(NULL_PEN, PS_NULL, 0, false);
  pen(DC_PEN, PS_SOLID, 0, true);
  t.stockObjects[OEM_FIXED_FONT] = Add(t, StockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN), true);
  t.stockObjects[ANSI_FIXED_FONT] = Add(t, StockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN), true);
  t.stockObjects[ANSI_VAR_FONT] = Add(t, StockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS), true);
  t.stockObjects[SYSTEM_FONT] = Add(t, StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS), true);
  // Same description as SYSTEM_FONT but a separate object, so the two stock indices give different
  // handles.
  t.stockObjects[DEVICE_DEFAULT_FONT] = Add(t, StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS), true);
  t.stockObjects[SYSTEM_FIXED_FONT] = Add(t, StockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN), true);
  t.stockObjects[DEFAULT_GUI_FONT] = Add(t, StockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS), true);
  {
    auto p = std::make_shared<PaletteObject>();
    // The 20 static colours of the default palette.
    static const BYTE kStatic[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                        {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (auto& c : kStatic) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    t.stockObjects[DEFAULT_PALETTE] = Add(t, p, true);
  }
  // Slot i belongs to colour index i, which ResolveBrush and GetSysColorBrush rely on. SysColor
  // reads atomics and takes no lock, so it may be called while the table is locked.
  for (int i = 0; i < 31; ++i) {
    auto b = std::make_shared<BrushObject>();
    b->color = SysColor(i);
    t.sysBrushes[i] = static_cast<HBRUSH>(Add(t, b, true));
  }
  // Registered as stock, so UnregisterObject refuses it and the handle stays valid for the life of
  // the process.
  t.defaultBitmap = static_cast<HBITMAP>(Add(t, MakeBitmap(1, 1, true), true));
}

// Callers come here before taking t.lock, never while holding it: the first call locks the mutex
// itself. Threads that arrive during that first call wait until the stock objects are complete.
Table& Ready() {
  // Made once, on first use, by whichever thread comes first.
  static Table& ready = [] () -> Table& {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    MakeStockObjects(t);
    return t;
  }();
  return ready;
}

}  // namespace objtable

// A null object gives a null handle and leaves the table alone. Otherwise the table takes a share
// of the object, and the handle lives until UnregisterObject removes it.
HGDIOBJ RegisterObject(ObjPtr object, bool stock) {
  if (!object) return nullptr;
  auto& t = objtable::Ready();
  std::lock_guard<std::mutex> g(t.lock);
  return objtable::Add(t, std::move(object), stock);
}

// The result shares ownership, so the object outlives a deletion of its handle by another thread
// for as long as the caller keeps the pointer. Null and unknown handles both give null.
ObjPtr LookupObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  auto& t = objtable::Ready();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// Returns false for unknown handles and for stock objects, which must remain because their handles
// are cached in the table's arrays.
bool UnregisterObject(HGDIOBJ handle) {
  auto& t = objtable::Ready();
  // Declared before the guard, hence destroyed after it. If this was the last reference, the
  // destructor runs with the mutex already released and may use the table itself.
  ObjPtr keep;  // destroyed outside the lock
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end() || it->second->stock) return false;
  keep = std::move(it->second);
  t.objects.erase(it);
  --t.live;
  return true;
}

// Read without the lock: the field is written once, inside Ready, and not changed afterwards. The
// same holds for the stockObjects and sysBrushes arrays.
HBITMAP DefaultBitmapHandle() { return objtable::Ready().defaultBitmap; }

AlignedBytes AllocPixels(size_t bytes) {
  constexpr size_t kLimit = size_t(1) << 31;  // 2 GiB: larger requests are refused, not attempted
  if (bytes == 0 || bytes > kLimit) return nullptr;
  // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes become 128, and 128
  // stay 128. The limit test above runs first, so adding 63 cannot overflow.
  size_t rounded = (bytes + 63) & ~size_t(63);
  void* p = std::aligned_alloc(64, rounded);
  if (!p) return nullptr;
  // Clears the padding as well, so new pixels start as zero in all four channels.
  std::memset(p, 0, rounded);
  return AlignedBytes(static_cast<uint8_t*>(p));
}

// Combines pen and destination pixel bit by bit. The named cases are shortcuts for common modes;
// the table in the default case would give the same colour bits for them.
uint32_t Rop2Apply(int rop2, uint32_t pen, uint32_t dst) {
  uint32_t r;
  switch (rop2) {
    case R2_COPYPEN:
      r = pen;
      break;
    case R2_NOT:
      r = ~dst;
      break;
    case R2_XORPEN:
      r = pen ^ dst;
      break;
    case R2_NOTXORPEN:
      r = ~(pen ^ dst);
      break;
    // Returns before the alpha is forced, so the destination pixel stays exactly as it was.
    case R2_NOP:
      return dst;
    default: {
      // Bit i of (rop2 - 1) is the result for pen bit P and destination bit D, i = 2P + D.
      unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
      r = 0;
      if (table & 1) r |= ~pen & ~dst;
      if (table & 2) r |= ~pen & dst;
      if (table & 4) r |= pen & ~dst;
      if (table & 8) r |= pen & dst;
    }
  }
  // The inversions above also flip the alpha byte, so it is set to 255 again whatever the mode did
  // to it.
  return r | 0xFF000000u;
}

namespace {

// The classic scheme.
constexpr COLORREF kDefaultColours[kSystemColourCount] = {
      RGB(212, 208, 200),  // SCROLLBAR
      RGB(58, 110, 165),   // BACKGROUND
      RGB(10, 36, 106),    // ACTIVECAPTION
      RGB(128, 128, 128),  // INACTIVECAPTION
      RGB(212, 208, 200),  // MENU
      RGB(255, 255, 255),  // WINDOW
      RGB(0, 0, 0),        // WINDOWFRAME
      RGB(0, 0, 0),        // MENUTEXT
      RGB(0, 0, 0),        // WINDOWTEXT
      RGB(255, 255, 255),  // CAPTIONTEXT
      RGB(212, 208, 200),  // ACTIVEBORDER
      RGB(212, 208, 200),  // INACTIVEBORDER
      RGB(128, 128, 128),  // APPWORKSPACE
      RGB(10, 36, 106),    // HIGHLIGHT
      RGB(255, 255, 255),  // HIGHLIGHTTEXT
      RGB(212, 208, 200),  // BTNFACE
      RGB(128, 128, 128),  // BTNSHADOW
      RGB(128, 128, 128),  // GRAYTEXT
      RGB(0, 0, 0),        // BTNTEXT
      RGB(212, 208, 200),  // INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // BTNHIGHLIGHT
      RGB(64, 64, 64),     // 3DDKSHADOW
      RGB(212, 208, 200),  // 3DLIGHT
      RGB(0, 0, 0),        // INFOTEXT
      RGB(255, 255, 225),  // INFOBK
      RGB(181, 181, 181),  // (unused)
      RGB(0, 0, 255),      // HOTLIGHT: links
      RGB(166, 202, 240),  // GRADIENTACTIVECAPTION
      RGB(192, 192, 192),  // GRADIENTINACTIVECAPTION
      RGB(49, 106, 197),   // MENUHILIGHT
      RGB(212, 208, 200),  // MENUBAR
};

// Holds the colours now in use, seeded from the default scheme on the first call. Each entry is an
// independent value, so relaxed loads and stores are enough.
std::atomic<COLORREF>* ColoursInForce() {
  static std::atomic<COLORREF>* colours = [] {
    auto* c = new std::atomic<COLORREF>[kSystemColourCount];  // lives to the end, as the object table
    for (int i = 0; i < kSystemColourCount; ++i) c[i].store(kDefaultColours[i], std::memory_order_relaxed);
    return c;
  }();
  return colours;
}

}  // namespace

// An index out of range gives 0, which callers cannot tell from a colour that really is black.
COLORREF SysColor(int index) {
  return index >= 0 && index < kSystemColourCount ? ColoursInForce()[index].load(std::memory_order_relaxed) : 0;
}

// Accepts a real brush handle or the Windows convention of a colour index plus one. COLOR_WINDOW +
// 1 is 6 and picks sysBrushes[5]. The two cannot collide because real handles start at 0x10000.
BrushPtr ResolveBrush(HBRUSH brush) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= 31) return LookupAs<BrushObject>(objtable::Ready().sysBrushes[v - 1], ObjKind::Brush);
  return LookupAs<BrushObject>(brush, ObjKind::Brush);
}

void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  static std::once_flag once;
  std::call_once(once, [] {
    // Must precede the constructor, which reads the variable to choose its platform plugin. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and the argv pointer, so both must live as long as
    // it does; locals would dangle once the lambda returned.
    static int argc = 1;
    static char name[] = "jxstudio";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // kept for the life of the process
  });
}

}  // namespace jxgdi

void GdiEnsureGuiApplication() { jxgdi::EnsureGuiApp(); }

// Counts registered objects that are not stock. Code that deletes all it creates brings the number
// back to where it was.
size_t JxGdiLiveObjectCount() {
  auto& t = jxgdi::objtable::Ready();
  std::lock_guard<std::mutex> g(t.lock);
  return t.live;
}

// Callers do not own the handle: DeleteObject reports success on it and does nothing. An index
// inside the range that names no stock object gives null, as its slot was never filled.
HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return jxgdi::objtable::Ready().stockObjects[index];
}

DWORD GetSysColor(int index) { return jxgdi::SysColor(index); }

// Reads the built-in scheme, whatever SetSystemColours has put in force since.
SystemColourTable DefaultSystemColours() {
  SystemColourTable table{};
  for (int i = 0; i < kSystemColourCount; ++i) table.colours[i] = jxgdi::kDefaultColours[i];
  return table;
}

SystemColourTable CurrentSystemColours() {
  SystemColourTable table{};
  for (int i = 0; i < kSystemColourCount; ++i) table.colours[i] = jxgdi::SysColor(i);
  return table;
}

// Replaces all colours and their brushes together. Handles that callers obtained from
// GetSysColorBrush stay valid and resolve to the new colour at the next lookup.
void SetSystemColours(const SystemColourTable& table) {
  auto& t = jxgdi::objtable::Ready();
  std::vector<jxgdi::ObjPtr> old;  // destroyed outside the lock
  std::lock_guard<std::mutex> g(t.lock);
  for (int i = 0; i < kSystemColourCount; ++i) {
    // The mask drops the top byte, leaving a plain RGB value. The brush below gets the same masked
    // value so that GetSysColor and the brush agree.
    jxgdi::ColoursInForce()[i].store(table.colours[i] & 0xFFFFFF, std::memory_order_relaxed);
    // A fresh object under the same handle: a drawing that resolved the old
    // one finishes with it, unchanged.
    auto b = std::make_shared<jxgdi::BrushObject>();
    b->color = table.colours[i] & 0xFFFFFF;
    // This object bypasses Add, so the stock flag and the handle have to be set by hand; without
    // the flag DeleteObject could remove a system brush.
    b->stock = true;
    const HGDIOBJ handle = t.sysBrushes[i];
    b->handle = handle;
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) continue;
    old.push_back(std::move(it->second));
    it->second = std::move(b);
  }
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  return jxgdi::objtable::Ready().sysBrushes[index];
}

// Computes number * numerator / denominator in 64 bits, so the product of two ints cannot
// overflow. A zero denominator or a result beyond 32 bits gives -1, which is also a possible true
// result.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t p = static_cast<int64_t>(number) * numerator;
  int64_t d = denominator;
  // Moves the sign to the product, so the rounding below deals only with a positive divisor.
  if (d < 0) {
    p = -p;
    d = -d;
  }
  // Rounds half away from zero.
  int64_t q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

// Returns the handle that was selected before, which callers keep to restore later. It has to be
// read ahead of dc->Select, which replaces the object it comes from.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  jxgdi::ObjPtr o = jxgdi::LookupObject(object);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (o->kind) {
    case jxgdi::ObjKind::Pen: {
      HGDIOBJ old = dc->st.pen ? dc->st.pen->handle : nullptr;
      dc->Select(std::static_pointer_cast<jxgdi::PenObject>(o));
      return old;
    }
    case jxgdi::ObjKind::Brush: {
      HGDIOBJ old = dc->st.brush ? dc->st.brush->handle : nullptr;
      dc->Select(std::static_pointer_cast<jxgdi::BrushObject>(o));
      return old;
    }
    case jxgdi::ObjKind::Font: {
      HGDIOBJ old = dc->st.font ? dc->st.font->handle : nullptr;
      dc->Select(std::static_pointer_cast<jxgdi::FontObject>(o));
      return old;
    }
    case jxgdi::ObjKind::Bitmap: {
      // Only memory DCs take a bitmap. This refusal, and one by Select itself, returns null
      // without setting the last error.
      if (dc->type != jxgdi::DcObject::Type::Memory) return nullptr;
      HGDIOBJ old = dc->st.bitmap ? dc->st.bitmap->handle : nullptr;
      if (!dc->Select(std::static_pointer_cast<jxgdi::BitmapObject>(o))) return nullptr;
      return old;
    }
    case jxgdi::ObjKind::Region:
      // For a region the result is its complexity code, not a handle. The DC copies the shape, so
      // the region may be changed or deleted afterwards without affecting the clip.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    case jxgdi::ObjKind::Palette:
      return SelectPalette(hdc, static_cast<HPALETTE>(object), FALSE);
    default:
      return nullptr;
  }
}

// DCs and icons are refused here even though they share the table. Stock objects report success
// but stay, so callers may delete whatever handle they hold without checking its origin.
BOOL DeleteObject(HGDIOBJ object) {
  jxgdi::ObjPtr o = jxgdi::LookupObject(object);
  if (!o || o->kind == jxgdi::ObjKind::Dc || o->kind == jxgdi::ObjKind::Icon) return FALSE;
  if (o->stock) return TRUE;
  if (o->selected.load() > 0) return FALSE;  // still selected into a DC
  return jxgdi::UnregisterObject(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
  jxgdi::ObjPtr o = jxgdi::LookupObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case jxgdi::ObjKind::Pen:
      return OBJ_PEN;
    case jxgdi::ObjKind::Brush:
      return OBJ_BRUSH;
    case jxgdi::ObjKind::Dc:
      return static_cast<jxgdi::DcObject&>(*o).type == jxgdi::DcObject::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    case jxgdi::ObjKind::Palette:
      return OBJ_PAL;
    case jxgdi::ObjKind::Font:
      return OBJ_FONT;
    case jxgdi::ObjKind::Bitmap:
      return OBJ_BITMAP;
    case jxgdi::ObjKind::Region:
      return OBJ_REGION;
    case jxgdi::ObjKind::Icon:
      return 0;
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  if (!dc) return nullptr;
  // An empty slot in the DC yields a null handle, the same answer as for an unknown DC.
  auto h = [](const auto& p) -> HGDIOBJ { return p ? p->handle : nullptr; };
  switch (type) {
    case OBJ_PEN:
      return h(dc->st.pen);
    case OBJ_BRUSH:
      return h(dc->st.brush);
    case OBJ_FONT:
      return h(dc->st.font);
    case OBJ_PAL:
      return h(dc->st.palette);
    case OBJ_BITMAP:
      return h(dc->st.bitmap);
    default:
      return nullptr;
  }
}

// Returns the number of bytes written, or the size needed when buffer is null. Objects without a
// description here, and unknown handles, give 0.
int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  jxgdi::ObjPtr o = jxgdi::LookupObject(object);
  if (!o) return 0;
  auto put = [&](const void* data, int bytes) -> int {
    if (!buffer) return bytes;
    // A short buffer receives a truncated structure instead of an error: 4 bytes for a LOGPEN get
    // just its style.
    int n = std::min(size, bytes);
    if (n <= 0) return 0;
    std::memcpy(buffer, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->kind) {
    case jxgdi::ObjKind::Bitmap: {
      auto& b = static_cast<jxgdi::BitmapObject&>(*o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b.width;
      ds.dsBm.bmHeight = b.height;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b.bpp);
      if (b.dib) {
        ds.dsBm.bmWidthBytes = static_cast<LONG>(b.nativeStride);
        ds.dsBm.bmBits = b.store.get();
        ds.dsBmih = b.header;
        // The header reports the height without the sign that made it top-down.
        if (ds.dsBmih.biHeight < 0) ds.dsBmih.biHeight = -ds.dsBmih.biHeight;
        std::memcpy(ds.dsBitfields, b.masks, sizeof ds.dsBitfields);
        // The full DIBSECTION goes only to callers with room for it. Those passing a smaller size,
        // or a null buffer, get the BITMAP part below.
        if (buffer && size >= static_cast<int>(sizeof(DIBSECTION))) return put(&ds, sizeof(DIBSECTION));
      } else {
        // Device bitmaps report rows padded to 16 bits.
        ds.dsBm.bmWidthBytes = ((b.width * b.bpp + 15) / 16) * 2;
      }
      return put(&ds.dsBm, sizeof(BITMAP));
    }
    case jxgdi::ObjKind::Pen: {
      auto& p = static_cast<jxgdi::PenObject&>(*o);
      LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color};
      return put(&lp, sizeof lp);
    }
    case jxgdi::ObjKind::Brush: {
      auto& b = static_cast<jxgdi::BrushObject&>(*o);
      // lbHatch depends on the style: the hatch index for hatched brushes, the stored logHatch
      // otherwise, which for a pattern brush is the handle of its source bitmap.
      LOGBRUSH lb{b.style, b.color, b.style == BS_HATCHED ? static_cast<ULONG_PTR>(b.hatch) : b.logHatch};
      return put(&lb, sizeof lb);
    }
    case jxgdi::ObjKind::Font: {
      auto& f = static_cast<jxgdi::FontObject&>(*o);
      return put(&f.lf, sizeof f.lf);
    }
    case jxgdi::ObjKind::Palette: {
      // A palette reports only its number of entries, as a 16-bit value; the colours are not
      // copied.
      WORD n = static_cast<WORD>(static_cast<jxgdi::PaletteObject&>(*o).entries.size());
      return put(&n, sizeof n);
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- pens and brushes

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_shared<jxgdi::PenObject>();
  // The mask strips the end-cap and join flags; a style number beyond PS_INSIDEFRAME then falls
  // back to solid. PS_DASH with width 3 also ends up solid, with width 1 it stays dashed.
  p->style = style & PS_STYLE_MASK;
  if (p->style > PS_INSIDEFRAME) p->style = PS_SOLID;
  p->width = std::max(width, 0);
  // Styled pens are one pixel wide; wider requests draw solid.
  if (p->width > 1 && p->style >= PS_DASH && p->style <= PS_DASHDOTDOT) p->style = PS_SOLID;
  p->color = color & 0x00FFFFFFu;
  return static_cast<HPEN>(jxgdi::RegisterObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<jxgdi::BrushObject>();
  b->color = color & 0x00FFFFFFu;
  return static_cast<HBRUSH>(jxgdi::RegisterObject(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<jxgdi::BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0x00FFFFFFu;
  return static_cast<HBRUSH>(jxgdi::RegisterObject(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bmp = jxgdi::LookupAs<jxgdi::BitmapObject>(bitmap, jxgdi::ObjKind::Bitmap);
  if (!bmp) return nullptr;
  auto b = std::make_shared<jxgdi::BrushObject>();
  b->style = BS_PATTERN;
  // Kept only so that GetObject can report it. Drawing data comes from the copy below, so it does
  // not matter if this handle goes stale.
  b->logHatch = reinterpret_cast<ULONG_PTR>(bitmap);
  // The brush keeps its own copy: the bitmap may be deleted afterwards.
  if (bmp->HasShadow()) bmp->Pull();
  jxgdi::PixelView v = bmp->View();
  b->pw = v.width;
  b->ph = v.height;
  b->patternMono = bmp->mono;
  // Rows are packed with no padding: the pixel at x, y is element y * pw + x. Copying row by row
  // leaves out any padding between the rows of the source.
  b->pattern.resize(static_cast<size_t>(v.width) * v.height);
  for (int y = 0; y < v.height; ++y)
    std::memcpy(&b->pattern[static_cast<size_t>(y) * v.width], v.Row(y), static_cast<size_t>(v.width) * 4);
  return static_cast<HBRUSH>(jxgdi::RegisterObject(b));
}

// lbHatch means a hatch index for BS_HATCHED and a bitmap handle for BS_PATTERN, and is ignored
// for the others. Styles not listed give null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_NULL: {
      auto b = std::make_shared<jxgdi::BrushObject>();
      b->style = BS_NULL;
      return static_cast<HBRUSH>(jxgdi::RegisterObject(b));
    }
    default:
      return nullptr;
  }
}

// Copies the entries, so the caller may free the LOGPALETTE at once. An empty palette is refused.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  auto p = std::make_shared<jxgdi::PaletteObject>();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(jxgdi::RegisterObject(p));
}

// The background flag is ignored. Returns the previous palette, or null if either handle does not
// resolve, in which case the DC is unchanged.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  jxgdi::DcPtr dc = jxgdi::LookupDc(hdc);
  auto p = jxgdi::LookupAs<jxgdi::PaletteObject>(palette, jxgdi::ObjKind::Palette);
  if (!dc || !p) return nullptr;
  HGDIOBJ old = dc->st.palette ? dc->st.palette->handle : nullptr;
  dc->Select(p);
  return static_cast<HPALETTE>(old);
}

// The display has true colour: nothing to realise.
UINT RealizePalette(HDC hdc) { return jxgdi::LookupDc(hdc) ? 0 : GDI_ERROR; }

BOOL GdiFlush() { return TRUE; }

