#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::run_startup_sequence() {}
