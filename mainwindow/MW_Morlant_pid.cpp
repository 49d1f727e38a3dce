/*
 * Manages the PID gain fields of the regulation page: preset radios fill the gain edits, the
 * custom choice unlocks them, and each edit is range-checked when it changes.
 * s_changed_pid_mode_values sets up the shared state. For the current mode it names the gains,
 * shows or hides kc, ky and lki by firmware, and loads the fast, medium and slow presets and the
 * min and max limits into the m_pid_* sets from m_default_cfg_reader. s_changed_pid copies a
 * preset into the edits, and the get_pid_*_value_ex checks read the limits, so both use whatever
 * mode values were loaded last. set_pid_values writes gains passed in from outside and switches to
 * custom.
 */
#include "MW_Morlant.h"

#include "Text_number.h"

#include <QDebug>

#include <initializer_list>
#include <stdexcept>

namespace {

// Firmware after this revision has the lki gain.
const int last_firmware_without_lki = 20160410;

// Shows or hides every widget in the list alike, so a gain's label, edit and limit label can be
// toggled as one row.
void set_shown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *widget : widgets)
        widget->setVisible(shown);
}

void set_enabled(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

// Formats a limit label with up to six significant digits; for example, min 0 and max 2.5 give " [
// 0 / 2.5 ] ".
QString limit_text(float min, float max)
{
    return QStringLiteral(" [ ") + QString::number(min, 'g', 6) + QStringLiteral(" / ")
        + QString::number(max, 'g', 6) + QStringLiteral(" ] ");
}

// Preset gains are shown with three decimals, so 0.5 becomes "0.500".
QString preset_text(float value)
{
    return QString::number(value, 'f', 3);
}

// Returns the edit's text unchanged when its number passes text_number::within for min and max,
// and otherwise throws with message for the caller to show; the edit's text is not rewritten in
// either case.
QString checked_gain_ex(QLineEdit *edit, float min, float max, const char *message)
{
    if (!text_number::within(text_number::to_float(edit->text()), min, max))
        throw std::runtime_error(message);
    return edit->text();
}

} // namespace

// The kp to ky checks use the limits last loaded by s_changed_pid_mode_values for the current mode
// key.
QString MW_Morlant::get_pid_kp_value_ex()
{
    return checked_gain_ex(m_ui.qle_pkp, m_pid_min.kp, m_pid_max.kp, "Error on pid kp value");
}

QString MW_Morlant::get_pid_ki_value_ex()
{
    return checked_gain_ex(m_ui.qle_pki, m_pid_min.ki, m_pid_max.ki, "Error on pid ki value");
}

QString MW_Morlant::get_pid_kd_value_ex()
{
    return checked_gain_ex(m_ui.qle_pkd, m_pid_min.kd, m_pid_max.kd, "Error on pid kd value");
}

QString MW_Morlant::get_pid_kc_value_ex()
{
    return checked_gain_ex(m_ui.qle_pkc, m_pid_min.kc, m_pid_max.kc, "Error on pid kc value");
}

QString MW_Morlant::get_pid_ky_value_ex()
{
    return checked_gain_ex(m_ui.qle_pky, m_pid_min.ky, m_pid_max.ky, "Error on pid ky value");
}

QString MW_Morlant::get_pid_lki_value_ex()
{
    // lki has no entry in the limits file.
    return checked_gain_ex(m_ui.qle_lki, 0.0f, 0.1f, "Error on pid lki value");
}

