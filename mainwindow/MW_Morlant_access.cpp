/*
 * Sets the window's access level from the typed password and the firmware number, then switches
 * the widgets to match. s_insert_password checks the typed text against the supervisor check, the
 * password held in m_password_saved and the open-access marker. s_save_password writes a new
 * password to the regulator and then runs that check again. set_settings_enabled reads
 * m_access_level, so the level has to be set before it is called, as each branch of
 * s_insert_password does.
 */
#include "MW_Morlant.h"

#include "SupervisorPassword.h"

#include <QDebug>

#include <stdexcept>

namespace {

// The values are compared with > as well as ==, so their order matters: any level above UTENTE
// unlocks the minimum output and the PID presets.
enum Access_level { UTENTE = 0, UTILIZZATORE = 1, SUPERVISORE = 3 };

// A regulator whose stored password is this marker has none set.
const char *const k_open_access_marker = "ZEST";

} // namespace

void MW_Morlant::s_insert_password()
{
    // Old firmware has no password: the user level, whatever is typed.
    if (firmware_number() < m_firmware_position_ver_min) {
        m_access_level = UTILIZZATORE;
        qDebug() << "\t UTILIZZATORE";
        set_settings_enabled(true);
        set_parameters_update_enabled(false);
        return;
    }

    qDebug() << "MW_Morlant::s_insert_password()";
    m_password_actual = m_ui.qle_settings_insert_password->text();

    // Checked before the stored password, so the supervisor level wins even when the typed text
    // also equals m_password_saved.
    if (SupervisorPassword::matches(m_password_actual)) {
        m_access_level = SUPERVISORE;
        qDebug() << "\t SUPERVISORE";
        set_settings_enabled(true);
        set_parameters_update_enabled(true);
        return;
    }
    // While the marker is stored, any typed text, a wrong one included, gives the user level.
    if (m_password_actual == m_password_saved
        || m_password_saved == QLatin1String(k_open_access_marker)) {
        m_access_level = UTILIZZATORE;
        qDebug() << "\t UTILIZZATORE";
        set_settings_enabled(true);
        set_parameters_update_enabled(false);
        return;
    }
    m_access_level = UTENTE;
    qDebug() << "\t UTENTE";
    set_settings_enabled(false);
    set_parameters_update_enabled(false);
}

void MW_Morlant::s_save_password()
{
    qDebug() << "MW_Morlant::s_save_password()";
    try {
        m_password_actual = m_ui.qle_settings_insert_password->text();
        // The regulator keeps its password in clear and hands it to anyone
        // who asks: the supervisor password must never end up there.
        if (SupervisorPassword::matches(m_password_actual))
            throw std::runtime_error("The supervisor password cannot be stored in the regulator.");
        // set_param_ex throws when the exchange fails, which skips the next two lines, so the
        // saved password and the access level stay as they were.
        m_serial_interface.set_param_ex(QStringLiteral("PSW"), m_password_actual);
        m_password_saved = m_password_actual;
        // The typed text now equals m_password_saved, so this gives UTILIZZATORE, or the
        // old-firmware branch.
        s_insert_password();
    } catch (const std::exception &error) {
        show_error_message(QString::fromLatin1(error.what()));
    }
}

void MW_Morlant::set_settings_enabled(bool enable)
{
    auto &ui = m_ui;
    const bool flow = ui.qrb_mode_portata->isChecked();

    ui.qrb_errore_termico_permanente->setEnabled(enable);
    ui.qrb_errore_termico_temporaneo->setEnabled(enable);

    // Flow mode has no gains to edit.
    const bool gains = flow ? false : enable;
    ui.qle_pkp->setEnabled(gains);
    ui.qle_pkd->setEnabled(gains);
    ui.qle_pki->setEnabled(gains);
    ui.qle_lki->setEnabled(gains);

    // These four buttons are only ever enabled here, never disabled, so after the level drops they
    // keep whatever state they had.
    if (!flow && m_access_level > UTENTE) {
        ui.qrb_pid_medium->setEnabled(true);
        ui.qrb_pid_slow->setEnabled(true);
        ui.qrb_pid_fast->setEnabled(true);
        ui.qrb_pid_custom->setEnabled(true);
    }

    // kc and ky belong to the supervisor.
    if (m_access_level == SUPERVISORE && !flow) {
        ui.qle_pkc->setEnabled(enable);
        ui.qle_pky->setEnabled(enable);
        // Firmware older than the full-feature minimum keeps kc locked even for the supervisor; ky
        // still follows enable.
        if (firmware_number() < m_firmware_full_ver_min)
            ui.qle_pkc->setEnabled(false);
    } else if (!enable) {
        ui.qle_pkc->setEnabled(false);
        ui.qle_pky->setEnabled(false);
    }

    ui.qpb_settings_save_password->setEnabled(enable);

    ui.qrb_pow_off_dx->setEnabled(enable);
    ui.qrb_pow_off_sx->setEnabled(enable);
    ui.qrb_pow_off_zero->setEnabled(enable);

    ui.qle_out_max->setEnabled(enable);
    ui.qsh_out_max->setEnabled(enable);

    // The minimum output needs a level above UTENTE, while the maximum output follows enable
    // alone.
    const bool out_min = m_access_level > UTENTE ? enable : false;
    ui.qle_out_min->setEnabled(out_min);
    ui.qsh_out_min->setEnabled(out_min);

    ui.qpb_settings_reg_value_max->setEnabled(enable);
    ui.qpb_settings_reg_value_min->setEnabled(enable);

    ui.qle_reference_min->setEnabled(enable);
    ui.qle_reference_max->setEnabled(enable);
    ui.qsh_reference_min->setEnabled(enable);
    ui.qsh_reference_max->setEnabled(enable);

    ui.qrb_feedback_0_10_v->setEnabled(enable);
    ui.qrb_feedback_4_20_mA->setEnabled(enable);
    ui.qrb_feedback_digitale->setEnabled(enable);
    ui.qrb_feedback_errori->setEnabled(enable);

    ui.qsh_feedback_digital->setEnabled(enable);

    ui.qpb_settings_send_all->setEnabled(enable);
}

void MW_Morlant::set_parameters_update_enabled(bool enable)
{
    m_ui.qpb_parameters->setEnabled(enable);
    m_ui.qpb_update->setEnabled(enable);
}
