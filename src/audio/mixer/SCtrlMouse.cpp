// How the kit's controls answer the mouse: hover, buttons pressed and
// released, faders and knobs dragged with their fine modes, step zones,
// double-click reset, the value label, the scroll bar and the window-moving
// area.
#include <algorithm>
#include <cmath>

#include "audio/mixer/SCtrl.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/win/Rect.h"

namespace {

bool Held(int vk) { return GetAsyncKeyState(vk) < 0; }

SCtrl* gSkip = nullptr;

ProjektInfo* Owner(SCtrl* c) { return SCtrlOwner(c); }

void TakeMouse(SCtrl* c) {
  c->state |= SCST_DRAGGING;
  if (c->panel) {
    if (c->panel->window) SetCapture(c->panel->window);
    c->panel->captured = c;
  }
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

bool Disabled(const SCtrl* c) { return (c->style & SCS_DISABLED) != 0; }

bool IsPress(UINT m) { return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK; }

// The label rectangle of a slider in skin pixels.
bool InLabel(const SCtrl* c, int32_t x, int32_t y) {
  if (!(c->sliderFlags & SCSL_LABEL)) return false;
  int32_t lx = c->left + c->labelRect[0], ly = c->top + c->labelRect[1];
  return x >= lx && x < lx + c->labelRect[2] && y >= ly && y < ly + c->labelRect[3];
}

// Releases the captured control as the root panel does after a release.
void ReleaseCaptured(SCtrlPanel* p) {
  SCtrl* c = p->captured;
  if (!c || c == p) return;
  c->state &= ~SCST_DRAGGING;
  p->captured = nullptr;
  p->dragLinkGroup = 0;
  if (p->window && GetCapture() == p->window) ReleaseCapture();
  c->state |= SCST_RELEASED_HERE;
  PropagateSCtrlLink(c, SCV_RELEASE);
  if (c->onRelease) {
    double v = c->kind == SCTRL_BUTTON ? c->stateWord : IsSCtrlSlider(c) ? c->value : 0;
    c->onRelease(c, Owner(c), c->index, c->subIndex, static_cast<float>(v));
  }
}

bool ChildrenEvent(SCtrl* c, int32_t x, int32_t y, UINT m, uint32_t keys) {
  return ForEachSCtrlChild(c, -1, [&](SCtrl* child) { return SCtrlMouseEvent(child, x, y, m, keys); });
}

bool StaticEvent(SCtrl* c, bool hit, UINT m, uint32_t keys) {
  SCtrlPanel* p = c->panel;
  switch (m) {
    case WM_MOUSEMOVE:
      if (hit) {
        SetHoverSCtrl(nullptr, c);
        return true;
      }
      return false;
    case WM_LBUTTONDOWN:
      if (hit && p && (p->panelFlags & SCP_DESIGN)) {
        SelectByClick(p, c, keys);
        return true;
      }
      if (hit && c->onPress) {
        c->onPress(c, Owner(c), c->index, c->subIndex, 0);
        return true;
      }
      return hit;
    case WM_LBUTTONDBLCLK:
      if (hit && !Disabled(c) && (c->style & SCS_DBLCLICK_EDIT)) {
        if (p && p->openEdit) p->openEdit(p, c);
        return true;
      }
      return hit;
    case WM_RBUTTONDOWN:
      if (hit && c->onRightClick) {
        c->onRightClick(c, Owner(c), c->index, c->subIndex, 0);
        return true;
      }
      return hit;
    default:
      return hit;
  }
}

bool ButtonEvent(SCtrl* c, bool hit, UINT m, uint32_t keys) {
  SCtrlPanel* p = c->panel;
  bool holding = (c->state & SCST_DRAGGING) != 0;
  bool momentary = (c->style2 & SCB_MOMENTARY) != 0;
  if (m == WM_MOUSEMOVE) {
    if (holding && !hit) {
      if (c->savedState != -1) {
        int32_t before = c->stateWord;
        c->stateWord = momentary ? 0 : c->savedState;
        c->savedState = -1;  // the press is cancelled
        if (c->stateWord != before) RequestSCtrlRedraw(c);
      }
      return true;
    }
    if (hit) SetHoverSCtrl(nullptr, c);
    return hit;
  }
  if (m == SCM_REPEAT_BUTTON) {
    if (hit && c->onRepeat) c->onRepeat(c, Owner(c), c->index, c->subIndex, 0);
    return hit;
  }
  if (m == WM_RBUTTONDOWN) {
    if (hit && c->onRightClick) c->onRightClick(c, Owner(c), c->index, c->subIndex, 0);
    return hit;
  }
  if (m == WM_RBUTTONDBLCLK) return false;
  if (m != WM_LBUTTONDOWN && m != WM_LBUTTONUP && m != WM_LBUTTONDBLCLK) return hit;
  if (!hit || Disabled(c)) return hit;
  if (p && p->assignGroup != 0 && c->linkFlags == 0) return hit;
  if (IsPress(m) && !(c->style & SCS_NO_SELECT) && p) SelectByClick(p, c, keys);
  if (keys & MK_CONTROL) return true;
  uint32_t s2 = c->style2;
  if (!(s2 & SCB_ON_RELEASE)) {
    if (IsPress(m)) {
      if ((c->stateWord == 0 && (s2 & SCB_NO_SWITCH_ON)) || (c->stateWord != 0 && (s2 & SCB_NO_SWITCH_OFF)))
        return true;
      if (!(s2 & (SCB_MOMENTARY | SCB_COMMAND)))
        c->stateWord = c->stateWord > 1 ? (c->stateWord % 2 == 0 ? 1 : 0) : (c->stateWord == 0 ? 1 : 0);
      else if (s2 & SCB_MOMENTARY)
        c->stateWord = 1;
      c->savedState = c->stateWord;
      TakeMouse(c);
      NotifySCtrlChange(c, SCV_NOTIFY | SCV_LINK);
      RequestSCtrlRedraw(c);
      if (s2 & SCB_REPEAT) SCtrlRepeatMessage() = SCM_REPEAT_BUTTON;
      return true;
    }
    if ((s2 & SCB_MOMENTARY) && !(s2 & (SCB_NO_SWITCH_ON | SCB_NO_SWITCH_OFF | SCB_COMMAND))) {
      c->stateWord = 0;
      RequestSCtrlRedraw(c);
    }
    return true;
  }
  // Changes on release.
  if (m == WM_LBUTTONDOWN && c->onPress) c->onPress(c, Owner(c), c->index, c->subIndex, 0);
  if (IsPress(m)) {
    if ((c->stateWord == 0 && (s2 & SCB_NO_SWITCH_ON)) || (c->stateWord != 0 && (s2 & SCB_NO_SWITCH_OFF)))
      return true;
    if (!holding) {
      c->savedState = c->stateWord;
      if (!(s2 & SCB_COMMAND) && (c->stateWord == 0 || c->bitmaps[3])) {
        c->stateWord = c->bitmaps[3] ? 2 : 1;
        RequestSCtrlRedraw(c);
      }
      TakeMouse(c);
    }
    return true;
  }
  // Release over the button.
  if (!holding || c->savedState == -1) return true;
  int32_t before = c->stateWord;
  if (!(s2 & SCB_COMMAND)) c->stateWord = momentary ? 0 : (c->savedState == 0 ? 1 : 0);
  // The root panel lets the mouse go when it has seen this release.
  NotifySCtrlChange(c, SCV_NOTIFY | SCV_LINK);
  if (c->stateWord != before) RequestSCtrlRedraw(c);
  return true;
}

void NotifyIfChanged(SCtrl* c, double before) {
  c->value = Clamp01(c->value);
  if (c->value != before) {
    RequestSCtrlRedraw(c);
    NotifySCtrlChange(c, SCV_NOTIFY | SCV_LINK);
  }
}

uint32_t HeldStepFlags(SCtrlPanel* p) {
  uint32_t f = Held(VK_SHIFT) ? SCV_FINE : Held(VK_CONTROL) ? SCV_COARSE : 0;
  if (p && (p->panelFlags & SCP_DISPLAY_UNITS)) f |= SCV_DISPLAY_UNITS;
  return f;
}

void SliderDrag(SCtrl* c, int32_t x, int32_t y, uint32_t keys) {
  SCtrlPanel* p = c->panel;
  ProjektInfo* owner = Owner(c);
  bool shiftKey = (keys & MK_SHIFT) != 0;
  if (p && (p->panelFlags & SCP_DISPLAY_UNITS)) {
    double step = c->displayStep == 0 ? 0.1 : c->displayStep;
    if (Held(VK_SHIFT)) step *= 0.1;
    else if (Held(VK_CONTROL)) step *= 10;
    int32_t n = (c->pressAxis - y) / 10;
    if (n != 0) {
      c->state |= SCST_REPEATED;
      c->spare1 = 1;  // the label was dragged: the auto-repeat stops
    }
    double shown = c->displayValueAtPress + step * n;
    c->value = c->toDisplay && c->fromDisplay ? c->fromDisplay(c, owner, c->index, c->subIndex, static_cast<float>(shown))
                                              : shown;
    return;
  }
  if (c->kind == SCTRL_KNOB) {
    if ((c->sliderFlags & SCSL_FOLLOW_ANGLE) && (c->sliderFlags & SCSL_ABSOLUTE_ANGLE)) {
      if (SCtrlKitFlags() & (SCK_RELATIVE_KNOB | SCK_SKIP_KNOB_MOVE)) {
        SCtrlKitFlags() &= ~(SCK_RELATIVE_KNOB | SCK_SKIP_KNOB_MOVE);
        return;
      }
      double v = KnobAngleToValue(x - c->left - c->geomA, y - c->top - c->geomB, 0);
      if (std::fabs(v - c->value) < 0.5) c->value = v;
      return;
    }
    double change = ((x - c->lastMouseX) + (c->lastMouseY - y)) * 0.005;
    if (Held(VK_SHIFT)) change *= 0.1;
    else if (Held(VK_CONTROL)) change *= 10;
    c->lastMouseX = x;
    c->lastMouseY = y;
    c->value += change;
    return;
  }
  bool vertical = c->kind == SCTRL_FADER;
  int32_t along = vertical ? y : x;
  int32_t across = vertical ? x : y;
  int32_t lo = vertical ? c->left : c->top, hi = vertical ? c->right : c->bottom;
  int32_t d = across < lo ? lo - across : across > hi ? across - hi : 0;
  int32_t thumb = vertical ? c->geomC : c->geomA;
  double travel = (vertical ? c->height : c->width) - thumb;
  if (travel <= 0) travel = 1;
  // Movement along the axis that raises the value.
  auto moved = [&](int32_t from) { return vertical ? from - along : along - from; };
  if (!shiftKey) {
    if (d <= 30) {
      c->fineAnchor = -1;
      c->value = c->dragStartValue + moved(c->pressAxis) / travel;
    } else if (c->fineAnchor == -1) {
      c->dragStartValue = c->value;
      c->pressAxis = c->fineAnchor = along;
    } else {
      c->value = c->dragStartValue + (moved(c->pressAxis) / travel) * 30.0 / d;
    }
  } else if (c->fineAnchor == -1) {
    c->dragStartValue = c->value;
    c->pressAxis = c->fineAnchor = along;
  } else {
    c->dragStartValue += (moved(c->pressAxis) / travel) * 0.1;
    c->pressAxis = along;
    c->value = c->dragStartValue;
  }
  if (vertical) {
    if (c->value >= 1 && y <= c->top) {
      c->dragStartValue = 1;
      c->pressAxis = c->top + static_cast<int32_t>(thumb * 0.5);
    } else if (c->value <= 0 && y >= c->bottom) {
      c->dragStartValue = 0;
      c->pressAxis = c->bottom - static_cast<int32_t>(thumb * 0.5);
    }
    if ((c->bitmaps[0] || c->backgroundMode) && p) p->dirtyLower = 1;
  } else {
    if (c->value >= 1 && x >= c->right) {
      c->dragStartValue = 1;
      c->pressAxis = c->right - static_cast<int32_t>(thumb * 0.5);
    } else if (c->value <= 0 && x <= c->left) {
      c->dragStartValue = 0;
      c->pressAxis = c->left + static_cast<int32_t>(thumb * 0.5);
    }
    if (c->sliderFlags & SCSL_VERTICAL_TOO) {
      c->value += ((c->hfaderPressY - y) * 0.005) / (shiftKey ? 10.0 : 1.0);
      c->hfaderPressY = y;
    }
  }
}

bool SliderEvent(SCtrl* c, bool hit, int32_t x, int32_t y, UINT m, uint32_t keys) {
  SCtrlPanel* p = c->panel;
  ProjektInfo* owner = Owner(c);
  bool dragging = (c->state & SCST_DRAGGING) != 0;
  bool onLabel = !hit && InLabel(c, x, y);
  if (m == WM_MOUSEMOVE && !dragging) {
    if (hit || onLabel) SetHoverSCtrl(nullptr, c);
    return hit || onLabel;
  }
  if (Disabled(c)) return hit;
  if (p && p->assignGroup != 0 && hit && IsPress(m)) {
    if (c->linkGroup == p->assignGroup) {
      c->linkGroup = 0;
    } else {
      c->linkGroup = p->assignGroup;
      if (keys & MK_SHIFT) c->linkFlags |= SCL_INVERTED;
    }
    RequestSCtrlRedraw(c);
    return true;
  }
  if (m == SCM_REPEAT_DOWN || m == SCM_REPEAT_UP) {
    c->state |= SCST_REPEATED;
    uint32_t flags = (m == SCM_REPEAT_DOWN ? 0x213u : 0x113u) | HeldStepFlags(p);
    c->value = Clamp01(StepSliderValue(c, flags));
    RequestSCtrlRedraw(c);
    NotifySCtrlChange(c, 0x13);
    return true;
  }
  if (dragging) {
    double before = c->value;
    if (m == WM_MOUSEMOVE) {
      SliderDrag(c, x, y, keys);
    } else if (m == WM_LBUTTONUP && p && (p->panelFlags & SCP_DISPLAY_UNITS) && InLabel(c, x, y) &&
               !(c->state & SCST_REPEATED)) {
      c->value = std::max(c->value - c->step, 0.0);
    }
    NotifyIfChanged(c, before);
    return true;
  }
  if (hit && (IsPress(m) || m == WM_RBUTTONDOWN)) {
    if (p) {
      p->panelFlags &= ~SCP_DISPLAY_UNITS;
      SelectByClick(p, c, keys);
    }
    if (keys & MK_CONTROL) return true;
    if (m == WM_RBUTTONDOWN) {
      if (c->onRightClick) c->onRightClick(c, owner, c->index, c->subIndex, static_cast<float>(c->value));
      if (!(c->style & SCS_RIGHT_NO_LINK)) PropagateSCtrlLink(c, 0x11);
      return true;
    }
    int zone = 0;  // -1 down, 1 up
    if (c->kind == SCTRL_KNOB) {
      int32_t dl = x - c->left, dr = c->right - x, dt = y - c->top, db = c->bottom - y;
      if (dl + dt < 12 || dl + db < 12) zone = -1;
      else if (dr + dt < 12 || dr + db < 12) zone = 1;
    } else if (c->kind == SCTRL_FADER) {
      int32_t thumbTop = c->top + static_cast<int32_t>((c->height - c->geomC) * (1 - c->value));
      if (y >= thumbTop + c->geomC) zone = -1;
      else if (y < thumbTop) zone = 1;
    }
    if (zone) {
      uint32_t flags = (zone < 0 ? 0x213u : 0x113u) | (Held(VK_SHIFT) ? SCV_FINE : 0);
      c->value = Clamp01(StepSliderValue(c, flags));
      RequestSCtrlRedraw(c);
      NotifySCtrlChange(c, 0x13);
      SCtrlRepeatMessage() = zone < 0 ? SCM_REPEAT_DOWN : SCM_REPEAT_UP;
      return true;
    }
    if (m == WM_LBUTTONDOWN) {
      c->dragStartValue = c->value;
      if (c->kind == SCTRL_FADER) {
        c->pressAxis = y;
        c->fineAnchor = -1;
      } else if (c->kind == SCTRL_HFADER) {
        c->pressAxis = x;
        c->hfaderPressY = y;
        c->fineAnchor = -1;
      } else {
        c->knobPressY = y;
      }
      TakeMouse(c);
      if (p) p->dragLinkGroup = c->linkGroup;
      if (c->kind == SCTRL_KNOB) {
        if (c->sliderFlags & SCSL_FOLLOW_ANGLE) {
          c->value = Clamp01(KnobAngleToValue(x - c->left - c->geomA, y - c->top - c->geomB, 0));
          RequestSCtrlRedraw(c);
        } else {
          SCtrlKitFlags() |= SCK_RELATIVE_KNOB;
          c->lastMouseX = x;
          c->lastMouseY = y;
        }
      }
      if (c->onPress) c->onPress(c, owner, c->index, c->subIndex, static_cast<float>(c->value));
      return true;
    }
    // Double click: to the default and back.
    if (c->value == c->defaultValue) {
      c->value = c->previousValue;
    } else {
      c->previousValue = c->value;
      c->value = c->defaultValue;
    }
    if (c->kind == SCTRL_KNOB && !(c->sliderFlags & SCSL_FOLLOW_ANGLE)) MoveCursorToKnobPointer(c);
    InvalidateSCtrl(c);
    NotifySCtrlChange(c, 0x13);
    return true;
  }
  if (onLabel && (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN ||
                  m == WM_RBUTTONDBLCLK)) {
    bool both = c->toDisplay && c->fromDisplay;
    if (m == WM_LBUTTONDOWN) {
      if (p) {
        p->panelFlags |= SCP_DISPLAY_UNITS;
        SelectByClick(p, c, keys & ~static_cast<uint32_t>(MK_CONTROL));
      }
      SCtrlRepeatMessage() = SCM_REPEAT_DOWN;
      c->labelStartValue = c->value;
      c->state &= ~SCST_REPEATED;
      c->spare1 = 0;
      TakeMouse(c);
      c->displayValueAtPress =
          both ? c->toDisplay(c, owner, c->index, c->subIndex, static_cast<float>(c->value)) : c->value;
      c->pressAxis = y;
      c->lastMouseX = x;
      c->lastMouseY = y;
    } else if (m == WM_LBUTTONDBLCLK) {
      c->state &= ~SCST_REPEATED;
      if (c->sliderFlags & SCSL_LABEL_EDIT) {
        c->value = c->labelStartValue;
        FormatSliderLabel(c);
        if (p && p->openEdit) p->openEdit(p, c);
      } else {
        c->labelStartValue = c->value;
        c->value = std::max(c->value - c->step, 0.0);
      }
    } else if (m == WM_LBUTTONUP) {
      if (!(c->state & SCST_REPEATED)) c->value = std::max(c->value - c->step, 0.0);
    } else {
      if (p) p->panelFlags |= SCP_DISPLAY_UNITS;
      uint32_t flags = Held(VK_SHIFT) ? 0x1513u : Held(VK_CONTROL) ? 0x1913u : 0x1113u;
      SetSCtrlValue(c, -1, flags);
      SCtrlRepeatMessage() = SCM_REPEAT_UP;
    }
    RequestSCtrlRedraw(c);
    NotifySCtrlChange(c, 0x13);
    return true;
  }
  return hit;
}

}  // namespace

namespace {

bool ScrollEvent(SCtrl* c, bool hit, int32_t x, UINT m, uint32_t keys) {
  SCtrlPanel* p = c->panel;
  bool dragging = (c->state & SCST_DRAGGING) != 0;
  if (dragging) {
    if (m == WM_MOUSEMOVE) {
      double pos = c->scrollStartFraction + static_cast<double>(x - c->scrollPressX) / std::max(c->width, 1);
      c->scrollPosition = Clamp01(pos);
      c->scrollCommand = 0;
      NotifySCtrlChange(c, SCV_NOTIFY | SCV_LINK);
    }
    return true;
  }
  if (m == WM_MOUSEMOVE) {
    if (hit) SetHoverSCtrl(nullptr, c);
    return hit;
  }
  if (m == WM_RBUTTONDOWN) {
    if (hit && c->onRightClick) c->onRightClick(c, Owner(c), c->index, c->subIndex, 0);
    return hit;
  }
  if (!IsPress(m) || !hit || Disabled(c)) return hit;
  if (!(c->style & SCS_NO_SELECT) && p) SelectByClick(p, c, keys);
  if (keys & MK_CONTROL) return true;
  int32_t start = 0, end = 0;
  SCtrlScrollThumb(c, &start, &end);
  int32_t at = x - c->left;
  if (at < start || at >= end) {
    c->scrollCommand = at < start ? 16 : 17;
    InvalidateSCtrl(c);
    NotifySCtrlChange(c, SCV_NOTIFY | SCV_LINK);
    return true;
  }
  c->scrollCommand = 0;
  c->scrollStartFraction = p && p->stripCount > 0 ? static_cast<double>(p->firstStrip) / p->stripCount : 0;
  c->scrollPosition = c->scrollStartFraction;
  c->scrollPressX = x;
  TakeMouse(c);
  return true;
}

bool MoverEvent(SCtrl* c, bool hit, UINT m, uint32_t keys) {
  SCtrlPanel* p = c->panel;
  if ((c->state & SCST_DRAGGING) && m == WM_MOUSEMOVE) {
    if (!p || !p->window) return true;
    POINT now{};
    GetCursorPos(&now);
    RECT r = c->moverWindow;
    OffsetRect(&r, now.x - c->moverCursor.x, now.y - c->moverCursor.y);
    if (!p->acceptWindowRect || p->acceptWindowRect(p, &r))
      SetWindowPos(p->window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  if (m == WM_MOUSEMOVE) {
    if (hit) SetHoverSCtrl(nullptr, c);
    return hit;
  }
  if (m != WM_LBUTTONDOWN || !hit) return hit;
  if (p && (p->panelFlags & SCP_DESIGN)) {
    SelectByClick(p, c, keys);
    return true;
  }
  GetCursorPos(&c->moverCursor);
  if (p && p->window) GetWindowRect(p->window, &c->moverWindow);
  TakeMouse(c);
  if (p) SelectSCtrls(p, 0, 2, 0, -1, 0, -1);
  return true;
}

bool PanelEvent(SCtrlPanel* p, int32_t x, int32_t y, UINT m, uint32_t keys) {
  if (m == WM_LBUTTONUP && (!p->captured || p->captured == p)) return false;
  bool hit;
  if (p->scaleMode == 3) {
    x = static_cast<int32_t>(x / (p->scaleX > 0 ? p->scaleX : 1));
    y = static_cast<int32_t>(y / (p->scaleY > 0 ? p->scaleY : 1));
    hit = true;
  } else {
    hit = SCtrlContains(p, x, y);
  }
  if (m == WM_MOUSEMOVE && (!p->captured || p->captured == p) && p->hovered) {
    if (SCtrlMouseEvent(p->hovered, x, y, m, keys)) {
      SCtrlLastMouse() = POINT{x, y};
      return true;
    }
    SetHoverSCtrl(p, nullptr);
  }
  SCtrlLastMouse() = POINT{x, y};
  bool slide = false;
  if (p->captured && p->captured != p) {
    SCtrl* c = p->captured;
    if (m == WM_MOUSEMOVE && c->kind == SCTRL_BUTTON) {
      // The button sees the move (a move off it cancels its press).
      SCtrlMouseEvent(c, x, y, m, keys);
      if (!(p->panelFlags & SCP_BUTTONS_FOLLOW)) return true;
      slide = true;
    }
    if (m == WM_RBUTTONDOWN) return false;
    if (!slide) SCtrlMouseEvent(c, x, y, m, keys);
    if (m == WM_LBUTTONUP) ReleaseCaptured(p);
    if (!slide) return true;
  }
  if (m != WM_MOUSEMOVE && p->editCtrl) {
    if (p->closeEdit) p->closeEdit(p, (SCtrlKitFlags() & SCK_OUTSIDE_CLICK_ACCEPTS) != 0);
    p->editCtrl = nullptr;
  }
  // Sliding across buttons: the captured one has seen the move already.
  gSkip = slide ? p->captured : nullptr;
  bool used = hit && ChildrenEvent(p, x, y, m, keys);
  gSkip = nullptr;
  if (!used && m != WM_MOUSEMOVE) SelectByClick(p, nullptr, keys);
  if (slide && m == WM_MOUSEMOVE) {
    SCtrl* c = p->captured;
    SCtrl* h = p->hovered;
    if (c && c->kind == SCTRL_BUTTON && h && h != c && h->kind == SCTRL_BUTTON && h->id == c->id) {
      SCtrlMouseEvent(c, c->left + 1, c->top + 1, WM_LBUTTONUP, 0);
      ReleaseCaptured(p);
      SCtrlMouseEvent(h, x, y, WM_LBUTTONDOWN, keys);
    }
    return true;
  }
  return used;
}

}  // namespace

bool SCtrlMouseEvent(SCtrl* c, int32_t x, int32_t y, UINT m, uint32_t keys) {
  if (!c || !(c->state & SCST_VISIBLE) || c == gSkip) return false;
  if (IsSCtrlPanel(c)) return PanelEvent(static_cast<SCtrlPanel*>(c), x, y, m, keys);
  bool hit = SCtrlContains(c, x, y);
  if (IsSCtrlContainer(c)) return hit && ChildrenEvent(c, x, y, m, keys);
  switch (c->kind) {
    case SCTRL_STATIC:
    case SCTRL_METER:
      return StaticEvent(c, hit, m, keys);
    case SCTRL_BUTTON:
      return ButtonEvent(c, hit, m, keys);
    case SCTRL_FADER:
    case SCTRL_HFADER:
    case SCTRL_KNOB:
      return SliderEvent(c, hit, x, y, m, keys);
    case SCTRL_SCROLLBAR:
      return ScrollEvent(c, hit, x, m, keys);
    case SCTRL_MOVER:
      return MoverEvent(c, hit, m, keys);
    default:
      return hit;
  }
}

void SetHoverSCtrl(SCtrlPanel* panel, SCtrl* c) {
  SCtrlPanel* p = panel ? panel : c ? c->panel : nullptr;
  if (!p) return;
  if (p->hovered != c) {
    if (SCtrl* before = p->hovered) {
      before->state &= ~SCST_HOVERED;
      RequestSCtrlRedraw(before);
    }
    p->hovered = c;
  }
  if (c && (c->style & SCS_HOVER_HIGHLIGHT)) {
    if (!(c->state & SCST_HOVERED)) {
      c->state |= SCST_HOVERED;
      RequestSCtrlRedraw(c);
    }
    if (!p->captured) {
      p->captured = p;
      if (p->window) SetCapture(p->window);
    }
  } else if (p->captured == p && !(p->panelFlags & SCP_BUTTONS_FOLLOW)) {
    p->captured = nullptr;
    if (p->window && GetCapture() == p->window) ReleaseCapture();
  }
}

double KnobAngleToValue(double dx, double dy, int32_t fullCircle) {
  double theta = (dx == 0 && dy == 0) ? 0 : std::atan2(dx, -dy);
  return fullCircle ? theta * 0.15915494309189535 + 0.5 : theta * 0.19098593171027442 + 0.5;
}

void MoveCursorToKnobPointer(SCtrl* c) {
  if (!c || c->kind != SCTRL_KNOB || !c->panel || !c->panel->window) return;
  double angle = (4 - 5 * c->value) * M_PI / 3;
  double r = c->geomC - 1;
  double px = c->left + c->geomA + r * std::cos(angle);
  double py = c->top + c->geomB - r * std::sin(angle);
  SCtrlPanel* p = c->panel;
  if (p->scaleMode == 3) {
    px *= p->scaleX;
    py *= p->scaleY;
  }
  POINT pt{static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))};
  ClientToScreen(p->window, &pt);
  SetCursorPos(pt.x, pt.y);
}
