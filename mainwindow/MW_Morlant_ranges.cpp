/*
 * Keeps the output and reference zero and span controls in step. Each pair of text edit and slider
 * maps a value in [m_out_min, m_out_max] or [m_ref_min, m_ref_max] to a slider position out of
 * slider_steps. Slider slots write the text. Text slots validate it, move the slider, then put the
 * typed text back over whatever the slider slot wrote. On both sides the maximum is kept from
 * falling below the minimum. The file also drives the digital feedback slider on a fixed 0 to 100
 * scale and copies the device's live analog value into the output bounds.
 */
#include "MW_Morlant.h"

#include "Text_number.h"

#include <QDebug>

#include <cmath>
#include <stdexcept>

namespace {

// Slider positions run from 0 to this many steps across a scale.
const int slider_steps = 10000;

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Texts are read as the device writes them: 32-bit, 0 when not a number.
double number_of(const QString &text)
{
    return double(text_number::to_float(text));
}

// A quotient the slider cannot take (too large, infinite, not a number, as
// on an empty scale) parks it at 0.
int to_position(double whole)
{
    if (!std::isfinite(whole) || whole >= 2147483648.0 || whole < -2147483648.0)
        return 0;
    return int(whole);
}

// Maps a value onto the slider scale: 2.5 on 0 to 10 gives 2.5 * 10000 / 10 = 2500. When lo equals
// hi the division by zero yields a non-finite result, which to_position turns into 0.
double quotient(double value, double lo, double hi)
{
    return (value - lo) * slider_steps / (hi - lo);
}

// Truncates toward zero, so a quotient of 2499.96 gives 2499; the output span text slot uses
// rounded_position_of instead.
int position_of(double value, double lo, double hi)
{
    return to_position(std::trunc(quotient(value, lo, hi)));
}

int rounded_position_of(double value, double lo, double hi)
{
    return to_position(std::round(quotient(value, lo, hi)));
}

// This is the inverse of quotient: position 2500 on 0 to 10 gives 0 + 0.25 * 10, shown as "2.5".
QString value_of(int position, double lo, double hi)
{
    return number(lo + (double(position) / slider_steps) * (hi - lo));
}

std::runtime_error error(const QString &message)
{
    return std::runtime_error(message.toLatin1().toStdString());
}

} // namespace

// Dragging the zero past the span pushes the span slider up to the same position, so the maximum
// is not left below the minimum.
void MW_Morlant::s_zero_out_slider_changed(int position)
{
    m_ui.qle_out_min->setText(value_of(position, m_out_min, m_out_max));
    if (position > m_ui.qsh_out_max->value())
        m_ui.qsh_out_max->setValue(position);
}

void MW_Morlant::s_span_out_slider_changed(int position)
{
    // The maximum never rests below the minimum: spring back, and let the
    // re-entered call write the text.
    if (m_ui.qsh_out_min->value() > position) {
        m_ui.qsh_out_max->setValue(m_ui.qsh_out_min->value());
        return;
    }
    m_ui.qle_out_max->setText(value_of(position, m_out_min, m_out_max));
}

void MW_Morlant::s_zero_ref_slider_changed(int position)
{
    m_ui.qle_reference_min->setText(value_of(position, m_ref_min, m_ref_max));
    if (position > m_ui.qsh_reference_max->value())
        m_ui.qsh_reference_max->setValue(position);
}

void MW_Morlant::s_span_ref_slider_changed(int position)
{
    if (m_ui.qsh_reference_min->value() > position) {
        m_ui.qsh_reference_max->setValue(m_ui.qsh_reference_min->value());
        return;
    }
    m_ui.qle_reference_max->setText(value_of(position, m_ref_min, m_ref_max));
}

