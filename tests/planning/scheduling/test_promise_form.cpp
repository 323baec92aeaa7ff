// "交期预估" on the order entry form, offscreen, with planning registered as the client does:
// the load starts after the bought components' lead time, the buffer days follow the finish,
// a line is estimated once, and an item without bill keeps its requested date.
#include "OrderFormFixture.h"
#include "planning/scheduling/PlanningModule.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/SoPlanningHooks.h"
#include "sales/orders/TfrmOmScheDuleOrderDate.h"

using namespace tarn;
using sales::TfrmOm_OrderInput;

// Types order lines into the entry form offscreen, runs the estimate and compares what it leaves
// on the line, in the planning tables and in the user's messages. SetUp adds a calendar, a process
// and a bill small enough for the expected dates to be worked out by hand. lineOf opens a new
// order and fills one line through type, and the tests then read the line's data set and the
// tables MPS_CRPCALID, OM_SoLnTech and MPS_CRPCALCULA. The last test leaves the form out and calls
// the estimator directly. Messages collect in op, so a test clears it just before an action whose
// messages it compares.
class PromiseForm : public test::OrderFormTest {
protected:
    void SetUp() override
    {
        OrderFormTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one has to stop by itself
        // before it uses dm and the database.
        if (IsSkipped())
            return;
        planning = std::make_unique<planning::PlanningModule>(*dm);
        // The 3 reappears in the expected promise date as the days added after the finish, from
        // 06-01 to 06-04.
        dm->GlobalParams().SetSys201001(3);
        dm->GlobalParams().SetSys201105(true);   // items without bill may be ordered
        // The standard calendar, Monday to Friday 08:00-16:00; process T1 on one machine.
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK, TUEWORK, WEDWORK, "
                                "THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD) VALUES (1, 0, '2020-01-01 00:00:00', "
                                "'2030-12-31 00:00:00', 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'N', 'Y')"));
        // One row per working weekday, 1 to 5, each a single shift from 8:00 to 16:00. That gives
        // 8 hours a day, far more than the 1 hour an order of 10 pieces needs.
        for (int wd = 1; wd <= 5; ++wd)
            c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR_DETAIL (MAIN_ID, SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, "
                                    "END_MINUTE, WORKHOUR) VALUES (1, ?, 8, 0, 16, 0, 8)"),
                     {wd});
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('T1', '装配')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, QUANTITY) VALUES (1, 1, 'T1', 1)"));
        // P01 is made (node 1, 360 s a piece) of two bought parts, lead times 10 and 4 days.
        c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 11"));
        // The two lead times differ on purpose: an estimate that took the first part, the last
        // part or the sum would have to be told apart from one that takes the longest, 10 days.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, FULL_LEAD_TIME) VALUES "
                                "(12, 'B01', '轴承', 'PO', 10), (13, 'B02', '螺栓', 'PO', 4)"));
        // P02 can be sold, but its BOM_ID is 0 and it gets no bill rows below, so it serves as the
        // item without a bill.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, SELL_ITEM_FLAG, BOM_ID, "
                                "UNIT_OF_ISSUE) VALUES (14, 'P02', '无BOM产品', 'WIP', 'Y', 0, 'PCS')"));
        // PARENT refers to the ID of another row: row 1 is the root for item 11, and rows 2 and 3
        // hang under it as the bought parts 12 and 13.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY) "
                                "VALUES (1, 0, 1, 11, 1), (2, 1, 1, 12, 1), (3, 1, 1, 13, 2)"));
        // The operation belongs to bill row 1, the made item. At 360 seconds a piece, 10 pieces
        // take 3600 seconds, which is the 1.0 hour the tests look for.
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, SN_NUM, CODE, QUANTITY, UNIT_NAME) "
                                "VALUES (1, 1, 1, 'T1', 360, 'SEC/PCS')"));
    }
    void TearDown() override
    {
        // The base teardown runs first, so the planning module still exists while the fixture is
        // taken down. After a skipped SetUp the pointer is empty and reset does nothing.
        OrderFormTest::TearDown();
        planning.reset();
    }
    // A new order with one line of the item and quantity, typed as the grid does.
    TfrmOm_OrderInput* lineOf(const QString& item, double quantity, int& row)
    {
        // Returns null when the list does not open or refuses a new order, and row then keeps the
        // caller's value, so callers assert on the result before they use either.
        auto* list = openList();
        if (!list || !list->NewOrder())
            return nullptr;
        TfrmOm_OrderInput* form = entry();
        form->show();
        form->lkpCustomer->commitText(QStringLiteral("C01"));
        form->addLine();
        row = form->linesGrid()->currentSourceRow();
        // The item goes in before the quantity, and each call ends on the next column, so the
        // cursor leaves every cell as it would under a user's hands.
        type(*form, row, QStringLiteral("INV_ITEM_CODE"), item, QStringLiteral("ORDER_QUANTITY"));
        type(*form, row, QStringLiteral("ORDER_QUANTITY"), quantity, QStringLiteral("REQUESTED_DATE_CUR"));
        return form;
    }
    static void type(TfrmOm_OrderInput& form, int row, const QString& field, const QVariant& value, const QString& next)
    {
        ui::DataSetModel* model = form.linesModel();
        // The cell is made current before its value is set, and the cursor then moves on to the
        // next field. Writing to the model alone would leave out the cursor moves that come with
        // real typing.
        form.linesGrid()->setCurrentSourceRow(row, model->columnOf(field));
        model->setData(model->index(row, model->columnOf(field)), value);
        form.linesGrid()->setCurrentSourceRow(row, model->columnOf(next));
    }
    QDate dateOf(TfrmOm_OrderInput& form, int row, const char* field)
    {
        // Reads the form's own data set, not the database, so it shows a date before the order is
        // saved.
        return db::ToDateTime(form.Orders().lines().value(row, QString::fromLatin1(field))).date();
    }

    std::unique_ptr<planning::PlanningModule> planning;
};

