#ifndef SERIALINTERFACE_H
#define SERIALINTERFACE_H

// The device link: one serial port to one VQxK regulator, the command
// exchange and the protocol's vocabulary.
//
// Every method runs on the calling thread and blocks it. Failures are thrown
// as std::runtime_error with an English message (8-bit Latin-1 text, "?" for
// other characters). The trace goes to qDebug() (every line begins with a
// tab), the receive-pass counter to std::cout (one number per line).
//
// Seams for tests and tools (never used by the program for real regulators):
// PortListHook.h replaces the port list, LinkTiming sets the receive wait of
// each pass and the wait for each echo.

#include <QSerialPort>
#include <QString>
#include <QStringList>

class SerialInterface
{
public:
    // The 24 parameter names of the protocol, in table order.
    struct Commands
    {
        QString pkp = QStringLiteral("PKP");
        QString pki = QStringLiteral("PKI");
        QString pkd = QStringLiteral("PKD");
        QString pkc = QStringLiteral("PKC");
        QString lkp = QStringLiteral("LKP");
        QString lka = QStringLiteral("LKA");
        QString lkv = QStringLiteral("LKV");
        QString lkc = QStringLiteral("LKC");
        QString lky = QStringLiteral("LKY");
        QString analog_out = QStringLiteral("ANALOG OUT");
        QString banda = QStringLiteral("BANDA");
        QString zero_out = QStringLiteral("ZERO OUT");
        QString span_out = QStringLiteral("SPAN OUT");
        QString zero_ref = QStringLiteral("ZERO REF");
        QString span_ref = QStringLiteral("SPAN REF");
        QString power_off = QStringLiteral("POWER OFF");
        QString termico = QStringLiteral("TERMICO");
        QString grandezza_feedback = QStringLiteral("GRANDEZZA FEEDBACK");
        QString riferimento = QStringLiteral("RIFERIMENTO");
        QString feedback = QStringLiteral("FEEDBACK");
        QString range_errore = QStringLiteral("RANGE ERRORE");
        QString feedback_esterno = QStringLiteral("FEEDBACK_ESTERNO");
        QString mode = QStringLiteral("MODE");
        QString sensore_interno = QStringLiteral("SENSORE_INTERNO");

        QStringList all() const;  // the 24 entries in table order
    };

    // Regulation modes, values of "MODE".
    struct ModeValues
    {
        QString pressione_interno = QStringLiteral("PRESSIONE_INTERNO");
        QString pressione_esterno = QStringLiteral("PRESSIONE_ESTERNO");
        QString portata = QStringLiteral("PORTATA");
        QString posizione = QStringLiteral("POSIZIONE");

        QStringList all() const;
    };

    // Power-off positions, values of "POWER OFF".
    struct PoweroffValues
    {
        QString dx = QStringLiteral("DX");
        QString sx = QStringLiteral("SX");
        QString zero = QStringLiteral("ZERO");

        QStringList all() const;
    };

    // Thermal-error behaviours, values of "TERMICO".
    struct ThermalErrorValues
    {
        QString permanente = QStringLiteral("PERMANENTE");
        QString temporaneo = QStringLiteral("TEMPORANEO");

        QStringList all() const;
    };

    // Feedback quantities ("FEEDBACK", "GRANDEZZA FEEDBACK").
    struct FeedbackValues
    {
        QString angolo = QStringLiteral("ANGOLO");
        QString posizione = QStringLiteral("POSIZIONE");
        QString pressione = QStringLiteral("PRESSIONE");
        QString errori = QStringLiteral("ERRORI");
        QString errore_posizione = QStringLiteral("ERRORE POSIZIONE");

        QStringList all() const;
    };

    // Signal ranges and kinds ("RIFERIMENTO", "FEEDBACK_ESTERNO",
    // "SENSORE_INTERNO", the signal kind of "FEEDBACK").
    struct RangeValues
    {
        QString zero_ten = QStringLiteral("0_10");
        QString zero_five = QStringLiteral("0_5");
        QString ten_ten = QStringLiteral("10_10");
        QString four_twenty = QStringLiteral("4_20");
        QString zero_one = QStringLiteral("0_1");
        QString zero_250 = QStringLiteral("0_250");
        QString one_one = QStringLiteral("1_1");
        QString digitale = QStringLiteral("DIGITALE");
        QString none = QStringLiteral("NONE");

        QStringList all() const;
    };

    SerialInterface();
    ~SerialInterface();
    SerialInterface(const SerialInterface &) = delete;
    SerialInterface &operator=(const SerialInterface &) = delete;

    // Serial port
    void open_port_ex(const QString &port_name);
    void close_port();
    QStringList get_avaible_ports();

    // Command exchange
    QString send_and_recv_msg_ex(const QString &command);
    void set_param_ex(const QString &name, const QString &value);
    QString get_raw_command_ex(const QString &command);
    QString get_command_ex(const QString &name);

    // The vocabulary: public, constant after construction.
    const Commands m_commands;
    const ModeValues m_mode_values;
    const PoweroffValues m_poweroff_values;
    const ThermalErrorValues m_thermal_error_values;
    const FeedbackValues m_feedback_values;
    const RangeValues m_range_values;

private:
    // Tests may define this to look at the private state.
    friend struct SerialInterfaceInspector;

    QSerialPort m_port;
    bool m_is_open = false;
    QString m_port_name;
};

#endif
