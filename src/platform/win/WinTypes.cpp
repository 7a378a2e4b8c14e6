// Keeps the platform library non-empty before its first functions land.
#include "platform/win/WinTypes.h"
