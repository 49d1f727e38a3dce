#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::s_read_all_parameters() {}
void MW_Morlant::s_read_all_settings(bool) {}
void MW_Morlant::s_send_all_parameters() {}
void MW_Morlant::s_send_all_settings() {}
