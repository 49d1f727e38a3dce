/*
 * Prepares the window at start. It loads the absolute-limits file and the empty configuration
 * template, fills the controls from the template, then reads the device if a serial port was
 * found. Any failure in that chain stops it, is shown to the user, and locks both menus. The help
 * file is then loaded in the system language, falling back to English.
 */
#include "MW_Morlant.h"

#include "User_cfg_file.h"

#include <QLocale>

#include <stdexcept>

namespace {

const char *const k_limits_file = "VQxKConfigurator_absolute_max_values.xml";
const char *const k_template_file = "VQxKConfigurator_empty_cfg.xml";

QString help_file_name(const QString &language)
{
    return QStringLiteral("VQxKConfigurator_help_") + language + QStringLiteral(".xml");
}

} // namespace

void MW_Morlant::run_startup_sequence()
{
    try {
        m_default_cfg_reader.init_ex(QLatin1String(k_limits_file));
        User_cfg_file cfg_template;
        cfg_template.init_ex(QString(), QLatin1String(k_template_file));

        // The firmware minimums are read before set_pid_values, which compares the firmware
        // against m_firmware_full_ver_min.
        m_firmware_position_ver_min = m_default_cfg_reader.get_mode_position_rev_min_ex();
        m_firmware_full_ver_min = m_default_cfg_reader.get_firmware_full_rev_min_ex();

        // The template's values are the defaults until a device is read.
        // The thermal-error type and the digital range stay unset.
        change_param_riferimento_ex(cfg_template.get_riferimento_ex());
        set_feedback_type_ex(cfg_template.get_feedback_ex());
        change_param_feedback_esterno_ex(cfg_template.get_feedback_esterno_ex());
        change_param_sensore_interno_ex(cfg_template.get_sensore_interno_ex());
        change_param_mode_ex(cfg_template.get_mode_ex());
        change_param_grandezza_feedback_ex(cfg_template.get_grandezza_feedback_ex());
        change_setting_out(cfg_template.get_zeroout_ex(), cfg_template.get_spanout_ex());
        set_reference_zero_span(cfg_template.get_zeroref_ex(), cfg_template.get_spanref_ex());
        set_pid_values(cfg_template.get_pkp_ex(), cfg_template.get_pki_ex(), cfg_template.get_pkd_ex(),
                       cfg_template.get_pkc_ex(), cfg_template.get_pky_ex(), QStringLiteral("0.000"));
        set_poweroff_type_ex(cfg_template.get_poweroff_ex());

        load_available_serial_ports();
        // The device's parameters are read, replacing the template values, and the password is
        // asked only when a port was found.
        if (!m_serial_port_name.isEmpty()) {
            s_read_all_parameters();
            s_insert_password();
        }
    } catch (const std::exception &error) {
        show_error_message(QString::fromLatin1(error.what()));
        m_ui.qsw_menu_choice->setEnabled(false);
        m_ui.qsw_menu_pages->setEnabled(false);
    }

    try {
        // The language is the first two letters of the locale name, so it_IT gives
        // VQxKConfigurator_help_it.xml.
        m_help_file.init_ex(QString(), help_file_name(QLocale::system().name().left(2)));
    } catch (const std::exception &) {
        try {
            m_help_file.init_ex(QString(), help_file_name(QStringLiteral("en")));
        } catch (const std::exception &) {
            // The help buttons report the missing file when pressed.
        }
    }
}
