#ifndef REGULATORSIMULATOR_H
#define REGULATORSIMULATOR_H

// A simulated VQxK regulator on a pseudo-terminal, written from what the
// protocol expects of the device (it does not reuse the device link's code).
//
// start() opens a pty pair (both sides raw) and serves the protocol on the
// master side in a thread of its own; the link opens slave_path() like any
// serial port (QSerialPort accepts the full path as a port name). The
// simulator keeps a descriptor of the slave side open itself, so the link may
// open and close the port as often as it likes.
//
// What it does on the line:
//  - echoes every byte at once (unless the Silent fault applies to every
//    command);
//  - a command ends at "\n" followed by "\r" (a lone "\r" also ends one, for
//    terminal users); empty lines are ignored; after the processing delay the
//    reply follows the echo of the "\r";
//  - replies, each ended by "READY\n\r" (END below):
//      bare "REV FIRMWARE"   "VQxK FW " + firmware + END
//      bare "DATALOGGER"     datalogger text + END
//      bare "BOOTLOADER"     "BOOTLOADER" + END (the simulator stays in service)
//      "READ " + name        name + "=" + value + "\n" + END
//      "SET " + name + " " + value   stores it, "OK\n" + END
//      anything else         "WRONG COMMAND\n" + END
//    With the link's echo handling (it leaves the echoes of "\n" and "\r" in
//    its reply buffer) get_raw_command_ex returns exactly the payload and
//    get_command_ex exactly the stored value.
//  - SET: the parameter name is the longest known name (or one stored with
//    set_value) that the text after "SET " starts with, followed by a blank
//    or the end; the rest after that blank is the value (may hold blanks).
//    "SERIAL" and "REV HW" are read-only (refused). SET "PSW" stores the
//    password. Values are stored as sent, without validation, with one
//    exception: "FEEDBACK" with a feedback-quantity token ("ANGOLO",
//    "POSIZIONE", "PRESSIONE", "ERRORI", "ERRORE POSIZIONE") stores the
//    token as "GRANDEZZA FEEDBACK" and keeps the output signal kind that
//    READ "FEEDBACK" answers.
//  - READ: the name after "READ " must be known exactly; "SERIAL", "REV HW",
//    "PSW" and every parameter of the vocabulary (plus "LKI") are known.
//
// Every setter and getter is thread-safe; settings take effect from the next
// command line (pacing and chunking from the next bytes).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class RegulatorSimulator
{
public:
    // A fault applies until clear_faults() (or set_fault(Fault::None, same
    // command)). At most one fault per command key; a fault for a command
    // line or parameter name wins over the one for every command.
    enum class Fault {
        None,
        RefuseCommand,  // reply "WRONG COMMAND\n" + END; a refused SET stores nothing
        Silent,         // no reply and nothing stored. For every command (empty
                        // key) there is no echo either; for one command the
                        // bytes are echoed (the device cannot know the command
                        // before its end) but nothing answers it
        NoEndMarker,    // the reply without the trailing "READY\n\r"
        NulInReply,     // a NUL byte just before the trailing "READY\n\r"
        SplitReply,     // the reply in pieces with pauses (set_split_reply)
        UnknownToken,   // READ answers the value "BOGUS"
        HangUp          // when the command line ends: echo done, then the
                        // master side is closed and the serving thread ends;
                        // the link's port sees a hang-up (reads fail with EIO).
                        // The link then: every wait returns at once with a
                        // port error, so its 10 passes run out in a few ms and
                        // the wrapper throws "Error on serial port: Response
                        // " + what came so far + " not recognised"; the link
                        // stays open (m_is_open) until close_port, and later
                        // exchanges fail the same way, quickly.
                        // Only stop() + start() serve again (on a new path).
    };

    RegulatorSimulator();
    ~RegulatorSimulator();  // stop()
    RegulatorSimulator(const RegulatorSimulator &) = delete;
    RegulatorSimulator &operator=(const RegulatorSimulator &) = delete;

    bool start();  // openpty + serving thread; false on failure; true if already running
    void stop();   // safe when never started or already stopped
    bool is_running() const;
    bool hung_up() const;  // the HangUp fault has closed the line
    QString slave_path() const;  // such as "/dev/pts/7"; empty before start()

    // Identity and stored values.
    void set_firmware(const QString &number);  // default "20160411"
    QString firmware() const;
    void set_serial(const QString &serial);  // default "VQ0001234"
    QString serial() const;
    void set_hw_revision(const QString &revision);  // default "HW2"
    QString hw_revision() const;
    void set_password(const QString &password);  // default "1234"
    QString password() const;
    void set_datalogger(const QString &text);  // a few lines by default
    QString datalogger() const;
    // Any parameter (gains included); a new name becomes known for READ and
    // SET. "SERIAL", "REV HW" and "PSW" are the identity values above.
    void set_value(const QString &name, const QString &value);
    QString value(const QString &name) const;  // empty when unknown
    // The vocabulary's parameters plus "LKI", which the simulator knows.
    static QStringList parameter_names();

    // Time before each reply, counted from the end of the command line
    // (default 2 ms; 0 is allowed).
    void set_processing_delay_ms(int ms);

    // command: a whole command line ("READ MODE", "REV FIRMWARE") or a
    // parameter name ("MODE" covers both READ MODE and SET MODE ...);
    // empty = every command.
    void set_fault(Fault fault, const QString &command = QString());
    void clear_faults();
    // SplitReply: the reply cut into `pieces` parts of nearly equal size, each
    // one `pause_ms` after the one before (default 3 pieces, 400 ms).
    void set_split_reply(int pieces, int pause_ms);

    // Answers the command line `command` with exactly `bytes` (after the
    // echo and the processing delay), instead of the normal reply and of
    // every fault but Silent, HangUp and SplitReply. Nothing is stored.
    void set_raw_reply(const QString &command, const QByteArray &bytes);
    void clear_raw_replies();

    // Command lines received, in order, without line ends ("READ MODE",
    // "SET ZERO OUT 0", "REV FIRMWARE"), including refused ones.
    QStringList command_log() const;
    // Empties the log, the record of writes, and resets the byte counters
    // and timestamps below.
    void clear_log();

    // The simulator's own timing record, on the steady clock (ns since its
    // epoch). It is taken where the timing is made, so a busy host can only
    // make the times later than the schedule, never earlier; a reader's
    // arrival times would also show the reader's own delays.
    //
    // For each line of command_log(), in the same order: when the byte that
    // ended it was read, before it was answered.
    QList<qint64> command_times_ns() const;
    // Each write to the line, in order: the bytes, when they were due by the
    // processing delay, pacing, chunking and split replies, and when the
    // write was made (never before they were due).
    struct Write
    {
        qint64 due_ns;
        qint64 written_ns;
        QByteArray bytes;
    };
    QList<Write> writes() const;

    // 0 = off. Otherwise 10 bits a byte at `baud`, both directions: a byte
    // counts as received one byte time after it arrived (or after the byte
    // before it), each byte sent takes one byte time, and the sending side is
    // one line (echoes and replies queue behind each other). An echo is
    // written when its byte has crossed the line; a reply (or a reply piece)
    // is written in one go when its last byte has crossed the line, the way
    // a UART FIFO and its driver hand over a burst.
    void set_line_pacing(int baud);
    // 0 = off. Replies (not echoes) are delivered in chunks of at most
    // `chunk_bytes`; chunk k (from 1) is written no earlier than
    // k * latency_ms after the reply became ready, like a USB serial adapter
    // with a latency timer. Combines with pacing (the later time counts).
    void set_chunked_delivery(int chunk_bytes, int latency_ms);

    // Whether the serving thread asks for real-time scheduling (SCHED_FIFO,
    // lowest priority) when it starts; default on. It needs the permission
    // (root or CAP_SYS_NICE) and quietly runs as a normal thread without.
    // It keeps echoes within the link's 10 ms wait on a busy machine: a later
    // echo shifts the link's echo handling and so the values it cuts out.
    // Takes effect at the next start().
    void set_realtime(bool on);

    // For benchmarks, since clear_log() (or start): steady-clock time
    // (std::chrono::steady_clock, ns since its epoch) of the first byte
    // received and of the last write (0 when none), and the byte counts.
    qint64 first_rx_ns() const;
    qint64 last_tx_ns() const;
    qint64 bytes_rx() const;
    qint64 bytes_tx() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

#endif
