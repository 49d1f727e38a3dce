/*
 * Declares the limits file reader, which keeps the parsed document and its root between calls;
 * every getter throws a std::runtime_error until init_ex has loaded a file, and on any missing
 * attribute.
 */
#ifndef DEFAULT_CFG_READER_H
#define DEFAULT_CFG_READER_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Reads the limits file: minimum firmware revisions and the PID presets
// and limits of each regulation mode key.
class Default_cfg_reader
{
public:
    Default_cfg_reader();

    void init_ex(const QString &name);

    QString get_attribute_ex(const QString &name, QDomElement *element = nullptr);

    int get_firmware_full_rev_min_ex();
    int get_mode_position_rev_min_ex();

    // level names a child of pids/key, such as "slow" or "max_val"; the outputs are filled in
    // order from kp to ky until one is missing.
    void get_pid_values_ex(const QString &key, const QString &level,
                           float &kp, float &ki, float &kd, float &kc, float &ky);
    void get_pid_slow_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky);
    void get_pid_medium_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky);
    void get_pid_fast_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky);
    void get_pid_min_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky);
    void get_pid_max_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky);

private:
    int read_revision_ex(const QString &section, const QString &element_name);
    float read_coefficient_ex(const QString &name, QDomElement &level);

    QDomDocument m_doc;
    QString m_filename;
    // Set only by a successful init_ex and never cleared.
    bool m_initialized = false;
    QDomElement m_root;
};

#endif // DEFAULT_CFG_READER_H
