/*
 * Enters the view in its movie's record once the document is attached, and takes it out again on
 * destruction.
 */
#include "app/application/MovieWindowView.h"

#include "arranger/view/CArrangerDocument.h"
#include "records/Projekt.h"
#include "platform/mfc/Dc.h"

IMPLEMENT_DYNCREATE(CMovieWindowView, CView)

namespace {

// Null for no document or for one of another class.
ProjektInfo* MovieOf(CDocument* document) {
  auto* movie = dynamic_cast<CArrangerDocument*>(document);
  return movie ? movie->GetProjekt() : nullptr;
}

}  // namespace

CMovieWindowView::~CMovieWindowView() {
  // Cleared only while it still names this view, so a view entered later keeps its place.
  if (ProjektInfo* projekt = MovieOf(GetDocument()); projekt && projekt->pi_BexView == this) projekt->pi_BexView = nullptr;
}

void CMovieWindowView::OnDraw(CDC*) {}

void CMovieWindowView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (ProjektInfo* projekt = MovieOf(GetDocument())) projekt->pi_BexView = this;
}
