/*
 * Simulates a VQxK regulator on a pseudo-terminal so the configuration tool can run without
 * hardware. start opens the pty and launches a serving thread; that thread reads what the host
 * writes to the slave side, echoes each byte, cuts the input into command lines and answers them
 * from a map of parameter values. Every outgoing piece is queued with a due time, and flush writes
 * it once that time is reached. Setters, getters and the serving thread share values, fault rules,
 * logs and counters under one mutex, while the output queue and line state belong to the serving
 * thread alone.
 */
#include "RegulatorSimulator.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// Appended to every generated reply unless the NoEndMarker fault applies; raw replies get nothing
// appended.
const QByteArray end_marker("READY\n\r");
// Sent for unknown commands, for a READ of an unknown name, for a SET of the serial or hardware
// revision, and under RefuseCommand.
const QByteArray refusal("WRONG COMMAND\n");
const QString serial_name = QStringLiteral("SERIAL");
const QString hw_name = QStringLiteral("REV HW");
const QString password_name = QStringLiteral("PSW");

qint64 now_ns()
{
    // The steady clock gives log times, write stamps and due times one monotonic scale, so they
    // can be compared directly.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One consistent regulator: internal pressure on a 0/10 bar sensor, set
// point and output 4/20 mA, the whole range on both scales, gains within the
// limits of their mode.
QMap<QString, QString> default_values()
{
    return {
        {QStringLiteral("PKP"), QStringLiteral("1.5")},
        {QStringLiteral("PKI"), QStringLiteral("0.5")},
        {QStringLiteral("PKD"), QStringLiteral("0.1")},
        {QStringLiteral("PKC"), QStringLiteral("1")},
        {QStringLiteral("LKP"), QStringLiteral("2.5")},
        {QStringLiteral("LKA"), QStringLiteral("0.8")},
        {QStringLiteral("LKV"), QStringLiteral("0.2")},
        {QStringLiteral("LKC"), QStringLiteral("1")},
        {QStringLiteral("LKY"), QStringLiteral("0.5")},
        {QStringLiteral("LKI"), QStringLiteral("0.05")},
        {QStringLiteral("ANALOG OUT"), QStringLiteral("5")},
        {QStringLiteral("BANDA"), QStringLiteral("1")},
        {QStringLiteral("ZERO OUT"), QStringLiteral("0")},
        {QStringLiteral("SPAN OUT"), QStringLiteral("10")},
        {QStringLiteral("ZERO REF"), QStringLiteral("4")},
        {QStringLiteral("SPAN REF"), QStringLiteral("16")},
        {QStringLiteral("POWER OFF"), QStringLiteral("ZERO")},
        {QStringLiteral("TERMICO"), QStringLiteral("PERMANENTE")},
        {QStringLiteral("GRANDEZZA FEEDBACK"), QStringLiteral("PRESSIONE")},
        {QStringLiteral("RIFERIMENTO"), QStringLiteral("4_20")},
        {QStringLiteral("FEEDBACK"), QStringLiteral("4_20")},
        {QStringLiteral("RANGE ERRORE"), QStringLiteral("1")},
        {QStringLiteral("FEEDBACK_ESTERNO"), QStringLiteral("0_10")},
        {QStringLiteral("MODE"), QStringLiteral("PRESSIONE_INTERNO")},
        {QStringLiteral("SENSORE_INTERNO"), QStringLiteral("0_10")},
        {serial_name, QStringLiteral("VQ0001234")},
        {hw_name, QStringLiteral("HW2")},
        {password_name, QStringLiteral("1234")},
    };
}

// When one of these tokens is sent with SET FEEDBACK, it is stored under GRANDEZZA FEEDBACK
// instead of FEEDBACK.
const QStringList &feedback_quantities()
{
    static const QStringList tokens = {QStringLiteral("ANGOLO"), QStringLiteral("POSIZIONE"),
                                       QStringLiteral("PRESSIONE"), QStringLiteral("ERRORI"),
                                       QStringLiteral("ERRORE POSIZIONE")};
    return tokens;
}

QString default_datalogger()
{
    // The body of the DATALOGGER reply until set_datalogger replaces it; the end marker is added
    // after it.
    return QStringLiteral(
        "VQxK DATALOGGER\n"
        "#0001 T=25.1C P=2.503bar OUT=5.01V ERR=0\n"
        "#0002 T=25.3C P=2.498bar OUT=4.99V ERR=0\n"
        "#0003 T=31.7C P=0.000bar OUT=0.00V ERR=THERMAL\n"
        "#0004 T=26.0C P=2.501bar OUT=5.00V ERR=0\n");
}

}  // namespace

