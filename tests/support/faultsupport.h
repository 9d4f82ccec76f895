#pragma once

// What the fault and load tests check after every search: which files the
// process holds open, and that the scratch file holds whole records only.

#include <QString>
#include <QStringList>

namespace reliability {

// The files this process holds open, where the system tells (Linux); an
// empty list and false elsewhere.
bool openFiles(QStringList &targets);

// Open files are compared by count: the listing of /proc/self/fd holds one
// of its own each time, and pipes and sockets come under changing names.
class OpenFileCount {
public:
    OpenFileCount() { m_known = openFiles(m_before); }
    bool known() const { return m_known; }
    // Fails the test if the count changed or a file of folder is open.
    bool unchanged(const QString &folder) const;

private:
    QStringList m_before;
    bool m_known = false;
};

// True when path is no file, or a file of whole records in the written
// form: every byte of it belongs to a record that reads and writes back
// exactly.
bool wholeRecordsOrNone(const QString &path, QString *why);

// Removes what stands under path: a file or a whole folder.
bool removeAny(const QString &path);

} // namespace reliability
