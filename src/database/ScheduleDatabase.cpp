#include "database/ScheduleDatabase.h"
