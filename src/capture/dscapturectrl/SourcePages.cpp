/*
 * Runs two modal dialogs, built in memory, that change a DirectShow crossbar or TV tuner while
 * they are open. Each entry point checks its arguments, records the device's present settings in a
 * page struct on its stack, lays out the controls and passes the struct's address to the dialog
 * procedure. The procedure keeps that address in DWLP_USER and sends the user's choices straight
 * to the device, marking what the device accepted. Cancel writes the recorded settings back where
 * a mark is set, OK leaves the device as it is, and the closing button's id becomes the HRESULT.
 */
#include "capture/dscapturectrl/SourcePages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UpDownControl.h"

namespace {

struct ConnectorName {
  LONG type;
  const char* name;
};

// Searched from the front by type, so the order is free, but a type listed twice would show its
// first name.
constexpr ConnectorName kConnectorNames[] = {
    {1, "Video Tuner"},       {2, "Video Composite"},   {3, "Video SVideo"},     {4, "Video RGB"},
    {5, "Video YRYBY"},       {6, "Video SerialDigital"}, {7, "Video ParallelDigital"}, {8, "Video SCSI"},
    {9, "Video AUX"},         {10, "Video 1394"},       {11, "Video USB"},       {12, "Video Decoder"},
    {13, "Video Encoder"},    {14, "Video SCART"},      {15, "Video Black"},     {0x1000, "Audio Tuner"},
    {0x1001, "Audio Line"},   {0x1002, "Audio Mic"},    {0x1003, "Audio AESDigital"}, {0x1004, "Audio SPDIFDigital"},
    {0x1005, "Audio SCSI"},   {0x1006, "Audio AUX"},    {0x1007, "Audio 1394"},  {0x1008, "Audio USB"},
    {0x1009, "Audio Decoder"},
};

// Layout in dialog units.
constexpr short kTop = 7, kLeft = 7, kRowHeight = 16, kNameWidth = 80, kFieldWidth = 110, kButtonWidth = 50;
// 7 + 80 + 4 + 110 + 7 = 208 units: margin, name, gap, list, margin.
constexpr short kWidth = kLeft + kNameWidth + 4 + kFieldWidth + kLeft;

// Labels a pin by index and connector, such as "2: Video SVideo". The type starts at -1, which
// matches no table entry, so a query that fails without setting it gives "2: Unknown".
std::string PinText(IAMCrossbar* crossbar, BOOL input, LONG index) {
  LONG related = 0, type = -1;
  crossbar->get_CrossbarPinInfo(input, index, &related, &type);
  return std::to_string(index) + ": " + CrossbarConnectorName(type);
}

// Leaves the height unset; AddButtons fills it in once the rows above the buttons are known.
DLGTEMPLATE PageTemplate(int x, int y, const std::string& caption) {
  DLGTEMPLATE dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // The template's position is in dialog units (1.5 by 1.625 pixels), from
  // the owner's client area.
  dialog.x = static_cast<short>(x * 2 / 3);
  // For a point at (300, 130) the results are 200 and 80 units. Multiplying first keeps the
  // integer division from losing more than the final fraction.
  dialog.y = static_cast<short>(y * 8 / 13);
  dialog.cx = kWidth;
  dialog.caption = caption;
  dialog.fontName = "MS Shell Dlg";
  dialog.pointSize = 8;
  return dialog;
}

// Call this last, since the dialog's height is derived from the buttons' top. With a width of 208,
// OK spans 97 to 147 and Cancel 151 to 201, leaving the 7-unit margin.
void AddButtons(DLGTEMPLATE* dialog, short top) {
  dialog->items.push_back(jxdlg::Item("BUTTON", IDOK, static_cast<short>(kWidth - kLeft - 2 * kButtonWidth - 4), top,
                                      kButtonWidth, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, "OK"));
  dialog->items.push_back(jxdlg::Item("BUTTON", IDCANCEL, static_cast<short>(kWidth - kLeft - kButtonWidth), top,
                                      kButtonWidth, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, "Cancel"));
  dialog->cy = static_cast<short>(top + 14 + kTop);
}

// Anything but the two button ids, such as the -1 that DialogBoxIndirectParam returns when the
// dialog can't be created, becomes E_FAIL.
HRESULT Answer(INT_PTR answer) {
  if (answer == IDOK) return S_OK;
  if (answer == IDCANCEL) return S_FALSE;
  return E_FAIL;
}

// --- The crossbar page ---------------------------------------------------------------

struct CrossbarPage {
  // Borrowed: the page neither adds nor releases a reference, so the caller's must last until the
  // dialog closes.
  IAMCrossbar* crossbar = nullptr;
  std::vector<LONG> opened;  // the input routed to each output when the page opened, -1 none
  // Runs parallel to opened, one entry per row, and is set when a Route call succeeds.
  std::vector<bool> changed;
};

// Selects the entry of the input routed to the output now (none when
// nothing is routed).
void ShowRoute(HWND dialog, CrossbarPage* page, LONG output) {
  HWND list = GetDlgItem(dialog, kCrossbarInputList + static_cast<int>(output));
  LONG routed = -1;
  // Compared with S_OK rather than tested with SUCCEEDED, so that S_FALSE also counts as nothing
  // routed.
  if (page->crossbar->get_IsRoutedTo(output, &routed) != S_OK) routed = -1;
  const LRESULT count = SendMessage(list, CB_GETCOUNT, 0, 0);
  LRESULT selected = -1;
  // Matches on the entry's data because positions and input indexes differ once unroutable inputs
  // are left out: with inputs 0 and 2 listed, input 2 is entry 1.
  for (LRESULT at = 0; at < count; ++at)
    if (SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) == routed) selected = at;
  // An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so calling this from
  // the change handler doesn't start it again.
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void FillCrossbar(HWND dialog, CrossbarPage* page) {
  LONG outputs = 0, inputs = 0;
  page->crossbar->get_PinCounts(&outputs, &inputs);
  // Bounded by the recorded rows, not by outputs, because the page may show fewer rows than the
  // crossbar has outputs.
  for (LONG o = 0; o < static_cast<LONG>(page->opened.size()); ++o) {
    HWND list = GetDlgItem(dialog, kCrossbarInputList + static_cast<int>(o));
    for (LONG i = 0; i < inputs; ++i) {
      // CanRoute answers S_FALSE for an impossible route, which SUCCEEDED would let through.
      if (page->crossbar->CanRoute(o, i) != S_OK) continue;
      const std::string text = PinText(page->crossbar, TRUE, i);
      const LRESULT at = SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
    ShowRoute(dialog, page, o);
  }
}

INT_PTR CrossbarProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it; the command branch checks for that because messages can
  // arrive earlier.
  CrossbarPage* page = reinterpret_cast<CrossbarPage*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      FillCrossbar(dialog, reinterpret_cast<CrossbarPage*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      if (!page) return FALSE;
      const int id = LOWORD(wParam);
      // Escape and the caption's close box also arrive as IDCANCEL, so they restore the routes
      // too.
      if (id == IDOK || id == IDCANCEL) {
        if (id == IDCANCEL)
          for (size_t o = 0; o < page->opened.size(); ++o)
            if (page->changed[o]) page->crossbar->Route(static_cast<LONG>(o), page->opened[o]);
        EndDialog(dialog, id);
        return TRUE;
      }
      // Id 1103 gives output 3. The name labels, numbered from 1000, come out negative and fail
      // the range check below.
      const int output = id - kCrossbarInputList;
      if (output < 0 || output >= static_cast<int>(page->opened.size()) || HIWORD(wParam) != CBN_SELCHANGE)
        return FALSE;
      HWND list = reinterpret_cast<HWND>(lParam);
      const LRESULT at = SendMessage(list, CB_GETCURSEL, 0, 0);
      if (at < 0) return TRUE;
      const LONG input = static_cast<LONG>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      // The mark stays set even if the user picks the first input again; Cancel then merely
      // repeats that route.
      if (SUCCEEDED(page->crossbar->Route(output, input))) page->changed[static_cast<size_t>(output)] = true;
      // The list shows what the crossbar took.
      ShowRoute(dialog, page, output);
      return TRUE;
    }
    default: return FALSE;
  }
}

