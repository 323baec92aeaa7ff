// The page "商品条码采集" offscreen on both databases, driven with scripted scanner text and
// a stepped timer (ticks are called, never waited for): start, the stop with the sound, the
// count and grid of the line shown, the duplicate in the status text, clearing. And the
// sound played when no hook replaces the player.
#include "BarcodeFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "sales/barcodes/TSoBarcodePage.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>

using namespace tarn;
using namespace tarn::sales;

namespace {

class BarcodePage : public test::BarcodeTest {
protected:
    void SetUp() override
    {
        BarcodeTest::SetUp();
        if (IsSkipped())
            return;
        page = std::make_unique<test::OpenedForm<TSoBarcodePage>>(*dm);
    }
    void TearDown() override
    {
        page.reset();
        BarcodeTest::TearDown();
    }
    // The scanner types a code; two ticks read it.
    void Scan(const QString& code)
    {
        page->edtBarInput()->setText(code);
        page->Timer1Timer();
        page->Timer1Timer();
    }
    int GridRows() const { return page->grid()->model()->rowCount(); }

    std::unique_ptr<TSoBarcodePage> page;
};

const TSoBarcodeLine LineOf3{.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = true};

TEST_F(BarcodePage, StartsEmptyAndIdle)
{
    EXPECT_EQ(page->edtBarCnt()->text(), QStringLiteral("0"));
    EXPECT_TRUE(page->edtBarCnt()->isReadOnly());
    EXPECT_EQ(page->edtSed()->value(), 3);
    EXPECT_EQ(page->edtSed()->minimum(), 1);
    EXPECT_EQ(page->edtSed()->maximum(), 30);
    EXPECT_FALSE(page->Timer1()->isActive());
    EXPECT_EQ(page->Timer1()->interval(), 1000);
    EXPECT_EQ(page->edtBarInput()->maxLength(), TSoBarcodeCapture::CodeWidth);
}

TEST_F(BarcodePage, StartDoesNothingOnAnUntickedLineALineOfNothingOrClosedLines)
{
    const struct { const char* name; TSoBarcodeLine line; bool open; } cases[] = {
        {"unticked", {.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = false}, true},
        {"quantity 0", {.transLineId = 101, .soLineId = 11, .quantity = 0, .ticked = true}, true},
        {"no line", {}, true},
        {"lines closed", LineOf3, false},
    };
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.name);
        page->setLinesOpen(sc.open);
        page->showLine(sc.line);
        page->btnStartbarClick();
        EXPECT_FALSE(page->Timer1()->isActive());
        EXPECT_FALSE(page->edtBarInput()->isEnabled());
    }
}

TEST_F(BarcodePage, ALineOfThreeStopsWithTheSoundAfterItsThirdCode)
{
    page->showLine(LineOf3);
    page->edtSed()->setValue(5);
    page->btnStartbarClick();
    ASSERT_TRUE(page->Timer1()->isActive());
    EXPECT_TRUE(page->edtBarInput()->isEnabled());
    EXPECT_EQ(page->Timer1()->interval(), 1000);   // the first tick after a second

    Scan(QStringLiteral("SN-001"));
    EXPECT_EQ(page->Timer1()->interval(), 5000);   // later ones after the chosen interval
    EXPECT_TRUE(page->edtBarInput()->text().isEmpty());
    Scan(QStringLiteral("SN-002"));
    EXPECT_TRUE(sounds.isEmpty());
    Scan(QStringLiteral("SN-003"));

    EXPECT_FALSE(page->Timer1()->isActive());
    ASSERT_EQ(sounds.size(), 1);
    EXPECT_EQ(sounds.front(), QDir(dm->ProgramDir()).filePath(QStringLiteral("TechFinish.wav")));
    EXPECT_EQ(page->lblErr()->text(), QStringLiteral("当前产品已经达到要求的数量"));
    EXPECT_EQ(page->edtBarCnt()->text(), QStringLiteral("3"));
    EXPECT_EQ(GridRows(), 3);
    EXPECT_EQ(page->count(), 3);

    // Started again, a fourth code is not stored.
    page->btnStartbarClick();
    Scan(QStringLiteral("SN-004"));
    EXPECT_EQ(Codes(11, 101), (QStringList{QStringLiteral("SN-001"), QStringLiteral("SN-002"), QStringLiteral("SN-003")}));
    EXPECT_FALSE(page->Timer1()->isActive());
}

