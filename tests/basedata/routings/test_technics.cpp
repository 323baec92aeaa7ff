// The process master without its window: the automatic update (costs, outsourcing terms, the
// rename of every copy, rounding, parameter 104170), the save and delete guards, the unit
// guard, the start-up snapshot and the close warning flag.
#include "TechnicsFixture.h"
#include "platform/db/Query.h"

using namespace tarn;
using basedata::TTechnicsData;

namespace {

class Technics : public test::TechnicsTest {
protected:
    void SetUp() override
    {
        TechnicsTest::SetUp();
        if (IsSkipped())
            return;
        data = std::make_unique<TTechnicsData>(*dm);
        data->Open();
    }
    int rowOf(const char* code) { return data->FindCode(QString::fromLatin1(code)); }
    void set(const char* code, const char* column, const QVariant& value)
    {
        data->cdsTech().setValue(rowOf(code), QString::fromLatin1(column), value);
    }
    std::unique_ptr<TTechnicsData> data;
};

// Process P1: 30 s for 10 pieces, Man_PRICE 6, MAKE_PRICE 3, HourPrice 2, outsourcing price 5.
// Engineering row 1 (60 s, needHour 0, price 3), row 2 (60 s, needHour 100, price 9), product
// row (45 s).
TEST_F(Technics, AutomaticUpdateCostsAndOutsourcing)
{
    struct Case {
        const char* name;
        bool costs;              // parameter 104170
        const char* eng1;        // UNIT_PRICE|MAKE_PRICE|HourPrice|SellPrice|taxUnitPrice|MinHours|SingleMinute|VendorCode
        const char* eng2;
        const char* pdt;         // UNIT_PRICE|MAKE_PRICE|SellPrice
        const char* oldCosts;    // Man_PRICE_OLD|MAKE_PRICE_OLD|HourPrice_OLD of P1
    };
    const Case cases[] = {
        // labour = 6 x 60 / 300 = 1.2, other 0.6; row 2's needHour x HourPrice = 200 is more.
        {"costs off", false, "||||5|1|2|V1", "||||9|7|8|V1", "||", "0.5|0.5|0.5"},
        {"costs on", true, "1.2|0.6|2|1.8|5|1|2|V1", "1.2|0.6|2|200|9|7|8|V1", "0.9|0.45|1.35", "6|3|2"},
    };
    // Run one after the other on the same rows: the second run adds the costs.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dm->GlobalParams().SetSys104170(k.costs);
        ASSERT_TRUE(data->AutoUpdate());
        const QString cols = QStringLiteral("UNIT_PRICE, MAKE_PRICE, HourPrice, SellPrice, taxUnitPrice, MinHours, SingleMinute, VendorCode");
        EXPECT_EQ(row(QStringLiteral("inv_items_Technics"), QStringLiteral("ID = 1"), cols), QString::fromUtf8(k.eng1));
        EXPECT_EQ(row(QStringLiteral("inv_items_Technics"), QStringLiteral("ID = 2"), cols), QString::fromUtf8(k.eng2));
        EXPECT_EQ(row(QStringLiteral("BOM_PDT_items_Technics"), QStringLiteral("id = 1"), QStringLiteral("UNIT_PRICE, MAKE_PRICE, SellPrice")),
                  QString::fromUtf8(k.pdt));
        EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P1'"),
                      QStringLiteral("Man_PRICE_OLD, MAKE_PRICE_OLD, HourPrice_OLD")),
                  QString::fromUtf8(k.oldCosts));
        EXPECT_EQ(data->Updated(), 3);
    }
}

TEST_F(Technics, CostsRoundToThreeDecimalsHalvesToEven)
{
    // 0.0625 and 0.1875 per second (exact in binary): 0.062 and 0.188.
    c().exec(QStringLiteral("UPDATE BAS_Technics SET QUANTITY = 1, BASE_NUM = 0, Man_PRICE = 0.0625, MAKE_PRICE = 0.1875 WHERE CODE = 'P1'"));
    data->Reload();
    ASSERT_TRUE(data->AutoUpdate());
    EXPECT_EQ(row(QStringLiteral("inv_items_Technics"), QStringLiteral("ID = 1"), QStringLiteral("UNIT_PRICE, MAKE_PRICE")),
              QStringLiteral("3.75|11.25"));
    c().exec(QStringLiteral("UPDATE inv_items_Technics SET QUANTITY = 1 WHERE ID = 1"));
    ASSERT_TRUE(data->AutoUpdate());
    EXPECT_EQ(row(QStringLiteral("inv_items_Technics"), QStringLiteral("ID = 1"), QStringLiteral("UNIT_PRICE, MAKE_PRICE")),
              QStringLiteral("0.062|0.188"));
}

