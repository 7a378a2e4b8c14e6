// The document of one movie window: it owns the window's project from the
// moment the template makes it until the document goes, answers the commands
// of its command table (DocCommandTable.h) and decides whether its window may
// close (asking to save a changed movie).
#pragma once

#include "arranger/view/CArrangerDocument.h"

struct NewProjektParams;
struct PlayListEntry;
struct ProjektInfo;
class CFrameWnd;

class CBex4Doc : public CArrangerDocument {
  DECLARE_DYNCREATE(CBex4Doc)
 public:
  CBex4Doc();
  ~CBex4Doc() override;

  BOOL IsModified() override;
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  // Makes the project from the pending creation parameters.
  BOOL OnNewDocument() override;
  // Hands the file to the project loader, which opens the project in a
  // window of its own; this document is never the one opened.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void OnCloseDocument() override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  // The command table first, then the message maps and the template.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The document's MDI child frame; the template records it before
  // OnNewDocument runs.
  CFrameWnd* GetFrame() const { return m_pFrame; }
  void SetFrame(CFrameWnd* pFrame) { m_pFrame = pFrame; }

  // True (and the flag cleared) when the application's help-mode flag was
  // set: the command that follows a help topic is swallowed once.
  BOOL TakeCommandHelpFlag();
  // The class library's close of the document (the standard Close command).
  void CloseDocumentFromCommand() { OnFileClose(); }

  // The parameters the next new document makes its project from (set by the
  // new-window road of CreateNewProjekt, null otherwise), and the project
  // the last new document made.
  static NewProjektParams* s_pPendingNewProjekt;
  // A loaded project the next new document shows instead of making one.
  static ProjektInfo* s_pAdoptProjekt;
  static ProjektInfo* s_pLastNewProjekt;

 private:
  CFrameWnd* m_pFrame = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The object most object commands act on: the one flagged current, else the
// first selected object of any track; null without a project.
PlayListEntry* GetCurrentObject(ProjektInfo* projekt);
// The document that holds the project (null when none does).
CBex4Doc* FindDocumentOfProjekt(const ProjektInfo* projekt);
