#ifndef MW_MORLANT_H
#define MW_MORLANT_H

#include <QButtonGroup>
#include <QMainWindow>
#include <QString>

#include "Default_cfg_reader.h"
#include "Help_file_reader.h"
#include "Pid_set.h"
#include "SerialInterface.h"
#include "ui_FRM_MW_Morlant.h"

// The one window of the tool. Its implementation is split by concern:
//   MW_Morlant_lifecycle.cpp       construction, connections, destruction
//   MW_Morlant_identification.cpp  firmware read, port probe and pick
//   MW_Morlant_conversions.cpp     radio groups <-> device value tokens
//   MW_Morlant_appliers.cpp        parameter appliers and the order code
//   MW_Morlant_flows.cpp           "Read All" and "Send All"
//   MW_Morlant_scales.cpp          signal scales of the range blocks
//   MW_Morlant_ranges.cpp          range editors and the digital-feedback row
//   MW_Morlant_pid.cpp             PID presets, limits and gain checks
//   MW_Morlant_access.cpp          access levels and passwords
//   MW_Morlant_files.cpp           configuration save and load
//   MW_Morlant_help.cpp            messages, help, datalogger, firmware update
//   MW_Morlant_startup.cpp         the start-up sequence
class MW_Morlant : public QMainWindow
{
    Q_OBJECT

public:
    explicit MW_Morlant(QWidget *parent = nullptr);
    ~MW_Morlant() override;

private slots:
    void s_change_menu_title();
    void s_changed_pid();
    void s_changed_pid_qle();
    void s_changed_pid_mode_values();
    void s_change_serial_port(QString port);
    void s_change_reference();
    void s_change_out_range();
    void s_change_feedback();
    void s_change_errore_termico();
    void s_feedback_digital_slider_changed(int position);
    void s_get_help();
    void s_insert_password();
    void s_load_configuration();
    void s_read_act_analog_value();
    void s_read_all_parameters();
    void s_read_all_settings(bool toopen = true);
    void s_read_datalogger();
    void s_save_configuration();
    void s_save_password();
    void s_send_all_parameters();
    void s_send_all_settings();
    void s_span_out_text_value_changed();
    void s_span_out_slider_changed(int position);
    void s_span_ref_text_value_changed();
    void s_span_ref_slider_changed(int position);
    void s_update_firmware();
    void s_zero_out_text_value_changed();
    void s_zero_out_slider_changed(int position);
    void s_zero_ref_text_value_changed();
    void s_zero_ref_slider_changed(int position);

private:
    // identification and port selection
    void read_firmware_version_ex();
    void load_available_serial_ports();

    // widget value conversions
    QString get_internal_pressure_sensor_value_ex();
    QString get_reference_value_ex();
    QString get_poweroff_value_ex();
    QString get_mode_value_ex();
    QString get_feedback_value_ex();
    QString get_extern_feedback_value_ex();
    QString get_thermal_error_value_ex();
    void set_thermal_error_type_ex(const QString &token);
    void set_poweroff_type_ex(const QString &token);
    void set_feedback_type_ex(const QString &token);

    // parameter appliers and order code
    void change_param_riferimento_ex(const QString &token);
    void change_param_sensore_interno_ex(const QString &token);
    void change_param_feedback_esterno_ex(const QString &token);
    void change_param_grandezza_feedback_ex(const QString &value);
    void change_param_mode_ex(const QString &mode);
    void update_order_code();

    // range editors
    void change_setting_out(const QString &zero, const QString &span);
    void set_reference_zero_span(const QString &zero, const QString &span);
    QString get_span_out_value();
    QString get_span_ref_value();
    void set_feedback_digital_value(const QString &value);

    // PID presets and limits
    QString get_pid_kp_value_ex();
    QString get_pid_ki_value_ex();
    QString get_pid_kd_value_ex();
    QString get_pid_kc_value_ex();
    QString get_pid_ky_value_ex();
    QString get_pid_lki_value_ex();
    void set_pid_values(const QString &kp, const QString &ki, const QString &kd,
                        const QString &kc, const QString &ky, const QString &lki);

    // access levels
    void set_settings_enabled(bool enable);
    void set_parameters_update_enabled(bool enable);

    // message boxes
    void show_success_message(const QString &text);
    void show_error_message(const QString &text);

    // The firmware number: the text of ql_firmware_version read afresh as a
    // base-10 integer, 0 when it is not one.
    int firmware_number() const;
    // Constructor step 8.
    void run_startup_sequence();

    Default_cfg_reader m_default_cfg_reader;
    QButtonGroup m_menu_button_group;
    QString m_serial_port_name;
    SerialInterface m_serial_interface;
    Ui::FRM_MW_Morlant m_ui;
    Help_file_reader m_help_file;
    QString m_password_saved;
    QString m_password_actual;
    int m_access_level = 3;
    QString m_code_feedback_esterno = QStringLiteral("#");
    QString m_code_sensore_interno = QStringLiteral("#");
    QString m_code_mode = QStringLiteral("#");
    bool m_mode_internal_sensor = false;
    QString m_code_riferimento = QStringLiteral("#");
    Pid_set m_pid_slow{};
    Pid_set m_pid_medium{};
    Pid_set m_pid_fast{};
    Pid_set m_pid_min{};
    Pid_set m_pid_max{};
    int m_firmware_position_ver_min = 0;
    int m_firmware_full_ver_min = 0;
    float m_ref_min = 0;
    float m_ref_max = 0;
    QString m_sensore_interno;
    QString m_grandezza_feedback;
    float m_out_min = 0;
    float m_out_max = 0;

    // Tests reach the window's state through this one accessor.
    friend struct MW_Morlant_test_access;
};

#endif
