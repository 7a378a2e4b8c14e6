// The transport bar under the main video monitor: buttons, shuttle knob, jog
// wheel, position fader and time display, built inside a host window from
// the values of a skin section (which controls exist, where they sit in a
// background picture, which pictures they use, how they stretch with the
// host and when they show), and the behaviour of each control: the command
// it sends to the main frame, when it is enabled, checked or shown, the
// winding buttons and the fader driving the program's shuttle, the time
// display and the take button that repeats the last in/out point command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/events/PositionShown.h"
#include "monitor/graphics/MonitorTransport.h"
#include "platform/win/WinTypes.h"

struct NMHDR;

class CCmdUI;
class CDC;
class CDIB;
class CWnd;
class CGraphics;
class CTransportShuttleButtons;

// The ids of the transport bar's controls.
enum : int32_t {
  ID_DURUR_SCROLL = 34761,
  ID_DURUR_ENHANCED = 34762,
  ID_DURUR_EXPLORER = 34764,
  ID_DURUR_FULLSCREEN = 34765,
  ID_DURUR_JUMP_TO_START = 34766,
  ID_DURUR_REWIND = 34767,
  ID_DURUR_STOP = 34768,
  ID_DURUR_PLAY = 34769,
  ID_DURUR_FORWARD = 34770,
  ID_DURUR_RECORD = 34771,
  ID_DURUR_TAKE = 34775,
  ID_DURUR_TAKE_MENU = 34776,
  ID_DURUR_JOG_STATUS = 34778,
  ID_DURUR_JOG = 34779,
  ID_DURUR_SHUTTLE_STATUS = 34780,
  ID_DURUR_SHUTTLE = 34781,
  ID_DURUR_TIME = 34782,
  ID_DURUR_SELECT_PREVIOUS = 34783,
  ID_DURUR_SELECT_NEXT = 34784,
  ID_DURUR_FILE_TO_ARRANGEMENT_FIRST = 34786,
  ID_DURUR_FILE_TO_ARRANGEMENT_LAST = 34791,
  ID_DURUR_FILE_TO_ARRANGEMENT_MENU = 34792,
  ID_DURUR_ENHANCED_NORMAL = 34793,
  ID_DURUR_EXPLORER_ARRANGER = 34794,
  ID_DURUR_MUTE = 34962,
};

// The monitor menu whose commands the take button repeats.
constexpr UINT IDR_MONITOR_TAKE_MENU = 910;
// The main frame's pop-up menu of the file-to-movie button.
constexpr UINT kFileToArrangementMenu = 5288;
// The fader's range.
constexpr int kDururFaderRange = 32000;

enum DururControlKind : int32_t {
  DURUR_BUTTON = 1,
  DURUR_JOG = 2,
  DURUR_SHUTTLE = 3,
  DURUR_FADER = 4,
  DURUR_TEXT = 5,
};

enum DururControlFlags : int32_t {
  DURUR_EXTENDED_ONLY = 1,
  DURUR_TEXT_LABEL = 2,
  DURUR_PLAY_POSITION = 4,
  DURUR_WINDING = 8,
  DURUR_NO_UPDATE_FORWARD = 16,
};

struct DururControlEntry {
  char name[64];
  int32_t id;
  int32_t kind;
  int32_t flags;
  int32_t command;  // sent to the main frame; 0: none
};

// The bar's table; ends with an entry of an empty name.
const DururControlEntry* DururControlTable();

// The user's choice of the extended bar, shared by all transport windows.
bool& DururExtendedWanted();
// The last command chosen from the monitor menu (the take button's).
int32_t& DururLastTakeCommand();

class CNewDururWindowBase {
 public:
  CNewDururWindowBase();
  virtual ~CNewDururWindowBase();
  CNewDururWindowBase(const CNewDururWindowBase&) = delete;
  CNewDururWindowBase& operator=(const CNewDururWindowBase&) = delete;

  virtual CWnd* GetHostWindow() = 0;
  virtual void GetSkinFileAndSection(std::string* file, std::string* section) = 0;
  virtual const DururControlEntry* GetControlTable();
  virtual LONG GetTransportHeight();
  virtual void UpdateHeight() {}
  virtual void SetShown(bool show);
  virtual void Layout(CWnd* only = nullptr);
  // The area the design rectangle maps to and the full strip, in the host's
  // client coordinates.
  virtual void GetLayoutRect(RECT* area, RECT* strip);
  virtual void GetScrollRange(double* low, double* high);
  virtual bool CreateControls();
  virtual void Relayout() { Layout(nullptr); }
  virtual void PaintBackground(HDC dc);
  virtual bool OnCmdMsg(UINT id, int code, void* extra);
  virtual bool PreTranslateMessage(MSG* msg);
  virtual void ToggleExtended();