// The texts go in before the custom radio is clicked: if that click reaches s_changed_pid, its
// custom branch returns before writing any preset text, so the values passed here stay.
void MW_Morlant::set_pid_values(const QString &kp, const QString &ki, const QString &kd,
                                const QString &kc, const QString &ky, const QString &lki)
{
    m_ui.qle_pkp->setText(kp);
    m_ui.qle_pki->setText(ki);
    m_ui.qle_pkd->setText(kd);
    m_ui.qle_pkc->setText(kc);
    m_ui.qle_pky->setText(ky);
    m_ui.qle_lki->setText(lki);

    m_ui.qrb_pid_custom->click();

    // Every edit and limit label is opened first; kc and ky are then narrowed below.
    set_enabled({m_ui.qle_pkp, m_ui.qle_pki, m_ui.qle_pkd, m_ui.qle_pkc, m_ui.qle_pky,
                 m_ui.qle_lki, m_ui.ql_pkp_limit, m_ui.ql_pki_limit, m_ui.ql_pkd_limit,
                 m_ui.ql_pkc_limit, m_ui.ql_pky_limit, m_ui.ql_lki_limit},
                true);

    // kc and ky are editable only at access level 3 outside flow mode, and kc also needs firmware
    // at or above m_firmware_full_ver_min; for example, level 3 in position mode on older firmware
    // leaves kc locked and ky open.
    if (m_access_level == 3 && !m_ui.qrb_mode_portata->isChecked()) {
        m_ui.qle_pkc->setEnabled(firmware_number() >= m_firmware_full_ver_min);
        m_ui.qle_pky->setEnabled(true);
        return;
    }
    m_ui.qle_pkc->setEnabled(false);
    m_ui.qle_pky->setEnabled(false);
}

void MW_Morlant::s_changed_pid()
{
    qDebug() << "MW_Morlant::s_changed_pid()";

    // Everything is locked first, so each branch below only has to open what it allows.
    set_enabled({m_ui.qle_pkp, m_ui.qle_pki, m_ui.qle_pkd, m_ui.qle_pkc, m_ui.qle_pky,
                 m_ui.qle_lki, m_ui.ql_pkp_limit, m_ui.ql_pki_limit, m_ui.ql_pkd_limit,
                 m_ui.ql_pkc_limit, m_ui.ql_pky_limit, m_ui.ql_lki_limit},
                false);

    // Custom keeps the current texts and hides the preset picture; kp, ki, kd and lki open at any
    // access level, while kc and ky follow the same level, mode and firmware rules as
    // set_pid_values.
    if (m_ui.qrb_pid_custom->isChecked()) {
        m_ui.qw_pid_img->hide();
        qDebug() << "sender() ==  m_ui.qrb_pid_custom";
        set_enabled({m_ui.qle_pkp, m_ui.qle_pki, m_ui.qle_pkd, m_ui.qle_lki}, true);
        if (m_access_level == 3 && !m_ui.qrb_mode_portata->isChecked()) {
            if (firmware_number() >= m_firmware_full_ver_min)
                set_enabled({m_ui.qle_pkc, m_ui.ql_pkc_limit}, true);
            set_enabled({m_ui.qle_pky, m_ui.ql_pky_limit}, true);
        }
        set_enabled({m_ui.ql_pkp_limit, m_ui.ql_pki_limit, m_ui.ql_pkd_limit, m_ui.ql_lki_limit},
                    true);
        return;
    }

    // The preset is picked by which radio sent the signal; any other sender, such as the custom
    // radio being unchecked, returns below with all fields locked and the texts untouched.
    QObject *source = sender();
    const Pid_set *preset = nullptr;
    const char *picture = nullptr;
    if (source == m_ui.qrb_pid_slow) {
        preset = &m_pid_slow;
        picture = "image: url(:/imgs/PID_Slow.PNG);";
    } else if (source == m_ui.qrb_pid_medium) {
        qDebug() << "sender() ==  m_ui.qrb_pid_medium";
        preset = &m_pid_medium;
        picture = "image: url(:/imgs/PID_Medium.PNG);";
    } else if (source == m_ui.qrb_pid_fast) {
        preset = &m_pid_fast;
        picture = "image: url(:/imgs/PID_Fast.PNG);";
    }
    if (!preset)
        return;

    // The preset's picture and values replace the fields; lki has no preset value and is reset to
    // zero.
    m_ui.qw_pid_img->setStyleSheet(QString::fromLatin1(picture));
    m_ui.qw_pid_img->show();
    m_ui.qle_pkp->setText(preset_text(preset->kp));
    m_ui.qle_pki->setText(preset_text(preset->ki));
    m_ui.qle_pkd->setText(preset_text(preset->kd));
    m_ui.qle_pkc->setText(preset_text(preset->kc));
    m_ui.qle_pky->setText(preset_text(preset->ky));
    m_ui.qle_lki->setText(QStringLiteral("0.000"));
}

