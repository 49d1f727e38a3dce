#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

QString MW_Morlant::get_internal_pressure_sensor_value_ex() { return {}; }
QString MW_Morlant::get_reference_value_ex() { return {}; }
QString MW_Morlant::get_poweroff_value_ex() { return {}; }
QString MW_Morlant::get_mode_value_ex() { return {}; }
QString MW_Morlant::get_feedback_value_ex() { return {}; }
QString MW_Morlant::get_extern_feedback_value_ex() { return {}; }
QString MW_Morlant::get_thermal_error_value_ex() { return {}; }
void MW_Morlant::set_thermal_error_type_ex(const QString &) {}
void MW_Morlant::set_poweroff_type_ex(const QString &) {}
void MW_Morlant::set_feedback_type_ex(const QString &) {}
