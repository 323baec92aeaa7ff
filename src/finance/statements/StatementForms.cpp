/*
 * Builds the windows where an operator edits statement lines and produces workbooks. The two
 * statement windows share one base, which loads the lines, puts a grid and navigator over them and
 * passes the picked date to FormulaStatement. The external report window keeps no lines: it
 * collects a month, a template and a target, then hands the work to TemplateReport. Loading,
 * posting and producing run inside guarded with their results held outside it, so callers see an
 * empty path when nothing was produced.
 */
#include "finance/statements/StatementForms.h"
#include "finance/statements/TemplateReport.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FolderPicker.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

using ui::GridColumn;

// The letter ending a caption is the one formulas use for that column, so a term such as C10
// points at the column captioned with C. The captions must stay in step with
// FormulaStatement::Letters(), "CDGH" for the balance sheet and "CD" for the income statement.
// Those columns are text because they hold formulas, not amounts.
QList<GridColumn> LineColumns(StatementKind kind)
{
    const auto id = GridColumn::number(QStringLiteral("ID"), QStringLiteral("顺序号"), false, true);
    const auto created = GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"));
    if (kind == StatementKind::BalanceSheet)
        return {id,
                GridColumn::text(QStringLiteral("zcTatal"), QStringLiteral("资产栏目名称A"), true),
                GridColumn::number(QStringLiteral("zcLineNum"), QStringLiteral("资产行次B"), true, true),
                GridColumn::text(QStringLiteral("zcYearStartNum"), QStringLiteral("资产年初数C"), true),
                GridColumn::text(QStringLiteral("zcCurEndNum"), QStringLiteral("资产期末数D"), true),
                GridColumn::text(QStringLiteral("fzTatal"), QStringLiteral("负债栏目名称E"), true),
                GridColumn::number(QStringLiteral("fzLineNum"), QStringLiteral("负债行次F"), true, true),
                GridColumn::text(QStringLiteral("fzYearStartNum"), QStringLiteral("负债年初数G"), true),
                GridColumn::text(QStringLiteral("fzCurEndNum"), QStringLiteral("负债期末数H"), true),
                GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明"), true),
                created};
    return {id,
            GridColumn::text(QStringLiteral("KmTatal"), QStringLiteral("项  目A"), true),
            GridColumn::number(QStringLiteral("LineNum"), QStringLiteral("行次B"), true, true),
            GridColumn::text(QStringLiteral("MonthNum"), QStringLiteral("本月数C"), true),
            GridColumn::text(QStringLiteral("YearNum"), QStringLiteral("本年累计数D"), true),
            GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明"), true),
            created};
}

