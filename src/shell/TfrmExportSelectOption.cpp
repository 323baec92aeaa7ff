/*
 * Lets the user pick folder, file name, format and options for one grid and runs the export
 * through TGridExport. SetGrid has to be called first, as it supplies the model and columns that
 * the export buttons work on. The four text formats share ExportText, which writes to a file or
 * the clipboard; the workbook button has its own path and needs a file name whichever target is
 * ticked. A written file is opened at once through OpenFile. The dialog deletes itself on closing.
 */
#include "shell/TfrmExportSelectOption.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include "platform/ui/FolderPicker.h"
#include <QUrl>
#include <QVBoxLayout>

namespace tarn {

namespace {
const QString ExportSection = QStringLiteral("frmExportSelectOption");
}

TfrmExportSelectOption::TfrmExportSelectOption(TdmUpdata& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    FormCreate();
}

TfrmExportSelectOption::~TfrmExportSelectOption() = default;

void TfrmExportSelectOption::FormCreate()
{
    setObjectName(QStringLiteral("frmExportSelectOption"));
    setWindowTitle(QStringLiteral("文件输出选项"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 460);

    // Folder tree and target name.
    folderPicker_ = new ui::FolderPicker;
    // This is the picker's own line edit, not a second one; TargetBase reads the name from it.
    edtFileName = folderPicker_->fileNameEdit();

    // Options.
    auto* target = new QGroupBox(QStringLiteral("输出到："));
    rbClipboard = new QRadioButton(QStringLiteral("剪贴板"));
    rbClipboard->setObjectName(QStringLiteral("rbClipboard"));
    rbFile = new QRadioButton(QStringLiteral("文件"));
    rbFile->setObjectName(QStringLiteral("rbFile"));
    rbFile->setChecked(true);
    // Adding both buttons to this layout gives them the same parent, and radio buttons with one
    // parent exclude each other.
    auto* targetLayout = new QHBoxLayout(target);
    targetLayout->addWidget(rbClipboard);
    targetLayout->addWidget(rbFile);

    edtWidth = new QLineEdit(QStringLiteral("17"));
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(QStringLiteral("以英寸表示的宽度 (HTML Only):")));
    widthRow->addWidget(edtWidth);

    // Makes a box under the object name given, with its starting state. It has no parent yet; the
    // layout it is added to provides one.
    const auto check = [](const QString& caption, const char* name, bool on) {
        auto* box = new QCheckBox(caption);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        return box;
    };
    auto* html = new QGroupBox(QStringLiteral("HTML 附加选项"));
    cbFitColumns = check(QStringLiteral("按列调整"), "cbFitColumns", false);
    cbCheckBoxes = check(QStringLiteral("显示多选框"), "cbCheckBoxes", false);
    cbLinks = check(QStringLiteral("显示链接"), "cbLinks", true);
    cbComputedColors = check(QStringLiteral("显示计算列的颜色"), "cbComputedColors", true);
    cbAlternateColors = check(QStringLiteral("以颜色区分交互行"), "cbAlternateColors", true);
    auto* htmlLayout = new QVBoxLayout(html);
    for (QCheckBox* b : {cbFitColumns, cbCheckBoxes, cbLinks, cbComputedColors, cbAlternateColors})
        htmlLayout->addWidget(b);
    auto* standard = new QGroupBox(QStringLiteral("标准输出选项"));
    cbRecordNumbers = check(QStringLiteral("显示记录号"), "cbRecordNumbers", false);
    cbHeader = check(QStringLiteral("显示报表头"), "cbHeader", true);
    cbTitle = check(QStringLiteral("显示标题"), "cbTitle", false);
    auto* standardLayout = new QVBoxLayout(standard);
    for (QCheckBox* b : {cbRecordNumbers, cbHeader, cbTitle})
        standardLayout->addWidget(b);

    auto* middle = new QVBoxLayout;
    middle->addWidget(target);
    middle->addLayout(widthRow);
    middle->addWidget(html);
    middle->addWidget(standard);
    middle->addStretch(1);

    // Buttons.
    const auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button(QStringLiteral("以 HTML格式输出"), "BitBtn1");
    BitBtn3 = button(QStringLiteral("以\",\"分隔的文本"), "BitBtn3");
    BitBtn2 = button(QStringLiteral("按列格式化文本"), "BitBtn2");
    BitBtn4 = button(QStringLiteral("以\"TAB\"分隔的文本"), "BitBtn4");
    BitBtn5 = button(QStringLiteral("EXCEL标准格式"), "BitBtn5");
    BitBtn6 = button(QStringLiteral("退出"), "BitBtn6");
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmExportSelectOption::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmExportSelectOption::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmExportSelectOption::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmExportSelectOption::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TfrmExportSelectOption::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TfrmExportSelectOption::BitBtn6Click);
    auto* right = new QVBoxLayout;
    // The order on screen differs from the numbering: the comma format of BitBtn3 stands second,
    // the column text of BitBtn2 third.
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2, BitBtn4, BitBtn5})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(BitBtn6);

    // Installing the layout on the dialog makes it the parent of the widgets created above without
    // one, so they are destroyed together with it.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(folderPicker_, 3);
    layout->addLayout(middle, 2);
    layout->addLayout(right, 1);

    // Gives the picker a starting folder; a caller can replace it with SetFolder afterwards.
    SetFolder(QDir::homePath());
}

