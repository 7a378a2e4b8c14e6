// Shots of the older skinned controls: the player-style panel (transport
// buttons in their states, fader, time display, level meter), the meters in
// their bar and needle forms, knobs with a pointer and from a film strip, and
// the older faders, statics and buttons of the effect dialogs.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/legacy/CBitButton.h"
#include "gui/legacy/COwnerDrawnButton.h"
#include "gui/legacy/QUIVR/CZovKnob.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/TW_Fader.h"
#include "gui/legacy/TW_Static.h"
#include "gui/legacy/TW_UniButton.h"
#include "gui/legacy/LegacyControlServices.h"
#include "platform/mfc/Dc.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/dib/CDIB.h"

#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

// Four shot functions build small stage windows, put controls on them in fixed states and hand
// each stage's window to Grab. Pictures are loaded first, the stage is made next and the list of
// controls last; as C++ destroys locals in reverse, the controls go before their parent window,
// and the window before the pictures they were given as plain pointers. Child ids are written out
// by hand and are distinct within a stage. The table at the end pairs each function with a shot
// name and a description, and a namespace-scope object passes that table on.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kAccent = RGB(232, 150, 40);

// The loader hands back a plain pointer, which the unique_ptr takes over to delete. The pointer
// starts null, so a picture that was not set comes back as an empty unique_ptr; the shots test for
// that with ASSERT_TRUE, which leaves the shot function at once, before a window is made.
std::unique_ptr<CDIB> Skin(const char* name) {
  CDIB* dib = nullptr;
  LoadDefaultSkinBitmap(name, &dib, false);
  return std::unique_ptr<CDIB>(dib);
}

// Reads a control's rectangle from the PlayerPanel section of the panel's ini file. PanelShot uses
// the result twice: as the child's place on the stage and as coordinates passed to Init with the
// panel pictures. The two agree because that stage shows the normal picture unscaled from its top
// left corner.
RECT PanelRect(const char* key) {
  char ini[1024] = {};
  GetPathInProgramFolder(ini, "Bitmaps/Default/PlayerPanel.ini", sizeof ini);
  RECT r{};
  ReadIniRect(ini, "PlayerPanel", key, &r);
  return r;
}

// A borderless window in the dialog colour, or showing a picture, that the
// controls sit on.
class PlayerStage : public CWnd {
 public:
  // The picture is borrowed, so it must outlive the stage; without one the window class's brush
  // gives the plain ground. The brush has to exist before the class is registered with it.
  // WS_CLIPCHILDREN keeps the stage's own painting off the controls.
  PlayerStage(CWnd* owner, int w, int h, const CDIB* picture = nullptr) : m_picture(picture) {
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60,
             w, h, owner->GetSafeHwnd(), nullptr);
  }
  // The window goes first, while the brush its class paints with still exists and this class's
  // WindowProc still answers its last messages.
  ~PlayerStage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // CPaintDC must be constructed even though only one picture is drawn: its BeginPaint and
    // EndPaint mark the area as painted, without which WM_PAINT would keep coming.
    if (message == WM_PAINT && m_picture) {
      CPaintDC dc(this);
      const_cast<CDIB*>(m_picture)->Draw(&dc, 0, 0);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  HBRUSH m_brush;
  const CDIB* m_picture;
};

// Creates a control as a visible child and gives its ownership to the list. The returned reference
// stays good when the list grows, as only the unique_ptrs move and not the controls they hold; it
// ends with the list.
template <class Control>
Control& Place(std::vector<std::unique_ptr<CWnd>>& keep, CWnd* parent, const RECT& r, UINT id,
               const char* text = "") {
  auto control = std::make_unique<Control>();
  control->Create(text, WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(r.left, r.top, r.right, r.bottom), parent, id);
  Control& ref = *control;
  keep.push_back(std::move(control));
  return ref;
}

