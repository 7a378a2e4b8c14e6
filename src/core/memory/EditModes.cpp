#include "core/memory/EditModes.h"

uint32_t CurrentMouseMode = EDITMODE_SINGLE;

namespace {

struct MouseModeRow {
  int32_t command;
  uint32_t mask;
};

const MouseModeRow kMouseModes[] = {
    {ID_MOUSEMODE_INTELLI, EDITMODE_INTELLI | EDITMODE_SINGLE},
    {ID_MOUSEMODE_OBJECT, EDITMODE_SINGLE},
    {ID_MOUSEMODE_RUBBER, EDITMODE_CUT},
    {ID_MOUSEMODE_STRETCH, EDITMODE_DRAW | EDITMODE_SINGLE},
    {ID_MOUSEMODE_PREVIEW, EDITMODE_PREVIEW | EDITMODE_SINGLE},
    {ID_MOUSEMODE_SCRUBB, EDITMODE_SCRUB | EDITMODE_SINGLE},
};

}  // namespace

uint32_t EditModeFromCommand(int32_t command) {
  for (const MouseModeRow& row : kMouseModes)
    if (row.command == command) return row.mask;
  return EDITMODE_CONTEXT;
}

int32_t CommandFromEditMode(uint32_t mask) {
  for (const MouseModeRow& row : kMouseModes)
    if (row.mask == mask) return row.command;
  return ID_MOUSEMODE_CONTEXT;
}

bool IsEditModeActive(uint32_t bits, int32_t projectEditMode) {
  uint32_t current = CurrentMouseMode;
  // In the timeline the intelligent mode moves single objects.
  if ((bits & EDITMODE_INTELLI) && projectEditMode == EDITMODE_TIMELINE) current &= ~EDITMODE_INTELLI;
  return (current & bits) != 0;
}

bool IsEditMode(int32_t command, int32_t projectEditMode) {
  if (command == ID_MOUSEMODE_INTELLI && projectEditMode == EDITMODE_TIMELINE) return false;
  return CommandFromEditMode(CurrentMouseMode) == command;
}