struct RegulatorSimulator::Impl
{
    using Fault = RegulatorSimulator::Fault;

    // ---- shared state, guarded by mutex
    mutable std::mutex mutex;
    // READ and SET act on this map. It also holds serial, hardware revision and PSW, which READ
    // returns; SET may change only PSW among them.
    QMap<QString, QString> values = default_values();
    QString firmware = QStringLiteral("20160411");
    QString datalogger = default_datalogger();
    // Time added after a line's last byte is received before its reply is ready.
    int delay_ms = 2;
    QList<QPair<QString, Fault>> faults;  // key (empty = every command), fault
    // Keyed by the exact command line; the bytes go out as they are, overriding every other reply
    // rule.
    QHash<QString, QByteArray> raw_replies;
    // Used only by the SplitReply fault: how many pieces, and the pause between them.
    int split_pieces = 3;
    int split_pause_ms = 400;
    QStringList log;
    QList<qint64> log_times;
    QList<RegulatorSimulator::Write> writes;
    // Zero means no line pacing: received bytes count as done on arrival, and output is due at
    // once.
    int baud = 0;
    // Zero means replies are not cut into chunks.
    int chunk_bytes = 0;
    int chunk_latency_ms = 0;
    QString slave_path;

    // Atomic, yet the getters read these under the mutex, so that they agree with writes.
    std::atomic<qint64> first_rx{0};
    std::atomic<qint64> last_tx{0};
    std::atomic<qint64> count_rx{0};
    std::atomic<qint64> count_tx{0};
    std::atomic<bool> running{false};
    std::atomic<bool> hung{false};
    std::atomic<bool> stop_flag{false};
    // Read only when serve begins.
    std::atomic<bool> realtime{true};

    // ---- owned by start()/stop() and the serving thread
    int master = -1;
    int slave = -1;  // kept open so that the link may close and reopen
    // stop writes one byte into wake[1], so that a ppoll waiting without a timeout returns.
    int wake[2] = {-1, -1};
    std::thread thread;

    // ---- serving thread only
    struct Out
    {
        // Steady-clock nanoseconds at which the bytes may be written.
        qint64 due;
        QByteArray bytes;
        // When due, this entry closes the line instead of writing.
        bool hangup;
    };
    // push keeps this in due order, so flush only ever has to look at the front.
    std::deque<Out> out;
    QByteArray line;
    // A '\n' was seen; whether the line ends is decided by the next byte.
    bool after_newline = false;
    // When the simulated receiver and transmitter finish their last byte; these drive line pacing.
    qint64 rx_free = 0;
    qint64 tx_free = 0;
    qint64 last_due = 0;

    Fault fault_for(const QString &line_text, const QString &parameter) const
    {
        // A rule naming the whole line or the parameter wins at its first match; otherwise the
        // every-command rule applies. With rules {"" Silent, "READ PKP" RefuseCommand}, READ PKP
        // is refused and READ PKI gets no answer.
        Fault global = Fault::None;
        for (const auto &rule : faults) {
            if (rule.first.isEmpty())
                global = rule.second;
            else if (rule.first == line_text || (!parameter.isEmpty() && rule.first == parameter))
                return rule.second;
        }
        return global;
    }

