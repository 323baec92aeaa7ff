#include "shell/TfrmExportTchartSelct.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include "platform/ui/FolderTree.h"
#include <QVBoxLayout>

namespace tarn {

TfrmExportTchartSelct::TfrmExportTchartSelct(TdmUpdata& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    FormCreate();
}

TfrmExportTchartSelct::~TfrmExportTchartSelct() = default;

void TfrmExportTchartSelct::FormCreate()
{
    setObjectName(QStringLiteral("frmExportTchartSelct"));
    setWindowTitle(QStringLiteral("输出图形"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 400);

    shel_dir = ui::NewFolderTree(this, folders_);
    connect(shel_dir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { shel_dirChange(); });
    lbl_path = new QLabel;
    lbl_path->setObjectName(QStringLiteral("lbl_path"));
    edtFileName = new QLineEdit;
    edtFileName->setObjectName(QStringLiteral("edtFileName"));

    auto* left = new QVBoxLayout;
    left->addWidget(shel_dir, 1);
    left->addWidget(lbl_path);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("文件名：")));
    nameRow->addWidget(edtFileName, 1);
    left->addLayout(nameRow);

    auto* formats = new QGroupBox(QStringLiteral("格式"));
    rbBmp = new QRadioButton(QStringLiteral("位图(BMP)"));
    rbBmp->setObjectName(QStringLiteral("rbBmp"));
    rbBmp->setChecked(true);
    rbPng = new QRadioButton(QStringLiteral("PNG图片(PNG)"));
    rbPng->setObjectName(QStringLiteral("rbPng"));
    rbSvg = new QRadioButton(QStringLiteral("矢量图(SVG)"));
    rbSvg->setObjectName(QStringLiteral("rbSvg"));
    auto* formatLayout = new QVBoxLayout(formats);
    for (QRadioButton* b : {rbBmp, rbPng, rbSvg})
        formatLayout->addWidget(b);

    const auto button = [](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button(QStringLiteral("输出到剪贴板"), "BitBtn1");
    BitBtn2 = button(QStringLiteral("输出到文件"), "BitBtn2");
    BitBtn3 = button(QStringLiteral("打印"), "BitBtn3");
    BitBtn6 = button(QStringLiteral("关闭"), "BitBtn6");
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmExportTchartSelct::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmExportTchartSelct::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmExportTchartSelct::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TfrmExportTchartSelct::BitBtn6Click);

    auto* right = new QVBoxLayout;
    right->addWidget(formats);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(BitBtn6);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 1);

    SetFolder(QDir::homePath());
}

void TfrmExportTchartSelct::SetFolder(const QString& folder)
{
    lbl_path->setText(QDir::toNativeSeparators(folder));
    ui::ShowFolder(shel_dir, folders_, folder);
}

QString TfrmExportTchartSelct::Folder() const
{
    return QDir::fromNativeSeparators(lbl_path->text());
}

void TfrmExportTchartSelct::shel_dirChange()
{
    const QModelIndex index = shel_dir->currentIndex();
    if (index.isValid())
        lbl_path->setText(QDir::toNativeSeparators(folders_->filePath(index)));
}

ChartFormat TfrmExportTchartSelct::Format() const
{
    return rbSvg->isChecked() ? ChartFormat::Svg : rbPng->isChecked() ? ChartFormat::Png : ChartFormat::Bmp;
}

QString TfrmExportTchartSelct::TargetBase()
{
    if (edtFileName->text().isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmExportTchartSelct"), QStringLiteral("MSG01"));
        return {};
    }
    QString dir = Folder();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/') + edtFileName->text();
}

void TfrmExportTchartSelct::BitBtn1Click()
{
    if (chart_)
        CopyChart(*chart_, Format());
}

void TfrmExportTchartSelct::BitBtn2Click()
{
    const QString base = TargetBase();
    if (base.isEmpty() || !chart_)
        return;
    QString error;
    if (!SaveChart(*chart_, Format(), ChartFileName(base, Format()), &error))
        dm_.Op().showError(error, TdmUpdata::ProgramTitle());
}

void TfrmExportTchartSelct::BitBtn3Click()
{
    if (!chart_)
        return;
    if (printRunner_) {
        printRunner_(*chart_);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(chart_->width() > chart_->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog preview(&printer, this);
    QWidget* chart = chart_;
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [chart](QPrinter* p) { PrintChart(*chart, *p); });
    preview.exec();
}

void TfrmExportTchartSelct::BitBtn6Click()
{
    close();
}

} // namespace tarn
