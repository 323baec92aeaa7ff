/*
 * The form edits the rows of FN_PZ_OUTPUT_STD and marks one of them as the export layout. The
 * constructor loads the table into rows_ and then builds the widgets; grid and inspector both work
 * on that one data set through the same model. Moving in the grid rebinds the inspector, saving
 * goes from the navigator to postRow, and BitBtn1Click hands the chosen ID to VoucherExport and
 * reloads. Row numbers hold only until the next load, so a row is found again by its ID.
 */
#include "finance/export/Tfrm_FNBPZTYPE.h"
#include "finance/export/VoucherExport.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {
const char* const FormatTable = "FN_PZ_OUTPUT_STD";
}

Tfrm_FNBPZTYPE::Tfrm_FNBPZTYPE(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frm_FNBPZTYPE"));
    setWindowTitle(QStringLiteral("凭证类别"));
    // The rows are read before the widgets exist, so that build() can select the first one and
    // fill the inspector straight away.
    guarded([this] { load(); });
    build();
}

Tfrm_FNBPZTYPE::~Tfrm_FNBPZTYPE()
{
    // rows_ is a member and is destroyed before the QWidget base deletes its child widgets. Model
    // and inspector outlive it by that moment, so their pointers are cleared here first.
    if (inspector)
        inspector->setModel(nullptr);
    if (model)
        model->setDataSet(nullptr);
}

void Tfrm_FNBPZTYPE::load()
{
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM FN_PZ_OUTPUT_STD ORDER BY ID"));
}

void Tfrm_FNBPZTYPE::build()
{
    using ui::GridColumn;
    using ui::InspectorRow;
    const bool canEdit = rights().canEdit;
    auto* outer = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    model = new ui::DataSetModel(this);
    model->setDataSet(&rows_);
    model->setColumns({GridColumn::number(QStringLiteral("ID"), QStringLiteral("ID"), false, true),
                       GridColumn::text(QStringLiteral("CORPNAME"), QStringLiteral("公司")),
                       GridColumn::text(QStringLiteral("SOFTNAME"), QStringLiteral("财务软件")),
                       GridColumn::text(QStringLiteral("SOFTVERSION"), QStringLiteral("版本")),
                       GridColumn::text(QStringLiteral("USESTATE"), QStringLiteral("导出格式"))});
    model->setReadOnly(true);
    auto rows = std::make_unique<ui::DataSetRows>(&rows_);
    // The layouts are given: none is made or removed here.
    rows->onInsert = [] { return -1; };
    // Insert and delete are refused in these callbacks as well as hidden in the navigator below,
    // so another way of triggering them still changes nothing.
    rows->onDelete = [](int) { return false; };
    rows->onPost = [this](int row) { return postRow(row); };
    rows->onCancel = [this] { rows_.cancelUpdates(); };
    const ui::RowEditor editor = ui::NewRowEditor(left, "DBGrid1", model, std::move(rows), "DBNavigator1");
    editor.addTo(leftLayout, ui::NavigatorAt::Above);
    grid = editor.grid;
    grid->setReadOnly(true);
    navigator = editor.navigator;
    navigator->nbInsert->hide();
    navigator->nbDelete->hide();
    navigator->setEnabled(canEdit);
    keepLayout(*grid);
    split->addWidget(left);

    inspector = new ui::RowInspector;
    inspector->setObjectName(QStringLiteral("DBInspector1"));
    QList<InspectorRow> fields{InspectorRow::integer(QStringLiteral("ID"), QStringLiteral("ID")),
                               InspectorRow::text(QStringLiteral("CORPNAME"), QStringLiteral("公司名称")),
                               InspectorRow::text(QStringLiteral("SOFTNAME"), QStringLiteral("软件名称")),
                               InspectorRow::text(QStringLiteral("SOFTVERSION"), QStringLiteral("软件版本范围"))};
    // ID is the key by which applyUpdates finds the stored row, so it must not change in the
    // inspector.
    fields.first().readOnly = true;
    for (int i = 1; i <= 8; ++i)
        fields << InspectorRow::text(QStringLiteral("PAGETITLE%1").arg(i), QStringLiteral("文件说明%1").arg(i));
    fields << InspectorRow::text(QStringLiteral("PAGEEND1"), QStringLiteral("文件结束1"))
           << InspectorRow::text(QStringLiteral("PAGEEND2"), QStringLiteral("文件结束2"))
           << InspectorRow::text(QStringLiteral("PZTATLE"), QStringLiteral("凭证开始标识"))
           << InspectorRow::text(QStringLiteral("PZEND"), QStringLiteral("凭证结束标识"))
           << InspectorRow::text(QStringLiteral("INTERVAL"), QStringLiteral("间隔符号"))
           << InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"));
    inspector->setRows(fields);
    inspector->limitTo(dm_.Data_01().columnFacts(), QString::fromLatin1(FormatTable));
    inspector->setModel(model);
    inspector->setReadOnly(!canEdit);
    split->addWidget(inspector);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    outer->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("设置为导出格式"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setEnabled(canEdit);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    // The inspector shows the grid's current row.
    const auto follow = [this] { inspector->bind(&rows_, grid->currentSourceRow()); };
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow);
    if (rows_.rowCount() > 0)
        grid->setCurrentSourceRow(0);
    // Called once by hand, because an empty table selects no row and the inspector still needs its
    // first binding.
    follow();
}

