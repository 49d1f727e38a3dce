#ifndef PTYCLIENT_H
#define PTYCLIENT_H

// A bare client of the simulator's port (the slave side of its pty): plain
// POSIX reads and writes, no link code in between.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

class PtyClient
{
public:
    explicit PtyClient(const QString &path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~PtyClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PtyClient(const PtyClient &) = delete;
    PtyClient &operator=(const PtyClient &) = delete;

    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool hung_up() const { return m_hung_up; }

    bool write(const QByteArray &bytes)
    {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Waits up to timeout_ms for bytes and returns what came (empty on time-out).
    QByteArray read_some(int timeout_ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0)
            return QByteArray();
        return read_now();
    }

    // Collects until the bytes end with `suffix` or timeout_ms has passed.
    QByteArray read_until(const QByteArray &suffix, int timeout_ms)
    {
        QByteArray all;
        QElapsedTimer timer;
        timer.start();
        while (!all.endsWith(suffix) && !m_hung_up) {
            const qint64 left = timeout_ms - timer.elapsed();
            if (left <= 0)
                break;
            all += read_some(int(left));
        }
        return all;
    }

    // Collects everything that comes within ms.
    QByteArray read_for(int ms)
    {
        QByteArray all;
        QElapsedTimer timer;
        timer.start();
        while (!m_hung_up) {
            const qint64 left = ms - timer.elapsed();
            if (left <= 0)
                break;
            all += read_some(int(left));
        }
        return all;
    }

private:
    QByteArray read_now()
    {
        QByteArray all;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                all.append(buffer, int(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0 || (got < 0 && errno == EIO))
                m_hung_up = true;
            break;
        }
        return all;
    }

    int m_fd;
    bool m_hung_up = false;
};

#endif
