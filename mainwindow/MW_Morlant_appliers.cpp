/*
 * Applies device answers to the window. Each applier maps a device token to a radio button, clicks
 * that button so its slots run, and records the order-code letter the token stands for.
 * update_order_code then joins the recorded letters, so it reflects only the appliers that have
 * already run; until then each part is "#". change_param_mode_ex also sets whether the
 * digital-feedback row is shown, and it may query the regulator over the serial link. An unknown
 * token throws std::runtime_error before any letter changes.
 */
#include "MW_Morlant.h"

#include <QDebug>

#include <initializer_list>
#include <stdexcept>

namespace {

// One radio button, the device token that selects it and its order-code letter.
struct Lettered
{
    QRadioButton *button;
    QString token;
    const char *letter;
};

// The returned pointer addresses an element of the list the caller built, so it is valid only
// while that list is in scope. It is nullptr when no row's token equals the argument.
const Lettered *find_row(const QString &token, std::initializer_list<Lettered> rows)
{
    for (const Lettered &row : rows) {
        if (token == row.token)
            return &row;
    }
    return nullptr;
}

} // namespace

void MW_Morlant::change_param_riferimento_ex(const QString &token)
{
    const auto &range = m_serial_interface.m_range_values;
    const std::initializer_list<Lettered> rows = {
        {m_ui.qrb_ref_0_10_v, range.zero_ten, "2"},
        {m_ui.qrb_ref_m10p10_v, range.ten_ten, "1"},
        {m_ui.qrb_ref_4_20_mA, range.four_twenty, "5"},
    };
    const Lettered *row = find_row(token, rows);
    if (!row)
        throw std::runtime_error("Error on reference type");
    // click() emits the button's signals, so its connected slots run before the letter is
    // recorded.
    row->button->click();
    m_code_riferimento = QString::fromLatin1(row->letter);
}

void MW_Morlant::change_param_sensore_interno_ex(const QString &token)
{
    const auto &range = m_serial_interface.m_range_values;
    // Disabled first, so unless the answer names it, the 0-10 bar choice stays unavailable.
    // Example: for "0_1", the 0-10 bar button stays disabled while the 0-1 bar button is enabled
    // and clicked.
    m_ui.qrb_int_press_0_10_bar->setEnabled(false);

    const std::initializer_list<Lettered> rows = {
        {m_ui.qrb_int_press_0_10_bar, range.zero_ten, "D"},
        {m_ui.qrb_int_press_0_1_bar, range.zero_one, "B"},
        {m_ui.qrb_int_press_0_250_mbar, range.zero_250, "E"},
        {m_ui.qrb_int_press_m1_p1_bar, range.one_one, "F"},
    };
    if (const Lettered *row = find_row(token, rows)) {
        // Enabled before the click, because a disabled button ignores click().
        row->button->setEnabled(true);
        row->button->click();
        m_code_sensore_interno = QString::fromLatin1(row->letter);
    } else if (token == range.none) {
        // Without a sensor there is no pressure to feed back; the letter of
        // the last real sensor stays.
        m_ui.qrb_feedback_pressure_enable->setEnabled(false);
        m_ui.qrb_feedback_pressure_disable->setEnabled(false);
        m_ui.qrb_feedback_pressure_disable->setChecked(true);
        m_ui.qrb_int_press_none->click();
        m_ui.qrb_int_press_0_10_bar->setEnabled(false);
        m_ui.qrb_int_press_0_1_bar->setEnabled(false);
        m_ui.qrb_int_press_0_250_mbar->setEnabled(false);
        m_ui.qrb_int_press_m1_p1_bar->setEnabled(false);
    } else {
        throw std::runtime_error("Error on internal pressure sensor type");
    }
    // Stored both for a real sensor and for NONE; never reached when the token is unknown.
    m_sensore_interno = token;
}

void MW_Morlant::change_param_feedback_esterno_ex(const QString &token)
{
    const auto &range = m_serial_interface.m_range_values;
    const std::initializer_list<Lettered> rows = {
        {m_ui.qrb_feedback_ext_0_10_v, range.zero_ten, "2"},
        {m_ui.qrb_feedback_ext_0_5_v, range.zero_five, "4"},
        {m_ui.qrb_feedback_ext_4_20_mA, range.four_twenty, "5"},
    };
    const Lettered *row = find_row(token, rows);
    if (!row)
        throw std::runtime_error(tr("Error on extern feedback type").toLatin1().toStdString());
    row->button->click();
    m_code_feedback_esterno = QString::fromLatin1(row->letter);
}