// The column list is taken at this moment, so columns hidden or moved in the view later do not
// change the export. The model is only referenced: model_ is a QPointer and turns null if the
// model is destroyed while the dialog is open, which the export methods check for.
void TfrmExportSelectOption::SetGrid(const QTableView& grid, const QString& title)
{
    model_ = grid.model();
    columns_ = TGridExport::VisibleColumns(grid);
    title_ = title;
}

void TfrmExportSelectOption::SetGrid(const QAbstractItemModel& model, const QString& title)
{
    model_ = &model;
    // Drops the columns of a view set earlier, which need not fit this model.
    columns_.clear();
    title_ = title;
}

void TfrmExportSelectOption::SetFolder(const QString& folder)
{
    folderPicker_->setFolder(folder);
}

QString TfrmExportSelectOption::Folder() const
{
    return folderPicker_->folder();
}

// Takes a snapshot of the controls at the time of the call. The title goes along even when its box
// is not ticked; showTitle tells whether it is wanted.
GridExportOptions TfrmExportSelectOption::Options() const
{
    GridExportOptions o;
    o.title = title_;
    o.showTitle = cbTitle->isChecked();
    o.showHeader = cbHeader->isChecked();
    o.recordNumbers = cbRecordNumbers->isChecked();
    o.fitColumns = cbFitColumns->isChecked();
    o.checkBoxes = cbCheckBoxes->isChecked();
    o.links = cbLinks->isChecked();
    o.computedColours = cbComputedColors->isChecked();
    o.alternateRows = cbAlternateColors->isChecked();
    // The field holds inches as text, 17 at first. A twip is 1/1440 inch, which makes 17 inches
    // 24480 twips.
    o.htmlWidthTwips = GridExportOptions::WidthTwips(edtWidth->text());
    o.toClipboard = rbClipboard->isChecked();
    return o;
}

// An empty result means the user has already been told that the name is missing, so callers just
// stop and show nothing more.
QString TfrmExportSelectOption::TargetBase()
{
    if (edtFileName->text().isEmpty()) {
        dm_.Op().showMessage(Msg(QStringLiteral("MSG02")), TdmUpdata::ProgramTitle());
        return {};
    }
    return TGridExport::TargetBase(Folder(), edtFileName->text());
}

QString TfrmExportSelectOption::Msg(const QString& key) const
{
    return dm_.GetMsg(ExportSection, key);
}

void TfrmExportSelectOption::ExportText(GridExportFormat format)
{
    const GridExportOptions options = Options();
    QString base;
    // The clipboard needs no file name, so TargetBase and its message are skipped and base stays
    // empty.
    if (!options.toClipboard) {
        base = TargetBase();
        if (base.isEmpty())
            return;
    }
    // True when SetGrid was not called, the view had no model, or the model has been destroyed
    // since. The name is checked before this, so with both missing only the name is reported.
    if (!model_) {
        dm_.Op().showError(Msg(QStringLiteral("MSG01")), TdmUpdata::ProgramTitle());
        return;
    }
    QString error;
    const QString path = TGridExport(*model_, columns_).Export(format, options, base, &error);
    if (!options.toClipboard) {
        // For a file, an empty path is the sign of failure, and the reason in error is appended to
        // the general message.
        if (path.isEmpty()) {
            dm_.Op().showError(Msg(QStringLiteral("MSG01")) + error, TdmUpdata::ProgramTitle());
            return;
        }
        OpenFile(path);
    }
}

void TfrmExportSelectOption::BitBtn1Click() { ExportText(GridExportFormat::Html); }
void TfrmExportSelectOption::BitBtn3Click() { ExportText(GridExportFormat::Comma); }
void TfrmExportSelectOption::BitBtn2Click() { ExportText(GridExportFormat::Column); }
void TfrmExportSelectOption::BitBtn4Click() { ExportText(GridExportFormat::Tab); }

void TfrmExportSelectOption::BitBtn5Click()
{
    // The target buttons are not consulted here: a workbook goes to a file even with the clipboard
    // ticked.
    const QString base = TargetBase();
    if (base.isEmpty())
        return;
    if (!model_) {
        dm_.Op().showError(Msg(QStringLiteral("MSG01")), TdmUpdata::ProgramTitle());
        return;
    }
    const TGridExport grid(*model_, columns_);
    // Ends without a file and without a message; ExportText makes no such check of its own.
    if (grid.RowCount() == 0)
        return; // nothing to fill
    // A base ending in list gives list.xlsx.
    const QString path = base + QStringLiteral(".xlsx");
    QString error;
    if (!grid.WriteWorkbook(path, &error)) {
        dm_.Op().showError(Msg(QStringLiteral("MSG01")) + error, TdmUpdata::ProgramTitle());
        return;
    }
    OpenFile(path);
    dm_.Op().showMessage(QStringLiteral("导出完毕,请在EXCEL表格中进行编辑、排版、打印等操作！"), TdmUpdata::ProgramTitle());
}

void TfrmExportSelectOption::BitBtn6Click()
{
    // With WA_DeleteOnClose set, closing also schedules the deletion of the dialog, so pointers to
    // it must not be used later.
    close();
}

// A hook set in Media takes the place of the desktop; without one the system opens the file with
// its usual program.
void TfrmExportSelectOption::OpenFile(const QString& path)
{
    auto& hooks = dm_.Media();
    if (hooks.openFile)
        hooks.openFile(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tarn
