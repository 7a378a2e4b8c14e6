/*
 * Builds documents together with the frames that show them, and keeps track of which documents are
 * open. OpenDocumentFile sets the order: CreateNewDocument makes and registers the object,
 * CreateNewFrame loads a frame around it, the document then resets or loads itself, and
 * InitialUpdateFrame comes last. A document's m_pDocTemplate and the template's m_docList are two
 * halves of one link, joined by AddDocument and cut by RemoveDocument. The base class reaches
 * documents through GetFirstDocPosition and GetNextDoc alone, so storing them is left to the
 * derived class.
 */
#include "platform/mfc/DocTemplate.h"

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

// A position is the index plus one, so index 0 becomes 1 and stays distinct from null, which ends
// a walk.
POSITION DocTemplatePosition(size_t index) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)); }

// Yields the same absolute, normalised form that CDocument::SetPathName stores, so two spellings
// such as "a/../b.txt" and "b.txt" compare equal as strings. The normalising is textual and does
// not resolve links; if the absolute path cannot be formed, the input comes back unchanged.
std::string DocTemplateFullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

}  // namespace

// ---------------------------------------------------------------- CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {
  if (m_hMenuShared && ::IsMenu(m_hMenuShared)) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CDocTemplate::LoadTemplate() {
  std::string text;
  // Texts already present are kept, so calling this again does not overwrite them.
  if (m_strDocStrings.IsEmpty() && JxLoadString(m_nIDResource, text)) m_strDocStrings = text.c_str();
}

// Skips index newlines, then takes the text up to the next one. With "A\nB\n\nC", index 1 gives
// "B", index 2 gives an empty string and TRUE, and index 4 gives FALSE. Because an empty field
// still counts as found, callers test IsEmpty as well.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  std::string all = static_cast<LPCTSTR>(m_strDocStrings);
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t nl = all.find('\n', start);
    if (nl == std::string::npos) {
      rString = "";
      return FALSE;
    }
    start = nl + 1;
  }
  size_t end = all.find('\n', start);
  rString = all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str();
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  if (pDoc) pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // The link is cut only if it points here, so a document that has since joined another template
  // keeps that one.
  if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  // An object of the wrong class gives null here and is deleted through its CObject pointer;
  // deleting null does nothing.
  CDocument* doc = DYNAMIC_DOWNCAST(CDocument, object);
  if (!doc) {
    delete object;
    return nullptr;
  }
  // The call is virtual, so a derived template also enters the document in its own list.
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  return CreateFrameFromResource(pDoc, pOther, m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
}

CFrameWnd* CDocTemplate::CreateFrameFromResource(CDocument* pDoc, CFrameWnd* pOther, UINT nIDResource,
                                                 DWORD dwStyle) {
  if (!m_pFrameClass) return nullptr;
  // The context hands the document, view class and template to LoadFrame. It is a local, so its
  // address must not be kept after that call.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass->CreateObject();
  CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  // A frame that fails to load has freed itself with its window.
  if (!frame->LoadFrame(nIDResource, dwStyle, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Tries the strongest answer first: an open document with the same path, then a listed extension.
// Any other non-null path still gets yesAttemptForeign, so an unknown extension does not rule the
// template out.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  if (!lpszPathName) return noAttempt;
  std::string path = DocTemplateFullPath(lpszPathName);
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    CDocument* doc = GetNextDoc(pos);
    if (doc && std::string(static_cast<LPCTSTR>(doc->GetPathName())) == path) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    std::string e = static_cast<LPCTSTR>(ext);
    std::string fileExt = std::filesystem::path(path).extension().string();
    auto lower = [](std::string s) {
      // The cast to unsigned char is needed because tolower is undefined for negative char values.
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    // The filter may list several extensions separated by ";".
    size_t start = 0;
    // For "*.TXT;.md" and "notes.md", the first piece becomes ".TXT" and fails, start moves to 6,
    // and ".md" matches. The test is <= because a trailing ";" leaves start equal to the size,
    // where substr still validly gives an empty piece that is skipped.
    while (start <= e.size()) {
      size_t semi = e.find(';', start);
      std::string one = e.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      if (!one.empty() && one.front() == '*') one.erase(0, 1);
      if (!one.empty() && lower(one) == lower(fileExt)) return yesAttemptNative;
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    CDocument* doc = GetNextDoc(pos);
    // Stops at the first refusal; documents saved before it stay saved.
    if (doc && !doc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Each close may take documents off the list: ask for the first anew.
  for (;;) {
    POSITION pos = GetFirstDocPosition();
    if (!pos) break;
    CDocument* doc = GetNextDoc(pos);
    if (!doc) break;
    // With the flag set, OnCloseDocument deletes the document, and its destructor takes it off the
    // list. Otherwise the loop would fetch the same document again. Unsaved changes are not asked
    // about here; SaveAllModified does that.
    doc->m_bAutoDelete = TRUE;
    doc->OnCloseDocument();
  }
}

// ---------------------------------------------------------------- CMultiDocTemplate

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  // Inside a constructor the virtual call reaches this class's version, not an override in a class
  // derived from it.
  LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open stay; they no longer name this template.
  for (CDocument* doc : m_docList) CDocTemplate::RemoveDocument(doc);
  m_docList.clear();
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // Handles are loaded only when missing, so a repeated call does not leak the earlier ones.
  if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  if (!pDoc) return;
  CDocTemplate::AddDocument(pDoc);
  if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
  return m_docList.empty() ? nullptr : DocTemplatePosition(0);
}

// Moves rPos on before returning: two documents give positions 1, 2, then null. As positions are
// indexes, removing an earlier document during a walk shifts the rest and makes the walk skip one.
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  // For a null position this wraps to the largest size_t, and the test below returns before it is
  // used.
  size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(rPos)) - 1;
  if (!rPos || i >= m_docList.size()) {
    rPos = nullptr;
    return nullptr;
  }
  rPos = i + 1 < m_docList.size() ? DocTemplatePosition(i + 1) : nullptr;
  return m_docList[i];
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  // The counter goes up only after a new document succeeds, so a failed attempt leaves its number
  // for the next.
  std::string title = std::string(static_cast<LPCTSTR>(name)) + std::to_string(m_nUntitledCount + 1);
  pDocument->SetTitle(title.c_str());
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox("Failed to create an empty document.", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // The document must not go while its frame is being made.
  BOOL autoDelete = doc->m_bAutoDelete;
  // With the flag set, losing its last view would make the document delete itself, and the delete
  // below for a missing frame would free it a second time.
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox("Failed to create an empty document.", MB_OK | MB_ICONEXCLAMATION);
    delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    // The title is set before OnNewDocument, which clears the path but leaves the title alone.
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      // Closing the frame takes the document with it.
      frame->DestroyWindow();
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      frame->DestroyWindow();
      return nullptr;
    }
    // Set only after a successful open, so a file that failed does not enter the recent list.
    doc->SetPathName(lpszPathName);
  }
  // Comes after loading, so the frame's first update finds the document's contents in place.
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
