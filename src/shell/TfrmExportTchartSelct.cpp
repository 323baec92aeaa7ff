/*
 * Builds the chart export dialog and routes its buttons to the chart helpers CopyChart, SaveChart
 * and PrintChart. The constructor creates all controls; the click handlers then read the format
 * buttons, the folder picker and the chart pointer at the moment of the click, so no choice is
 * stored twice. The chart is not owned: a QPointer holds it and turns null when the widget is
 * destroyed, and then copying, saving and printing do nothing.
 */
#include "shell/TfrmExportTchartSelct.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include "platform/ui/FolderPicker.h"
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
    // close() deletes the dialog, so an instance has to come from new and must not be touched
    // after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 400);

    folderPicker_ = new ui::FolderPicker;
    edtFileName = folderPicker_->fileNameEdit();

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
        // A QDialog presses an auto-default button on Enter; switched off, Enter in the file name
        // field does not start an export.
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
    layout->addWidget(folderPicker_, 2);
    layout->addLayout(right, 1);

    SetFolder(QDir::homePath());
}

void TfrmExportTchartSelct::SetFolder(const QString& folder)
{
    folderPicker_->setFolder(folder);
}

QString TfrmExportTchartSelct::Folder() const
{
    return folderPicker_->folder();
}

ChartFormat TfrmExportTchartSelct::Format() const
{
    // BMP is the fallback, returned whenever neither SVG nor PNG is checked.
    return rbSvg->isChecked() ? ChartFormat::Svg : rbPng->isChecked() ? ChartFormat::Png : ChartFormat::Bmp;
}

QString TfrmExportTchartSelct::TargetBase()
{
    if (edtFileName->text().isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmExportTchartSelct"), QStringLiteral("MSG01"));
        return {};
    }
    QString dir = Folder();
    // Trailing slashes go first, so the join below adds exactly one: "/data/charts//" with the
    // name "q1" gives "/data/charts/q1".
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
    // An empty base means that TargetBase() has already shown its message; a missing chart ends
    // the click silently.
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
    // A runner that has been set replaces the printer setup and the preview altogether.
    if (printRunner_) {
        printRunner_(*chart_);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Only a chart wider than it is high prints in landscape; a square one of 400 x 400 stays in
    // portrait.
    printer.setPageOrientation(chart_->width() > chart_->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog preview(&printer, this);
    QWidget* chart = chart_;
    // The preview emits this signal whenever it needs its pages again, for instance after a change
    // of orientation, so the chart is drawn anew each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [chart](QPrinter* p) { PrintChart(*chart, *p); });
    preview.exec();
}

void TfrmExportTchartSelct::BitBtn6Click()
{
    close();
}

} // namespace tarn
