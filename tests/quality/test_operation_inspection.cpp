// Inspection of completion reports on both databases: reading rows made at the start of
// collection and written per sample, the save checks (quantity balance, bad samples against
// the reported bad pieces, a limit itself counts as out), the non-conforming result, the
// roll-up into the routing line, and re-inspection (refused once the report is inspected, and a
// sample or a save whose readings another client removed meanwhile writes nothing; a collection
// writes only onto the reading row it started, and a sample or a save another collection came
// before is refused saying so).
#include "DmTest.h"
#include "InterruptedOperator.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "quality/readings/OperationInspection.h"
#include "quality/readings/SpcReadings.h"
#include "quality/readings/Tfrm_TECHFNSHCK.h"
#include "shared/TGlobalParams.h"
#include "shared/TLanguageFile.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

using namespace tarn;
using quality::OperationInspection;
using quality::ReadingRow;

class OperationInspectionTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
        dm->GlobalParams().SetSys613025(true);
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("检验员"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, BOM_ID) VALUES (1, 'P1', '轴', 100)"));
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, NAME, SN_NUM) "
                                "VALUES (500, 100, 1, 'T10', '车', 10)"));
        c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE) VALUES ('D1', '外径', 1)"));
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, special_NAME, "
                                "STD_VALUE, LEFT_VALUE, RIGHT_VALUE, AskChkNum) VALUES (601, 1, 500, 'D1', '外径', 10, 0.5, 0.5, 3)"));
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id) VALUES (9)"));
        for (int sn : {10, 20}) {
            const int line = sn + 1; // 11, 21
            c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TechCODE, TECH_SN_NUM, PdtTechID, QTY_PLAN) "
                                    "VALUES (?, 9, 1, ?, ?, 500, 10)"),
                     {line, QStringLiteral("T%1").arg(sn), sn});
            c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule) VALUES (?, ?, 10, 10)"),
                     {line + 100, line});
        }
        report(31, 11, 10, 9, 1);
    }
    // A submitted report of the first operation awaiting inspection.
    void report(int id, int line, double finished, double passed, double rework)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                "ReclaimNum, NdTechCheck, HasChanged, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, 'Y', 'Y', ?)"),
                 {id, line + 100, line, finished, passed, rework, QDateTime(QDate(2024, 6, 12), QTime(8, 0))});
    }
    void samples(int reportId, std::initializer_list<double> values)
    {
        OperationInspection i(*dm);
        ReadingRow r = i.Readings(reportId).at(0);
        r.chkNum = 0;
        r.xsum = 0;
        for (double v : values) {
            r.x[static_cast<size_t>(r.chkNum)] = v;
            r.xmax = r.chkNum == 0 ? v : std::max(r.xmax, v);
            r.xmin = r.chkNum == 0 ? v : std::min(r.xmin, v);
            r.xsum += v;
            ++r.chkNum;
        }
        i.WriteReading(reportId, r);
    }
    // Another client on its own connection, its questions answered by `asked`.
    std::unique_ptr<TdmUpdata> client(Operator& asked)
    {
        auto other = std::make_unique<TdmUpdata>(asked, programDir());
        other->AttachConnection(db->connect());
        other->GlobalParams().SetSys613025(true);
        other->LanguageFile().SetMessageFile(test::SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
        return other;
    }
    QString column(const char* name, int id = 31)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = ?").arg(QString::fromLatin1(name)), {id})
            .toString();
    }
};

TEST_F(OperationInspectionTest, CollectionMakesOneRowPerCharacteristicOnce)
{
    if (IsSkipped())
        return;
    OperationInspection i(*dm);
    EXPECT_EQ(i.StartCollection(99), QStringLiteral("请选择被检测的制造件"));
    report(32, 21, 5, 5, 0); // the second operation has no characteristics
    EXPECT_EQ(i.StartCollection(32), QStringLiteral("该制造件的当前工序，没有定义检验内容，请联系有关人员设置后再试！"));
    ASSERT_TRUE(i.StartCollection(31).isEmpty());
    samples(31, {10.1});
    ASSERT_TRUE(i.StartCollection(31).isEmpty());
    const auto rows = i.Readings(31);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].chkNum, 1);
    EXPECT_EQ(rows[0].askChkNum, 3);
    EXPECT_TRUE(rows[0].measured);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT PdtTechID FROM WipLineTechChkValues")).toInt(), 500);
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT chkDate FROM WipLineTechChkValues")).isNull());
    i.Reinspect(31);
    EXPECT_TRUE(i.Readings(31).empty());
}

