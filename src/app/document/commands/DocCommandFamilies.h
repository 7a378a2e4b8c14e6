// The families of the document's command table, one a file in this folder.
// A new family declares its table here and joins the list in
// DocCommandFamilies.cpp; an id belongs to one family only.
#pragma once

#include <span>

#include "app/document/DocCommandTable.h"

// Project life and file commands (FileCommands.cpp).
extern const DocCommandFamily kFileCommandFamily;

std::span<const DocCommandFamily* const> GetDocCommandFamilies();
