#pragma once

// Drives the real main window in tests: place-list fixtures in a temporary
// working folder, the message boxes caught and closed, and the program's end
// and the clipboard made observable.

#include "codepage.h"
#include "message.h"
#include "resultlist.h"
#include "valdrun1.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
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

// One message box as the user saw it.
struct SeenMessage {
    QString title;
    QString text;       // as the program made it (CR line breaks)
    QString shownText;  // as the box shows it
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
    bool resultFileExisted = false; // "ergebdat.txt" at the moment it showed
};

// Catches every message box while it lives, records it and closes it.
class MessageCatcher {
public:
    MessageCatcher()
    {
        setMessageObserver([this](QMessageBox *box) {
            SeenMessage m;
            m.title = box->windowTitle();
            m.text = box->property("valdrunText").toString();
            m.shownText = box->text();
            m.icon = box->icon();
            m.buttons = box->standardButtons();
            m.format = box->textFormat();
            m.modal = box->windowModality() != Qt::NonModal;
            m.resultFileExisted = QFile::exists(QStringLiteral("ergebdat.txt"));
            seen.append(m);
            if (whileShown)
                whileShown(box);
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        });
    }
    ~MessageCatcher() { setMessageObserver({}); }

    QList<SeenMessage> seen;
    std::function<void(QMessageBox *)> whileShown;
};

// A temporary working folder that holds the place list of a test.
class WorkFolder {
public:
    WorkFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkFolder() { QDir::setCurrent(m_previous); }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Rows of up to seven fields, every field quoted, CR LF after each.
    void writePlaceList(const QList<QStringList> &rows) const
    {
        QByteArray bytes;
        for (const QStringList &row : rows) {
            QStringList fields;
            for (int i = 0; i < 7; ++i)
                fields << QLatin1Char('"') + row.value(i) + QLatin1Char('"');
            bytes += places::cp1250::encode(fields.join(QLatin1Char(','))) + "\r\n";
        }
        writeBytes(QStringLiteral("valdrun.ort"), bytes);
    }
    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile f(filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(name));
    }
    QByteArray readBytes(const QString &name) const
    {
        QFile f(filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFile::exists(filePath(name)); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

// The window shown and active, with short ways to its controls.
class Harness {
public:
    Harness()
    {
        window = std::make_unique<TestWindow>();
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("main window did not become active");
    }
    ~Harness()
    {
        if (Info *help = window->helpWindow())
            help->close();
    }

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
    QString focusName() const
    {
        QWidget *f = window->focusWidget();
        return f ? f->objectName() : QString();
    }
    QStringList listLines() const
    {
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i)
            lines << list()->lineText(i);
        return lines;
    }

    // Typed key by key; letters beyond ASCII come as key events with text.
    static void typeInto(QWidget *w, const QString &input)
    {
        for (QChar c : input) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    void type(const QString &input) const
    {
        text("Text1")->setFocus();
        text("Text1")->clear();
        typeInto(text("Text1"), input);
    }
    void click(const char *name) const { QTest::mouseClick(get(name), Qt::LeftButton); }
    void search(const QString &input) const
    {
        type(input);
        click("Command1");
    }
    void clickLine(int row) const
    {
        ResultList *l = list();
        const QModelIndex line = l->model()->index(row, 0);
        l->scrollTo(line);
        const QRect r = l->visualRect(line);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }

    std::unique_ptr<TestWindow> window;
};
