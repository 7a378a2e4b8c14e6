// The debug list of the model objects: a developer window listing the objects
// of one movie and every loaded project as a tree. The change notifications
// select the changed object or marker in it while it is open.
#pragma once

#include <cstdint>

#include "model/services/ModelDebugListDialog.h"

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// Opens the window for the project (the active project when null) unless one
// is open, which is then left as it is.
void ShowVIPObjectsListDialog(ProjektInfo* projekt);
int32_t IsVIPObjectsListDialogOpen();
// The open window; null while none is open.
CVIPObjectsListDialog* GetVIPObjectsListDialog();
// Closes the open window as the user would.
void CloseVIPObjectsListDialog();
// Select the object's (marker's) node in the open window; nothing without one.
void SelectObjectInVIPObjectsList(PlayListEntry* object);
void SelectCursorInVIPObjectsList(MarkerListEntry* marker);
