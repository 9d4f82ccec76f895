/*
 * Shows search results as a list whose lines are read from a file when the view asks for them. The
 * model knows the number of rows and holds one window of lines, refilled through the result index
 * when a row outside it is wanted. The view turns selection changes into picked(): at once for the
 * keyboard, on release for the left mouse button.
 */
#include "ui/resultlist.h"

#include "places/results.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QMouseEvent>

ResultListModel::ResultListModel(const places::ResultIndex *index, QObject *parent)
    : QAbstractListModel(parent), m_index(index)
{
}

void ResultListModel::setRows(int rows)
{
    // Dropping the window matters even if the count is the same, as the rows may now stand for
    // other results. This is also where a failed read is forgotten.
    beginResetModel();
    m_rows = rows;
    m_window.clear();
    m_windowFirst = 0;
    m_fileChanged = false;
    endResetModel();
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QModelIndex ResultListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= m_rows || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    return line(index.row());
}

QString ResultListModel::line(int row) const
{
    // After a failure the window is empty, so this test fails for each row.
    if (row >= m_windowFirst && row < m_windowFirst + m_window.size())
        return m_window.at(row - m_windowFirst);
    if (m_fileChanged)
        return {};
    // One opening of the file for a window of lines; painting asks line by
    // line, so the next ones are then at hand.
    const int first = qMax(0, row - linesBefore);
    // Near the end the window is shorter: with 10 rows and first at 8 it holds 2.
    const int count = qMin(windowLines, m_rows - first);
    QStringList lines;
    lines.reserve(count);
    const places::FileFailure failure = m_index->readRange(
        QDir::current(), first, count,
        [&lines](qint64, const places::PlaceRecord &r) { lines.append(places::resultLine(r)); });
    if (failure) {
        // Someone else's lines are never shown; the next pick tells why.
        m_fileChanged = true;
        m_window.clear();
        return {};
    }
    m_window = std::move(lines);
    m_windowFirst = first;
    // row - first is at most linesBefore, so windowLines must be the larger of the two.
    return m_window.at(row - first);
}

ResultList::ResultList(const places::ResultIndex *index, QWidget *parent)
    : QListView(parent), m_lines(new ResultListModel(index, this))
{
    setModel(m_lines);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Spares the view from asking for the size of each row, which would read through the file.
    setUniformItemSizes(true);
    // As in a classic list box: lines too long are cut at the edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    // Must follow setModel(), which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ResultList::selectionChangedByUser);
}

void ResultList::showLines(int rows)
{
    // Selection changes made while the rows are replaced are not picks.
    m_busy = true;
    m_lines->setRows(rows);
    doItemsLayout();
    m_busy = false;
}

void ResultList::clear()
{
    m_busy = true;
    m_lines->setRows(0);
    m_busy = false;
}

void ResultList::selectionChangedByUser()
{
    if (m_busy)
        return;
    if (m_mouseDown) {
        m_pickOnRelease = true;
        return;
    }
    if (isRowSelected(currentRow()))
        emit picked(currentRow());
}

void ResultList::mousePressEvent(QMouseEvent *event)
{
    // Set before the base class handles the press, since that is what changes the selection.
    if (event->button() == Qt::LeftButton) {
        m_mouseDown = true;
        m_pickOnRelease = false;
    }
    QListView::mousePressEvent(event);
}

void ResultList::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_mouseDown && event->button() == Qt::LeftButton) {
        m_mouseDown = false;
        const QModelIndex at = indexAt(event->position().toPoint());
        const int row = currentRow();
        // The second condition lets a click on the row already selected pick it again, though no
        // selection change was noted.
        if (isRowSelected(row) && (m_pickOnRelease || (at.isValid() && at.row() == row)))
            emit picked(row);
        m_pickOnRelease = false;
    }
    QListView::mouseReleaseEvent(event);
}

bool ResultList::isRowSelected(int row) const
{
    return row >= 0 && selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
}

QString ResultList::lineText(int row) const
{
    return model() ? model()->index(row, 0).data().toString() : QString();
}

void ResultList::keyboardSearch(const QString &search)
{
    // The base search compares line after line, each of which may have to be read from the file,
    // so longer lists ignore typed letters.
    if (count() <= keyboardSearchLimit)
        QListView::keyboardSearch(search);
}
