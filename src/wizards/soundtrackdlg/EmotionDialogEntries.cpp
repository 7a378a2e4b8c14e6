// The program-wide entries of the soundtrack dialog that the engine and the
// lower subsystems call; each does nothing while no dialog is open.
#include "wizards/soundtrack/ECAEngine.h"

int SetEmotionDialogProgress(int, int, int, int) { return 0; }