// Accepts values from m_out_min - 1.1 * m_out_max up to 1.1 * m_out_max, so -11 to 11 on a 0 to 10
// scale, which may lie outside the slider's scale. A rejected text is replaced by the value at the
// slider's current position.
void MW_Morlant::s_zero_out_text_value_changed()
{
    const QString typed = m_ui.qle_out_min->text();
    const double value = number_of(typed);
    const double lower = double(m_out_min) - 1.1 * double(m_out_max);
    const double upper = 1.1 * double(m_out_max);
    if (!text_number::within(value, lower, upper)) {
        m_ui.qle_out_min->setText(value_of(m_ui.qsh_out_min->value(), m_out_min, m_out_max));
        return;
    }
    // Moving the slider may rewrite the text through the slider slot, so the typed text is put
    // back; a zero above the current maximum also becomes the maximum text.
    m_ui.qsh_out_min->setValue(position_of(value, m_out_min, m_out_max));
    m_ui.qle_out_min->setText(typed);
    if (value > number_of(m_ui.qle_out_max->text()))
        m_ui.qle_out_max->setText(typed);
}

// The lower bound is the current minimum text, so a maximum below the minimum is rejected and
// reverted.
void MW_Morlant::s_span_out_text_value_changed()
{
    const QString typed = m_ui.qle_out_max->text();
    const double value = number_of(typed);
    const double lower = number_of(m_ui.qle_out_min->text());
    const double upper = 1.1 * double(m_out_max);
    if (!text_number::within(value, lower, upper)) {
        m_ui.qle_out_max->setText(value_of(m_ui.qsh_out_max->value(), m_out_min, m_out_max));
        return;
    }
    m_ui.qsh_out_max->setValue(rounded_position_of(value, m_out_min, m_out_max));
    m_ui.qle_out_max->setText(typed);
}

void MW_Morlant::s_zero_ref_text_value_changed()
{
    const QString typed = m_ui.qle_reference_min->text();
    const double value = number_of(typed);
    // Reference values must stay inside the reference scale itself, unlike the widened output
    // bounds.
    if (!text_number::within(value, double(m_ref_min), double(m_ref_max))) {
        m_ui.qle_reference_min->setText(
            value_of(m_ui.qsh_reference_min->value(), m_ref_min, m_ref_max));
        return;
    }
    m_ui.qsh_reference_min->setValue(position_of(value, m_ref_min, m_ref_max));
    m_ui.qle_reference_min->setText(typed);
    if (value > number_of(m_ui.qle_reference_max->text()))
        m_ui.qle_reference_max->setText(typed);
}

void MW_Morlant::s_span_ref_text_value_changed()
{
    const QString typed = m_ui.qle_reference_max->text();
    const double value = number_of(typed);
    const double lower = number_of(m_ui.qle_reference_min->text());
    if (!text_number::within(value, lower, double(m_ref_max))) {
        m_ui.qle_reference_max->setText(
            value_of(m_ui.qsh_reference_max->value(), m_ref_min, m_ref_max));
        return;
    }
    m_ui.qsh_reference_max->setValue(position_of(value, m_ref_min, m_ref_max));
    m_ui.qle_reference_max->setText(typed);
}

void MW_Morlant::change_setting_out(const QString &zero, const QString &span)
{
    qDebug() << "MW_Morlant::change_setting_out(QString zero, QString span)";
    qDebug() << "m_out_max:" << m_out_max;
    qDebug() << "m_out_min:" << m_out_min;
    qDebug() << "zero:" << zero;
    qDebug() << "span:" << span;

    // The slider slots rewrite the edits; the texts passed in win.
    m_ui.qle_out_min->setText(zero);
    // On a 0 to 10 scale, zero "2" and span "6" put the minimum slider at 2000 and the maximum
    // text at "8", with its slider at 8000.
    m_ui.qsh_out_min->setValue(position_of(number_of(zero), m_out_min, m_out_max));
    m_ui.qle_out_min->setText(zero);

    // The maximum is zero plus span, formatted again rather than read back from the slider.
    const double maximum = number_of(zero) + number_of(span);
    m_ui.qle_out_max->setText(number(maximum));
    m_ui.qsh_out_max->setValue(position_of(maximum, m_out_min, m_out_max));
    m_ui.qle_out_max->setText(number(maximum));
}

