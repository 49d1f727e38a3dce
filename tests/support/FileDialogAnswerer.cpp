/*
 * A repeating timer started here drives poll, which scans the top-level windows for visible
 * QFileDialogs not yet handled and passes each one to answer. answer records the dialog's settings
 * in m_dialogs and takes the front of m_answers, so answers must be queued before the code under
 * test opens its dialogs. m_answered holds guarded pointers to dialogs already handled, so a
 * dialog that is still on screen is not answered twice.
 */
#include "FileDialogAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

FileDialogAnswerer::FileDialogAnswerer(QObject *parent) : QObject(parent)
{
    // Timer events are still delivered inside the dialog's own exec loop, so this fires while the
    // code under test is blocked waiting on the dialog.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &FileDialogAnswerer::poll);
    m_timer.start();
}

FileDialogAnswerer::~FileDialogAnswerer()
{
    m_timer.stop();
}

void FileDialogAnswerer::choose(const QString &path)
{
    m_answers.append({true, path});
}

void FileDialogAnswerer::cancel()
{
    m_answers.append({false, QString()});
}

QList<FileDialogAnswerer::Dialog> FileDialogAnswerer::dialogs() const
{
    return m_dialogs;
}

int FileDialogAnswerer::unexpected() const
{
    return m_unexpected;
}

int FileDialogAnswerer::pending_answers() const
{
    return m_answers.size();
}

void FileDialogAnswerer::poll()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog || !dialog->isVisible())
            continue;
        if (m_answered.contains(QPointer<QFileDialog>(dialog)))
            continue;
        answer(dialog);
    }
    // Walks backwards so removeAt does not shift entries still to be checked. Dropping hidden or
    // destroyed dialogs lets a reused dialog object be answered again when it next shows.
    for (int i = m_answered.size() - 1; i >= 0; --i) {
        if (m_answered.at(i).isNull() || !m_answered.at(i)->isVisible())
            m_answered.removeAt(i);
    }
}

void FileDialogAnswerer::answer(QFileDialog *dialog)
{
    m_answered.append(dialog);

    Dialog seen;
    seen.accept_mode = dialog->acceptMode();
    seen.file_mode = dialog->fileMode();
    seen.view_mode = dialog->viewMode();
    seen.options = dialog->options();
    seen.default_suffix = dialog->defaultSuffix();
    seen.name_filters = dialog->nameFilters();
    seen.parent = dialog->parentWidget();

    // With no answer queued, the dialog is still recorded and then rejected so the test does not
    // hang; the counter lets the test notice it.
    if (m_answers.isEmpty()) {
        ++m_unexpected;
        m_dialogs.append(seen);
        dialog->reject();
        return;
    }

    const Answer next = m_answers.takeFirst();
    if (!next.accept) {
        m_dialogs.append(seen);
        dialog->reject();
        return;
    }

    // As a user would: go to the folder, then type the name. (selectFile
    // leaves a focused name field alone.)
    const QFileInfo chosen(next.path);
    // For /tmp/out/valve.xml the dialog moves to /tmp/out and valve.xml goes into the name field.
    // selectFile with the full path is used only when no child named fileNameEdit exists.
    dialog->setDirectory(chosen.absolutePath());
    if (auto *name_field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name_field->setText(chosen.fileName());
    else
        dialog->selectFile(next.path);
    seen.selected_files = dialog->selectedFiles();
    m_dialogs.append(seen);
    // Accepting through QDialog skips the dialog's own checks (directory
    // navigation, overwrite question), as a user confirming them would.
    static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
}
