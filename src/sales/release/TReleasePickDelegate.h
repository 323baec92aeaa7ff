// A cell of the release window chosen from rows read when its editor opens (the receiver from
// the customer's contacts, the shipping method from the customer's delivery terms), or typed:
// an editable box whose choices the form gives for the cell's source row.
#pragma once
#include <QStyledItemDelegate>
#include <functional>

namespace tarn::ui { class GridView; }

namespace tarn::sales {

class TReleasePickDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Choices = std::function<QStringList(int sourceRow)>;
    TReleasePickDelegate(ui::GridView& grid, Choices choices);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ui::GridView& grid_;
    Choices choices_;
};

} // namespace tarn::sales
