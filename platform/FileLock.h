#pragma once
// An advisory lock that guards one file against the other programs of the family.
// It locks a hidden sibling ".<name>.lock" that is never replaced, since the guarded
// file itself is replaced by renames. A thread that already holds the lock of a file
// may take it again (the INI write inside a held lock): the inner guard shares it.

#include <QString>

namespace platform {

class DateiSperre {
public:
    explicit DateiSperre(const QString& geschuetzteDatei);
    ~DateiSperre();
    DateiSperre(const DateiSperre&) = delete;
    DateiSperre& operator=(const DateiSperre&) = delete;

    // False when the lock file could not be made (a missing or read-only folder);
    // the guarded operation then reports its own failure.
    bool gesperrt() const { return m_fd >= 0; }

    static QString sperrDatei(const QString& geschuetzteDatei);

private:
    int m_fd = -1;
    QString m_sperrDatei;
};

}  // namespace platform
