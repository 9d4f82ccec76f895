#pragma once

// A temporary working folder that holds the place list of a test; the
// process works in it while it lives.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Rows of up to seven fields, every field quoted, CR LF after each.
    void writePlaceList(const QList<QStringList> &rows) const;
    void writeBytes(const QString &name, const QByteArray &bytes) const;
    QByteArray readBytes(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QString m_previous;
    QTemporaryDir m_dir;
};
