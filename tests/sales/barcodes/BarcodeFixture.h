// Stock-out lines of two orders to scan codes for, and a recorder of the sounds played.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdataMedia.h"
#include <QStringList>

namespace tarn::test {

class BarcodeTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // Stock-out 1 delivers order lines 11 and 12, stock-out 2 order line 11 again,
        // stock-out 3 line 31 of another order.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, Trans_QUANTITY, opState) "
                                "VALUES (101, 1, 11, 3, 'Y'), (102, 1, 12, 2, 'Y'), (201, 2, 11, 2, 'Y'), (301, 3, 31, 1, 'Y')"));
        dm->Media().playSound = [this](const QString& path) { sounds << path; };
        dm->Media().beep = [this] { ++beeps; };
    }
    QStringList Codes(int soLine, int transLine)
    {
        QStringList codes;
        db::Query q = c().query(QStringLiteral("SELECT BarCode FROM OM_So_Lines_BarCode WHERE SoLId = ? AND TransLId = ? ORDER BY id"),
                                {soLine, transLine});
        while (q.next())
            codes << q.text(QStringLiteral("BarCode"));
        return codes;
    }
    QList<int> Numbers(int soLine)
    {
        QList<int> ids;
        db::Query q = c().query(QStringLiteral("SELECT id FROM OM_So_Lines_BarCode WHERE SoLId = ? ORDER BY id"), {soLine});
        while (q.next())
            ids << q.integer(QStringLiteral("id"));
        return ids;
    }

    QStringList sounds;
    int beeps = 0;
};

} // namespace tarn::test
