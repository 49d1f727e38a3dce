#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::s_insert_password() {}
void MW_Morlant::s_save_password() {}
void MW_Morlant::set_settings_enabled(bool) {}
void MW_Morlant::set_parameters_update_enabled(bool) {}
