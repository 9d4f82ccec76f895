#pragma once

#include <QValidator>

// Keeps a one-line input free of line ends and other control characters
// (codes below 32), whichever way they come in: a paste by key or menu, a
// middle-click paste, a drop. A tab becomes a blank, the rest are dropped,
// so that what the field shows is what a search takes. Typing never brings
// such characters, so typed text stays exactly as typed.
class OneLineInput : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