TEST_F(BarcodePage, ShowsTheDuplicateInTheStatusAndGoesOnScanning)
{
    page->showLine(LineOf3);
    page->btnStartbarClick();
    Scan(QStringLiteral("SN-001"));
    Scan(QStringLiteral("SN-001"));
    EXPECT_EQ(page->lblErr()->text(), QStringLiteral("条码已存在，若同批商品条码相同，只需扫描一次"));
    EXPECT_TRUE(page->edtBarInput()->text().isEmpty());
    EXPECT_TRUE(page->Timer1()->isActive());
    EXPECT_EQ(page->edtBarCnt()->text(), QStringLiteral("1"));
    // The next code clears the status.
    page->edtBarInput()->setText(QStringLiteral("SN-0"));
    page->Timer1Timer();
    EXPECT_TRUE(page->lblErr()->text().isEmpty());
}

TEST_F(BarcodePage, ShowsTheCodesOfTheStockOutLineAndClearsThem)
{
    page->showLine(LineOf3);
    page->btnStartbarClick();
    Scan(QStringLiteral("A1"));
    Scan(QStringLiteral("A2"));
    // The second stock-out of the same order line: its own codes only.
    page->showLine({.transLineId = 201, .soLineId = 11, .quantity = 2, .ticked = true});
    EXPECT_FALSE(page->Timer1()->isActive());   // another line stops the scan
    EXPECT_EQ(page->edtBarCnt()->text(), QStringLiteral("0"));
    EXPECT_EQ(GridRows(), 0);
    page->btnStartbarClick();
    Scan(QStringLiteral("A3"));
    ASSERT_EQ(GridRows(), 1);
    const QAbstractItemModel* grid = page->grid()->model();
    EXPECT_EQ(grid->index(0, 0).data(Qt::EditRole).toInt(), 3);
    EXPECT_EQ(grid->index(0, 1).data().toString(), QStringLiteral("A3"));

    page->showLine(LineOf3);
    EXPECT_EQ(page->edtBarCnt()->text(), QStringLiteral("2"));
    EXPECT_EQ(grid->index(1, 1).data().toString(), QStringLiteral("A2"));
    page->btnDeleteAllClick();
    EXPECT_EQ(page->edtBarCnt()->text(), QStringLiteral("0"));
    EXPECT_EQ(GridRows(), 0);
    EXPECT_EQ(TSoBarcodeCapture::CountOf(c(), 201), 1);

    page->clear();
    EXPECT_EQ(page->count(), 0);
    EXPECT_EQ(GridRows(), 0);
}

// Without a hook the sound goes to a player program found on the PATH, with the file as its
// one argument; without player or file, the beep.
TEST_F(BarcodePage, PlaysTheSoundFileWithAPlayerOfThePathElseBeeps)
{
#ifdef Q_OS_UNIX
    dm->Media().playSound = nullptr;
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    qputenv("PATH", bin.path().toLocal8Bit());
    const QString sound = QDir(dm->ProgramDir()).filePath(QStringLiteral("TechFinish.wav"));

    PlayProgramSound(*dm, QStringLiteral("TechFinish.wav"));   // no file
    EXPECT_EQ(beeps, 1);
    QFile wav(sound);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF");
    wav.close();
    PlayProgramSound(*dm, QStringLiteral("TechFinish.wav"));   // no player
    EXPECT_EQ(beeps, 2);

    const QString played = bin.filePath(QStringLiteral("played.txt"));
    QFile player(bin.filePath(QStringLiteral("paplay")));
    ASSERT_TRUE(player.open(QIODevice::WriteOnly));
    player.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.tmp' && command -p mv '%1.tmp' '%1'\n").arg(played).toLocal8Bit());
    player.close();
    player.setPermissions(player.permissions() | QFileDevice::ExeOwner);
    PlayProgramSound(*dm, QStringLiteral("TechFinish.wav"));
    qputenv("PATH", path);
    EXPECT_EQ(beeps, 2);
    // The player runs on its own; it is given ample time.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(played) && waited.elapsed() < 30000)
        QThread::msleep(20);
    QFile out(played);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(out.readAll()), sound);
#else
    GTEST_SKIP() << "the players tried are those of Unix desktops";
#endif
}

} // namespace
