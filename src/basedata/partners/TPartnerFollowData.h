// What the staff keep about a trading partner beyond its master row, the lists both sides
// keep alike: its contact persons, the log of contacts and the to-dos. The tables and keys
// come from the partner's TPartnerKind. Each saved row is written at once.
#pragma once
#include "basedata/partners/TPartnerRowSet.h"

namespace tarn::basedata {

// Contact persons, known by partner and name: a name already used by another contact of the
// partner is refused (the kind's contactNameTaken), so that a save changes one contact.
class TPartnerContactsData : public TPartnerRowSet {
public:
    TPartnerContactsData(TdmUpdata& dm, const TPartnerKind& kind);

protected:
    QString LoadSql() const override;
    // CONTACTOR "新联系人" + the session date (yyyy-MM-dd), the partner.
    bool FillNew(int row) override;
    bool CheckSave(int row, QString& refusal) override;
};

// The contact log, ordered by LX_DATE. An entry created (CREATION_DATE as stored) more than
// three days from the session date is locked.
class TPartnerLogData : public TPartnerRowSet {
public:
    TPartnerLogData(TdmUpdata& dm, const TPartnerKind& kind);
    bool Locked(int row) const override;

protected:
    QString LoadSql() const override;
    // Key, partner, CREATION_DATE and LX_DATE the session date, CREATED_BY the operator's name.
    bool FillNew(int row) override;
};

// The to-dos: the operator's own (CREATED_BY its name) or everyone's, of every partner or of
// the partner shown only.
class TPartnerToDoData : public TPartnerRowSet {
public:
    TPartnerToDoData(TdmUpdata& dm, const TPartnerKind& kind);
    // Both filters; the rows are read again (the pending change written first).
    void SetFilter(bool ownOnly, bool currentPartnerOnly);
    bool OwnOnly() const { return ownOnly_; }
    // Still to do ('Y') and due before the session date-time plus one day.
    bool Due(int row) const;
    // The partner of a to-do (0 when none).
    qint64 PartnerOf(int row) const;

protected:
    QString LoadSql() const override;
    QVariantList LoadValues() const override;
    // Key, partner, CREATION_DATE and ToDo_DATE the session date, CREATED_BY the operator's
    // name, active_state 'Y'.
    bool FillNew(int row) override;

    bool ownOnly_ = true;
    bool currentOnly_ = false;
};

} // namespace tarn::basedata