TEST_F(OperationInspectionTest, BadSamplesMustBeCoveredByBadPieces)
{
    if (IsSkipped())
        return;
    OperationInspection i(*dm);
    ASSERT_TRUE(i.StartCollection(31).isEmpty());
    // 10.5 is exactly the upper limit: bad at save.
    samples(31, {10.0, 10.5, 10.2});
    EXPECT_EQ(i.BadSamples(31), 1);
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QTY_CHECK_PASSED = 10, ReclaimNum = 0 WHERE id = 31"));
    EXPECT_EQ(i.Save(31), OperationInspection::Saved::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("检测出的不合格数量是：1,应至少包括1个不合格品，请修改检验结果"));
    EXPECT_TRUE(column("HaveChecked").isEmpty());

    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QTY_CHECK_PASSED = 9, ReclaimNum = 1 WHERE id = 31"));
    EXPECT_EQ(i.Save(31), OperationInspection::Saved::Done);
    EXPECT_EQ(column("HaveChecked"), QStringLiteral("Y"));
    EXPECT_EQ(column("Pass_RESULT"), QStringLiteral("UNPASS"));
    EXPECT_EQ(column("checkManName"), QStringLiteral("检验员"));
    // A second save of the closed report changes nothing.
    EXPECT_EQ(i.Save(31), OperationInspection::Saved::Refused);
}

// The inspector is named whole: a login name of the full 50 characters, none of them ASCII.
TEST_F(OperationInspectionTest, TheInspectorIsNamedWhole)
{
    if (IsSkipped())
        return;
    const QString name = QString(49, u'张') + QStringLiteral("三");
    for (const char* column : {"checkManName", "AuditMan", "QltAdtMan"})
        EXPECT_EQ(c().columnFacts().maxLength(QStringLiteral("WIP_TECH_OPOR_Detail"), QString::fromLatin1(column)), 50) << column;
    dm->GlobalParams().SetUserName(name);
    OperationInspection i(*dm);
    ASSERT_TRUE(i.StartCollection(31).isEmpty());
    samples(31, {10.0, 10.5, 10.2});
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QTY_CHECK_PASSED = 9, ReclaimNum = 1 WHERE id = 31"));
    ASSERT_EQ(i.Save(31), OperationInspection::Saved::Done) << op.lastText().toStdString();
    EXPECT_EQ(column("checkManName"), name);
}

TEST_F(OperationInspectionTest, ConformingSaveRollsUpIntoTheRoutingLine)
{
    if (IsSkipped())
        return;
    OperationInspection i(*dm);
    ASSERT_TRUE(i.StartCollection(31).isEmpty());
    samples(31, {10.0, 10.1});
    op.answerConfirm(false);
    EXPECT_EQ(i.Save(31), OperationInspection::Saved::Refused); // two of three samples: the question, answered no
    EXPECT_TRUE(column("HaveChecked").isEmpty());
    samples(31, {10.0, 10.1, 9.9});
    EXPECT_EQ(i.Save(31), OperationInspection::Saved::Done);
    EXPECT_EQ(column("Pass_RESULT"), QStringLiteral("PASS"));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")).toDouble(), 9);
}

