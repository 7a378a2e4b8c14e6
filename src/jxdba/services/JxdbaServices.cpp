/*
 * Enters the database handler's create and delete functions into the program base's slot in one
 * update.
 */
#include "jxdba/services/JxdbaServices.h"

#include "core/memory/ProgramBase.h"
#include "jxdba/legacy/DBHandler.h"

void InstallJxdbaServices() {
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& base) {
    base.createDatabaseHandler = jxdba::CreateDatabaseHandler;
    base.deleteDatabaseHandler = jxdba::DeleteDatabaseHandler;
  });
}
