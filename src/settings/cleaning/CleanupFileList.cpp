/*
 * Turns file records into lines of a tree list and decides how each is labelled, sorted, checked
 * and drawn. A line keeps a bare pointer to its record and reads size, group and flags through it
 * at each call, so the records must outlive the lines. Small helpers lead from a list item back to
 * its record and accept items without one; the list box builds its rules on them. The check box
 * pictures are made apart from this, cut from a template into one bitmap.
 */
#include "settings/cleaning/CleanupFileList.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "explorer/thumbs/FileKinds.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"
#include "platform/mfc/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "settings/cleaning/DelFile.h"

std::string FormatSizeWithDots(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  std::string out = text;
  const size_t digitsFrom = (value < 0) ? 1 : 0;
  // Dots go in from the right, so the positions still to come stay valid: "1234567" takes one at
  // 4, then one at 1, and ends as "1.234.567". Stopping above digitsFrom keeps "-123" from
  // becoming "-.123".
  for (long n = static_cast<long>(out.size()) - 3; n > static_cast<long>(digitsFrom); n -= 3)
    out.insert(static_cast<size_t>(n), ".");
  return out;
}

// The caller owns the returned bitmap and has to delete it; size is written only on success.
HBITMAP MakeTemplateCheckImages(CJXControlTemplateCacheEntry* templates, const char* section, SIZE* size) {
  if (!templates || !section) return nullptr;
  CJXTemplateSectionReader reader(templates, section);
  RECT r{}, r2{};
  if (!reader.IsValid() || !reader.ReadRect("placementCheckbox", r)) return nullptr;
  // Without a place of its own the undetermined box is cut where the others are.
  if (!reader.ReadRect("placementCheckboxIndeterminate", r2)) r2 = r;
  const int w = r.right - r.left, h = r.bottom - r.top;
  CJX_DIB* pressed = templates->GetStateDib(CJXControlTemplateCacheEntry::kStatePressed);
  CJX_DIB* standard = templates->GetStateDib(CJXControlTemplateCacheEntry::kStateStandard);
  if (w <= 0 || h <= 0 || !pressed || !standard || pressed->IsEmpty() || standard->IsEmpty()) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  // Made from the screen, not from the memory context: that one still holds its one-pixel
  // monochrome bitmap, and a bitmap compatible with it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w * 3, h);
  ::ReleaseDC(nullptr, screen);
  if (!memory || !bitmap) {
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    return nullptr;
  }
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  const RECT all{0, 0, w * 3, h};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  CDC dc;
  dc.Attach(memory);
  // Each part counts its rows from the picture's top.
  auto cut = [&](const CJX_DIB& dib, const RECT& from, int x) {
    // In a bottom-up picture of 100 rows, a box 13 high at top 10 starts at row 100 - 10 - 13 =
    // 77.
    const int rows = dib.IsBottomUp() ? dib.GetHeight() - from.top - h : from.top;
    dib.DrawSection(&dc, x, 0, w, h, from.left, rows);
  };
  cut(*pressed, r, 0);
  cut(*standard, r, w);
  // Only the left and top of r2 count; width and height are those of r, so that the three images
  // share one size.
  cut(*pressed, r2, 2 * w);
  // A CDC deletes the context still attached to it when it goes out of scope, and this one is
  // deleted by hand below.
  dc.Detach();
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  if (size) *size = SIZE{w, h};
  return bitmap;
}

CHDCleaningJXTLCItem::CHDCleaningJXTLCItem(IDelFile* record)
    : CJX_JXTLCViewItem(record ? record->GetPath() : std::string()), m_record(record) {
  m_bWantsCheckImage = true;
}

UINT CHDCleaningJXTLCItem::GetItemStyle() const { return DT_PATH_ELLIPSIS; }

int GetFileIconIndex(const char* path) { return path ? GetFileKindIcon(GetFileKindCode(path)) : -1; }

BOOL CHDCleaningJXTLCItem::DrawIcon(HDC dc, const RECT& area, int, RECT* drawn) {
  if (!m_images || !dc) return FALSE;
  // Centres the icon in the row: an area from 10 to 30 gives (40 - 16) / 2 = 12.
  const int top = (area.top + area.bottom - kCleanupIconSize) / 2;
  if (m_image < 0) {
    // A file of a kind without an icon keeps the icon's place free, so that
    // its path stands in the column of the paths beside icons.
    if (drawn) *drawn = RECT{area.left, top, area.left + kCleanupIconSize, top + kCleanupIconSize};
    return TRUE;
  }
  HDC strip = ::CreateCompatibleDC(dc);
  if (!strip) return FALSE;
  HGDIOBJ old = ::SelectObject(strip, m_images);
  const BOOL done = ::TransparentBlt(dc, area.left, top, kCleanupIconSize, kCleanupIconSize, strip,
                                     m_image * kCleanupIconSize, 0, kCleanupIconSize, kCleanupIconSize,
                                     RGB(255, 0, 255));
  ::SelectObject(strip, old);
  ::DeleteDC(strip);
  if (done && drawn) *drawn = RECT{area.left, top, area.left + kCleanupIconSize, top + kCleanupIconSize};
  return done;
}

// Answers for the size column alone; false leaves the buffer untouched.
bool CHDCleaningJXTLCItem::GetColumnText(LPARAM column, char* buffer, int size) {
  if (!buffer || size <= 0 || !m_record || column != kCleanupColumnSize) return false;
  // -1 stands for a size not read yet and leaves the column without text, while an empty file
  // shows "0".
  if (m_record->GetSize() == -1) return false;
  const std::string text = FormatSizeWithDots(m_record->GetSize());
  std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
  // strncpy writes no terminator when the text fills the room it was given.
  buffer[size - 1] = 0;
  return true;
}

