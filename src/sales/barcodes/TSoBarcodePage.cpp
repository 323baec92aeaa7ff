/*
 * Turns each timer tick into one poll of the input box and applies the result to the status label,
 * the box, the grid and the timer. The capture holds the current line, its count and the scanning
 * flag, while the timer lives here, so a running scan needs both to be on. A line has to be shown
 * before a scan can start, and showing another one stops the timer before the capture changes
 * lines.
 */
#include "sales/barcodes/TSoBarcodePage.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tarn::sales {

namespace {

// Each start goes back to this interval, because a tried store leaves the timer on the one chosen
// in edtSed_.
constexpr int FirstBarcodeTickMs = 1000;

} // namespace

TSoBarcodePage::TSoBarcodePage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), capture_(std::make_unique<TSoBarcodeCapture>(dm.Data_01()))
{
    edtBarInput_ = new QLineEdit(this);
    edtBarInput_->setObjectName(QStringLiteral("edtBarInput"));
    // The box accepts no more than the BarCode column can hold.
    edtBarInput_->setMaxLength(TSoBarcodeCapture::CodeWidth);
    edtBarInput_->setEnabled(false);
    edtBarCnt_ = new QLineEdit(QStringLiteral("0"), this);
    edtBarCnt_->setObjectName(QStringLiteral("edtBarCnt"));
    edtBarCnt_->setReadOnly(true);
    edtBarCnt_->setMaximumWidth(80);
    edtSed_ = new QSpinBox(this);
    edtSed_->setObjectName(QStringLiteral("edtSed"));
    edtSed_->setRange(1, 30);
    edtSed_->setValue(3);
    btnStartbar_ = new QPushButton(QStringLiteral("开始扫描"), this);
    btnDeleteAll_ = new QPushButton(QStringLiteral("清空条码"), this);
    lblErr_ = new QLabel(this);
    lblErr_->setObjectName(QStringLiteral("lblErr"));
    lblErr_->setStyleSheet(QStringLiteral("color: red;"));

    auto* inputs = new QHBoxLayout;
    const auto labelled = [&](const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        inputs->addWidget(label);
        inputs->addWidget(box);
    };
    labelled(QStringLiteral("条码值："), edtBarInput_);
    labelled(QStringLiteral("已扫描个数："), edtBarCnt_);
    labelled(QStringLiteral("扫描间隔秒数："), edtSed_);
    inputs->addWidget(btnStartbar_);
    inputs->addWidget(btnDeleteAll_);
    inputs->setStretchFactor(edtBarInput_, 1);

    codes_ = new ui::PagedQueryModel(dm.Data_01(), this);
    codes_->setColumns({ui::GridColumn::number(QStringLiteral("id"), QStringLiteral("顺序号"), false, true),
                        ui::GridColumn::text(QStringLiteral("BarCode"), QStringLiteral("条码值"))});
    grid_ = new ui::GridView(this);
    grid_->setObjectName(QStringLiteral("grdBarCode"));
    grid_->setSourceModel(codes_);
    grid_->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(lblErr_);
    layout->addWidget(grid_, 1);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(FirstBarcodeTickMs);
    connect(timer_, &QTimer::timeout, this, &TSoBarcodePage::Timer1Timer);
    connect(btnStartbar_, &QPushButton::clicked, this, &TSoBarcodePage::btnStartbarClick);
    connect(btnDeleteAll_, &QPushButton::clicked, this, &TSoBarcodePage::btnDeleteAllClick);
    // Has to come last: it runs showLine(), which uses the timer, the label, the query model and
    // the count box.
    clear();
}

TSoBarcodePage::~TSoBarcodePage() = default;

void TSoBarcodePage::showLine(const TSoBarcodeLine& line)
{
    timer_->stop();
    capture_->setLine(line);
    lblErr_->clear();
    reload();
}

void TSoBarcodePage::clear()
{
    showLine({});
}

void TSoBarcodePage::setLinesOpen(bool open)
{
    // Opening the lines again does not resume a scan that closing stopped; the start button has to
    // be pressed again.
    linesOpen_ = open;
    if (!open) {
        timer_->stop();
        capture_->stop();
    }
}

int TSoBarcodePage::count() const
{
    return capture_->count();
}

bool TSoBarcodePage::scanning() const
{
    return timer_->isActive() && capture_->scanning();
}

void TSoBarcodePage::reload()
{
    const TSoBarcodeLine& line = capture_->line();
    // The count box takes the capture's last read count, not the number of grid rows, so the
    // capture has to be updated before this runs.
    codes_->setQuery(QStringLiteral("SELECT id, BarCode FROM OM_So_Lines_BarCode WHERE SoLId = ? AND TransLId = ?"),
                     {line.soLineId, line.transLineId}, QStringLiteral("id"));
    edtBarCnt_->setText(QString::number(capture_->count()));
}

void TSoBarcodePage::btnStartbarClick()
{
    // With closed lines the capture's start() is not even called, so its scanning flag stays as it
    // was.
    if (!linesOpen_ || !capture_->start())
        return;
    edtBarInput_->setEnabled(true);
    edtBarInput_->clear();
    timer_->start(FirstBarcodeTickMs);
    edtBarInput_->setFocus();
}

void TSoBarcodePage::Timer1Timer()
{
    showPoll(capture_->poll(edtBarInput_->text()));
}

void TSoBarcodePage::showPoll(const TSoBarcodePoll& poll)
{
    // A poll that sets no status leaves the former message standing. The text and the box are
    // handled before the stop below, so the last code's result still shows when the line is full.
    if (poll.setsStatus)
        lblErr_->setText(poll.status);
    if (poll.clearInput)
        edtBarInput_->clear();
    // A full line is read again only if this poll tried a store; finding it full without a try has
    // changed no rows.
    if (poll.outcome == TSoBarcodePoll::Stored || (poll.outcome == TSoBarcodePoll::Full && poll.tried))
        reload();
    if (poll.stop) {
        timer_->stop();
        PlayProgramSound(dm_, QString::fromLatin1(SoundFile));
        return;
    }
    // A spin box value of 3 gives 3000 ms. Polls that tried nothing keep the present interval, so
    // the box is read every second until the first try.
    if (poll.tried) {
        timer_->setInterval(edtSed_->value() * 1000);
        edtBarInput_->setFocus();
    }
}

void TSoBarcodePage::btnDeleteAllClick()
{
    capture_->clearLine();
    reload();
}

} // namespace tarn::sales
