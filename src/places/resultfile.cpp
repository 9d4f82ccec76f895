#include "resultfile.h"

#include "placefiles.h"
#include "recordreader.h"

#include <QFile>

namespace places {

namespace {

using Kind = FileFailure::Kind;

// The reader reports the place list's kinds; the scratch file has its own.
FileFailure asResultFailure(FileFailure f, const QString &path)
{
    switch (f.kind) {
    case Kind::PlaceListTruncated: f.kind = Kind::ResultTooShort; break;
    case Kind::PlaceListUnreadable: f.kind = Kind::ResultUnreadable; break;
    default: break;
    }
    f.fileName = path;
    return f;
}

} // namespace

void deleteResultFile(const QDir &dir)
{
    QFile::remove(dir.filePath(resultFileName));
}

FileFailure readResultRecord(const QDir &dir, int index, PlaceRecord &record)
{
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openResultForReading(file, path))
        return f;
    RecordReader reader(&file, path);
    FileFailure result;
    for (int i = 0; i <= index; ++i) {
        if (reader.atEnd()) {
            result = reader.failure() ? asResultFailure(reader.failure(), path)
                                      : FileFailure{Kind::ResultTooShort, path, reader.line(), {}};
            break;
        }
        if (!reader.readPlaceRecord(record)) {
            result = asResultFailure(reader.failure(), path);
            break;
        }
    }
    file.close();
    return result;
}

FileFailure readAllResultRecords(const QDir &dir, PlaceRecord &record,
                                 const std::function<void(PlaceRecord &)> &visit)
{
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openResultForReading(file, path))
        return f;
    RecordReader reader(&file, path);
    while (!reader.atEnd()) {
        if (!reader.readPlaceRecord(record))
            break;
        visit(record);
    }
    file.close();
    return reader.failure() ? asResultFailure(reader.failure(), path) : FileFailure{};
}

} // namespace places