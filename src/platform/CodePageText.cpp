#include "platform/CodePageText.h"