void MW_Morlant::change_param_grandezza_feedback_ex(const QString &value)
{
    qDebug() << "MW_Morlant::change_param_grandezza_feedback_ex( ... )";
    qDebug() << "feedback:" << value;

    // Any value other than the pressure quantity, an unknown one included, selects "disabled";
    // nothing throws here.
    if (value == m_serial_interface.m_feedback_values.pressione)
        m_ui.qrb_feedback_pressure_enable->click();
    else
        m_ui.qrb_feedback_pressure_disable->click();
    m_grandezza_feedback = value;
}

void MW_Morlant::change_param_mode_ex(const QString &mode)
{
    qDebug() << "MW_Morlant::change_param_mode_ex(QString mode)";

    QWidget *const digital_row[] = {m_ui.ql_feedback_digital_act_value,
                                    m_ui.ql_feedback_digital_label,
                                    m_ui.ql_feedback_digital_inf,
                                    m_ui.ql_feedback_digital_sup,
                                    m_ui.qsh_feedback_digital};
    // Hidden up front, so every early return leaves the digital row and both digital choices
    // hidden and disabled.
    for (QWidget *widget : digital_row)
        widget->hide();
    m_ui.qrb_feedback_digitale->hide();
    m_ui.qrb_feedback_digitale->setEnabled(false);
    m_ui.qrb_feedback_errori->hide();
    m_ui.qrb_feedback_errori->setEnabled(false);

    const auto &modes = m_serial_interface.m_mode_values;
    struct ModeRow
    {
        QRadioButton *button;
        QString token;
        const char *letter;
        bool internal_sensor;
    };
    // Both pressure modes give the letter "P"; internal_sensor is what tells them apart for
    // update_order_code.
    const ModeRow rows[] = {
        {m_ui.qrb_mode_press_ext, modes.pressione_esterno, "P", false},
        {m_ui.qrb_mode_press_int, modes.pressione_interno, "P", true},
        {m_ui.qrb_mode_portata, modes.portata, "W", false},
        {m_ui.qrb_mode_posizione, modes.posizione, "X", false},
    };
    const ModeRow *match = nullptr;
    for (const ModeRow &row : rows) {
        if (mode == row.token) {
            match = &row;
            break;
        }
    }
    if (!match)
        throw std::runtime_error("Error on mode type");

    match->button->click();
    m_code_mode = QString::fromLatin1(match->letter);
    m_mode_internal_sensor = match->internal_sensor;

    if (mode != modes.posizione)
        return;
    // Older firmware cannot be asked; its digital outputs stay hidden.
    if (firmware_number() < m_firmware_position_ver_min)
        return;
    // This is a blocking serial exchange that may throw. By then the mode button is already
    // clicked and its letter recorded.
    const QString quantity = m_serial_interface.get_command_ex(
        m_serial_interface.m_commands.feedback);
    if (quantity == m_serial_interface.m_feedback_values.pressione)
        return;

    m_ui.qrb_feedback_digitale->show();
    m_ui.qrb_feedback_digitale->setEnabled(true);
    // The errors output needs the full-feature firmware, while the plain digital output needs only
    // the position minimum.
    if (firmware_number() >= m_firmware_full_ver_min) {
        m_ui.qrb_feedback_errori->show();
        m_ui.qrb_feedback_errori->setEnabled(true);
    }
    for (QWidget *widget : digital_row)
        widget->show();
    // The slider is shown but left disabled; set_settings_enabled switches it together with the
    // other settings.
    m_ui.qsh_feedback_digital->setEnabled(false);
}

void MW_Morlant::update_order_code()
{
    // Example: mode "P" with the internal sensor, sensor letter "D" and reference "2" gives
    // "VQPK4-7Y-2-D-00". Flow mode "W" forces the middle part to "A", while external pressure or
    // position mode ("X") uses the external-feedback letter.
    QString middle = m_code_feedback_esterno;
    if (m_code_mode == QLatin1String("W"))
        middle = QStringLiteral("A");
    else if (m_code_mode == QLatin1String("P") && m_mode_internal_sensor)
        middle = m_code_sensore_interno;

    m_ui.ql_code->setText(QStringLiteral("VQ") + m_code_mode + QStringLiteral("K4-7Y-")
                          + m_code_riferimento + QStringLiteral("-") + middle
                          + QStringLiteral("-00"));
}