  // ---- the handlers of the controls
  virtual void OnUpdateEnhanced(CCmdUI* ui);
  virtual void OnUpdateShuttleControls(CCmdUI* ui);
  virtual void OnUpdateJogStatus(CCmdUI* ui);
  virtual void OnUpdateShuttleStatus(CCmdUI* ui);
  // The winding buttons: pressed, released, and their states.
  virtual void OnRewindDown();
  virtual void OnRewindUp();
  virtual void OnForwardDown();
  virtual void OnForwardUp();
  virtual void OnUpdateRewind(CCmdUI* ui);
  virtual void OnUpdateForward(CCmdUI* ui);
  virtual void OnUpdateJumpToStart(CCmdUI* ui);
  // The neighbour object of the current one on its track, and whether
  // there is one.
  virtual void OnSelectPrevious();
  virtual void OnUpdateSelectPrevious(CCmdUI* ui);
  virtual void OnSelectNext();
  virtual void OnUpdateSelectNext(CCmdUI* ui);
  // The file preview.
  virtual void OnExplorer();
  virtual void OnRecord();
  virtual void OnJumpToStart();
  virtual bool OnScrollBeginDrag(UINT id);
  virtual bool OnScrollMove(UINT id, int value);
  virtual bool OnScrollEndDrag(UINT id);
  virtual void OnUpdateScroll(CCmdUI* ui);
  virtual void OnTake();
  virtual void OnUpdateTake(CCmdUI* ui);
  virtual void OnTakeMenu();
  virtual void OnUpdateTakeMenu(CCmdUI* ui);
  virtual void OnUpdateTimeDisplay(CCmdUI* ui);
  virtual void OnFullScreen() {}
  virtual void OnUpdateFullScreen(CCmdUI* ui);
  virtual void OnUpdateExplorer(CCmdUI* ui);
  virtual void OnUpdateFileToArrangement(CCmdUI* ui);
  virtual void OnUpdateFileToArrangementMenu(CCmdUI* ui);
  virtual void OnFileToArrangementMenu() {}
  // The speed or shift tip while a winding control is held; hidden once the
  // mouse button is up.
  virtual void ShowWindingTooltip(bool show, const DururControlEntry* entry, CWnd* window);
  // Where the winding tip shows (nothing in the base): a text at a screen
  // point, and its end.
  virtual void ShowTip(const std::string& /*text*/, POINT /*at*/) {}
  virtual void HideTip() {}

  // ---- skin values
  std::string GetSkinValue(const std::string& key, const std::string& fallback = "");
  int GetSkinInt(const std::string& key, int fallback);
  RECT GetSkinRect(const std::string& key, const RECT& fallback = RECT{0, 0, 0, 0});
  COLORREF GetSkinRGB(const std::string& key, COLORREF fallback);
  static bool IsExtended();
  bool IsShown() const { return shown; }
  bool IsTooltipShown() const { return tooltipShown; }
  const std::string& TooltipText() const { return tooltipText; }
  bool HasControls() const { return controlsMade > 0; }
  // The control of an id, or null.
  CWnd* GetControl(int32_t id);
  // The fader position of a sample position within the scroll range.
  int FaderPositionOf(double position);
  // The states of the controls that follow the play position (the fader and
  // the time display), as each shown position asks.
  void RefreshPositionControls();
  // The main frame's four skin pictures into mainFramePictures, once; false
  // when one cannot be loaded.
  bool LoadMainFramePictures();

  // The shuttle the controls drive (the program's by default).
  CTransportShuttleButtons* shuttle;

 protected:
  // The design rectangle: the extended or the normal one.
  RECT DesignRect();
  bool CanOperate();
  const DururControlEntry* EntryOf(int32_t id);
  bool RouteToMainFrame(UINT id, int code, void* extra);
  bool FindInTakeMenu(UINT id);

  CDIB* backgroundPicture = nullptr;
  // The main frame's skin pictures (normal, pressed, disabled, highlighted),
  // loaded when a control of the skin takes its pictures from them (".dibfrommf")
  // and kept with the controls that draw from them.
  std::unique_ptr<CDIB> mainFramePictures[4];
  bool shown = true;
  std::unordered_map<std::string, std::string> skinCache;
  bool tooltipShown = false;
  std::string tooltipText;
  POINT tooltipCursor{};
  int32_t tooltipRepeat = 0;
  int32_t controlsMade = 0;
  events::Subscription positionWatch;
};

// The bar under the main monitor: its skin is the section "NEWTRAKO:CGRAPH"
// of the default surface file, and it takes the bottom of the monitor.
class CNewDururWindowCGraph : public CNewDururWindowBase, public MonitorTransportBar {
 public:
  // The host window; the monitor (null in tests of the bar alone) whose
  // transport height and layout the bar follows.
  CNewDururWindowCGraph(CWnd* host, CGraphics* monitor);

  CWnd* GetHostWindow() override { return host; }
  void GetSkinFileAndSection(std::string* file, std::string* section) override;
  LONG GetTransportHeight() override;
  void UpdateHeight() override;
  void GetLayoutRect(RECT* area, RECT* strip) override;
  bool PreTranslateMessage(MSG* msg) override;
  void OnFullScreen() override;
  void OnUpdateFullScreen(CCmdUI* ui) override;
  void OnFileToArrangementMenu() override;
  void ShowTip(const std::string& text, POINT at) override;
  void HideTip() override;

  // The monitor's side.
  bool WantsLateCreation() override;
  bool CreateControls() override;
  void Relayout() override { CNewDururWindowBase::Relayout(); }
  bool HasControls() const override { return CNewDururWindowBase::HasControls(); }
  void PaintBackground(HDC dc) override { CNewDururWindowBase::PaintBackground(dc); }
  bool OnCmdMsg(UINT id, int code, void* extra) override { return CNewDururWindowBase::OnCmdMsg(id, code, extra); }
  bool OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool KeysBelongToShuttle() override;
  bool TipText(int id, std::string* status, std::string* tip) override;
  void ShowBar(bool show) override { SetShown(show); }
  void FitMarginBeforeLayout() override;

 private:
  bool TakeMargin(LONG* grow);

 public:
  // A tip request of one of the bar's controls: the status part goes to the
  // status line; the tip shows in the main frame's skinned tip over the
  // control, and in the request's own buffer (cut to 79 characters) when
  // that tip does not show or there is none. False for a control without
  // text.
  bool OnToolTipNeedText(NMHDR* header);

  // The skin file used instead of the default surface file (tests).
  std::string skinFileOverride;

 private:
  CWnd* host;
  CGraphics* monitor;
};

// The monitor's transport bar made by the monitor at its creation.
void InstallTransportWindowServices();
