#include "settings/EnvFile.h"
