#pragma once

#include "info.h"
#include "placerecord.h"
#include "resultindex.h"

#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QWidget>

class QAccessibleInterface;
class QPushButton;
class ResultList;
class ResultListModel;


// A text box that reports a click (the mouse released over it), after the
// line edit has handled the press and release itself, so that whatever the
// handler selects is not undone by the click.
class ClickLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A picture box: a stored image at its natural size from the top-left corner
// inside a sunken border, cut off where it does not fit; takes the focus,
// shows it with the style's focus mark, and reports clicks.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(const QImage &image, QWidget *parent = nullptr);
    const QImage &image() const { return m_image; }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    static QAccessibleInterface *accessibleInterface(const QString &className, QObject *object);
    QImage m_image;
    bool m_pressed = false;
};

// An option button of a group of two that keeps exactly one selected. Not
// Qt's exclusive group: that makes only the selected button a tab stop, and
// both are stops in the order of focus. The arrow keys go to the other
// button of the pair and select it, as in any option group; a screen reader
// hears an option button, not the check box Qt reports for a non-exclusive
// one.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString &text, QWidget *parent = nullptr);
    void pairWith(OptionButton *other);
protected:
    void nextCheckState() override { setChecked(true); }
    void keyPressEvent(QKeyEvent *event) override;
private:
    static QAccessibleInterface *accessibleInterface(const QString &className, QObject *object);
    OptionButton *m_other = nullptr;
};

// The main window. Controls are laid out in twips at fixed places; the state
// of the last search lives in the four members below.
class Valdrun1 : public QWidget {
    Q_OBJECT
public:
    explicit Valdrun1(QWidget *parent = nullptr);
    ~Valdrun1() override;

    // The window's outer height, frame and caption bar included, in twips.
    static constexpr int outerHeightTwips = 6130;
    static constexpr int clientWidthTwips = 7830;
    static constexpr int clientHeightTwips = 5715;
    static constexpr int twipsPerPixel = 15;

    // State of the last search.
    QString searchTerm;
    qint32 recordsRead = 0;
    qint32 hitCount = 0;
    places::PlaceRecord currentRecord;

    Info *helpWindow() const { return m_info.data(); }

public slots:
    // The handlers; public so that a test can raise an event the way the
    // toolkit would, the pick with no line picked among them.
    void command1Click();
    void command2Click();
    void command3Click();
    void command4Click();
    void list1Click();
    void picture1Click();
    void picture2Click();
    void text16Click();

protected:
    // Ends the program: every window closes and the event loop stops. A test
    // overrides it to watch the end without ending itself.
    virtual void endProgram();
    // Empties the clipboard and gives it text as plain text. False when the
    // clipboard does not hold the text afterwards (another program has it).
    virtual bool putOnClipboard(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void load();
    void showSearchResults();
    void fitOuterHeight(bool exposed = false);
    void nameControlsForScreenReaders();
    void clearList();
    void clearDetails();
    void showDetails(const places::PlaceRecord &record);
    void text1KeyPress(int keyAscii);

    // Controls, named as in the layout.
    QLineEdit *Text4;
    QLineEdit *Text1;
    QPushButton *Command4;
    PictureBox *Picture2;
    OptionButton *Option1;
    QPushButton *Command1;
    QPushButton *Command2;
    OptionButton *Option2;
    QLineEdit *Text15;
    ResultList *List1;
    QLineEdit *Text11;
    QLineEdit *Text5;
    PictureBox *Picture1;
    QLineEdit *Text12;
    QLineEdit *Text7;
    QLineEdit *Text13;
    QLineEdit *Text8;
    QLineEdit *Text14;
    QLineEdit *Text9;
    QLineEdit *Text2;
    QLineEdit *Text10;
    QPushButton *Command3;
    QLineEdit *Text17;
    ClickLineEdit *Text16;

    QPointer<Info> m_info;

    // Where the records of the scratch file begin, made by the list fill;
    // the list's lines and the picks read through it.
    places::ResultIndex m_resultIndex;
    ResultListModel *m_listModel;

    // Outer height wanted until the frame is known and it has been applied.
    bool m_outerHeightPending = false;
    // Shown and exposed with no frame: the whole outer height went to the
    // client area; a frame that still comes takes its share back.
    bool m_unframedHeightApplied = false;
    // The program itself is changing the list: no pick.
    bool m_listBusy = false;
    // A mouse button is down on the list; a pick waits for its release.
    bool m_listMouseDown = false;
    bool m_pickOnRelease = false;
};
