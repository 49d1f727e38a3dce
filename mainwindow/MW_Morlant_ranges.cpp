#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::change_setting_out(const QString &, const QString &) {}
void MW_Morlant::set_reference_zero_span(const QString &, const QString &) {}
QString MW_Morlant::get_span_out_value() { return {}; }
QString MW_Morlant::get_span_ref_value() { return {}; }
void MW_Morlant::set_feedback_digital_value(const QString &) {}
void MW_Morlant::s_zero_out_slider_changed(int) {}
void MW_Morlant::s_span_out_slider_changed(int) {}
void MW_Morlant::s_zero_ref_slider_changed(int) {}
void MW_Morlant::s_span_ref_slider_changed(int) {}
void MW_Morlant::s_zero_out_text_value_changed() {}
void MW_Morlant::s_span_out_text_value_changed() {}
void MW_Morlant::s_zero_ref_text_value_changed() {}
void MW_Morlant::s_span_ref_text_value_changed() {}
void MW_Morlant::s_change_feedback() {}
void MW_Morlant::s_feedback_digital_slider_changed(int) {}
void MW_Morlant::s_read_act_analog_value() {}
