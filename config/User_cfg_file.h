/*
 * Declares a configuration object that holds an XML document in memory, its root element, a file
 * name, an initialized flag and, keyed by "section/leaf", the text last given to each setter. Each
 * of the 18 values has a public setter and getter that carry text, while the private set_leaf_ex
 * and get_leaf_ex address a value by section and leaf name. init_ex and save_ex each take the
 * directory and the name as separate arguments.
 */
#ifndef USER_CFG_FILE_H
#define USER_CFG_FILE_H

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>

// A configuration file (or the template it is saved from): 18 leaf values
// in the sections parameters and settings.
class User_cfg_file
{
public:
    User_cfg_file();

    void init_ex(const QString &dir, const QString &name);
    void save_ex(const QString &dir, const QString &name);
    void set_sensore_interno_ex(const QString &value);
    void set_grandezza_feedback_ex(const QString &value);
    void set_mode_ex(const QString &value);
    void set_feedback_esterno_ex(const QString &value);
    void set_feedback_ex(const QString &value);
    void set_riferimento_ex(const QString &value);
    void set_termico_ex(const QString &value);
    void set_poweroff_ex(const QString &value);
    void set_spanref_ex(const QString &value);
    void set_zeroref_ex(const QString &value);
    void set_spanout_ex(const QString &value);
    void set_zeroout_ex(const QString &value);
    void set_pky_ex(const QString &value);
    void set_pkc_ex(const QString &value);
    void set_pkd_ex(const QString &value);
    void set_pki_ex(const QString &value);
    void set_pkp_ex(const QString &value);
    void set_digital_range_error_ex(const QString &value);

    QString get_sensore_interno_ex();
    QString get_grandezza_feedback_ex();
    QString get_mode_ex();
    QString get_feedback_esterno_ex();
    QString get_feedback_ex();
    QString get_riferimento_ex();
    QString get_termico_ex();
    QString get_poweroff_ex();
    QString get_spanref_ex();
    QString get_zeroref_ex();
    QString get_spanout_ex();
    QString get_zeroout_ex();
    QString get_pky_ex();
    QString get_pkc_ex();
    QString get_pkd_ex();
    QString get_pki_ex();
    QString get_pkp_ex();
    QString get_digital_range_error_ex();

private:
    void check_initialized_ex() const;
    void set_leaf_ex(const QString &section, const QString &leaf, const QString &value);
    // Const, unlike the public getters, so const members can call it.
    QString get_leaf_ex(const QString &section, const QString &leaf) const;

    QDomDocument m_doc;
    QString m_filename;
    bool m_initialized = false;
    // QDomElement is a shared handle, so m_root refers to a node of the document it was taken from
    // rather than holding a copy of its own.
    QDomElement m_root;
    // What each setter was last given, by "section/leaf": a save must hold it.
    QHash<QString, QString> m_given_values;
};

#endif // USER_CFG_FILE_H