// Re-inspection removes the readings of a report not yet inspected only: an inspected report
// keeps them, no sample is written behind its result, a sample of a row another client removed
// is reported unwritten, and a save whose readings went meanwhile closes nothing.
TEST_F(OperationInspectionTest, AnInspectedReportKeepsItsReadings)
{
    if (IsSkipped())
        return;
    OperationInspection i(*dm);
    const auto stored = [this](int report) {
        return c().scalar(QStringLiteral("SELECT COALESCE(SUM(chkNum), -1) FROM WipLineTechChkValues WHERE OPOR_Detail_ID = ?"), {report})
            .toInt();
    };
    ASSERT_TRUE(i.StartCollection(31).isEmpty());
    samples(31, {10.0, 10.1, 9.9});
    ASSERT_EQ(i.Save(31), OperationInspection::Saved::Done) << op.lastText().toStdString();
    EXPECT_FALSE(i.Reinspect(31));
    EXPECT_EQ(stored(31), 3);
    ReadingRow more = i.Readings(31).at(0);
    more.x[2] = 12;
    EXPECT_FALSE(i.WriteReading(31, more)) << "the inspected result's readings stand";
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT X3 FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).toDouble(), 9.9);

    // A report being collected, re-inspected by another client: the next sample is not written.
    report(33, 11, 1, 1, 0);
    ASSERT_TRUE(i.StartCollection(33).isEmpty());
    ReadingRow first = i.Readings(33).at(0);
    first.chkNum = 1;
    first.x[0] = first.xmax = first.xmin = first.xsum = 10;
    ASSERT_TRUE(i.WriteReading(33, first));
    EXPECT_TRUE(i.Reinspect(33));
    first.chkNum = 2;
    first.x[1] = 10.1;
    EXPECT_FALSE(i.WriteReading(33, first));
    EXPECT_EQ(stored(33), -1);

    // The save asks about the missing third sample while another client re-inspects.
    report(34, 11, 1, 1, 0);
    ASSERT_TRUE(i.StartCollection(34).isEmpty());
    samples(34, {10.0, 10.1});
    test::InterruptedOperator asked;
    const std::unique_ptr<TdmUpdata> saving = client(asked);
    asked.meanwhile = [&i] { EXPECT_TRUE(i.Reinspect(34)); };
    EXPECT_EQ(OperationInspection(*saving).Save(34), OperationInspection::Saved::Refused);
    EXPECT_EQ(asked.lastText(), OperationInspection::ReadingsGoneText());
    EXPECT_TRUE(column("HaveChecked", 34).isEmpty());
}

// Two clients at one report: A has taken two samples when B re-inspects it and starts anew (its
// own connection, between A's read of the rows and A's next write). A's next sample is not
// written onto B's new row, and A's collection stops; nor does a collection a sample behind
// write over one that took it first. The save then checks the rows it read against those
// stored under its hold.
TEST_F(OperationInspectionTest, ACollectionWritesOnlyOntoTheReadingItStarted)
{
    if (IsSkipped())
        return;
    using Outcome = quality::ReadingCollector::Outcome;
    OperationInspection a(*dm);
    TdmUpdata otherClient(op, programDir());
    otherClient.AttachConnection(db->connect());
    OperationInspection b(otherClient);
    const auto sample = [this](int n) {
        return c().scalar(QStringLiteral("SELECT X%1 FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31").arg(n));
    };

    ASSERT_TRUE(a.StartCollection(31).isEmpty());
    quality::ReadingCollector collector{quality::ReadingSettings{}};
    collector.onWrite = [&a](const ReadingRow& r) { return a.WriteReading(31, r); };
    ASSERT_TRUE(collector.Start(a.Readings(31)));
    EXPECT_EQ(collector.Enter(QStringLiteral("10.0")), Outcome::Taken);
    EXPECT_EQ(collector.Enter(QStringLiteral("10.1")), Outcome::Taken);
    ASSERT_TRUE(b.Reinspect(31));
    ASSERT_TRUE(b.StartCollection(31).isEmpty());
    EXPECT_EQ(collector.Enter(QStringLiteral("9.9")), Outcome::NotWritten);
    EXPECT_FALSE(collector.Collecting()) << "A's collection stops";
    const auto fresh = b.Readings(31);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].chkNum, 0) << "B's new row holds none of A's samples";
    EXPECT_TRUE(sample(1).isNull());
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT XmaxVal FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).isNull());

    // B takes its first sample; a second collection on the same row, still at none, does not
    // write its own first sample over it.
    ReadingRow first = fresh[0];
    first.chkNum = 1;
    first.x[0] = first.xmax = first.xmin = first.xsum = 10.2;
    ASSERT_TRUE(b.WriteReading(31, first));
    ReadingRow behind = fresh[0];
    behind.chkNum = 1;
    behind.x[0] = behind.xmax = behind.xmin = behind.xsum = 12;
    QString why;
    EXPECT_FALSE(a.WriteReading(31, behind, &why));
    EXPECT_EQ(why, a.SamplesTakenText()) << "another collection took it, no re-inspection";
    EXPECT_DOUBLE_EQ(sample(1).toDouble(), 10.2);

    // A's save reads one row with two samples and asks "样本值不足"; meanwhile B re-inspects,
    // starts and takes two samples on a new row: as many samples, but not the ones A checked.
    report(35, 11, 1, 1, 0);
    ASSERT_TRUE(a.StartCollection(35).isEmpty());
    samples(35, {10.0, 10.1});
    test::InterruptedOperator asked;
    const std::unique_ptr<TdmUpdata> saving = client(asked);
    asked.meanwhile = [&b] {
        ASSERT_TRUE(b.Reinspect(35));
        ASSERT_TRUE(b.StartCollection(35).isEmpty());
        ReadingRow anew = b.Readings(35).at(0);
        anew.chkNum = 2;
        anew.x[0] = anew.xmin = 9.8;
        anew.x[1] = anew.xmax = 10.3;
        anew.xsum = 20.1;
        ASSERT_TRUE(b.WriteReading(35, anew));
    };
    EXPECT_EQ(OperationInspection(*saving).Save(35), OperationInspection::Saved::Refused);
    EXPECT_TRUE(asked.texts().contains(QStringLiteral("该工序还有特征值样本值不足，确定要退出吗？")));
    EXPECT_EQ(asked.lastText(), OperationInspection::ReadingsGoneText());
    EXPECT_TRUE(column("HaveChecked", 35).isEmpty()) << "not closed on B's readings";
}

