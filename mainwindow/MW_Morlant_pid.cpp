#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

QString MW_Morlant::get_pid_kp_value_ex() { return {}; }
QString MW_Morlant::get_pid_ki_value_ex() { return {}; }
QString MW_Morlant::get_pid_kd_value_ex() { return {}; }
QString MW_Morlant::get_pid_kc_value_ex() { return {}; }
QString MW_Morlant::get_pid_ky_value_ex() { return {}; }
QString MW_Morlant::get_pid_lki_value_ex() { return {}; }
void MW_Morlant::set_pid_values(const QString &, const QString &, const QString &, const QString &, const QString &, const QString &) {}
void MW_Morlant::s_changed_pid() {}
void MW_Morlant::s_changed_pid_qle() {}
void MW_Morlant::s_changed_pid_mode_values() {}
