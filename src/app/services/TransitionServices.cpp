#include "app/services/TransitionServices.h"

#include "model/insert/InsertServices.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"

void InstallTransitionServices() {
  InsertServices insert = GetInsertServices();
  insert.applyTransitionFileToObject = ApplyTransitionFileToObject;
  insert.readTransitionDefaultLength = ReadTransitionDefaultLength;
  insert.readTransitionStaticLength = ReadTransitionStaticLength;
  SetInsertServices(insert);
}
