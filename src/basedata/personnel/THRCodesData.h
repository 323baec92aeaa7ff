// The data of the HR department form (TfrmHR_dept, table HR_dept) and of the HR code-list form
// (TfrmHROTHINF, table HR_TypeInfo), without a widget. Both write a row when it is posted and
// a deletion at once, each with its check of the column sizes; without the edit right they
// change nothing.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/NavigatorRows.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// What both lists share: the rows of a table edited in a data set, written one at a time;
// they are the navigator's rows.
class THRRowsData : public ui::DataSetRows {
public:

    bool CanEdit() const { return canEdit_; }
    db::DataSet& Rows() { return rows_; }

    // A new row (the pending row is saved first); -1 when refused.
    virtual int Insert() = 0;
    // Writes the row when it has changes; false when refused or not written (after the message).
    virtual bool Post(int row) = 0;
    virtual bool Delete(int row) = 0;
    void Cancel();
    int insertRow() override { return Insert(); }
    bool postRow(int row) override { return Post(row); }
    bool deleteRow(int row) override { return Delete(row); }
    void cancelChanges() override { Cancel(); }
    // Closing: the pending row is saved; when that is refused it is dropped.
    void CloseForm();

protected:
    THRRowsData(TdmUpdata& dm, const char* table, QStringList keyColumns, std::function<QString(const QString&)> caption);

    // Reads the edit right.
    void ReadRights();
    // The pending row, if any, is saved: false when that is refused.
    bool PostPending();
    // Writes the changes of the data set when their texts fit their columns, the check (run
    // in the transaction) saying yes; `refused` tells the operator why it said no.
    bool Write(const std::function<bool()>& check = {}, const std::function<void()>& refused = {});
    // The row leaves the list and the database at once (a row never saved just goes);
    // another pending row is saved first, so that the deletion is written alone.
    bool DeleteAtOnce(int row);

    TdmUpdata& dm_;
    db::DataSet rows_;
    bool canEdit_ = false;

private:
    QString table_;
    QStringList keyColumns_;
    std::function<QString(const QString&)> caption_;
};

// All HR departments, by code.
class THRDeptData : public THRRowsData {
public:
    static constexpr const char* Table = "HR_dept";
    static constexpr const char* Section = "frmHR_dept";

    explicit THRDeptData(TdmUpdata& dm);

    void Open();
    // With its key from the key table.
    int Insert() override;
    bool Post(int row) override;
    // After the question (frmHR_dept, MSG01); a row never saved just goes.
    bool Delete(int row) override;
};

// The six HR code lists (typeID 1 education, 2 sub-department, 3 group, 4 position, 5 level,
// 6 dormitory), one shown at a time. A code is unique within its list and never blank.
class THRCodesData : public THRRowsData {
public:
    static constexpr const char* Table = "HR_TypeInfo";
    static constexpr const char* Section = "frmHROTHINF";
    static constexpr int ListCount = 6;

    explicit THRCodesData(TdmUpdata& dm);

    // Reads the rights and list 1.
    void Open();
    int CurrentList() const { return typeId_; }

    // Shows another list: the pending row of the list shown is written first (with its
    // list's typeID); when that is refused nothing changes: false.
    bool SelectList(int typeId);
    // "新建": a row of the current list.
    int Insert() override;
    // "保存": a blank code (frmHROTHINF, MSG01) and a code the list has already
    // (frmHROTHINF, MSG02) are refused. The code is kept without surrounding blanks.
    bool Post(int row) override;
    // "删除": at once, without a question.
    bool Delete(int row) override;

private:
    void Load();
    bool CodeTaken(int row) const;

    int typeId_ = 1;
};

} // namespace tarn::basedata
