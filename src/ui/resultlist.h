#pragma once

// The result list: a view over the scratch file. The lines are not held; each
// is made from its record when it is painted, a small window of lines at a
// time, through the index that the list fill made. Line n is record n.

#include "resultindex.h"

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

class ResultList : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    int count() const { return model() ? model()->rowCount() : 0; }
    // The current line's index, -1 when there is none.
    int currentRow() const { return currentIndex().row(); }
    bool isRowSelected(int row) const;
    QString lineText(int row) const;

    // Typing in the list jumps to a line beginning with what was typed; the
    // toolkit looks through every line for that, so only on lists this short.
    static constexpr int keyboardSearchLimit = 10000;
    void keyboardSearch(const QString &search) override;
};
