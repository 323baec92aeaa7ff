/*
 * Shows the pages of a prepared report one at a time in a dialog, with buttons and keys to turn
 * pages, change the zoom, open, save, export and print. State lives in report_, page_ and zoom_;
 * methods that change one of them end in showPage, which clamps the page number, sets the label
 * and buttons and renders the page afresh. Page turns go through goToPage, which drops bad
 * indexes. File choices and error messages go through the Operator, while reading, exporting and
 * printing are done by helpers that get report_.
 */
#include "platform/report/ReportPreview.h"
#include "platform/os/Operator.h"
#include "platform/report/Export.h"
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarn::report {

namespace {
// Serves as the label's margin, so it appears on both sides of the page; pixelsPerMm therefore
// takes it off twice.
constexpr int PageGap = 16; // pixels of grey around the page
}

// The order matters: the toolbar's layout must exist before addButton is called, and the buttons,
// labels and scroll area before showPage, which uses them without null checks.
ReportPreview::ReportPreview(Operator& op, QWidget* parent) : QDialog(parent), op_(op)
{
    // Set here as a default; a caller may replace it, or clear it so that nothing is opened after
    // saving.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    setWindowTitle(QStringLiteral("打印预览"));
    resize(900, 700);

    toolbar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(toolbar_);
    bar->setContentsMargins(4, 4, 4, 4);

    auto* zoomGroup = new QButtonGroup(this);
    const char* zoomNames[] = {"btnZoom100", "btnZoomWidth", "btnZoomPage"};
    const QString zoomCaptions[] = {QStringLiteral("100%"), QStringLiteral("页宽"), QStringLiteral("整页")};
    // The index i is at once the button's id, its place in zoomButtons_ and the value cast to
    // Zoom, so names and captions must keep the order Actual, PageWidth, WholePage.
    for (int i = 0; i < 3; ++i) {
        zoomButtons_[i] = addButton(zoomCaptions[i], zoomNames[i]);
        zoomButtons_[i]->setCheckable(true);
        zoomGroup->addButton(zoomButtons_[i], i);
    }
    zoomButtons_[0]->setChecked(true);
    // idClicked answers only to clicks, so the setChecked in setZoomMode does not call it again.
    connect(zoomGroup, &QButtonGroup::idClicked, this, [this](int id) { setZoomMode(Zoom(id)); });
    bar->addSpacing(12);

    connect(addButton(QStringLiteral("首页"), "btnFirst"), &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(addButton(QStringLiteral("上一页"), "btnPrev"), &QToolButton::clicked, this, &ReportPreview::previousPage);
    pageLabel_ = new QLabel(toolbar_);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(pageLabel_);
    connect(addButton(QStringLiteral("下一页"), "btnNext"), &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(addButton(QStringLiteral("末页"), "btnLast"), &QToolButton::clicked, this, &ReportPreview::lastPage);
    bar->addSpacing(12);
    connect(addButton(QStringLiteral("打开"), "btnOpen"), &QToolButton::clicked, this, &ReportPreview::openPrepared);
    connect(addButton(QStringLiteral("保存"), "btnSave"), &QToolButton::clicked, this, &ReportPreview::saveAs);
    connect(addButton(QStringLiteral("导出PDF"), "btnExportPdf"), &QToolButton::clicked, this, &ReportPreview::exportPdf);
    connect(addButton(QStringLiteral("打印"), "btnPrint"), &QToolButton::clicked, this, &ReportPreview::print);
    bar->addStretch(1);
    connect(addButton(QStringLiteral("关闭"), "btnClose"), &QToolButton::clicked, this, &QDialog::accept);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("pageView"));
    pageView_->setMargin(PageGap);
    pageView_->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label. With widgetResizable off, the label keeps the
    // size that adjustSize gives it in showPage, and scroll bars appear when the page is larger
    // than the view.
    scroll_->setWidget(pageView_);
    scroll_->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(scroll_, 1);
    showPage();
}

// The dialog lives on the stack and exec blocks until it closes. It keeps only a reference to op,
// which must outlive it.
void ReportPreview::Show(Operator& op, PreparedReport report, QWidget* parent)
{
    ReportPreview preview(op, parent);
    preview.setReport(std::move(report));
    preview.exec();
}

// Appends at the end of the toolbar, so the order of calls is the order on screen. The object name
// matters too: showPage finds the buttons it enables by it, and a renamed button would give a null
// pointer there.
QToolButton* ReportPreview::addButton(const QString& caption, const char* objectName)
{
    auto* b = new QToolButton(toolbar_);
    b->setText(caption);
    b->setObjectName(QLatin1String(objectName));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->layout()->addWidget(b);
    return b;
}

void ReportPreview::setReport(PreparedReport report)
{
    report_ = std::move(report);
    // Goes back to the first page without emitting pageChanged; only goToPage emits it.
    page_ = 0;
    // The title names the report shown, never one shown before.
    setWindowTitle(report_.title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + report_.title);
    showPage();
}

void ReportPreview::setZoomMode(Zoom mode)
{
    zoom_ = mode;
    zoomButtons_[int(mode)]->setChecked(true);
    showPage();
}

// Works from the size of the page as turned and of the viewport. At 96 dpi the actual size is 96 /
// 25.4 = 3.78 pixels per mm. For A4 upright in a viewport of 872 by 632, the width gives (872 -
// 32) / 210 = 4.0 and the height (632 - 32) / 297 = 2.02; PageWidth takes 4.0, WholePage the
// smaller 2.02.
double ReportPreview::pixelsPerMm() const
{
    const double actual = logicalDpiX() / 25.4;
    if (zoom_ == Zoom::Actual)
        return actual;
    const QSize view = scroll_->viewport()->size();
    // The lower bound of 1 mm prevents a division by zero for a page without a width.
    const double byWidth = (view.width() - 2 * PageGap) / qMax(1.0, report_.page.pageWidth());
    // The floor of 0.5 keeps the scale positive when the view is narrower than the two gaps.
    if (zoom_ == Zoom::PageWidth)
        return qMax(0.5, byWidth);
    const double byHeight = (view.height() - 2 * PageGap) / qMax(1.0, report_.page.pageHeight());
    return qMax(0.5, qMin(byWidth, byHeight));
}

void ReportPreview::showPage()
{
    const int count = pageCount();
    // page_ is kept within the report, and is 0 when there are no pages; the label alone counts
    // from 1.
    page_ = count == 0 ? 0 : qBound(0, page_, count - 1);
    pageLabel_->setText(QStringLiteral("第 %1 / %2 页").arg(count == 0 ? 0 : page_ + 1).arg(count));
    findChild<QToolButton*>(QStringLiteral("btnFirst"))->setEnabled(page_ > 0);
    findChild<QToolButton*>(QStringLiteral("btnPrev"))->setEnabled(page_ > 0);
    findChild<QToolButton*>(QStringLiteral("btnNext"))->setEnabled(page_ + 1 < count);
    findChild<QToolButton*>(QStringLiteral("btnLast"))->setEnabled(page_ + 1 < count);
    findChild<QToolButton*>(QStringLiteral("btnPrint"))->setEnabled(count > 0);

    if (count == 0) {
        pageView_->setPixmap(QPixmap());
        pageView_->adjustSize();
        return;
    }
    const double ratio = devicePixelRatioF();
    // Pixels per mm times 25.4 are pixels per inch. On a screen with ratio 2, 96 becomes 192, so
    // the image has twice the pixels each way; setting the ratio on the image then keeps its size
    // on screen unchanged.
    QImage image = RenderPage(report_, page_, pixelsPerMm() * 25.4 * ratio);
    image.setDevicePixelRatio(ratio);
    pageView_->setPixmap(QPixmap::fromImage(image));
    pageView_->adjustSize();
}

void ReportPreview::firstPage()
{
    goToPage(0);
}

void ReportPreview::previousPage()
{
    goToPage(page_ - 1);
}

void ReportPreview::nextPage()
{
    goToPage(page_ + 1);
}

void ReportPreview::lastPage()
{
    goToPage(pageCount() - 1);
}

// Ignores indexes outside the report, so previousPage on page 0 and lastPage on an empty report,
// which both pass -1, do nothing. The present page is ignored too, so pageChanged means a real
// move.
void ReportPreview::goToPage(int index)
{
    if (index < 0 || index >= pageCount() || index == page_)
        return;
    page_ = index;
    showPage();
    scroll_->verticalScrollBar()->setValue(0);
    emit pageChanged(page_);
}

void ReportPreview::openPrepared()
{
    const auto path = op_.askFile(QStringLiteral("打开"), QStringLiteral("预览报表 (*.%1)").arg(QLatin1String(PreparedSuffix)),
                                  false);
    if (!path || path->isEmpty())
        return;
    QFile f(*path);
    QString error;
    std::optional<PreparedReport> loaded;
    if (f.open(QIODevice::ReadOnly))
        loaded = PreparedReport::fromBytes(f.readAll(), &error);
    else
        error = f.errorString();
    // On failure the report on show stays, since setReport is reached only with a loaded one.
    if (!loaded) {
        op_.showError(QStringLiteral("无法打开文件 %1：%2").arg(*path, error));
        return;
    }
    setReport(std::move(*loaded));
}

void ReportPreview::saveAs()
{
    const auto file = op_.askFileToWrite(QStringLiteral("保存"), ExportFilter());
    if (!file || file->path.isEmpty())
        return;
    // A name typed without a suffix is saved in the format of the filter chosen.
    QString target = file->path;
    if (QFileInfo(target).suffix().isEmpty())
        target += QLatin1Char('.') + ExportSuffix(file->filter);
    QString error;
    if (!ExportByName(report_, target, &error))
        op_.showError(QStringLiteral("保存失败：%1").arg(error));
    else if (IsSheetFile(target) && openFile)
        openFile(target);
}

void ReportPreview::exportPdf()
{
    const auto path = op_.askFile(QStringLiteral("导出PDF"), QStringLiteral("PDF 文件 (*.pdf)"), true);
    if (!path || path->isEmpty())
        return;
    QString target = *path;
    // Appends rather than replaces: "a.txt" becomes "a.txt.pdf", while "a.PDF" is left alone.
    if (QFileInfo(target).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".pdf");
    QString error;
    if (!ExportPdf(report_, target, &error))
        op_.showError(QStringLiteral("导出PDF失败：%1").arg(error));
}

void ReportPreview::printTo(QPrinter& printer)
{
    PrintReport(report_, printer);
}

void ReportPreview::print()
{
    // A public slot can be called even while the print button is disabled, so the page count is
    // checked here too.
    if (pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report_.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the fitted zooms depend on the size of the view; the actual size needs no new
    // rendering.
    if (zoom_ != Zoom::Actual)
        showPage();
}

// Handled keys return at once. Home and End without Ctrl, like other keys, go on to QDialog, which
// closes on Escape.
void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: previousPage(); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tarn::report
