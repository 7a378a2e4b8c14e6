// Undo steps and dialog checkpoints: after each edit a copy of the movie's
// arrangement (tracks with their objects, ranges, markers, tempo and view
// state; no media) goes to the head of the project's undo list; undo and redo
// restore the project from one of these copies. A dialog can hold a step as
// its checkpoint and on closing keep its changes as one step or go back.
#pragma once

#include <cstdint>
#include <memory>

#include "records/Projekt.h"

constexpr int32_t kUndoDepth = 10;

ProjektInfo* CreateUndoProjekt(ProjektInfo* projekt);
void DeleteUndoProjekt(ProjektInfo* step, ProjektInfo* projekt);
void DeleteAllUndoSteps(ProjektInfo* projekt);
void FreeUndoList(ProjektInfo* projekt);
void DropRedoSteps(ProjektInfo* projekt);
ProjektInfo* GetCurrentUndoProjekt(ProjektInfo* projekt);
// 1 when the number of tracks or views changed, else 0.
int32_t RestoreFromUndoProjekt(ProjektInfo* projekt, ProjektInfo* step);
int32_t UndoProjekt(ProjektInfo* projekt);
int32_t RedoProjekt(ProjektInfo* projekt);

// What an edit changes beside the arrangement (a mixdown resets the mixer
// and folds the stretch into the tempo): kept with one step and put back
// whenever undo or redo arrives at that step, after its arrangement.
class UndoSideState {
 public:
  virtual ~UndoSideState() = default;
  virtual void Restore(ProjektInfo* projekt) = 0;
};
// The step owns the state from now on (null removes what it had); it goes
// with the step.
void SetUndoSideState(ProjektInfo* step, std::unique_ptr<UndoSideState> state);
// The state a step carries (null for none).
UndoSideState* GetUndoSideState(const ProjektInfo* step);

ProjektInfo* OpenUndoCheckpoint(ProjektInfo* projekt);
void CloseUndoCheckpoint(ProjektInfo* projekt, ProjektInfo* step, bool keep);
void CommitUndoCheckpoint(ProjektInfo* projekt, ProjektInfo* step);
void RevertToUndoCheckpoint(ProjektInfo* projekt, ProjektInfo* step);