QString StatementTable(StatementKind kind)
{
    return kind == StatementKind::BalanceSheet ? QStringLiteral("FnRT01OUT") : QStringLiteral("FnRT02OUT");
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TfrmStatementLines::TfrmStatementLines(TdmUpdata& dm, StatementKind kind, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), kind_(kind), lines_(dm, StatementTable(kind))
{
    // The lines are read before build() attaches lines_.Rows() to the model, and lines_ already
    // has its table from the kind given by the subclass.
    guarded([this] { lines_.Load(); });
    build();
}

TfrmStatementLines::~TfrmStatementLines()
{
    // The model is a child of this form, so Qt deletes it in the base destructor, after the member
    // lines_ is gone. Detaching here keeps the model from pointing at destroyed rows in between.
    if (model)
        model->setDataSet(nullptr);
}

void TfrmStatementLines::build()
{
    const bool canEdit = rights().canEdit;
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请确定报表年月：")));
    const QDate today = dm_.TodayDateOnly();
    // One day before the first of this month is the last day of the previous month: on 2024-03-15
    // the picker starts at 2024-02-29. The year turns over as well, so any day in January gives 31
    // December.
    DateTimePicker1 = new QDateEdit(QDate(today.year(), today.month(), 1).addDays(-1), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    top->addWidget(DateTimePicker1);
    top->addStretch(1);
    outer->addLayout(top);

    model = new ui::DataSetModel(this);
    model->setDataSet(&lines_.Rows());
    model->setColumns(LineColumns(kind_));
    model->limitTo(dm_.Data_01().columnFacts(), lines_.table());
    // The edit right is applied to the model, the grid and the navigator alike; a new way of
    // editing needs the same check. The produce button does not depend on it.
    model->setReadOnly(!canEdit);
    // The navigator's actions go through these callbacks to lines_, not straight to the data set,
    // except for cancel. They must be set before std::move below, which leaves rows null. They
    // capture this, so they may run only while the form lives.
    auto rows = std::make_unique<ui::DataSetRows>(&lines_.Rows());
    rows->onInsert = [this] {
        // The row stays -1 unless Append() delivers one, which tells the caller that no line was
        // added.
        int row = -1;
        guarded([&] { row = lines_.Append(); });
        return row;
    };
    rows->onPost = [this](int row) { return guarded([&] { lines_.Post(row); }); };
    rows->onDelete = [this](int row) { return guarded([&] { lines_.Delete(row); }); };
    rows->onCancel = [this] { lines_.Rows().cancelUpdates(); };
    const ui::RowEditor editor = ui::NewRowEditor(this, "Grid1", model, std::move(rows), "wwDBNavigator1");
    editor.addTo(outer, ui::NavigatorAt::Above);
    Grid1 = editor.grid;
    Grid1->setReadOnly(!canEdit);
    wwDBNavigator1 = editor.navigator;
    wwDBNavigator1->setEnabled(canEdit);
    keepLayout(*Grid1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("生成负债表"));
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("返回"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
}

// The order of the two checks matters: typing in progress is ended first, and PostPending() is not
// called if that is refused. When either fails, the method returns an empty path and no statement
// is started, so the workbook cannot differ from the grid.
QString TfrmStatementLines::BitBtn1Click()
{
    // The lines on screen are the ones produced: an edit not yet posted is posted first.
    if (!endTyping() || !wwDBNavigator1->PostPending())
        return {};
    QString path;
    // A new FormulaStatement for each click means that no lines, balances or remembered cell
    // values carry over from an earlier run. The path stays empty if Produce is cancelled or does
    // not finish.
    guarded([&] { path = FormulaStatement(dm_, kind_).Produce(DateTimePicker1->date()); });
    return path;
}

TfrmFNRT01OUT::TfrmFNRT01OUT(TdmUpdata& dm, QWidget* parent)
    : TfrmStatementLines(dm, StatementKind::BalanceSheet, parent)
{
    setObjectName(QStringLiteral("frmFNRT01OUT"));
    setWindowTitle(QStringLiteral("资产负债表"));
}

TfrmFNRT02OUT::TfrmFNRT02OUT(TdmUpdata& dm, QWidget* parent)
    : TfrmStatementLines(dm, StatementKind::IncomeStatement, parent)
{
    setObjectName(QStringLiteral("frmFNRT02OUT"));
    setWindowTitle(QStringLiteral("利润表"));
}

TfrmFi_rptOutPut::TfrmFi_rptOutPut(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmFi_rptOutPut"));
    setWindowTitle(QStringLiteral("外部报表"));
    auto* outer = new QVBoxLayout(this);
    auto* page = new QGroupBox(QStringLiteral("外部报表"), this);
    auto* layout = new QVBoxLayout(page);
    outer->addWidget(page, 1);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("1.确定报表所在月份的任一日期：")));
    const QDate today = dm.TodayDateOnly();
    // Starts at the first day of the previous month, where the statement forms start at its last:
    // on 2024-01-10 this gives 2023-12-01. The day has no effect here, as the report uses the year
    // and month and the balance export only the year, which would be 2023 in this case.
    DateTimePicker1 = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(-1), page);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateRow->addWidget(DateTimePicker1);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);

    auto* templateRow = new QHBoxLayout;
    BitBtn4 = Button(page, "BitBtn4", QStringLiteral("2.选择报表模板"));
    ModelFileName = new QLabel(page);
    ModelFileName->setObjectName(QStringLiteral("ModelFileName"));
    templateRow->addWidget(BitBtn4);
    templateRow->addWidget(ModelFileName, 1);
    layout->addLayout(templateRow);

    layout->addWidget(new QLabel(QStringLiteral("3.确定报表存放放位置 :")));
    shel_dir = new ui::FolderPicker(page);
    shel_dir->setFolder(QDir::homePath());
    // The name field belongs to the folder picker; this pointer is only a shortcut to it, and the
    // field goes when the picker does.
    edtFileName = shel_dir->fileNameEdit();
    layout->addWidget(shel_dir, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn3 = Button(page, "BitBtn3", QStringLiteral("4.生成并输出报表"));
    BitBtn5 = Button(page, "BitBtn5", QStringLiteral("输出科目信息"));
    BitBtn6 = Button(this, "BitBtn6", QStringLiteral("返回"));
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn5);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn6);
    outer->addLayout(buttons);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmFi_rptOutPut::setTemplate(const QString& path)
{
    // The path is kept as given for Fill; only the label shows it with the platform's separators,
    // so the label text should not be read back as the path.
    template_ = path;
    ModelFileName->setText(QDir::toNativeSeparators(path));
}