// Two clients collecting on one report, neither re-inspecting: B takes the third sample while
// A's save asks about the missing one, and the save is refused saying so; A's own third sample
// is then refused with the same word, B's kept.
TEST_F(OperationInspectionTest, SamplesAnotherCollectionTookAreSaidSo)
{
    if (IsSkipped())
        return;
    OperationInspection a(*dm);
    TdmUpdata otherClient(op, programDir());
    otherClient.AttachConnection(db->connect());
    OperationInspection b(otherClient);
    const QString taken = a.SamplesTakenText();
    EXPECT_EQ(taken, msg(QStringLiteral("frm_TECHFNSHCK"), QStringLiteral("MSG01")));
    ASSERT_FALSE(taken.isEmpty());
    ASSERT_NE(taken, OperationInspection::ReadingsGoneText());

    ASSERT_TRUE(a.StartCollection(31).isEmpty());
    samples(31, {10.0, 10.1});
    const ReadingRow two = a.Readings(31).at(0);
    const auto third = [&two](double v) {
        ReadingRow r = two;
        r.x[2] = v;
        r.chkNum = 3;
        r.xmax = std::max(r.xmax, v);
        r.xmin = std::min(r.xmin, v);
        r.xsum += v;
        return r;
    };
    test::InterruptedOperator asked;
    const std::unique_ptr<TdmUpdata> saving = client(asked);
    asked.meanwhile = [&] { ASSERT_TRUE(b.WriteReading(31, third(10.2))); };
    EXPECT_EQ(OperationInspection(*saving).Save(31), OperationInspection::Saved::Refused);
    EXPECT_EQ(asked.lastText(), taken);
    EXPECT_TRUE(column("HaveChecked").isEmpty());

    QString why;
    EXPECT_FALSE(a.WriteReading(31, third(9.9), &why));
    EXPECT_EQ(why, taken);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT X3 FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).toDouble(), 10.2);
}

TEST_F(OperationInspectionTest, QuantityChecksRefuseWithTheirTexts)
{
    if (IsSkipped())
        return;
    OperationInspection i(*dm);
    const struct {
        const char* set;
        QString text;
    } cases[] = {
        {"QTY_CHECK_PASSED = 9, ReclaimNum = 0.5", OperationInspection::BalanceText()},
        {"QTY_CHECK_PASSED = 11, ReclaimNum = -1", QStringLiteral("合格数量不应大于完成数量！")},
        {"QTY_CHECK_PASSED = 9, ReclaimNum = 1.00005, ActFinishQty = 10", QStringLiteral("该工序要求输入检验的实际值，谢谢！")},
    };
    for (const auto& k : cases) {
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET %1 WHERE id = 31").arg(QString::fromLatin1(k.set)));
        op.clear();
        EXPECT_EQ(i.Save(31), OperationInspection::Saved::Refused) << k.set;
        EXPECT_TRUE(op.texts().contains(k.text)) << k.set;
        EXPECT_TRUE(column("HaveChecked").isEmpty()) << k.set;
    }
}

