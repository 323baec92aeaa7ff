#include "platform/ui/HelpWindow.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarn::ui {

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
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(home, &QToolButton::clicked, this, [this] { showTopic(home_); });
    connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : QStringLiteral("帮助 - ") + title);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
}

void HelpWindow::showTopic(const QString& path)
{
    const QFileInfo file(path);
    found_ = file.isFile();
    if (found_) {
        browser_->setSearchPaths({file.absolutePath()});
        browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    } else {
        browser_->setHtml(QStringLiteral("<h3>没有找到帮助主题</h3><p>%1</p>").arg(file.fileName().toHtmlEscaped()));
        setWindowTitle(QStringLiteral("帮助"));
    }
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentTopic() const
{
    return found_ ? browser_->source().toLocalFile() : QString();
}

} // namespace tarn::ui
