/*
 * Installs a process-wide Qt message handler that appends debug messages to the newest
 * TraceCapture. Other messages are passed to the replaced handler, and debug messages are too when
 * forward is set. Each constructor remembers the previous capture and handler, and the destructor
 * restores them, so captures must be destroyed in reverse order of creation. g_install_mutex
 * serialises installs, g_current is atomic because messages can arrive on any thread, and m_mutex
 * guards the line list.
 */
#include "TraceCapture.h"

#include <atomic>

namespace {
std::mutex g_install_mutex;
std::atomic<TraceCapture *> g_current{nullptr};
}  // namespace

TraceCapture::TraceCapture(bool forward)
    : m_forward(forward)
{
    std::lock_guard<std::mutex> lock(g_install_mutex);
    m_previous_capture = g_current;
    g_current = this;
    m_previous_handler = qInstallMessageHandler(&TraceCapture::handler);
}

TraceCapture::~TraceCapture()
{
    std::lock_guard<std::mutex> lock(g_install_mutex);
    qInstallMessageHandler(m_previous_handler);
    g_current = m_previous_capture;
}

void TraceCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    TraceCapture *capture = g_current;
    if (!capture)
        return;
    if (type == QtDebugMsg) {
        {
            std::lock_guard<std::mutex> lock(capture->m_mutex);
            capture->m_lines.append(message);
        }
        if (!capture->m_forward)
            return;
    }
    // Qt hands back its default handler when none was installed, never null.
    if (capture->m_previous_handler)
        capture->m_previous_handler(type, context, message);
}

QStringList TraceCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

QString TraceCapture::text() const
{
    return lines().join(QLatin1Char('\n'));
}

bool TraceCapture::contains(const QString &text) const
{
    return count(text) > 0;
}

// Counts lines that contain the text, not occurrences of it: a line holding it twice counts once.
int TraceCapture::count(const QString &text) const
{
    int n = 0;
    for (const QString &line : lines())
        if (line.contains(text))
            ++n;
    return n;
}

void TraceCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
