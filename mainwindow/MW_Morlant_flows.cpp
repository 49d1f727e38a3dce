/*
 * Reads or writes the regulator's whole configuration over `m_serial_interface`, using command
 * names from `m_commands` and, for the gains, the texts of the gain labels. Which commands go out
 * depends on `firmware_number()`, compared with `m_firmware_position_ver_min`,
 * `m_firmware_full_ver_min` and `lki_firmware_after`, and on the radio buttons checked at the
 * time. Both parameter flows finish by calling `s_read_all_settings(false)`, so a settings failure
 * is rethrown into their own catch and reported once there. Every flow stops before any serial
 * traffic while `m_serial_port_name` is empty, which is the state port discovery leaves when no
 * regulator answered.
 */
#include "MW_Morlant.h"

#include <QApplication>
#include <QDebug>
#include <QThread>

#include <exception>
#include <stdexcept>

// "Read All" and "Send All" of both pages.
//
// The four flows put the wait cursor up at their start and the arrow on top
// at each exit; they never pop the override stack.

namespace {

// Compared with `firmware_number()`; only values strictly greater handle the lki gain, so 20160410
// itself has none.
const int lki_firmware_after = 20160410;
// Shown by the refusals of three flows; the parameters read passes the same text through `tr()`
// instead.
const char *const no_com_found = "No COM Found.";

// Each call pushes one more entry on Qt's override-cursor stack, and the entry pushed last is the
// one shown.
void set_wait_cursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void set_arrow_cursor()
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}

// Latin-1 maps each byte of `what()` to one character, so a non-ASCII UTF-8 message shows as
// several characters per letter.
QString message_of(const std::exception &e)
{
    return QString::fromLatin1(e.what());
}

// Every flow starts here: the wait cursor goes up, and when no regulator
// was found `refuse` runs between two arrows and the flow goes no further.
template <typename Refuse>
bool start_flow(const QString &port_name, Refuse refuse)
{
    set_wait_cursor();
    if (!port_name.isEmpty())
        return true;
    // The arrow goes up before `refuse` so its message box is not shown under the wait cursor.
    set_arrow_cursor();
    refuse();
    set_arrow_cursor();
    return false;
}

} // namespace

void MW_Morlant::s_read_all_settings(bool toopen)
{
    qDebug() << "MW_Morlant::s_read_all_settings()";
    auto refuse = [this] { show_error_message(QString::fromLatin1(no_com_found)); };
    if (!start_flow(m_serial_port_name, refuse))
        return;

    // Enabled before the appliers below set the page's controls; the password check after a full
    // read decides the final state.
    set_settings_enabled(true);

    const auto &names = m_serial_interface.m_commands;
    auto read = [this](const QString &name) { return m_serial_interface.get_command_ex(name); };
    auto read_gain = [this](const QLabel *label) { return m_serial_interface.get_command_ex(label->text()); };

    try {
        // Applied first, because the digital check right below reads the radio state it leaves.
        set_feedback_type_ex(read(names.feedback));

        if (m_ui.qrb_feedback_digitale->isChecked()) {
            bool errors_output = false;
            // Below the full revision the quantity is not asked and the digital range is read.
            // From it on, a reply equal to `errori` is read again and applied as the feedback
            // type, while any other reply leads to the `range_errore` read.
            if (firmware_number() >= m_firmware_full_ver_min)
                errors_output = read(names.grandezza_feedback) == m_serial_interface.m_feedback_values.errori;
            if (errors_output)
                set_feedback_type_ex(read(names.grandezza_feedback));
            else
                set_feedback_digital_value(read(names.range_errore));
        }

        // Thermal setting only from the position revision on.
        if (firmware_number() >= m_firmware_position_ver_min)
            set_thermal_error_type_ex(read(names.termico));

        // Gains are read last gain first; one not read is "0.000".
        const QString unused = QStringLiteral("0.000");
        // `kp`, `ki`, `kd` stay empty only when `read_gains` stays false, and then they are never
        // used.
        QString kp, ki, kd, kc = unused, ky = unused, lki = unused;
        bool read_gains = false;
        if (firmware_number() < m_firmware_position_ver_min) {
            read_gains = m_code_mode == QLatin1String("P");
        } else if (m_code_mode == QLatin1String("X")) {
            read_gains = true;
            if (firmware_number() >= m_firmware_full_ver_min && firmware_number() > lki_firmware_after)
                lki = read_gain(m_ui.ql_lki);
            ky = read_gain(m_ui.ql_pky);
            if (firmware_number() >= m_firmware_full_ver_min)
                kc = read_gain(m_ui.ql_pkc);
        } else if (m_code_mode == QLatin1String("P")) {
            read_gains = true;
            if (firmware_number() >= m_firmware_full_ver_min)
                kc = read_gain(m_ui.ql_pkc);
        }
        // Any other `m_code_mode`, or anything but "P" below the position revision, leaves the PID
        // fields as they were. For example, old firmware with "P" reads kd, ki and kp, and kc, ky
        // and lki go in as "0.000".
        if (read_gains) {
            kd = read_gain(m_ui.ql_pkd);
            ki = read_gain(m_ui.ql_pki);
            kp = read_gain(m_ui.ql_pkp);
            set_pid_values(kp, ki, kd, kc, ky, lki);
        }

        const QString span_out = read(names.span_out);
        const QString zero_out = read(names.zero_out);
        change_setting_out(zero_out, span_out);

        const QString span_ref = read(names.span_ref);
        const QString zero_ref = read(names.zero_ref);
        set_reference_zero_span(zero_ref, span_ref);

        set_poweroff_type_ex(read(names.power_off));

        // Reached only when every read succeeded; after a failure with `toopen` true, the page
        // keeps the enabling done above.
        s_insert_password();

        // The box belongs to this page's own button, not to the flows that
        // run this read inside their own handler.
        if (sender() == m_ui.qpb_settings_read_all) {
            set_arrow_cursor();
            show_success_message(QStringLiteral("Success on Read Settings."));
        }
    } catch (const std::exception &e) {
        // The parameter flows pass false: the error goes up to their catch, which shows the one
        // box and skips their success message. This path returns before the final arrow here, and
        // the caller's catch pushes it.
        if (!toopen)
            throw std::runtime_error(e.what());
        show_error_message(message_of(e));
    }

    set_arrow_cursor();
}