// Runs when the navigator posts a row. The rights and the row number are tested again here, since
// the disabled navigator is not the only guard; false means that nothing was stored.
bool Tfrm_FNBPZTYPE::postRow(int row)
{
    if (!rights().canEdit || row < 0 || row >= rows_.rowCount())
        return false;
    return guarded([&] {
        // The stamps go into the row before applyUpdates, so that they travel in the same
        // statement and transaction as the edited texts.
        rows_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.Today());
        rows_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
        db::Transaction tx(dm_.Data_01());
        rows_.applyUpdates(dm_.Data_01(), QString::fromLatin1(FormatTable), {QStringLiteral("ID")});
        tx.commit();
        // The change log is merged only after the commit. If an earlier step fails, the edits are
        // still pending and can be posted again.
        rows_.mergeChangeLog();
    });
}

// Scans from the top and takes the first match. When the ID is not listed, the current row stays
// as it was.
bool Tfrm_FNBPZTYPE::Locate(int id)
{
    for (int r = 0; r < rows_.rowCount(); ++r)
        if (rows_.value(r, QStringLiteral("ID")).toInt() == id) {
            grid->setCurrentSourceRow(r);
            return true;
        }
    return false;
}

bool Tfrm_FNBPZTYPE::BitBtn1Click()
{
    const int row = grid->currentSourceRow();
    if (!rights().canEdit || row < 0 || row >= rows_.rowCount())
        return false;
    const auto text = [&](const char* f) { return rows_.value(row, QString::fromLatin1(f)).toString().trimmed(); };
    if (!op().confirm(QStringLiteral("确定要设置凭证的导出格式为:") + text("CORPNAME") + QLatin1Char('_') + text("SOFTNAME")
                      + QLatin1Char('_') + text("SOFTVERSION")))
        return false;
    // The ID is taken before load() replaces the rows, because the row number may point to another
    // layout afterwards.
    const int id = rows_.value(row, QStringLiteral("ID")).toInt();
    bool set = false;
    // Storing, reloading and refreshing the model belong together. The inspector is bound to row
    // -1 meanwhile, so it does not stay on a row number from the old rows.
    if (!guarded([&] {
            set = VoucherExport(dm_).SetActive(id);
            load();
            model->reload();
            inspector->bind(&rows_, -1);
        }))
        return false;
    // Brings the selection back to the chosen layout. The inspector is then bound directly, as the
    // grid may report no row change when the row number is the same.
    Locate(id);
    inspector->bind(&rows_, grid->currentSourceRow());
    return set;
}

} // namespace tarn::finance
