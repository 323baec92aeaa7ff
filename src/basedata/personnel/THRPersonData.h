// The data of the employee form (TfrmHRPSNINF), without a widget: the list of employees
// (HR_Personal) as searched, edited in memory and written at "保存" in one transaction,
// together with what goes with it: the equipment-operator rows (WIP_EQUIPMENT_OPERATOR) of the
// employees deleted, and the operation logs of the deletions and imports.
//
// Rights: new rows and saving need the edit right or the add right (the import and the
// deletion are the add right's); deleting needs the add right.
#pragma once
#include "platform/db/DataSet.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class THRPersonData {
public:
    static constexpr const char* Table = "HR_Personal";
    // The message section of the form.
    static constexpr const char* Section = "frmHRPSNINF";
    // The caption of the search field, added to the message of a blank search.
    static constexpr const char* NameCaption = "姓名：";

    explicit THRPersonData(TdmUpdata& dm);

    // Reads the rights of the function and the employed staff (Job_state '1') by code.
    void Open();
    bool CanEdit() const { return canEdit_; }
    bool CanAdd() const { return canAdd_; }

    db::DataSet& List() { return list_; }
    const db::DataSet& List() const { return list_; }

    // "查询": the employees whose name holds the text (taken literally, regardless of case),
    // the employed ones only unless withLeavers, by code. A blank text shows
    // (frmFNRINVIN, MSG10) + "姓名：" and changes nothing: false.
    bool Search(const QString& name, bool withLeavers);
    // "新建": a new row with a new key (`key` when the caller reserved one), employed
    // (Job_state '1'); -1 without the right or when no key could be reserved.
    int New(int key = 0);
    // "保存": writes every change of the list, the deletions with the operator rows of the
    // deleted employees and the logs waiting for the save, in one transaction. A text longer
    // than its column is refused before anything is written; a failure writes nothing and
    // keeps every change. true when written (or when there was nothing to write).
    bool Save();
    // Whether anything waits for the save.
    bool HasChanges() const;
    // "放弃": the list read again with its statement; every change and deletion is dropped.
    void Discard();
    // btnDel: after the question, an employee who still holds indirect materials
    // (person_item_contents.QUANTITY_CUR above 0) is refused with its message; otherwise he
    // leaves the list and, with his equipment-operator rows, the database at the next save
    // (logged then). true when he left the list.
    bool Delete(int row);
    // An operation log written with the next save.
    void LogWithSave(int code, const QString& detail);

    // The choices of the look-up fields as (stored value, text shown): the HR departments
    // (CODE, CODE and NAME) and an HR code list (CODE, CODE and COMMENTS), by code.
    QList<QPair<QString, QString>> DeptChoices();
    QList<QPair<QString, QString>> OpenTypeList(int typeId);
    // The HR code list (1 to 6) a column takes its values from; 0 for none.
    static int TypeListOf(const QString& column);
    // The caption of a column on the form (empty for one not shown).
    static QString CaptionOf(const QString& column);

private:
    void Load();

    TdmUpdata& dm_;
    db::DataSet list_;
    QString sql_;
    QVariantList values_;
    QStringList deletedCodes_;
    QList<QPair<int, QString>> logs_;
    bool canEdit_ = false;
    bool canAdd_ = false;
};

// The data of the employee query (Tfrm_HRPSQRY): every employee, those who left included,
// whose name holds the text (all of them for a blank text).
class THRQueryData {
public:
    explicit THRQueryData(TdmUpdata& dm);
    // No rows until the first query, with the columns of HR_Personal.
    void Open();
    void Query(const QString& name);
    db::DataSet& Rows() { return rows_; }

private:
    TdmUpdata& dm_;
    db::DataSet rows_;
};

} // namespace tarn::basedata
