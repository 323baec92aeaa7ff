/*
 * Searches the subcontract orders in states 5 and 6 and prints them or opens their print template
 * for editing. Clicking a column title of the orders or the lines sets field_ and the caption
 * beside the input; BitBtn1Click() then turns field_ and the typed text into a query through
 * SearchQuery() and runs it. The current order determines the lines, and the current line
 * determines the operations and materials pages. Printing takes its data from TfrmSC_FIRM_Cds, so
 * both forms print an order from the same data.
 */
#include "purchasing/subcontract/flow/Tfrm_SCTECHPRN.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "purchasing/subcontract/flow/TfrmSC_FIRM_Cds.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// The message section of the search captions, used by both title handlers.
const char* const QuerySection = "frmPlan_Poqry";

// Used both to build the grid and to turn a clicked section number back into a field, so the two
// stay in step when a column is added or moved here.
QList<ui::GridColumn> OrderColumns()
{
    return {ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协单号")),
            ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协厂商编码")),
            ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协厂商名称")),
            ui::GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")),
            ui::GridColumn::date(QStringLiteral("FIRM_DATE"), QStringLiteral("确认日期")),
            ui::GridColumn::text(QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("给审批人的说明")),
            ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("摘要"))};
}

// Serves the line grid in the same double way; ITEM_CODE and ITEM_NAME are the fields a search can
// use.
QList<ui::GridColumn> LineColumns()
{
    return {ui::GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
            ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
            ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量")),
            ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
            ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程备注"))};
}

// False for empty text, for text such as "12a" and for numbers beyond 64 bits; a sign or leading
// zeros are accepted, so "007" gives 7.
bool IsWhole(const QString& text, qlonglong& value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

} // namespace

// The field name becomes part of the SQL text, so only names from the two fixed lists are let
// through; the typed text is bound as a value. Empty text or another field returns the list
// without a search condition.
QPair<QString, QVariantList> Tfrm_SCTECHPRN::SearchQuery(db::Connection& conn, const QString& field, const QString& input)
{
    static const QStringList OrderFields{QStringLiteral("VENDOR_CODE"), QStringLiteral("VENDOR_NAME"),
                                         QStringLiteral("PO_CODE"), QStringLiteral("NOTE_TO_AUTHORIZER")};
    static const QStringList LineFields{QStringLiteral("ITEM_CODE"), QStringLiteral("ITEM_NAME")};
    QString sql = QStringLiteral("SELECT h.* FROM SC_HEADERS_ALL h WHERE h.STATUS_CODE IN ('5', '6')");
    QVariantList values;
    const QString text = input.trimmed();
    if (text.isEmpty() || !(OrderFields.contains(field) || LineFields.contains(field)))
        return {sql, values};
    QString found;
    if (OrderFields.contains(field)) {
        // A position greater than 0 means the text occurs anywhere in the field, so "12" finds
        // "A120".
        found = conn.dialect().textPosition(QStringLiteral("COALESCE(h.%1, '')").arg(field), QStringLiteral("?"))
            + QStringLiteral(" > 0");
    } else {
        // An order matches when at least one of its lines does; the IN subquery keeps it to one
        // row however many lines match.
        found = QStringLiteral("h.ID IN (SELECT l.HEADER_ID FROM SC_LINE_ALL l WHERE %1 > 0)")
                    .arg(conn.dialect().textPosition(QStringLiteral("COALESCE(l.%1, '')").arg(field), QStringLiteral("?")));
    }
    values << text;
    qlonglong id = 0;
    // A whole number is also tried as the order's key. For "120" the values are {120, "120"}: the
    // key goes in front because its placeholder stands first in the SQL. The brackets keep the OR
    // inside the state condition; without them an order in another state could match by text.
    if (IsWhole(text, id)) {
        sql += QStringLiteral(" AND (h.ID = ? OR %1)").arg(found);
        values.prepend(id);
    } else {
        sql += QStringLiteral(" AND ") + found;
    }
    return {sql, values};
}

// Builds the grids, pages and buttons first, then sets the search field and runs the first search,
// which needs them all.
Tfrm_SCTECHPRN::Tfrm_SCTECHPRN(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frm_SCTECHPRN"));
    setWindowTitle(QStringLiteral("外协单打印"));
    resize(1000, 680);
    filterBar()->hide();

    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    addInput(QString(), edtInput);
    lblCap = new QLabel(this);
    lblCap->setObjectName(QStringLiteral("lblCap"));
    addInput(QString(), lblCap);
    connect(edtInput, &QLineEdit::returnPressed, this, &Tfrm_SCTECHPRN::BitBtn1Click);

    setColumns(OrderColumns());
    // A click on a title selects the search field here, so the grid's own sorting by title is
    // switched off.
    grid()->setSortingEnabled(false);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = OrderColumns();
        if (section >= 0 && section < columns.size())
            Grid1TitleButtonClick(columns.at(section).field);
    });
    // BOM_ID is not shown as a column; it is selected because the operations page takes it from
    // the current line as its parameter. HEADER_ID > 0 keeps key 0, meaning no order, from listing
    // lines.
    setDetail(LineColumns(),
              QStringLiteral("SELECT ID, ITEM_ID, LINE_NUM, ITEM_CODE, ITEM_NAME, SPECIFICATION, UNIT_CODE, QUANTITY_COMMITTED, "
                             "QTY_RECEIVED, POR_RECEIVE_DATE, EngComment, "
                             "(SELECT i.BOM_ID FROM inv_items i WHERE i.ID = SC_LINE_ALL.ITEM_ID) AS BOM_ID "
                             "FROM SC_LINE_ALL WHERE HEADER_ID = ? AND HEADER_ID > 0"),
              QStringLiteral("ID"));
    detailGrid()->setSortingEnabled(false);
    connect(detailGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = LineColumns();
        if (section >= 0 && section < columns.size())
            Grid4TitleButtonClick(columns.at(section).field);
    });
    // The last argument names the line field bound to the placeholder: here the BOM_ID of the
    // line's item, so lines with the same BOM_ID show the same operations.
    addQueryPage(QStringLiteral("Grid3"), QStringLiteral("工序"),
                 {ui::GridColumn::number(QStringLiteral("SN_NUM"), QStringLiteral("工序号"), false, true),
                  ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工序编码")),
                  ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工序名称")),
                  ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                  ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
                  ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("工价")),
                  ui::GridColumn::number(QStringLiteral("MAKE_PRICE"), QStringLiteral("其它费用"))},
                 QStringLiteral("SELECT id, SN_NUM, CODE, NAME, UNIT_NAME, DESCRIPTION, UNIT_PRICE, MAKE_PRICE "
                                "FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ?"),
                 QStringLiteral("SN_NUM"), {QStringLiteral("BOM_ID")});
    // Bound to the line's own ID, matched against WIP_ID. ScMaterialRows() supplies the condition
    // after AND and therefore must not be empty.
    addQueryPage(QStringLiteral("wwDBGrid1"), QStringLiteral("材料"),
                 {ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                  ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                  ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                  ui::GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量")),
                  ui::GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已发数量")),
                  ui::GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("已耗用")),
                  ui::GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料数量"))},
                 QStringLiteral("SELECT id, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add "
                                "FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ")
                     + ScMaterialRows(),
                 QStringLiteral("INV_ITEM_CODE"), {QStringLiteral("ID")});
    // Makes both pages follow the current line, whose BOM_ID and ID they are bound to.
    setPagesFollowDetail(true);

    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前订单"), [this] { btnPrintClick(); });
    ui::ListButtonRule design;
    // Editing the template takes the print right or the user name ADMIN, compared without
    // surrounding blanks and regardless of case.
    design.formAllows = [this] {
        return rights().canPrint || dm_.GlobalParams().GetUserName().trimmed().toUpper() == u"ADMIN";
    };
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                             design);
    // Must come before the first search: it settles field_ and writes the matching caption.
    Grid1TitleButtonClick(field_);
    BitBtn1Click();
    // By vendor, as every search after this one.
    if (listRows())
        listRows()->sort(listRows()->columnOf(QStringLiteral("VENDOR_CODE")));
}

