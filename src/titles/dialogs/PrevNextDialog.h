// The base of the dialogs that edit one arrangement object at a time: "<<"
// and ">>" walk to the previous or next object of the same kind on the
// object's track, "Apply from previous" copies the settings of the object
// edited before, and with several objects selected the dialog's result can
// go to all of them. The whole dialog is one undo checkpoint of the movie:
// committed on OK, reverted on Cancel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "gui/legacy/requester/Requesters.h"
#include "model/records/Lookups.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/MessageMap.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

using ObjectMap = std::map<PlayListEntry*, PlayListEntry*>;

// Flags of Init.
inline constexpr uint32_t kPrevNextUseUndo = 0x1;
inline constexpr uint32_t kPrevNextMultiSelection = 0x2;

// Command and string ids of the navigation.
inline constexpr int kPrevNextNextId = 4224;
inline constexpr int kPrevNextPreviousId = 4546;
inline constexpr int kPrevNextApplyPreviousId = 4256;
inline constexpr UINT kAskNextOfSelection = 4264;
inline constexpr UINT kToNextObject = 4265;
inline constexpr UINT kCancelText = 1583;
inline constexpr UINT kChangeAllSelected = 4266;
inline constexpr UINT kChangeCurrentOnly = 4267;
inline constexpr UINT kAskApplyToSelection = 4268;

std::string PrevNextString(UINT id);
// Draws the object's first frame on the video monitor (nothing without one).
void ShowObjectStartOnMonitor(ProjektInfo* movie, PlayListEntry* object);

template <class T>
class CBasePrevNextDialog : public T {
 public:
  using T::T;
  ~CBasePrevNextDialog() override = default;

  // Called after the current object changed; enters it into the visited map.
  virtual void LoadObject(PlayListEntry* /*previous*/) {
    if (m_pVisited && m_pCurrent) (*m_pVisited)[m_pCurrent] = m_pCurrent;
  }
  virtual void ApplyFromPrevious(PlayListEntry* /*object*/) {}
  virtual void ApplyToObject(PlayListEntry* /*object*/) {}
  virtual bool IsObjectModified() { return m_pCurrent && (m_pCurrent->ple_Flags & PLE_CHANGED); }
  virtual void ShowPreview() { ShowObjectStartOnMonitor(m_pMovie, m_pCurrent); }
  virtual int Init(ProjektInfo* movie, PlayListEntry* object, uint32_t kindMask, uint32_t flags, ObjectMap* visited) {
    if (!movie || !object) return 0;
    m_pMovie = movie;
    m_pCurrent = object;
    m_pTrack = GetTrackOfObject(movie, object);
    m_nKindMask = kindMask;
    m_pVisited = visited;
    m_bUseUndo = (flags & kPrevNextUseUndo) != 0;
    m_bMultiSelection = (flags & kPrevNextMultiSelection) != 0;
    m_Selection.clear();
    if (m_bMultiSelection)
      for (PlayListEntry* o : MovieObjectsOf(movie))
        if (IsSelectionCandidate(o)) m_Selection[o] = o;
    m_bReady = true;
    return 1;
  }
  virtual bool IsSelectionCandidate(PlayListEntry* object) {
    return object && (object->ple_Flags & PLE_SELECTED) && (ObjectKind(object) & m_nKindMask) && object != m_pCurrent;
  }

