// placelist <places.tsv> <valdrun.ort>: writes the place list from the table.

#include "placelist.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Must exist before arguments() is called. The program's own name is counted, so two paths
    // give a size of 3. Wrong usage exits with 2, a failed conversion with 1.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: placelist <places.tsv> <valdrun.ort>\n");
        return 2;
    }
    placelist::Failure failure;
    if (!placelist::convert(args.at(1), args.at(2), failure)) {
        std::fprintf(stderr, "placelist: %s\n", qUtf8Printable(failure.message));
        return 1;
    }
    return 0;
}
