#include "MW_Morlant.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// The link and the file readers carry 8-bit messages.
QString message_of(const std::exception &error)
{
    return QString::fromLatin1(error.what());
}

// The installed bootloader program: beside the tool, else on the search
// path; empty when neither holds it. Relative search path entries (".",
// an empty one) mean the working folder, which may hold anything.
QString find_bootloader()
{
    const QStringList candidates = QStringList{QCoreApplication::applicationDirPath()}
                                   + qEnvironmentVariable("PATH").split(QDir::listSeparator());
    QStringList dirs;
    for (const QString &dir : candidates) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    }
    // Never empty, as the tool's folder is absolute: an empty list would
    // search the whole search path, relative entries included.
    return QStandardPaths::findExecutable(QStringLiteral("USBBootloaderHost.exe"), dirs);
}

// Starts the bootloader program by its full name; false when it has not
// started within 30 s.
bool start_bootloader(const QString &program)
{
    // Never deleted: deleting the process object would stop the
    // bootloader, which must outlive the tool.
    auto *bootloader = new QProcess();
    // Its output goes nowhere: into a pipe, its first write after the tool
    // has quit would kill it in the middle of the update.
    bootloader->setStandardOutputFile(QProcess::nullDevice());
    bootloader->setStandardErrorFile(QProcess::nullDevice());
    bootloader->start(program, QStringList(), QIODevice::ReadWrite);
    return bootloader->waitForStarted(30000);
}

} // namespace

void MW_Morlant::show_success_message(const QString &text)
{
    QMessageBox::information(this, QStringLiteral("Success"), text, QMessageBox::Ok);
}

// No parent: the box is a window of its own, also while the main window
// is still being built.
void MW_Morlant::show_error_message(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text, QMessageBox::Ok);
}

void MW_Morlant::s_change_menu_title()
{
    const QObject *source = sender();
    if (source == m_ui.qpb_settings)
        m_ui.qlb_header->setText(QStringLiteral("SETTINGS"));
    if (source == m_ui.qpb_parameters)
        m_ui.qlb_header->setText(QStringLiteral("PARAMETERS"));
}

void MW_Morlant::s_get_help()
{
    const QObject *source = sender();
    QString text;
    try {
        if (source == m_ui.qpb_help_general)
            text = m_help_file.get_general_ex();
        else if (source == m_ui.qpb_help_params_ext_feedback)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("external_feedback"));
        else if (source == m_ui.qpb_help_params_feedback)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("feedback"));
        else if (source == m_ui.qpb_help_params_int_press)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("int_press"));
        else if (source == m_ui.qpb_help_params_mode)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("mode"));
        else if (source == m_ui.qpb_help_params_reference)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("reference"));
        else if (source == m_ui.qpb_help_params_feedback_pressure)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("feedback_pressure"));
        else if (source == m_ui.qpb_help_sets_pid_def)
            text = m_help_file.get_settings_help_ex(QStringLiteral("pids_default"));
        else if (source == m_ui.qpb_help_sets_pid_man)
            text = m_help_file.get_settings_help_ex(QStringLiteral("pids_manual"));
        else if (source == m_ui.qpb_help_sets_powersafe)
            text = m_help_file.get_settings_help_ex(QStringLiteral("powersafe"));
        else if (source == m_ui.qpb_help_sets_reference)
            text = m_help_file.get_settings_help_ex(QStringLiteral("reference"));
        else if (source == m_ui.qpb_help_sets_reg_value)
            text = m_help_file.get_settings_help_ex(QStringLiteral("regulated_value"));
        else if (source == m_ui.qpb_help_sets_errore_termico)
            text = m_help_file.get_settings_help_ex(QStringLiteral("thermal_error"));
        else if (source == m_ui.qpb_help_sets_read_send_all)
            text = m_help_file.get_settings_help_ex(QStringLiteral("read_send_all"));
        else if (source == m_ui.qpb_help_params_read_send_all)
            text = m_help_file.get_parameters_help_ex(QStringLiteral("read_send_all"));
        else if (source == m_ui.qpb_help_sets_password)
            text = m_help_file.get_settings_help_ex(QStringLiteral("password"));
        QMessageBox::question(this, QStringLiteral("Help"), text, QMessageBox::Ok);
    } catch (const std::exception &error) {
        show_error_message(message_of(error));
    }
}

void MW_Morlant::s_read_datalogger()
{
    if (m_serial_port_name.isEmpty()) {
        show_error_message(QStringLiteral("No COM Found."));
        return;
    }
    try {
        const QString dump = m_serial_interface.get_raw_command_ex(QStringLiteral("DATALOGGER"));
        QMessageBox::information(this, QStringLiteral("Datalogger"), dump, QMessageBox::Ok);
    } catch (const std::exception &error) {
        show_error_message(message_of(error));
    }
}

void MW_Morlant::s_update_firmware()
{
    // Looked up first: once sent to its bootloader, the regulator waits
    // for the program.
    const QString bootloader = find_bootloader();
    if (bootloader.isEmpty()) {
        show_error_message(QStringLiteral("CYPRESS BOOTLOADER NOT STARTED!"));
        return;
    }
    try {
        m_serial_interface.get_raw_command_ex(QStringLiteral("BOOTLOADER"));
        m_serial_interface.close_port();
    } catch (const std::exception &error) {
        show_error_message(message_of(error));
        return;
    }
    if (!start_bootloader(bootloader)) {
        show_error_message(QStringLiteral("CYPRESS BOOTLOADER NOT STARTED!"));
        return;
    }
    show_success_message(QStringLiteral("Press Ok to Close."));
    QCoreApplication::quit();
}

void MW_Morlant::s_change_errore_termico()
{
}