TEST_F(Technics, RenameReachesEveryCopy)
{
    set("P1", "NAME", QStringLiteral("精车'外圆"));
    set("P1", "CODE", QStringLiteral("P2"));
    ASSERT_TRUE(data->Post(rowOf("P2")));
    EXPECT_TRUE(data->UsedProcessChanged());
    // Until the update the copies keep the old code, and the process counts as used.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE CODE = 'P1'")), 2);
    ASSERT_TRUE(data->AutoUpdate());
    EXPECT_FALSE(data->UsedProcessChanged());
    const QString renamed = QStringLiteral("P2|精车'外圆");
    EXPECT_EQ(row(QStringLiteral("inv_items_Technics"), QStringLiteral("ID = 2"), QStringLiteral("CODE, NAME")), renamed);
    EXPECT_EQ(row(QStringLiteral("BOM_PDT_items_Technics"), QStringLiteral("id = 1"), QStringLiteral("CODE, NAME")), renamed);
    EXPECT_EQ(row(QStringLiteral("WIP_EQUIPMENT_Technics"), QStringLiteral("id = 1"), QStringLiteral("CODE, NAME")), renamed);
    EXPECT_EQ(row(QStringLiteral("WIP_LINES"), QStringLiteral("ID = 1"), QStringLiteral("TechCODE, TechNAME")), renamed);
    EXPECT_EQ(row(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("id = 1"), QStringLiteral("TechCODE, TechNAME")), renamed);
    EXPECT_EQ(row(QStringLiteral("BAS_STD_Technics_DETAIL"), QStringLiteral("id = 1"), QStringLiteral("CODE, NAME")), renamed);
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P2'"), QStringLiteral("code_OLD, name_OLD")), renamed);
    // A new process only gets its snapshot; the row without a process code is never stamped.
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P4'"), QStringLiteral("code_OLD, name_OLD")),
              QStringLiteral("P4|新工序"));
    EXPECT_EQ(row(QStringLiteral("inv_items_Technics"), QStringLiteral("ID = 3"), QStringLiteral("CODE, UNIT_PRICE")), QStringLiteral("|"));
    data->LoadEquipment(QStringLiteral("P2"));
    ASSERT_EQ(data->Equipment().rowCount(), 1);
    EXPECT_EQ(data->Equipment().value(0, QStringLiteral("AllotNum")).toDouble(), 100);
}