void PanelShot(ShotFixture& f, ShotRun& run) {
  auto normal = Skin("PlayerPanelNormal"), pressed = Skin("PlayerPanelPressed"), hover = Skin("PlayerPanelHover"),
       disabled = Skin("PlayerPanelDisabled"), lit = Skin("PlayerPanelLit"), thumbs = Skin("PlayerThumbs");
  ASSERT_TRUE(normal && pressed && hover && disabled && lit && thumbs);
  // A DIB's height is negative when its rows run from the top down, so the window takes the
  // absolute value.
  PlayerStage stage(&f.owner, normal->GetWidth(), std::abs(static_cast<int>(normal->GetHeight())), normal.get());
  std::vector<std::unique_ptr<CWnd>> keep;
  const char* names[] = {"Play", "Stop", "Record", "Loop"};
  UINT id = 100;
  for (const char* name : names) {
    const RECT r = PanelRect(name);
    VQ_UniButton& b = Place<VQ_UniButton>(keep, &stage, r, id);
    // The id is raised here, after Place has used it, so window and Init get the same number: 100
    // for Play up to 103 for Loop.
    b.Init(static_cast<int>(id++), normal.get(), pressed.get(), "", VQB_TOGGLE, nullptr, nullptr, disabled.get(),
           r.left, r.top, r.right, r.bottom, 0);
    b.SetHoverImage(hover.get(), r.left, r.top, r.right, r.bottom);
    // The states are set by call, so the shot needs no mouse. Stop is left as Init made it, for
    // comparison. The names are compared as std::string, because == on two char pointers would
    // compare addresses.
    if (std::string(name) == "Play") b.SetCheck(TRUE);
    if (std::string(name) == "Record") b.SetHighlight(TRUE);
    if (std::string(name) == "Loop") b.EnableWindow(FALSE);
  }
  const RECT fr = PanelRect("Fader");
  VQ_Fader& fader = Place<VQ_Fader>(keep, &stage, fr, 110);
  fader.Init(110, 100, 50, 72, &stage, normal.get(), thumbs.get(), VQF_HORIZONTAL, fr.left, fr.top, fr.right,
             fr.bottom, 12, 20);
  const RECT tr = PanelRect("TextField");
  VQ_Static& time = Place<VQ_Static>(keep, &stage, tr, 111);
  VQ_StaticInit init;
  init.commandId = 111;
  init.text = "00:01:23:10";
  init.fontHeight = 15;
  init.textColor = kAccent;
  init.background = normal.get();
  init.left = tr.left, init.top = tr.top, init.right = tr.right, init.bottom = tr.bottom;
  time.Init(init);
  const RECT mr = PanelRect("Meter");
  VQ_PeakMeterCtrl& meter = Place<VQ_PeakMeterCtrl>(keep, &stage, mr, 112);
  meter.Init(112, 1000, normal.get(), lit.get(), VQPM_HORIZONTAL, mr.left, mr.top, mr.right, mr.bottom, 0, 0, 0, 0);
  meter.SetValue(820);
  run.Grab(stage.m_hWnd);
}

void MetersShot(ShotFixture& f, ShotRun& run) {
  auto normal = Skin("PlayerPanelNormal"), lit = Skin("PlayerPanelLit");
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0", sizeof folder);
  CDIB* loaded = nullptr;
  LoadSkinImage("jxgui4_0_voltmeter", folder, &loaded, false);
  std::unique_ptr<CDIB> dial(loaded);
  ASSERT_TRUE(normal && lit && dial);
  PlayerStage stage(&f.owner, 460, 150);
  std::vector<std::unique_ptr<CWnd>> keep;
  const RECT m = PanelRect("Meter");
  const int w = m.right - m.left, h = m.bottom - m.top;
  const struct {
    DWORD flags;
    int level;
  } bars[] = {{VQPM_HORIZONTAL, 300}, {VQPM_HORIZONTAL, 950}, {VQPM_HORIZONTAL | VQPM_REVERSED, 600},
              {VQPM_HORIZONTAL | VQPM_CENTRED, 800}, {VQPM_HORIZONTAL | VQPM_DECIBEL, 100}};
  // The count must match the entries of bars. Rows start 22 pixels apart, at 14, 36, 58, 80 and
  // 102, so a meter taller than 22 would run into the next; one wider than 314 would reach the
  // needle meter at 326.
  for (int i = 0; i < 5; ++i) {
    VQ_PeakMeterCtrl& meter = Place<VQ_PeakMeterCtrl>(keep, &stage, RECT{12, 14 + i * 22, 12 + w, 14 + i * 22 + h},
                                                      static_cast<UINT>(120 + i));
    // The control sits at its own row, but Init still gets the panel's rectangle, because the
    // pictures are the whole panel's and the meter's part lies there.
    meter.Init(120 + i, 1000, normal.get(), lit.get(), bars[i].flags, m.left, m.top, m.right, m.bottom, 0, 0, 0, 0);
    meter.SetValue(bars[i].level);
  }
  // The child is 120 by 60, the same size as the rectangle given to Init, here counted from the
  // dial picture's own corner.
  VQ_PeakMeterCtrl& needle = Place<VQ_PeakMeterCtrl>(keep, &stage, RECT{326, 40, 446, 100}, 130);
  needle.Init(130, 32767, dial.get(), nullptr, VQPM_NEEDLE, 0, 0, 120, 60, 0, 36, 36, 30);
  needle.SetValue(16000);
  run.Grab(stage.m_hWnd);
}

