// Fills the arrangement services that the range edits provide (the
// bookkeeping of views, ranges and markers after edits, the copies of range
// entries), so that undo and the size adjustment reach them; start-up calls
// it once, beside the other model registrations.
#pragma once

struct ArrangementServices;

void FillEditArrangementServices(ArrangementServices* services);
// Takes the current arrangement services, fills them and sets them back.
void InstallEditServices();
