// The listener list of a universal button. One busy flag guards the whole
// list: while any event is being broadcast, every further broadcast returns
// at once with the neutral answer.
#pragma once

#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"

class CJX_UniButtonListenerAccu : public CJX_ListenerAccu {
 public:
  CJX_UniButtonListenerAccu() = default;
  ~CJX_UniButtonListenerAccu() override = default;

  // Events 9 to 14, overridable.
  virtual void FireEvent9(CJX_Sender* sender, CDC* dc, const RECT& rect);
  virtual void FireEvent10(CJX_Sender* sender, CPoint point);
  virtual bool FireEvent11(CJX_Sender* sender, UINT flags, CPoint point);
  virtual void FireEvent12(CJX_Sender* sender);
  virtual void FireEvent13(CJX_Sender* sender, CWnd* oldFocus);
  virtual void FireEvent14(CJX_Sender* sender, CWnd* newFocus);

  // Events 1 to 8, broadcast by the button itself with the same rules.
  bool FireEvent1(CJX_Sender* sender, MSG* msg);
  void FireEvent2(CJX_Sender* sender, UINT flags, CPoint point);
  void FireEvent3(CJX_Sender* sender, UINT flags, CPoint point);
  void FireEvent4(CJX_Sender* sender, UINT flags, CPoint point);
  bool FireEvent5(CJX_Sender* sender, int x, int y);
  void FireEvent6(CJX_Sender* sender, UINT flags, CPoint point);
  void FireEvent7(CJX_Sender* sender, UINT flags, CPoint point);
  void FireEvent8(CJX_Sender* sender, UINT flags, CPoint point);

  bool IsBroadcasting() const { return m_nBusy != 0; }

 private:
  uint32_t m_nBusy = 0;
};
