#ifndef MODALBOXCLOSER_H
#define MODALBOXCLOSER_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// Closes every message box as soon as it shows, so that code which opens
// modal boxes can run unattended in a test, and remembers what each box
// said. Works for boxes with and without a parent and inside nested modal
// loops: it polls the top-level widgets from a timer, which keeps firing
// while a box runs its own event loop.
//
//   ModalBoxCloser closer;              // starts polling at once
//   button->click();                    // boxes open and close meanwhile
//   QCOMPARE(closer.take().size(), 1);  // take() returns and forgets them
//   closer.expect_none();               // fails the test on any leftover
class ModalBoxCloser : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        Box() = default;
        Box(QMessageBox::Icon icon_, const QString &title_, const QString &text_,
            QWidget *parent_ = nullptr)
            : icon(icon_), title(title_), text(text_), parent(parent_)
        {
        }

        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        // The window the box was opened for; null for a box of its own.
        QPointer<QWidget> parent;
    };

    explicit ModalBoxCloser(QObject *parent = nullptr);
    ~ModalBoxCloser() override;

    // Boxes closed so far, oldest first.
    QList<Box> boxes() const;
    // The boxes closed so far; forgets them.
    QList<Box> take();
    void clear();
    // Records a test failure listing every box not yet taken; true when
    // there was none.
    bool expect_none();
    // Spins the event loop until at least count boxes are recorded or
    // timeout_ms passes; true when they came.
    bool wait_for(int count, int timeout_ms = 5000);

    static QString describe(const Box &box);

private:
    void poll();
    void close_box(QMessageBox *box);

    QTimer m_timer;
    QList<Box> m_boxes;
    QList<QPointer<QMessageBox>> m_closing;
};

#endif
