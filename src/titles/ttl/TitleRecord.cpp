#include "titles/ttl/TitleRecord.h"
