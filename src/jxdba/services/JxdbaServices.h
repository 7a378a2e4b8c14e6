// Fills what the program base asks of the media database: the handler of the
// older database component, made and deleted with the program base.
#pragma once

void InstallJxdbaServices();
