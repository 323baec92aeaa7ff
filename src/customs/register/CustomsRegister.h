// The customs code lists and the register of customs items, without widgets.
// DeclCodeLists: the list types (read only) and the codes of the current type, each posted or
// deleted code written at once; no code without a current type of ID 1 or more.
// DeclRegister: the register's item data copied from the item master where it has none, and
// a changed customs code stored and logged (10004) in one transaction.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

class DeclCodeLists {
public:
    explicit DeclCodeLists(TdmUpdata& dm);

    // Reads the types in key order; no type is current until ScrollType.
    void Open();
    db::DataSet& Types() { return types_; }
    db::DataSet& Codes() { return codes_; }

    // Makes the type of that row current and reads its codes (-1: none).
    void ScrollType(int row);
    int CurrentTypeId() const;

    // A new code of the current type (its row), or -1 when there is no type of ID ≥ 1.
    int InsertCode();
    // Writes the row, or deletes it, at once; throws db::DbError (the row stays as typed).
    void PostCode(int row);
    void DeleteCode(int row);
    void CancelCodes() { codes_.cancelUpdates(); }

private:
    void loadCodes();

    TdmUpdata& dm_;
    db::DataSet types_;
    db::DataSet codes_;
    int typeRow_ = -1;
};

class DeclRegister {
public:
    explicit DeclRegister(TdmUpdata& dm) : dm_(dm) {}

    // "复制项目信息": rows whose ItemCode is blank take code, name and unit of their item, and
    // its specification when that is not blank; the number of rows filled.
    int CopyItemInfo();
    // "修改海关编码": false when the new code equals the stored one (nothing stored or
    // logged); throws db::DbError when the row is gone or was changed meanwhile.
    bool ChangeCstCode(int itemId, const QString& newCode);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::customs