TEST_F(Technics, SaveGuards)
{
    const int fresh = data->Insert();
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(data->cdsTech().value(fresh, QStringLiteral("UNIT_NAME")).toString(), QStringLiteral("SEC/PCS"));
    EXPECT_EQ(data->cdsTech().value(fresh, QStringLiteral("WIP_SameNum")).toDouble(), 1);
    EXPECT_TRUE(logs().contains(QStringLiteral("新增工序_") + msg("dmUpdata", "MSG058")));
    struct Case {
        const char* code;
        const char* name;
        const char* key; // the message shown, none when saved
    };
    const Case cases[] = {
        {" ", "钻孔", "MSG01"}, {"P9", " ", "MSG01"}, {"p1", "钻孔", "MSG08"}, {"P9", "钻孔", nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const int r = data->FindName(QStringLiteral("钻孔")) >= 0 ? data->FindName(QStringLiteral("钻孔")) : fresh;
        data->cdsTech().setValue(r, QStringLiteral("CODE"), QString::fromUtf8(k.code));
        data->cdsTech().setValue(r, QStringLiteral("NAME"), QString::fromUtf8(k.name));
        EXPECT_EQ(data->Post(r), k.key == nullptr);
        const QStringList texts = shown();
        if (!k.key) {
            EXPECT_TRUE(texts.isEmpty());
        } else {
            ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(texts.first().startsWith(msg("frmTechnics", k.key))) << texts.first().toStdString();
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = 'P9' AND WIP_SameNum = 1")), 1);
    // The database refuses the same code in another letter case too.
    EXPECT_ANY_THROW(c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('p9', 'x')")));
}

TEST_F(Technics, DeleteGuards)
{
    ASSERT_FALSE(data->Delete(rowOf("P1")));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "MSG016")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = 'P1'")), 1);
    EXPECT_TRUE(logs().contains(QStringLiteral("删除工序_") + msg("dmUpdata", "MSG055") + QStringLiteral("P1") + msg("dmUpdata", "MSG056")));
    // A standard-routing row of a code without a process is not this process's to delete.
    c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE) VALUES (3, 1, 30, 'OLD')"));
    ASSERT_TRUE(data->Delete(rowOf("P3")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = 'P3'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL WHERE CODE = 'P3'")), 0);
    EXPECT_TRUE(logs().contains(QStringLiteral("删除工序_") + msg("dmUpdata", "MSG057") + QStringLiteral("P3")));
    // Renamed but not yet updated: its copies under the old code still count.
    set("P1", "CODE", QStringLiteral("P2"));
    ASSERT_TRUE(data->Post(rowOf("P2")));
    EXPECT_FALSE(data->Delete(rowOf("P2")));
}

TEST_F(Technics, UnitGuard)
{
    struct Case {
        const char* code;
        const char* chosen;
        bool allowed;
        const char* unit; // the row's unit afterwards
        const char* key;
    };
    const Case cases[] = {
        {"P3", "SEC/PCS", false, "SEC/KG", "MSG04"},  // standard routing, in upper case
        {"P3", "SEC/KG", true, "SEC/KG", nullptr},
        {"P1", "SEC/KG", false, "SEC/PCS", "MSG04"},
        {"P4", "SEC/KG", true, "SEC/KG", nullptr},    // used nowhere
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + k.chosen);
        const int r = rowOf(k.code);
        EXPECT_EQ(data->SetUnit(r, QString::fromLatin1(k.chosen)), k.allowed);
        EXPECT_EQ(data->cdsTech().value(r, QStringLiteral("UNIT_NAME")).toString(), QString::fromLatin1(k.unit));
        EXPECT_EQ(shown(), k.key ? QStringList{msg("frmTechnics", k.key)} : QStringList{});
    }
    // Only the product routing uses P1 once its standard-routing row is gone.
    c().exec(QStringLiteral("DELETE FROM BAS_STD_Technics_DETAIL WHERE CODE = 'P1'"));
    EXPECT_FALSE(data->SetUnit(rowOf("P1"), QStringLiteral("SEC/KG")));
    EXPECT_EQ(shown(), QStringList{msg("frmTechnics", "MSG05")});
}

TEST_F(Technics, StartUpSnapshotAndPickers)
{
    c().exec(QStringLiteral("UPDATE BAS_Technics SET code_OLD = NULL, name_OLD = NULL"));
    data->Open();
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P1'"),
                  QStringLiteral("code_OLD, name_OLD, Man_PRICE_OLD, MAKE_PRICE_OLD, HourPrice_OLD")),
              QStringLiteral("P1|车削|6|3|2"));
    EXPECT_FALSE(data->UsedProcessChanged());
    data->SetDept(rowOf("P4"), QStringLiteral("D01"));
    ASSERT_TRUE(data->SetVendor(rowOf("P4"), QStringLiteral("V2")));
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P4'"),
                  QStringLiteral("dept_code, dept_name, VendorID, VendorCode, VendorName")),
              QStringLiteral("D01|机加车间|2|V2|表面处理厂"));
    ASSERT_TRUE(data->SetVendor(rowOf("P4"), QString()));
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P4'"), QStringLiteral("VendorID, VendorCode, VendorName")),
              QStringLiteral("0||"));
    // The shared process list and the second name of the cost service.
    EXPECT_EQ(dm->cdsTechCode().value(0, QStringLiteral("CODE")).toString(), QStringLiteral("P1"));
    double labour = 0, making = 0;
    dm->GetTechnicsTime(QStringLiteral("P1"), QStringLiteral("MINUTE/PCS"), 1, labour, making);
    EXPECT_DOUBLE_EQ(labour, 1.2);
}

TEST_F(Technics, ReadOnlyWithoutTheEditRight)
{
    dm->GlobalParams().SetCanEdit(false);
    TTechnicsData readOnly(*dm);
    readOnly.Open();
    EXPECT_FALSE(readOnly.CanEdit());
    EXPECT_EQ(readOnly.Insert(), -1);
    EXPECT_FALSE(readOnly.Delete(readOnly.FindCode(QStringLiteral("P3"))));
}

} // namespace
