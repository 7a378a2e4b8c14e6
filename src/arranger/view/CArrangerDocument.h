// The document behind a movie's views: the views of the arranger reach their
// movie through it. The application's document derives from it and sets the
// movie when it creates, loads or closes one.
#pragma once

#include "platform/mfc/Document.h"

struct ProjektInfo;

class CArrangerDocument : public CDocument {
 public:
  ProjektInfo* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(ProjektInfo* pProjekt) { m_pProjekt = pProjekt; }
  // The Delete key over a view: the selected objects go, with an undo step.
  virtual void OnDeleteKey();

 private:
  ProjektInfo* m_pProjekt = nullptr;
};
