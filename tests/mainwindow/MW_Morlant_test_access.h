/*
 * Gives tests reach into the private state and private methods of the MW_Morlant window without
 * changing the window's public interface. Every helper is static and takes the window by
 * reference. The field accessors hand back references, so a test can seed a value such as the
 * access level or a PID set, call one of the forwarding wrappers, and then read the resulting
 * state through the same accessor. No wrapper adds logic of its own, so what a test observes is
 * the window's own behaviour.
 */
#ifndef MW_MORLANT_TEST_ACCESS_H
#define MW_MORLANT_TEST_ACCESS_H

#include "MW_Morlant.h"

// The window keeps its state private; tests read and drive it through here.
struct MW_Morlant_test_access
{
    using W = MW_Morlant;

    // members
    static Ui::FRM_MW_Morlant &ui(W &w) { return w.m_ui; }
    // Returned by reference, so a test works on the serial link object the window itself holds,
    // not on a copy.
    static SerialInterface &link(W &w) { return w.m_serial_interface; }
    static Default_cfg_reader &limits(W &w) { return w.m_default_cfg_reader; }
    static Help_file_reader &help(W &w) { return w.m_help_file; }
    static QButtonGroup &menu_group(W &w) { return w.m_menu_button_group; }
    static QString &serial_port_name(W &w) { return w.m_serial_port_name; }
    static QString &password_saved(W &w) { return w.m_password_saved; }
    static QString &password_actual(W &w) { return w.m_password_actual; }
    // Writing through this reference sets the access level directly and skips the password flow in
    // s_insert_password. This lets a test fix a level before calling set_settings_enabled or
    // set_parameters_update_enabled.
    static int &access_level(W &w) { return w.m_access_level; }
    static QString &code_feedback_esterno(W &w) { return w.m_code_feedback_esterno; }
    static QString &code_sensore_interno(W &w) { return w.m_code_sensore_interno; }
    static QString &code_mode(W &w) { return w.m_code_mode; }
    static bool &mode_internal_sensor(W &w) { return w.m_mode_internal_sensor; }
    static QString &code_riferimento(W &w) { return w.m_code_riferimento; }
    // The five Pid_set references share storage with the window, so values written through them
    // are the ones later calls see.
    static Pid_set &pid_slow(W &w) { return w.m_pid_slow; }
    static Pid_set &pid_medium(W &w) { return w.m_pid_medium; }
    static Pid_set &pid_fast(W &w) { return w.m_pid_fast; }
    static Pid_set &pid_min(W &w) { return w.m_pid_min; }
    static Pid_set &pid_max(W &w) { return w.m_pid_max; }
    // These int references let a test overwrite the stored minimum firmware versions in place.
    static int &firmware_position_ver_min(W &w) { return w.m_firmware_position_ver_min; }
    static int &firmware_full_ver_min(W &w) { return w.m_firmware_full_ver_min; }
    static float &ref_min(W &w) { return w.m_ref_min; }
    static float &ref_max(W &w) { return w.m_ref_max; }
    static QString &sensore_interno(W &w) { return w.m_sensore_interno; }
    static QString &grandezza_feedback(W &w) { return w.m_grandezza_feedback; }
    static float &out_min(W &w) { return w.m_out_min; }
    static float &out_max(W &w) { return w.m_out_max; }

    // identification
    static void read_firmware_version_ex(W &w) { w.read_firmware_version_ex(); }
    static void load_available_serial_ports(W &w) { w.load_available_serial_ports(); }
    // Passes the port name to the window slot unchanged.
    static void s_change_serial_port(W &w, const QString &port) { w.s_change_serial_port(port); }

