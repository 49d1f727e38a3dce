/*
 * Every 5 ms, poll scans the top-level windows for visible QMessageBoxes and hands each new one to
 * close_box. close_box records the box's icon, title, text and parent in m_boxes, then clicks one
 * of its buttons. Tests read that record through boxes, take, wait_for and expect_none. take,
 * clear and expect_none empty it, so each box is reported once. m_closing keeps guarded pointers
 * to boxes already clicked, so a box still visible on the next tick is not clicked again.
 */
#include "ModalBoxCloser.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <utility>

ModalBoxCloser::ModalBoxCloser(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxCloser::poll);
    m_timer.start();
}

ModalBoxCloser::~ModalBoxCloser()
{
    m_timer.stop();
}

QList<ModalBoxCloser::Box> ModalBoxCloser::boxes() const
{
    return m_boxes;
}

QList<ModalBoxCloser::Box> ModalBoxCloser::take()
{
    QList<Box> taken = m_boxes;
    m_boxes.clear();
    return taken;
}

void ModalBoxCloser::clear()
{
    m_boxes.clear();
}

// Clears the leftovers before failing, so a later check does not report the same boxes again.
// qFail records this file and line as the failure location.
bool ModalBoxCloser::expect_none()
{
    if (m_boxes.isEmpty())
        return true;
    QStringList lines;
    for (const Box &box : std::as_const(m_boxes))
        lines << describe(box);
    m_boxes.clear();
    const QByteArray message = "unexpected message box: " + lines.join(QStringLiteral(" | ")).toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    return false;
}

bool ModalBoxCloser::wait_for(int count, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, so the poll timer keeps closing boxes while this waits. A count
    // of 0 or less returns true at once.
    while (m_boxes.size() < count && clock.elapsed() < timeout_ms)
        QTest::qWait(10);
    return m_boxes.size() >= count;
}

QString ModalBoxCloser::describe(const Box &box)
{
    // The array is indexed by the value of QMessageBox::Icon, NoIcon 0 through Question 4; any
    // other value prints as a number. A Warning box titled Save with text Disk full becomes
    // "[warning] Save: Disk full".
    static const char *const icons[] = {"none", "information", "warning", "critical", "question"};
    const int index = int(box.icon);
    const QString icon = (index >= 0 && index <= 4) ? QString::fromLatin1(icons[index]) : QString::number(index);
    return QStringLiteral("[%1] %2: %3").arg(icon, box.title, box.text);
}

void ModalBoxCloser::poll()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->isVisible())
            continue;
        if (m_closing.contains(QPointer<QMessageBox>(box)))
            continue;
        close_box(box);
    }
    // Forget boxes that are gone or hidden, so a reused box is seen again.
    for (int i = m_closing.size() - 1; i >= 0; --i) {
        if (m_closing.at(i).isNull() || !m_closing.at(i)->isVisible())
            m_closing.removeAt(i);
    }
}

void ModalBoxCloser::close_box(QMessageBox *box)
{
    m_boxes.append({box->icon(), box->windowTitle(), box->text(), box->parentWidget()});
    m_closing.append(box);

    // Tries the Ok button first, then the box's default button, then its first button. reject is
    // used only when the box has no buttons at all.
    QAbstractButton *button = box->button(QMessageBox::Ok);
    if (!button)
        button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().constFirst();
    if (button)
        button->click();
    else
        box->reject();
}
