// The wizards' requests to the media pool: a style, a song or a soundtrack
// style the user may obtain from the online content library. One place
// makes the request record and hands it to whoever serves the pool (the
// content library's dialog; a test may put another).
#pragma once

#include <cstdint>

class CWnd;
struct MediaPoolRequest;

// The request kinds the wizards ask for.
inline constexpr int32_t kMediaPoolVideoStyles = 13;
inline constexpr int32_t kMediaPoolMusic = 14;
inline constexpr int32_t kMediaPoolSoundtrackStyles = 17;

// Opens the media pool over the main window for a kind; whether the user
// obtained content.
bool AskWizardMediaPool(int32_t kind);

using WizardMediaPoolChooser = int (*)(CWnd* parent, int browse, MediaPoolRequest* request);
// Puts another server of the requests (null: the content library's dialog);
// the one before.
WizardMediaPoolChooser SetWizardMediaPoolChooser(WizardMediaPoolChooser chooser);
