// Fixture of the customer follow-up pages: the units fixture's session (operator 7 "ZHANG" with
// the edit and add rights, session 3, 2024-05-20 09:00), two customers, two vendors and the code
// lists of contact types (44), positions (46) and delivery modes (26).
#pragma once
#include "BaseCodesFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"

namespace tarn::test {

class FollowTest : public BaseCodesTest {
protected:
    static constexpr qint64 Acme = 11;
    static constexpr qint64 Bolts = 12;
    static constexpr qint64 Steel = 21;   // vendor
    static constexpr qint64 Paint = 22;   // vendor

    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserName(QStringLiteral("ZHANG"));
        gp.SetCanAdd(true);
        const QString customer = QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (?, ?, ?)");
        c().exec(customer, {Acme, QStringLiteral("C001"), QStringLiteral("艾克米")});
        c().exec(customer, {Bolts, QStringLiteral("C002"), QStringLiteral("螺栓厂")});
        const QString vendor = QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (?, ?, ?)");
        c().exec(vendor, {Steel, QStringLiteral("V01"), QStringLiteral("钢材供应商")});
        c().exec(vendor, {Paint, QStringLiteral("V02"), QStringLiteral("油漆供应商")});
        const QString code = QStringLiteral("INSERT INTO DMXM (Main_id, Xmbh, Xmnr) VALUES (?, ?, ?)");
        c().exec(code, {44, QStringLiteral("01"), QStringLiteral("采购")});
        c().exec(code, {46, QStringLiteral("01"), QStringLiteral("经理")});
        c().exec(code, {26, QStringLiteral("01"), QStringLiteral("快递")});
        c().exec(code, {26, QStringLiteral("02"), QStringLiteral("自提")});
    }

    QDateTime now() const { return dm->SessionNow(); }
    // The text of a cell of the model, by field.
    static QString cell(const ui::DataSetModel& model, int row, const char* field)
    {
        return model.index(row, model.columnOf(QString::fromLatin1(field))).data().toString();
    }
    static bool editable(const ui::DataSetModel& model, int row, const char* field)
    {
        return model.flags(model.index(row, model.columnOf(QString::fromLatin1(field)))).testFlag(Qt::ItemIsEditable);
    }
    static bool set(ui::DataSetModel& model, int row, const char* field, const QVariant& value,
                    int role = Qt::EditRole)
    {
        return model.setData(model.index(row, model.columnOf(QString::fromLatin1(field))), value, role);
    }
    // Makes a column of the grid's current row current, as the operator entering it.
    static void enter(ui::GridView& grid, const ui::DataSetModel& model, const char* field)
    {
        grid.setCurrentIndex(grid.model()->index(qMax(0, grid.currentIndex().row()),
                                                 model.columnOf(QString::fromLatin1(field))));
    }
};

} // namespace tarn::test
