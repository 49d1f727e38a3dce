/*
 * Sets the scales of the reference and output blocks from the radio that was clicked, using a
 * Scale table of each range's bounds, end labels and block title. The chosen bounds go into
 * m_ref_min and m_ref_max or into m_out_min and m_out_max. set_reference_zero_span or
 * change_setting_out then resets the zero and span to the full scale, which the sliders and text
 * slots use from then on. s_change_out_range also decides which pressure-feedback and PID preset
 * radios can be used for the clicked mode.
 */
#include "MW_Morlant.h"

namespace {

// The physical range a block's sliders span, with its end labels and title.
struct Scale
{
    // lo and hi are the values at the two ends of the sliders; title is null for the reference
    // scales, which leave the title label alone.
    float lo;
    float hi;
    const char *lower;
    const char *upper;
    const char *title;
};

const Scale ref_0_10{0, 10, "0V", "10V", nullptr};
const Scale ref_m10_10{-10, 10, "-10V", "10V", nullptr};
const Scale ref_4_20{4, 20, "4mA", "20mA", nullptr};

const Scale out_flow{0, 100, "0%", "100%", "SETTING FLOW RANGE (%)"};
const Scale out_0_5{0, 5, "0V", "5V", "SETTING SIGNAL RANGE (V)"};
const Scale out_0_10{0, 10, "0V", "10V", "SETTING SIGNAL RANGE (V)"};
const Scale out_4_20{4, 20, "4mA", "20mA", "SETTING SIGNAL RANGE (mA)"};
const Scale out_bar_0_10{0, 10, "0bar", "10bar", "SETTING PRESSURE RANGE (BAR)"};
const Scale out_bar_0_1{0, 1, "0bar", "1bar", "SETTING PRESSURE RANGE (BAR)"};
const Scale out_mbar_0_250{0, 250, "0bar", "250mbar", "SETTING PRESSURE RANGE (mBAR)"};
const Scale out_bar_m1_1{-1, 1, "-1bar", "1bar", "SETTING PRESSURE RANGE (BAR)"};

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// A sender other than the three reference radios keeps the current scale but still resets zero and
// span.
void MW_Morlant::s_change_reference()
{
    QObject *source = sender();
    const Scale *scale = nullptr;
    if (source == m_ui.qrb_ref_0_10_v)
        scale = &ref_0_10;
    else if (source == m_ui.qrb_ref_m10p10_v)
        scale = &ref_m10_10;
    else if (source == m_ui.qrb_ref_4_20_mA)
        scale = &ref_4_20;

    if (scale) {
        m_ref_min = scale->lo;
        m_ref_max = scale->hi;
        m_ui.ql_reference_max_inf->setText(QString::fromLatin1(scale->lower));
        m_ui.ql_reference_max_sup->setText(QString::fromLatin1(scale->upper));
        m_ui.ql_reference_min_inf->setText(QString::fromLatin1(scale->lower));
        m_ui.ql_reference_min_sup->setText(QString::fromLatin1(scale->upper));
    }
    // Zero and span are reset to the whole scale, so 4 to 20 mA gives zero "4" and span "16".
    set_reference_zero_span(number(m_ref_min), number(double(m_ref_max) - double(m_ref_min)));
}

void MW_Morlant::s_change_out_range()
{
    QObject *source = sender();
    const bool flow_click = source == m_ui.qrb_mode_portata;
    const bool position_click = source == m_ui.qrb_mode_posizione;
    const bool ext_pressure_click = source == m_ui.qrb_mode_press_ext;
    const bool int_pressure_click = source == m_ui.qrb_mode_press_int;
    const bool signal_click = source == m_ui.qrb_feedback_ext_0_5_v
        || source == m_ui.qrb_feedback_ext_0_10_v
        || source == m_ui.qrb_feedback_ext_4_20_mA;

    // Only the minimum controls are opened here, and flow closes all four again below.
    if (m_access_level > 0) {
        m_ui.qle_out_min->setEnabled(true);
        m_ui.qsh_out_min->setEnabled(true);
    }

    // The test is strictly newer than the position minimum, so firmware equal to
    // m_firmware_position_ver_min leaves the read buttons and pressure-feedback radios as they
    // were.
    if (firmware_number() > m_firmware_position_ver_min) {
        m_ui.qpb_settings_reg_value_max->show();
        m_ui.qpb_settings_reg_value_min->show();

        // Pressure modes always feed back pressure; flow and position may,
        // given an internal sensor.
        QRadioButton *enable = m_ui.qrb_feedback_pressure_enable;
        QRadioButton *disable = m_ui.qrb_feedback_pressure_disable;
        if (flow_click || position_click) {
            // With an internal sensor the user may choose, and either way the disabled choice is
            // checked to start.
            const bool has_sensor = m_sensore_interno != m_serial_interface.m_range_values.none;
            disable->setEnabled(has_sensor);
            enable->setEnabled(has_sensor);
            disable->setChecked(true);
        } else if (ext_pressure_click || int_pressure_click) {
            disable->setEnabled(false);
            enable->setEnabled(false);
            enable->setChecked(true);
        } else if (signal_click) {
            // A signal range click locks both choices with pressure feedback off.
            disable->setEnabled(false);
            enable->setEnabled(false);
            disable->setChecked(true);
        }
    }

    const Scale *scale = nullptr;
    if (flow_click) {
        m_ui.qle_out_min->setEnabled(false);
        m_ui.qsh_out_min->setEnabled(false);
        m_ui.qle_out_max->setEnabled(false);
        m_ui.qsh_out_max->setEnabled(false);
        scale = &out_flow;
    }

    // The external signal sets the scale in the modes that use it.
    const bool signal_mode_click = position_click || ext_pressure_click;
    const bool signal_mode_checked = m_ui.qrb_mode_posizione->isChecked()
        || m_ui.qrb_mode_press_ext->isChecked();
    const struct
    {
        QRadioButton *radio;
        const Scale *scale;
    } signals_in_order[] = {
        {m_ui.qrb_feedback_ext_0_5_v, &out_0_5},
        {m_ui.qrb_feedback_ext_0_10_v, &out_0_10},
        {m_ui.qrb_feedback_ext_4_20_mA, &out_4_20},
    };
    // In position or external pressure mode the checked signal radio picks the scale. When a mode
    // is clicked, the first checked entry in table order wins. A signal click applies only while
    // one of those modes is checked; for example, clicking 0-10 V in position mode picks out_0_10.
    for (const auto &signal : signals_in_order) {
        if ((signal_mode_click && signal.radio->isChecked())
            || (source == signal.radio && signal_mode_checked)) {
            scale = signal.scale;
            break;
        }
    }

    // Internal pressure takes its range radio, and with none checked no scale is applied.
    if (int_pressure_click) {
        if (m_ui.qrb_int_press_0_10_bar->isChecked())
            scale = &out_bar_0_10;
        else if (m_ui.qrb_int_press_0_1_bar->isChecked())
            scale = &out_bar_0_1;
        else if (m_ui.qrb_int_press_0_250_mbar->isChecked())
            scale = &out_mbar_0_250;
        else if (m_ui.qrb_int_press_m1_p1_bar->isChecked())
            scale = &out_bar_m1_1;
    }

    // Without a chosen scale, such as external pressure with no signal checked or an unrelated
    // sender, the bounds and labels stay and only the reset below runs.
    if (scale) {
        m_out_min = scale->lo;
        m_out_max = scale->hi;
        m_ui.ql_out_max_inf->setText(QString::fromLatin1(scale->lower));
        m_ui.ql_out_max_sup->setText(QString::fromLatin1(scale->upper));
        m_ui.ql_out_min_inf->setText(QString::fromLatin1(scale->lower));
        m_ui.ql_out_min_sup->setText(QString::fromLatin1(scale->upper));
        m_ui.label_29->setText(QString::fromLatin1(scale->title));
    }

    if (flow_click) {
        // Flow regulates with the medium preset only.
        m_ui.qrb_pid_medium->setEnabled(true);
        // Medium is enabled before the click, since a disabled button ignores click().
        m_ui.qrb_pid_medium->click();
        m_ui.qrb_pid_slow->setEnabled(false);
        m_ui.qrb_pid_fast->setEnabled(false);
        m_ui.qrb_pid_custom->setEnabled(false);
        m_ui.qpb_settings_reg_value_max->hide();
        m_ui.qpb_settings_reg_value_min->hide();
    }

    // Resets the output to the whole scale, so 4 to 20 mA gives zero "4" and maximum "20".
    change_setting_out(number(m_out_min), number(double(m_out_max) - double(m_out_min)));

    // This runs last so that level 0 locks the preset radios even after flow enabled medium.
    if (m_access_level == 0) {
        m_ui.qrb_pid_medium->setEnabled(false);
        m_ui.qrb_pid_slow->setEnabled(false);
        m_ui.qrb_pid_fast->setEnabled(false);
        m_ui.qrb_pid_custom->setEnabled(false);
    }
}
