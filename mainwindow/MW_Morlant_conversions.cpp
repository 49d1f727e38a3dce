/*
 * Converts between the window's radio groups and the device's value tokens. Each get_*_ex reader
 * returns the token of the checked button in its group, ready to send. Each set_*_ex writer clicks
 * the button whose token matches a device answer. Both kinds walk their list in order, take the
 * first hit, and throw std::runtime_error with the given message when nothing matches.
 */
#include "MW_Morlant.h"

#include <initializer_list>
#include <stdexcept>

namespace {

// One radio button of a group and the device token it stands for.
struct Choice
{
    QRadioButton *button;
    QString token;
};

// Throws when no button in the group is checked. If more than one were checked, the earliest in
// the list would win.
QString checked_token_ex(std::initializer_list<Choice> group, const char *message)
{
    for (const Choice &choice : group) {
        if (choice.button->isChecked())
            return choice.token;
    }
    throw std::runtime_error(message);
}

// A real click, so the button's connected slots run before this returns;
// a disabled button ignores it.
void click_matching_ex(const QString &token, std::initializer_list<Choice> group,
                       const char *message)
{
    // The first row whose token equals the argument wins, so later rows with the same token are
    // never reached.
    for (const Choice &choice : group) {
        if (token == choice.token) {
            choice.button->click();
            return;
        }
    }
    throw std::runtime_error(message);
}

} // namespace

QString MW_Morlant::get_internal_pressure_sensor_value_ex()
{
    const auto &range = m_serial_interface.m_range_values;
    // Unlike the reference and external-feedback groups, this group has a NONE button, so a
    // regulator without a sensor still reads back a token.
    return checked_token_ex({{m_ui.qrb_int_press_0_10_bar, range.zero_ten},
                             {m_ui.qrb_int_press_0_1_bar, range.zero_one},
                             {m_ui.qrb_int_press_0_250_mbar, range.zero_250},
                             {m_ui.qrb_int_press_m1_p1_bar, range.one_one},
                             {m_ui.qrb_int_press_none, range.none}},
                            "Error on internal pressure sensor value");
}

QString MW_Morlant::get_reference_value_ex()
{
    const auto &range = m_serial_interface.m_range_values;
    return checked_token_ex({{m_ui.qrb_ref_0_10_v, range.zero_ten},
                             {m_ui.qrb_ref_m10p10_v, range.ten_ten},
                             {m_ui.qrb_ref_4_20_mA, range.four_twenty}},
                            "Error on reference value");
}

QString MW_Morlant::get_poweroff_value_ex()
{
    const auto &poweroff = m_serial_interface.m_poweroff_values;
    return checked_token_ex({{m_ui.qrb_pow_off_zero, poweroff.zero},
                             {m_ui.qrb_pow_off_dx, poweroff.dx},
                             {m_ui.qrb_pow_off_sx, poweroff.sx}},
                            "Error on poweroff value");
}

QString MW_Morlant::get_mode_value_ex()
{
    const auto &mode = m_serial_interface.m_mode_values;
    // Here the two pressure modes are told apart by their own tokens, whereas the order code gives
    // both of them "P".
    return checked_token_ex({{m_ui.qrb_mode_portata, mode.portata},
                             {m_ui.qrb_mode_press_ext, mode.pressione_esterno},
                             {m_ui.qrb_mode_press_int, mode.pressione_interno},
                             {m_ui.qrb_mode_posizione, mode.posizione}},
                            "Error on mode value");
}

QString MW_Morlant::get_feedback_value_ex()
{
    // Both digital outputs travel as one kind; the quantity sent after it
    // tells the device which.
    const auto &range = m_serial_interface.m_range_values;
    // Example: with qrb_feedback_errori checked this returns "DIGITALE", the same as for
    // qrb_feedback_digitale.
    return checked_token_ex({{m_ui.qrb_feedback_0_10_v, range.zero_ten},
                             {m_ui.qrb_feedback_4_20_mA, range.four_twenty},
                             {m_ui.qrb_feedback_digitale, range.digitale},
                             {m_ui.qrb_feedback_errori, range.digitale}},
                            "Error on feedback value");
}

QString MW_Morlant::get_extern_feedback_value_ex()
{
    const auto &range = m_serial_interface.m_range_values;
    return checked_token_ex({{m_ui.qrb_feedback_ext_0_10_v, range.zero_ten},
                             {m_ui.qrb_feedback_ext_0_5_v, range.zero_five},
                             {m_ui.qrb_feedback_ext_4_20_mA, range.four_twenty}},
                            "Error on extern feedback value");
}

QString MW_Morlant::get_thermal_error_value_ex()
{
    const auto &thermal = m_serial_interface.m_thermal_error_values;
    return checked_token_ex({{m_ui.qrb_errore_termico_permanente, thermal.permanente},
                             {m_ui.qrb_errore_termico_temporaneo, thermal.temporaneo}},
                            "Error on thermal error value");
}

void MW_Morlant::set_thermal_error_type_ex(const QString &token)
{
    const auto &thermal = m_serial_interface.m_thermal_error_values;
    // Tokens are compared exactly, case included, so "permanente" in lower case throws.
    click_matching_ex(token,
                      {{m_ui.qrb_errore_termico_permanente, thermal.permanente},
                       {m_ui.qrb_errore_termico_temporaneo, thermal.temporaneo}},
                      "Error on Thermal Error type");
}

void MW_Morlant::set_poweroff_type_ex(const QString &token)
{
    const auto &poweroff = m_serial_interface.m_poweroff_values;
    click_matching_ex(token,
                      {{m_ui.qrb_pow_off_zero, poweroff.zero},
                       {m_ui.qrb_pow_off_dx, poweroff.dx},
                       {m_ui.qrb_pow_off_sx, poweroff.sx}},
                      "Error on poweroff type");
}

void MW_Morlant::set_feedback_type_ex(const QString &token)
{
    // The regulator may also answer the digital kind as "DIGTALE".
    const auto &range = m_serial_interface.m_range_values;
    // The errors button matches the quantity token "ERRORI", not a range kind, so reading it back
    // with get_feedback_value_ex gives "DIGITALE". Both spellings of the digital kind click the
    // same button.
    click_matching_ex(token,
                      {{m_ui.qrb_feedback_0_10_v, range.zero_ten},
                       {m_ui.qrb_feedback_4_20_mA, range.four_twenty},
                       {m_ui.qrb_feedback_errori, m_serial_interface.m_feedback_values.errori},
                       {m_ui.qrb_feedback_digitale, range.digitale},
                       {m_ui.qrb_feedback_digitale, QStringLiteral("DIGTALE")}},
                      "Error on feedback type");
}
