// Writes the supervisor password setting of an installation into
// ./VQxKConfigurator.ini. On a terminal it asks twice without echo;
// otherwise it reads one line from standard input.

#include "SupervisorPassword.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line from the terminal with echo switched off.
bool read_hidden(const char *prompt, std::string *line)
{
    // The prompt goes to standard error, so it shows even when standard output is redirected.
    std::cerr << prompt << std::flush;
    termios old_mode{};
    // When the terminal modes cannot be read, the line is still read, only with echo on.
    const bool have_mode = tcgetattr(STDIN_FILENO, &old_mode) == 0;
    if (have_mode) {
        termios quiet = old_mode;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards input typed before the switch, so nothing typed ahead ends up in the
        // password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = bool(std::getline(std::cin, *line));
    if (have_mode)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old_mode);
    // Ends the prompt line, since the Enter key was not echoed.
    std::cerr << std::endl;
    return ok;
}

void strip_line_end(std::string *line)
{
    // getline has already removed the '\n'; this also removes a '\r', so "secret\r" from a CRLF
    // file becomes "secret".
    while (!line->empty() && (line->back() == '\r' || line->back() == '\n'))
        line->pop_back();
}

} // namespace

int main(int argc, char **argv)
{
    // Any argument at all prints usage and exits with code 2.
    if (argc > 1) {
        std::cerr << "usage: " << argv[0] << "\n"
                  << "Sets the supervisor password of the installation in the working directory ("
                  << SupervisorPassword::settings_file_name().toStdString() << ").\n"
                  << "Reads it twice from the terminal, or once from standard input.\n";
        return 2;
    }

    std::string first;
    if (isatty(STDIN_FILENO)) {
        std::string second;
        if (!read_hidden("New supervisor password: ", &first)
            || !read_hidden("Repeat the supervisor password: ", &second)) {
            std::cerr << "No password given.\n";
            return 1;
        }
        // The two hidden entries must agree, so a typo cannot set a password nobody knows.
        if (first != second) {
            std::cerr << "The two entries differ; nothing was written.\n";
            return 1;
        }
    } else if (!std::getline(std::cin, first)) {
        std::cerr << "No password given on standard input.\n";
        return 1;
    }
    strip_line_end(&first);

    QString error;
    // An empty password is rejected by write, and its message is printed here.
    if (!SupervisorPassword::write(QString::fromStdString(first), QString(), &error)) {
        std::cerr << error.toStdString() << "\n";
        return 1;
    }
    std::cerr << "Supervisor password stored in "
              << SupervisorPassword::settings_file_name().toStdString() << ".\n";
    return 0;
}