    bool silent_for_every_command() const
    {
        // set_fault keeps at most one rule per key, so the first empty-key rule is the only one.
        for (const auto &rule : faults)
            if (rule.first.isEmpty())
                return rule.second == Fault::Silent;
        return false;
    }

    // The longest stored name that `rest` starts with, followed by a blank or
    // the end of the text.
    QString set_name(const QString &rest) const
    {
        QString best;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            const QString &name = it.key();
            // Only longer names are tried, so the longest match wins.
            if (name.size() <= best.size())
                continue;
            // "BANDA 2" gives BANDA. "FEEDBACK_ESTERNO 0_10" does not match FEEDBACK, because '_'
            // rather than a blank follows it.
            if (rest == name || rest.startsWith(name + QLatin1Char(' ')))
                best = name;
        }
        return best;
    }

    // "FEEDBACK" carries two things: the output signal kind, and, sent with
    // a quantity token, the quantity the regulator keeps apart and answers
    // to "GRANDEZZA FEEDBACK". The kind stays what it was.
    static QString stored_name(const QString &parameter, const QString &value)
    {
        if (parameter == QLatin1String("FEEDBACK") && feedback_quantities().contains(value))
            return QStringLiteral("GRANDEZZA FEEDBACK");
        return parameter;
    }

    void push(qint64 due, const QByteArray &bytes, bool hangup = false)
    {
        // A later entry never falls due before an earlier one. An echo due at 8 ms, queued after a
        // reply due at 10 ms, goes out at 10 ms.
        due = std::max(due, last_due);
        last_due = due;
        out.push_back(Out{due, bytes, hangup});
    }

    // Hands bytes to the line once they are ready at `ready`.
    void send(const QByteArray &bytes, qint64 ready, bool reply, qint64 byte_ns, int chunk,
              qint64 latency_ns)
    {
        if (bytes.isEmpty())
            return;
        // Echoes, and replies without chunking, are queued whole when no pacing applies.
        if (byte_ns == 0 && (!reply || chunk <= 0)) {
            push(ready, bytes);
            return;
        }
        const qint64 start = std::max(ready, tx_free);
        // The transmitter is busy for the whole block; at 9600 baud, a 10-byte reply occupies it
        // for about 10.4 ms.
        tx_free = start + byte_ns * bytes.size();
        if (!reply || chunk <= 0) {
            push(tx_free, bytes);
            return;
        }
        int k = 1;
        for (int offset = 0; offset < bytes.size(); offset += chunk, ++k) {
            const QByteArray piece = bytes.mid(offset, chunk);
            const qint64 crossed = start + byte_ns * (offset + piece.size());
            // Each piece is due once its last byte has crossed the line, and not before k
            // latencies after ready. With chunk 8, latency 5 ms and no pacing, a 20-byte reply
            // goes out as 8, 8 and 4 bytes at ready+5, +10 and +15 ms.
            push(std::max(crossed, ready + k * latency_ns), piece);
        }
    }

    // `read_at`: when the byte that ended the line was read; `done`: when it
    // counts as received (later with pacing).
    void on_line(qint64 read_at, qint64 done, qint64 byte_ns, int chunk, qint64 latency_ns)
    {
        // A blank line, such as the empty one left after "\r\r", gets no log entry and no reply.
        if (line.isEmpty())
            return;
        const QString text = QString::fromLatin1(line);
        line.clear();

        QList<QByteArray> pieces;
        bool hangup = false;
        qint64 ready = done;
        int pause_ms = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Logged before faults are applied, so silent and refused commands still appear in the
            // log.
            log.append(text);
            log_times.append(read_at);

            QString parameter;
            const bool is_read = text.startsWith(QLatin1String("READ "));
            const bool is_set = text.startsWith(QLatin1String("SET "));
            if (is_read)
                parameter = text.mid(5);
            else if (is_set)
                parameter = set_name(text.mid(4));

            const Fault fault = fault_for(text, parameter);
            // No reply at all; the echo was queued already, unless every command is silent.
            if (fault == Fault::Silent)
                return;
            ready = done + qint64(delay_ms) * 1000000;
            QByteArray reply;
            // Entries queued before the hang-up entry are still written before the line closes.
            if (fault == Fault::HangUp) {
                hangup = true;
            } else if (raw_replies.contains(text)) {
                reply = raw_replies.value(text);
            } else {
                if (fault == Fault::RefuseCommand) {
                    reply = refusal;
                } else if (text == QLatin1String("REV FIRMWARE")) {
                    reply = "VQxK FW " + firmware.toLatin1();
                } else if (text == QLatin1String("DATALOGGER")) {
                    reply = datalogger.toLatin1();
                } else if (text == QLatin1String("BOOTLOADER")) {
                    reply = "BOOTLOADER";
                } else if (is_read && values.contains(parameter)) {
                    const QString value =
                        fault == Fault::UnknownToken ? QStringLiteral("BOGUS") : values.value(parameter);
                    reply = parameter.toLatin1() + '=' + value.toLatin1() + '\n';
                } else if (is_set && !parameter.isEmpty() && parameter != serial_name
                           && parameter != hw_name) {
                    // The value is what follows the name and one blank; "SET PKP" alone stores an
                    // empty value.
                    const QString value = text.mid(4 + parameter.size() + 1);
                    values[stored_name(parameter, value)] = value;
                    reply = "OK\n";
                } else {
                    reply = refusal;
                }
                if (fault == Fault::NulInReply)
                    reply.append('\0');
                if (fault != Fault::NoEndMarker)
                    reply.append(end_marker);
            }
            if (!hangup && fault == Fault::SplitReply) {
                // The piece count is clamped between 1 and the reply size. A 10-byte reply in 3
                // pieces splits as 3, 3 and 4 bytes, the last piece taking the remainder.
                const int n = std::max(1, std::min(split_pieces, int(reply.size())));
                int offset = 0;
                for (int i = 0; i < n; ++i) {
                    const int size = (int(reply.size()) - offset) / (n - i);
                    pieces.append(reply.mid(offset, size));
                    offset += size;
                }
                pause_ms = split_pause_ms;
            } else if (!hangup) {
                pieces.append(reply);
            }
        }

        if (hangup) {
            push(ready, QByteArray(), true);
            return;
        }
        for (int i = 0; i < pieces.size(); ++i)
            send(pieces.at(i), ready + qint64(i) * pause_ms * 1000000, true, byte_ns, chunk, latency_ns);
    }

    void on_bytes(const char *data, qsizetype size, qint64 arrival)
    {
        int baud_now, chunk, latency_ms;
        bool silent;
        {
            std::lock_guard<std::mutex> lock(mutex);
            baud_now = baud;
            chunk = chunk_bytes;
            latency_ms = chunk_latency_ms;
            // Settings are copied once per read batch, so a change takes effect at the next batch.
            silent = silent_for_every_command();
        }
        // Ten bits per byte, start and stop bits included; 9600 baud gives 1041666 ns per byte.
        const qint64 byte_ns = baud_now > 0 ? qint64(10) * 1000000000 / baud_now : 0;
        const qint64 latency_ns = qint64(latency_ms) * 1000000;

        {
            std::lock_guard<std::mutex> lock(mutex);
            // Time of the first byte since start or clear_log.
            if (first_rx == 0)
                first_rx = arrival;
            count_rx += size;
        }

        for (qsizetype i = 0; i < size; ++i) {
            const char byte = data[i];
            // With pacing, bytes arriving together are received one after another: three bytes at
            // t, at 9600 baud, are done at t+1.04, t+2.08 and t+3.12 ms.
            const qint64 done = std::max(arrival, rx_free) + byte_ns;
            rx_free = done;
            if (!silent)
                send(QByteArray(1, byte), done, false, byte_ns, chunk, latency_ns);

            // '\r' ends a line at once. '\n' ends it only when the next byte arrives: another
            // '\n', a '\r', or any other byte, which then starts the next line. So "READ PKP\n"
            // alone waits for more input.
            if (byte == '\n') {
                if (after_newline)
                    on_line(arrival, done, byte_ns, chunk, latency_ns);
                after_newline = true;
                continue;
            }
            if (byte == '\r') {
                after_newline = false;
                on_line(arrival, done, byte_ns, chunk, latency_ns);
                continue;
            }
            if (after_newline) {
                after_newline = false;
                on_line(arrival, done, byte_ns, chunk, latency_ns);
            }
            line.append(byte);
        }
    }

    void hang_up()
    {
        // The flags first: whoever sees the hang-up sees them set.
        hung = true;
        running = false;
        ::close(master);
        master = -1;
        ::close(slave);
        slave = -1;
    }

    // Writes what is due; returns false when the line was hung up.
    bool flush(bool &blocked)
    {
        blocked = false;
        // Only entries already due are written; the queue's order makes the front the earliest.
        while (!out.empty() && out.front().due <= now_ns()) {
            Out &o = out.front();
            if (o.hangup) {
                // A hang-up discards everything still queued.
                out.clear();
                hang_up();
                return false;
            }
            // Under the lock, so that clear_log() cannot fall between the
            // write and the counting of what it wrote. Stamped before the
            // write: no reader can have the bytes earlier, however late this
            // thread runs again.
            std::unique_lock<std::mutex> lock(mutex);
            const qint64 at = now_ns();
            const ssize_t written = ::write(master, o.bytes.constData(), size_t(o.bytes.size()));
            if (written > 0) {
                count_tx += written;
                last_tx = at;
                // Keeps both the due and the actual time, so the lateness of each write can be
                // measured.
                writes.append({o.due, at, o.bytes.left(int(written))});
            }
            lock.unlock();
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                // The master is non-blocking; a full pty buffer leaves the entry queued, and serve
                // retries after 1 ms.
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    blocked = true;
                    return true;
                }
                out.pop_front();  // the line is gone: drop what cannot be sent
                continue;
            }
            // After a partial write, the rest stays at the front for the next pass.
            o.bytes.remove(0, int(written));
            if (o.bytes.isEmpty())
                out.pop_front();
        }
        return true;
    }

    void serve()
    {
        // A regulator answers whatever the host is doing: where allowed, the
        // serving thread runs at the lowest real-time priority, so that a
        // busy machine does not delay an echo past the link's 10 ms wait.
        // It never spins. Without the permission it runs as a normal thread.
        if (realtime) {
            sched_param param{};
            param.sched_priority = sched_get_priority_min(SCHED_FIFO);
            // This needs permission; a failure is ignored, and the thread runs normally.
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        }
        // Timer slack of 1 ns, so ppoll wakes close to the due times.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        char buffer[4096];
        while (!stop_flag) {
            bool blocked = false;
            // false means the line was hung up: the thread ends, and start can later serve on a
            // new pty.
            if (!flush(blocked))
                return;

            // No POLLOUT: should the tty call itself writable while the write
            // still fails, poll would return at once, again and again, and a
            // real-time thread would spin. A full queue is looked at again
            // after a plain 1 ms wait instead.
            pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
            timespec ts{};
            timespec *timeout = nullptr;
            // Blocked output is retried after 1 ms, pending output wakes at the front's due time,
            // and with nothing queued ppoll waits for input or the wake pipe alone.
            if (blocked) {
                ts.tv_nsec = 1000000;
                timeout = &ts;
            } else if (!out.empty()) {
                const qint64 wait = std::max<qint64>(0, out.front().due - now_ns());
                ts.tv_sec = wait / 1000000000;
                ts.tv_nsec = wait % 1000000000;
                timeout = &ts;
            }
            const int ready = ::ppoll(fds, 2, timeout, nullptr);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents & POLLIN) {
                char drain[64];
                // The pipe is emptied, so the next ppoll does not return at once for the same
                // byte.
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
            }
            if (fds[0].revents & POLLIN) {
                const ssize_t got = ::read(master, buffer, sizeof buffer);
                if (got > 0) {
                    on_bytes(buffer, got, now_ns());
                    // Going straight back to flush sends the echoes just queued without another
                    // wait.
                    continue;
                }
            }
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // Not expected while the simulator holds the slave side open;
                // do not spin.
                timespec pause{0, 5000000};
                nanosleep(&pause, nullptr);
            }
        }
    }

    void close_all()
    {
        // Each descriptor is set to -1, so a second call closes nothing twice.
        for (int *fd : {&master, &slave, &wake[0], &wake[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
};

RegulatorSimulator::RegulatorSimulator()
    : d(new Impl)
{
}

RegulatorSimulator::~RegulatorSimulator()
{
    // Joins the serving thread before Impl is destroyed; the thread uses d through this.
    stop();
}

bool RegulatorSimulator::start()
{
    if (d->thread.joinable()) {
        // Still serving: nothing to do.
        if (d->running)
            return true;
        // A hung-up line leaves a finished but joinable thread, which stop joins before a new pty
        // is opened.
        stop();  // the line was hung up: serve again on a new pty
    }

    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    for (int fd : {master, slave}) {
        termios settings{};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd, TCSANOW, &settings);
        }
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    char name[128];
    // ptsname_r gives the slave's device path, which the host opens.
    if (::ptsname_r(master, name, sizeof name) != 0 || ::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(master);
        ::close(slave);
        return false;
    }

    d->master = master;
    d->slave = slave;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->slave_path = QString::fromLocal8Bit(name);
    }
    // Serving-thread state is reset before the thread starts, so no lock is needed; rx_free and
    // tx_free at 0 make the first byte use its arrival time.
    d->out.clear();
    d->line.clear();
    d->after_newline = false;
    d->rx_free = d->tx_free = d->last_due = 0;
    d->stop_flag = false;
    d->hung = false;
    d->running = true;
    d->thread = std::thread([this] { d->serve(); });
    return true;
}

void RegulatorSimulator::stop()
{
    if (d->thread.joinable()) {
        d->stop_flag = true;
        const char byte = 0;
        // Wakes a ppoll that may be waiting without a timeout, so stop_flag is seen and join
        // returns.
        if (::write(d->wake[1], &byte, 1) < 0) {
            // the pipe is non-blocking and nearly empty: nothing to do
        }
        d->thread.join();
    }
    // Closing happens after join, so the thread never uses a closed descriptor; after a hang-up
    // only the pipe is still open.
    d->close_all();
    d->running = false;
}

bool RegulatorSimulator::is_running() const
{
    return d->running;
}

bool RegulatorSimulator::hung_up() const
{
    return d->hung;
}

QString RegulatorSimulator::slave_path() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->slave_path;
}

