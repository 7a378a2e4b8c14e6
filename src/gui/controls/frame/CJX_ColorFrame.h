// CJX_ColorFrame: the skinned frame. Group boxes, separator lines, framed
// panels with a caption, picture frames from nine skin parts, solid or picture
// backgrounds, and the edges the skinned edit draws around itself (the edit
// keeps a frame object without a window for that). Rectangles of controls
// lying on the frame can be left out of its painting; clicks on the caption
// band go to listeners.
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/frame/CJX_ColorFrameListener.h"
#include "gui/controls/frame/ColorFrameFlags.h"
#include "gui/controls/frame/tagsJXCOLFRegions.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>
#include <vector>

struct CJXColorFrameTemplate;

class CJX_ColorFrame : public CJXGUIAllocer<CBaseCtrl, 6>, public CJX_ColorFrameListenerAccu {
  DECLARE_DYNAMIC(CJX_ColorFrame)

 public:
  static constexpr UINT kDefaultTextFormat = 0x8025;  // centred, vertically centred, single line, end ellipsis
  static constexpr WORD kDefaultResizeMode = 6;       // tiled both ways

  CJX_ColorFrame();
  ~CJX_ColorFrame() override;

  // Subclasses or creates the window and applies the record's options in
  // their fixed order. False for a missing dialog or record, or when
  // subclassing or creation fails.
  BOOL ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXColorFrameTemplate* pTemplate);

  DWORD SetFrameFlags(DWORD flags);
  DWORD GetFrameFlags() const { return m_dwFlags; }
  // Nothing for an index outside 0 to 12; redraw repaints at once.
  void SetColor(int index, COLORREF color, bool redraw);
  COLORREF GetColor(int index) const;
  void SetCaptionHeight(int pixels) { m_nCaptionHeight = pixels; }
  int GetCaptionHeight() const { return m_nCaptionHeight; }
  // A text colour other than -1 becomes the caption colour.
  void SetFont(const LOGFONT* font, COLORREF textColor);
  CFont* GetFont() { return m_Font.GetSafeHandle() ? &m_Font : nullptr; }
  RECT SetFrameMargins(const RECT& margins);
  RECT SetTextOffsets(const RECT& offsets);
  UINT SetDrawTextFormat(UINT format);
  WORD GetResizeMode() const { return m_wResizeMode; }

  // Pictures. An empty rectangle means the whole source; width and height 0
  // mean the rectangle's size.
  void SetGraphicPart(int index, const CJX_DIB* source, const RECT* rect, int width, int height, DWORD mode);
  void SetBackgroundPicture(const CJX_DIB* source, const RECT* rect, DWORD mode);
  void SetFrameParts(const CJX_DIB* source, const RECT* rects);  // eight rectangles, parts 0 to 7
  void SetFrameGraphic(const CJX_DIB* source, const RECT* rect, int left, int top, int right, int bottom);
  void SetGenericRecord(const JXSkinBlitParams* params);
  const JXSkinBlitParams& GetGenericRecord() const { return m_Generic; }
  const CJX_DIB* GetPart(int index) const;

  // Regions left out of the painting. -1 on failure.
  int AddRegionRect(const RECT& rectInParent, const RECT* margins);
  int AddRegionWindow(CWnd* window, const RECT* margins);
  void ClearRegions();
  int GetRegionCount() const { return static_cast<int>(m_Regions.size()); }
  const tagsJXCOLFRegions* GetRegion(int index) const;

  void CopySettingsTo(CJX_ColorFrame* other) const;
  void DrawFrame(CDC* dc, const RECT& rect, DWORD exStyle, bool grow);
  static void DrawCornerMarks(CDC* dc, const RECT& rect, int thickness, int lengthH, int lengthV, COLORREF color);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(int cx, int cy);

  void DrawSolid(CDC* dc, const RECT& r);
  void DrawGraphic(CDC* dc, RECT r, bool grow);
  void DrawEditEdges(CDC* dc, RECT r, DWORD exStyle, bool grow);
  void DrawAsLine(CDC* dc, const RECT& r);
  void DrawLines(CDC* dc, const int (*lines)[5], int count, const RECT& r);
  void DrawCaption(CDC* dc, const RECT& r, bool grow);
  void Line(CDC* dc, int x0, int y0, int x1, int y1, COLORREF color);

  DWORD m_dwFlags = 0;
  int m_nCaptionHeight = 0;
  CFont m_Font;
  WORD m_wResizeMode = kDefaultResizeMode;
  COLORREF m_Colors[JXCOLF_COLOR_COUNT];
  CJX_DIB m_Parts[JXCOLF_PART_COUNT];
  // The ninth keeps the unscaled background while the frame resizes it.
  CJX_DIB m_Further[JXCOLF_PART_COUNT];
  std::vector<std::unique_ptr<tagsJXCOLFRegions>> m_Regions;
  JXSkinBlitParams m_Generic;
  RECT m_rcFrameMargins = {0, 0, 0, 0};
  RECT m_rcTextOffsets = {0, 0, 0, 0};
  UINT m_nTextFormat = kDefaultTextFormat;
};
