// Allocation of the GUI library's objects. Every skinned class allocates
// through these two functions, naming its memory tag, so that one place could
// account for the library's memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Memory tags: the number each allocation names. Class allocators use the
// tag of their instance (CJXGUIAllocer<CDialog, 1> ...); plain allocations
// name the tags below.
namespace JxGuiTag {
constexpr int kDialog = 1;            // CJXGUIAllocer<CDialog, 1>
constexpr int kDib = 2;               // CJXGUIAllocer<CJX_DIB, 2>
constexpr int kBaseCtrl = 6;          // CJXGUIAllocer<CBaseCtrl, 6>
constexpr int kComboBox = 7;          // CJXGUIAllocer<CComboBox, 7>
constexpr int kMemoryDcCtrl = 8;      // CJXGUIAllocer<MemoryDCDrawer<CBaseCtrl>, 8>; buttons of a dialog
constexpr int kObject = 11;           // CJXGUIAllocer<CObject, 11>
constexpr int kCreateCtrl = 14;       // CJXGUIAllocer<CObject, 14>
constexpr int kEdit = 17;             // CJXGUIAllocer<CEdit, 17>
constexpr int kBaseCtrl18 = 18;       // CJXGUIAllocer<CBaseCtrl, 18>
constexpr int kHeaderCtrl = 20;       // CJXGUIAllocer<CHeaderCtrl, 20>
constexpr int kListBox = 24;          // CJXGUIAllocer<CListBox, 24>
constexpr int kListCtrl = 25;         // CJXGUIAllocer<CListCtrl, 25>
constexpr int kMenu = 26;             // CJXGUIAllocer<CMenu, 26>
constexpr int kWnd = 27;              // CJXGUIAllocer<CWnd, 27>
constexpr int kTreeListView = 28;     // CJX_JXTLCView and the views derived from it
constexpr int kBaseCtrl29 = 29;       // CJXGUIAllocer<CBaseCtrl, 29>
constexpr int kRichEdit = 31;         // CJXGUIAllocer<CRichEditCtrl, 31>
constexpr int kScrollBar = 32;        // CJXGUIAllocer<CScrollBar, 32>
constexpr int kSpinButton = 33;       // CJXGUIAllocer<CSpinButtonCtrl, 33>
constexpr int kBaseCtrl34 = 34;       // CJXGUIAllocer<CBaseCtrl, 34>
constexpr int kWnd37 = 37;            // CJXGUIAllocer<CWnd, 37>
constexpr int kCacheArray = 38;       // arrays of the caches
constexpr int kIniReader = 39;        // CJXIniFileReader
constexpr int kSymbolTable = 41;      // CJXStringAndIntTable
constexpr int kBitmapFont = 42;       // the bitmap font mapper
}  // namespace JxGuiTag

// The C run-time allocation; a size of 0 gives null.
void* GuiAlloc(size_t size, int tag);
// Frees a block of GuiAlloc; null is ignored.
void GuiFree(void* block, int tag);
// Allocations minus releases. The allocator keeps no counts, so this is 0.
int64_t GetGuiAllocationBalance();
