// The location cell of the receipt lines (wwDBLookupCombo9): a drop-down of the locations the
// line's item may go to, read when the cell is entered; the code chosen goes to the line's
// rule when the cell is left.
#pragma once
#include <QStyledItemDelegate>
#include <functional>

namespace tarn::db { class DataSet; }
namespace tarn::ui { class GridView; }

namespace tarn {

class TInPoLocationCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    TInPoLocationCell(ui::GridView& grid, std::function<db::DataSet(int row)> choices,
                      std::function<void(int row, const QString& code)> chosen);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ui::GridView& grid_;
    std::function<db::DataSet(int row)> choices_;
    std::function<void(int row, const QString& code)> chosen_;
};

} // namespace tarn
