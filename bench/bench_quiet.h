#ifndef BENCH_QUIET_H
#define BENCH_QUIET_H

// Keeps the link's trace and pass counter out of a benchmark's output, so
// that printing them does not weigh on the figures.

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <streambuf>

namespace bench {

// A stream buffer that drops everything (for std::cout's pass counter).
class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
};

// Drops debug and info messages (the trace); warnings and worse still show.
inline void quiet_handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace bench

#endif
