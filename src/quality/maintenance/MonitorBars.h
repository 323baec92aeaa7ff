// The rows above the grid that the maintenance monitors share: the resource text with the
// dates, "查询" and "返回"; and the responsible person's handling beside the manager's request,
// each with its note, only the one of the monitor's role enabled.
#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn::ui { class ListForm; }

namespace tarn::quality {

struct MonitorSearchBar {
    QLabel* label = nullptr;
    QLineEdit* code = nullptr;
    QDateEdit* begin = nullptr;
    QDateEdit* end = nullptr;
    QPushButton* search = nullptr;
    QPushButton* back = nullptr;
};

// From the first of January of the session's year to the session's day.
MonitorSearchBar AddMonitorSearch(ui::ListForm& form, const QDate& today, const QString& fromCaption, const QString& toCaption);

struct MonitorMark {
    const char* boxName;
    QString caption;
    QList<QPair<QString, QString>> choices;
    const char* typeField;
    const char* commentField;
};

struct MonitorMarksBar {
    QComboBox* duty = nullptr;
    QLineEdit* dutyNote = nullptr;
    QComboBox* ask = nullptr;
    QLineEdit* askNote = nullptr;
    MonitorMark dutyMark, askMark;
    // The stored marks of a row (valueOf: a field of the current row; null for none).
    void Show(const std::function<QVariant(const QString& field)>& valueOf) const;
};

// Leaving the chooser of a role, or its note while a choice is made, marks the current row.
void OnMarkLeft(QObject* receiver, QComboBox* box, QLineEdit* note, std::function<void()> leave);

MonitorMarksBar AddMonitorMarks(ui::ListForm& form, MonitorMark duty, MonitorMark ask, bool dutyRole, bool canEdit);

} // namespace tarn::quality