void RegulatorSimulator::set_firmware(const QString &number)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->firmware = number;
}

QString RegulatorSimulator::firmware() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->firmware;
}

void RegulatorSimulator::set_serial(const QString &serial)
{
    // Kept in the value map, so READ SERIAL answers with it.
    set_value(serial_name, serial);
}

QString RegulatorSimulator::serial() const
{
    return value(serial_name);
}

void RegulatorSimulator::set_hw_revision(const QString &revision)
{
    set_value(hw_name, revision);
}

QString RegulatorSimulator::hw_revision() const
{
    return value(hw_name);
}

void RegulatorSimulator::set_password(const QString &password)
{
    set_value(password_name, password);
}

QString RegulatorSimulator::password() const
{
    return value(password_name);
}

void RegulatorSimulator::set_datalogger(const QString &text)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->datalogger = text;
}

QString RegulatorSimulator::datalogger() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->datalogger;
}

void RegulatorSimulator::set_value(const QString &name, const QString &value)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->values[name] = value;
}

QString RegulatorSimulator::value(const QString &name) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->values.value(name);
}

QStringList RegulatorSimulator::parameter_names()
{
    return {QStringLiteral("PKP"), QStringLiteral("PKI"), QStringLiteral("PKD"),
            QStringLiteral("PKC"), QStringLiteral("LKP"), QStringLiteral("LKA"),
            QStringLiteral("LKV"), QStringLiteral("LKC"), QStringLiteral("LKY"),
            QStringLiteral("ANALOG OUT"), QStringLiteral("BANDA"), QStringLiteral("ZERO OUT"),
            QStringLiteral("SPAN OUT"), QStringLiteral("ZERO REF"), QStringLiteral("SPAN REF"),
            QStringLiteral("POWER OFF"), QStringLiteral("TERMICO"),
            QStringLiteral("GRANDEZZA FEEDBACK"), QStringLiteral("RIFERIMENTO"),
            QStringLiteral("FEEDBACK"), QStringLiteral("RANGE ERRORE"),
            QStringLiteral("FEEDBACK_ESTERNO"), QStringLiteral("MODE"),
            QStringLiteral("SENSORE_INTERNO"), QStringLiteral("LKI")};
}

