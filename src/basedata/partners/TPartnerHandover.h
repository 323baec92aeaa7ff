// The handover of trading partners from one responsible operator (belong_to_op of the kind's
// master table) to another: the names offered, the partners of the old one, and the move of
// the partners the operator ticked, written in one transaction.
#pragma once
#include "basedata/partners/TPartnerKind.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::basedata {

class TPartnerHandover {
public:
    TPartnerHandover(db::Connection& conn, const TPartnerKind& kind) : conn_(conn), kind_(kind) {}

    // Every distinct non-empty responsible operator of the partners, in order: the old list.
    QStringList Holders() const;
    // The new list: the holders, then the names of the operators of the kind's business type
    // (detail) appended as they are, repeats included.
    QStringList NewHolders(const QStringList& holders) const;
    // The partners of a holder (its one '?'), keyed by id; the tick "选择" (opstate) is the
    // window's own and starts unticked.
    static QString PartnersOf(const TPartnerKind& kind);
    QString PartnersOf() const { return PartnersOf(kind_); }
    // The size of belong_to_op, for the name typed.
    int NameLength() const;

    // Gives the partners (ids) the new holder, exactly as written. Nothing happens when the
    // new name is the old one or blank, or no partner is given. Returns the partners moved;
    // throws db::DbError (nothing written), db::ValueTooLong for a name longer than the column.
    int Move(const QVariantList& partnerIds, const QString& oldName, const QString& newName);

private:
    db::Connection& conn_;
    const TPartnerKind& kind_;
};

} // namespace tarn::basedata
