#pragma once

// A file that fails its writes as a full disk does.

#include <QFile>
#include <QString>

namespace testing {

// The system's text for a full disk, as a failing write reports it.
QString noSpaceText();

// A file whose writes fail once `budget` bytes have been written, as on a
// full disk: the write that crosses the budget writes its share and reports
// the short count with no error (as QFile does), the next one fails with the
// system's reason. With failResize the cut back fails too; with failClose the
// system's closing call fails (its handle is gone before QFile closes it).
class FailingFile : public QFile {
public:
    using QFile::QFile;
    qint64 budget = 0;
    bool failResize = false;
    bool failClose = false;

    bool resize(qint64 size) override;
    void close() override;

protected:
    qint64 writeData(const char *data, qint64 len) override;
};

} // namespace testing
