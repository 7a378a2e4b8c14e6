// The time-code edit: a one-line edit of a time position or length, a 64-bit
// sample count shown in one of the program's time display formats as digit
// groups joined by a separator. The user edits one group at a time: digits
// shift in from the right, arrow keys, the wheel and vertical drags step the
// group with carry into its neighbours, and the context menu offers the last
// ten values entered in any time-code edit of the program.
#pragma once

#include "core/system/ServiceSlot.h"
#include "core/text/TimeFormat.h"
#include "gui/controls/edit/CJX_Edit.h"

#include <cstdint>
#include <string>
#include <vector>

// The value that stands for "not known: read the text".
constexpr int64_t kSmpteUnknown = INT64_MIN;

// Message to the parent after SetFormat: wParam the new format, lParam the edit.
constexpr UINT WM_SMPTE_FORMATCHANGED = 1182;
// The wheel step that skinned dialogs forward to the control under the mouse.
constexpr UINT WM_JX_WHEELSTEP = 1248;

// Edit flags.
constexpr DWORD SMPTE_LENGTH = 0x1;
constexpr DWORD SMPTE_OWNER_KEYS = 0x2;
constexpr DWORD SMPTE_EMPTY_IS_ZERO = 0x4;
constexpr DWORD SMPTE_NO_UNIT = 0x8;
constexpr DWORD SMPTE_NEGATIVE = 0x10;
constexpr DWORD SMPTE_KEYS_CHANGE = 0x20;
constexpr DWORD SMPTE_SHORT_FORM = 0x80;
constexpr DWORD SMPTE_CURRENT_PROJECT = 0x100;
constexpr DWORD SMPTE_WRAP_24H = 0x200;
constexpr DWORD SMPTE_RELATIVE = 0x400;
constexpr DWORD SMPTE_MS_TWO_DIGITS = 0x800;
constexpr DWORD SMPTE_DRAG_KILLFOCUS = 0x2000;
constexpr DWORD SMPTE_BBT64 = 0x4000;
constexpr DWORD SMPTE_ENTER_PRESSED = 0x10000;
constexpr DWORD SMPTE_ESCAPE_PRESSED = 0x20000;
constexpr DWORD SMPTE_KEEP_CAPTURE = 0x40000;
constexpr DWORD SMPTE_ENTER_KILLFOCUS = 0x80000;
constexpr DWORD SMPTE_NO_CARRY = 0x100000;

// Context menu commands.
constexpr UINT ID_SMPTE_UNDO = 33392;
constexpr UINT ID_SMPTE_SELECTALL = 33393;
constexpr UINT ID_SMPTE_RECENT = 2928;

// What the edit asks of the mixer: the project current in the program
// (flag 0x100); null without one.
struct SmpteEditServices {
  const ProjectTimeInfo* (*mixerCurrentProject)() = nullptr;
};
ServiceSlot<SmpteEditServices>& SmpteEditServiceSlot();
SmpteEditServices SetSmpteEditServices(const SmpteEditServices& services);

class CSmpteEdit : public CJX_Edit {
 public:
  CSmpteEdit();
  ~CSmpteEdit() override;

  void Init(const ProjectTimeInfo* project, int64_t value, DWORD flags, CFont* font);
  using CJX_Edit::SetValue;
  void SetValue(int64_t value);
  int64_t ParseValue();
  void SetFormat(int code);
  int GetFormat() const { return m_nFormat; }
  void SelectAll();
  void SetSampleRate(int rate) { m_nSampleRate = rate; }
  DWORD GetEditFlags() const { return m_nFlags; }
  bool IsModified() const { return m_bModified; }
  int GetRelativeMode() const { return m_nRelative; }

  // The program-wide list of recent values, most recent first.
  // Colours of the edit's own instead of the shared edit colours: CLR_INVALID
  // keeps the text or background colour; the edit owns the brush (may be null).
  void SetCustomColors(COLORREF text, COLORREF background, HBRUSH brush);
  bool HasCustomColors() const { return m_bCustomColors; }

  static const std::vector<int64_t>& RecentValues();
  static void AddRecentValue(int64_t value);
  static void ClearRecentValues();

  // The text of a value in the edit's format ("" when unknown).
  std::string FormatValue(int64_t value);
  // The value of a text (0 when it reads as nothing).
  int64_t ParseText(const std::string& text);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  struct Group {
    int start = 0, end = 0;  // character positions, end exclusive
  };
  const ProjectTimeInfo* Project() const;
  char Separator() const;
  bool Ordinary() const;  // formats where typing is ordinary editing
  int Options() const;
  std::string Text() const;
  void PutText(const std::string& text);
  void GetSel(int* start, int* end) const;
  void SetSel(int start, int end);
  std::vector<Group> Groups(const std::string& text) const;
  int GroupAt(const std::vector<Group>& groups, int caret) const;
  // The limits of the group `fromRight` places from the right (0 the
  // right-most) of `count`: minimum, maximum (-1 none) and carry units.
  void GroupLimits(int fromRight, int count, int* low, int* high, int* carry) const;
  bool StepGroup(int step, bool drag, int dragAmount);
  void SelectGroup(int index);
  void NotifyChange();
  void SendKillFocusCommand();
  void MoveFocusOn();
  bool OnKeyDown(UINT vk);
  void OnChar(UINT ch);
  void TypeDigit(char digit);
  void OnLeftDown(WPARAM wParam, LPARAM lParam);
  void OnMouseMove(WPARAM wParam, LPARAM lParam);
  void OnLeftUp();
  void OnContextMenu(POINT client);
  void OnKillFocus();
  void PaintUnitArea();
  bool InUnitArea(int x) const;
  bool ReadOnly() const;
  int64_t Known();  // current value, else the parsed text

  int m_nSampleRate = 0;
  int m_nFormat = TIMEFORMAT_HMS;
  DWORD m_nFlags = 0;
  int64_t m_nOwnerValue = kSmpteUnknown;
  const ProjectTimeInfo* m_pProject = nullptr;
  int64_t m_nValue = kSmpteUnknown;
  bool m_bDragging = false;
  bool m_bModified = false;
  bool m_bAllSelected = false;
  bool m_bHasFocus = false;
  bool m_bJustFocused = false;
  bool m_bSignTyped = false;
  int m_nRelative = 0;
  int m_nGroupStart = 0;
  int m_nDragOriginY = 0;
  int m_nDragGroupFromRight = -1;
  int m_nTyped = 0;
  int m_nUnitWidth = 19;
  POINT m_ptPress{-1, -1};
  int m_nPressCaret = -1;
  bool m_bPressed = false;
  int m_nLastMouseY = 0;
  bool m_bCustomColors = false;
  COLORREF m_crCustomText = CLR_INVALID;
  COLORREF m_crCustomBackground = CLR_INVALID;
  HBRUSH m_hCustomBrush = nullptr;
};
