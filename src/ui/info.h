#pragma once

#include <QWidget>

// The help window "Kurzinformation".
class Info : public QWidget {
    Q_OBJECT
public:
    explicit Info(QWidget *parent = nullptr);
};
