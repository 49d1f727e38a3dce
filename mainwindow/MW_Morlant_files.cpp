#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::s_save_configuration() {}
void MW_Morlant::s_load_configuration() {}
