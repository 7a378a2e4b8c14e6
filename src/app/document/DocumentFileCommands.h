// The movie file commands the document's own folder answers: appending a
// movie and sending the movie by e-mail. Asked after the command families
// of commands/, which keep an id they also have.
#pragma once

#include "app/document/DocCommandTable.h"

extern const DocCommandFamily kDocumentFileCommandFamily;
