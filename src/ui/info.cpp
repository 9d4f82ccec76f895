#include "info.h"

Info::Info(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("Kurzinformation"));
}
