#pragma once

// What tells one version of a file on disk from another: the file's identity
// (device and file number), its size and the times of its last change. A file
// replaced or rewritten since the stamp was taken has another stamp, even when
// it has the same length.

#include <QtGlobal>

class QFile;

namespace places {

struct FileStamp {
    quint64 device = 0;
    quint64 fileId = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0; // content last written
    qint64 changedNs = 0;  // content or attributes last changed
    bool regular = false;  // a plain file, no folder, device or pipe
    bool valid = false;    // the system gave the stamp

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of a file open on this process's side (any mode).
FileStamp stampOf(QFile &openFile);

} // namespace places