void MW_Morlant::s_read_all_parameters()
{
    qDebug() << "MW_Morlant::s_read_all_parameters()";
    // No password check on this exit, but the order code is rebuilt.
    auto refuse = [this] {
        show_error_message(tr("No COM Found."));
        update_order_code();
    };
    if (!start_flow(m_serial_port_name, refuse))
        return;

    // Enabled for the same reason as the settings page: the appliers set these controls, and
    // `s_insert_password` below settles them.
    set_parameters_update_enabled(true);

    const auto &names = m_serial_interface.m_commands;
    auto read = [this](const QString &name) { return m_serial_interface.get_command_ex(name); };

    try {
        // The mode is applied last of the four, as in `s_load_configuration`.
        change_param_riferimento_ex(read(names.riferimento));
        change_param_feedback_esterno_ex(read(names.feedback_esterno));
        change_param_sensore_interno_ex(read(names.sensore_interno));
        change_param_mode_ex(read(names.mode));

        // Strictly above the full revision, unlike the other gates.
        if (firmware_number() > m_firmware_full_ver_min)
            change_param_grandezza_feedback_ex(read(names.grandezza_feedback));
        else
            change_param_grandezza_feedback_ex(read(QStringLiteral("FEEDBACK")));

        // Also reached from `s_save_configuration`, whose button is the sender, so neither success
        // box appears there.
        s_read_all_settings(false);

        if (sender() == m_ui.qpb_parameters_read_all) {
            set_arrow_cursor();
            show_success_message(QStringLiteral("Success on Read Parameters and Settings."));
        }
    } catch (const std::exception &e) {
        set_arrow_cursor();
        show_error_message(message_of(e));
    }

    // Run on success and failure alike, after the catch has reported any error.
    s_insert_password();
    update_order_code();
    set_arrow_cursor();
}

