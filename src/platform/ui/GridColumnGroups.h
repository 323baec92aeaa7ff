// Column groups of a grid: a band row above the column titles names a run of columns
// ("外销信息" over the currency and the foreign price). A column outside every group has its
// title over the band's height as well. The band follows the header as it is: a hidden column
// leaves its run, a column moved out of its group splits the run in two (each named), and the
// band scrolls with the titles.
#pragma once
#include <QList>
#include <QRect>
#include <QString>

class QHeaderView;
class QPainter;

namespace tarn::ui {

struct ColumnGroup {
    QString title;
    QList<int> columns;   // source columns of the grid
};

class ColumnBands {
public:
    void setGroups(QList<ColumnGroup> groups) { groups_ = std::move(groups); }
    const QList<ColumnGroup>& groups() const { return groups_; }
    bool isEmpty() const { return groups_.isEmpty(); }
    // The band's height for the header's font (0 without groups).
    int height(const QHeaderView& header) const;
    // The group of a column; -1 for none.
    int groupOf(int logical) const;
    // The band over the visible run of columns of the column's group around it, in the header
    // viewport's coordinates; empty for a hidden column or one outside every group.
    QRect runRect(const QHeaderView& header, int logical) const;
    // Paints the band's slice over the section `rect` (the whole height of the section): the
    // run's title, centred over the run.
    void paintSlice(QPainter* painter, const QHeaderView& header, const QRect& rect, int logical) const;

private:
    QList<ColumnGroup> groups_;
};

} // namespace tarn::ui
