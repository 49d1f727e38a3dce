#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::show_success_message(const QString &) {}
void MW_Morlant::show_error_message(const QString &) {}
void MW_Morlant::s_change_menu_title() {}
void MW_Morlant::s_get_help() {}
void MW_Morlant::s_read_datalogger() {}
void MW_Morlant::s_update_firmware() {}
void MW_Morlant::s_change_errore_termico() {}
