#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::change_param_riferimento_ex(const QString &) {}
void MW_Morlant::change_param_sensore_interno_ex(const QString &) {}
void MW_Morlant::change_param_feedback_esterno_ex(const QString &) {}
void MW_Morlant::change_param_grandezza_feedback_ex(const QString &) {}
void MW_Morlant::change_param_mode_ex(const QString &) {}
void MW_Morlant::update_order_code() {}
