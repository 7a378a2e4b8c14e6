#include "explorer/config/ExplorerConfig.h"

#include "explorer/locations/ExplorerLocationServices.h"

IScanner* CJXExplorerConfig::GetDatabaseRootScanner() { return CreateDatabaseRootScanner(); }
IScanner* CJXExplorerConfig::GetAlbumRootScanner() { return CreateAlbumRootScanner(); }
