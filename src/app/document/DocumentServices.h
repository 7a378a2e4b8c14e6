// What the documents lend lower libraries: new movies open in windows of
// their own, and the model closes and activates projects through their
// windows.
#pragma once

void InstallDocumentServices();
