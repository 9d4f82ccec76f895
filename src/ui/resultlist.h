#pragma once

// The result list: a view over the scratch file. The lines are not held; each
// is made from its record when it is painted, a small window of lines at a
// time, through the index that the list fill made. Line n is record n.

#include "places/resultindex.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

class ResultListModel : public QAbstractListModel {
    Q_OBJECT
public:
    ResultListModel(const places::ResultIndex *index, QObject *parent = nullptr);

    // Shows rows lines of the index (0 empties the list).
    void setRows(int rows);
    // Once a read for painting found the scratch file changed, the lines
    // stay empty until the next fill.
    bool fileChanged() const { return m_fileChanged; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The view asks for every line's index as it lays them out: at once,
    // without the virtual calls of the general check.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Lines read at once around the one asked for, and how many of them lie
    // before it (a step upwards finds them at hand).
    static constexpr int windowLines = 256;
    static constexpr int linesBefore = 64;

private:
    QString line(int row) const;

    const places::ResultIndex *m_index;
    int m_rows = 0;
    mutable QStringList m_window;
    mutable int m_windowFirst = 0;
    mutable bool m_fileChanged = false;
};

// The list box of the hits. It says when a line is picked: a line becoming
// selected by the arrow keys or the space bar at once, by the mouse when its
// button is released; a click on the line already picked picks it again. A
// line made current without being selected (the list taking the focus) is
// no pick, nor is any change the program itself makes to the lines.
class ResultList : public QListView {
    Q_OBJECT
public:
    // The lines are those of index, which the owner fills and keeps.
    explicit ResultList(const places::ResultIndex *index, QWidget *parent = nullptr);

    // Shows rows lines of the index, laid out at once rather than at the
    // first paint, so that the owner can give back what the layout left free.
    void showLines(int rows);
    // Empties the list.
    void clear();

    int count() const { return model() ? model()->rowCount() : 0; }
    // The current line's index, -1 when there is none.
    int currentRow() const { return currentIndex().row(); }
    bool isRowSelected(int row) const;
    QString lineText(int row) const;

    // Typing in the list jumps to a line beginning with what was typed; the
    // toolkit looks through every line for that, so only on lists this short.
    static constexpr int keyboardSearchLimit = 10000;
    void keyboardSearch(const QString &search) override;

signals:
    void picked(int row);

protected:
    // Seen before the view handles them, so that a selection the press
    // makes waits for the release.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void selectionChangedByUser();

    ResultListModel *m_lines;
    // The program itself is changing the list: no pick.
    bool m_busy = false;
    // A mouse button is down on the list; a pick waits for its release.
    bool m_mouseDown = false;
    bool m_pickOnRelease = false;
};
