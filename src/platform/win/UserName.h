// The name of the user the program runs for: $USER (as the session set it),
// else the account's name from the password database.
#pragma once

#include "platform/win/WinTypes.h"

// Copies the name with its terminator; size in: the buffer's size, out: the
// bytes copied including the terminator. Too small: FALSE with
// ERROR_INSUFFICIENT_BUFFER and the needed size.
BOOL GetUserName(LPSTR buffer, LPDWORD size);
#define GetUserNameA GetUserName
