#pragma once

#include "ui/info.h"
#include "ui/outerheight.h"
#include "places/placerecord.h"
#include "places/resultindex.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ClickLineEdit;
class OptionButton;
class PictureBox;
class QLineEdit;
class QPushButton;
class ResultList;

// The main window. Controls are laid out in twips at fixed places; the state
// of the last search is one value that the handlers share.
class Valdrun1 : public QWidget {
    Q_OBJECT
public:
    explicit Valdrun1(QWidget *parent = nullptr);
    ~Valdrun1() override;

    // The window's outer height, frame and caption bar included, in twips.
    static constexpr int outerHeightTwips = 6130;
    static constexpr int clientWidthTwips = 7830;

    // State of the last search.
    struct SearchState {
        QString searchTerm;
        qint32 recordsRead = 0;
        qint32 hitCount = 0;
        places::PlaceRecord currentRecord;
    };
    const SearchState &searchState() const { return m_search; }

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
    void createControls();
    void setToolTips();
    void setFocusOrder();
    void connectHandlers();
    void load();
    void showSearchResults();
    void nameControlsForScreenReaders();
    void clearList();
    void clearDetails();
    void showDetails(const places::PlaceRecord &record);
    void text1KeyPress(int keyAscii);

    // Built first: the window's own events reach it from the start.
    OuterHeight m_outerHeight;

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

    SearchState m_search;

    // Where the records of the scratch file begin, made by the list fill;
    // the list's lines and the picks read through it.
    places::ResultIndex m_resultIndex;

};
