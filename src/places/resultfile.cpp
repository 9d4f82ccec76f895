/*
 * Reads the scratch file back from its start, decoding into the caller's record, and adds to a
 * reader's failure which file it concerns.
 */
#include "places/resultfile.h"

#include "places/placefiles.h"
#include "places/recordreader.h"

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
    int read = 0;
    // The visit counts before it compares, so index 2 stops after the third record with read at 3;
    // index -1 leaves read at 0, which also passes the check below.
    if (index >= 0)
        forEachRecord(reader, record, [&](PlaceRecord &) { return ++read <= index; });
    if (read <= index) {
        // With no reader failure, the file ended between two records, before the one asked for.
        result = reader.failure() ? reader.failure().of(File::Results, path)
                                  : FileFailure{File::Results, Fault::Truncated, path, reader.line(), {}};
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
    // A void visit cannot stop the loop; an unfinished record leaves its fields in record,
    // unvisited.
    forEachRecord(reader, record, visit);
    file.close();
    return reader.failure() ? reader.failure().of(File::Results, path) : FileFailure{};
}

} // namespace places
