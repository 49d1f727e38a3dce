#ifndef FILEDIALOGANSWERER_H
#define FILEDIALOGANSWERER_H

#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers file dialogs in a test: polls the top-level widgets from a timer
// (which keeps firing inside the dialog's own event loop), records how each
// visible QFileDialog was set up, then either chooses a path and accepts it
// or cancels it. Answers are used up in the order they were queued; a
// dialog that finds no queued answer is cancelled and counted as
// unexpected.
//
//   FileDialogAnswerer answerer;
//   answerer.choose(dir.filePath("valve.xml"));
//   save_button->click();
//   QCOMPARE(answerer.dialogs().size(), 1);
class FileDialogAnswerer : public QObject
{
    Q_OBJECT

public:
    struct Dialog
    {
        QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode file_mode = QFileDialog::AnyFile;
        QFileDialog::ViewMode view_mode = QFileDialog::List;
        QFileDialog::Options options;
        QString default_suffix;
        QStringList name_filters;
        QWidget *parent = nullptr;
        // What the dialog handed back to its caller once answered.
        QStringList selected_files;
    };

    explicit FileDialogAnswerer(QObject *parent = nullptr);
    ~FileDialogAnswerer() override;

    // Queues an answer for the next dialog: choose path (absolute), accept.
    // The name is typed into the dialog's own name field, so a name without
    // a suffix gets the default suffix the dialog carries.
    void choose(const QString &path);
    // Queues an answer for the next dialog: cancel it.
    void cancel();

    QList<Dialog> dialogs() const;
    // Dialogs that appeared with no answer queued (they were cancelled).
    int unexpected() const;
    int pending_answers() const;

private:
    struct Answer
    {
        bool accept = false;
        QString path;
    };

    void poll();
    void answer(QFileDialog *dialog);

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<Dialog> m_dialogs;
    QList<QPointer<QFileDialog>> m_answered;
    int m_unexpected = 0;
};

#endif
