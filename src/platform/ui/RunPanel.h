// The panel of a long run (LongRun): its caption, a progress bar, a note and the button
// "取消", laid over the bottom of the host widget while the job runs. The host stays usable
// around it; the panel follows the host's size.
#pragma once
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarn::ui {

class RunPanel : public QFrame {
    Q_OBJECT
public:
    explicit RunPanel(QWidget* host);

    void begin(const QString& caption);
    // done of total (total 0: unknown, the bar moves to and fro).
    void setProgress(qint64 done, qint64 total);
    void setNote(const QString& text);
    // After "取消" of a job that must end first (a write): the button waits.
    void setCancelling();

    QLabel* caption() const { return caption_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* note() const { return note_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* caption_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tarn::ui
