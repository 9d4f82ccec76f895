/*
 * Holds sample place rows and formats them as the result list shows them.
 */
#include "support/towns.h"

namespace fixtures {

const QStringList warjasch{"Warjasch", "Variaş", "Varjas", "Temesch", "Timiş"};
const QStringList warmwasser{"Warmwasser", "Hidegvíz", "Melegvíz", "Bihar", "Bihor", "e1", "e2"};
const QStringList grosswardein{"Großwardein", "Oradea", "Nagyvárad", "Bihar", "Bihor"};
const QStringList temeswar{"Temeswar", "Timişoara", "Temesvár", "Temesch", "Timiş"};
const QStringList oehrenbach{"Öhrenbach", "Ohaba", "Ohába", "Großmühl", "Mureş"};
// Copies the rows above, so it must stay defined after them.
const QList<QStringList> towns{warjasch, warmwasser, grosswardein, temeswar, oehrenbach};

QString col(const QString &name)
{
    return name.left(25).leftJustified(27, QLatin1Char(' '));
}

QString line(const QStringList &row)
{
    // value() yields an empty string for a missing name, so a line has 3 x 27 = 81 characters
    // regardless.
    return col(row.value(0)) + col(row.value(1)) + col(row.value(2));
}

} // namespace fixtures
