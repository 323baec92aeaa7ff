/*
 * Shows the state of a run in a panel laid over the host, outside any layout of the host. begin
 * resets and shows it, setProgress and setNote update it, and setCancelling locks the button until
 * the next begin. place computes the geometry again at begin, on a new note and on a host resize
 * seen through the event filter. Hiding the panel and acting on the button are left to its user.
 */
#include "platform/ui/RunPanel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tarn::ui {

namespace {
constexpr int Margin = 8;
constexpr int MaxWidth = 520;
} // namespace

RunPanel::RunPanel(QWidget* host) : QFrame(host)
{
    setObjectName(QStringLiteral("runPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    caption_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(true);
    note_ = new QLabel(this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("btnRunCancel"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(Margin, Margin / 2, Margin, Margin / 2);
    layout->addWidget(caption_, 0, 0, 1, 2);
    layout->addWidget(bar_, 1, 0);
    layout->addWidget(cancel_, 1, 1);
    layout->addWidget(note_, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    // An explicit hide keeps Qt from showing the panel along with its host, and makes isHidden
    // true until begin.
    hide();
    if (host)
        host->installEventFilter(this);
}

void RunPanel::begin(const QString& caption)
{
    caption_->setText(caption);
    note_->clear();
    note_->hide();
    // An equal minimum and maximum of 0 puts QProgressBar into its busy state.
    bar_->setRange(0, 0);
    cancel_->setEnabled(true);
    cancel_->setText(QStringLiteral("取消"));
    place();
    show();
    raise();
}

void RunPanel::setProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        bar_->setRange(0, 0);
        return;
    }
    // The bar counts in int: large totals are shown in thousandths.
    bar_->setRange(0, 1000);
    // 1500 of 4000 gives 375; a done beyond the total stops at 1000, while the text still shows
    // the real counts.
    bar_->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    bar_->setFormat(QStringLiteral("%1 / %2").arg(done).arg(total));
}

void RunPanel::setNote(const QString& text)
{
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
    // Showing or hiding the note changes the height wanted, so the panel is placed again to keep
    // its bottom margin.
    place();
}

void RunPanel::setCancelling()
{
    cancel_->setEnabled(false);
    cancel_->setText(QStringLiteral("正在取消…"));
}

bool RunPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Also while the window is hidden (a form moved onto a tab), so that it shows in place.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QFrame::eventFilter(watched, event);
}

void RunPanel::place()
{
    const QWidget* host = parentWidget();
    if (!host)
        return;
    // A host 400 wide gives 384 at x 8; one 1000 wide gives the full 520 at x 240. The lower
    // bounds keep the width from going negative and the top edge inside a very small host.
    const int width = qMin(MaxWidth, qMax(0, host->width() - 2 * Margin));
    const int height = sizeHint().height();
    setGeometry((host->width() - width) / 2, qMax(0, host->height() - height - Margin), width, height);
}

} // namespace tarn::ui
