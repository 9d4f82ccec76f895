/*
 * Drives the main window with simulated key and mouse events: search types into Text1 and clicks
 * Command1, while clickLine picks a row of the list.
 */
#include "support/harness.h"

#include "ui/info.h"

#include <QTest>

Harness::Harness()
{
    window = std::make_unique<TestWindow>();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("main window did not become active");
}

Harness::~Harness()
{
    // The window still exists here, since members are destroyed after this body.
    if (Info *help = window->helpWindow())
        help->close();
}

QString Harness::focusName() const
{
    QWidget *f = window->focusWidget();
    return f ? f->objectName() : QString();
}

QStringList Harness::listLines() const
{
    QStringList lines;
    for (int i = 0; i < list()->count(); ++i)
        lines << list()->lineText(i);
    return lines;
}

void Harness::typeInto(QWidget *w, const QString &input)
{
    for (QChar c : input) {
        // QTest::keyClick takes a plain char, so a letter such as ü goes out as a press and
        // release that carry its text.
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void Harness::type(const QString &input) const
{
    text("Text1")->setFocus();
    text("Text1")->clear();
    typeInto(text("Text1"), input);
}

void Harness::click(const char *name) const { QTest::mouseClick(get(name), Qt::LeftButton); }

void Harness::search(const QString &input) const
{
    type(input);
    click("Command1");
}

void Harness::clickLine(int row) const
{
    ResultList *l = list();
    const QModelIndex line = l->model()->index(row, 0);
    // A row out of view has its rectangle outside the viewport, so without scrolling first the
    // click would miss it.
    l->scrollTo(line);
    const QRect r = l->visualRect(line);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}