void TfrmFi_rptOutPut::BitBtn4Click()
{
    const std::optional<QString> path = op().askFile(QStringLiteral("选择报表模板"), QStringLiteral("EXCEL FILE (*.xlsx)"),
                                                     false, QCoreApplication::applicationDirPath());
    // A blank answer is treated like a cancel, so a template chosen earlier is not replaced by an
    // empty one.
    if (path && !path->trimmed().isEmpty())
        setTemplate(*path);
}

QString TfrmFi_rptOutPut::outputPath() const
{
    // The extension is added here, so the operator types the bare name: " 2024-02 " in folder
    // C:/out becomes C:/out/2024-02.xlsx. A blank name would give just ".xlsx", which is why
    // BitBtn3Click tests the name first.
    return QDir(shel_dir->folder()).filePath(edtFileName->text().trimmed() + QStringLiteral(".xlsx"));
}

QString TfrmFi_rptOutPut::BitBtn3Click()
{
    if (edtFileName->text().trimmed().isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmExportSelectOption"), QStringLiteral("MSG02")));
        return {};
    }
    if (template_.trimmed().isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmExportSelectOption"), QStringLiteral("MSG03")));
        return {};
    }
    // Path and month are read once, after both checks, so the file opened at the end is the one
    // Fill was told to write.
    const QString path = outputPath();
    const QDate month = DateTimePicker1->date();
    QString error;
    bool filled = false;
    guarded([&] { filled = TemplateReport(dm_).Fill(template_, path, month.year(), month.month(), &error); });
    if (!filled) {
        // A false result can come with a reason from Fill, shown here, or without one, for
        // instance when guarded ended the call early; then no empty message box appears.
        if (!error.isEmpty())
            op().showError(error, TdmUpdata::ProgramTitle());
        return {};
    }
    OpenWorkbook(dm_, path);
    return path;
}

QString TfrmFi_rptOutPut::BitBtn5Click()
{
    // Only the year counts, and neither the template nor the typed file name is needed. The
    // proposed name carries the year, such as 科目余额2024.xlsx in the picker's folder, but the path
    // the operator confirms is the one used.
    const int year = DateTimePicker1->date().year();
    const std::optional<QString> path = AskWorkbookPath(
        dm_, QStringLiteral("输出科目信息"), QDir(shel_dir->folder()).filePath(QStringLiteral("科目余额%1.xlsx").arg(year)));
    if (!path)
        return {};
    QString error;
    int rows = 0;
    bool written = false;
    guarded([&] { written = TemplateReport(dm_).ExportBalances(year, *path, &rows, &error); });
    if (!written) {
        if (!error.isEmpty())
            op().showError(error, TdmUpdata::ProgramTitle());
        return {};
    }
    OpenWorkbook(dm_, *path);
    return *path;
}

void RegisterStatementForms(FormRegistry& registry)
{
    // Registering creates no window: each lambda builds a new one when called, with the data
    // module and parent passed in at that moment. The lambdas capture nothing, so the registry can
    // outlive any form.
    registry.Register(QString::fromLatin1(TfrmFNRT01OUT::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFNRT01OUT::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRT01OUT(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNRT02OUT::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFNRT02OUT::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRT02OUT(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFi_rptOutPut::MenuCode),
                      FormOf(QString::fromLatin1(TfrmFi_rptOutPut::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFi_rptOutPut(dm, parent); }));
}

} // namespace tarn::finance