// --- The tuner page ------------------------------------------------------------------

struct TunerPage {
  IAMTVTuner* tuner = nullptr;
  // Both bounds are valid channels.
  LONG minimum = 0, maximum = 0;
  // channel follows the last value the tuner accepted, while openedChannel stays fixed for Cancel.
  LONG channel = 0, openedChannel = 0;
  LONG inputType = TunerInputCable, openedInputType = TunerInputCable;
  bool channelChanged = false, inputChanged = false;
  bool ending = false;  // OK or Cancel: the edit losing its focus tunes nothing more
};

void ShowReception(HWND dialog, TunerPage* page) {
  char text[64] = "";
  LONG frequency = 0;
  // The frequency is in hertz, so 55250000 shows as "Frequency: 55.250 MHz". If the call fails,
  // the empty text wipes the previous reading.
  if (SUCCEEDED(page->tuner->get_VideoFrequency(&frequency)))
    std::snprintf(text, sizeof text, "Frequency: %.3f MHz", frequency / 1e6);
  SetDlgItemText(dialog, kTunerFrequencyText, text);
  LONG strength = AMTUNER_HASNOSIGNALSTRENGTH;
  const char* signal = "";
  // A failed call, or a tuner that can't measure strength, leaves the line blank instead of
  // claiming there is no signal.
  if (SUCCEEDED(page->tuner->SignalPresent(&strength)))
    signal = strength == AMTUNER_SIGNALPRESENT ? "Signal: station received"
             : strength == AMTUNER_NOSIGNAL    ? "Signal: none"
                                               : "";
  SetDlgItemText(dialog, kTunerSignalText, signal);
}

