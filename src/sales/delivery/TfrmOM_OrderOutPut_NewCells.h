// The location cell of the delivery's lines grid (wwDBLookupCombo9): a drop-down of the
// locations and lots of the line's item, read when the cell is entered; the row chosen is
// applied to the line when the cell is left. The form gives the two steps, so that the
// hand choice stays with its data object and a test drives it without the widget.
#pragma once
#include <QStyledItemDelegate>
#include <functional>

namespace tarn::db { class DataSet; }
namespace tarn::ui { class GridView; }

namespace tarn::sales {

class TDeliveryLocationCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `enter`: the candidates of the line (a source row of the grid), null when the cell may
    // not be chosen now; `leave`: applies candidate `choice` (-1: none) to the line.
    TDeliveryLocationCell(ui::GridView& grid, std::function<const db::DataSet*(int row)> enter,
                          std::function<void(int row, int choice)> leave);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The columns of the drop-down: (candidate field, caption).
    static const QList<QPair<QString, QString>>& Columns();

private:
    ui::GridView& grid_;
    std::function<const db::DataSet*(int row)> enter_;
    std::function<void(int row, int choice)> leave_;
};

} // namespace tarn::sales
