/*
 * Builds the main window: it picks a style, builds the widgets, connects each control's signal to
 * its slot and sets up the menu button group that switches the stacked pages. It disables the
 * controls that depend on the device, then starts the startup sequence only after all of this is
 * in place. The destructor closes the serial port.
 */
#include "MW_Morlant.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Plastique is a plugin that not every installation has (Qt 6 has none);
// Fusion is its closest relative.
QStyle *window_style()
{
    // `create` returns null for a style key that is not available; when both are missing, the
    // style is left unchanged.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Plastique")))
        return style;
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

} // namespace

MW_Morlant::MW_Morlant(QWidget *parent)
    : QMainWindow(parent)
{
    // Both start as the none range, so a configuration saved before any read stores none for the
    // feedback quantity.
    m_sensore_interno = m_serial_interface.m_range_values.none;
    m_grandezza_feedback = m_serial_interface.m_range_values.none;

    // `QApplication::setStyle` takes ownership of the style; it is set before `setupUi` so the
    // widgets are built under it.
    if (QStyle *style = window_style())
        QApplication::setStyle(style);

    // Must precede every connect below, since the `m_ui` widget pointers are set only here.
    m_ui.setupUi(this);

    // The order matters: a mode click rescales the ranges before the PID
    // presets of the new mode are loaded.
    auto &ui = m_ui;
    connect(ui.qrb_pid_custom, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid);
    connect(ui.qrb_pid_slow, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid);
    connect(ui.qrb_pid_medium, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid);
    connect(ui.qrb_pid_fast, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid);
    connect(ui.qle_pkp, &QLineEdit::editingFinished, this, &MW_Morlant::s_changed_pid_qle);
    connect(ui.qle_pkd, &QLineEdit::editingFinished, this, &MW_Morlant::s_changed_pid_qle);
    connect(ui.qle_pki, &QLineEdit::editingFinished, this, &MW_Morlant::s_changed_pid_qle);
    connect(ui.qle_pkc, &QLineEdit::editingFinished, this, &MW_Morlant::s_changed_pid_qle);
    connect(ui.qle_pky, &QLineEdit::editingFinished, this, &MW_Morlant::s_changed_pid_qle);
    connect(ui.qle_lki, &QLineEdit::editingFinished, this, &MW_Morlant::s_changed_pid_qle);
    // The ids given at `addButton` below are page indexes: 0 is settings and 1 is parameters.
    connect(&m_menu_button_group, &QButtonGroup::idClicked,
            ui.qsw_menu_pages, &QStackedWidget::setCurrentIndex);
    connect(ui.qpb_settings, &QPushButton::clicked, this, &MW_Morlant::s_change_menu_title);
    connect(ui.qpb_parameters, &QPushButton::clicked, this, &MW_Morlant::s_change_menu_title);
    // `textActivated` fires only on a user's choice, not on the `setCurrentIndex` done during
    // discovery.
    connect(ui.qcb_serialport, &QComboBox::textActivated, this, &MW_Morlant::s_change_serial_port);
    // Through the meta-object: the button's clicked(bool) must not reach
    // the toopen argument.
    connect(ui.qpb_settings_read_all, SIGNAL(clicked()), this, SLOT(s_read_all_settings()));
    connect(ui.qpb_settings_send_all, &QPushButton::clicked, this, &MW_Morlant::s_send_all_settings);
    connect(ui.qpb_parameters_read_all, &QPushButton::clicked, this, &MW_Morlant::s_read_all_parameters);
    connect(ui.qpb_parameters_send_all, &QPushButton::clicked, this, &MW_Morlant::s_send_all_parameters);
    connect(ui.qle_out_min, &QLineEdit::editingFinished, this, &MW_Morlant::s_zero_out_text_value_changed);
    connect(ui.qsh_out_min, &QSlider::valueChanged, this, &MW_Morlant::s_zero_out_slider_changed);
    connect(ui.qle_out_max, &QLineEdit::editingFinished, this, &MW_Morlant::s_span_out_text_value_changed);
    connect(ui.qsh_out_max, &QSlider::valueChanged, this, &MW_Morlant::s_span_out_slider_changed);
    connect(ui.qle_reference_min, &QLineEdit::editingFinished, this, &MW_Morlant::s_zero_ref_text_value_changed);
    connect(ui.qsh_reference_min, &QSlider::valueChanged, this, &MW_Morlant::s_zero_ref_slider_changed);
    connect(ui.qle_reference_max, &QLineEdit::editingFinished, this, &MW_Morlant::s_span_ref_text_value_changed);
    connect(ui.qsh_reference_max, &QSlider::valueChanged, this, &MW_Morlant::s_span_ref_slider_changed);
    connect(ui.qpb_load_cfg, &QPushButton::clicked, this, &MW_Morlant::s_load_configuration);
    connect(ui.qpb_save_cfg, &QPushButton::clicked, this, &MW_Morlant::s_save_configuration);
    connect(ui.qrb_ref_0_10_v, &QRadioButton::clicked, this, &MW_Morlant::s_change_reference);
    connect(ui.qrb_ref_m10p10_v, &QRadioButton::clicked, this, &MW_Morlant::s_change_reference);
    connect(ui.qrb_ref_4_20_mA, &QRadioButton::clicked, this, &MW_Morlant::s_change_reference);
    // Qt calls the slots of one signal in the order they were connected, so these four out-range
    // connections must stay above the four PID-mode ones.
    connect(ui.qrb_mode_portata, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qrb_mode_posizione, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qrb_mode_press_ext, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qrb_mode_press_int, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qrb_mode_portata, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid_mode_values);
    connect(ui.qrb_mode_posizione, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid_mode_values);
    connect(ui.qrb_mode_press_ext, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid_mode_values);
    connect(ui.qrb_mode_press_int, &QRadioButton::clicked, this, &MW_Morlant::s_changed_pid_mode_values);
    // The external feedback kinds also change the output range.
    connect(ui.qrb_feedback_ext_0_5_v, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qrb_feedback_ext_0_10_v, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qrb_feedback_ext_4_20_mA, &QRadioButton::clicked, this, &MW_Morlant::s_change_out_range);
    connect(ui.qpb_help_general, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_ext_feedback, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_feedback, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_int_press, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_mode, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_reference, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_feedback_pressure, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_pid_def, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_pid_man, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_password, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_powersafe, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_reference, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_reg_value, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_read_send_all, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_sets_errore_termico, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_help_params_read_send_all, &QPushButton::clicked, this, &MW_Morlant::s_get_help);
    connect(ui.qpb_settings_reg_value_min, &QPushButton::clicked, this, &MW_Morlant::s_read_act_analog_value);
    connect(ui.qpb_settings_reg_value_max, &QPushButton::clicked, this, &MW_Morlant::s_read_act_analog_value);
    connect(ui.qpb_settings_apply_password, &QPushButton::clicked, this, &MW_Morlant::s_insert_password);
    connect(ui.qpb_settings_save_password, &QPushButton::clicked, this, &MW_Morlant::s_save_password);
    connect(ui.qpb_update, &QPushButton::clicked, this, &MW_Morlant::s_update_firmware);
    connect(ui.qrb_feedback_digitale, &QRadioButton::clicked, this, &MW_Morlant::s_change_feedback);
    connect(ui.qrb_feedback_errori, &QRadioButton::clicked, this, &MW_Morlant::s_change_feedback);
    connect(ui.qrb_feedback_0_10_v, &QRadioButton::clicked, this, &MW_Morlant::s_change_feedback);
    connect(ui.qrb_feedback_4_20_mA, &QRadioButton::clicked, this, &MW_Morlant::s_change_feedback);
    connect(ui.qsh_feedback_digital, &QSlider::valueChanged, this, &MW_Morlant::s_feedback_digital_slider_changed);
    connect(ui.qrb_errore_termico_permanente, &QRadioButton::clicked, this, &MW_Morlant::s_change_errore_termico);
    connect(ui.qrb_errore_termico_temporaneo, &QRadioButton::clicked, this, &MW_Morlant::s_change_errore_termico);
    connect(ui.qpb_datalogger, &QPushButton::clicked, this, &MW_Morlant::s_read_datalogger);

    // Added after the connect above, so the click below reaches both `s_change_menu_title` and the
    // page switch.
    m_menu_button_group.addButton(ui.qpb_settings, 0);
    m_menu_button_group.addButton(ui.qpb_parameters, 1);
    m_menu_button_group.setExclusive(true);
    // The click sets the header to "SETTINGS" and the group's `idClicked(0)` shows page 0.
    ui.qpb_settings->click();

    // Position mode, a sensor range and the update wait for a device that
    // supports them.
    ui.qrb_mode_posizione->setEnabled(false);
    ui.qrb_int_press_0_10_bar->setEnabled(false);
    ui.qrb_int_press_0_1_bar->setEnabled(false);
    ui.qrb_int_press_0_250_mbar->setEnabled(false);
    ui.qrb_int_press_m1_p1_bar->setEnabled(false);
    ui.qrb_int_press_none->hide();
    ui.qpb_update->setEnabled(false);

    // Called last, once every connection and initial state is in place.
    run_startup_sequence();
}

MW_Morlant::~MW_Morlant()
{
    // The serial port is closed when the window is destroyed.
    m_serial_interface.close_port();
}
