// The help window: HTML topic files shown in a browser with back, forward and the
// introduction page. One window serves the whole program; showing a topic raises it.
#pragma once
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace tarn::ui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The page the home button shows.
    void setHomePage(const QString& path) { home_ = path; }
    const QString& homePage() const { return home_; }
    // Shows the topic file; a missing file shows a page that names it.
    void showTopic(const QString& path);
    // The file shown, empty when the topic was missing.
    QString currentTopic() const;
    bool topicFound() const { return found_; }
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
    QString home_;
    bool found_ = false;
};

} // namespace tarn::ui
