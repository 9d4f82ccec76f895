#pragma once

// Records in a short notation, every record of a file read, and files read
// and written whole: helpers the core and the fault tests share.

#include "places/placerecord.h"
#include "places/filefailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace testing {

// A record from "a|b|~|..." : seven fields split at '|', "~" = no value.
places::PlaceRecord rec(const QString &notation);

// The inverse of rec(), with line ends made visible.
QString show(const places::PlaceRecord &r);

struct ReadOutcome {
    QList<places::PlaceRecord> records;
    places::FileFailure failure;
};

// Every record of the device up to the end or the first failure, read as
// the search reads the place list.
ReadOutcome readAll(QIODevice *device);

// Reads bytes the way the search reads the place list.
ReadOutcome readAll(const QByteArray &bytes);

QStringList shown(const QList<places::PlaceRecord> &records);

QByteArray fileBytes(const QString &path);

bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace testing
