// A plug-in's property window: modeless, one per plug-in of a chain, on
// template 362 ("Plug-In properties"). It holds the plug-in's preset list
// (543), the page buttons (577 "Back", 198 "Continue") and, from 40 pixels
// down, the plug-in's page: a generic panel of its control ports (the
// plug-ins' own windows are not shown), each a name, a slider and its value.
// Where it was is kept in the plug-in and used when it opens again. A plug-in
// of many controls shows them on pages of twelve.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/DialogWnd.h"

namespace dxp {
class FilterGraph;
struct PInNode;
}  // namespace dxp

class CAMProperties : public CDialog {
 public:
  static constexpr UINT IDD = 362;
  static constexpr int kPresets = 543, kBack = 577, kContinue = 198;
  // The page's controls: row i has its slider at kFirstSlider + i and its
  // value at kFirstValue + i.
  static constexpr int kFirstLabel = 4000, kFirstSlider = 4200, kFirstValue = 4400;
  static constexpr int kRowHeight = 24, kPageWidth = 420, kSliderSteps = 1000;
  // A plug-in's controls are shown a page at a time, "Back" and "Continue"
  // stepping between the pages.
  static constexpr int kRowsPerPage = 12;

  CAMProperties(dxp::PInNode* node, dxp::FilterGraph* chain);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The space bar starts or stops playback of the current project, whichever
  // control of the window has the focus. A plug-in whose name begins with
  // "TC" offers every key press to the main window first.
  BOOL PreTranslateMessage(MSG* message) override;
  void PostNcDestroy() override;
  dxp::PInNode* Node() const { return m_pNode; }
  int PageHeight() const;
  // The slider range of a control port (open ends get a finite range).
  static void SliderRange(const dxp::PInNode* node, int32_t port, float* low, float* high);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildPage();
  // Steps to the page before (-1) or after (+1) and shows it in place.
  void StepPage(int32_t step);
  void ShowValue(int32_t port);

  dxp::PInNode* m_pNode;
  dxp::FilterGraph* m_pChain;
  std::string m_Name;
};

// The owner text of a chain's windows: " - Master", " - <track>" and so on.
std::string PlugInOwnerText(const dxp::FilterGraph* chain);
// Opens the plug-in's window (or brings it up); places it where it was, or
// at 0, 40 sized to its page, and at 0, 0 when that is off the desktop.
void OpenPlugInProperties(dxp::PInNode* node);
// Closes it, keeping its placement in the plug-in.
void ClosePropertyWindow(dxp::PInNode* node);
void SavePropertyPlacement(dxp::PInNode* node);
// The chain's plug-in at the position: opens its window, or with `toggle`
// closes an open one (then 1).
int32_t ShowPlugInProperties(dxp::FilterGraph* chain, int32_t position, bool toggle);
// Every plug-in of the chain: the placement of its open window kept, the
// window closed, and opened again where the kept show state was 1 or 5.
void ReopenObjectPropertyWindows(dxp::FilterGraph* chain);
// Every plug-in's window closed, its placement kept.
void CloseAllPropertyWindows(dxp::FilterGraph* chain);