void MW_Morlant::set_reference_zero_span(const QString &zero, const QString &span)
{
    m_ui.qle_reference_min->setText(zero);
    m_ui.qsh_reference_min->setValue(position_of(number_of(zero), m_ref_min, m_ref_max));
    m_ui.qle_reference_min->setText(zero);

    const QString maximum = number(number_of(zero) + number_of(span));
    m_ui.qle_reference_max->setText(maximum);
    m_ui.qsh_reference_max->setValue(position_of(number_of(maximum), m_ref_min, m_ref_max));
    m_ui.qle_reference_max->setText(maximum);
}

// The span is the maximum text minus the minimum text, so "8" and "2" give "6".
QString MW_Morlant::get_span_out_value()
{
    return number(number_of(m_ui.qle_out_max->text()) - number_of(m_ui.qle_out_min->text()));
}

QString MW_Morlant::get_span_ref_value()
{
    return number(number_of(m_ui.qle_reference_max->text())
                  - number_of(m_ui.qle_reference_min->text()));
}

// The value is a percentage: "50" gives 50 * 10000 / 100 = 5000.
void MW_Morlant::set_feedback_digital_value(const QString &value)
{
    // Rounded, not truncated: many two-decimal values lie just below their
    // decimal as 32-bit floats, and would come back one step lower.
    m_ui.qsh_feedback_digital->setValue(
        to_position(std::round(number_of(value) * slider_steps / 100)));
    // The slider signals only when it moves; the label must follow anyway.
    s_feedback_digital_slider_changed(m_ui.qsh_feedback_digital->value());
}

void MW_Morlant::s_feedback_digital_slider_changed(int position)
{
    // Converts back to percent: 5000 / 10000 * 100 shows "50".
    m_ui.ql_feedback_digital_act_value->setText(
        number(double(position) / slider_steps * 100));
}

// Shows the digital row only when the digital feedback radio sent the signal, and its slider can
// move only above access level 0. Any other sender hides the row and locks the slider.
void MW_Morlant::s_change_feedback()
{
    QWidget *const digital_row[] = {m_ui.ql_feedback_digital_act_value,
                                    m_ui.ql_feedback_digital_label,
                                    m_ui.ql_feedback_digital_inf,
                                    m_ui.ql_feedback_digital_sup,
                                    m_ui.qsh_feedback_digital};
    if (sender() == m_ui.qrb_feedback_digitale) {
        for (QWidget *widget : digital_row)
            widget->show();
        m_ui.qsh_feedback_digital->setEnabled(m_access_level > 0);
        return;
    }
    m_ui.qsh_feedback_digital->setEnabled(false);
    for (QWidget *widget : digital_row)
        widget->hide();
}

// Reads the device's analog output and checks it against the same bounds as the output zero text.
// The pressed button decides whether it goes into the minimum or maximum edit, and that edit's
// slot then moves its slider. The maximum slot still rejects a reading below the current minimum.
// Errors from the read or the bounds are shown, and nothing changes.
void MW_Morlant::s_read_act_analog_value()
{
    try {
        const QString reading = m_serial_interface.get_command_ex(
            m_serial_interface.m_commands.analog_out);
        const double value = number_of(reading);
        // Written so that a value or bound that is not a number fails.
        if (!(value <= 1.1 * double(m_out_max)))
            throw error(QStringLiteral("Error on analog value: ") + reading
                        + QStringLiteral(" > max output "));
        if (!(value >= double(m_out_min) - 1.1 * double(m_out_max)))
            throw error(QStringLiteral("Error on analog value: ") + reading
                        + QStringLiteral(" < min output "));
        qDebug().noquote() << "MW_Morlant::s_read_act_analog_value() " << reading;

        if (sender() == m_ui.qpb_settings_reg_value_min) {
            m_ui.qle_out_min->setText(reading);
            s_zero_out_text_value_changed();
        } else if (sender() == m_ui.qpb_settings_reg_value_max) {
            m_ui.qle_out_max->setText(reading);
            s_span_out_text_value_changed();
        }
    } catch (const std::exception &e) {
        show_error_message(QString::fromLatin1(e.what()));
    }
}
