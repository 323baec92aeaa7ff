// The pictures of the document base's options on the example's stock-in documents:
// - kit_option_document_grid.png: the documents as a grid above the header;
// - kit_option_document_pages.png: a page beside the lines (the lines summed by location);
// - kit_option_document_actions.png: the form's own actions among the base's ("提交审批",
//   "取消提交") on a document waiting for approval.
#include "ExampleDocumentOptions.h"
#include "OptionShots.h"
#include "ScreenshotSupport.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QTabWidget>
#include <cstdio>

namespace tarn::example {

namespace {

// Stock-in documents of the demo company's items, with their lines in three locations: their keys.
QVariantList AddShotInDocs(TdmUpdata& dm)
{
    QVariantList keys;
    db::Connection& conn = dm.Data_01();
    db::DataSet items;
    items.load(conn, QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items ORDER BY ID"));
    const char* names[] = {"盘盈入库", "退料入库", "盘盈入库", "样品入库", "退料入库", "盘盈入库"};
    const char* locations[] = {"A-01-01", "A-01-02", "B-02-01"};
    int doc = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_material_transactions_main")).toInt();
    int line = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM inv_material_transactions_Detail")).toInt();
    for (int d = 0; d < 6; ++d) {
        keys << ++doc;
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                 "INV_DOC_CODE, OPERATE_DOC_NAME, OPERATE_DOC_CODE, VENDOR_CODE, CUR_STATE, CREATION_DATE) "
                                 "VALUES (?, 'I', 'OTHER', ?, ?, ?, ?, ?, ?)"),
                  {doc, QStringLiteral("IN2405%1").arg(d + 11, 4, 10, QLatin1Char('0')), QString::fromUtf8(names[d]),
                   QStringLiteral("QT-%1").arg(301 + d), QStringLiteral("仓储部"),
                   d == 4 ? QStringLiteral("8") : QStringLiteral("NEW"),
                   QDateTime(QDate(2024, 5, 6 + d), QTime(9 + d, 30))});
        for (int l = 0; l < 3 + d % 3 && items.rowCount() > 0; ++l) {
            const int item = (d * 2 + l) % items.rowCount();
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                     "UNIT_OF_ISSUE, Trans_QUANTITY, WAREHOUSE_AREA_LOCATION_CODE, opState) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Y')"),
                      {++line, doc, items.value(item, 0), items.value(item, 1), items.value(item, 2), items.value(item, 3),
                       double(10 * (l + 1) + d), QString::fromLatin1(locations[(l / 2 + d) % 3])});
        }
    }
    return keys;
}

} // namespace

bool ShootDocumentOptions(TdmUpdata& dm, const QString& out)
{
    const QVariantList keys = AddShotInDocs(dm);
    bool ok = true;
    TfrmExampleInDocOptions form(dm);
    form.resize(1000, 680);
    form.show();
    // The documents a list would hand over: those above, the second one shown.
    form.openDocuments(keys, 1);
    ok = test::SavePicture(form, out, QStringLiteral("kit_option_document_grid.png")) && ok;

    form.pages()->setCurrentIndex(1);
    ok = test::SavePicture(form, out, QStringLiteral("kit_option_document_pages.png")) && ok;

    form.pages()->setCurrentIndex(0);
    form.openDocuments(keys, 3);
    if (!form.runAction(form.submitForApproval()))
        std::fprintf(stderr, "screenshots: the document was not submitted for approval\n");
    ok = test::SavePicture(form, out, QStringLiteral("kit_option_document_actions.png")) && ok;
    return ok;
}

} // namespace tarn::example
