// The last steps of approved change requests, which change what persons hold: the receiving
// side of transfers ("同意转移到**名下" / "不同意，返回修改") and the agreement to scraps
// ("同意报废" / "不同意，返回修改"), without a screen.
//
// Each accepted transfer and each agreed scrap is one transaction: its state goes from '4' to
// '6' only while it is still in '4' (a second handler or a stale list changes nothing and is
// told so), and no holding goes below 0 (the decrement carries its test); a refusal of any
// step rolls the whole document back.
#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }

namespace tarn::inventory {

struct IndScope;

enum class IndFinalStep { Incept, Scrap };

class IndHoldings {
public:
    // The rights and the department are read from the session now.
    IndHoldings(TdmUpdata& dm, IndFinalStep step);

    IndFinalStep Step() const { return step_; }
    bool CanEdit() const { return canEdit_; }
    bool CanAdd() const { return canAdd_; }
    QString Section() const;
    // Approved transfers ('4', 'M'; without the advanced right those routed to the operator's
    // department, MoveToDept) or approved scraps ('4', 'S', for everyone).
    IndScope Scope() const;
    QString ListSelect() const;
    QVariantList ListValues() const;

    // Accepting the transfer `id` (the current one): none (MSG01); a receiving person other than
    // the operator asks first (MSG02 + code + MSG03); then, in one transaction, the transfer to
    // '6' (MSG04 when it is no longer waiting), each line's quantity off the giver's holding
    // (MSG06 when that holds less) and onto a new holding of the receiver (MSG05 when the
    // receiving person is unknown). True when accepted.
    bool AcceptTransfer(int id);
    // Agreeing to the ticked scraps of the list: none ticked (MSG01); each scrap in its own
    // transaction, to '6' and its lines off the holdings they draw on; a scrap that asks more
    // than is held stays in '4' (MSG02 with its code), one handled meanwhile is skipped. The
    // number agreed.
    int AgreeScraps();
    // "不同意，返回修改": the ticked documents of the scope back to '1', EditDept empty.
    int RefuseTicked();

private:
    TdmUpdata& dm_;
    IndFinalStep step_;
    bool canEdit_ = false;
    bool canAdd_ = false;
    QString userCode_;
    QString dept_;
};

} // namespace tarn::inventory
