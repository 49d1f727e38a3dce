#include "SerialInterface.h"

#include "PortListHook.h"

#include <QByteArray>
#include <QDebug>
#include <QSerialPortInfo>
#include <QThread>

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

const char end_marker[] = "READY\n\r";
const char refusal_marker[] = "WRONG COMMAND";
const char ready_word[] = "READY";
const char password_name[] = "PSW";

// A runtime error whose message is the text as 8-bit Latin-1 ("?" for every
// character outside Latin-1).
std::runtime_error make_error(const QString &message)
{
    const QByteArray bytes = message.toLatin1();
    return std::runtime_error(std::string(bytes.constData(), size_t(bytes.size())));
}

// The reply buffer read as 8-bit text up to its first NUL byte.
QString reply_text(const QByteArray &buffer)
{
    const auto nul = buffer.indexOf('\0');
    return QString::fromLatin1(buffer.constData(), nul < 0 ? buffer.size() : nul);
}

// A command of the "PSW" parameter: its text stays out of the trace.
bool is_password_command(const QString &command)
{
    return command == QLatin1String("READ ") + QLatin1String(password_name)
        || command.startsWith(QLatin1String("SET ") + QLatin1String(password_name)
                              + QLatin1Char(' '));
}

bool is_control(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// The command as an error message may show it: a password sent as a bare
// command keeps out of the message like everywhere else, and a control
// character shows as "?" so that the message stays on one line.
QString shown_command(const QString &command)
{
    if (is_password_command(command) && command.startsWith(QLatin1String("SET ")))
        return QLatin1String("SET ") + QLatin1String(password_name);
    QString shown = command;
    for (QChar &c : shown) {
        if (is_control(c))
            c = QLatin1Char('?');
    }
    return shown;
}

// The protocol speaks 7-bit ASCII; anything else would reach the device
// cut short and mangled.
bool is_beyond_ascii(QChar c)
{
    return c.unicode() > 0x7f;
}

// A line end inside a command would end it early on the device, which runs
// the rest as a command of its own; so would any other control character.
bool holds_any(const QString &command, bool (*is_kind)(QChar))
{
    for (const QChar c : command) {
        if (is_kind(c))
            return true;
    }
    return false;
}

// Waits up to ms for input, returning at once when bytes are already waiting
// in the port's read buffer (QSerialPort::waitForReadyRead would otherwise
// wait for further bytes). Only a slow or silent device costs the time-out.
void wait_for_input(QSerialPort &port, int ms)
{
    if (port.bytesAvailable() > 0)
        return;
    port.waitForReadyRead(ms);
}

// Drops one byte of input, if one has arrived.
void drop_one_byte(QSerialPort &port)
{
    char byte;
    port.read(&byte, 1);
}

}  // namespace

QStringList SerialInterface::Commands::all() const
{
    return {pkp, pki, pkd, pkc, lkp, lka, lkv, lkc, lky, analog_out, banda, zero_out,
            span_out, zero_ref, span_ref, power_off, termico, grandezza_feedback,
            riferimento, feedback, range_errore, feedback_esterno, mode, sensore_interno};
}

QStringList SerialInterface::ModeValues::all() const
{
    return {pressione_interno, pressione_esterno, portata, posizione};
}

QStringList SerialInterface::PoweroffValues::all() const
{
    return {dx, sx, zero};
}

QStringList SerialInterface::ThermalErrorValues::all() const
{
    return {permanente, temporaneo};
}

QStringList SerialInterface::FeedbackValues::all() const
{
    return {angolo, posizione, pressione, errori, errore_posizione};
}

QStringList SerialInterface::RangeValues::all() const
{
    return {zero_ten, zero_five, ten_ten, four_twenty, zero_one, zero_250, one_one, digitale, none};
}

SerialInterface::SerialInterface()
    : m_commands()
    , m_mode_values()
    , m_poweroff_values()
    , m_thermal_error_values()
    , m_feedback_values()
    , m_range_values()
    , m_port()
    , m_is_open(false)
    , m_port_name()
{
}

SerialInterface::~SerialInterface()
{
    m_port.close();
}

// ---------------------------------------------------------------------------
// The serial port

void SerialInterface::open_port_ex(const QString &port_name)
{
    qDebug() << "\tSerialInterface::open_port_ex( ... )";

    m_port_name = port_name;
    m_port.setPortName(m_port_name);

    if (!m_port.open(QIODevice::ReadWrite))
        throw make_error(QStringLiteral("Open serial port ") + port_name + QStringLiteral(" failed"));

    m_port.setBaudRate(57600, QSerialPort::AllDirections);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);

    m_is_open = true;

    QThread::msleep(100);
}

void SerialInterface::close_port()
{
    if (m_is_open)
        m_port.close();
    m_is_open = false;
}

QStringList SerialInterface::get_avaible_ports()
{
    qDebug() << "\tSerialInterface::get_avaible_ports( ... )";

    QStringList result;
    auto list_one = [&result](const QString &name, const QString &description,
                              const QString &manufacturer) {
        qDebug() << "\tName        : " << name;
        qDebug() << "\tDescription : " << description;
        qDebug() << "\tManufacturer: " << manufacturer;
        result.append(name);
    };

    if (PortListHook::system_ports_replaced()) {
        for (const QString &name : PortListHook::system_ports())
            list_one(name, QString(), QString());
    } else {
        const auto ports = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo &info : ports)
            list_one(info.portName(), info.description(), info.manufacturer());
    }
    for (const QString &path : PortListHook::extra_ports())
        list_one(path, QString(), QString());

    return result;
}

