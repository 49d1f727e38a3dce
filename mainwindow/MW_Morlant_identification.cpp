/*
 * Reads the firmware revision from the regulator and shows or enables the controls that revision
 * supports. The revision label's text is the source of `firmware_number()`, which every firmware
 * gate uses. Port discovery tries each listed port in turn until one opens and answers the
 * revision query, leaving `m_serial_port_name` naming it. It leaves the name empty when none
 * answers, and the flows then refuse.
 */
#include "MW_Morlant.h"

#include <QDebug>
#include <QMessageBox>
#include <QSize>

#include <stdexcept>

namespace {

// Firmware from here on reads the extra lki gain.
constexpr int k_lki_firmware_after = 20160410;

} // namespace

// `toInt` gives 0 for text that is not a decimal number, so an unreadable revision counts as the
// oldest firmware and fails every gate.
int MW_Morlant::firmware_number() const
{
    return m_ui.ql_firmware_version->text().toInt(nullptr, 10);
}

void MW_Morlant::read_firmware_version_ex()
{
    qDebug() << "MW_Morlant::read_firmware_version_ex()";
    auto &ui = m_ui;

    const QString payload = m_serial_interface.get_raw_command_ex(QStringLiteral("REV FIRMWARE"));
    // Keeps the last nine characters, or the whole reply when it is shorter.
    ui.ql_firmware_version->setText(payload.right(9));

    const bool position_firmware = firmware_number() >= m_firmware_position_ver_min;
    ui.qrb_mode_posizione->setEnabled(position_firmware);

    if (!position_firmware) {
        // Old firmware: no password, no analog read-back, no thermal
        // setting, no kc, ky, lki, no position mode, no feedback pressure.
        ui.ql_settings_password->hide();
        ui.qle_settings_insert_password->hide();
        ui.qpb_settings_apply_password->hide();
        ui.qpb_settings_save_password->hide();
        ui.qpb_help_sets_password->hide();
        ui.qpb_settings_reg_value_min->hide();
        ui.qpb_settings_reg_value_max->hide();
        ui.qf_errore_termico->hide();
        ui.ql_pkc->hide();
        ui.qle_pkc->hide();
        ui.ql_pkc_limit->hide();
        ui.ql_pky->hide();
        ui.qle_pky->hide();
        ui.ql_pky_limit->hide();
        ui.ql_lki->hide();
        ui.qle_lki->hide();
        ui.ql_lki_limit->hide();
        ui.qrb_mode_posizione->hide();
        ui.qrb_feedback_pressure_enable->setEnabled(false);
        ui.qrb_feedback_pressure_disable->setEnabled(false);
        ui.qrb_feedback_pressure_disable->setChecked(true);
        // Runs even though the password widgets were just hidden.
        s_insert_password();
        return;
    }

    qDebug() << "ql_firmware_version ( " << firmware_number() << " ) > m_firmware_full_ver_min ( "
             << m_firmware_full_ver_min << ")";
    // Any of these reads may throw; the caller then closes the port and treats it as no regulator,
    // though the firmware label already holds the new text.
    ui.ql_serial_number->setText(m_serial_interface.get_command_ex(QStringLiteral("SERIAL")));
    ui.ql_hardware_version->setText(m_serial_interface.get_command_ex(QStringLiteral("REV HW")));
    ui.qle_settings_insert_password->setEnabled(true);
    ui.qpb_settings_save_password->setEnabled(true);
    ui.ql_settings_password->setEnabled(true);
    // Stored before `s_insert_password` runs at the end.
    m_password_saved = m_serial_interface.get_command_ex(QStringLiteral("PSW"));
    ui.qpb_settings_reg_value_min->setEnabled(true);
    ui.qpb_settings_reg_value_max->setEnabled(true);
    ui.qf_errore_termico->show();
    ui.qrb_mode_posizione->show();
    // Equal to `k_lki_firmware_after` also hides lki.
    if (firmware_number() <= k_lki_firmware_after) {
        ui.ql_lki->hide();
        ui.qle_lki->hide();
        ui.ql_lki_limit->hide();
    }
    s_insert_password();
}

void MW_Morlant::load_available_serial_ports()
{
    qDebug() << "MW_Morlant::load_available_serial_ports()";
    QComboBox *ports = m_ui.qcb_serialport;
    {
        // Used only to list ports, and destroyed at the end of the block.
        SerialInterface lister;
        ports->addItems(lister.get_avaible_ports());
    }
    for (int i = 0; i < ports->count(); ++i)
        ports->setItemData(i, QSize(0, 40), Qt::SizeHintRole);

    if (ports->count() == 0) {
        show_error_message(QStringLiteral("No COM Found."));
        return;
    }

    for (int i = 0; i < ports->count(); ++i) {
        // Set before each try so it names the port being tried; cleared after the loop when none
        // answered.
        m_serial_port_name = ports->itemText(i);
        try {
            m_serial_interface.open_port_ex(m_serial_port_name);
            read_firmware_version_ex();
            // A programmatic index change does not emit `textActivated`, so `s_change_serial_port`
            // does not reopen the port.
            ports->setCurrentIndex(i);
            return;
        } catch (const std::exception &) {
            qDebug() << i << " port not valid";
            m_serial_interface.close_port();
        }
    }
    QMessageBox::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("Morlant VQxK not found or COM busy"), QMessageBox::Ok);
    m_serial_port_name.clear();
}

void MW_Morlant::s_change_serial_port(QString port)
{
    // The current port is closed first, even when the same port is chosen again.
    m_serial_port_name = port;
    m_serial_interface.close_port();
    try {
        m_serial_interface.open_port_ex(port);
        read_firmware_version_ex();
    } catch (const std::exception &) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("Morlant VQxKConfigurator not found"), QMessageBox::Ok);
        m_serial_port_name.clear();
        m_serial_interface.close_port();
    }
}
