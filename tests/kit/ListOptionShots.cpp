// The pictures of the list base's options (docs/screenshots/kit_option_list_*.png), on stock-in
// documents and lots added to the fresh demo company.
#include "ExampleListOptions.h"
#include "OptionShots.h"
#include "ScreenshotSupport.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::example {

namespace {

// Only name is read back as UTF-8; item, lot and location go through fromLatin1, so those three
// must stay plain ASCII.
struct ListShotLot {
    const char* item;
    const char* name;
    const char* lot;
    double quantity;
    const char* location;
};

// Three stock-in documents of the example with their lots.
void AddListShotDocuments(TdmUpdata& dm)
{
    // Each document row is inserted before its lots, which carry its id in doc_ID. Nothing checks
    // for existing rows, so a second run on the same database would add the codes IN240501 to
    // IN240503 again.
    db::Connection& conn = dm.Data_01();
    const struct {
        const char* name;
        const char* state;
        QList<ListShotLot> lots;
    } documents[] = {
        {"盘盈入库", "NEW",
         {{"M-1001", "冷轧钢板 1.2mm", "L240501", 120, "A-01-01"}, {"M-1002", "冷轧钢板 1.5mm", "L240502", 80, "A-01-02"},
          {"M-2003", "六角螺栓 M8×30", "L240503", 2000, "B-03-01"}, {"M-2004", "平垫圈 M8", "L240504", 2000, "B-03-01"}}},
        {"退料入库", "NEW", {{"M-3101", "电机支架", "L240511", 36, "C-02-04"}, {"M-3102", "轴承座", "L240512", 36, "C-02-04"}}},
        {"调拨入库", "8", {{"M-4001", "铝合金型材 6063", "L240521", 450.5, "D-01-01"}}},
    };
    // Both counters step once per document: the first becomes IN240501 of 6 May 2024, the third
    // IN240503 of 8 May. The shared prefix IN24050 is what PlaceListForm filters on.
    int day = 6;
    int code = 1;
    for (const auto& doc : documents) {
        const int id = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                                 "OPERATE_DOC_NAME, CUR_STATE, CREATION_DATE) VALUES (?, 'I', 'OTHER', ?, ?, ?, ?)"),
                  {id, QStringLiteral("IN24050%1").arg(code++), QString::fromUtf8(doc.name), QString::fromLatin1(doc.state),
                   QDateTime(QDate(2024, 5, day++), QTime(9, 30))});
        // Every lot starts with opState 'N'; this is the column ticked through the check state
        // role in the pictures below.
        for (const ListShotLot& lot : doc.lots)
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, ITEM_NAME, "
                                     "locLotCode, Trans_QUANTITY, UNIT_OF_ISSUE, WAREHOUSE_AREA_LOCATION_CODE, opState) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                      {dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")), id,
                       QString::fromLatin1(lot.item), QString::fromUtf8(lot.name), QString::fromLatin1(lot.lot),
                       lot.quantity, QStringLiteral("件"), QString::fromLatin1(lot.location)});
    }
}

bool ShootListForm(ui::ListForm& form, const QString& out, const char* name)
{
    return test::SavePicture(form, out, QString::fromLatin1(name));
}

// The form on the documents added here only.
void PlaceListForm(ui::ListForm& form)
{
    // Columns are fitted last, once the query has run and the window has settled, so that the
    // widths follow the rows shown.
    form.resize(1180, 620);
    form.show();
    form.filterBar()->setText(QStringLiteral("IN24050"));
    form.runQuery();
    test::Settle();
    form.grid()->fitColumns();
}

} // namespace

bool ShootListOptions(TdmUpdata& dm, const QString& out)
{
    AddListShotDocuments(dm);
    // The picture call stands left of && ok throughout, so one failed picture does not keep the
    // later ones from being taken.
    bool ok = true;
    {
        // Each form lives in its own block and is destroyed before the next is built; what it
        // wrote to the database stays for the next.
        TfrmExampleInDocLots docs(dm);
        PlaceListForm(docs);
        docs.detailGrid()->fitColumns();
        ok = ShootListForm(docs, out, "kit_option_list_detail.png") && ok;

        docs.grid()->setCurrentSourceRow(1);
        docs.pages()->setCurrentIndex(1);
        ok = ShootListForm(docs, out, "kit_option_list_pages.png") && ok;

        docs.pages()->setCurrentIndex(0);
        // ClearAndSelect drops the selection left from before, then plain Select adds the second
        // row; clearing twice would leave one row chosen. The Rows flag widens the single index to
        // the full row.
        QItemSelectionModel* chosen = docs.grid()->selectionModel();
        const QAbstractItemModel* shown = docs.grid()->model();
        chosen->select(shown->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        chosen->select(shown->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ok = ShootListForm(docs, out, "kit_option_list_selection.png") && ok;
    }
    {
        TfrmExampleLotTicks lots(dm);
        PlaceListForm(lots);
        QAbstractItemModel* shown = lots.grid()->model();
        // Column numbers come from listRows() but are used on the grid's own model, so this relies
        // on both having the same column order.
        const auto column = [&](const char* field) { return lots.listRows()->columnOf(QString::fromLatin1(field)); };
        shown->setData(shown->index(0, column("opState")), Qt::Checked, Qt::CheckStateRole);
        shown->setData(shown->index(2, column("opState")), Qt::Checked, Qt::CheckStateRole);
        // The figures agree with the lot M-1002, entered with 80: 78 received and 2 short, as the
        // remark says.
        shown->setData(shown->index(1, column("Trans_QUANTITY")), QStringLiteral("78"));
        shown->setData(shown->index(1, column("EngComment")), QStringLiteral("实收 78 件，短少 2 件"));
        lots.grid()->fitColumns();
        // Row index 4 needs at least five lots listed; the documents above bring 4 + 2 + 1 = 7.
        lots.grid()->setCurrentIndex(shown->index(4, column("Trans_QUANTITY")));
        ok = ShootListForm(lots, out, "kit_option_list_edit.png") && ok;

        // The corrections typed above are saved before all lots are ticked, so they are not still
        // pending in the next picture.
        lots.saveEdits();
        lots.setAllTicks(true);
        ok = ShootListForm(lots, out, "kit_option_list_ticks.png") && ok;
    }
    {
        // The lots of one location ticked in the window, a new location typed, a lot below.
        TfrmExampleLotMove move(dm);
        move.resize(1180, 620);
        move.show();
        // Two of the added lots, L240503 and L240504, lie in B-03-01: one gets the tick, the other
        // becomes the current row. No move is run, so the lots keep their location.
        move.fromBox()->setCurrentText(QStringLiteral("B-03-01"));
        move.toBox()->setCurrentText(QStringLiteral("B-04-02"));
        QAbstractItemModel* shown = move.grid()->model();
        shown->setData(shown->index(0, move.listRows()->columnOf(QStringLiteral("opState"))), Qt::Checked, Qt::CheckStateRole);
        move.grid()->setCurrentSourceRow(1);
        test::Settle();
        move.grid()->fitColumns();
        ok = ShootListForm(move, out, "kit_option_list_window_ticks.png") && ok;
    }
    // True only if all six pictures were written.
    return ok;
}

} // namespace tarn::example
