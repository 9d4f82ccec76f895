#pragma once

// Five places of the region as rows of a place list (German, Romanian and
// Hungarian name, county in two languages; one with the two extra fields),
// and the result list's columns they show in.

#include <QList>
#include <QString>
#include <QStringList>

namespace fixtures {

extern const QStringList warjasch;
extern const QStringList warmwasser;
extern const QStringList grosswardein;
extern const QStringList temeswar;
extern const QStringList oehrenbach;
// All five in this order.
extern const QList<QStringList> towns;

// A name in its column: cut to 25 characters, filled with blanks to 27.
QString col(const QString &name);

// A row's line in the result list: its three names in their columns.
QString line(const QStringList &row);

} // namespace fixtures
