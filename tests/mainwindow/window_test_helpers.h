#ifndef WINDOW_TEST_HELPERS_H
#define WINDOW_TEST_HELPERS_H

// Small helpers shared by the tests that drive the window's widgets one by
// one: conversions, appliers, scales, range editors and PID gains.

#include "MW_Morlant_test_access.h"
#include "MainWindowFixture.h"
#include "ModalBoxCloser.h"

#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace window_test {

// The two minimum revisions the tests put in place with set_firmware().
const int position_min = 20140915;
const int full_min = 20150601;

// The boxes shown since the last look, one line each; forgets them.
inline QStringList boxes_shown(MainWindowFixture &f)
{
    QStringList lines;
    for (const ModalBoxCloser::Box &box : f.closer().take())
        lines << ModalBoxCloser::describe(box);
    return lines;
}

// The window with no regulator attached; start-up reports only that.
inline MW_Morlant &open_without_device(MainWindowFixture &f)
{
    f.without_ports();
    MW_Morlant &w = f.window();
    for (const ModalBoxCloser::Box &box : f.closer().take()) {
        if (box.text != QLatin1String("No COM Found."))
            QTest::qFail(qPrintable("start-up box: " + ModalBoxCloser::describe(box)),
                         __FILE__, __LINE__);
    }
    return w;
}

// The window with the simulated regulator; start-up shows no box at all.
inline MW_Morlant &open_with_device(MainWindowFixture &f)
{
    MW_Morlant &w = f.window();
    for (const QString &line : boxes_shown(f))
        QTest::qFail(qPrintable("start-up box: " + line), __FILE__, __LINE__);
    return w;
}

// Shows the firmware number and puts the two minimum revisions in place.
inline void set_firmware(MW_Morlant &w, int number)
{
    MW_Morlant_test_access::firmware_position_ver_min(w) = position_min;
    MW_Morlant_test_access::firmware_full_ver_min(w) = full_min;
    MW_Morlant_test_access::ui(w).ql_firmware_version->setText(QString::number(number));
}

inline QRadioButton *radio(MW_Morlant &w, const QString &name)
{
    auto *button = w.findChild<QRadioButton *>(name);
    if (!button)
        QTest::qFail(qPrintable("no radio button " + name), __FILE__, __LINE__);
    return button;
}

// Leaves every radio button of the group unchecked, as the form starts.
inline void uncheck(const QList<QRadioButton *> &group)
{
    for (QRadioButton *button : group) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

inline QList<QRadioButton *> radios(MW_Morlant &w, const QStringList &names)
{
    QList<QRadioButton *> buttons;
    for (const QString &name : names)
        buttons << radio(w, name);
    return buttons;
}

// The digital-feedback row of the output-signal block.
inline QList<QWidget *> digital_row(MW_Morlant &w)
{
    auto &ui = MW_Morlant_test_access::ui(w);
    return {ui.ql_feedback_digital_act_value, ui.ql_feedback_digital_label,
            ui.ql_feedback_digital_inf, ui.ql_feedback_digital_sup, ui.qsh_feedback_digital};
}

// The message of the runtime error that call throws; empty when none.
inline QString error_of(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::runtime_error &e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

// Types the text and ends the entry with Return, as a user does.
inline void enter(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// How an error box with that text reads in boxes_shown().
inline QString error_box(const QString &text)
{
    ModalBoxCloser::Box box;
    box.icon = QMessageBox::Critical;
    box.title = QStringLiteral("Error");
    box.text = text;
    return ModalBoxCloser::describe(box);
}

} // namespace window_test

#endif
