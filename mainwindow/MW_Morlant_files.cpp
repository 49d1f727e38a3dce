#include "MW_Morlant.h"

#include "User_cfg_file.h"

#include <QFileDialog>
#include <QFileInfo>

#include <exception>

// Saving and loading whole configurations as XML files.

namespace {

const char *const template_file_name = "VQxKConfigurator_empty_cfg.xml";

// The chosen file as the folder (with its separator) and the bare name that
// the configuration class joins. "/" is understood on every platform Qt
// runs on.
struct Chosen_file
{
    QString dir;
    QString name;
};

Chosen_file chosen_file(const QString &path)
{
    const QFileInfo info(path);
    QString dir = info.absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return {dir, info.fileName()};
}

QString message_of(const std::exception &e)
{
    return QString::fromLatin1(e.what());
}

// Runs a save or load dialog with the settings both share; the first file
// chosen, or "" when the dialog was cancelled or named none.
QString run_cfg_dialog(QFileDialog &dialog, const QString &name_filter)
{
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(name_filter);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

void MW_Morlant::s_save_configuration()
{
    // Bring the window up to date with the regulator first; that read
    // reports its own trouble and the save goes on regardless.
    s_read_all_parameters();

    User_cfg_file cfg;
    try {
        cfg.init_ex(QString(), QString::fromLatin1(template_file_name));
        cfg.set_digital_range_error_ex(m_ui.ql_feedback_digital_act_value->text());
        cfg.set_pkp_ex(get_pid_kp_value_ex());
        cfg.set_pki_ex(get_pid_ki_value_ex());
        cfg.set_pkd_ex(get_pid_kd_value_ex());
        cfg.set_pkc_ex(get_pid_kc_value_ex());
        cfg.set_pky_ex(get_pid_ky_value_ex());
        cfg.set_zeroout_ex(m_ui.qle_out_min->text());
        cfg.set_spanout_ex(get_span_out_value());
        cfg.set_zeroref_ex(m_ui.qle_reference_min->text());
        cfg.set_spanref_ex(get_span_ref_value());
        cfg.set_poweroff_ex(get_poweroff_value_ex());
        cfg.set_termico_ex(get_thermal_error_value_ex());
        cfg.set_riferimento_ex(get_reference_value_ex());
        cfg.set_feedback_ex(get_feedback_value_ex());
        cfg.set_feedback_esterno_ex(get_extern_feedback_value_ex());
        cfg.set_mode_ex(get_mode_value_ex());
        cfg.set_grandezza_feedback_ex(m_grandezza_feedback);
        cfg.set_sensore_interno_ex(get_internal_pressure_sensor_value_ex());
    } catch (const std::exception &e) {
        // A half-filled document would mix the window's values with the
        // template's; nothing is written. The window has not changed since
        // the read's own password check, so none runs here, as after a
        // cancelled dialog.
        show_error_message(message_of(e));
        return;
    }

    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    const QString path = run_cfg_dialog(dialog, tr("Cfg File (*.xml)"));
    if (path.isEmpty())
        return;

    const Chosen_file target = chosen_file(path);
    try {
        cfg.save_ex(target.dir, target.name);
    } catch (const std::exception &e) {
        show_error_message(message_of(e));
    }
    s_insert_password();
}

void MW_Morlant::s_load_configuration()
{
    User_cfg_file cfg;
    try {
        QFileDialog dialog(this);
        const QString path = run_cfg_dialog(dialog, tr("Cfg File (*.xml)"));
        if (path.isEmpty())
            return;

        const Chosen_file source = chosen_file(path);
        cfg.init_ex(source.dir, source.name);

        // A disabled radio button ignores a click, so the appliers need the
        // controls enabled; the password check below sets them for good.
        set_parameters_update_enabled(true);
        set_settings_enabled(true);

        // Signal kinds before the mode, whose click re-scales the ranges and
        // reloads the PID limits; gains and ranges after it.
        change_param_riferimento_ex(cfg.get_riferimento_ex());
        set_feedback_type_ex(cfg.get_feedback_ex());
        change_param_sensore_interno_ex(cfg.get_sensore_interno_ex());
        change_param_feedback_esterno_ex(cfg.get_feedback_esterno_ex());
        change_param_mode_ex(cfg.get_mode_ex());
        change_param_grandezza_feedback_ex(cfg.get_grandezza_feedback_ex());
        set_pid_values(cfg.get_pkp_ex(), cfg.get_pki_ex(), cfg.get_pkd_ex(),
                       cfg.get_pkc_ex(), cfg.get_pky_ex(), QStringLiteral("0.000"));
        change_setting_out(cfg.get_zeroout_ex(), cfg.get_spanout_ex());
        set_reference_zero_span(cfg.get_zeroref_ex(), cfg.get_spanref_ex());
        set_poweroff_type_ex(cfg.get_poweroff_ex());
        set_feedback_digital_value(cfg.get_digital_range_error_ex());
        set_thermal_error_type_ex(cfg.get_termico_ex());
    } catch (const std::exception &e) {
        show_error_message(message_of(e));
    }
    s_insert_password();
}
