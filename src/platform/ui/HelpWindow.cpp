/*
 * Builds a separate window around a QTextBrowser and loads local HTML files into it on request.
 * Each request goes through showTopic(), which picks the topic or the index, loads it, then
 * decides on the note. The browser's signals drive the rest: page changes hide the note and set
 * the title, and history changes enable the two arrow buttons.
 */
#include "platform/ui/HelpWindow.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarn::ui {

// Qt::Window keeps this a top-level window even with a parent, which still owns it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("帮助"));
    resize(820, 600);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(true);

    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const QString& caption, const char* name) {
        auto* b = new QToolButton(this);
        b->setText(caption);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    QToolButton* home = button(QStringLiteral("目录"), "btnHome");
    QToolButton* back = button(QStringLiteral("后退"), "btnBack");
    QToolButton* forward = button(QStringLiteral("前进"), "btnForward");
    bar->addStretch(1);
    // With no history yet both start disabled; the browser's availability signals switch them from
    // here on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(home, &QToolButton::clicked, this, [this] { showTopic(home_); });
    connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblNote"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("QLabel { background: #fff6d5; border: 1px solid #e0c060; padding: 4px; }"));
    note_->hide();
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        // The note is about the topic asked for; a page the operator goes to does without it.
        note_->hide();
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : QStringLiteral("帮助 - ") + title);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(note_);
    layout->addWidget(browser_, 1);
}

void HelpWindow::showTopic(const QString& path)
{
    const QFileInfo file(path);
    found_ = file.isFile();
    // Records the last request only: links followed in the browser leave topic_ and found_
    // unchanged.
    topic_ = found_ ? file.absoluteFilePath() : QString();
    const QFileInfo index(home_);
    const QFileInfo& page = found_ ? file : index;
    if (page.isFile()) {
        // Set before the source, since loading the page already resolves its relative images and
        // links against this folder.
        browser_->setSearchPaths({page.absolutePath()});
        browser_->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    } else {
        browser_->setHtml(QStringLiteral("<h3>帮助</h3><p>帮助目录 %1 不存在。</p>").arg(index.fileName().toHtmlEscaped()));
        // setHtml() emits no sourceChanged, so the title is reset here.
        setWindowTitle(QStringLiteral("帮助"));
    }
    if (!found_) {
        // Must follow setSource(), whose sourceChanged handler hides the note. For
        // "help/stock.in.html" the text names "stock.in".
        note_->setText(QStringLiteral("没有“%1”的帮助主题，下面是帮助目录。").arg(file.completeBaseName()));
        note_->show();
    }
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentTopic() const
{
    return topic_;
}

} // namespace tarn::ui
