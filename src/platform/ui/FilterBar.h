// The filter bar of the list forms: a date range with presets (今天, 本周, 本月 ...), a state,
// a code/name text and the button "查询". It builds bound conditions (BoundConditions) for
// the list's query; the form runs the query when queryRequested() is emitted.
//
//   bar->setDateField("h.DATE_ORDERED", "下单日期");
//   bar->setStateField("h.CUR_STATE", {{"NEW", "新建"}, {"AUDIT", "已审核"}});
//   bar->setTextFields({"h.ORDER_CODE", "h.CUSTOMER_NAME"}, "单号/客户");
//   bar->setSessionDate(params.GetToday().date());
//   bar->setPreset(DatePreset::ThisMonth);
//   connect(bar, &FilterBar::queryRequested, this, [this] { model->setQuery(sql + bar->conditions().where(), ...); });
#pragma once
#include "platform/ui/BoundConditions.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn::ui {

enum class DatePreset { Custom, Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisQuarter, ThisYear,
                        LastYear, All };

// The caption of a preset ("今天" ...).
QString DatePresetCaption(DatePreset preset);
// The days of a preset around the session date: weeks start on Monday, and a period is
// whole (本月 is the 1st to the last day of the month). Custom and All give two invalid dates.
QPair<QDate, QDate> DatePresetRange(DatePreset preset, const QDate& today);

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    // The parts shown: each appears once it is set up.
    void setDateField(const QString& field, const QString& caption);
    // States as (stored value, text); the first entry of the list is "全部" (no condition).
    void setStateField(const QString& field, const QList<QPair<QString, QString>>& states,
                       const QString& caption = QStringLiteral("状态"));
    void setTextFields(const QStringList& fields, const QString& placeholder = QStringLiteral("编码/名称"));
    const QStringList& textFields() const { return textFields_; }
    // A caption before the text (the column searched, where the form lets it change).
    void setTextCaption(const QString& caption);
    QString textCaption() const;

    // The day the presets count from: the session date (the database server's), never the
    // computer's clock. Re-applies the chosen preset.
    void setSessionDate(const QDate& today);
    void setPreset(DatePreset preset);
    DatePreset preset() const;
    void setDateRange(const QDate& from, const QDate& to);   // a custom range
    QDate dateFrom() const;   // invalid with the preset "全部"
    QDate dateTo() const;
    void setState(const QString& stored);   // empty: all states
    QString state() const;
    void setText(const QString& text);
    QString text() const;

    // The conditions of what is chosen now.
    BoundConditions conditions() const;

    QPushButton* queryButton() const { return query_; }
    QLineEdit* textEdit() const { return text_; }

    // An input of the form (a choice, a number of months) with its caption, in the bar before
    // "查询", or before the text and its caption; the form reads it into its own query.
    void addInput(const QString& caption, QWidget* input, bool beforeText = false);

signals:
    // "查询" was pressed, or Enter in the text.
    void queryRequested();

private:
    void applyPreset();

    QString dateField_;
    QString stateField_;
    QStringList textFields_;
    QDate today_;
    bool settingDates_ = false;

    QLabel* dateLabel_ = nullptr;
    QComboBox* preset_ = nullptr;
    QDateEdit* from_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QComboBox* state_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* query_ = nullptr;
};

} // namespace tarn::ui