TEST_F(OperationInspectionTest, TrendRowsAreInspectedReportsInsideTheWindow)
{
    if (IsSkipped())
        return;
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET INV_ITEN_CODE = 'P1', TechCODE = 'T10'"));
    report(33, 11, 3, 3, 0); // not inspected: left out
    report(34, 11, 3, 3, 0); // inspected, but the day after the window
    OperationInspection i(*dm);
    for (int id : {31, 33, 34}) {
        ASSERT_TRUE(i.StartCollection(id).isEmpty());
        samples(id, {10.0, 10.2, 9.9});
    }
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y' WHERE id IN (31, 34)"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = ? WHERE id = 34"), {QDateTime(QDate(2024, 6, 13), QTime(0, 0, 1))});
    quality::SpcFilter f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 12);
    f.itemCode = QStringLiteral("P1");
    f.specId = 601;
    const quality::SpcSelection s = quality::SpcReadings::Load(c(), f);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0], (quality::SpcSubgroup{10.0, 10.2, 9.9}));
    EXPECT_EQ(s.askChkNum, 3);
    EXPECT_EQ(s.type, 1);
    EXPECT_DOUBLE_EQ(s.usl, 10.5);
    EXPECT_DOUBLE_EQ(s.lsl, 9.5);
    f.to = QDate(2024, 6, 13);
    EXPECT_EQ(quality::SpcReadings::Load(c(), f).rows.size(), 2u);
    f.itemCode = QStringLiteral("P1' OR '1'='1");
    EXPECT_TRUE(quality::SpcReadings::Load(c(), f).rows.empty());
}

// A report an older version left with no time, or (SQLite) with one kept as a text that names
// none ("12/20") or a day in another form ("2024-06-5", inside the window as a text), lies in no
// window: the trend and the completion inspection's list leave it out.
TEST_F(OperationInspectionTest, AReportWhoseTimeIsNoneOrAKeptTextLiesInNoWindow)
{
    if (IsSkipped())
        return;
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET INV_ITEN_CODE = 'P1', TechCODE = 'T10'"));
    OperationInspection i(*dm);
    for (int id : {31, 33, 34, 35}) {
        if (id != 31)
            report(id, 11, 3, 3, 0);
        ASSERT_TRUE(i.StartCollection(id).isEmpty());
        samples(id, {10.0, 10.2, 9.9});
    }
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y'"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = NULL WHERE id <> 31"));
    if (c().dialect().isSQLite()) {
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = '12/20' WHERE id = 34"));
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = '2024-06-5 9:00' WHERE id = 35"));
    }
    quality::SpcFilter f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 12);
    f.itemCode = QStringLiteral("P1");
    f.specId = 601;
    EXPECT_EQ(quality::SpcReadings::Load(c(), f).rows.size(), 1u);
    QVariantList values;
    const QString sql = quality::Tfrm_TECHFNSHCK::ReportsSql(c().dialect(), true, true, {}, {}, QDateTime(f.from, QTime(0, 0)),
                                                             QDateTime(f.to, QTime(23, 59, 59)), values);
    QStringList ids;
    for (db::Query q = c().query(QStringLiteral("SELECT id FROM (%1) x ORDER BY id").arg(sql), values); q.next();)
        ids << q.value(0).toString();
    EXPECT_EQ(ids, QStringList{QStringLiteral("31")});
}