// Follows one estimate from the typed line to the saved order. The longest lead time leads from
// Monday 05-20 to Thursday 05-30, the hour of work falls on the next day, and the promise becomes
// 06-04.
TEST_F(PromiseForm, EstimateOnceFromTheLongestLeadTime)
{
    TARN_REQUIRE_DB();
    int row = -1;
    TfrmOm_OrderInput* form = lineOf(QStringLiteral("P01"), 10, row);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Orders().lines().value(row, QStringLiteral("PROMISE_DATE")).isNull());   // 201030 off
    ASSERT_TRUE(form->isEnabled(form->estimateAction()));
    op.clear();
    form->runAction(form->estimateAction());
    EXPECT_EQ(op.texts(), QStringList());
    EXPECT_EQ(form->linesGrid()->currentSourceRow(), row);   // the cursor stays on the line
    // Today 2024-05-20 + 10 days: 1 h on Friday 05-31, finished by 06-01; + 3 buffer days.
    const QDate promise(2024, 6, 4);
    EXPECT_EQ(dateOf(*form, row, "PROMISE_DATE"), promise);
    EXPECT_EQ(dateOf(*form, row, "REQUESTED_DATE_CUR"), promise);
    const int lineId = form->Orders().lines().value(row, QStringLiteral("ID")).toInt();
    // The marker is looked up by the line's ID, which the line already has before the order is
    // saved.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALID WHERE id = ?"), {lineId}).toInt(), 1);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT ndHour FROM OM_SoLnTech WHERE soLid = ? AND nddate = ?"),
                                {lineId, QDateTime(QDate(2024, 5, 31), QTime(0, 0))}).toDouble(), 1.0);

    // Again: refused, the dates stay, nothing more booked.
    form->Orders().lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    op.clear();
    form->runAction(form->estimateAction());
    // The refusal must be the only message. The requested date was moved to 1 July beforehand, so
    // a second estimate that wrote its result would show up as 4 June.
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG22"))});
    EXPECT_EQ(dateOf(*form, row, "REQUESTED_DATE_CUR"), QDate(2024, 7, 1));
    // The sum covers the whole table, so an extra hour booked under any line or day would raise it
    // above 1.0.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SUM(ndHour) FROM MPS_CRPCALCULA")).toDouble(), 1.0);

    // Saved with the order.
    ASSERT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    // Read from the table this time, which shows that the save wrote the promise date and did not
    // just keep it in the form.
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT PROMISE_DATE FROM OM_So_Lines WHERE ID = ?"), {lineId})).date(),
              promise);
}

TEST_F(PromiseForm, AutomaticAfterTheQuantityWith201030)
{
    TARN_REQUIRE_DB();
    // Has to be on before lineOf, because the estimate happens while the line is being typed and
    // no action is run afterwards.
    dm->GlobalParams().SetSys201030(true);
    int row = -1;
    TfrmOm_OrderInput* form = lineOf(QStringLiteral("P01"), 10, row);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dateOf(*form, row, "PROMISE_DATE"), QDate(2024, 6, 4));
    EXPECT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
}

