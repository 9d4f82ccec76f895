#pragma once

#include <QWidget>

class Valdrun1 : public QWidget {
    Q_OBJECT
public:
    explicit Valdrun1(QWidget *parent = nullptr);
};
