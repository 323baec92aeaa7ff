// The data of the elevator configuration (TfrmElevBaseInfo), without a widget: the elevator
// types (Elev_type), the packing boxes of the current type (Elev_PKG) with the items of the
// current box (Elev_PKG_Detail), the components of the current type (Elev_type_Item) and the
// parameters (Elev_Parameter). Every post and delete is written at once; box items and
// components are numbered 10, 20, ... after the last number of their box or type. Copying a
// type and deleting a type with everything it holds are each one transaction of bound
// statements. Changes need the edit right of the function.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TElevBaseInfoData {
public:
    // The message section of the form.
    static constexpr const char* Section = "frmElevBaseInfo";

    explicit TElevBaseInfoData(TdmUpdata& dm);

    // FormCreate: the edit right, the types and the parameters; the first type (if any) is
    // current with its boxes, the items of its first box and its components.
    void Open();
    bool CanEdit() const { return canEdit_; }

    db::DataSet& Types() { return types_; }
    db::DataSet& Boxes() { return boxes_; }
    db::DataSet& BoxItems() { return items_; }
    db::DataSet& Components() { return components_; }
    db::DataSet& Parameters() { return parameters_; }

    int CurrentTypeRow() const { return typeRow_; }
    int CurrentBoxRow() const { return boxRow_; }
    int TypeID(int row) const;
    // The running numbers: the last Serial_Num of the box's items and of the type's components.
    int LastItemSerial() const { return lastItemSerial_; }
    int LastComponentSerial() const { return lastComponentSerial_; }

    // The type of that row becomes current (-1 or an empty list: none): the pending boxes,
    // box items and components are written first (false, and nothing changes, when one is
    // refused), then its boxes and components are read and its first box is current.
    bool ScrollType(int row);
    // The same for a box and its items.
    bool ScrollBox(int row);

    // Types. Delete: refused while the type has boxes (MSG01) or components (MSG02).
    int InsertType();
    bool PostType(int row);
    bool DeleteType(int row);
    void CancelTypeEdits();

    // Boxes of the current type. Delete: refused while the box has items (MSG03).
    int InsertBox();
    bool PostBox(int row);
    bool DeleteBox(int row);
    void CancelBoxEdits();

    // Items of the current box: refused without a current box; the box is written first when
    // it is new. Serial_Num = running number + 10.
    int InsertBoxItem();
    bool PostBoxItem(int row);
    bool DeleteBoxItem(int row);
    void CancelBoxItemEdits();

    // Components of the current type, numbered as the box items.
    int InsertComponent();
    bool PostComponent(int row);
    bool DeleteComponent(int row);
    void CancelComponentEdits();

    // Parameters: a new one is written at once, still without a name. Delete: refused while a
    // component uses it (MSG04).
    int InsertParameter();
    bool PostParameter(int row);
    bool DeleteParameter(int row);
    void CancelParameterEdits();

    // The item chosen for a box item or a component (on leaving its item code editor): id,
    // code, name and unit of the item, its drawing number and model text when not blank;
    // then quantity 1, or coefficients 1 and 0; the row is written. The same item as before
    // changes nothing (quantity and coefficients stay). False when there is no such item or the
    // write is refused.
    bool ChooseBoxItem(int row, int itemId);
    bool ChooseComponentItem(int row, int itemId);
    // The parameter chosen for a component: its id and name; the row is written.
    bool ChooseParameter(int row, int parameterId);

    // "复制": the current type with its boxes, their items and its components, in one
    // transaction, the new type's code and name ending in "_New" (MSG05 without a current type,
    // asks MSG06, MSG07 when done). The new type becomes current. False when nothing was copied.
    bool btnCopyClick();
    // "删除": the current type with its boxes, their items and its components, and whatever an
    // earlier delete left without its type or box, in one transaction (MSG08 without a current
    // type, asks MSG09, MSG10 for the last type, which stays). False when nothing was deleted.
    bool btnDeleteClick();

    // FormClose: the pending rows are written (a refused one is dropped after its message);
    // then parameters without a name that no component uses and boxes without items are
    // deleted. A failure of those deletes is logged, not shown. Without the edit right nothing
    // is written or deleted.
    void CloseForm();

private:
    bool PostRow(db::DataSet& rows, int row, const QString& table);
    bool DeleteRow(db::DataSet& rows, int row, const QString& table);
    // Deletes the saved row with that key unless `blocker` (a condition on the row whose one
    // placeholder is the key) holds; 1 deleted, 0 refused, -1 failed (shown).
    int DeleteUnlessUsed(const QString& table, int id, const QString& blocker);
    bool PostPendingChildren();
    bool PostPendingItems();
    bool ChooseItem(db::DataSet& rows, int row, int itemId, const QString& table);
    void LoadTypes(int currentId);
    void LoadTypeChildren();
    void LoadItems();
    int BoxID(int row) const;

    TdmUpdata& dm_;
    db::DataSet types_;
    db::DataSet boxes_;
    db::DataSet items_;
    db::DataSet components_;
    db::DataSet parameters_;
    int typeRow_ = -1;
    int boxRow_ = -1;
    int lastItemSerial_ = 0;
    int lastComponentSerial_ = 0;
    bool canEdit_ = false;
};

} // namespace tarn::basedata
