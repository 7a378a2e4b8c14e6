// The font dialog: the families of the font database in a list, the four
// styles, the usual sizes (or one typed), strikeout and underline, with
// CF_EFFECTS the sixteen colours, and a sample of the choice drawn in it.
#include "platform/ui/FontDialogWindow.h"

#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiInternal.h"

namespace jxui {

namespace {

using jxdlg::Item;

// Window class of the sample control. EnsureClasses registers it under this name and the dialog
// template names it for the sample item, so both must use the same string.
const char* const kSampleClass = "JxFontSample";
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order carries meaning: bit 0 of a row's index is italic and bit 1 is bold, so row 3 is "Bold
// Italic". TakeChoice and FillLists both convert through these bits, so the rows can't be
// reordered or sorted.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 1638;

// What one run of the dialog works on. RunFontDialogWindow keeps it on its stack, and the dialog
// holds only a pointer to it in DWLP_USER. The controls are read into it on each change, and the
// caller's record is written from it only after OK.
struct FontDialogState {
  LPCHOOSEFONT cf = nullptr;
  LOGFONT font{};
  int points = 12;
  COLORREF colour = 0;
  HFONT sampleFont = nullptr;
};

// Null until WM_INITDIALOG has stored the pointer, so callers that can run earlier test the
// result.
FontDialogState* StateOf(HWND dlg) { return reinterpret_cast<FontDialogState*>(GetWindowLongPtr(dlg, DWLP_USER)); }

bool Hooked(const FontDialogState* s) { return (s->cf->Flags & CF_ENABLEHOOK) && s->cf->lpfnHook; }

// Vertical dots per inch of the screen, used to convert between points and font height. It falls
// back to 96 when there is no DC or the device reports nothing usable, so callers can divide by
// it.
int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

// Returns an empty string for an empty row and also for an invalid index, where the length query
// answers with a negative error. The buffer has one byte more than the length for the terminator,
// which is trimmed off afterwards.
std::string ListText(HWND list, int index) {
  const LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The dialog's choice into the state's font (face, style, size, effects).
void TakeChoice(HWND dlg, FontDialogState* s) {
  HWND faces = GetDlgItem(dlg, kFontDlgFace);
  const LRESULT face = SendMessage(faces, LB_GETCURSEL, 0, 0);
  // With no row selected the font keeps the face it had; the style and colour below are treated
  // the same way.
  if (face >= 0) {
    const std::string name = ListText(faces, static_cast<int>(face));
    std::snprintf(s->font.lfFaceName, sizeof s->font.lfFaceName, "%s", name.c_str());
  }
  const LRESULT style = SendDlgItemMessage(dlg, kFontDlgStyle, LB_GETCURSEL, 0, 0);
  if (style >= 0) {
    s->font.lfItalic = (style & 1) ? 1 : 0;
    s->font.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
  }
  char typed[16] = {};
  GetDlgItemText(dlg, kFontDlgSizeEdit, typed, sizeof typed);
  const int points = std::atoi(typed);
  // An empty field reads as 0 and so fails the range test, as does 9999. The last valid size then
  // stays in force while the user is still typing.
  if (points >= kMinPoints && points <= kMaxPoints) s->points = points;
  // A negative height asks for character height rather than cell height. At 96 dpi, 12 points give
  // -(12 * 96 / 72) = -16.
  s->font.lfHeight = -MulDiv(s->points, ScreenDpi(), 72);
  // Zero lets the font's own proportions set the width. A width kept from the caller's font would
  // distort the face once the size changes.
  s->font.lfWidth = 0;
  s->font.lfStrikeOut = IsDlgButtonChecked(dlg, kFontDlgStrikeOut) == BST_CHECKED ? 1 : 0;
  s->font.lfUnderline = IsDlgButtonChecked(dlg, kFontDlgUnderline) == BST_CHECKED ? 1 : 0;
  const LRESULT colour = SendDlgItemMessage(dlg, kFontDlgColor, CB_GETCURSEL, 0, 0);
  if (colour >= 0 && colour < kFontColorCount) s->colour = FontDialogColors()[colour];
}

// Reads the controls again, rebuilds the sample font from them and queues a repaint. The state
// owns a single sample font, so the previous one is deleted here and the last one in
// RunFontDialogWindow.
void ShowSample(HWND dlg, FontDialogState* s) {
  TakeChoice(dlg, s);
  if (s->sampleFont) DeleteObject(s->sampleFont);
  s->sampleFont = CreateFontIndirect(&s->font);
  InvalidateRect(GetDlgItem(dlg, kFontDlgSample), nullptr, TRUE);
}

// Perceived brightness from 0 (black) to 255 (white). The weights add up to 1000, hence the
// division.
int Luma(COLORREF c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; }

}  // namespace

COLORREF SampleGround(COLORREF ink) {
  // The field's colour, as the dialog's other fields; where the ink would
  // hardly show on it, the field's text colour, so a sample of any colour
  // reads.
  const COLORREF field = GetSysColor(COLOR_WINDOW);
  // On a white field (255), yellow has a luma of 225, only 30 away, so the ground switches to the
  // window text colour. Pure green has 149, a distance of 106, and keeps the field colour.
  return std::abs(Luma(ink) - Luma(field)) < 96 ? GetSysColor(COLOR_WINDOWTEXT) : field;
}

namespace {

LRESULT SampleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const FontDialogState* s = StateOf(GetParent(hwnd));
  // Without CF_EFFECTS no colour is offered, so the sample uses the system's text colour instead
  // of the state's.
  const COLORREF ink = s && (s->cf->Flags & CF_EFFECTS) ? s->colour : GetSysColor(COLOR_WINDOWTEXT);
  HBRUSH ground = CreateSolidBrush(SampleGround(ink));
  FillRect(dc, &r, ground);
  DeleteObject(ground);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  if (s) {
    HGDIOBJ old = s->sampleFont ? SelectObject(dc, s->sampleFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    DrawText(dc, "AaBbYyZz", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The sample font must be out of the DC before painting ends, because the next ShowSample
    // deletes it.
    if (old) SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

void EnsureClasses() {
  WNDCLASS probe;
  // Runs before each dialog, so a class that is already registered is left alone.
  if (GetClassInfo(nullptr, kSampleClass, &probe)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = SampleProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kSampleClass;
  RegisterClass(&wc);
}

void FillLists(HWND dlg, FontDialogState* s) {
  HWND faces = GetDlgItem(dlg, kFontDlgFace);
  // Each family once, by the name a font asks for it.
  std::set<std::string> listed;
  for (const QString& family : QFontDatabase::families()) {
    const std::string name = GdiPlainFontFamilyName(family);
    // Skips names that would not fit lfFaceName with their terminator, since a cut name would ask
    // for another font. The set drops families whose plain names coincide.
    if (name.empty() || name.size() >= LF_FACESIZE || !listed.insert(name).second) continue;
    SendMessage(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  // Searched only after all names are in, because the list sorts itself and rows move while it
  // fills. A face that isn't listed falls back to the first row.
  LRESULT face = SendMessage(faces, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(s->font.lfFaceName));
  SendMessage(faces, LB_SETCURSEL, static_cast<WPARAM>(face >= 0 ? face : 0), 0);
  for (const char* style : kStyles)
    SendDlgItemMessage(dlg, kFontDlgStyle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  // Any weight above normal counts as bold, so a weight of 500 selects "Bold" and comes back as
  // FW_BOLD.
  const int style = (s->font.lfItalic ? 1 : 0) | (s->font.lfWeight > FW_NORMAL ? 2 : 0);
  SendDlgItemMessage(dlg, kFontDlgStyle, LB_SETCURSEL, static_cast<WPARAM>(style), 0);
  const bool limited = (s->cf->Flags & CF_LIMITSIZE) != 0;
  int selected = -1;
  for (int size : kSizes) {
    if (limited && (size < s->cf->nSizeMin || size > s->cf->nSizeMax)) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d", size);
    const LRESULT at = SendDlgItemMessage(dlg, kFontDlgSize, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (size == s->points) selected = static_cast<int>(at);
  }
  // A size that isn't in the list, such as 13, leaves the index at -1, which clears the selection.
  // The edit field still shows it, and that field is what TakeChoice reads.
  SendDlgItemMessage(dlg, kFontDlgSize, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SetDlgItemInt(dlg, kFontDlgSizeEdit, static_cast<UINT>(s->points), FALSE);
  CheckDlgButton(dlg, kFontDlgStrikeOut, s->font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, kFontDlgUnderline, s->font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  int colour = 0;
  for (int i = 0; i < kFontColorCount; ++i) {
    SendDlgItemMessage(dlg, kFontDlgColor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FontDialogColorNames()[i]));
    // The mask drops the high byte so that only red, green and blue are compared.
    if (FontDialogColors()[i] == (s->colour & 0xFFFFFF)) colour = i;
  }
  SendDlgItemMessage(dlg, kFontDlgColor, CB_SETCURSEL, static_cast<WPARAM>(colour), 0);
}

INT_PTR FontDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  FontDialogState* s = StateOf(dlg);
  // The hook sees each message first and a non-zero answer ends its handling here. WM_INITDIALOG
  // is held back until the dialog is filled.
  if (s && msg != WM_INITDIALOG && Hooked(s) && s->cf->lpfnHook(dlg, msg, wParam, lParam)) return TRUE;
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<FontDialogState*>(lParam);
      SetWindowLongPtr(dlg, DWLP_USER, lParam);
      // Four digits are enough for kMaxPoints.
      SendDlgItemMessage(dlg, kFontDlgSizeEdit, EM_LIMITTEXT, 4, 0);
      FillLists(dlg, s);
      if (!(s->cf->Flags & CF_EFFECTS)) {
        for (int id : {kFontDlgStrikeOut, kFontDlgUnderline, kFontDlgColor}) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
      }
      ShowSample(dlg, s);
      RECT box;
      GetWindowRect(dlg, &box);
      const POINT at = CentredOver(GetWindow(dlg, GW_OWNER), SIZE{box.right - box.left, box.bottom - box.top});
      SetWindowPos(dlg, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      SetFocus(GetDlgItem(dlg, kFontDlgFace));
      // The hook gets the caller's record as lParam, not the internal state, and can adjust
      // controls that are already filled and placed. Its answer is ignored.
      if (Hooked(s)) s->cf->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(s->cf));
      return FALSE;  // the focus is chosen
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          // Reads the controls once more, so the result matches what they show at the moment of
          // OK.
          TakeChoice(dlg, s);
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case kFontDlgSize:
          if (code == LBN_SELCHANGE) {
            const LRESULT at = SendDlgItemMessage(dlg, kFontDlgSize, LB_GETCURSEL, 0, 0);
            if (at >= 0) {
              const std::string text = ListText(GetDlgItem(dlg, kFontDlgSize), static_cast<int>(at));
              // The list only writes into the edit field. The field's EN_CHANGE then refreshes the
              // sample, so typed and picked sizes take the same path.
              SetDlgItemText(dlg, kFontDlgSizeEdit, text.c_str());
            }
          }
          return TRUE;
        case kFontDlgFace:
        case kFontDlgStyle:
          if (code == LBN_SELCHANGE) ShowSample(dlg, s);
          return TRUE;
        case kFontDlgSizeEdit:
          if (code == EN_CHANGE) ShowSample(dlg, s);
          return TRUE;
        case kFontDlgStrikeOut:
        case kFontDlgUnderline:
          if (code == BN_CLICKED) ShowSample(dlg, s);
          return TRUE;
        case kFontDlgColor:
          if (code == CBN_SELCHANGE) ShowSample(dlg, s);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}


}  // namespace

// Entry i here belongs to entry i of FontDialogColorNames and to row i of the colour list, so both
// tables must change together.
const COLORREF* FontDialogColors() {
  static const COLORREF colours[kFontColorCount] = {
      RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
      RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
      RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  return colours;
}

const char* const* FontDialogColorNames() {
  static const char* const names[kFontColorCount] = {"Black", "Maroon", "Green", "Olive", "Navy",   "Purple",
                                                     "Teal",  "Gray",   "Silver", "Red",  "Lime",   "Yellow",
                                                     "Blue",  "Fuchsia", "Aqua",  "White"};
  return names;
}

// Reads cf and, with CF_INITTOLOGFONTSTRUCT, lpLogFont without testing them; lpLogFont is also
// written on OK. The caller must have checked both.
bool RunFontDialogWindow(LPCHOOSEFONT cf) {
  EnsureClasses();
  FontDialogState s;
  s.cf = cf;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    s.font = *cf->lpLogFont;
    // The size comes from the magnitude alone, so -16 and 16 both become 12 points at 96 dpi. A
    // height of 0 keeps the default of 12.
    const LONG height = cf->lpLogFont->lfHeight < 0 ? -cf->lpLogFont->lfHeight : cf->lpLogFont->lfHeight;
    if (height > 0) s.points = std::clamp(MulDiv(height, 72, ScreenDpi()), kMinPoints, kMaxPoints);
  } else {
    s.font.lfWeight = FW_NORMAL;
  }
  s.colour = (cf->Flags & CF_EFFECTS) ? cf->rgbColors & 0xFFFFFF : RGB(0, 0, 0);

  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 264;
  t.cy = 164;
  t.caption = "Font";
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD shown = WS_VISIBLE;
  const DWORD list = shown | WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
  // Item order is also the tab order, and each label stands right before its control so that its
  // mnemonic leads there.
  t.items.push_back(Item(WC_STATIC, -1, 6, 4, 98, 9, shown | SS_LEFT, "&Font:"));
  // Only the faces are sorted; the style rows are read by index and the sizes stay in ascending
  // order as added.
  t.items.push_back(Item(WC_LISTBOX, kFontDlgFace, 6, 14, 98, 84, list | LBS_SORT));
  t.items.push_back(Item(WC_STATIC, -1, 110, 4, 60, 9, shown | SS_LEFT, "Font st&yle:"));
  t.items.push_back(Item(WC_LISTBOX, kFontDlgStyle, 110, 14, 60, 84, list));
  t.items.push_back(Item(WC_STATIC, -1, 176, 4, 32, 9, shown | SS_LEFT, "&Size:"));
  t.items.push_back(Item(WC_EDIT, kFontDlgSizeEdit, 176, 14, 32, 12,
                         shown | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL));
  t.items.push_back(Item(WC_LISTBOX, kFontDlgSize, 176, 28, 32, 70, list));
  t.items.push_back(Item(WC_BUTTON, kFontDlgStrikeOut, 6, 104, 80, 10, shown | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX,
                         "Stri&keout"));
  t.items.push_back(Item(WC_BUTTON, kFontDlgUnderline, 6, 116, 80, 10, shown | WS_TABSTOP | BS_AUTOCHECKBOX,
                         "&Underline"));
  t.items.push_back(Item(WC_STATIC, -1, 6, 130, 80, 9, shown | SS_LEFT, "&Color:"));
  // The height of 100 includes the dropped-down list, not just the closed box.
  t.items.push_back(Item(WC_COMBOBOX, kFontDlgColor, 6, 140, 80, 100,
                         shown | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST));
  t.items.push_back(Item(WC_STATIC, -1, 110, 104, 98, 9, shown | SS_LEFT, "Sample"));
  t.items.push_back(Item(kSampleClass, kFontDlgSample, 110, 114, 148, 40, shown));
  t.items.push_back(Item(WC_BUTTON, IDOK, 214, 14, 44, 14, shown | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "OK"));
  t.items.push_back(Item(WC_BUTTON, IDCANCEL, 214, 32, 44, 14, shown | WS_TABSTOP | BS_PUSHBUTTON, "Cancel"));

  const INT_PTR r = DialogBoxIndirectParam(nullptr, &t, cf->hwndOwner, FontDialogProc, reinterpret_cast<LPARAM>(&s));
  // Done on OK and Cancel alike, once the dialog and its sample control are gone.
  if (s.sampleFont) DeleteObject(s.sampleFont);
  // Anything but OK, including a dialog that could not be created, leaves the caller's record
  // untouched.
  if (r != IDOK) return false;
  *cf->lpLogFont = s.font;
  // The record counts in tenths of a point, so 12 points are stored as 120.
  cf->iPointSize = s.points * 10;
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = s.colour;
  return true;
}

}  // namespace jxui
