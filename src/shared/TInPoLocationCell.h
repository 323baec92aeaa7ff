// A picker cell of the receipt lines: a drop-down of codes read for the line when the cell is
// entered (the locations its item may go to, wwDBLookupCombo9, or its warehouses and areas);
// the code chosen goes to the line's rule when the cell is left. A list with lots (a LotID
// column: the stock lots on each location) offers one entry per location and lot, and the
// lot chosen goes with the code to setOnLotChosen's rule.
#pragma once
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

namespace tarn::db { class DataSet; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn {

class TInPoLocationCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    TInPoLocationCell(ui::GridView& grid, std::function<db::DataSet(int row)> choices,
                      std::function<void(int row, const QString& code)> chosen,
                      QString editorName = QStringLiteral("wwDBLookupCombo9"));
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The lot of an entry (null: a location without a lot, or a code typed).
    using LotChosen = std::function<void(int row, const QString& code, const QVariant& lot)>;
    void setOnLotChosen(LotChosen chosen) { lotChosen_ = std::move(chosen); }
    // The lot a line holds: the cell opens on that entry of its location, so that leaving it
    // keeps the lot (without it, the location's first entry).
    void setLineLot(std::function<QVariant(int row)> lot) { lineLot_ = std::move(lot); }

    // A picker on the column of `field` of a form's lines (lines without it: nothing): the
    // list is read and a choice taken through `guard` (a step of the form: an error shown),
    // and the row is shown again after a choice.
    using Guard = std::function<bool(const std::function<void()>&)>;
    static void Install(ui::GridView& grid, ui::DataSetModel& model, const char* field, const char* editorName,
                        const Guard& guard, std::function<db::DataSet(int row)> choices,
                        std::function<void(int row, const QString& code)> chosen);

private:
    ui::GridView& grid_;
    std::function<db::DataSet(int row)> choices_;
    std::function<void(int row, const QString& code)> chosen_;
    LotChosen lotChosen_;
    std::function<QVariant(int row)> lineLot_;
    QString editorName_;
};

} // namespace tarn