void MW_Morlant::s_send_all_settings()
{
    auto refuse = [this] { show_error_message(QString::fromLatin1(no_com_found)); };
    if (!start_flow(m_serial_port_name, refuse))
        return;

    const auto &names = m_serial_interface.m_commands;
    const auto &quantities = m_serial_interface.m_feedback_values;
    auto send = [this](const QString &name, const QString &value) { m_serial_interface.set_param_ex(name, value); };

    // A throw stops the remaining sends, and those already made stay applied on the regulator.
    try {
        // Each value is fetched (and checked) before its own SET.
        send(names.feedback, get_feedback_value_ex());

        // The first matching branch wins, and each one sends `feedback` a second time, overriding
        // the value just sent. Below the full revision only the digital branch can send anything
        // more, and then only `range_errore`.
        const bool full = firmware_number() >= m_firmware_full_ver_min;
        const bool pressure_disabled = m_ui.qrb_feedback_pressure_disable->isChecked();
        if (m_ui.qrb_feedback_digitale->isChecked() && firmware_number() >= m_firmware_position_ver_min) {
            if (full)
                send(names.feedback, quantities.errore_posizione);
            send(names.range_errore, m_ui.ql_feedback_digital_act_value->text());
        } else if (m_ui.qrb_feedback_errori->isChecked() && full) {
            send(names.feedback, quantities.errori);
        } else if (m_ui.qrb_mode_portata->isChecked() && full && pressure_disabled) {
            send(names.feedback, quantities.angolo);
        } else if (m_ui.qrb_mode_posizione->isChecked() && full && pressure_disabled) {
            send(names.feedback, quantities.posizione);
        } else if (full) {
            send(names.feedback, quantities.pressione);
        }

        // No gain is sent in the portata mode; each gain's command name is its label's text.
        if (!m_ui.qrb_mode_portata->isChecked()) {
            send(m_ui.ql_pkp->text(), get_pid_kp_value_ex());
            send(m_ui.ql_pki->text(), get_pid_ki_value_ex());
            send(m_ui.ql_pkd->text(), get_pid_kd_value_ex());
            // Here only the lki gate applies, without the full-revision test the read uses.
            if (firmware_number() > lki_firmware_after)
                send(m_ui.ql_lki->text(), get_pid_lki_value_ex());
            // kc and ky need access level 3; ky is sent only in the position mode.
            if (m_access_level == 3 && firmware_number() >= m_firmware_full_ver_min) {
                send(m_ui.ql_pkc->text(), get_pid_kc_value_ex());
                if (m_ui.qrb_mode_posizione->isChecked())
                    send(m_ui.ql_pky->text(), get_pid_ky_value_ex());
            }
        }

        send(names.zero_out, m_ui.qle_out_min->text());
        send(names.span_out, get_span_out_value());
        send(names.zero_ref, m_ui.qle_reference_min->text());
        send(names.span_ref, get_span_ref_value());
        send(names.power_off, get_poweroff_value_ex());
        // Sent only from the full revision on.
        if (firmware_number() >= m_firmware_full_ver_min)
            send(names.termico, get_thermal_error_value_ex());

        set_arrow_cursor();
        show_success_message(QStringLiteral("Success on Send Settings."));
    } catch (const std::exception &e) {
        set_arrow_cursor();
        show_error_message(message_of(e));
    }

    set_arrow_cursor();
}

void MW_Morlant::s_send_all_parameters()
{
    auto refuse = [this] {
        show_error_message(QString::fromLatin1(no_com_found));
        update_order_code();
    };
    if (!start_flow(m_serial_port_name, refuse))
        return;

    const auto &names = m_serial_interface.m_commands;
    auto send = [this](const QString &name, const QString &value) { m_serial_interface.set_param_ex(name, value); };

    try {
        // Neither parameter send flow changes the enabling of the controls or runs the password
        // check.
        send(names.riferimento, get_reference_value_ex());
        // The regulator is given this pause between the set point and the
        // mode; the window does not respond meanwhile.
        QThread::msleep(3500);
        send(names.mode, get_mode_value_ex());
        // Sent between the mode and the external feedback, only when feedback pressure is enabled.
        if (m_ui.qrb_feedback_pressure_enable->isChecked())
            send(names.feedback, QStringLiteral("PRESSIONE"));
        send(names.feedback_esterno, get_extern_feedback_value_ex());

        // Reads back the settings the regulator holds after the parameter change; a failure there
        // lands in the catch below and skips the success box.
        s_read_all_settings(false);

        set_arrow_cursor();
        show_success_message(QStringLiteral("Success on Send Parameters and read New Settings."));
    } catch (const std::exception &e) {
        set_arrow_cursor();
        show_error_message(message_of(e));
    }

    // Rebuilt whether the sends succeeded or not.
    update_order_code();
    set_arrow_cursor();
}
