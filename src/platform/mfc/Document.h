// CDocument: the data behind one or more views. It keeps its title, its
// file's path and whether it changed since it was saved; it is made new or
// opened from a file by its template, saved through DoSave (which asks for a
// name when it has none), asks before it is closed with unsaved changes, and
// tells its views of changes (UpdateAllViews). Closing it closes its frames;
// with m_bAutoDelete it goes when its last view goes.
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Wnd.h"

#include <vector>

class CDocTemplate;
class CFrameWnd;
class CView;
typedef struct HACCEL__* HACCEL;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and shows it in the frames' captions.
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // The full path; the title becomes the file's name. With bAddToMRU the
  // path enters the application's recent file list.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  void ClearPathName() { m_strPathName = ""; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified();
  virtual void SetModifiedFlag(BOOL bModified = TRUE);

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  // OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
  // The frames' captions follow the title again.
  virtual void UpdateFrameCounts();

  // A new, empty document: DeleteContents, then unmodified.
  virtual BOOL OnNewDocument();
  // Opens the file: the base checks that it can be read and starts from
  // empty contents; a document class reads its own data. FALSE refuses.
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // Writes the document to the file; a document class writes its own data
  // (the base has none to write and refuses). TRUE clears the modified flag.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  // Closes every frame showing the document, empties it and, with
  // m_bAutoDelete, deletes it.
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  // May the frame close? Its last frame asks SaveModified.
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // A modified document asks "Save changes to <name>?" (Yes saves, No goes
  // on, Cancel refuses); FALSE when the close is to stop.
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  // The last view left: the document closes (with m_bAutoDelete).
  virtual void OnChangedViewList();
  // Saves under lpszPathName, or asks for a name (null); bReplace makes the
  // new name the document's.
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual HMENU GetDefaultMenu();
  virtual HACCEL GetDefaultAccelerator();

  // Its own map, then its template's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;
  std::vector<CView*> m_viewList;

 protected:
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;
  friend class CDocTemplate;

  DECLARE_MESSAGE_MAP()
};
