#ifndef LINKTESTHELPERS_H
#define LINKTESTHELPERS_H

// Helpers of the device-link tests.

#include "SerialInterface.h"

#include <QString>
#include <QStringList>

#include <iostream>
#include <sstream>
#include <stdexcept>

// Reads the private state of a SerialInterface (it names this struct as a
// friend).
struct SerialInterfaceInspector
{
    static bool is_open(const SerialInterface &link) { return link.m_is_open; }
    static QString port_name(const SerialInterface &link) { return link.m_port_name; }
    static bool port_is_open(const SerialInterface &link) { return link.m_port.isOpen(); }
    static QString port_port_name(const SerialInterface &link) { return link.m_port.portName(); }
    // What has come in since the last exchange (read in while events run).
    static qint64 bytes_waiting(const SerialInterface &link) { return link.m_port.bytesAvailable(); }
    // The name QSerialPort reports for a port given as `name` ("/dev/pts/3"
    // gives "pts/3").
    static QString port_name_for(const QString &name)
    {
        QSerialPort port;
        port.setPortName(name);
        return port.portName();
    }
};

// Collects what is written to std::cout while it lives (the link's receive
// pass counter).
class CoutCapture
{
public:
    CoutCapture()
        : m_previous(std::cout.rdbuf(m_stream.rdbuf()))
    {
    }
    ~CoutCapture() { std::cout.rdbuf(m_previous); }
    CoutCapture(const CoutCapture &) = delete;
    CoutCapture &operator=(const CoutCapture &) = delete;

    QString text() const { return QString::fromStdString(m_stream.str()); }
    QStringList lines() const { return text().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    int passes() const { return int(lines().size()); }
    void clear() { m_stream.str(std::string()); }

private:
    std::ostringstream m_stream;
    std::streambuf *m_previous;
};

// The message of the std::runtime_error that f throws, or "<no error>".
template <typename F>
QString error_of(F f)
{
    try {
        f();
    } catch (const std::runtime_error &error) {
        return QString::fromLatin1(error.what());
    }
    return QStringLiteral("<no error>");
}

// "1\n2\n...\nn\n": the counter of n passes.
inline QString counter_of(int n)
{
    QString text;
    for (int k = 1; k <= n; ++k)
        text += QString::number(k) + QLatin1Char('\n');
    return text;
}

#endif
