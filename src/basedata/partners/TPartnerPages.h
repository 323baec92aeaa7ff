// The pages of a trading partner's master window that follow the partner shown: the contact
// log with the to-dos, and the pages of one list (credit, contacts, ...). Each page is a plain
// widget over its partner lists (TPartnerFollowData.h); the customer and the vendor window
// derive their pages from these and give them their names and captions.
//
// setPartner writes the pending change of the partner left, then reads the new partner's rows
// (an id below 1 reads none and the page takes no new row). savePending writes what is pending.
//
// Rights of the function (TGlobalParams, read when a page is built): without the add right the
// to-do list holds the operator's own to-dos only ("自己建立的待办事宜" ticked and disabled).
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class GridView; class RowNavigator; }

namespace tarn::basedata {

class TPartnerRowSet;
class TPartnerLogData;
class TPartnerToDoData;

// What the log page shows that differs by side.
struct TPartnerLogTexts {
    QString objectName;
    QString logTitle;       // above the log ("客户联系记录", "沟通记录")
    QString codeCaption;    // the partner's code and name beside each to-do
    QString nameCaption;
    QString currentOnly;    // the box "当前客户（选）"
};

// The contact log (wwDBGrid2) above, the to-dos (wwDBGrid3) below with the check boxes
// "自己建立的待办事宜" (unticked: "全部待办事宜") and the side's "current partner only". A
// pending to-do due within a day is shown in red.
class TPartnerLogPage : public QWidget {
    Q_OBJECT
public:
    ~TPartnerLogPage() override;
    void setPartner(qint64 partnerId);
    bool savePending();
    qint64 partner() const { return partnerId_; }

    // The handlers (tests call them as a click would).
    void ckbxTodoClick();
    void ckbxCurClick();
    void wwDBGrid3DblClick(int sourceRow);

    ui::GridView* wwDBGrid2 = nullptr;
    ui::DataSetModel* LogModel = nullptr;
    ui::RowNavigator* LogNavigator = nullptr;
    ui::GridView* wwDBGrid3 = nullptr;
    ui::DataSetModel* ToDoModel = nullptr;
    ui::RowNavigator* ToDoNavigator = nullptr;
    QCheckBox* ckbxTodo = nullptr;
    QCheckBox* ckbxCur = nullptr;

signals:
    // A to-do was double-clicked: the window shows that to-do's partner alone.
    void toDoPartnerChosen(qint64 partnerId);

protected:
    TPartnerLogPage(TdmUpdata& dm, std::unique_ptr<TPartnerLogData> log, std::unique_ptr<TPartnerToDoData> toDos,
                    const TPartnerLogTexts& texts, QWidget* parent);
    TPartnerLogData& Log() { return *log_; }
    TPartnerToDoData& ToDos() { return *toDos_; }

private:
    void ReloadToDos();
    TdmUpdata& dm_;
    std::unique_ptr<TPartnerLogData> log_;
    std::unique_ptr<TPartnerToDoData> toDos_;
    qint64 partnerId_ = 0;
};

// A page of one list of the partner's rows: the grid and its navigator above it, the hint
// line below.
class TPartnerRowsPage : public QWidget {
    Q_OBJECT
public:
    ~TPartnerRowsPage() override;
    void setPartner(qint64 partnerId);
    bool savePending();
    qint64 partner() const { return partnerId_; }

    ui::GridView* Grid = nullptr;
    ui::DataSetModel* Model = nullptr;
    ui::RowNavigator* Navigator = nullptr;
    // The hint of the current column (the grade's, the sex's), empty for other columns.
    QLabel* Hint = nullptr;

protected:
    TPartnerRowsPage(TdmUpdata& dm, std::unique_ptr<TPartnerRowSet> rows, QWidget* parent);
    // The grid (gridName) over the rows with these columns, held to the table's sizes; the
    // grid only shows and the navigator is off when `editable` is false.
    void Build(QList<ui::GridColumn> columns, const char* gridName, bool editable);
    // The contact persons' grid (Grid2), editable with the edit right; type and position from
    // the code lists 44 and 46, the sex column as the side shows it.
    void BuildContacts(ui::GridColumn sex);
    // Entering the column shows the hint.
    void SetHint(const QString& field, const QString& hint);
    // The column's cell is chosen from a list read each time its editor opens.
    void SetChoices(const QString& field, std::function<QStringList()> values);
    TPartnerRowSet& Rows() { return *rows_; }
    TdmUpdata& dm_;

private:
    std::unique_ptr<TPartnerRowSet> rows_;
    QString hintField_;
    QString hintText_;
    qint64 partnerId_ = 0;
};

// The texts of a code list (DMXM by Main_id), read when the list is opened.
std::function<QStringList()> CodeListTexts(TdmUpdata& dm, int category);
// A date-time column the operator may change.
ui::GridColumn EditableDateTime(const QString& field, const QString& caption);

} // namespace tarn::basedata
