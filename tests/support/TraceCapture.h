#ifndef TRACECAPTURE_H
#define TRACECAPTURE_H

// Collects the trace (qDebug lines) while it lives.
//
//   {
//       TraceCapture trace;
//       link.set_param_ex("PSW", "4321");
//       QVERIFY(!trace.contains("4321"));
//       QVERIFY(trace.lines().contains("\tSerialInterface::set_param_ex( ... )"));
//   }
//
// The constructor installs a Qt message handler; the destructor puts back the
// handler it found. Debug messages are collected, from any thread, as the
// text Qt formats (with the default stream: labels as written, QString values
// quoted), one entry per message. Other message types (info, warning...)
// go on to the previous handler, and so do debug messages when `forward` is
// true. Captures nest: the innermost one collects.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class TraceCapture
{
public:
    explicit TraceCapture(bool forward = false);
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    QStringList lines() const;        // every debug message so far
    QString text() const;             // lines() joined with "\n"
    bool contains(const QString &text) const;  // some line contains the text
    int count(const QString &text) const;      // lines that contain the text
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    bool m_forward;
    QtMessageHandler m_previous_handler;
    TraceCapture *m_previous_capture;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

#endif
