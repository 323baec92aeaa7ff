// A read-only kit grid over rows that a shop-floor view read as a whole (the lists of a page
// that follows no single query): the rows are copied into a data set the grid shows.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include <QList>
#include <QObject>
#include <QVariantMap>

class QDateEdit;
namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class GridView; }

namespace tarn::production::shopfloor {

// The rows as a data set: the fields given first (in lower case), then the rest the rows carry.
db::DataSet ToDataSet(const QList<QVariantMap>& rows, const QStringList& fields = {});

// A date picker of the shop-floor views (a calendar pops up), with its hint.
QDateEdit* DateBox(const QString& name, const QDate& day, const QString& hint, QWidget* parent);
// The picture of a routing operation (a BOM_PDT_items_Technics id); none clears the holder.
void LoadOperationPicture(TdmUpdata& dm, int pdtTechId, TPictureHolder& picture);

class RowsGrid : public QObject {
public:
    RowsGrid(QWidget* parent, const QString& name, QList<ui::GridColumn> columns);
    void show(const QList<QVariantMap>& rows);
    void clear() { show({}); }
    int rowCount() const { return rows_.rowCount(); }
    // The current row (a row of the data set), -1 for none.
    int current() const;
    QVariant value(int row, const QString& field) const;
    // The texts of a column in a colour of their own.
    void setFieldColour(const QString& field, const QColor& colour);
    ui::GridView* view() const { return view_; }
    ui::DataSetModel* model() const;

private:
    QStringList fields_;
    db::DataSet rows_;
    class Model;
    Model* model_ = nullptr;
    ui::GridView* view_ = nullptr;
};

} // namespace tarn::production::shopfloor
