#include "resultfile.h"

#include "placefiles.h"
#include "recordreader.h"

#include <QFile>

namespace places {

namespace {

using File = FileFailure::File;
using Fault = FileFailure::Fault;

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
    RecordReader reader(&file);
    FileFailure result;
    for (int i = 0; i <= index; ++i) {
        if (reader.atEnd()) {
            result = reader.failure() ? reader.failure().of(File::Results, path)
                                      : FileFailure{File::Results, Fault::Truncated, path, reader.line(), {}};
            break;
        }
        if (!reader.readPlaceRecord(record)) {
            result = reader.failure().of(File::Results, path);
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
    RecordReader reader(&file);
    while (!reader.atEnd()) {
        if (!reader.readPlaceRecord(record))
            break;
        visit(record);
    }
    file.close();
    return reader.failure() ? reader.failure().of(File::Results, path) : FileFailure{};
}

} // namespace places