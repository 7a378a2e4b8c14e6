// Document templates: they tie a document class to the frame and view
// classes that show it and to a resource id, whose string holds the
// template's texts ("\n"-separated: window title, document name, new-file
// name, filter name, filter extension, file type id, file type name).
// CMultiDocTemplate makes one frame (an MDI child) per document.
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Wnd.h"

#include <vector>

class CDocument;
class CFrameWnd;
typedef struct HACCEL__* HACCEL;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                    yesAlreadyOpen };

  ~CDocTemplate() override;

  // Reads the resource's texts (and the template's menu and accelerators).
  virtual void LoadTemplate();
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;

  // A new document object of the template's class, added to the template.
  virtual CDocument* CreateNewDocument();
  // A new frame (with its view) for pDoc, loaded from the template's resource.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  // A frame of the template's frame class for the document, loaded from the
  // resource with the style; null when it could not be made.
  CFrameWnd* CreateFrameFromResource(CDocument* pDoc, CFrameWnd* pOther, UINT nIDResource, DWORD dwStyle);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  // A new document (null path) or the file's, in a new frame; null when
  // that fails (the user has been told why).
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  // How well the template fits a file: yesAlreadyOpen (rpDocMatch set) for
  // a document open from that path, yesAttemptNative for its extension.
  virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);

  UINT m_nIDResource = 0;
  CRuntimeClass* m_pDocClass = nullptr;
  CRuntimeClass* m_pFrameClass = nullptr;
  CRuntimeClass* m_pViewClass = nullptr;
  CString m_strDocStrings;
  HMENU m_hMenuShared = nullptr;
  HACCEL m_hAccelTable = nullptr;

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                    CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;

  void LoadTemplate() override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  // The document name with the next number ("Movie1", "Movie2" ...).
  void SetDefaultTitle(CDocument* pDocument) override;

  std::vector<CDocument*> m_docList;
  UINT m_nUntitledCount = 0;
};
