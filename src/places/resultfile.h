#pragma once

// The scratch file's own operations: removing it and reading it back.

#include "places/filefailure.h"
#include "places/placerecord.h"

#include <QDir>

#include <functional>

namespace places {

// Deletes the scratch file in dir; every failure is ignored.
void deleteResultFile(const QDir &dir = QDir::current());

// Reads records 0..index of the scratch file in dir into record (index -1
// reads none but still opens and closes the file). The file is closed on
// return.
FileFailure readResultRecord(const QDir &dir, int index, PlaceRecord &record);

// Reads every record of the scratch file in dir in order into record and
// calls visit after each. The file is closed on return.
FileFailure readAllResultRecords(const QDir &dir, PlaceRecord &record,
                                 const std::function<void(PlaceRecord &)> &visit);

} // namespace places