TEST_F(OperationInspectionTest, QuantityEditsAreCheckedThenWrittenWithTheirLog)
{
    if (IsSkipped())
        return;
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET INV_ITEN_CODE = 'P1', TechCODE = 'T10'"));
    OperationInspection i(*dm);
    const quality::ReportQuantities before = i.Quantities(31); // 10 = 9 passed + 1 rework
    auto with = [&](auto change) {
        quality::ReportQuantities q = before;
        change(q);
        return q;
    };
    const struct {
        const char* name;
        quality::ReportQuantities after;
        QString text; // empty: refused without a message
    } refusals[] = {
        {"passed above finished", with([](auto& q) { q.passed = 11; }), {}},
        {"negative", with([](auto& q) { q.other = -1, q.materialScrap = 1; }), msg(QStringLiteral("frmMESWKFNSHIN"), QStringLiteral("MSG04"))},
        {"off balance", with([](auto& q) { q.passed = 8; }), OperationInspection::BalanceText()},
        {"above plan and rework", with([](auto& q) { q.finished = 12, q.passed = 11; }),
         QStringLiteral("工序完成数量应小于或等于计划数量+返工数量，请修改！")},
    };
    for (const auto& r : refusals) {
        op.clear();
        EXPECT_FALSE(i.Edit(31, before, r.after)) << r.name;
        EXPECT_EQ(op.texts(), r.text.isEmpty() ? QStringList{} : QStringList{r.text}) << r.name;
    }
    EXPECT_DOUBLE_EQ(i.Quantities(31).passed, 9);

    EXPECT_TRUE(i.Edit(31, before, with([](auto& q) { q.passed = 8, q.concession = 1; })));
    EXPECT_DOUBLE_EQ(i.Quantities(31).concession, 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QStringLiteral("%修改件P1的序T10,合格数由9修改为8,让步数由0修改为1%")})
                  .toInt(),
              1);

    // Without inspection (an empty flag, or the 'N' of a cleared routing box), passed +
    // concession never go down.
    for (const char* flag : {"", "N"}) {
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET NdTechCheck = ? WHERE id = 31"), {QString::fromLatin1(flag)});
        const quality::ReportQuantities now = i.Quantities(31);
        quality::ReportQuantities lower = now;
        lower.passed = 7;
        lower.workScrap = 1;
        lower.rework = 2;
        op.clear();
        EXPECT_FALSE(i.Edit(31, now, lower)) << flag;
        EXPECT_EQ(op.texts().value(0),
                  QStringLiteral("因这个工序已设置为非检验，后续工序已经使用了此工序的完成数据，因此其“合格+让步”不能减少，请重新修改！"))
            << flag;
        EXPECT_DOUBLE_EQ(i.Quantities(31).passed, 8) << flag;
    }
}

TEST_F(OperationInspectionTest, AnEditRecomputesTheOffcutWeightAndRollsItUp)
{
    if (IsSkipped())
        return;
    // 3 kg an operation, 0.5 kg left of each good piece; a report needing no inspection counts
    // as soon as it is submitted.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET TechWeight = 3, SingleRemder = 0.5 WHERE ID = 11"));
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET NdTechCheck = '', ActFinishQty = 8, QtyChkErrSelf = 1, "
                            "QTY_CHECK_PASSED = 5, ReclaimNum = 2, RemderAsk = 1 WHERE id = 31"));
    OperationInspection i(*dm);
    const quality::ReportQuantities before = i.Quantities(31);
    quality::ReportQuantities after = before;
    after.finished = 10;
    after.passed = 6;
    after.workScrap = 1;
    ASSERT_TRUE(i.Edit(31, before, after)) << op.texts().join(u'|').toStdString();
    // (10 finished - 2 rework) x 0.5 + (1 own + 1 work scrap) x 3.
    const auto offcut = [&](const char* sql) { return c().scalar(QString::fromLatin1(sql)).toDouble(); };
    EXPECT_DOUBLE_EQ(offcut("SELECT RemderAsk FROM WIP_TECH_OPOR_Detail WHERE id = 31"), 10);
    EXPECT_DOUBLE_EQ(offcut("SELECT RemderAsk FROM WIP_LINES WHERE ID = 11"), 10);
    EXPECT_DOUBLE_EQ(offcut("SELECT RemderAsk FROM WIP_Main WHERE id = 9"), 10);
    EXPECT_DOUBLE_EQ(offcut("SELECT QTY_CHECK_PASSED FROM WIP_TECH_OPOR WHERE id = 111"), 6);
}
