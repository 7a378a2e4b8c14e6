// "Don't show this message again" of a dialog: its state kept in "Hidden
// Dialogs" under the template id formatted "0x%04lx".
#pragma once

#include <string>

class CDataExchange;
class CDialog;

std::string HiddenDialogKeyOf(unsigned long templateId);
// Loading: a silenced dialog ends at once with OK (true); else the box shows
// the state. Saving: the box's state is kept. Nothing without the program's
// profile object.
bool ExchangeDontShowAgain(CDataExchange* pDX, CDialog* dialog, unsigned long templateId, int boxId);