void ShowChannel(HWND dialog, TunerPage* page) {
  // The arrows have no UDS_SETBUDDYINT style and so don't write to the edit; position and text are
  // both set here to keep them in step.
  SendDlgItemMessage(dialog, kTunerChannelArrows, UDM_SETPOS32, 0, page->channel);
  SetDlgItemText(dialog, kTunerChannelEdit, std::to_string(page->channel).c_str());
}

// Tunes the channel; one outside the tuner's range, or that the tuner
// refuses, leaves the one tuned and shows it again.
void TuneChannel(HWND dialog, TunerPage* page, LONG channel) {
  // With a range of 2 to 69 and channel 5 tuned, typing 90 changes nothing and the edit returns to
  // 5. An equal channel is skipped, so leaving the edit untouched neither retunes nor sets the
  // mark.
  if (channel != page->channel && channel >= page->minimum && channel <= page->maximum) {
    page->tuner->put_Mode(AMTUNER_MODE_TV);
    if (SUCCEEDED(page->tuner->put_Channel(channel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT))) {
      // Moved on after success alone, so a refused channel can't replace the one shown.
      page->channel = channel;
      page->channelChanged = true;
    }
  }
  ShowChannel(dialog, page);
  ShowReception(dialog, page);
}

LONG EditedChannel(HWND dialog, TunerPage* page) {
  char text[32] = {};
  GetDlgItemText(dialog, kTunerChannelEdit, text, sizeof text);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Without any digits the present channel is returned, which TuneChannel treats as no change and
  // writes back into the edit.
  if (end == text) return page->channel;
  return static_cast<LONG>(value);
}

void FillTuner(HWND dialog, TunerPage* page) {
  // The range goes in before ShowChannel sets the position, because an up-down control limits a
  // position to its current range.
  SendDlgItemMessage(dialog, kTunerChannelArrows, UDM_SETRANGE32, page->minimum, page->maximum);
  ShowChannel(dialog, page);
  HWND list = GetDlgItem(dialog, kTunerInputList);
  const struct {
    const char* name;
    LONG type;
  } kinds[] = {{"Cable", TunerInputCable}, {"Antenna", TunerInputAntenna}};
  for (const auto& kind : kinds) {
    const LRESULT at = SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind.name));
    SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(at), kind.type);
    // An input type that is neither of the two leaves the list with no selection.
    if (kind.type == page->inputType) SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  ShowReception(dialog, page);
}

