#ifndef TEST_FLOWS_HELPERS_H
#define TEST_FLOWS_HELPERS_H

// Small helpers shared by the read, send, start-up and file tests.

#include "MW_Morlant_test_access.h"
#include "MainWindowFixture.h"
#include "ModalBoxCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace flows_test {

// Firmware numbers around the installation's limits file (position mode
// from 20140915, full feature set from 20150601) and the fixed lki revision.
inline QString old_firmware() { return QStringLiteral("20140101"); }
inline QString position_firmware() { return QStringLiteral("20150101"); }
inline QString full_firmware() { return QStringLiteral("20150601"); }
inline QString at_position_firmware() { return QStringLiteral("20140915"); }
inline QString no_lki_firmware() { return QStringLiteral("20160410"); }
inline QString lki_firmware() { return QStringLiteral("20160411"); }

// "A|B|C" -> {"A", "B", "C"}; the empty text gives the empty list.
inline QStringList wire(const QString &joined)
{
    if (joined.isEmpty())
        return {};
    return joined.split(QLatin1Char('|'));
}

// "NAME=value;NAME=value" onto the simulator.
inline void set_values(RegulatorSimulator &sim, const QString &assignments)
{
    if (assignments.isEmpty())
        return;
    for (const QString &item : assignments.split(QLatin1Char(';'))) {
        const int eq = item.indexOf(QLatin1Char('='));
        sim.set_value(item.left(eq), item.mid(eq + 1));
    }
}

inline QString box_line(const ModalBoxCloser::Box &box)
{
    return ModalBoxCloser::describe(box);
}

inline QStringList box_lines(const QList<ModalBoxCloser::Box> &boxes)
{
    QStringList lines;
    for (const ModalBoxCloser::Box &box : boxes)
        lines << box_line(box);
    return lines;
}

inline QString error_box(const QString &text)
{
    return ModalBoxCloser::describe({QMessageBox::Critical, QStringLiteral("Error"), text});
}

inline QString success_box(const QString &text)
{
    return ModalBoxCloser::describe({QMessageBox::Information, QStringLiteral("Success"), text});
}

// The object name of the checked button among the given ones, or "".
inline QString checked_of(const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *button : buttons) {
        if (button->isChecked())
            return button->objectName();
    }
    return QString();
}

inline QString checked_mode(MW_Morlant &w)
{
    auto &ui = MW_Morlant_test_access::ui(w);
    return checked_of({ui.qrb_mode_press_int, ui.qrb_mode_press_ext, ui.qrb_mode_portata, ui.qrb_mode_posizione});
}

inline QString checked_output(MW_Morlant &w)
{
    auto &ui = MW_Morlant_test_access::ui(w);
    return checked_of({ui.qrb_feedback_0_10_v, ui.qrb_feedback_4_20_mA, ui.qrb_feedback_digitale,
                       ui.qrb_feedback_errori});
}

inline QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces the first occurrence of `from` in a file of the fixture's folder.
inline bool edit_file(MainWindowFixture &f, const QString &name, const QByteArray &from, const QByteArray &to)
{
    QByteArray content = read_file(f.path(name));
    const int at = content.indexOf(from);
    if (at < 0)
        return false;
    content.replace(at, from.size(), to);
    f.write_file(name, content);
    return true;
}

// Types the password and presses "Apply".
inline void apply_password(MW_Morlant &w, const QString &password)
{
    auto &ui = MW_Morlant_test_access::ui(w);
    ui.qle_settings_insert_password->setText(password);
    ui.qpb_settings_apply_password->click();
}

// Notes, for each message box as it shows, its text and the cursor the
// user sees over it: "text | wait", "text | arrow" (the override cursor on
// top), or "text | none".
class Box_cursor_watch : public QObject
{
public:
    Box_cursor_watch() { qApp->installEventFilter(this); }
    ~Box_cursor_watch() override { qApp->removeEventFilter(this); }

    QStringList seen() const { return m_seen; }

    static QString line(const QString &text, const QString &cursor) { return text + QStringLiteral(" | ") + cursor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(watched))
            m_seen << line(box->text(), cursor_name());
        return false;
    }

private:
    static QString cursor_name()
    {
        const QCursor *cursor = QApplication::overrideCursor();
        if (!cursor)
            return QStringLiteral("none");
        switch (cursor->shape()) {
        case Qt::WaitCursor:
            return QStringLiteral("wait");
        case Qt::ArrowCursor:
            return QStringLiteral("arrow");
        default:
            return QStringLiteral("other");
        }
    }

    QStringList m_seen;
};

// Translates the given texts of the main window's own context, as an
// installed translation would; installed for its lifetime.
class Window_translation : public QTranslator
{
public:
    explicit Window_translation(const QHash<QString, QString> &texts) : m_texts(texts)
    {
        QCoreApplication::installTranslator(this);
    }
    ~Window_translation() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) != "MW_Morlant")
            return QString();
        return m_texts.value(QString::fromLatin1(source));
    }

private:
    QHash<QString, QString> m_texts;
};

} // namespace flows_test

#endif
