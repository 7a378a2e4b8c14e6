// The document template of the movie windows: documents of CBex4Doc in MDI
// children of CBexMDIChildLayoutWnd with their view. A movie being created
// picks the child's resource and whether it shows minimised.
#pragma once

#include "platform/mfc/DocTemplate.h"

struct NewProjektParams;
struct ProjektInfo;

// The template's resource, and the child frame resource of movies.
constexpr UINT IDR_BEXTYPE = 103;
constexpr UINT IDR_BEXMOVIEFRAME = 232;

class CBexMultiDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CBexMultiDocTemplate)
 public:
  CBexMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
  CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;
};

// The program's template (null before start-up made it).
CBexMultiDocTemplate* GetBexDocTemplate();
void SetBexDocTemplate(CBexMultiDocTemplate* docTemplate);

// The new-window road of a new movie: the template makes a document whose
// OnNewDocument creates the project from the parameters; the project, or
// null. Media projects not to be listed get no window.
ProjektInfo* CreateProjektInNewWindow(NewProjektParams* params);
// Command 57648 (new window): new movies take draw mode 1, then the class
// library's new-file command runs unless the pending project is a media
// project made without a window.
void BexWindowNew();
