// The view the movie windows show until the arranger's own view is part of
// the program: an empty pane that tells the movie it is its view, so that
// the frame finds the active movie through it.
#pragma once

#include "platform/mfc/View.h"

class CMovieWindowView : public CView {
  DECLARE_DYNCREATE(CMovieWindowView)
 public:
  ~CMovieWindowView() override;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
};
