/*
 * Copies rows read as variant maps into an in-memory data set and shows them in a read-only grid,
 * with helpers for date boxes and operation pictures. RowsGrid wires data set, model and view
 * together once; after that, show() replaces the data set's contents and reloads the model. Column
 * names are folded to lower case on the way in. Row numbers taken from current() are meant for
 * value(), which reads the data set.
 */
#include "production/shopfloor/ShopFloorGrid.h"
#include "platform/ui/GridView.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QColor>
#include <QHash>
#include <QSet>

namespace tarn::production::shopfloor {

class RowsGrid::Model : public ui::DataSetModel {
public:
    using ui::DataSetModel::DataSetModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && colours.contains(index.column()))
            return colours.value(index.column());
        return ui::DataSetModel::data(index, role);
    }
    QHash<int, QColor> colours;
};

RowsGrid::RowsGrid(QWidget* parent, const QString& name, QList<ui::GridColumn> columns) : QObject(parent)
{
    // Collected first, because the std::move below leaves `columns` unusable.
    for (const ui::GridColumn& column : columns)
        fields_ << column.field.toLower();
    model_ = new Model(this);
    model_->setColumns(std::move(columns));
    model_->setReadOnly(true);
    rows_.setColumns(fields_);
    model_->setDataSet(&rows_);
    view_ = new ui::GridView(parent);
    view_->setObjectName(name);
    view_->setReadOnly(true);
    view_->setSourceModel(model_);
}

QDateEdit* DateBox(const QString& name, const QDate& day, const QString& hint, QWidget* parent)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setToolTip(hint);
    return edit;
}

void LoadOperationPicture(TdmUpdata& dm, int pdtTechId, TPictureHolder& picture)
{
    const int image = pdtTechId > 0 ? dm.GetImageID(QStringLiteral("BOM_PDT_items_Technics"), pdtTechId) : 0;
    if (image > 0)
        dm.LoadImageBlob(QStringLiteral("BOM_Items_Technics_Image"), QStringLiteral("ImageData"), picture, image);
    else
        picture.Clear();
}

db::DataSet ToDataSet(const QList<QVariantMap>& rows, const QStringList& fields)
{
    QStringList columns;
    QSet<QString> known;
    for (const QString& field : fields) {
        if (!known.contains(field.toLower())) {
            known.insert(field.toLower());
            columns << field.toLower();
        }
    }
    if (!rows.isEmpty()) {
        // Only the first row is searched for further columns, so a key that first turns up in a
        // later row adds none.
        for (auto it = rows.first().cbegin(); it != rows.first().cend(); ++it) {
            const QString key = it.key().toLower();
            if (!known.contains(key)) {
                known.insert(key);
                columns << key;
            }
        }
    }
    db::DataSet set;
    set.setColumns(columns);
    for (const QVariantMap& row : rows) {
        const int at = set.appendRow();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            set.setValue(at, it.key().toLower(), it.value());
    }
    set.mergeChangeLog();
    return set;
}

void RowsGrid::show(const QList<QVariantMap>& rows)
{
    // The model holds the address of rows_, so the new set is assigned into the same object and
    // the model then told to reload.
    rows_ = ToDataSet(rows, fields_);
    model_->reload();
    if (rows_.rowCount() > 0)
        view_->setCurrentSourceRow(0);
}

ui::DataSetModel* RowsGrid::model() const
{
    return model_;
}

// An unknown field is ignored. No repaint is triggered here, so set colours before showing rows.
void RowsGrid::setFieldColour(const QString& field, const QColor& colour)
{
    const int column = model_->columnOf(field);
    if (column >= 0)
        model_->colours.insert(column, colour);
}

int RowsGrid::current() const
{
    return view_->currentSourceRow();
}

QVariant RowsGrid::value(int row, const QString& field) const
{
    // Row -1 is accepted and gives an invalid QVariant, so callers can pass current() straight in
    // and read 0 from toInt().
    if (row < 0 || row >= rows_.rowCount() || rows_.columnIndex(field) < 0)
        return {};
    return rows_.value(row, field);
}

} // namespace tarn::production::shopfloor