UINT CHDCleaningJXTLCItem::GetColumnFormat(LPARAM column) {
  return column == kCleanupColumnSize ? DT_RIGHT | DT_SINGLELINE | DT_VCENTER : DT_LEFT | DT_SINGLELINE | DT_VCENTER;
}

IDelFile* RecordOfItem(CJX_JXTLCViewItem* item) {
  // The cast also yields null for a null item, so the helpers below need no test of their own.
  auto* line = dynamic_cast<CHDCleaningJXTLCItem*>(item);
  return line ? line->GetRecord() : nullptr;
}

uint32_t GetItemWarnings(CJX_JXTLCViewItem* item) {
  IDelFile* r = RecordOfItem(item);
  return r ? GetDeleteWarnings(r) : 0;
}

bool IsItemCheckedByDefault(CJX_JXTLCViewItem* item) {
  IDelFile* r = RecordOfItem(item);
  return r ? IsDeletableWithoutWarning(r) : true;
}

bool IsItemFileInUse(CJX_JXTLCViewItem* item) {
  IDelFile* r = RecordOfItem(item);
  return r && (r->GetFlags() & kDelFileInUse);
}

int CHDCleaningJXTLCListBox::CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int column, int extra) {
  IDelFile* ra = RecordOfItem(a);
  IDelFile* rb = RecordOfItem(b);
  if (column == kCleanupColumnSize) {
    const int64_t sa = ra ? ra->GetSize() : 0, sb = rb ? rb->GetSize() : 0;
    // Compared, not subtracted: the difference of two 64-bit sizes may not fit the int result.
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
  }
  if (column == kCleanupSortByGroup) {
    // A line without a record counts as group -1 and so sorts before group 0. Equal groups fall
    // through to the base comparison.
    const int32_t ga = ra ? ra->GetGroup() : -1, gb = rb ? rb->GetGroup() : -1;
    if (ga != gb) return ga < gb ? -1 : 1;
  }
  return CJX_JXTLCBaseListbox::CompareItems(a, b, column, extra);
}

bool CHDCleaningJXTLCListBox::CanCheckItem(CJX_JXTLCViewItem* item) {
  if (IsItemFileInUse(item)) return false;
  return CJX_JXTLCBaseListbox::CanCheckItem(item);
}

void CHDCleaningJXTLCListBox::SortByGroup() {
  // The list box puts an item first when it compares as greater under
  // direction 0; direction 1 gives the rising order.
  SortBy(kCleanupSortByGroup, 1);
  SortChildItems(nullptr);
}

void CHDCleaningJXTLCListBox::SetTextFormat(const _tTextFormat& format, long kase) { m_formats[kase] = format; }

bool CHDCleaningJXTLCListBox::LookupTextFormat(_tTextFormat& out, long kase) const {
  auto it = m_formats.find(kase);
  if (it == m_formats.end()) return false;
  out = it->second;
  return true;
}

bool CHDCleaningJXTLCListBox::GetItemTextFormat(_tTextFormat* out, CJX_JXTLCViewItem* item) const {
  if (!out) return false;
  if (item) {
    IDelFile* r = RecordOfItem(item);
    // In use is asked first and wins over needed by a kept file. When no format was set for the
    // case, the result is false and out keeps what it held.
    if (r && (r->GetFlags() & kDelFileInUse)) return LookupTextFormat(*out, kCleanupFormatInUse);
    if (r && IsNeededByKeptFile(r)) return LookupTextFormat(*out, kCleanupFormatNeededByKept);
  }
  if (!GetView()) return false;
  out->color = GetView()->GetColor(JXTLCV_COL_TEXT);
  GetView()->GetFont(&out->font);
  // Weight 0 means "don't care" in a LOGFONT; 400 is the normal weight and makes the default
  // comparable with formats that name it.
  if (out->font.lfWeight == 0) out->font.lfWeight = 400;
  return true;
}

int CHDCleaningJXTLCListBox::DrawItem(HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) {
  CJX_JXTLCView* view = GetView();
  _tTextFormat d;
  if (!view || !GetItemTextFormat(&d, nullptr)) return CJX_JXTLCBaseListbox::DrawItem(dc, rect, flags, item);
  _tTextFormat f = d;
  IDelFile* r = RecordOfItem(item);
  const bool neededByKept = r && IsNeededByKeptFile(r);
  if (neededByKept) GetItemTextFormat(&f, item);
  if (r && (r->GetFlags() & kDelFileInUse)) {
    _tTextFormat g;
    GetItemTextFormat(&g, item);
    if (!neededByKept) f.font = g.font;
    f.color = g.color;
  }
  // The whole LOGFONT is compared, bytes behind the end of the face name included; a difference
  // there only leads to the longer way of drawing.
  if (f.color == d.color && std::memcmp(&f.font, &d.font, sizeof f.font) == 0)
    return CJX_JXTLCBaseListbox::DrawItem(dc, rect, flags, item);
  // The view draws rows in its text colour and font: the line's own stand in
  // for them while it draws. Setting a colour asks the control to paint
  // again, which this very paint does, so that request is taken back.
  HFONT font = ::CreateFontIndirect(&f.font);
  view->SetItemFont(font);
  view->SetColor(JXTLCV_COL_TEXT, f.color);
  const int result = CJX_JXTLCBaseListbox::DrawItem(dc, rect, flags, item);
  view->SetColor(JXTLCV_COL_TEXT, d.color);
  // The view lets go of the font before it is deleted, so that it never holds a dead handle.
  view->SetItemFont(nullptr);
  if (font) ::DeleteObject(font);
  if (HWND control = view->GetControlWindow()) ::ValidateRect(control, nullptr);
  return result;
}