    // conversions
    static QString get_internal_pressure_sensor_value_ex(W &w) { return w.get_internal_pressure_sensor_value_ex(); }
    static QString get_reference_value_ex(W &w) { return w.get_reference_value_ex(); }
    static QString get_poweroff_value_ex(W &w) { return w.get_poweroff_value_ex(); }
    static QString get_mode_value_ex(W &w) { return w.get_mode_value_ex(); }
    static QString get_feedback_value_ex(W &w) { return w.get_feedback_value_ex(); }
    static QString get_extern_feedback_value_ex(W &w) { return w.get_extern_feedback_value_ex(); }
    static QString get_thermal_error_value_ex(W &w) { return w.get_thermal_error_value_ex(); }
    static void set_thermal_error_type_ex(W &w, const QString &t) { w.set_thermal_error_type_ex(t); }
    static void set_poweroff_type_ex(W &w, const QString &t) { w.set_poweroff_type_ex(t); }
    static void set_feedback_type_ex(W &w, const QString &t) { w.set_feedback_type_ex(t); }

    // appliers
    static void change_param_riferimento_ex(W &w, const QString &t) { w.change_param_riferimento_ex(t); }
    static void change_param_sensore_interno_ex(W &w, const QString &t) { w.change_param_sensore_interno_ex(t); }
    static void change_param_feedback_esterno_ex(W &w, const QString &t) { w.change_param_feedback_esterno_ex(t); }
    static void change_param_grandezza_feedback_ex(W &w, const QString &t) { w.change_param_grandezza_feedback_ex(t); }
    static void change_param_mode_ex(W &w, const QString &t) { w.change_param_mode_ex(t); }
    static void update_order_code(W &w) { w.update_order_code(); }

    // ranges
    static void change_setting_out(W &w, const QString &zero, const QString &span) { w.change_setting_out(zero, span); }
    static void set_reference_zero_span(W &w, const QString &zero, const QString &span) { w.set_reference_zero_span(zero, span); }
    static QString get_span_out_value(W &w) { return w.get_span_out_value(); }
    static QString get_span_ref_value(W &w) { return w.get_span_ref_value(); }
    static void set_feedback_digital_value(W &w, const QString &v) { w.set_feedback_digital_value(v); }

    // PID
    static QString get_pid_kp_value_ex(W &w) { return w.get_pid_kp_value_ex(); }
    static QString get_pid_ki_value_ex(W &w) { return w.get_pid_ki_value_ex(); }
    static QString get_pid_kd_value_ex(W &w) { return w.get_pid_kd_value_ex(); }
    static QString get_pid_kc_value_ex(W &w) { return w.get_pid_kc_value_ex(); }
    static QString get_pid_ky_value_ex(W &w) { return w.get_pid_ky_value_ex(); }
    static QString get_pid_lki_value_ex(W &w) { return w.get_pid_lki_value_ex(); }
    // The six gains are forwarded by position in the order kp, ki, kd, kc, ky, lki. They all share
    // one type, so a call with the arguments out of order is not caught at compile time.
    static void set_pid_values(W &w, const QString &kp, const QString &ki, const QString &kd,
                               const QString &kc, const QString &ky, const QString &lki)
    {
        w.set_pid_values(kp, ki, kd, kc, ky, lki);
    }

    // access
    static void set_settings_enabled(W &w, bool e) { w.set_settings_enabled(e); }
    static void set_parameters_update_enabled(W &w, bool e) { w.set_parameters_update_enabled(e); }
    static void s_insert_password(W &w) { w.s_insert_password(); }

    // flows (called directly, sender() is null as at start-up)
    static void s_read_all_settings(W &w, bool toopen) { w.s_read_all_settings(toopen); }
    static void s_read_all_parameters(W &w) { w.s_read_all_parameters(); }

    // messages
    static void show_success_message(W &w, const QString &t) { w.show_success_message(t); }
    static void show_error_message(W &w, const QString &t) { w.show_error_message(t); }
    // Takes a const window, which compiles only because firmware_number can be called on a const
    // MW_Morlant. A test that holds only a read-only reference can still use it.
    static int firmware_number(const W &w) { return w.firmware_number(); }
};

#endif
