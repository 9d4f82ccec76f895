#include "valdrun1.h"

Valdrun1::Valdrun1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("valdrun1"));
    setWindowTitle(QStringLiteral("Fundwerk in Valdrünien     Version: 1.0"));
}
