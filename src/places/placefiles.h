#pragma once

// The program's two files: their names, and every opening of them.

#include "places/filefailure.h"

#include <QFile>
#include <QString>

namespace places {

inline const QString placeListName = QStringLiteral("valdrun.ort");
inline const QString resultFileName = QStringLiteral("ergebdat.txt");

// ---- opening and closing. Every opening of the place list and of the
// scratch file goes through these. A file opened here is unbuffered and is
// closed with QFile::close() (or closeResultFile for a written scratch file).

// Opens the place list at path for reading. Anything but a regular file (a
// FIFO, a device, a socket, a folder) is refused at once, without waiting
// on it: Unreadable. A missing list is Missing.
FileFailure openPlaceListForReading(QFile &file, const QString &path);

// Opens the scratch file at path for reading, as openPlaceListForReading
// does: Unreadable for anything but a regular file, Missing.
FileFailure openResultForReading(QFile &file, const QString &path);

// Creates the scratch file at path for writing, empty. Never opens it through
// a link, and empties it only once it is known to be a regular file with no
// other name (no hard link) that is not the place list open in placeList
// (when given); otherwise nothing is changed and NotCreatable is
// returned. Nothing stale is removed here: deleteResultFile does that first.
FileFailure createResultFile(QFile &file, const QString &path, const QFile *placeList = nullptr);

// Closes the scratch file written through file and reports a failed closing
// (a late write error) as WriteFailed naming path. The file is closed
// whatever happens.
FileFailure closeResultFile(QFile &file, const QString &path);

} // namespace places