  BOOL OnInitDialog() override {
    const BOOL result = T::OnInitDialog();
    if (m_bUseUndo && m_pMovie) {
      // A movie without a step yet gets one, so that Cancel has a state to go back to.
      if (!GetCurrentUndoProjekt(m_pMovie)) CreateUndoProjekt(m_pMovie);
      m_pUndo = OpenUndoCheckpoint(m_pMovie);
    }
    EnableNavigation();
    return result;
  }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (nCode == CN_COMMAND && !pHandlerInfo) {
      switch (static_cast<int>(nID)) {
        case kPrevNextNextId:
          GoToNeighbour(false);
          return TRUE;
        case kPrevNextPreviousId:
          GoToNeighbour(true);
          return TRUE;
        case kPrevNextApplyPreviousId:
          ApplyFromPrevious(m_pPrevious);
          LoadObject(nullptr);
          return TRUE;
        default:
          break;
      }
    }
    return T::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }

  void OnOK() override {
    if (m_bMultiSelection && !m_Selection.empty() && IsObjectModified()) {
      const std::string all = PrevNextString(kChangeAllSelected), current = PrevNextString(kChangeCurrentOnly);
      const std::string format = PrevNextString(kAskApplyToSelection);
      char text[2048] = {};
      std::snprintf(text, sizeof text, format.c_str(), all.c_str(), current.c_str());
      if (Req::AskTwoChoicesOnce(text, kChangeAllSelected, kChangeCurrentOnly, "HandleMultiselectionDialog", this) ==
          1) {
        for (auto& [object, unused] : m_Selection) {
          ApplyToObject(object);
          object->ple_Flags |= PLE_CHANGED;
        }
        if (m_pCurrent) m_pCurrent->ple_Flags |= PLE_CHANGED;
      }
      views::RedrawVisibleTracks(m_pMovie);
    }
    if (m_bUseUndo && m_pUndo) {
      CommitUndoCheckpoint(m_pMovie, m_pUndo);
      m_pUndo = nullptr;
    }
    T::OnOK();
  }

  void OnCancel() override {
    if (m_bUseUndo && m_pUndo) {
      RevertToUndoCheckpoint(m_pMovie, m_pUndo);
      m_pUndo = nullptr;
    }
    T::OnCancel();
  }

  // Steps to the previous (backwards) or next object of the kind.
  void GoToNeighbour(bool backwards) {
    if (!m_pTrack || !m_pCurrent) return;
    if (m_bMultiSelection && !m_Selection.empty()) {
      const std::string text = PrevNextString(kAskNextOfSelection);
      if (Req::AskTwoChoicesOnce(text.c_str(), kToNextObject, kCancelText, "HandleMultiselectionNextObject", this) !=
          1)
        return;
      m_Selection.clear();
    }
    if (PlayListEntry* neighbour = GetNeighbourObjectOfKind(m_pCurrent, m_nKindMask, backwards)) {
      m_pPrevious = m_pCurrent;
      m_pCurrent = neighbour;
      LoadObject(m_pPrevious);
      for (PlayListEntry* o : MovieObjectsOf(m_pMovie))
        if (o->ple_Flags & PLE_SELECTED) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_CHANGED;
      neighbour->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
      views::RedrawVisibleTracks(m_pMovie);
      ShowPreview();
    }
    EnableNavigation();
  }

  // The three buttons as the current object allows.
  void EnableNavigation() {
    if (!this->GetSafeHwnd() || !m_pTrack || !m_pCurrent) return;
    EnableItem(kPrevNextNextId, GetNeighbourObjectOfKind(m_pCurrent, m_nKindMask, false) != nullptr);
    EnableItem(kPrevNextPreviousId, GetNeighbourObjectOfKind(m_pCurrent, m_nKindMask, true) != nullptr);
    EnableItem(kPrevNextApplyPreviousId, m_pPrevious != nullptr);
  }

  PlayListEntry* m_pPrevious = nullptr;
  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pCurrent = nullptr;
  uint32_t m_nKindMask = 0;
  ProjektInfo* m_pUndo = nullptr;
  bool m_bReady = false;
  bool m_bUseUndo = false;
  ObjectMap* m_pVisited = nullptr;
  ObjectMap m_Selection;
  SampleInfo* m_pTrack = nullptr;
  bool m_bMultiSelection = false;

 private:
  void EnableItem(int id, bool on) {
    if (CWnd* item = this->GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
  }
};