void MW_Morlant::s_changed_pid_qle()
{
    // Only the edit that sent the signal is checked; on a failed check the error is shown and the
    // typed text stays in the edit.
    QObject *source = sender();
    try {
        if (source == m_ui.qle_pkp)
            m_ui.qle_pkp->setText(get_pid_kp_value_ex());
        else if (source == m_ui.qle_pki)
            m_ui.qle_pki->setText(get_pid_ki_value_ex());
        else if (source == m_ui.qle_pkd)
            m_ui.qle_pkd->setText(get_pid_kd_value_ex());
        else if (source == m_ui.qle_pkc)
            m_ui.qle_pkc->setText(get_pid_kc_value_ex());
        else if (source == m_ui.qle_pky)
            m_ui.qle_pky->setText(get_pid_ky_value_ex());
        else if (source == m_ui.qle_lki)
            m_ui.qle_lki->setText(get_pid_lki_value_ex());
    } catch (const std::exception &e) {
        show_error_message(QString::fromLatin1(e.what()));
    }
}

void MW_Morlant::s_changed_pid_mode_values()
{
    qDebug() << "MW_Morlant::s_changed_pid_mode_values()";

    const auto &modes = m_serial_interface.m_mode_values;
    const auto &range = m_serial_interface.m_range_values;
    const auto &commands = m_serial_interface.m_commands;
    const QString joint = QStringLiteral("_");

    // Pressure modes keep their presets per signal range.
    QString key = modes.posizione;
    // The key names the config entry that the presets and limits are read from. A pressure mode
    // appends the checked signal range, so external pressure with 4-20 mA gives pressione_esterno
    // + "_" + four_twenty. With no range checked, or with a sender other than the four mode
    // radios, the key stays posizione.
    QObject *source = sender();
    if (source == m_ui.qrb_mode_portata) {
        key = modes.portata;
    } else if (source == m_ui.qrb_mode_posizione) {
        key = modes.posizione;
    } else if (source == m_ui.qrb_mode_press_ext) {
        if (m_ui.qrb_feedback_ext_0_5_v->isChecked())
            key = modes.pressione_esterno + joint + range.zero_five;
        if (m_ui.qrb_feedback_ext_0_10_v->isChecked())
            key = modes.pressione_esterno + joint + range.zero_ten;
        if (m_ui.qrb_feedback_ext_4_20_mA->isChecked())
            key = modes.pressione_esterno + joint + range.four_twenty;
    } else if (source == m_ui.qrb_mode_press_int) {
        if (m_ui.qrb_int_press_0_10_bar->isChecked())
            key = modes.pressione_interno + joint + range.zero_ten;
        if (m_ui.qrb_int_press_0_1_bar->isChecked())
            key = modes.pressione_interno + joint + range.zero_one;
        if (m_ui.qrb_int_press_0_250_mbar->isChecked())
            key = modes.pressione_interno + joint + range.zero_250;
        if (m_ui.qrb_int_press_m1_p1_bar->isChecked())
            key = modes.pressione_interno + joint + range.one_one;
    }

    // The digital and error feedback choices start hidden and are shown again only for position
    // mode on suitable firmware.
    m_ui.qrb_feedback_digitale->hide();
    m_ui.qrb_feedback_errori->hide();

    const bool flow = m_ui.qrb_mode_portata->isChecked();
    const bool position = m_ui.qrb_mode_posizione->isChecked();

    try {
        // Position mode uses its own gain names (lkp, lka, lkv, lkc, lky). With firmware at or
        // above m_firmware_position_ver_min it shows kc and ky, and lki also needs firmware newer
        // than last_firmware_without_lki.
        if (position) {
            if (firmware_number() >= m_firmware_position_ver_min) {
                set_shown({m_ui.ql_pkc, m_ui.qle_pkc, m_ui.ql_pkc_limit}, true);
                set_shown({m_ui.ql_pky, m_ui.qle_pky, m_ui.ql_pky_limit}, true);
                set_shown({m_ui.ql_lki, m_ui.qle_lki, m_ui.ql_lki_limit},
                          firmware_number() > last_firmware_without_lki);
                // The feedback quantity is read from the device. The digital choice appears only
                // when that quantity is not pressure, and the error choice also needs full
                // firmware. A failed read throws, which skips the preset and limit loading below
                // and keeps the previous values.
                const QString quantity = m_serial_interface.get_command_ex(commands.feedback);
                if (quantity != m_serial_interface.m_feedback_values.pressione) {
                    m_ui.qrb_feedback_digitale->show();
                    if (firmware_number() >= m_firmware_full_ver_min)
                        m_ui.qrb_feedback_errori->show();
                }
            }
            m_ui.ql_pkp->setText(commands.lkp);
            m_ui.ql_pki->setText(commands.lka);
            m_ui.ql_pkd->setText(commands.lkv);
            m_ui.ql_pkc->setText(commands.lkc);
            m_ui.ql_pky->setText(commands.lky);
        } else {
            // The other modes hide ky and lki and use the p-prefixed gain names.
            set_shown({m_ui.ql_pky, m_ui.qle_pky, m_ui.ql_pky_limit}, false);
            // Flow has no kc; any other mode shows it again where the
            // firmware has it, since it is read and sent there.
            if (flow)
                set_shown({m_ui.ql_pkc, m_ui.qle_pkc, m_ui.ql_pkc_limit}, false);
            else if (firmware_number() >= m_firmware_position_ver_min)
                set_shown({m_ui.ql_pkc, m_ui.qle_pkc, m_ui.ql_pkc_limit}, true);
            set_shown({m_ui.ql_lki, m_ui.qle_lki, m_ui.ql_lki_limit}, false);
            m_ui.ql_pkp->setText(commands.pkp);
            m_ui.ql_pki->setText(commands.pki);
            m_ui.ql_pkd->setText(commands.pkd);
            m_ui.ql_pkc->setText(commands.pkc);
        }

        // This reopens kc and ky after the show and hide above, for a custom PID at level 3
        // outside flow; ky opens only in position mode.
        if (m_access_level == 3 && m_ui.qrb_pid_custom->isChecked() && !flow) {
            if (firmware_number() >= m_firmware_full_ver_min)
                set_enabled({m_ui.qle_pkc, m_ui.ql_pkc_limit}, true);
            if (position)
                set_enabled({m_ui.qle_pky, m_ui.ql_pky_limit}, true);
        }

        // Each call fills the five gains of one member set for key. A throw stops the remaining
        // calls, so the later sets keep their values from the previous mode.
        Default_cfg_reader &limits = m_default_cfg_reader;
        limits.get_pid_fast_values_ex(key, m_pid_fast.kp, m_pid_fast.ki, m_pid_fast.kd,
                                      m_pid_fast.kc, m_pid_fast.ky);
        limits.get_pid_medium_values_ex(key, m_pid_medium.kp, m_pid_medium.ki, m_pid_medium.kd,
                                        m_pid_medium.kc, m_pid_medium.ky);
        limits.get_pid_slow_values_ex(key, m_pid_slow.kp, m_pid_slow.ki, m_pid_slow.kd,
                                      m_pid_slow.kc, m_pid_slow.ky);
        limits.get_pid_min_values_ex(key, m_pid_min.kp, m_pid_min.ki, m_pid_min.kd,
                                     m_pid_min.kc, m_pid_min.ky);
        limits.get_pid_max_values_ex(key, m_pid_max.kp, m_pid_max.ki, m_pid_max.kd,
                                     m_pid_max.kc, m_pid_max.ky);

        // The limit labels follow the newly loaded min and max; for example, kp from 0 to 2.5
        // shows " [ 0 / 2.5 ] ".
        m_ui.ql_pkp_limit->setText(limit_text(m_pid_min.kp, m_pid_max.kp));
        m_ui.ql_pki_limit->setText(limit_text(m_pid_min.ki, m_pid_max.ki));
        m_ui.ql_pkd_limit->setText(limit_text(m_pid_min.kd, m_pid_max.kd));
        m_ui.ql_pkc_limit->setText(limit_text(m_pid_min.kc, m_pid_max.kc));
        m_ui.ql_pky_limit->setText(limit_text(m_pid_min.ky, m_pid_max.ky));
    } catch (const std::exception &e) {
        show_error_message(QString::fromLatin1(e.what()));
    }
}