// ---------------------------------------------------------------------------
// The command exchange

QString SerialInterface::send_and_recv_msg_ex(const QString &command)
{
    qDebug() << "\tSerialInterface::send_and_recv_msg_ex( ... )";

    if (!m_is_open)
        throw make_error(QStringLiteral("Serial Port not Open"));
    if (holds_any(command, is_beyond_ascii))
        throw make_error(QStringLiteral("Error on serial port: Command ") + shown_command(command)
                         + QStringLiteral(" is not ASCII"));
    if (holds_any(command, is_control))
        throw make_error(QStringLiteral("Error on serial port: Command ") + shown_command(command)
                         + QStringLiteral(" holds a control character"));

    const bool hide = is_password_command(command);
    if (hide)
        qDebug() << "\tsend string: ";
    else
        qDebug() << "\tsend string: " << command;

    m_port.clear(QSerialPort::AllDirections);
    QByteArray buffer;

    // The write waits stay fixed: they wait for our own byte to reach the
    // driver, not for the other side, and a byte still queued goes out with
    // the input wait that follows.
    const int echo_ms = LinkTiming::echo_wait_ms();
    const QByteArray bytes = command.toLatin1();
    for (int i = 0; i < command.length(); ++i) {
        const char byte = bytes.at(i);
        m_port.write(&byte, 1);
        if (!hide)
            qDebug() << "\tsend char: " << byte;
        m_port.waitForBytesWritten(10);
        drop_one_byte(m_port);
        wait_for_input(m_port, echo_ms);
        buffer.append(byte);
    }

    m_port.write("\n", 1);
    m_port.waitForBytesWritten(10);
    wait_for_input(m_port, echo_ms);
    drop_one_byte(m_port);

    m_port.write("\r", 1);
    m_port.waitForBytesWritten(10);
    wait_for_input(m_port, echo_ms);

    const int passes = command.contains(QLatin1String("DATALOGGER")) ? 50 : 10;
    const int wait_ms = LinkTiming::receive_wait_ms();
    for (int k = 1;; ++k) {
        wait_for_input(m_port, wait_ms);
        std::cout << k << std::endl;
        if (hide)
            qDebug() << "\tresponse: ";
        else
            qDebug() << "\tresponse: " << buffer;
        buffer.append(m_port.readAll());
        const QString text = reply_text(buffer);
        if (text.endsWith(QLatin1String(end_marker)))
            break;
        if (text.contains(QLatin1String(refusal_marker)))
            break;
        if (k == passes)
            break;
    }

    qDebug() << "\tmsg response size : " << buffer.size();
    return reply_text(buffer);
}

void SerialInterface::set_param_ex(const QString &name, const QString &value)
{
    qDebug() << "\tSerialInterface::set_param_ex( ... )";

    const QString reply = send_and_recv_msg_ex(QStringLiteral("SET ") + name + QLatin1Char(' ') + value);
    const bool hide = name == QLatin1String(password_name);

    qDebug() << "\tResponse: ";
    if (!hide)
        qDebug() << reply;

    if (reply.contains(QLatin1String(refusal_marker)))
        throw make_error(QStringLiteral("Error on serial port: Set ") + name + QStringLiteral(" failed"));
    if (!reply.endsWith(QLatin1String(end_marker)))
        throw make_error(QStringLiteral("Error on serial port: Response ") + (hide ? QString() : reply)
                         + QStringLiteral(" not recognised"));
}

QString SerialInterface::get_raw_command_ex(const QString &command)
{
    if (m_port.isOpen())  // a closed port has nothing waiting (and would warn)
        m_port.readAll();

    qDebug() << "\tSerialInterface::get_command_ex( ... )";

    const QString reply = send_and_recv_msg_ex(command);
    const bool hide = is_password_command(command);

    qDebug() << "\tResponse: ";
    if (!hide)
        qDebug() << reply;

    if (reply.contains(QLatin1String(refusal_marker)))
        throw make_error(QStringLiteral("Error on serial port: Requeste ") + shown_command(command)
                         + QStringLiteral(" failed"));
    if (!reply.endsWith(QLatin1String(end_marker)))
        throw make_error(QStringLiteral("Error on serial port: Response ") + (hide ? QString() : reply)
                         + QStringLiteral(" not recognised"));

    const auto n = command.length();
    const auto r = reply.indexOf(QLatin1String(ready_word), n);
    return reply.mid(n + 2, r - n - 2);
}

QString SerialInterface::get_command_ex(const QString &name)
{
    qDebug() << "\tSerialInterface::get_command_ex( ... )";

    const QString full = QStringLiteral("READ ") + name;
    const QString reply = send_and_recv_msg_ex(full);
    const bool hide = name == QLatin1String(password_name);

    qDebug() << "\tResponse: ";
    if (!hide)
        qDebug() << reply;

    if (reply.contains(QLatin1String(refusal_marker)))
        throw make_error(QStringLiteral("Error on serial port: Requeste ") + name + QStringLiteral(" failed"));
    if (!reply.endsWith(QLatin1String(end_marker)))
        throw make_error(QStringLiteral("Error on serial port: Response ") + (hide ? QString() : reply)
                         + QStringLiteral(" not recognised"));

    const auto length = full.length();
    const auto w = reply.indexOf(name, length);
    const auto r = reply.indexOf(QLatin1String(ready_word), length);
    const auto name_length = name.length();
    return reply.mid(w + name_length + 1, r - w - name_length - 2);
}