// The load and marker of an estimate are committed at once; a line that is never kept frees them
// when the order is written without it or cancelled.
TEST_F(PromiseForm, AnEstimatedLineThatIsNotKeptBooksNothing)
{
    TARN_REQUIRE_DB();
    auto booked = [&] {
        return QStringList{c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALID")).toString(),
                           c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SoLnTech")).toString(),
                           QString::number(c().scalar(QStringLiteral("SELECT COALESCE(SUM(ndHour), 0) FROM MPS_CRPCALCULA"))
                                               .toDouble())};
    };
    const QStringList nothing{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};

    // A new line estimated, then removed; the order is saved with another line.
    int row = -1;
    TfrmOm_OrderInput* form = lineOf(QStringLiteral("P01"), 10, row);
    ASSERT_NE(form, nullptr);
    form->EstimateLine(row);
    ASSERT_NE(booked(), nothing) << "the estimate books at once";
    form->addLine();
    const int kept = form->linesGrid()->currentSourceRow();
    type(*form, kept, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("P01"), QStringLiteral("ORDER_QUANTITY"));
    // This second line is typed but not estimated, so the load expected after the save is zero and
    // not the share of 4 pieces.
    type(*form, kept, QStringLiteral("ORDER_QUANTITY"), 4, QStringLiteral("REQUESTED_DATE_CUR"));
    ASSERT_TRUE(form->Orders().DeleteLine(row));
    // The line was deleted on the order itself, so the grid's model is reloaded to match before
    // the save.
    form->linesModel()->reload();
    ASSERT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(booked(), nothing);
    settle();

    // A line of a new order estimated, and the order cancelled.
    form = lineOf(QStringLiteral("P01"), 10, row);
    ASSERT_NE(form, nullptr);
    form->EstimateLine(row);
    ASSERT_NE(booked(), nothing);
    // The answer is set before the action starts, so that a confirmation raised inside it is met
    // with yes.
    op.answerConfirm(true);
    ASSERT_TRUE(form->runAction(form->cancelOrderAction())) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(booked(), nothing);
}

TEST_F(PromiseForm, GuardsAndAnItemWithoutBill)
{
    TARN_REQUIRE_DB();
    int row = -1;
    TfrmOm_OrderInput* form = lineOf(QStringLiteral("P02"), 5, row);
    ASSERT_NE(form, nullptr);
    // Kept from before the estimate, so the later comparison holds whatever date the form gave the
    // new line.
    const QVariant requested = form->Orders().lines().value(row, QStringLiteral("REQUESTED_DATE_CUR"));
    op.clear();
    form->runAction(form->estimateAction());
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmOmScheDuleOrderDate"), QStringLiteral("MSG04"))});
    EXPECT_EQ(form->Orders().lines().value(row, QStringLiteral("REQUESTED_DATE_CUR")), requested);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALID")).toInt(), 0);

    // A firmed line is refused; a quantity of 0 does nothing.
    form->Orders().lines().setValue(row, QStringLiteral("ScheduleState"), QStringLiteral("FIRMED"));
    op.clear();
    form->EstimateLine(row);
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmOm_OrderInput"), QStringLiteral("MSG16"))});
    // The state is emptied again so that the next call gets past the firmed check and meets the
    // zero quantity.
    form->Orders().lines().setValue(row, QStringLiteral("ScheduleState"), QString());
    form->Orders().lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 0);
    op.clear();
    form->EstimateLine(row);
    EXPECT_EQ(op.texts(), QStringList());
    form->Orders().lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 5);
    EXPECT_TRUE(form->runAction(form->saveExitAction())) << op.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PromiseForm, NoStandardCalendarOrQuantityTextChangesNothing)
{
    TARN_REQUIRE_DB();
    sales::TfrmOmScheDuleOrderDate estimator(*dm, c(), sales::DefaultSoPlanning());
    // The quantity is text that does not read as a number, which must be refused with its own
    // message while the calendar is still in place.
    estimator.SetLine(QStringLiteral("P01"), QStringLiteral("十"), 11, 501);
    op.clear();
    EXPECT_FALSE(estimator.Calculate());
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("frmOmScheDuleOrderDate"), QStringLiteral("MSG05"))});
    // Takes the standard mark off the only calendar. The quantity is a valid 10 from here on, so
    // the missing calendar is what the second refusal is about.
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET IS_CRP_STD = 'N'"));
    estimator.SetLine(QStringLiteral("P01"), QStringLiteral("10"), 11, 501);
    op.clear();
    EXPECT_FALSE(estimator.Calculate());
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("dm_APS"), QStringLiteral("MSG11"))});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALID")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALCULA")).toInt(), 0);
}
