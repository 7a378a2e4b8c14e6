// What a point field tells: presses, drags, releases and repaints go to its
// listeners (each event with its own mask bit), to one owner object with a
// fixed set of operations, and to the top-level window as messages.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>

class CWnd;

// A point's position in axis units.
struct JXPointFieldPosition {
  double x = 0.0;
  double y = 0.0;
};

// The sender of the paint events: a listener may change the layered flag,
// and the rest of the paint follows it.
class CJX_PointFieldPaintSender : public CJX_Sender {
 public:
  CJX_PointFieldPaintSender(void* source, int controlId, BOOL layered)
      : CJX_Sender(source, controlId), m_bLayered(layered) {}
  BOOL m_bLayered;
};

class CJX_PointFieldListener : public CJX_Listener {
 public:
  static constexpr unsigned kPressed = 0x1;
  static constexpr unsigned kRightPressed = 0x2;
  static constexpr unsigned kReleased = 0x4;
  static constexpr unsigned kTracked = 0x8;
  static constexpr unsigned kDrawn = 0x10;
  static constexpr unsigned kPaintOverPoints = 0x20;
  static constexpr unsigned kPaintBehindOwner = 0x40;
  static constexpr unsigned kPaintBackground = 0x80;
  static constexpr unsigned kCanMove = 0x100;
  static constexpr unsigned kMoved = 0x200;

  ~CJX_PointFieldListener() override = default;

  virtual void OnPointPressed(CJX_Sender*, UINT /*flags*/, int /*x*/, int /*y*/, int /*index*/) {}
  virtual void OnPointRightPressed(CJX_Sender*, UINT /*flags*/, int /*x*/, int /*y*/, int /*index*/) {}
  virtual void OnPointReleased(CJX_Sender*, UINT /*flags*/, int /*x*/, int /*y*/) {}
  virtual void OnPointTracked(CJX_Sender*, int /*x*/, int /*y*/, int /*index*/) {}
  virtual void OnPointDrawn(CJX_Sender*, int /*tag*/, int /*px*/, int /*py*/, HDC) {}
  virtual void OnPaintOverPoints(CJX_PointFieldPaintSender*, HDC) {}
  virtual void OnPaintBackground(CJX_PointFieldPaintSender*, HDC) {}
  virtual bool CanMovePoint(CJX_Sender*, int /*index*/, const JXPointFieldPosition& /*to*/) { return true; }
  virtual bool OnPointMoved(CJX_Sender*, int /*index*/) { return true; }
  virtual void OnPaintBehindOwner(CJX_PointFieldPaintSender*, HDC) {}
};

// Broadcasts in enrolment order; while one broadcast of the control runs,
// every other one is skipped.
class CJX_PointFieldListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_PointFieldListenerAccu() override = default;

  void FirePointPressed(CJX_Sender* s, UINT flags, int x, int y, int index);
  void FirePointRightPressed(CJX_Sender* s, UINT flags, int x, int y, int index);
  void FirePointReleased(CJX_Sender* s, UINT flags, int x, int y);
  void FirePointTracked(CJX_Sender* s, int x, int y, int index);
  void FirePointDrawn(CJX_Sender* s, int tag, int px, int py, HDC dc);
  void FirePaintOverPoints(CJX_PointFieldPaintSender* s, HDC dc);
  void FirePaintBackground(CJX_PointFieldPaintSender* s, HDC dc);
  void FirePaintBehindOwner(CJX_PointFieldPaintSender* s, HDC dc);
  // Every listener is asked; the answers combined with AND. False while
  // another broadcast of the control runs and listeners are enrolled.
  bool FireCanMovePoint(CJX_Sender* s, int index, const JXPointFieldPosition& to);
  bool FirePointMoved(CJX_Sender* s, int index);
  bool IsBroadcasting() const { return m_dwBusy != 0; }

 private:
  uint32_t m_dwBusy = 0;
};

// The owner object's operations. The first one and the one between
// OnPointReleased and OnPointTracked are never called by the control.
class CJX_PointFieldOwner {
 public:
  virtual ~CJX_PointFieldOwner() = default;
  virtual void Reserved0() {}
  virtual void PaintOverPoints(HDC) {}
  virtual void PaintSecond(CWnd* /*ownerWindow*/, HDC) {}
  virtual void PaintFirst(CWnd* /*ownerWindow*/, HDC) {}
  virtual void OnPointDrawn(int /*tag*/, POINT /*pixel*/, HDC) {}
  virtual bool CanMovePoint(int /*index*/, const JXPointFieldPosition& /*to*/) { return true; }
  virtual void OnPointMoved(int /*index*/) {}
  virtual void OnPointPressed(UINT /*flags*/, int /*x*/, int /*y*/, int /*index*/) {}
  virtual void OnPointRightPressed(UINT /*flags*/, int /*x*/, int /*y*/, int /*index*/) {}
  virtual void OnPointReleased(UINT /*flags*/, int /*x*/, int /*y*/) {}
  virtual void Reserved10() {}
  virtual void OnPointTracked(int /*x*/, int /*y*/, WPARAM /*parameter*/) {}
};