INT_PTR TunerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  TunerPage* page = reinterpret_cast<TunerPage*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      FillTuner(dialog, reinterpret_cast<TunerPage*>(lParam));
      return TRUE;
    case WM_VSCROLL:
      if (!page || reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, kTunerChannelArrows)) return FALSE;
      // The control has already moved its position when this code arrives. Other codes, such as
      // the SB_ENDSCROLL on releasing the button, tune nothing.
      if (LOWORD(wParam) == SB_THUMBPOSITION)
        TuneChannel(dialog, page, static_cast<LONG>(SendMessage(reinterpret_cast<HWND>(lParam), UDM_GETPOS32, 0, 0)));
      return TRUE;
    case WM_COMMAND: {
      if (!page) return FALSE;
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        // Enter in the channel's edit tunes what was typed before OK keeps it.
        if (id == IDOK) TuneChannel(dialog, page, EditedChannel(dialog, page));
        // Must come before the restoring and EndDialog, since closing takes the focus from the
        // edit. If 7 is typed over 5 and Escape pressed, the late EN_KILLFOCUS would otherwise
        // tune 7 after Cancel.
        page->ending = true;
        if (id == IDCANCEL) {
          if (page->channelChanged) {
            page->tuner->put_Mode(AMTUNER_MODE_TV);
            page->tuner->put_Channel(page->openedChannel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT);
          }
          if (page->inputChanged) page->tuner->put_InputType(0, page->openedInputType);
        }
        EndDialog(dialog, id);
        return TRUE;
      }
      // Clicking Cancel moves the focus first, so a typed channel is tuned here and then undone
      // through channelChanged.
      if (id == kTunerChannelEdit && HIWORD(wParam) == EN_KILLFOCUS && !page->ending) {
        TuneChannel(dialog, page, EditedChannel(dialog, page));
        return TRUE;
      }
      if (id == kTunerInputList && HIWORD(wParam) == CBN_SELCHANGE) {
        HWND list = reinterpret_cast<HWND>(lParam);
        const LRESULT at = SendMessage(list, CB_GETCURSEL, 0, 0);
        if (at < 0) return TRUE;
        const LONG type = static_cast<LONG>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        // Compared with the last accepted type, so picking the same entry again sends nothing to
        // the tuner.
        if (type != page->inputType && SUCCEEDED(page->tuner->put_InputType(0, type))) {
          page->inputType = type;
          page->inputChanged = true;
        }
        ShowReception(dialog, page);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

// Returns string literals, so the caller may keep the pointer and must not free it.
const char* CrossbarConnectorName(LONG type) {
  for (const ConnectorName& entry : kConnectorNames)
    if (entry.type == type) return entry.name;
  return "Unknown";
}

HRESULT ShowCrossbarPage(HWND parent, int x, int y, const std::string& caption, IAMCrossbar* crossbar) {
  if (!crossbar) return E_POINTER;
  if (!parent || !IsWindow(parent)) return E_FAIL;
  LONG outputs = 0, inputs = 0;
  if (FAILED(crossbar->get_PinCounts(&outputs, &inputs)) || outputs <= 0) return E_FAIL;
  CrossbarPage page;
  page.crossbar = crossbar;
  DLGTEMPLATE dialog = PageTemplate(x, y, caption);
  short top = kTop;
  // Rows start at 7, 23, 39 and so on. Outputs past kCrossbarRows get no row, and their routes are
  // left alone.
  for (LONG o = 0; o < outputs && o < kCrossbarRows; ++o, top = static_cast<short>(top + kRowHeight)) {
    LONG routed = -1;
    if (crossbar->get_IsRoutedTo(o, &routed) != S_OK) routed = -1;
    // Pushed in row order together with changed, so the output number indexes both vectors.
    page.opened.push_back(routed);
    page.changed.push_back(false);
    const std::string name = PinText(crossbar, FALSE, o);
    dialog.items.push_back(jxdlg::Item("STATIC", kCrossbarOutputName + static_cast<int>(o), kLeft,
                                       static_cast<short>(top + 2), kNameWidth, 10, SS_LEFT | WS_VISIBLE,
                                       name.c_str()));
    // The height of 80 includes the dropped-down list, not just the closed box.
    dialog.items.push_back(jxdlg::Item("COMBOBOX", kCrossbarInputList + static_cast<int>(o),
                                       static_cast<short>(kLeft + kNameWidth + 4), top, kFieldWidth, 80,
                                       CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE));
  }
  AddButtons(&dialog, static_cast<short>(top + 4));
  // The call returns after the dialog has ended, so the address of the local page stays valid
  // throughout.
  return Answer(DialogBoxIndirectParam(nullptr, &dialog, parent, CrossbarProc, reinterpret_cast<LPARAM>(&page)));
}

HRESULT ShowTunerSettingsPage(HWND parent, int x, int y, const std::string& caption, IAMTVTuner* tuner) {
  if (!tuner) return E_POINTER;
  if (!parent || !IsWindow(parent)) return E_FAIL;
  TunerPage page;
  page.tuner = tuner;
  // An empty range is refused, as no channel could pass TuneChannel's check.
  if (FAILED(tuner->ChannelMinMax(&page.minimum, &page.maximum)) || page.maximum < page.minimum) return E_FAIL;
  LONG video = 0, audio = 0;
  // When the channel can't be read, the minimum stands in for it, both as the value shown and as
  // the one Cancel returns to.
  if (FAILED(tuner->get_Channel(&page.channel, &video, &audio))) page.channel = page.minimum;
  page.openedChannel = page.channel;
  if (FAILED(tuner->get_InputType(0, &page.inputType))) page.inputType = TunerInputCable;
  page.openedInputType = page.inputType;

  DLGTEMPLATE dialog = PageTemplate(x, y, caption);
  const short fieldX = kLeft + kNameWidth + 4;
  short top = kTop;
  dialog.items.push_back(jxdlg::Item("STATIC", -1, kLeft, static_cast<short>(top + 2), kNameWidth, 10,
                                     SS_LEFT | WS_VISIBLE, "Channel:"));
  // ES_NUMBER keeps typing to digits, so a minus sign can't be entered from the keyboard.
  dialog.items.push_back(jxdlg::Item("EDIT", kTunerChannelEdit, fieldX, top, 50, 14,
                                     ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_VISIBLE));
  // UDS_AUTOBUDDY attaches the arrows to the control just before them, so this item must directly
  // follow the edit.
  dialog.items.push_back(jxdlg::Item(UPDOWN_CLASS, kTunerChannelArrows, static_cast<short>(fieldX + 50), top, 10, 14,
                                     UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | WS_VISIBLE));
  top = static_cast<short>(top + kRowHeight);
  dialog.items.push_back(jxdlg::Item("STATIC", -1, kLeft, static_cast<short>(top + 2), kNameWidth, 10,
                                     SS_LEFT | WS_VISIBLE, "Input:"));
  dialog.items.push_back(jxdlg::Item("COMBOBOX", kTunerInputList, fieldX, top, kFieldWidth, 60,
                                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE));
  top = static_cast<short>(top + kRowHeight);
  // This text and the signal line start empty; ShowReception fills them when the dialog
  // initialises and after tuning.
  dialog.items.push_back(jxdlg::Item("STATIC", kTunerFrequencyText, kLeft, top, kWidth - 2 * kLeft, 10,
                                     SS_LEFT | WS_VISIBLE));
  top = static_cast<short>(top + 12);
  dialog.items.push_back(jxdlg::Item("STATIC", kTunerSignalText, kLeft, top, kWidth - 2 * kLeft, 10,
                                     SS_LEFT | WS_VISIBLE));
  // top is 7 + 16 + 16 + 12 = 51 here, which puts the buttons at 67 and makes the dialog 88 units
  // high.
  AddButtons(&dialog, static_cast<short>(top + 16));
  return Answer(DialogBoxIndirectParam(nullptr, &dialog, parent, TunerProc, reinterpret_cast<LPARAM>(&page)));
}