void KnobsShot(ShotFixture& f, ShotRun& run) {
  auto face = Skin("PlayerKnobFace");
  ASSERT_TRUE(face);
  PlayerStage stage(&f.owner, 300, 110);
  std::vector<std::unique_ptr<CWnd>> keep;
  const int values[] = {0, 50, 80};
  for (int i = 0; i < 3; ++i) {
    CZovKnob& knob = Place<CZovKnob>(keep, &stage, RECT{14 + i * 48, 14, 54 + i * 48, 54}, static_cast<UINT>(140 + i));
    knob.InitWithImage(140 + i, 100, 50, face.get(), values[i], &stage, ZOVKNOB_TRANSPARENT, 0, 0, 0, 0);
  }
  for (int i = 0; i < 4; ++i) {
    CZovKnob& knob =
        Place<CZovKnob>(keep, &stage, RECT{14 + i * 44, 66, 46 + i * 44, 98}, static_cast<UINT>(150 + i));
    // The values are 0, 33, 66 and 99, spread so that the four knobs show different frames.
    knob.InitFromFile(150 + i, 100, 0, "PlayerKnobStrip", i * 33, &stage, ZOVKNOB_FILM_STRIP, 8, 4);
  }
  run.Grab(stage.m_hWnd);
}

void OlderControlsShot(ShotFixture& f, ShotRun& run) {
  LegacyControlServices services;
  // The TW_ controls below are given picture names instead of loaded pictures, and this hook
  // answers such names from the default skin. The lambda captures nothing, so it does not depend
  // on this function's locals.
  services.loadMainFrameDib = [](const char* name, CDIB** out) { return LoadDefaultSkinBitmap(name, out, false); };
  // The earlier services are kept to be put back at the end. The inner block makes the stage and
  // controls go before that. An ASSERT_ added inside the block would return past the restoring
  // call and leave this hook in place for later shots.
  const LegacyControlServices before = SetLegacyControlServices(services);
  {
    PlayerStage stage(&f.owner, 360, 186);
    std::vector<std::unique_ptr<CWnd>> keep;
    TW_Fader& fader = Place<TW_Fader>(keep, &stage, RECT{14, 14, 244, 34}, 160);
    fader.InitWithBitmaps(160, 100, 0, 0, 35, &stage, "TwFaderThumbNormal", "TwFaderThumbDefault", "TwFaderTrack",
                          TWF_HORIZONTAL);
    const struct {
      const char* text;
      DWORD flags;
    } statics[] = {{"Threshold", TWS_DARK_GREY | TWS_DIALOG_FONT}, {"-12.5 dB", TWS_BLACK}, {"Gate\nopen", TWS_DARK_GREY}};
    for (int i = 0; i < 3; ++i) {
      TW_Static& s = Place<TW_Static>(keep, &stage, RECT{14 + i * 84, 136, 92 + i * 84, 172},
                                      static_cast<UINT>(161 + i));
      // A fresh init for each control, so no setting carries over from the one before.
      TW_StaticInit init;
      init.controlId = 161 + i;
      init.text = statics[i].text;
      init.fontHeight = 13;
      init.textColor = i == 1 ? kAccent : kText;
      init.flags = statics[i].flags;
      s.Init(init);
    }
    const char* captions[] = {"Normal", "Pressed", "Hover", "Off"};
    for (int i = 0; i < 4; ++i) {
      TW_UniButton& b = Place<TW_UniButton>(keep, &stage, RECT{14 + i * 72, 48, 78 + i * 72, 72},
                                            static_cast<UINT>(170 + i));
      TW_UniButtonInit init;
      init.controlId = 170 + i;
      init.normalImage = "TwButtonNormal";
      init.pressedImage = "TwButtonPressed";
      init.hoverImage = "TwButtonHover";
      init.disabledImage = "TwButtonDisabled";
      init.caption = captions[i];
      init.captionColor = kText;
      init.pressedCaptionColor = kAccent;
      init.flags = TWB_TOGGLE;
      b.Init(init);
      if (i == 1) b.SendMessage(BM_SETCHECK, 1);
      // Stands in for a pointer over the button, which the shot does not have.
      if (i == 2) b.SetHoverLook(true);
      if (i == 3) b.EnableWindow(FALSE);
    }
    // The bit buttons take the skin's face and text colours as colour buttons.
    for (UINT id : {180u, 181u})
      CreateWindowEx(0, "Button", id == 180 ? "Preview" : "Loop", WS_CHILD | WS_VISIBLE, id == 180 ? 14 : 134, 90,
                     110, 34, stage.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    auto bit = std::make_unique<CBitButton>(), bitDown = std::make_unique<CBitButton>();
    // Attach finds the button by its id on the stage, so the two windows must have been created
    // before this.
    bit->Attach(180, &stage, RGB(78, 84, 98), kText, RGB(52, 56, 66), 2);
    bit->SetBackgroundColor(RGB(78, 84, 98));
    bitDown->Attach(181, &stage, RGB(78, 84, 98), kAccent, RGB(52, 56, 66), 2);
    bitDown->SetBackgroundColor(RGB(78, 84, 98));
    bitDown->SetChecked(true);
    // Moving empties bit and bitDown, so their settings have to be made before these two lines.
    keep.push_back(std::move(bit));
    keep.push_back(std::move(bitDown));
    // The flat buttons as the program uses them: a transport sign in the
    // middle, one raised and one pressed.
    COwnerDrawnButton& flat = Place<COwnerDrawnButton>(keep, &stage, RECT{254, 90, 290, 124}, 182);
    // Place gives each control the same fixed style, so the owner-draw style is added afterwards.
    flat.ModifyStyle(0, BS_OWNERDRAW);
    flat.SetOptions(ODB_RELIEF | ODB_ICON);
    flat.SetIcon(static_cast<HICON>(::LoadImage(JxProgramInstance(), MAKEINTRESOURCE(999), IMAGE_ICON, 16, 16, 0)));
    COwnerDrawnButton& flatDown = Place<COwnerDrawnButton>(keep, &stage, RECT{300, 90, 336, 124}, 183);
    flatDown.ModifyStyle(0, BS_OWNERDRAW);
    flatDown.SetOptions(ODB_RELIEF | ODB_ICON);
    flatDown.SetIcon(static_cast<HICON>(::LoadImage(JxProgramInstance(), MAKEINTRESOURCE(994), IMAGE_ICON, 16, 16, 0)));
    flatDown.SetFrameState(ODB_FRAME_PRESSED);
    // The looks were changed after the windows were created; marking each control for painting
    // lets the grab show the final states.
    for (auto& w : keep) w->Invalidate();
    run.Grab(stage.m_hWnd);
  }
  SetLegacyControlServices(before);
}

// The first string is the shot's name. Lines in a list of known faults begin with such a name, so
// renaming a shot leaves its old lines without a match.
std::vector<Shot> PlayerShotTable() {
  return {
      {"player-panel", "Player-style panel: transport buttons (play held down, record under the pointer, loop off), "
                       "fader, time display and level meter",
       PanelShot},
      {"player-meters", "Player-style level meters: bars from the left, from the right, from the middle and on the "
                        "decibel scale; the needle over the dial",
       MetersShot},
      {"player-knobs", "Rotary knobs: a knob picture with its pointer (the middle one at its default), and frames of a "
                       "film strip",
       KnobsShot},
      {"legacy-controls", "Older effect-dialog controls: bitmap fader, statics, bitmap buttons in their states, "
                          "owner-drawn bit buttons (the right one down) and flat buttons",
       OlderControlsShot},
  };
}

// Constructed at program start with the function itself, not a finished table, so the table is
// built only when that function is called.
const ShotGroup kPlayerShots("51-player", PlayerShotTable);

}  // namespace
}  // namespace shots
