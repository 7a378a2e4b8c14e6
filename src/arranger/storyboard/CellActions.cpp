#include "arranger/storyboard/CellActions.h"

ServiceSlot<StoryboardEditorServices>& StoryboardEditorServiceSlot() {
  static ServiceSlot<StoryboardEditorServices> slot;
  return slot;
}
