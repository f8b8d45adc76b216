#include "platform/JetEngine.h"
