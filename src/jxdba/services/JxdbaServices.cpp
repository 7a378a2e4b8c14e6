#include "jxdba/services/JxdbaServices.h"

#include "core/memory/ProgramBase.h"
#include "jxdba/legacy/DBHandler.h"

void InstallJxdbaServices() {
  ProgramBaseServices base = SetProgramBaseServices(ProgramBaseServices{});
  base.createDatabaseHandler = jxdba::CreateDatabaseHandler;
  base.deleteDatabaseHandler = jxdba::DeleteDatabaseHandler;
  SetProgramBaseServices(base);
}
