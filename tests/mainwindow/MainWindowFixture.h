#ifndef MAINWINDOWFIXTURE_H
#define MAINWINDOWFIXTURE_H

// Builds the main window inside a prepared environment, as every window
// test needs (the constructor already probes the ports and reads the
// regulator):
//   - a temporary working directory holding copies of the data files
//     (VQXK_DATA_DIR/*.xml) and a supervisor setting for
//     MainWindowFixture::supervisor_password;
//   - the port list replaced: by default exactly the simulator's port,
//     or none (without_ports()), or a list of the test's choice;
//   - the receive wait of the link shortened to 300 ms, its echo wait
//     widened to 1000 ms (see SimulatorFixture.h: a busy host delays the
//     simulator's echoes; a port that echoes nothing then costs 1 s a byte,
//     so tests of one set the 10 ms back);
//   - a ModalBoxCloser that closes and records every message box.
// Everything is put back when the fixture goes, and a box the test did not
// take() by then fails the test.
//
//   MainWindowFixture f;
//   f.simulator().set_firmware("020160411");   // before the window exists
//   f.remove_file("VQxKConfigurator_help_en.xml");
//   MW_Morlant &w = f.window();                 // built on first use
//   QCOMPARE(f.closer().take().size(), 0);
//   auto &ui = MW_Morlant_test_access::ui(w);

#include "MW_Morlant.h"
#include "ModalBoxCloser.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"
#include "SupervisorPassword.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifndef VQXK_DATA_DIR
#error "VQXK_DATA_DIR must name the project's data directory"
#endif

class MainWindowFixture
{
public:
    // The supervisor password of the fixture's installation.
    static QString supervisor_password() { return QStringLiteral("fixture-supervisor"); }
    static constexpr int receive_wait_ms = 300;
    static constexpr int echo_wait_ms = 1000;

    MainWindowFixture()
        : m_previous_dir(QDir::currentPath())
    {
        const QDir data(QStringLiteral(VQXK_DATA_DIR));
        const QStringList files = data.entryList({QStringLiteral("*.xml")}, QDir::Files);
        for (const QString &name : files)
            QFile::copy(data.filePath(name), m_dir.filePath(name));
        write_file(SupervisorPassword::settings_file_name(), supervisor_settings());
        QDir::setCurrent(m_dir.path());
        LinkTiming::set_receive_wait_ms(receive_wait_ms);
        LinkTiming::set_echo_wait_ms(echo_wait_ms);
    }

    ~MainWindowFixture()
    {
        m_window.reset();
        m_simulator.stop();
        PortListHook::reset();
        LinkTiming::reset();
        QDir::setCurrent(m_previous_dir);
        if (!QTest::currentTestFailed())
            m_closer.expect_none();
    }

    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    // The working directory and files in it.
    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void remove_file(const QString &name) { QFile::remove(path(name)); }
    void write_file(const QString &name, const QByteArray &content)
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }

    // Configure before window() builds the window.
    RegulatorSimulator &simulator() { return m_simulator; }
    void without_ports() { m_ports_mode = Ports::None; }
    void with_ports(const QStringList &ports)
    {
        m_ports_mode = Ports::Given;
        m_ports = ports;
    }

    ModalBoxCloser &closer() { return m_closer; }

    // The window, built on first use inside the environment above. The
    // simulator is started only when the port list is the default one.
    MW_Morlant &window()
    {
        if (!m_window) {
            apply_ports();
            m_window = std::make_unique<MW_Morlant>();
        }
        return *m_window;
    }
    bool has_window() const { return bool(m_window); }
    void destroy_window() { m_window.reset(); }

private:
    enum class Ports { Simulator, None, Given };

    void apply_ports()
    {
        switch (m_ports_mode) {
        case Ports::Simulator:
            m_simulator.start();
            PortListHook::set_system_ports({m_simulator.slave_path()});
            break;
        case Ports::None:
            PortListHook::set_system_ports({});
            break;
        case Ports::Given:
            PortListHook::set_system_ports(m_ports);
            break;
        }
    }

    // Deriving the key takes a while; every fixture of a run shares one.
    static QByteArray supervisor_settings()
    {
        static QByteArray content;
        if (content.isEmpty()) {
            QTemporaryDir scratch;
            const QString file = scratch.filePath(SupervisorPassword::settings_file_name());
            SupervisorPassword::write(supervisor_password(), file);
            QFile read_back(file);
            if (read_back.open(QIODevice::ReadOnly))
                content = read_back.readAll();
        }
        return content;
    }

    QString m_previous_dir;
    QTemporaryDir m_dir;
    RegulatorSimulator m_simulator;
    ModalBoxCloser m_closer;
    Ports m_ports_mode = Ports::Simulator;
    QStringList m_ports;
    std::unique_ptr<MW_Morlant> m_window;
};

#endif
