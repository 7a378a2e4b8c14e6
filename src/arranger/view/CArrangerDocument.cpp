/*
 * Removes a movie's selected objects, doing nothing without movie or selection.
 */
#include "arranger/view/CArrangerDocument.h"

#include "model/edit/BlockOperations.h"

void CArrangerDocument::OnDeleteKey() {
  if (m_pProjekt && FindFirstSelectedObject(m_pProjekt)) DeleteSelectedObjects(m_pProjekt, 1);
}
