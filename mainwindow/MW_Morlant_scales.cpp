#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::s_change_reference() {}
void MW_Morlant::s_change_out_range() {}
