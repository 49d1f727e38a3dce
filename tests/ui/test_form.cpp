/*
 * Checks that the generated Ui::FRM_MW_Morlant form builds what the tables at the top describe:
 * object names, classes, parents, creation order, layout items and margins, sizes, policies,
 * frames, fonts, style sheets, captions, translation lookups, starting state, radio exclusivity
 * and Tab order. Each test slot builds a fresh Form, so no test sees changes made by another. Data
 * slots tag each row with an object name, and the test reads it back through
 * QTest::currentDataTag() to find the object. The shared tables feed per-row checks and also
 * "nothing else" sweeps, which flag any named widget the tables leave out.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTranslator>

#include "ui_FRM_MW_Morlant.h"

namespace {

// Every named object of the form, in the order the form creates it, with
// the object it belongs to (a widget's parent widget, a layout's widget or
// enclosing layout).
struct ObjectRow {
    // Object name, unique in the form; it is also the data tag that objects() uses to find the
    // object.
    const char *name;
    // Compared with metaObject()->className(), so a subclass of the expected class fails the row.
    const char *class_name;
    // objectName of the QObject parent. For the central widget this is the window's own name.
    const char *parent;
};

// Feeds objects() one row per entry and creation_order() one row per distinct parent. Rows that
// share a parent must stay in the order setupUi creates them, because creation_order compares that
// sequence.
const ObjectRow k_objects[] = {
    {"centralwidget", "QWidget", "FRM_MW_Morlant"},
    {"gridLayout", "QGridLayout", "centralwidget"},
    {"qsw_menu_choice", "QWidget", "centralwidget"},
    {"verticalLayout_4", "QVBoxLayout", "qsw_menu_choice"},
    {"verticalLayout_3", "QVBoxLayout", "verticalLayout_4"},
    {"frame_2", "QFrame", "qsw_menu_choice"},
    {"verticalLayout_18", "QVBoxLayout", "frame_2"},
    {"label_4", "QLabel", "frame_2"},
    {"qw_menu_bar", "QWidget", "frame_2"},
    {"verticalLayout_17", "QVBoxLayout", "qw_menu_bar"},
    {"qpb_settings", "QPushButton", "qw_menu_bar"},
    {"qpb_parameters", "QPushButton", "qw_menu_bar"},
    {"verticalLayout_19", "QVBoxLayout", "verticalLayout_4"},
    {"frame_8", "QFrame", "qsw_menu_choice"},
    {"verticalLayout_20", "QVBoxLayout", "frame_8"},
    {"label_20", "QLabel", "frame_8"},
    {"qw_functions_bar", "QWidget", "frame_8"},
    {"verticalLayout_21", "QVBoxLayout", "qw_functions_bar"},
    {"qpb_save_cfg", "QPushButton", "qw_functions_bar"},
    {"qpb_load_cfg", "QPushButton", "qw_functions_bar"},
    {"qpb_help_general", "QPushButton", "qw_functions_bar"},
    {"qpb_datalogger", "QPushButton", "qw_functions_bar"},
    {"qpb_update", "QPushButton", "qw_functions_bar"},
    {"verticalLayout_43", "QVBoxLayout", "verticalLayout_4"},
    {"frame_14", "QFrame", "qsw_menu_choice"},
    {"horizontalLayout_26", "QHBoxLayout", "frame_14"},
    {"qw_functions_bar_6", "QWidget", "frame_14"},
    {"verticalLayout_45", "QVBoxLayout", "qw_functions_bar_6"},
    {"label_31", "QLabel", "frame_14"},
    {"horizontalLayout_30", "QHBoxLayout", "verticalLayout_4"},
    {"ql_code", "QLabel", "qsw_menu_choice"},
    {"horizontalLayout_33", "QHBoxLayout", "verticalLayout_4"},
    {"label_8", "QLabel", "qsw_menu_choice"},
    {"ql_serial_number", "QLabel", "qsw_menu_choice"},
    {"horizontalLayout_35", "QHBoxLayout", "verticalLayout_4"},
    {"label_10", "QLabel", "qsw_menu_choice"},
    {"ql_hardware_version", "QLabel", "qsw_menu_choice"},
    {"horizontalLayout_2", "QHBoxLayout", "verticalLayout_4"},
    {"label", "QLabel", "qsw_menu_choice"},
    {"ql_firmware_version", "QLabel", "qsw_menu_choice"},
    {"horizontalLayout_3", "QHBoxLayout", "verticalLayout_4"},
    {"verticalLayout_2", "QVBoxLayout", "horizontalLayout_3"},
    {"label_5", "QLabel", "qsw_menu_choice"},
    {"label_6", "QLabel", "qsw_menu_choice"},
    {"qcb_serialport", "QComboBox", "qsw_menu_choice"},
    {"widget_4", "QWidget", "centralwidget"},
    {"horizontalLayout_15", "QHBoxLayout", "widget_4"},
    {"label_21", "QLabel", "widget_4"},
    {"label_23", "QLabel", "widget_4"},
    {"qfr_header", "QFrame", "centralwidget"},
    {"horizontalLayout_11", "QHBoxLayout", "qfr_header"},
    {"qlb_header", "QLabel", "qfr_header"},
    {"qsw_menu_pages", "QStackedWidget", "centralwidget"},
    {"page", "QWidget", "qsw_menu_pages"},
    {"gridLayout_2", "QGridLayout", "page"},
    {"widget_5", "QWidget", "page"},
    {"horizontalLayout_4", "QHBoxLayout", "widget_5"},
    {"ql_settings_password", "QLabel", "widget_5"},
    {"qle_settings_insert_password", "QLineEdit", "widget_5"},
    {"qpb_settings_apply_password", "QPushButton", "widget_5"},
    {"qpb_settings_save_password", "QPushButton", "widget_5"},
    {"qpb_help_sets_password", "QPushButton", "widget_5"},
    {"qpb_help_sets_read_send_all", "QPushButton", "widget_5"},
    {"qpb_settings_read_all", "QPushButton", "widget_5"},
    {"qpb_settings_send_all", "QPushButton", "widget_5"},
    {"widget_2", "QWidget", "page"},
    {"verticalLayout_10", "QVBoxLayout", "widget_2"},
    {"qfr_pid", "QFrame", "widget_2"},
    {"verticalLayout_6", "QVBoxLayout", "qfr_pid"},
    {"widget_9", "QWidget", "qfr_pid"},
    {"gridLayout_5", "QGridLayout", "widget_9"},
    {"qrb_pid_fast", "QRadioButton", "widget_9"},
    {"qrb_pid_medium", "QRadioButton", "widget_9"},
    {"qrb_pid_custom", "QRadioButton", "widget_9"},
    {"qrb_pid_slow", "QRadioButton", "widget_9"},
    {"horizontalLayout_19", "QHBoxLayout", "gridLayout_5"},
    {"label_36", "QLabel", "widget_9"},
    {"qpb_help_sets_pid_def", "QPushButton", "widget_9"},
    {"horizontalLayout_10", "QHBoxLayout", "gridLayout_5"},
    {"label_32", "QLabel", "widget_9"},
    {"qpb_help_sets_pid_man", "QPushButton", "widget_9"},
    {"horizontalLayout_5", "QHBoxLayout", "gridLayout_5"},
    {"ql_pkp", "QLabel", "widget_9"},
    {"qle_pkp", "QLineEdit", "widget_9"},
    {"ql_pkp_limit", "QLabel", "widget_9"},
    {"qw_pid_img", "QWidget", "widget_9"},
    {"horizontalLayout_6", "QHBoxLayout", "gridLayout_5"},
    {"ql_pki", "QLabel", "widget_9"},
    {"qle_pki", "QLineEdit", "widget_9"},
    {"ql_pki_limit", "QLabel", "widget_9"},
    {"horizontalLayout_7", "QHBoxLayout", "gridLayout_5"},
    {"ql_pkd", "QLabel", "widget_9"},
    {"qle_pkd", "QLineEdit", "widget_9"},
    {"ql_pkd_limit", "QLabel", "widget_9"},
    {"horizontalLayout_12", "QHBoxLayout", "gridLayout_5"},
    {"ql_pkc", "QLabel", "widget_9"},
    {"qle_pkc", "QLineEdit", "widget_9"},
    {"ql_pkc_limit", "QLabel", "widget_9"},
    {"horizontalLayout_13", "QHBoxLayout", "gridLayout_5"},
    {"ql_pky", "QLabel", "widget_9"},
    {"qle_pky", "QLineEdit", "widget_9"},
    {"ql_pky_limit", "QLabel", "widget_9"},
    {"horizontalLayout_31", "QHBoxLayout", "gridLayout_5"},
    {"ql_lki", "QLabel", "widget_9"},
    {"qle_lki", "QLineEdit", "widget_9"},
    {"ql_lki_limit", "QLabel", "widget_9"},
    {"frame_10", "QFrame", "widget_2"},
    {"verticalLayout_24", "QVBoxLayout", "frame_10"},
    {"horizontalLayout_18", "QHBoxLayout", "verticalLayout_24"},
    {"label_35", "QLabel", "frame_10"},
    {"qpb_help_sets_powersafe", "QPushButton", "frame_10"},
    {"qrb_pow_off_zero", "QRadioButton", "frame_10"},
    {"qrb_pow_off_dx", "QRadioButton", "frame_10"},
    {"qrb_pow_off_sx", "QRadioButton", "frame_10"},
    {"widget_3", "QWidget", "page"},
    {"verticalLayout_9", "QVBoxLayout", "widget_3"},
    {"frame_15", "QFrame", "widget_3"},
    {"verticalLayout_30", "QVBoxLayout", "frame_15"},
    {"horizontalLayout_23", "QHBoxLayout", "verticalLayout_30"},
    {"label_16", "QLabel", "frame_15"},
    {"qpb_help_params_feedback", "QPushButton", "frame_15"},
    {"qrb_feedback_0_10_v", "QRadioButton", "frame_15"},
    {"qrb_feedback_4_20_mA", "QRadioButton", "frame_15"},
    {"horizontalLayout", "QHBoxLayout", "verticalLayout_30"},
    {"qrb_feedback_digitale", "QRadioButton", "frame_15"},
    {"qrb_feedback_errori", "QRadioButton", "frame_15"},
    {"horizontalLayout_28", "QHBoxLayout", "verticalLayout_30"},
    {"ql_feedback_digital_label", "QLabel", "frame_15"},
    {"ql_feedback_digital_act_value", "QLabel", "frame_15"},
    {"ql_feedback_digital_inf", "QLabel", "frame_15"},
    {"qsh_feedback_digital", "QSlider", "frame_15"},
    {"ql_feedback_digital_sup", "QLabel", "frame_15"},
    {"qf_errore_termico", "QFrame", "widget_3"},
    {"verticalLayout_27", "QVBoxLayout", "qf_errore_termico"},
    {"horizontalLayout_29", "QHBoxLayout", "verticalLayout_27"},
    {"label_38", "QLabel", "qf_errore_termico"},
    {"qpb_help_sets_errore_termico", "QPushButton", "qf_errore_termico"},
    {"qrb_errore_termico_temporaneo", "QRadioButton", "qf_errore_termico"},
    {"qrb_errore_termico_permanente", "QRadioButton", "qf_errore_termico"},
    {"frame_11", "QFrame", "widget_3"},
    {"verticalLayout_25", "QVBoxLayout", "frame_11"},
    {"horizontalLayout_9", "QHBoxLayout", "verticalLayout_25"},
    {"label_29", "QLabel", "frame_11"},
    {"qpb_help_sets_reg_value", "QPushButton", "frame_11"},
    {"horizontalLayout_14", "QHBoxLayout", "verticalLayout_25"},
    {"label_13", "QLabel", "frame_11"},
    {"qle_out_min", "QLineEdit", "frame_11"},
    {"ql_out_min_inf", "QLabel", "frame_11"},
    {"qsh_out_min", "QSlider", "frame_11"},
    {"ql_out_min_sup", "QLabel", "frame_11"},
    {"qpb_settings_reg_value_min", "QPushButton", "frame_11"},
    {"horizontalLayout_17", "QHBoxLayout", "verticalLayout_25"},
    {"label_14", "QLabel", "frame_11"},
    {"qle_out_max", "QLineEdit", "frame_11"},
    {"ql_out_max_inf", "QLabel", "frame_11"},
    {"qsh_out_max", "QSlider", "frame_11"},
    {"ql_out_max_sup", "QLabel", "frame_11"},
    {"qpb_settings_reg_value_max", "QPushButton", "frame_11"},
    {"frame_12", "QFrame", "widget_3"},
    {"verticalLayout_26", "QVBoxLayout", "frame_12"},
    {"horizontalLayout_16", "QHBoxLayout", "verticalLayout_26"},
    {"label_34", "QLabel", "frame_12"},
    {"qpb_help_sets_reference", "QPushButton", "frame_12"},
    {"horizontalLayout_20", "QHBoxLayout", "verticalLayout_26"},
    {"label_18", "QLabel", "frame_12"},
    {"qle_reference_min", "QLineEdit", "frame_12"},
    {"ql_reference_min_inf", "QLabel", "frame_12"},
    {"qsh_reference_min", "QSlider", "frame_12"},
    {"ql_reference_min_sup", "QLabel", "frame_12"},
    {"horizontalLayout_21", "QHBoxLayout", "verticalLayout_26"},
    {"label_40", "QLabel", "frame_12"},
    {"qle_reference_max", "QLineEdit", "frame_12"},
    {"ql_reference_max_inf", "QLabel", "frame_12"},
    {"qsh_reference_max", "QSlider", "frame_12"},
    {"ql_reference_max_sup", "QLabel", "frame_12"},
    {"page_2", "QWidget", "qsw_menu_pages"},
    {"gridLayout_3", "QGridLayout", "page_2"},
    {"widget_6", "QWidget", "page_2"},
    {"verticalLayout_22", "QVBoxLayout", "widget_6"},
    {"frame_16", "QFrame", "widget_6"},
    {"verticalLayout_29", "QVBoxLayout", "frame_16"},
    {"horizontalLayout_24", "QHBoxLayout", "verticalLayout_29"},
    {"label_37", "QLabel", "frame_16"},
    {"qpb_help_params_ext_feedback", "QPushButton", "frame_16"},
    {"qrb_feedback_ext_0_10_v", "QRadioButton", "frame_16"},
    {"qrb_feedback_ext_0_5_v", "QRadioButton", "frame_16"},
    {"qrb_feedback_ext_4_20_mA", "QRadioButton", "frame_16"},
    {"frame_17", "QFrame", "widget_6"},
    {"verticalLayout_31", "QVBoxLayout", "frame_17"},
    {"horizontalLayout_25", "QHBoxLayout", "verticalLayout_31"},
    {"label_15", "QLabel", "frame_17"},
    {"qpb_help_params_reference", "QPushButton", "frame_17"},
    {"qrb_ref_m10p10_v", "QRadioButton", "frame_17"},
    {"qrb_ref_0_10_v", "QRadioButton", "frame_17"},
    {"qrb_ref_4_20_mA", "QRadioButton", "frame_17"},
    {"widget_8", "QWidget", "page_2"},
    {"horizontalLayout_8", "QHBoxLayout", "widget_8"},
    {"qpb_help_params_read_send_all", "QPushButton", "widget_8"},
    {"qpb_parameters_read_all", "QPushButton", "widget_8"},
    {"qpb_parameters_send_all", "QPushButton", "widget_8"},
    {"widget_7", "QWidget", "page_2"},
    {"verticalLayout_23", "QVBoxLayout", "widget_7"},
    {"frame_141", "QFrame", "widget_7"},
    {"verticalLayout_28", "QVBoxLayout", "frame_141"},
    {"horizontalLayout_22", "QHBoxLayout", "verticalLayout_28"},
    {"label_27", "QLabel", "frame_141"},
    {"qpb_help_params_mode", "QPushButton", "frame_141"},
    {"qrb_mode_press_int", "QRadioButton", "frame_141"},
    {"qrb_mode_press_ext", "QRadioButton", "frame_141"},
    {"qrb_mode_portata", "QRadioButton", "frame_141"},
    {"qrb_mode_posizione", "QRadioButton", "frame_141"},
    {"frame_22", "QFrame", "widget_7"},
    {"verticalLayout_32", "QVBoxLayout", "frame_22"},
    {"horizontalLayout_36", "QHBoxLayout", "verticalLayout_32"},
    {"label_39", "QLabel", "frame_22"},
    {"qpb_help_params_feedback_pressure", "QPushButton", "frame_22"},
    {"qrb_feedback_pressure_enable", "QRadioButton", "frame_22"},
    {"qrb_feedback_pressure_disable", "QRadioButton", "frame_22"},
    {"frame_18", "QFrame", "widget_7"},
    {"gridLayout_4", "QGridLayout", "frame_18"},
    {"widget_19", "QWidget", "frame_18"},
    {"widget", "QWidget", "frame_18"},
    {"widget_20", "QWidget", "frame_18"},
    {"widget_21", "QWidget", "frame_18"},
    {"horizontalLayout_27", "QHBoxLayout", "gridLayout_4"},
    {"label_30", "QLabel", "frame_18"},
    {"qpb_help_params_int_press", "QPushButton", "frame_18"},
    {"qrb_int_press_0_1_bar", "QRadioButton", "frame_18"},
    {"qrb_int_press_0_250_mbar", "QRadioButton", "frame_18"},
    {"qrb_int_press_m1_p1_bar", "QRadioButton", "frame_18"},
    {"qrb_int_press_0_10_bar", "QRadioButton", "frame_18"},
    {"qrb_int_press_none", "QRadioButton", "frame_18"},
};

// Each layout with the spacing and margins it sets itself (-1 / "-": left to
// the style) and its items in index order; grid items carry row, column and
// a span larger than one.
struct LayoutRow {
    // Looked up with findChild<QLayout *>, so this name must belong to a layout.
    const char *name;
    // Compared with spacing() only when it is 0 or more; -1 skips the check.
    int spacing;
    // Checked only when it is 0 or more, and then the layout must be a QGridLayout or the row
    // fails at the cast.
    int horizontal_spacing;
    // Either "-" for all four sides, or four space-separated tokens in the order left, top, right,
    // bottom. A "-" token means "whatever default_margins reports".
    const char *margins;
    // Must equal the describe_item tokens joined with " | ", in the layout's index order (the
    // order items were added), not in grid position.
    const char *items;
};

// In grid rows, index order and position differ: gridLayout_2 adds widget_5 first although it sits
// at row 2, column 0, spanning 1x2. A 1x1 span is omitted. The empty list for verticalLayout_45
// means a layout with no items, because joining nothing gives "".
const LayoutRow k_layouts[] = {
    {"gridLayout", 0, -1, "0 0 0 0",
     "qsw_menu_choice@1,0 | widget_4@2,0,1x3 | qfr_header@0,0,1x3 | qsw_menu_pages@1,1"},
    {"verticalLayout_4", 0, -1, "10 10 10 10",
     "verticalLayout_3 | spacer 20x30 Minimum/Fixed | verticalLayout_19 | spacer 20x2 Minimum/Expanding | verticalLayout_43 | spacer 20x2 Minimum/Expanding | horizontalLayout_30 | horizontalLayout_33 | horizontalLayout_35 | horizontalLayout_2 | horizontalLayout_3"},
    {"verticalLayout_3", 0, -1, "-",
     "frame_2"},
    {"verticalLayout_18", 0, -1, "0 0 0 0",
     "label_4 | qw_menu_bar"},
    {"verticalLayout_17", 0, -1, "0 0 0 0",
     "qpb_settings | qpb_parameters"},
    {"verticalLayout_19", 0, -1, "-",
     "frame_8"},
    {"verticalLayout_20", 0, -1, "0 5 0 5",
     "label_20 | qw_functions_bar"},
    {"verticalLayout_21", 0, -1, "0 0 0 0",
     "qpb_save_cfg | qpb_load_cfg | qpb_help_general | qpb_datalogger | qpb_update"},
    {"verticalLayout_43", 0, -1, "- 5 - 5",
     "frame_14"},
    {"horizontalLayout_26", 0, -1, "0 0 0 0",
     "qw_functions_bar_6 | spacer 40x20 Expanding/Minimum | label_31 | spacer 40x20 Expanding/Minimum"},
    {"verticalLayout_45", 0, -1, "0 0 0 0",
     ""},
    {"horizontalLayout_30", 10, -1, "- 2 - 2",
     "ql_code"},
    {"horizontalLayout_33", 10, -1, "- 2 - 2",
     "label_8 | ql_serial_number"},
    {"horizontalLayout_35", 10, -1, "- 2 - 2",
     "label_10 | ql_hardware_version"},
    {"horizontalLayout_2", 10, -1, "- 2 - 2",
     "label | ql_firmware_version"},
    {"horizontalLayout_3", 6, -1, "- 2 - 0",
     "verticalLayout_2 | qcb_serialport"},
    {"verticalLayout_2", 0, -1, "- 4 - 4",
     "label_5 | label_6"},
    {"horizontalLayout_15", -1, -1, "-",
     "label_21 | spacer 749x20 Expanding/Minimum | label_23"},
    {"horizontalLayout_11", -1, -1, "-",
     "qlb_header"},
    {"gridLayout_2", -1, 20, "20 10 20 10",
     "widget_5@2,0,1x2 | widget_2@0,0 | widget_3@0,1 | spacer 20x40 Minimum/Expanding@1,0,1x2"},
    {"horizontalLayout_4", 5, -1, "5 0 5 0",
     "ql_settings_password | qle_settings_insert_password | qpb_settings_apply_password | qpb_settings_save_password | qpb_help_sets_password | spacer 40x20 Expanding/Minimum | qpb_help_sets_read_send_all | qpb_settings_read_all | qpb_settings_send_all"},
    {"verticalLayout_10", 5, -1, "0 0 0 0",
     "qfr_pid | frame_10"},
    {"verticalLayout_6", 0, -1, "0 0 0 0",
     "widget_9"},
    {"gridLayout_5", -1, -1, "10 0 10 10",
     "qrb_pid_fast@3,0 | qrb_pid_medium@2,0 | qrb_pid_custom@4,0 | qrb_pid_slow@1,0 | horizontalLayout_19@0,0,1x2 | horizontalLayout_10@5,0,1x2 | horizontalLayout_5@6,0,1x2 | qw_pid_img@1,1,4x1 | horizontalLayout_6@7,0,1x2 | horizontalLayout_7@8,0,1x2 | horizontalLayout_12@9,0,1x2 | horizontalLayout_13@10,0,1x2 | horizontalLayout_31@14,0,1x2"},
    {"horizontalLayout_19", -1, -1, "-",
     "label_36 | qpb_help_sets_pid_def"},
    {"horizontalLayout_10", -1, -1, "-",
     "label_32 | qpb_help_sets_pid_man"},
    {"horizontalLayout_5", -1, -1, "-",
     "ql_pkp | qle_pkp | ql_pkp_limit | spacer 40x20 Expanding/Minimum"},
    {"horizontalLayout_6", -1, -1, "-",
     "ql_pki | qle_pki | ql_pki_limit | spacer 40x20 Expanding/Minimum"},
    {"horizontalLayout_7", -1, -1, "-",
     "ql_pkd | qle_pkd | ql_pkd_limit | spacer 40x20 Expanding/Minimum"},
    {"horizontalLayout_12", -1, -1, "-",
     "ql_pkc | qle_pkc | ql_pkc_limit | spacer 40x20 Expanding/Minimum"},
    {"horizontalLayout_13", -1, -1, "-",
     "ql_pky | qle_pky | ql_pky_limit | spacer 40x20 Expanding/Minimum"},
    {"horizontalLayout_31", -1, -1, "-",
     "ql_lki | qle_lki | ql_lki_limit | spacer 40x20 Expanding/Minimum"},
    {"verticalLayout_24", 4, -1, "10 0 10 10",
     "horizontalLayout_18 | qrb_pow_off_zero | qrb_pow_off_dx | qrb_pow_off_sx"},
    {"horizontalLayout_18", -1, -1, "-",
     "label_35 | qpb_help_sets_powersafe"},
    {"verticalLayout_9", 5, -1, "0 0 0 0",
     "frame_15 | qf_errore_termico | frame_11 | frame_12 | spacer 20x1 Minimum/Expanding"},
    {"verticalLayout_30", 4, -1, "10 0 10 10",
     "horizontalLayout_23 | qrb_feedback_0_10_v | qrb_feedback_4_20_mA | horizontalLayout | horizontalLayout_28 | spacer 20x1 Minimum/MinimumExpanding"},
    {"horizontalLayout_23", -1, -1, "-",
     "label_16 | qpb_help_params_feedback"},
    {"horizontalLayout", -1, -1, "-",
     "qrb_feedback_digitale | qrb_feedback_errori"},
    {"horizontalLayout_28", -1, -1, "-",
     "ql_feedback_digital_label | ql_feedback_digital_act_value | ql_feedback_digital_inf | qsh_feedback_digital | ql_feedback_digital_sup"},
    {"verticalLayout_27", 4, -1, "10 0 10 10",
     "horizontalLayout_29 | qrb_errore_termico_temporaneo | qrb_errore_termico_permanente"},
    {"horizontalLayout_29", -1, -1, "-",
     "label_38 | qpb_help_sets_errore_termico"},
    {"verticalLayout_25", 4, -1, "10 0 10 10",
     "horizontalLayout_9 | horizontalLayout_14 | horizontalLayout_17"},
    {"horizontalLayout_9", -1, -1, "-",
     "label_29 | qpb_help_sets_reg_value"},
    {"horizontalLayout_14", -1, -1, "-",
     "label_13 | qle_out_min | ql_out_min_inf | qsh_out_min | ql_out_min_sup | qpb_settings_reg_value_min"},
    {"horizontalLayout_17", -1, -1, "-",
     "label_14 | qle_out_max | ql_out_max_inf | qsh_out_max | ql_out_max_sup | qpb_settings_reg_value_max"},
    {"verticalLayout_26", 4, -1, "10 0 10 10",
     "horizontalLayout_16 | horizontalLayout_20 | horizontalLayout_21"},
    {"horizontalLayout_16", -1, -1, "-",
     "label_34 | qpb_help_sets_reference"},
    {"horizontalLayout_20", -1, -1, "-",
     "label_18 | qle_reference_min | ql_reference_min_inf | qsh_reference_min | ql_reference_min_sup"},
    {"horizontalLayout_21", -1, -1, "-",
     "label_40 | qle_reference_max | ql_reference_max_inf | qsh_reference_max | ql_reference_max_sup"},
    {"gridLayout_3", -1, 20, "20 10 20 10",
     "widget_6@0,1 | widget_8@2,0,1x2 | widget_7@0,0"},
    {"verticalLayout_22", 20, -1, "0 0 0 0",
     "frame_16 | frame_17 | spacer 20x40 Minimum/Expanding"},
    {"verticalLayout_29", 4, -1, "10 0 10 10",
     "horizontalLayout_24 | qrb_feedback_ext_0_10_v | qrb_feedback_ext_0_5_v | qrb_feedback_ext_4_20_mA"},
    {"horizontalLayout_24", -1, -1, "-",
     "label_37 | qpb_help_params_ext_feedback"},
    {"verticalLayout_31", 4, -1, "10 0 10 10",
     "horizontalLayout_25 | qrb_ref_m10p10_v | qrb_ref_0_10_v | qrb_ref_4_20_mA"},
    {"horizontalLayout_25", -1, -1, "-",
     "label_15 | qpb_help_params_reference"},
    {"horizontalLayout_8", -1, -1, "-",
     "spacer 40x20 Expanding/Minimum | qpb_help_params_read_send_all | qpb_parameters_read_all | qpb_parameters_send_all"},
    {"verticalLayout_23", 20, -1, "0 0 0 0",
     "frame_141 | frame_22 | frame_18 | spacer 20x40 Minimum/Expanding"},
    {"verticalLayout_28", 4, -1, "10 0 10 10",
     "horizontalLayout_22 | qrb_mode_press_int | qrb_mode_press_ext | qrb_mode_portata | qrb_mode_posizione"},
    {"horizontalLayout_22", -1, -1, "-",
     "label_27 | qpb_help_params_mode"},
    {"verticalLayout_32", 4, -1, "10 0 10 10",
     "horizontalLayout_36 | qrb_feedback_pressure_enable | qrb_feedback_pressure_disable"},
    {"horizontalLayout_36", -1, -1, "-",
     "label_39 | qpb_help_params_feedback_pressure"},
    {"gridLayout_4", -1, -1, "-",
     "widget_19@1,1 | widget@2,1 | widget_20@3,1 | widget_21@4,1 | horizontalLayout_27@0,0,1x2 | qrb_int_press_0_1_bar@2,0 | qrb_int_press_0_250_mbar@3,0 | qrb_int_press_m1_p1_bar@4,0 | qrb_int_press_0_10_bar@1,0 | qrb_int_press_none@5,0"},
    {"horizontalLayout_27", -1, -1, "-",
     "label_30 | qpb_help_params_int_press"},
};

// Compared character for character with the window's styleSheet, and its length is checked too.
// Any whitespace edit in the form therefore fails. The [type=cfg_box] rule applies only to widgets
// that carry that dynamic property; no_other_style_sheets pins this to widget_9.
const char k_window_sheet[] =
    "QWidget { background: rgb(240, 240, 237); }\n"
    "QWidget[type=cfg_box]{background-color : qlineargradient(spread:pad, x1:1, y1:1, x2:1, y2:0, "
    "stop:0.22 rgb(230, 230, 226), stop:1 rgb(247, 247, 243)); }\n"
    "\n"
    "QLineEdit \n"
    "{\n"
    "\tpadding: 10px;\n"
    "\tborder: 2px solid rgb(220,220,215);\n"
    "\tborder-radius: 10px;\n"
    "\tbackground:  rgb(231,231,227);\n"
    "}\n"
    "QLabel,QRadioButton { background-color: transparent; }\n"
    "\n"
    "QSlider {background: transparent; }\n"
    "QSlider::groove:horizontal \n"
    "{\n"
    "border: 0px;\n"
    "background:  rgb(120, 120, 120);\n"
    "height:1px;\n"
    "}\n"
    "\n"
    "QSlider::handle:horizontal {\n"
    "background:qlineargradient(spread:pad, x1:1, y1:1, x2:1, y2:0, stop:0.22 rgb(68,135,160), "
    "stop:1 rgb(208, 224, 228));\n"
    "border: 1px solid #777;\n"
    "width: 20px;\n"
    "margin-top: -3px;\n"
    "margin-bottom: -3px;\n"
    "border-radius: 2px;\n"
    "}\n"
    "\n"
    " QRadioButton::indicator \n"
    "{\n"
    "     width: 20px;\n"
    "     height: 20px;\n"
    " }\n"
    " QRadioButton::indicator::unchecked { image: url(:/imgs/radiobutton_unchecked.png); }\n"
    " QRadioButton::indicator::disabled {  image: url(:/imgs/radiobutton_disabled.png); }\n"
    " QRadioButton::indicator::checked,QRadioButton::indicator::checked::disabled "
    "{  image: url(:/imgs/radiobutton_checked.png); }\n";

// Expected sheet of qw_menu_bar; it also styles the checked state of the checkable menu buttons.
const char k_menu_bar_sheet[] =
    "QPushButton {\n"
    "\ttext-align: left;\n"
    "    padding-left:10px;\n"
    "    background-color: rgb(231, 231, 227);\n"
    "    border-top: 1px solid rgb(180,180,180);\n"
    "    border-radius: 0px;\n"
    "    background-position: center center;}\n"
    "QPushButton:pressed,QPushButton:checked {\n"
    "    color: rgb(255,255,255);\n"
    "    background-color: rgb(136, 188, 208);}\n"
    "\n";

// Shared by qw_functions_bar and qw_functions_bar_6, which must carry identical text.
const char k_function_bar_sheet[] =
    "QPushButton {\n"
    "    text-align: left;\n"
    "    padding-left:10px;\n"
    "    background-color: rgb(231, 231, 227);\n"
    "    border-top: 1px solid rgb(180,180,180);\n"
    "    margin: 0px;\n"
    "    border-radius: 0px;}\n"
    "QPushButton:pressed,QPushButton:checked {\n"
    "    color: rgb(255,255,255);\n"
    "    background-color: rgb(136, 188, 208);}\n";

// The captions the form gives, by object (the main window replaces some later).
const QMap<QString, QString> &caption_table()
{
    // Built once on first call, and later calls get the same map. It is iterated in key order, so
    // captions rows come out alphabetical. Its 99 entries are matched one to one by the 99 lookups
    // in captions_go_through_translation. ql_pkp_limit alone holds rich text; pid_limit_labels
    // checks what it renders to.
    static const QMap<QString, QString> texts = {
        {"label_4", "Menu"}, {"qpb_settings", "Settings"}, {"qpb_parameters", "Parameters"},
        {"label_20", "Functions"}, {"qpb_save_cfg", "Save configuration"},
        {"qpb_load_cfg", "Load configuration"}, {"qpb_help_general", "Help"},
        {"qpb_datalogger", "Datalogger"}, {"qpb_update", "Update"},
        {"ql_code", "VQXW"}, {"label_8", "Serial:"}, {"ql_serial_number", "20130000"},
        {"label_10", "Hardware:"}, {"ql_hardware_version", "20130000"},
        {"label", "Firmware:"}, {"ql_firmware_version", "20130000"},
        {"label_5", "Serial port"}, {"label_6", "automatic"},
        {"label_23", "VER 2.0"}, {"qlb_header", "SETTINGS"},
        {"ql_settings_password", "Password"}, {"qpb_settings_apply_password", "Apply"},
        {"qpb_settings_save_password", "Save"}, {"qpb_settings_read_all", "Read All"},
        {"qpb_settings_send_all", "Send All"},
        {"qrb_pid_fast", "pid fast"}, {"qrb_pid_medium", "pid medium"},
        {"qrb_pid_custom", "pid custom"}, {"qrb_pid_slow", "pid slow"},
        {"label_36", "AUTO SETTINGS OF THE FEEDBACK EFFECT"},
        {"label_32", "MANUAL SETTINGS OF THE FEEDBACK EFFECT"},
        {"ql_pkp", "PKP"}, {"ql_pkp_limit", "<html><head/><body><p>[ 0 / 1 ]</p></body></html>"},
        {"ql_pki", "PKI"}, {"ql_pki_limit", " [ 0 / 1 ]"},
        {"ql_pkd", "PKD"}, {"ql_pkd_limit", " [ 0 / 1 ]"},
        {"ql_pkc", "PKC"}, {"ql_pkc_limit", " [ 0 / 1 ]"},
        {"ql_pky", "PKY"}, {"ql_pky_limit", " [ 0 / 1 ]"},
        {"ql_lki", "LKI"}, {"ql_lki_limit", " [0 / 0.1]"},
        {"label_35", "POWER OFF POSITION"}, {"qrb_pow_off_zero", "Close Port"},
        {"qrb_pow_off_dx", "From Port 2 to Port 1"}, {"qrb_pow_off_sx", "From Port 2 to Port 3"},
        {"label_16", "ANALOG / DIGITAL OUT SIGNAL"}, {"qrb_feedback_0_10_v", "0/10 V"},
        {"qrb_feedback_4_20_mA", "4/20 mA"}, {"qrb_feedback_digitale", "In-Position"},
        {"qrb_feedback_errori", "Errors"}, {"ql_feedback_digital_label", "ERROR"},
        {"ql_feedback_digital_act_value", "1"}, {"ql_feedback_digital_inf", "0%"},
        {"ql_feedback_digital_sup", "100%"}, {"label_38", "THERMAL ERROR"},
        {"qrb_errore_termico_temporaneo", "Temporary"},
        {"qrb_errore_termico_permanente", "Permanent"},
        {"label_29", "REGULATED VALUE"}, {"label_13", "MIN"}, {"ql_out_min_inf", "0%"},
        {"ql_out_min_sup", "100%"}, {"qpb_settings_reg_value_min", "Set"}, {"label_14", "MAX"},
        {"ql_out_max_inf", "0"}, {"ql_out_max_sup", "1000"}, {"qpb_settings_reg_value_max", "Set"},
        {"label_34", "SETTING SET POINT RANGE"}, {"label_18", "MIN"},
        {"ql_reference_min_inf", "0"}, {"ql_reference_min_sup", "1000"}, {"label_40", "MAX"},
        {"ql_reference_max_inf", "0"}, {"ql_reference_max_sup", "1000"},
        {"label_37", "EXTERNAL SENSOR FEEDBACK"}, {"qrb_feedback_ext_0_10_v", "0/10 V"},
        {"qrb_feedback_ext_0_5_v", "0/5 V"}, {"qrb_feedback_ext_4_20_mA", "4/20 mA"},
        {"label_15", "SET POINT"}, {"qrb_ref_m10p10_v", "-10/+10 V"}, {"qrb_ref_0_10_v", "0/10 V"},
        {"qrb_ref_4_20_mA", "4/20 mA"}, {"qpb_parameters_read_all", "Read All"},
        {"qpb_parameters_send_all", "Send All"}, {"label_27", "MODE"},
        {"qrb_mode_press_int", "Internal Pressure Sensor"},
        {"qrb_mode_press_ext", "External Pressure Sensor"},
        {"qrb_mode_portata", "Flow"}, {"qrb_mode_posizione", "Position"},
        {"label_39", "FEEDBACK PRESSURE"}, {"qrb_feedback_pressure_enable", "Enable"},
        {"qrb_feedback_pressure_disable", "Disable"}, {"label_30", "INTERNAL PRESSURE SENSOR"},
        {"qrb_int_press_0_1_bar", "0/1 Bar"}, {"qrb_int_press_0_250_mbar", "0/250 mBar"},
        {"qrb_int_press_m1_p1_bar", "-1/+1 Bar"}, {"qrb_int_press_0_10_bar", "0/10 Bar"},
        {"qrb_int_press_none", "None"},
    };
    // The result is a reference to the static map, which stays valid for the whole run.
    return texts;
}

// Fifteen help buttons that share one fixed 40x40 size, the info icon and the flat look. They are
// used by size_table and push_buttons_data.
const QStringList k_help_buttons = {
    "qpb_help_sets_password", "qpb_help_sets_read_send_all", "qpb_help_sets_pid_def",
    "qpb_help_sets_pid_man", "qpb_help_sets_powersafe", "qpb_help_params_feedback",
    "qpb_help_sets_errore_termico", "qpb_help_sets_reg_value", "qpb_help_sets_reference",
    "qpb_help_params_ext_feedback", "qpb_help_params_reference", "qpb_help_params_read_send_all",
    "qpb_help_params_mode", "qpb_help_params_feedback_pressure", "qpb_help_params_int_press"};

// Title labels in the application's font family, bold; they also get a fixed height of 40 in
// size_table.
const QStringList k_title_labels_bold = {"label_16", "label_37", "label_15", "label_27",
                                         "label_39", "label_30"};
// Title labels with an explicit family of their own (see fonts_data), also bold and 40 high.
const QStringList k_title_labels_group = {"label_36", "label_32", "label_35", "label_38",
                                          "label_29", "label_34"};

// Captures every lookup the form makes and answers with a marked text, so a
// caption that skips the lookup shows unmarked.
class RecordingTranslator : public QTranslator
{
public:
    // Parallel lists: entry i of contexts belongs to entry i of sources. They are mutable because
    // translate() is const but must record each call.
    mutable QStringList contexts;
    mutable QStringList sources;

    // An unloaded QTranslator reports itself empty; answering false makes the application treat
    // this one as a real translator, and the test checks the result of installTranslator.
    bool isEmpty() const override { return false; }

    // Records every lookup, including those from contexts other than the form's, and only marks
    // the form's own. For example, a lookup of "Menu" under the form's context returns "<<Menu>>".
    // A caption set without calling translate keeps its plain text and fails the comparison
    // afterwards.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        contexts << QString::fromUtf8(context);
        sources << QString::fromUtf8(source);
        // A null result means "no translation", so lookups from any other context fall back to
        // their source text.
        if (contexts.last() != "FRM_MW_Morlant")
            return QString();
        // The source must be decoded the same way it was recorded, so the marked text matches
        // caption_table entries built from UTF-8 literals.
        return QStringLiteral("<<%1>>").arg(QString::fromUtf8(source));
    }
};

// The form built on a plain main window, as the main window builds it.
struct Form {
    // Owns every widget and layout the form creates; they are deleted along with it.
    QMainWindow window;
    // Holds pointers into window's children; tests reach widgets through it directly
    // (form.ui.label_31) or by name through object().
    Ui::FRM_MW_Morlant ui;

    // setupUi runs in the constructor, so every test sees a fully built form before its first
    // check.
    Form() { ui.setupUi(&window); }

    // findChild searches only descendants, never the object itself, so the window's own name is
    // matched separately. Any other unknown name gives nullptr, which the callers QVERIFY.
    QObject *object(const QString &name)
    {
        if (name == window.objectName())
            return &window;
        return window.findChild<QObject *>(name);
    }

    // Null when the name is unknown or names a layout, because the cast fails.
    QWidget *widget(const QString &name) { return qobject_cast<QWidget *>(object(name)); }

    // Every descendant widget, including unnamed helper widgets. The sweeps that use this list
    // skip or tolerate empty names.
    QList<QWidget *> widgets() { return window.findChildren<QWidget *>(); }
};

// Label, button and line edit are separate classes, so at most one cast succeeds. Any other widget
// (slider, combo box, frame) or a layout counts as having no text, which is what the "no other
// text" sweep relies on.
QString text_of(QObject *object)
{
    if (auto label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto edit = qobject_cast<QLineEdit *>(object))
        return edit->text();
    return QString();
}

// Qt 6 returns the pixmap by value. Qt 5's plain pixmap() returns a pointer, so the ReturnByValue
// overload is used there to get the same type on both.
QPixmap pixmap_of(QLabel *label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return label->pixmap();
#else
    return label->pixmap(Qt::ReturnByValue);
#endif
}

// Turns a policy into the word the data tables use, so failures print readable names.
QString policy_name(QSizePolicy::Policy policy)
{
    switch (policy) {
    case QSizePolicy::Fixed: return "Fixed";
    case QSizePolicy::Minimum: return "Minimum";
    case QSizePolicy::Maximum: return "Maximum";
    case QSizePolicy::Preferred: return "Preferred";
    case QSizePolicy::Expanding: return "Expanding";
    case QSizePolicy::MinimumExpanding: return "MinimumExpanding";
    case QSizePolicy::Ignored: return "Ignored";
    }
    // A value outside the listed cases gives "?", which never equals an expected name, so the
    // comparison fails visibly.
    return "?";
}

// Produces one token in the k_layouts item format. A widget or child layout gives its object name.
// A spacer gives its size hint and policies, e.g. a 40x20 spacer that expands horizontally gives
// "spacer 40x20 Expanding/Minimum".
QString describe_item(QLayout *layout, int index)
{
    QLayoutItem *item = layout->itemAt(index);
    QString text;
    // Checked in this order; an item that is none of the three leaves text empty, and that shows
    // up as a blank token.
    if (item->widget()) {
        text = item->widget()->objectName();
    } else if (item->layout()) {
        text = item->layout()->objectName();
    } else if (QSpacerItem *spacer = item->spacerItem()) {
        const QSize hint = spacer->sizeHint();
        const QSizePolicy policy = spacer->sizePolicy();
        text = QString("spacer %1x%2 %3/%4").arg(hint.width()).arg(hint.height())
                   .arg(policy_name(policy.horizontalPolicy()), policy_name(policy.verticalPolicy()));
    }
    // Only grid items carry a position; box layouts return the bare token.
    auto grid = qobject_cast<QGridLayout *>(layout);
    if (!grid)
        return text;
    int row = 0, column = 0, row_span = 0, column_span = 0;
    // For qw_pid_img in gridLayout_5, row 1 and column 1 with a 4x1 span give
    // "qw_pid_img@1,1,4x1".
    grid->getItemPosition(index, &row, &column, &row_span, &column_span);
    text += QString("@%1,%2").arg(row).arg(column);
    // A 1x1 span adds nothing, so table rows name a span only when it is larger.
    if (row_span > 1 || column_span > 1)
        text += QString(",%1x%2").arg(row_span).arg(column_span);
    return text;
}

// The margins a layout has when the form sets none: the style's for the
// layout a widget carries, none for a layout nested in another.
QMargins default_margins(QLayout *layout)
{
    // A layout set on a widget has that widget as its QObject parent, and this reads that widget's
    // style metrics. A layout nested in another layout has a layout parent, so the cast fails and
    // it gets zero margins. For example, verticalLayout_43's "- 5 - 5" expects 0, 5, 0, 5.
    auto owner = qobject_cast<QWidget *>(layout->parent());
    if (!owner)
        return QMargins();
    // The widget is passed to pixelMetric so per-widget styling is taken into account, matching
    // what the layout itself would get.
    QStyle *style = owner->style();
    return QMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, owner),
                    style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, owner),
                    style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, owner),
                    style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, owner));
}

// Counts only the layout's direct items; nested layouts are counted when the caller visits them.
int spacer_count(QLayout *layout)
{
    int count = 0;
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i)->spacerItem())
            ++count;
    }
    return count;
}

// Focusable widgets in the order Tab visits them, starting at the window.
QStringList tab_order(QWidget *window)
{
    // Walks the focus chain from the window until it returns to the window (or runs out). Hidden
    // widgets stay in the chain, so widgets on the page the stack does not show are listed too.
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // Keeps widgets whose policy includes the Tab bit, which covers TabFocus and StrongFocus.
        // Labels and frames, which take no focus, drop out.
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
    }
    return names;
}

// Expected Tab order inside the menu column, ending at the serial port combo box.
const QStringList k_menu_focus = {
    "qpb_settings", "qpb_parameters", "qpb_save_cfg", "qpb_load_cfg", "qpb_help_general",
    "qpb_datalogger", "qpb_update", "qcb_serialport"};

// Expected Tab order inside the settings page; sliders appear because they accept Tab focus.
const QStringList k_settings_focus = {
    "qle_settings_insert_password", "qpb_settings_apply_password", "qpb_settings_save_password",
    "qpb_help_sets_password", "qpb_help_sets_read_send_all", "qpb_settings_read_all",
    "qpb_settings_send_all",
    "qrb_pid_fast", "qrb_pid_medium", "qrb_pid_custom", "qrb_pid_slow",
    "qpb_help_sets_pid_def", "qpb_help_sets_pid_man",
    "qle_pkp", "qle_pki", "qle_pkd", "qle_pkc", "qle_pky", "qle_lki",
    "qpb_help_sets_powersafe", "qrb_pow_off_zero", "qrb_pow_off_dx", "qrb_pow_off_sx",
    "qpb_help_params_feedback", "qrb_feedback_0_10_v", "qrb_feedback_4_20_mA",
    "qrb_feedback_digitale", "qrb_feedback_errori", "qsh_feedback_digital",
    "qpb_help_sets_errore_termico", "qrb_errore_termico_temporaneo",
    "qrb_errore_termico_permanente",
    "qpb_help_sets_reg_value", "qle_out_min", "qsh_out_min", "qpb_settings_reg_value_min",
    "qle_out_max", "qsh_out_max", "qpb_settings_reg_value_max",
    "qpb_help_sets_reference", "qle_reference_min", "qsh_reference_min",
    "qle_reference_max", "qsh_reference_max"};

// Expected Tab order inside the parameters page. In whole-window order it comes after the settings
// page, as focus_chain_data states.
const QStringList k_parameters_focus = {
    "qpb_help_params_ext_feedback", "qrb_feedback_ext_0_10_v", "qrb_feedback_ext_0_5_v",
    "qrb_feedback_ext_4_20_mA",
    "qpb_help_params_reference", "qrb_ref_m10p10_v", "qrb_ref_0_10_v", "qrb_ref_4_20_mA",
    "qpb_help_params_read_send_all", "qpb_parameters_read_all", "qpb_parameters_send_all",
    "qpb_help_params_mode", "qrb_mode_press_int", "qrb_mode_press_ext", "qrb_mode_portata",
    "qrb_mode_posizione",
    "qpb_help_params_feedback_pressure", "qrb_feedback_pressure_enable",
    "qrb_feedback_pressure_disable",
    "qpb_help_params_int_press", "qrb_int_press_0_1_bar", "qrb_int_press_0_250_mbar",
    "qrb_int_press_m1_p1_bar", "qrb_int_press_0_10_bar", "qrb_int_press_none"};

// The exclusive radio groups: the buttons that share a parent widget.
const QList<QPair<QString, QStringList>> k_radio_groups = {
    {"pid presets", {"qrb_pid_slow", "qrb_pid_medium", "qrb_pid_fast", "qrb_pid_custom"}},
    {"power off", {"qrb_pow_off_zero", "qrb_pow_off_dx", "qrb_pow_off_sx"}},
    {"output signal", {"qrb_feedback_0_10_v", "qrb_feedback_4_20_mA", "qrb_feedback_digitale",
                       "qrb_feedback_errori"}},
    {"thermal error", {"qrb_errore_termico_temporaneo", "qrb_errore_termico_permanente"}},
    {"mode", {"qrb_mode_press_int", "qrb_mode_press_ext", "qrb_mode_portata",
              "qrb_mode_posizione"}},
    {"feedback pressure", {"qrb_feedback_pressure_enable", "qrb_feedback_pressure_disable"}},
    {"internal sensor", {"qrb_int_press_0_10_bar", "qrb_int_press_0_1_bar",
                         "qrb_int_press_0_250_mbar", "qrb_int_press_m1_p1_bar",
                         "qrb_int_press_none"}},
    {"external sensor", {"qrb_feedback_ext_0_10_v", "qrb_feedback_ext_0_5_v",
                         "qrb_feedback_ext_4_20_mA"}},
    {"set point", {"qrb_ref_m10p10_v", "qrb_ref_0_10_v", "qrb_ref_4_20_mA"}},
};

// Used as the unbounded side in size_table rows and as the default maximum in
// other_widgets_are_unconstrained.
const int k_free = 16777215; // QWIDGETSIZE_MAX

// One expected bound pair; name becomes the data tag, and both sizes are compared exactly.
struct SizeRow {
    QString name;
    QSize minimum;
    QSize maximum;
};

// Every widget with a size bound of its own.
QList<SizeRow> size_table()
{
    // Each helper expands a group of names into rows. For example, fixed_height({"widget_4"}, 80)
    // gives minimum 0x80 and maximum k_freex80, so the width stays free.
    QList<SizeRow> rows;
    // Minimum and maximum are the same size, so the widget cannot grow or shrink in either
    // direction.
    auto fixed = [&rows](const QStringList &names, QSize size) {
        for (const QString &name : names)
            rows.append({name, size, size});
    };
    auto fixed_height = [&rows](const QStringList &names, int height) {
        for (const QString &name : names)
            rows.append({name, QSize(0, height), QSize(k_free, height)});
    };
    // Only the width is pinned; the height keeps 0 and k_free as its bounds.
    auto fixed_width = [&rows](const QStringList &names, int width) {
        for (const QString &name : names)
            rows.append({name, QSize(width, 0), QSize(width, k_free)});
    };

    fixed({"label_31"}, QSize(80, 120));
    fixed({"qw_pid_img"}, QSize(100, 80));
    // The same 40x40 square is used for all fifteen help buttons.
    fixed(k_help_buttons, QSize(40, 40));
    fixed({"qle_pkp", "qle_pki", "qle_pkd", "qle_pkc", "qle_pky", "qle_lki"}, QSize(120, 35));
    fixed({"qle_out_min", "qle_out_max", "qle_reference_min", "qle_reference_max",
           "qle_settings_insert_password"}, QSize(120, 40));

    fixed_height({"label_4", "label_20", "qpb_settings", "qpb_parameters", "qpb_save_cfg",
                  "qpb_load_cfg", "qpb_settings_apply_password", "qpb_settings_save_password",
                  "qpb_settings_read_all", "qpb_settings_send_all", "qpb_settings_reg_value_min",
                  "qpb_settings_reg_value_max", "qpb_parameters_read_all",
                  "qpb_parameters_send_all"}, 40);
    // Both title label lists together, twelve labels, each exactly 40 high.
    fixed_height(k_title_labels_bold + k_title_labels_group, 40);
    fixed_height({"widget_4"}, 80);

    // The menu column is exactly 200 wide at any height.
    fixed_width({"qsw_menu_choice"}, 200);
    fixed_width({"label_21"}, 100);
    fixed_width({"ql_pkp", "ql_pki", "ql_pkd", "ql_pkc", "ql_pky", "ql_lki"}, 40);
    fixed_width({"ql_pkp_limit", "ql_pki_limit", "ql_pkd_limit", "ql_pkc_limit", "ql_pky_limit",
                 "ql_lki_limit"}, 80);
    fixed_width({"ql_feedback_digital_label", "ql_feedback_digital_sup", "label_13", "label_14",
                 "label_18", "label_40", "ql_out_min_sup", "ql_out_max_sup",
                 "ql_reference_min_sup", "ql_reference_max_sup"}, 40);
    fixed_width({"ql_feedback_digital_act_value", "ql_feedback_digital_inf", "ql_out_min_inf",
                 "ql_out_max_inf", "ql_reference_min_inf", "ql_reference_max_inf"}, 30);

    // These buttons have a minimum height of 40 but no maximum, unlike the other menu buttons,
    // whose height is fixed at 40 by the list above.
    for (const char *name : {"qpb_help_general", "qpb_datalogger", "qpb_update"})
        rows.append({name, QSize(0, 40), QSize(k_free, k_free)});
    // The header may vary between 50 and 60 pixels high.
    rows.append({"qfr_header", QSize(0, 50), QSize(k_free, 60)});
    // The password label may be 40 to 50 wide, with no height bound.
    rows.append({"ql_settings_password", QSize(40, 0), QSize(50, k_free)});
    // Only a minimum of 100x40 for the combo box; it may grow without limit.
    rows.append({"qcb_serialport", QSize(100, 40), QSize(k_free, k_free)});
    return rows;
}

} // namespace

// QtTest runs the private slots in declaration order and feeds each xxx() the rows from
// xxx_data().
class TestForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test and sets the style that default margins and metrics are measured
    // against.
    void initTestCase();

    void objects_data();
    void objects();
    void creation_order_data();
    void creation_order();
    void class_counts_data();
    void class_counts();
    void layouts_data();
    void layouts();
    void spacers();
    void column_stretch_data();
    void column_stretch();

    void window_frame();
    void window_keeps_its_own_name();

    void size_constraints_data();
    void size_constraints();
    void other_widgets_are_unconstrained();
    void size_policies_data();
    void size_policies();
    void frames_data();
    void frames();
    void alignments_data();
    void alignments();
    void push_buttons_data();
    void push_buttons();
    void sliders_data();
    void sliders();
    void pictures();
    void compiled_in_images_data();
    void compiled_in_images();

    void style_sheets_data();
    void style_sheets();
    void no_other_style_sheets();
    void fonts_data();
    void fonts();
    void header_font();
    void other_widgets_keep_default_font();

    void captions_data();
    void captions();
    void empty_texts_data();
    void empty_texts();
    void uncaptioned_widgets_show_no_text();
    void pid_limit_labels_data();
    void pid_limit_labels();
    void captions_go_through_translation();

    void state_after_setup();
    void password_is_masked();
    void radio_groups_data();
    void radio_groups();
    void focus_chain_data();
    void focus_chain();
};

void TestForm::initTestCase()
{
    // The main window sets Plastique before it builds the form; Qt 6 has no
    // Plastique plugin, Fusion stands in.
    QStyle *style = QStyleFactory::create("Plastique");
    // Fusion is used when no Plastique style can be created.
    if (!style)
        style = QStyleFactory::create("Fusion");
    // Without a style the margin expectations mean nothing, so the whole run fails here.
    QVERIFY(style);
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
}

void TestForm::objects_data()
{
    // The data tag holds the object name, so only class and parent need columns.
    QTest::addColumn<QString>("class_name");
    QTest::addColumn<QString>("parent");
    for (const ObjectRow &row : k_objects)
        QTest::newRow(row.name) << QString(row.class_name) << QString(row.parent);
}

// findChildren searches the whole tree. Exactly one hit proves the name is unique, which every
// later findChild-based test relies on.
void TestForm::objects()
{
    QFETCH(QString, class_name);
    QFETCH(QString, parent);
    Form form;
    const QString name = QTest::currentDataTag();
    const QList<QObject *> found = form.window.findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QString(found.first()->metaObject()->className()), class_name);
    // Checked first so that a parentless object fails cleanly rather than being dereferenced.
    QVERIFY(found.first()->parent());
    QCOMPARE(found.first()->parent()->objectName(), parent);
}

// Groups the k_objects rows by parent while keeping the order in which each parent first appears;
// the QMap alone would sort the parents. For example, the tag "frame_2" gets the list
// verticalLayout_18, label_4, qw_menu_bar.
void TestForm::creation_order_data()
{
    QTest::addColumn<QStringList>("expected");
    QStringList parents;
    QMap<QString, QStringList> children;
    for (const ObjectRow &row : k_objects) {
        if (!children.contains(row.parent))
            parents << row.parent;
        children[row.parent] << row.name;
    }
    for (const QString &parent : parents)
        QTest::newRow(qPrintable(parent)) << children[parent];
}

// QObject::children() lists children in insertion order. Keeping only the names the table expects
// ignores unnamed or unlisted children, so only the relative order of the form's own objects is
// compared.
void TestForm::creation_order()
{
    QFETCH(QStringList, expected);
    Form form;
    // The parent may be the window itself, which object() resolves, or a layout, whose nested
    // layouts are its children.
    QObject *parent = form.object(QTest::currentDataTag());
    QVERIFY(parent);
    QStringList actual;
    if (auto stack = qobject_cast<QStackedWidget *>(parent)) {
        // Showing a page raises it, which reorders the children: go by index.
        for (int i = 0; i < stack->count(); ++i)
            actual << stack->widget(i)->objectName();
        QCOMPARE(actual, expected);
        return;
    }
    for (QObject *child : parent->children()) {
        if (expected.contains(child->objectName()))
            actual << child->objectName();
    }
    QCOMPARE(actual, expected);
}

// Counts of named objects whose exact class matches. A QFrame is not counted as a QWidget, so
// "QWidget" 20 means plain QWidget objects only.
void TestForm::class_counts_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("QLabel") << 56;
    QTest::newRow("QHBoxLayout") << 34;
    QTest::newRow("QRadioButton") << 30;
    QTest::newRow("QPushButton") << 30;
    QTest::newRow("QVBoxLayout") << 24;
    QTest::newRow("QWidget") << 20;
    QTest::newRow("QFrame") << 15;
    QTest::newRow("QLineEdit") << 11;
    QTest::newRow("QSlider") << 5;
    QTest::newRow("QGridLayout") << 5;
    QTest::newRow("QStackedWidget") << 1;
    QTest::newRow("QComboBox") << 1;
}

void TestForm::class_counts()
{
    QFETCH(int, count);
    Form form;
    int named = 0;
    for (QObject *object : form.window.findChildren<QObject *>()) {
        // Only objects the form names are counted; unnamed ones never match a row.
        if (object->objectName().isEmpty())
            continue;
        if (QString(object->metaObject()->className()) == QTest::currentDataTag())
            ++named;
    }
    QCOMPARE(named, count);
}

// The tag is the layout name, and the columns carry the k_layouts fields unchanged.
void TestForm::layouts_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("horizontal_spacing");
    QTest::addColumn<QString>("margins");
    QTest::addColumn<QString>("items");
    for (const LayoutRow &row : k_layouts) {
        QTest::newRow(row.name) << row.spacing << row.horizontal_spacing << QString(row.margins)
                                << QString(row.items);
    }
}

// Items are checked first, then spacing, then each margin side against either a fixed number or
// the default that default_margins works out.
void TestForm::layouts()
{
    QFETCH(int, spacing);
    QFETCH(int, horizontal_spacing);
    QFETCH(QString, margins);
    QFETCH(QString, items);
    Form form;
    auto layout = form.window.findChild<QLayout *>(QTest::currentDataTag());
    QVERIFY(layout);

    QStringList actual;
    for (int i = 0; i < layout->count(); ++i)
        actual << describe_item(layout, i);
    QCOMPARE(actual.join(" | "), items);

    // A grid with different horizontal and vertical spacing reports -1 from spacing(), so such
    // rows leave this at -1 and use horizontal_spacing instead.
    if (spacing >= 0)
        QCOMPARE(layout->spacing(), spacing);
    if (horizontal_spacing >= 0) {
        auto grid = qobject_cast<QGridLayout *>(layout);
        QVERIFY(grid);
        QCOMPARE(grid->horizontalSpacing(), horizontal_spacing);
    }
    // A bare "-" stands for four default sides. Otherwise the string splits into four tokens, e.g.
    // "- 2 - 0" becomes default, 2, default, 0.
    const QStringList sides = margins == "-" ? QStringList{"-", "-", "-", "-"}
                                             : margins.split(' ');
    // Guards against a malformed margins entry before the sides are indexed.
    QCOMPARE(sides.size(), 4);
    const QMargins actual_margins = layout->contentsMargins();
    const int actual_sides[] = {actual_margins.left(), actual_margins.top(),
                                actual_margins.right(), actual_margins.bottom()};
    // Worked out per layout. horizontalLayout_15 is set on widget_4, so its "-" sides expect the
    // style's margins for widget_4. A layout nested in another expects 0.
    const QMargins fallback = default_margins(layout);
    const int default_sides[] = {fallback.left(), fallback.top(), fallback.right(),
                                 fallback.bottom()};
    for (int i = 0; i < 4; ++i) {
        const int expected = sides[i] == "-" ? default_sides[i] : sides[i].toInt();
        QCOMPARE(actual_sides[i], expected);
    }
}

// findChildren on the central widget reaches nested layouts too, and each layout counts only its
// own items, so every spacer is counted exactly once.
void TestForm::spacers()
{
    Form form;
    int count = 0;
    for (QLayout *layout : form.ui.centralwidget->findChildren<QLayout *>())
        count += spacer_count(layout);
    // Nineteen matches the spacer tokens in k_layouts; a spacer added anywhere under the central
    // widget changes this count.
    QCOMPARE(count, 19);
}

// One stretch factor per column; the list length must also match the grid's column count.
void TestForm::column_stretch_data()
{
    QTest::addColumn<QList<int>>("stretch");
    QTest::newRow("gridLayout") << QList<int>{0, 0, 0};
    QTest::newRow("gridLayout_2") << QList<int>{0, 0};
    QTest::newRow("gridLayout_3") << QList<int>{1, 1};
    // With stretch 7 and 1, extra width splits 7:1 between the columns; 80 spare pixels give 70
    // and 10.
    QTest::newRow("gridLayout_4") << QList<int>{7, 1};
    QTest::newRow("gridLayout_5") << QList<int>{0, 0};
}

void TestForm::column_stretch()
{
    QFETCH(QList<int>, stretch);
    Form form;
    auto grid = form.window.findChild<QGridLayout *>(QTest::currentDataTag());
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), stretch.size());
    for (int column = 0; column < stretch.size(); ++column)
        QCOMPARE(grid->columnStretch(column), stretch[column]);
}

// Minimum and maximum both equal 1024x768, so requests to grow to 1280x1024 or shrink to 800x600
// are clamped back.
void TestForm::window_frame()
{
    Form form;
    QCOMPARE(form.window.objectName(), QString("FRM_MW_Morlant"));
    QCOMPARE(form.window.size(), QSize(1024, 768));
    QCOMPARE(form.window.minimumSize(), QSize(1024, 768));
    QCOMPARE(form.window.maximumSize(), QSize(1024, 768));
    form.window.resize(1280, 1024);
    QCOMPARE(form.window.size(), QSize(1024, 768));
    form.window.resize(800, 600);
    QCOMPARE(form.window.size(), QSize(1024, 768));
    QVERIFY(!form.window.windowIcon().isNull());
    QVERIFY(!form.window.isAnimated());
    QCOMPARE(form.window.centralWidget(), form.ui.centralwidget);
    QCOMPARE(form.window.windowTitle(), QString());
    QCOMPARE(form.ui.qsw_menu_pages->count(), 2);
    QCOMPARE(form.ui.qsw_menu_pages->widget(0), form.ui.page);
    QCOMPARE(form.ui.qsw_menu_pages->widget(1), form.ui.page_2);
}

// setupUi must name the window only when it has no name yet; a name set by the caller survives.
void TestForm::window_keeps_its_own_name()
{
    QMainWindow window;
    window.setObjectName("already_named");
    Ui::FRM_MW_Morlant ui;
    ui.setupUi(&window);
    QCOMPARE(window.objectName(), QString("already_named"));
}

void TestForm::size_constraints_data()
{
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    for (const SizeRow &row : size_table())
        QTest::newRow(qPrintable(row.name)) << row.minimum << row.maximum;
}

// Compared exactly; a bound left unset shows up as 0 or k_free, which differs from the table.
void TestForm::size_constraints()
{
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    Form form;
    QWidget *widget = form.widget(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
}

void TestForm::other_widgets_are_unconstrained()
{
    // Radio buttons, sliders, swatches, frames and columns keep the
    // toolkit's bounds.
    QStringList listed;
    for (const SizeRow &row : size_table())
        listed << row.name;
    Form form;
    QStringList constrained;
    for (QWidget *widget : form.widgets()) {
        // Unnamed widgets and widgets with a size_table row are skipped; every other named widget
        // must keep the default bounds.
        if (widget->objectName().isEmpty() || listed.contains(widget->objectName()))
            continue;
        // The default is a minimum of 0x0 and a maximum of k_free in both directions; any other
        // value means the form set a bound the table omits.
        if (widget->minimumSize() != QSize(0, 0) || widget->maximumSize() != QSize(k_free, k_free))
            constrained << widget->objectName();
    }
    QCOMPARE(constrained, QStringList());
}

// A sample of the form's own policies, compared by name through policy_name.
void TestForm::size_policies_data()
{
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    for (const char *name : {"ql_serial_number", "ql_hardware_version", "ql_firmware_version",
                             "widget_2", "widget_3"})
        QTest::newRow(name) << "Expanding" << "Preferred";
    QTest::newRow("qw_pid_img") << "Fixed" << "Fixed";
    QTest::newRow("ql_settings_password") << "MinimumExpanding" << "Preferred";
    QTest::newRow("label_16") << "Preferred" << "Fixed";
    QTest::newRow("label_29") << "Preferred" << "Preferred";
    QTest::newRow("qrb_pid_slow") << "Minimum" << "Fixed";
}

void TestForm::size_policies()
{
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    Form form;
    QWidget *widget = form.widget(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(policy_name(widget->sizePolicy().horizontalPolicy()), horizontal);
    QCOMPARE(policy_name(widget->sizePolicy().verticalPolicy()), vertical);
}

// Shape and shadow are stored as plain ints so the data columns need no enum registration.
void TestForm::frames_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("shadow");
    // The header frame draws no frame at all, unlike the styled panels below.
    QTest::newRow("qfr_header") << int(QFrame::NoFrame) << int(QFrame::Plain);
    QTest::newRow("frame_14") << int(QFrame::StyledPanel) << int(QFrame::Plain);
    for (const char *name : {"frame_2", "frame_8", "qfr_pid", "frame_10", "frame_15",
                             "qf_errore_termico", "frame_11", "frame_12", "frame_141", "frame_22",
                             "frame_16", "frame_17", "frame_18"})
        QTest::newRow(name) << int(QFrame::StyledPanel) << int(QFrame::Raised);
}

void TestForm::frames()
{
    QFETCH(int, shape);
    QFETCH(int, shadow);
    Form form;
    auto frame = qobject_cast<QFrame *>(form.object(QTest::currentDataTag()));
    QVERIFY(frame);
    QCOMPARE(int(frame->frameShape()), shape);
    QCOMPARE(int(frame->frameShadow()), shadow);
}

// Exact flag combinations; AlignHCenter|AlignVCenter is the same as AlignCenter.
void TestForm::alignments_data()
{
    QTest::addColumn<int>("alignment");
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    for (const char *name : {"label_4", "label_20", "label_31", "qlb_header",
                             "ql_feedback_digital_label", "ql_feedback_digital_act_value",
                             "ql_feedback_digital_inf", "ql_feedback_digital_sup",
                             "ql_out_min_inf", "ql_out_min_sup", "ql_out_max_inf",
                             "ql_out_max_sup", "ql_reference_min_inf", "ql_reference_min_sup",
                             "ql_reference_max_inf", "ql_reference_max_sup"})
        QTest::newRow(name) << centred;
    for (const char *name : {"ql_serial_number", "ql_hardware_version", "ql_firmware_version"})
        QTest::newRow(name) << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("label_23") << int(Qt::AlignLeft | Qt::AlignBottom);
    // Left with vertical centring is also a QLabel's default alignment, so these rows check that
    // the form adds no other flags.
    QTest::newRow("ql_code") << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("label_13") << int(Qt::AlignLeft | Qt::AlignVCenter);
}

void TestForm::alignments()
{
    QFETCH(int, alignment);
    Form form;
    // Fails cleanly if the name is missing or is not a QLabel.
    auto label = qobject_cast<QLabel *>(form.object(QTest::currentDataTag()));
    QVERIFY(label);
    QCOMPARE(int(label->alignment()), alignment);
}

// An empty icon path means the button must have no icon at all.
void TestForm::push_buttons_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("flat");
    // Only the two menu buttons are checkable, which lets the menu bar sheet's :checked rule show
    // the current page.
    QTest::newRow("qpb_settings") << ":/imgs/settings.png" << true << false;
    QTest::newRow("qpb_parameters") << ":/imgs/parameters.png" << true << false;
    QTest::newRow("qpb_save_cfg") << ":/imgs/save_config.png" << false << false;
    QTest::newRow("qpb_load_cfg") << ":/imgs/load_config.png" << false << false;
    QTest::newRow("qpb_help_general") << ":/imgs/help.png" << false << false;
    // The datalogger button uses the same image as the help button.
    QTest::newRow("qpb_datalogger") << ":/imgs/help.png" << false << false;
    QTest::newRow("qpb_update") << ":/imgs/update.png" << false << false;
    for (const QString &name : k_help_buttons)
        QTest::newRow(qPrintable(name)) << ":/imgs/info.png" << false << true;
    for (const char *name : {"qpb_settings_apply_password", "qpb_settings_save_password",
                             "qpb_settings_read_all", "qpb_settings_send_all",
                             "qpb_settings_reg_value_min", "qpb_settings_reg_value_max",
                             "qpb_parameters_read_all", "qpb_parameters_send_all"})
        QTest::newRow(name) << QString() << false << false;
}

// Checkable and flat are checked first; then either the lack of an icon or its size and pixels.
void TestForm::push_buttons()
{
    QFETCH(QString, icon);
    QFETCH(bool, checkable);
    QFETCH(bool, flat);
    Form form;
    auto button = qobject_cast<QPushButton *>(form.object(QTest::currentDataTag()));
    QVERIFY(button);
    QCOMPARE(button->isCheckable(), checkable);
    QCOMPARE(button->isFlat(), flat);
    if (icon.isEmpty()) {
        QVERIFY(button->icon().isNull());
        return;
    }
    // All buttons with an icon draw it at 20x20.
    QCOMPARE(button->iconSize(), QSize(20, 20));
    // A QIcon does not expose its source path, so the rendered pixels are compared with a fresh
    // icon loaded from the expected resource.
    const QImage shown = button->icon().pixmap(QSize(20, 20)).toImage();
    // Two null images compare equal, so a missing icon would otherwise pass.
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, QIcon(icon).pixmap(QSize(20, 20)).toImage());
}

void TestForm::sliders_data()
{
    // The rows exist only for their tags; the column carries nothing.
    QTest::addColumn<int>("unused");
    for (const char *name : {"qsh_feedback_digital", "qsh_out_min", "qsh_out_max",
                             "qsh_reference_min", "qsh_reference_max"})
        QTest::newRow(name) << 0;
}

// Derives range and steps from key presses on the slider itself; the window need not be shown.
void TestForm::sliders()
{
    Form form;
    auto slider = qobject_cast<QSlider *>(form.object(QTest::currentDataTag()));
    QVERIFY(slider);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(slider->singleStep(), 1);

    // PageUp from 0 gives 1000, so the page step is 1000.
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(slider->value(), 1000);
    QTest::keyClick(slider, Qt::Key_PageUp);
    // Up then down returns to 1000, so neither step was clipped at that point.
    QTest::keyClick(slider, Qt::Key_PageDown);
    QCOMPARE(slider->value(), 1000);
    // End jumps to the maximum, 10000.
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(slider->value(), 10000);
    // At the maximum, PageUp stays at 10000.
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(slider->value(), 10000);
    // A value below the range is clamped to the minimum, 0, so the range is 0 to 10000.
    slider->setValue(-5);
    QCOMPARE(slider->value(), 0);
}

void TestForm::pictures()
{
    Form form;
    // Scaled contents stretch the image to the label's fixed 80x120 size.
    QCOMPARE(form.ui.label_31->hasScaledContents(), true);
    // Two null images compare equal, so without this a missing pixmap and a missing resource would
    // pass the next comparison together.
    QVERIFY(!pixmap_of(form.ui.label_31).isNull());
    QCOMPARE(pixmap_of(form.ui.label_31).toImage(),
             QPixmap(":/imgs/VQPK4-76-1K-00.png").toImage());
    QCOMPARE(form.ui.label_21->hasScaledContents(), true);
    QCOMPARE(pixmap_of(form.ui.label_21).toImage(), QPixmap(":/imgs/morlant_logo.png").toImage());
    // Checked after the comparison; together with it, this confirms the label's pixmap is the real
    // image.
    QVERIFY(!pixmap_of(form.ui.label_21).isNull());
    // The preset picture appears only once a preset is chosen.
    QCOMPARE(form.ui.qw_pid_img->styleSheet(), QString());
}

void TestForm::compiled_in_images_data()
{
    // The tag is the resource path and the column is unused.
    QTest::addColumn<int>("unused");
    for (const char *path : {":/imgs/VQPK4-76-1K-00.png", ":/imgs/morlant_logo.png",
                             ":/imgs/settings.png", ":/imgs/parameters.png",
                             ":/imgs/save_config.png", ":/imgs/load_config.png", ":/imgs/help.png",
                             ":/imgs/update.png", ":/imgs/info.png",
                             ":/imgs/radiobutton_unchecked.png", ":/imgs/radiobutton_disabled.png",
                             ":/imgs/radiobutton_checked.png", ":/imgs/PID_Slow.PNG",
                             ":/imgs/PID_Medium.PNG", ":/imgs/PID_Fast.PNG"})
        QTest::newRow(path) << 0;
}

void TestForm::compiled_in_images()
{
    // Registered before main although the form library is a static archive.
    QVERIFY(!QImage(QTest::currentDataTag()).isNull());
}

void TestForm::style_sheets_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("length");
    // Sheet text and length are both pinned; the length catches edits made to the form and the
    // constant together.
    QTest::newRow("FRM_MW_Morlant") << QString(k_window_sheet) << 1114;
    QTest::newRow("qw_menu_bar") << QString(k_menu_bar_sheet) << 322;
    QTest::newRow("qw_functions_bar") << QString(k_function_bar_sheet) << 301;
    // Same text as qw_functions_bar, so the two bars look the same.
    QTest::newRow("qw_functions_bar_6") << QString(k_function_bar_sheet) << 301;
    QTest::newRow("qfr_header")
        << QString("background-color : qlineargradient(spread:pad, x1:1, y1:1, x2:1, y2:0, "
                   "stop:0.22 rgb(68,135,160), stop:1 rgb(135,187,208))") << -1;
    QTest::newRow("qlb_header") << QString("background-color : transparent;\n"
                                           "font: 75 16pt \"Nimbus Sans L\";\n"
                                           "color: rgb(255, 255, 255);") << -1;
    QTest::newRow("frame_14") << QString("background-color: rgb(231, 231, 227);") << -1;
    QTest::newRow("widget_4") << QString("background-color: rgb(208, 224, 228);") << -1;
    // The four single-colour swatches that sit next to the internal pressure choices.
    QTest::newRow("widget_19") << QString("background-color:red") << -1;
    QTest::newRow("widget") << QString("background-color:yellow") << -1;
    QTest::newRow("widget_20") << QString("background-color:white") << -1;
    QTest::newRow("widget_21") << QString("background-color:black") << -1;
}

void TestForm::style_sheets()
{
    QFETCH(QString, sheet);
    QFETCH(int, length);
    Form form;
    QWidget *widget = form.widget(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(widget->styleSheet(), sheet);
    // Only rows with a length of 0 or more have their length checked.
    if (length >= 0)
        QCOMPARE(widget->styleSheet().size(), length);
}

// First sweep: no widget outside the own list carries a sheet. The window is not among
// form.widgets(), so its own sheet is not counted.
void TestForm::no_other_style_sheets()
{
    const QStringList own = {"qw_menu_bar", "qw_functions_bar", "qw_functions_bar_6",
                             "qfr_header", "qlb_header", "frame_14", "widget_4",
                             "widget_19", "widget", "widget_20", "widget_21"};
    Form form;
    QStringList with_sheet;
    for (QWidget *widget : form.widgets()) {
        if (!widget->styleSheet().isEmpty() && !own.contains(widget->objectName()))
            with_sheet << widget->objectName();
    }
    QCOMPARE(with_sheet, QStringList());

    // The gradient rule of the window sheet matches one widget only.
    QStringList typed;
    for (QWidget *widget : form.widgets()) {
        // The dynamic property exists only where the form set it, so an invalid variant means the
        // widget has none.
        if (widget->property("type").isValid())
            typed << widget->objectName();
    }
    // The one typed widget is widget_9, with the value the window sheet's rule selects.
    QCOMPARE(typed, QStringList{"widget_9"});
    QCOMPARE(form.ui.widget_9->property("type").toString(), QString("cfg_box"));
}

// The expected family and size come from the application font at data time, so the rows pass
// whatever the platform default is.
void TestForm::fonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("point_size");
    QTest::addColumn<bool>("bold");
    const QFont application = QApplication::font();
    for (const char *name : {"label_4", "label_20", "label_31", "ql_code", "label_8", "label_10",
                             "label", "label_5", "label_16", "label_37", "label_15", "label_27",
                             "label_39", "label_30"})
        QTest::newRow(name) << application.family() << application.pointSize() << true;
    // These labels set a family of their own, at the application's point size.
    for (const QString &name : k_title_labels_group)
        QTest::newRow(qPrintable(name)) << "DejaVu Sans" << application.pointSize() << true;
    // The first five limit labels use 8pt and are not bold; ql_lki_limit has no font of its own,
    // which other_widgets_keep_default_font checks.
    for (const char *name : {"ql_pkp_limit", "ql_pki_limit", "ql_pkd_limit", "ql_pkc_limit",
                             "ql_pky_limit"})
        QTest::newRow(name) << application.family() << 8 << false;
}

// WA_SetFont shows the font was set on the widget itself, not inherited from a parent.
void TestForm::fonts()
{
    QFETCH(QString, family);
    QFETCH(int, point_size);
    QFETCH(bool, bold);
    Form form;
    QWidget *widget = form.widget(QTest::currentDataTag());
    QVERIFY(widget);
    QVERIFY(widget->testAttribute(Qt::WA_SetFont));
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pointSize(), point_size);
    QCOMPARE(widget->font().bold(), bold);
    // Weight is compared with the Bold and Normal enum values, so the check works whichever
    // numeric scale the Qt version uses.
    QCOMPARE(int(widget->font().weight()), int(bold ? QFont::Bold : QFont::Normal));
    QVERIFY(!widget->font().italic());
}

// The header's font is checked for family and size only; its weight is not compared here.
void TestForm::header_font()
{
    Form form;
    QLabel *header = form.ui.qlb_header;
    QVERIFY(header->testAttribute(Qt::WA_SetFont));
    QCOMPARE(header->font().family(), QString("Nimbus Sans L"));
    QCOMPARE(header->font().pointSize(), 16);
    QVERIFY(!header->font().italic());
}

// Any named widget with its own font must appear in with_font, which lists the rows of fonts_data
// plus the header.
void TestForm::other_widgets_keep_default_font()
{
    QStringList with_font = {"qlb_header", "ql_pkp_limit", "ql_pki_limit", "ql_pkd_limit",
                             "ql_pkc_limit", "ql_pky_limit", "label_4", "label_20", "label_31",
                             "ql_code", "label_8", "label_10", "label", "label_5"};
    with_font += k_title_labels_bold + k_title_labels_group;
    Form form;
    QStringList unexpected;
    for (QWidget *widget : form.widgets()) {
        if (widget->testAttribute(Qt::WA_SetFont) && !with_font.contains(widget->objectName()))
            unexpected << widget->objectName();
    }
    QCOMPARE(unexpected, QStringList());
    // Stated on its own because the other five limit labels do set a font.
    QVERIFY(!form.ui.ql_lki_limit->testAttribute(Qt::WA_SetFont));
}

// One row per caption_table entry, tagged with the object name.
void TestForm::captions_data()
{
    QTest::addColumn<QString>("text");
    for (auto it = caption_table().cbegin(); it != caption_table().cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.value();
}

// text_of reads the label, button or line-edit text; a name that is none of these reads empty and
// fails.
void TestForm::captions()
{
    QFETCH(QString, text);
    Form form;
    QObject *object = form.object(QTest::currentDataTag());
    QVERIFY(object);
    QCOMPARE(text_of(object), text);
}

// Two picture labels and two line edits must carry no text.
void TestForm::empty_texts_data()
{
    QTest::addColumn<int>("unused");
    for (const char *name : {"label_31", "label_21", "qle_settings_insert_password", "qle_pkp"})
        QTest::newRow(name) << 0;
}

void TestForm::empty_texts()
{
    Form form;
    QObject *object = form.object(QTest::currentDataTag());
    QVERIFY(object);
    QCOMPARE(text_of(object), QString());
}

// Any named widget that shows text must have a caption_table entry. Unnamed helper widgets also
// pass through here, so they must show none either.
void TestForm::uncaptioned_widgets_show_no_text()
{
    Form form;
    QStringList with_text;
    for (QWidget *widget : form.widgets()) {
        if (!text_of(widget).isEmpty() && !caption_table().contains(widget->objectName()))
            with_text << widget->objectName();
    }
    QCOMPARE(with_text, QStringList());
    // Pins the table size, so a caption added to the form must also be added to the table.
    QCOMPARE(caption_table().size(), 99);
}

// ql_pkp_limit is rich text, and its rendered text lacks the leading space that the plain siblings
// carry.
void TestForm::pid_limit_labels_data()
{
    QTest::addColumn<QString>("shown");
    QTest::newRow("ql_pkp_limit") << "[ 0 / 1 ]";
    for (const char *name : {"ql_pki_limit", "ql_pkd_limit", "ql_pkc_limit", "ql_pky_limit"})
        QTest::newRow(name) << " [ 0 / 1 ]";
    QTest::newRow("ql_lki_limit") << " [0 / 0.1]";
}

void TestForm::pid_limit_labels()
{
    QFETCH(QString, shown);
    Form form;
    auto label = qobject_cast<QLabel *>(form.object(QTest::currentDataTag()));
    QVERIFY(label);
    // AutoText decides at display time whether the text is rich, using the same test as
    // mightBeRichText below.
    QCOMPARE(label->textFormat(), Qt::AutoText);
    if (!Qt::mightBeRichText(label->text())) {
        QCOMPARE(label->text(), shown);
        return;
    }
    // Rendering through a text document strips the markup; the <html>… wrapper around "[ 0 / 1 ]"
    // yields just "[ 0 / 1 ]".
    QTextDocument document;
    document.setHtml(label->text());
    QCOMPARE(document.toPlainText(), shown);
}

// Installs the recording translator before the form is built, so every translate call made during
// setupUi is captured.
void TestForm::captions_go_through_translation()
{
    RecordingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    Form form;
    // Removed straight after setup, so no later lookup is recorded and the local translator is no
    // longer installed when it is destroyed.
    QCoreApplication::removeTranslator(&translator);

    QStringList looked_up;
    // Keeps only lookups made under the form's context; other contexts may also look up strings.
    for (int i = 0; i < translator.sources.size(); ++i) {
        if (translator.contexts[i] == "FRM_MW_Morlant")
            looked_up << translator.sources[i];
    }
    // Ninety-nine lookups for ninety-nine captions; an extra or missing translate call changes the
    // count.
    QCOMPARE(looked_up.size(), 99);
    // No empty source string is sent through translation.
    QVERIFY(!looked_up.contains(QString()));

    // Each caption shows the marked text, so it came from translate and was not set directly.
    for (auto it = caption_table().cbegin(); it != caption_table().cend(); ++it)
        QCOMPARE(text_of(form.object(it.key())), "<<" + it.value() + ">>");
    // Window title, the PID edit and the picture label stay empty even with a translator that
    // marks every lookup.
    QCOMPARE(form.window.windowTitle(), QString());
    QCOMPARE(form.ui.qle_pkp->text(), QString());
    QCOMPARE(form.ui.label_31->text(), QString());
    // The style sheet matches this token, so no translation may touch it. It
    // is set as the panel is made: adding the settings page to the stack
    // shows and so polishes it, and a property set after that (as the text
    // step would) no longer changes which style rules apply.
    QVERIFY(!looked_up.contains("cfg_box"));
    QCOMPARE(form.ui.widget_9->property("type").toString(), QString("cfg_box"));
}

// Records everything disabled, hidden or checked, and asserts fixed lists for each, plus empty
// line edits.
void TestForm::state_after_setup()
{
    Form form;
    QStringList disabled;
    QStringList hidden;
    QStringList checked;
    for (QWidget *widget : form.widgets()) {
        // isEnabled() is false also for children of a disabled widget, so the expected list shows
        // that no container is disabled.
        if (!widget->isEnabled())
            disabled << widget->objectName();
        // The page stack keeps the page it does not show hidden.
        if (widget->isHidden() && widget != form.ui.page_2)
            hidden << widget->objectName();
        // Covers push buttons and radio buttons alike; none starts checked.
        auto button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isChecked())
            checked << widget->objectName();
        auto edit = qobject_cast<QLineEdit *>(widget);
        // QVERIFY2 prints the offending widget's name on failure.
        if (edit)
            QVERIFY2(edit->text().isEmpty(), qPrintable(widget->objectName()));
    }
    // Sorted on both sides, so the order of form.widgets() does not matter.
    QStringList expected = {"qpb_parameters", "ql_settings_password",
                            "qle_settings_insert_password", "qpb_settings_save_password"};
    disabled.sort();
    expected.sort();
    QCOMPARE(disabled, expected);
    QCOMPARE(hidden, QStringList());
    QCOMPARE(checked, QStringList());

    // The settings page is the current page; page_2 is the one the stack keeps hidden.
    QCOMPARE(form.ui.qsw_menu_pages->currentIndex(), 0);
    QCOMPARE(form.ui.qsw_menu_pages->currentWidget(), form.ui.page);
    // The serial port list starts with no entries.
    QCOMPARE(form.ui.qcb_serialport->count(), 0);
    QCOMPARE(form.ui.qcb_serialport->currentText(), QString());
    // Placeholder captions shown before any device data arrives.
    QCOMPARE(form.ui.ql_firmware_version->text(), QString("20130000"));
    QCOMPARE(form.ui.ql_code->text(), QString("VQXW"));
    QCOMPARE(form.ui.qlb_header->text(), QString("SETTINGS"));
}

void TestForm::password_is_masked()
{
    Form form;
    QLineEdit *edit = form.ui.qle_settings_insert_password;
    // Password mode replaces each character with a mask character, so six typed characters display
    // as six others.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    edit->setText("s3cret");
    QVERIFY(!edit->displayText().contains("s3cret"));
    QCOMPARE(edit->displayText().size(), 6);
    // The PID edits show plain text.
    QCOMPARE(form.ui.qle_pkp->echoMode(), QLineEdit::Normal);
}

void TestForm::radio_groups_data()
{
    // The tag is the group label and the column holds its buttons.
    QTest::addColumn<QStringList>("buttons");
    for (const auto &group : k_radio_groups)
        QTest::newRow(qPrintable(group.first)) << group.second;
}

// Sets a choice in every other group, then clicks each button of the group under test in turn.
// Only the clicked button may be checked, and the other groups' choices must remain. For example,
// testing "thermal error" first checks qrb_pid_custom, qrb_pow_off_sx and the others, then clicks
// temporaneo and then permanente.
void TestForm::radio_groups()
{
    QFETCH(QStringList, buttons);
    Form form;
    auto radio = [&form](const QString &name) {
        return qobject_cast<QRadioButton *>(form.object(name));
    };

    // Every other group holds a choice that must survive.
    QStringList others;
    for (const auto &group : k_radio_groups) {
        // Whole lists are compared, so only the group under test is skipped.
        if (group.second != buttons) {
            others << group.second.last();
            // click() goes through the normal toggle path, so auto-exclusivity among siblings
            // applies as it would for a user.
            radio(group.second.last())->click();
        }
    }

    for (const QString &chosen : buttons) {
        QVERIFY(radio(chosen));
        radio(chosen)->click();
        for (const QString &name : buttons)
            QCOMPARE(radio(name)->isChecked(), name == chosen);
        for (const QString &name : others)
            QVERIFY2(radio(name)->isChecked(), qPrintable(name));
    }
}

// The whole-window row expects the menu column first, then the settings page, then the parameters
// page.
void TestForm::focus_chain_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("menu column") << "qsw_menu_choice" << k_menu_focus;
    QTest::newRow("settings page") << "page" << k_settings_focus;
    QTest::newRow("parameters page") << "page_2" << k_parameters_focus;
    QTest::newRow("whole window") << "FRM_MW_Morlant"
                                  << k_menu_focus + k_settings_focus + k_parameters_focus;
}

// Walks the focus chain of the whole window once and keeps only the widgets inside the container,
// so each row checks relative order within its container.
void TestForm::focus_chain()
{
    QFETCH(QString, container);
    QFETCH(QStringList, expected);
    Form form;
    QWidget *root = form.widget(container);
    QVERIFY(root);
    QStringList actual;
    for (const QString &name : tab_order(&form.window)) {
        QWidget *widget = form.widget(name);
        // The container counts as inside itself; with the window as root, every widget in the
        // chain is kept.
        if (root == widget || root->isAncestorOf(widget))
            actual << name;
    }
    QCOMPARE(actual, expected);
}

// Creates the QApplication and runs TestForm. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestForm)
#include "test_form.moc"