void RegulatorSimulator::set_processing_delay_ms(int ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->delay_ms = std::max(0, ms);
}

void RegulatorSimulator::set_fault(Fault fault, const QString &command)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Goes backwards so removeAt does not shift entries still to be checked; Fault::None thus
    // clears the command's rule.
    for (int i = d->faults.size() - 1; i >= 0; --i)
        if (d->faults.at(i).first == command)
            d->faults.removeAt(i);
    if (fault != Fault::None)
        d->faults.append(qMakePair(command, fault));
}

void RegulatorSimulator::clear_faults()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.clear();
}

void RegulatorSimulator::set_split_reply(int pieces, int pause_ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->split_pieces = std::max(1, pieces);
    d->split_pause_ms = std::max(0, pause_ms);
}

void RegulatorSimulator::set_raw_reply(const QString &command, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replaces any earlier raw reply for the same command.
    d->raw_replies.insert(command, bytes);
}

void RegulatorSimulator::clear_raw_replies()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->raw_replies.clear();
}

QStringList RegulatorSimulator::command_log() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

QList<qint64> RegulatorSimulator::command_times_ns() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log_times;
}

QList<RegulatorSimulator::Write> RegulatorSimulator::writes() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->writes;
}

void RegulatorSimulator::clear_log()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Taking the same lock as flush means no write is half counted when the counters are reset.
    d->log.clear();
    d->log_times.clear();
    d->writes.clear();
    d->first_rx = 0;
    d->last_tx = 0;
    d->count_rx = 0;
    d->count_tx = 0;
}

void RegulatorSimulator::set_line_pacing(int baud)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Zero turns pacing off; negative values are treated as zero.
    d->baud = std::max(0, baud);
}

void RegulatorSimulator::set_chunked_delivery(int chunk_bytes, int latency_ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A chunk size of zero turns chunking off.
    d->chunk_bytes = std::max(0, chunk_bytes);
    d->chunk_latency_ms = std::max(0, latency_ms);
}

void RegulatorSimulator::set_realtime(bool on)
{
    // Only read when serve begins, so it affects the next start.
    d->realtime = on;
}

// Under the lock, like the writes themselves: a reader that has seen the
// bytes then also sees them counted.
qint64 RegulatorSimulator::first_rx_ns() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->first_rx;
}

qint64 RegulatorSimulator::last_tx_ns() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Stamped just before the write, so this is never later than the moment the host could read
    // the bytes.
    return d->last_tx;
}

qint64 RegulatorSimulator::bytes_rx() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->count_rx;
}

qint64 RegulatorSimulator::bytes_tx() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->count_tx;
}
