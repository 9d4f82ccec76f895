#pragma once

// Drives the real main window in tests: the window shown and active, the
// program's end and the clipboard made observable, short ways to its
// controls.

#include "ui/resultlist.h"
#include "ui/valdrun1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <memory>

// The main window with its end and its clipboard seams opened for a test.
class TestWindow : public Valdrun1 {
public:
    int endCount = 0;
    bool clipboardFails = false;

protected:
    void endProgram() override { ++endCount; }
    bool putOnClipboard(const QString &text) override
    {
        if (clipboardFails)
            return false;
        return Valdrun1::putOnClipboard(text);
    }
};

// The window shown and active, with short ways to its controls.
class Harness {
public:
    Harness();
    ~Harness();

    template<typename W = QWidget>
    W *get(const char *name) const
    {
        W *w = window->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit *text(const char *name) const { return get<QLineEdit>(name); }
    ResultList *list() const { return get<ResultList>("List1"); }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    // The control that holds the focus in the window (the window itself
    // may be between activations right after a message box).
    QString focusName() const;
    QStringList listLines() const;

    // Typed key by key; letters beyond ASCII come as key events with text.
    static void typeInto(QWidget *w, const QString &input);
    void type(const QString &input) const;
    void click(const char *name) const;
    void search(const QString &input) const;
    void clickLine(int row) const;

    std::unique_ptr<TestWindow> window;
};