// A title that cannot be searched, such as STATUS_CODE or FIRM_DATE, falls back to VENDOR_CODE
// with MSG06, so field_ and the caption always agree.
void Tfrm_SCTECHPRN::Grid1TitleButtonClick(const QString& field)
{
    static const QList<QPair<QString, QString>> Labels{{QStringLiteral("VENDOR_CODE"), QStringLiteral("MSG06")},
                                                       {QStringLiteral("VENDOR_NAME"), QStringLiteral("MSG07")},
                                                       {QStringLiteral("PO_CODE"), QStringLiteral("MSG08")},
                                                       {QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("MSG10")}};
    field_ = QStringLiteral("VENDOR_CODE");
    QString key = QStringLiteral("MSG06");
    for (const auto& [f, k] : Labels)
        if (f == field) {
            field_ = f;
            key = k;
        }
    lblCap->setText(dm_.GetMsg(QString::fromLatin1(QuerySection), key));
}

// Any line title other than ITEM_NAME selects ITEM_CODE. It overwrites the same field_ as the
// order titles, so the last title clicked in either grid counts.
void Tfrm_SCTECHPRN::Grid4TitleButtonClick(const QString& field)
{
    const bool name = field == u"ITEM_NAME";
    field_ = name ? QStringLiteral("ITEM_NAME") : QStringLiteral("ITEM_CODE");
    lblCap->setText(dm_.GetMsg(QString::fromLatin1(QuerySection), name ? QStringLiteral("MSG14") : QStringLiteral("MSG12")));
}

// Does nothing without a connection. The query is rebuilt each time, so a title click takes effect
// only with the next search.
void Tfrm_SCTECHPRN::BitBtn1Click()
{
    if (!context().conn)
        return;
    guarded([&] {
        const auto [sql, values] = SearchQuery(dm_.Data_01(), field_, edtInput->text());
        setListQuery(sql, values, QStringLiteral("ID"));
    });
    runQuery();
}

// 0 stands for "no order"; both report methods test for it.
int Tfrm_SCTECHPRN::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

void Tfrm_SCTECHPRN::btnPrintClick()
{
    const int order = currentOrder();
    if (order <= 0) {
        context().op->showMessage(dm_.GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
        return;
    }
    db::DataSet header, lines;
    // The report is shown only when header and lines were both read. It uses the template with tax
    // for every order, without asking PrintTemplate().
    if (guarded([&] {
            header = TfrmSC_FIRM_Cds::PrintHeader(dm_, order);
            lines = TfrmSC_FIRM_Cds::PrintLines(dm_, order);
        }))
        dm_.Shell().ShowMasterDetailReport(header, lines, ShellServices::BandReport, QString::fromLatin1(ScPrintTemplateTax));
}

// The template can be edited without an order; the designer then gets a null pointer in place of
// sample lines. With an order it gets the address of a local, valid only during the call.
void Tfrm_SCTECHPRN::btnPrnDesignClick()
{
    const int order = currentOrder();
    db::DataSet lines;
    if (order > 0)
        guarded([&] { lines = TfrmSC_FIRM_Cds::PrintLines(dm_, order); });
    dm_.Shell().DesignReport(QString::fromLatin1(ScPrintTemplateTax), ShellServices::BandReport, order > 0 ? &lines : nullptr);
}

} // namespace tarn::purchasing
