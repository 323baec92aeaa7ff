// The ticket page's own buttons end what is being typed, on both databases: 设备状况 typed in
// the ticket's inspector and "保存" clicked with the mouse at once (the button takes no focus)
// saves the text typed, not the one the field held before.
#include "DispatchFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "production/dispatch/Tfrm_MESEQPWKSCH.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

class DispatchTicketTyping : public test::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys303001(3);
        order(1, QStringLiteral("5"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 20);
    }
};

TEST_F(DispatchTicketTyping, SaveTakesTheEquipmentRemarkStillBeingTyped)
{
    test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
    form.resize(1100, 700);
    form.show();
    TDispatchLinesPage& lines = *form.pageLines;
    lines.cbbEquip->setCurrentText(QStringLiteral("E1"));
    lines.btnQryClick();
    ASSERT_TRUE(lines.btnCreateWork->isEnabled());
    lines.btnCreateWorkClick();
    TDispatchTicketPage& ticket = *form.pageTicket;
    ASSERT_EQ(form.currentPage(), &ticket);
    ASSERT_GE(ticket.cbbOperator->count(), 2);
    ticket.cbbOperator->setCurrentIndex(1);
    ticket.operatorChosen(1);

    auto* remark = qobject_cast<QLineEdit*>(ticket.inspector->editor(QStringLiteral("EquipComment")));
    ASSERT_NE(remark, nullptr);
    QApplication::setActiveWindow(&form);
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("spindle noisy"));
    ASSERT_EQ(QApplication::focusWidget(), remark);
    QTest::mouseClick(ticket.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT EquipComment FROM WIP_TECH_OPOR_MAIN")), QStringList{QStringLiteral("spindle noisy")});
}

} // namespace
