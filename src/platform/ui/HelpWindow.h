// The help window: HTML topic files shown in a browser with back, forward and the help
// index (the home page). One window serves the whole program; showing a topic raises it.
// A topic that does not exist shows the index, under a note that names the missing topic.
#pragma once
#include <QWidget>

class QLabel;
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
    // Shows the topic file; a missing file shows the index with a note.
    void showTopic(const QString& path);
    // The topic file asked for, empty when it was missing.
    QString currentTopic() const;
    bool topicFound() const { return found_; }
    QTextBrowser* browser() const { return browser_; }
    // The note above the page; visible while the index stands in for a missing topic.
    QLabel* note() const { return note_; }

private:
    QTextBrowser* browser_ = nullptr;
    QLabel* note_ = nullptr;
    QString home_;
    QString topic_;
    bool found_ = false;
};

} // namespace tarn::ui
