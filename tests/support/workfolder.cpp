/*
 * Switches the process into a temporary folder and back, and writes and reads fixture files there.
 */
#include "support/workfolder.h"

#include "places/codepage.h"

#include <QDir>
#include <QFile>

WorkFolder::WorkFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }

// The body runs before the members are destroyed, so the process has left the folder by the time
// m_dir removes it.
WorkFolder::~WorkFolder() { QDir::setCurrent(m_previous); }

void WorkFolder::writePlaceList(const QList<QStringList> &rows) const
{
    QByteArray bytes;
    for (const QStringList &row : rows) {
        QStringList fields;
        // A five-field row gets two empty quoted fields at its end.
        for (int i = 0; i < 7; ++i)
            fields << QLatin1Char('"') + row.value(i) + QLatin1Char('"');
        bytes += places::cp1250::encode(fields.join(QLatin1Char(','))) + "\r\n";
    }
    writeBytes(QStringLiteral("valdrun.ort"), bytes);
}

void WorkFolder::writeBytes(const QString &name, const QByteArray &bytes) const
{
    QFile f(filePath(name));
    // A short write also aborts the test run.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(name));
}

QByteArray WorkFolder::readBytes(const QString &name) const
{
    QFile f(filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WorkFolder::exists(const QString &name) const { return QFile::exists(filePath(name)); }
