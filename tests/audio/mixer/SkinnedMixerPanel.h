// A mixer panel of N channel strips and the master section built in code the
// way the mixer builds its controls, then placed and decorated by the
// shipped skin description: what the tests, the pictures and the benchmark
// draw and drive.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/mixer/SCtrl.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/win/Folders.h"

namespace mixertest {

// A fader with the channel law's texts and typed values.
inline void UseFaderLaw(SCtrl* c, double defaultDb) {
  c->formatLabel = FaderDbLabel;
  c->toDisplay = FaderDbDisplay;
  c->fromDisplay = FaderDbParse;
  c->linkTransform = FaderLinkTransform;
  c->value = c->defaultValue = c->previousValue = DbToFader(defaultDb);
}

// A play position in white: a centred text in font slot 4, made a fixed
// 14-pixel font, in a box of 160 x 20 at (20, top) of a panel zoomed to 0.6,
// which makes the box lower than the text.
inline SCtrl* AddZoomedPositionText(SCtrlPanel* p, int32_t top) {
  SetMixerFontHeight(4, 14);
  RebuildMixerFonts(1.0);
  p->fontDefault = 4;
  p->panelTextColor = 0xFFFFFF;
  SCtrl* text = CreateChildSCtrl(p, SCTRL_STATIC, 20, top, 160, 20);
  text->style |= SCS_TEXT_CENTRED;
  SetSCtrlText(text, "0:01:23.45", 0, 0);
  p->scaleMode = 3;
  p->scaleX = p->scaleY = 0.6;
  return text;
}

struct SkinnedMixerPanel {
  SCtrlPanel panel{};
  std::vector<SCtrl*> strips;
  SCtrl* master = nullptr;
  SCtrl* scrollBar = nullptr;
  SCtrl* scrollLeft = nullptr;
  SCtrl* scrollRight = nullptr;
  int width = 0, height = 0;

  SkinnedMixerPanel() = default;
  SkinnedMixerPanel(const SkinnedMixerPanel&) = delete;
  SkinnedMixerPanel& operator=(const SkinnedMixerPanel&) = delete;
  ~SkinnedMixerPanel() {
    FreeSCtrl(&panel);
    ReleaseSCtrlPanel(&panel);
    DeleteMixerFonts();
  }

  // False when the skin cannot be read.
  bool Build(int stripCount, std::string folder = JxProgramDir() + "/Bitmaps/") {
    InitMixerLayoutDefaults(0);
    InitSCtrl(&panel, SCTRL_ROOTPANEL, 0, 0, 100, 100);
    InitMixerBitmapList(&panel.bitmapCache, folder.c_str());
    if (!ReadMixerSkinFile(&panel, "mixer.ini", 0, nullptr, 0)) return false;
    MixerLayout* layout = GetMixerLayout();
    int stripWidth = layout->trackWidth / 2;
    width = stripWidth * stripCount + layout->masterWidth;
    height = layout->mixerHeight;
    // Read for eight strips, as the mixer reads its skin; fitted to the
    // strips there are afterwards.
    panel.visibleStrips = 8;
    panel.stripCount = stripCount;
    for (int i = 0; i < stripCount; ++i) {
      SCtrl* strip = CreateChildSCtrl(&panel, SCTRL_GROUP, i * stripWidth, 0, stripWidth, height);
      SetSCtrlIds(strip, 704, i, i);
      LoadSCtrlBitmap(strip, 0, i % 2 ? "ms_track1.bmp" : "ms_track.bmp");
      auto child = [&](int32_t kind, int32_t id, int32_t sub) {
        SCtrl* c = CreateChildSCtrl(strip, kind, 0, 0, 10, 10);
        SetSCtrlIds(c, id, i, sub);
        return c;
      };
      UseFaderLaw(child(SCTRL_FADER, 200, 0), 0);
      SCtrl* pan = child(SCTRL_KNOB, 201, 0);
      pan->value = pan->defaultValue = pan->previousValue = 0.5;
      pan->formatLabel = PanKnobLabel;
      pan->toDisplay = PanKnobDisplay;
      pan->fromDisplay = PanKnobParse;
      child(SCTRL_KNOB, 202, 0);
      child(SCTRL_KNOB, 202, 1);
      child(SCTRL_METER, 220, 0)->meterFlags |= 0x8;
      child(SCTRL_METER, 220, 1)->meterFlags |= 0x8;
      child(SCTRL_BUTTON, 301, 0);
      child(SCTRL_BUTTON, 302, 0);
      SCtrl* name = child(SCTRL_STATIC, 309, 0);
      char text[32];
      std::snprintf(text, sizeof text, "Track %d", i + 1);
      SetSCtrlText(name, text, -1, -1);
      strips.push_back(strip);
    }
    master = CreateChildSCtrl(&panel, SCTRL_GROUP, 0, 0, layout->masterWidth, height);
    SetSCtrlIds(master, 702, kSCtrlNoIndex, 0);
    auto masterChild = [&](int32_t kind, int32_t id, int32_t sub) {
      SCtrl* c = CreateChildSCtrl(master, kind, 0, 0, 10, 10);
      SetSCtrlIds(c, id, kSCtrlNoIndex, sub);
      return c;
    };
    for (int sub = 0; sub < 2; ++sub) {
      UseFaderLaw(masterChild(SCTRL_FADER, 210, sub), -6);
      masterChild(SCTRL_METER, 221, sub)->meterFlags |= 0x8;
      masterChild(SCTRL_KNOB, 211, sub);
    }
    masterChild(SCTRL_BUTTON, 605, 0);
    // The scroll bar between its two arrow buttons, as the mixer builds them.
    auto arrow = [&](int32_t id) {
      SCtrl* b = CreateChildSCtrl(&panel, SCTRL_BUTTON, 0, 0, 10, 10);
      SetSCtrlIds(b, id, kSCtrlNoIndex, 0);
      b->templateDraw = 1;
      return b;
    };
    scrollLeft = arrow(503);
    scrollBar = CreateChildSCtrl(&panel, SCTRL_SCROLLBAR, 0, 0, 10, 10);
    SetSCtrlIds(scrollBar, 502, kSCtrlNoIndex, 0);
    scrollRight = arrow(504);
    if (!MixerReadSkinForTracks(&panel, nullptr)) return false;
    for (SCtrl* strip : strips)
      if (!MixerReadSkinForTracks(&panel, strip)) return false;
    // The skin places the master and the scroll bar's right arrow for eight
    // strips: they follow the visible ones as in the mixer.
    MixerFitVisibleTracks(&panel);
    MoveSCtrl(master, stripWidth * stripCount - master->left, 0, -1, 0);
    panel.left = panel.top = 0;
    panel.right = panel.width = width;
    panel.bottom = panel.height = height;
    InitMixerFontHeights();
    RebuildMixerFonts(1.0);
    return CreateSCtrlPanelBuffer(&panel, width, height);
  }

  // The panel drawn at a zoom, its fonts and buffer made for it.
  bool Zoom(double scale) {
    panel.scaleMode = 3;
    panel.scaleX = panel.scaleY = scale;
    RebuildMixerFonts(scale);
    FreeSCtrlPanelBuffer(&panel);
    return CreateSCtrlPanelBuffer(&panel, static_cast<int>(width * scale), static_cast<int>(height * scale));
  }

  SCtrl* Find(int32_t id, int32_t index, int32_t sub) { return FindSCtrl(&panel, id, index, sub); }
};

}  // namespace mixertest
