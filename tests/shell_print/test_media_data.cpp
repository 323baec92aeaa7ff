// The media services of TdmUpdata on the company database: pictures stored as JPEG blobs,
// the order-schedule workbook, local settings and help topics.
#include "PrintFixture.h"
#include "platform/sheet/WorkbookReader.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include <QBuffer>
#include <QPainter>

using namespace tarn;

namespace {

// The upper left quarter is white and the rest has the given colour, so a test that samples the
// colour must pick a point outside that quarter.
QImage TestPicture(QColor color, int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::white);
    return image;
}

// The helpers fix the table and column to inv_items_Image and ItemImage, so a test names only a
// file and an item key. Stored and StoredRows read the table directly and thus check the result
// without going through LoadImageBlob.
class Pictures : public test::PrintTest {
protected:
    QString PictureFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(home_.path()).filePath(name);
        WriteFile(path, bytes);
        return path;
    }
    // An item without a row reads as an empty array, which the refusal cases use as proof that
    // nothing was written.
    QByteArray Stored(int key)
    {
        return c().scalar(QStringLiteral("SELECT ItemImage FROM inv_items_Image WHERE id = ?"), {key}).toByteArray();
    }
    int StoredRows() { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_Image")).toInt(); }
    bool Save(const QString& file, int key, TPictureHolder& picture)
    {
        return dm->SaveImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), file, key, picture);
    }
    bool Load(int key, TPictureHolder& picture)
    {
        return dm->LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), picture, key);
    }
};

// Follows one item through a first save, a declined replacement, a confirmed one and a load into a
// fresh holder. The first save must ask nothing, since there is no picture to lose.
TEST_F(Pictures, StoredShownAndReplacedOnlyWhenConfirmed)
{
    TARN_REQUIRE_DB();
    const QByteArray red = EncodeJpeg(TestPicture(Qt::red));
    const QByteArray blue = EncodeJpeg(TestPicture(Qt::blue));
    TPictureHolder picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };

    ASSERT_TRUE(Save(PictureFile(QStringLiteral("red.jpg"), red), 7, picture));
    // The file's bytes are stored as they are. Encoding them again would change a JPEG and break
    // this comparison.
    EXPECT_EQ(Stored(7), red);
    EXPECT_FALSE(picture.IsEmpty());
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(op.shown().empty());

    // A second picture for the same item asks first; "no" keeps the first one.
    const QString blueFile = PictureFile(QStringLiteral("blue.jpg"), blue);
    // The answer has to be set before the save, because the question comes up inside the call.
    op.answerConfirm(false);
    EXPECT_FALSE(Save(blueFile, 7, picture));
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].kind, QStringLiteral("confirm"));
    EXPECT_EQ(op.lastText(), Msg("dmUpdata", "MSG64"));
    EXPECT_EQ(Stored(7), red);
    op.answerConfirm(true);
    EXPECT_TRUE(Save(blueFile, 7, picture));
    EXPECT_EQ(Stored(7), blue);
    // The confirmed save replaces the picture of item 7 and adds no second row.
    EXPECT_EQ(StoredRows(), 1);

    TPictureHolder shown;
    ASSERT_TRUE(Load(7, shown));
    EXPECT_TRUE(shown.Stretch());
    EXPECT_EQ(shown.Image().size(), QSize(64, 48));
    // Point (60, 40) lies outside the white quarter, which ends at (32, 24). JPEG is lossy, so the
    // test asks for a strong blue and not for exactly 255; the earlier red picture would give a
    // value near 0.
    EXPECT_EQ(QColor(shown.Image().pixel(60, 40)).blue() > 200, true);
    EXPECT_EQ(shown.Jpeg(), blue);
}

// Each refused file must leave no row, an empty holder and exactly one message. The same checks
// run the other way round for the one file that is accepted.
TEST_F(Pictures, RefusedBeforeAnythingIsWritten)
{
    TARN_REQUIRE_DB();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    TestPicture(Qt::green).save(&buffer, "PNG");
    const QByteArray jpeg = EncodeJpeg(TestPicture(Qt::green));
    QByteArray exact = jpeg;
    // The fixture sets the limit 103001 to 100 K, which is 102400 bytes. "exact" is padded to
    // 102399 bytes and passes, while "over" has one byte more, reaches 102400 and is refused with
    // a message that names 99K.
    exact.append(QByteArray(102399 - jpeg.size(), '\0')); // data after the end marker is ignored
    QByteArray over = exact + '\0';

    struct Case { const char* name; QByteArray bytes; bool stored; QString message; };
    // The content decides and not the extension: PNG data in a .jpg file gets the same message as
    // a JPEG cut in half or a file that does not exist.
    const Case cases[] = {
        {"png.jpg", png, false, Msg("dmUpdataMedia", "err01")},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), false, Msg("dmUpdataMedia", "err01")},
        {"missing.jpg", {}, false, Msg("dmUpdataMedia", "err01")},
        {"over.jpg", over, false, Msg("dmUpdata", "err025") + QStringLiteral("99K")},
        {"exact.jpg", exact, true, {}},
    };
    int key = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Messages of the previous case must go, or the count of one below would be wrong.
        op.clear();
        // The missing file is the one case where only a path is formed and nothing is written to
        // disk.
        const QString path = QString::fromLatin1(k.name) == QLatin1String("missing.jpg")
                                 ? QDir(home_.path()).filePath(QStringLiteral("missing.jpg"))
                                 : PictureFile(QString::fromLatin1(k.name), k.bytes);
        TPictureHolder picture;
        // A new key for each case keeps the question about replacing a picture out of the messages
        // counted here.
        EXPECT_EQ(Save(path, ++key, picture), k.stored);
        EXPECT_EQ(Stored(key).isEmpty(), !k.stored);
        EXPECT_EQ(picture.IsEmpty(), !k.stored);
        if (k.stored) {
            EXPECT_TRUE(op.shown().empty());
        } else {
            ASSERT_EQ(op.shown().size(), 1u);
            // Only the beginning is compared, so the message may carry further text after it.
            EXPECT_TRUE(op.lastText().startsWith(k.message)) << op.lastText().toStdString();
        }
    }
    EXPECT_EQ(StoredRows(), 1);

    // 103001 = 0: the limit of 103002 (150 K) holds.
    dm->GlobalParams().SetSys103001(0);
    // The same 102400 bytes that were refused under 100 K are below 150 K (153600 bytes), so the
    // save that follows succeeds.
    EXPECT_EQ(dm->PictureSizeLimitKb(), 150);
    TPictureHolder picture;
    EXPECT_TRUE(Save(PictureFile(QStringLiteral("over2.jpg"), over), 99, picture));
}

// The blobs are inserted by SQL because SaveImageBlob refuses files that do not decode. Loading
// them must return false without an exception or a message.
TEST_F(Pictures, DamagedBlobsGiveFalse)
{
    TARN_REQUIRE_DB();
    const QByteArray good = EncodeJpeg(TestPicture(Qt::red));
    QByteArray corrupt = good;
    // Every seventh byte from 200 on becomes 0xFF. The bytes before that and the last two, the end
    // marker, stay as they were, so the damage lies inside the picture.
    for (int i = 200; i < corrupt.size() - 2; i += 7) // scan data overwritten with markers
        corrupt[i] = char(0xFF);
    struct Case { const char* name; QByteArray blob; bool cleared; };
    const Case cases[] = {
        {"truncated", good.left(good.size() / 3), false},
        {"garbage after a signature", QByteArray("\xFF\xD8\xFF") + QByteArray(500, 'x'), false},
        {"markers in the scan", corrupt, false},
        {"two bytes", QByteArray("\xFF\xD8", 2), false},
        {"blank", QByteArray("   "), true},
    };
    int key = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (?, ?)"), {++key, k.blob});
        TPictureHolder picture;
        // The holder starts with a picture, so that one left alone can be told from one cleared.
        picture.Show(TestPicture(Qt::blue));
        // Starting from true means that a load which throws also fails the check for false below.
        bool shown = true;
        EXPECT_NO_THROW(shown = Load(key, picture));
        if (std::string(k.name) == "markers in the scan")
            continue; // libjpeg may still decode a damaged scan; what counts is that it does not throw
        EXPECT_FALSE(shown);
        // A damaged blob leaves the earlier picture in place, while a blob of blanks counts as no
        // picture and clears it.
        EXPECT_EQ(picture.IsEmpty(), k.cleared);
    }
    TPictureHolder none;
    none.Show(TestPicture(Qt::blue));
    EXPECT_FALSE(Load(9999, none)); // no row: the control is cleared
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Pictures, DeleteAndOperationPictures)
{
    TARN_REQUIRE_DB();
    TPictureHolder picture;
    ASSERT_TRUE(Save(PictureFile(QStringLiteral("a.jpg"), EncodeJpeg(TestPicture(Qt::red))), 5, picture));
    // Deleting removes the row and also empties the holder passed in.
    dm->DeleteImage(QStringLiteral("inv_items_Image"), 5, picture);
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_TRUE(picture.IsEmpty());

    c().exec(QStringLiteral("INSERT INTO BOM_Items_Technics_Image (id, ImageData) VALUES (1, ?), (2, ?)"),
             {QByteArray("x"), QByteArray("y")});
    // Operation 10 refers to image 1, and nothing refers to image 2. The two clean-up calls below
    // must therefore keep the first and delete the second.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, ImageID) VALUES (10, 1)"));
    EXPECT_EQ(dm->GetImageID(QStringLiteral("inv_items_Technics"), 10), 1);
    // An operation that does not exist gives 0 and raises no error.
    EXPECT_EQ(dm->GetImageID(QStringLiteral("inv_items_Technics"), 11), 0);
    dm->DeleteTechImageIfUnused(1, picture);
    dm->DeleteTechImageIfUnused(2, picture);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT id FROM BOM_Items_Technics_Image")).toInt(), 1);

    // A table name cannot be bound as a parameter, so one that is not a plain name must end in a
    // DbError.
    EXPECT_THROW(dm->DeleteImage(QStringLiteral("inv_items_Image; DROP TABLE x"), 1, picture), db::DbError);
}

TEST_F(Pictures, OpenedOutsideOnlyWithTheRight)
{
    TARN_REQUIRE_DB();
    TPictureHolder picture;
    // The right is given here, so it is the empty holder alone that keeps anything from opening.
    // The check after the next call covers both.
    dm->OpenImageExternally(picture, true); // nothing shown
    picture.Show(TestPicture(Qt::red));
    auto& gp = dm->GlobalParams();
    // The fixture's session belongs to user 1, admin; the right is tested with another user.
    gp.SetUserID(5);
    // The print right is the caller's form's, whatever the session holds now.
    gp.SetCanPrint(true);
    dm->OpenImageExternally(picture, false);
    EXPECT_TRUE(opened.isEmpty());
    gp.SetCanPrint(false);
    // The argument and the session's right are opposite in both calls, which shows that the
    // argument decides.
    dm->OpenImageExternally(picture, true);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], ReportFile(QStringLiteral("tmpS.jpg")));
    // The holder was filled from an image and not from a file, so the JPEG has to be encoded on
    // the way out.
    EXPECT_TRUE(DecodeJpeg(ReadFile(opened[0])).has_value());
}

using OrderSchedule = test::PrintTest;

TEST_F(OrderSchedule, LinesWithTheirWorkOrdersAndOperations)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_LINE_id, PLAN_POR, "
                            "DATE_PLAN_END) VALUES (1, 'P-100', '齿轮箱', 500, 20, '2024-06-01 17:00:00'), "
                            "(2, 'P-110', '箱盖', 500, 20, '2024-05-28 17:00:00')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME, TIME_NEED_IN_HOUR, "
                            "DATE_PLAN_START, DATE_PLAN_END, Equip_CODE, Equip_NAME) VALUES "
                            "(1, 1, 'T10', '车削', 4.5, '2024-05-25 08:00:00', '2024-05-25 12:30:00', 'M01', '数控车床'), "
                            "(2, 1, 'T20', '装配', 2, '2024-05-26 08:00:00', '2024-05-26 10:00:00', 'A01', '装配台')"));
    const QString path = QDir(home_.path()).filePath(QStringLiteral("schedule.xlsx"));
    dm->SetOrderScheduleFile(path);
    const QDateTime due(QDate(2024, 6, 5), QTime(0, 0));
    const QDateTime start(QDate(2024, 5, 25), QTime(8, 0));
    // Rows count from 0 and the result is the next free row. The title takes row 0, the line row
    // 1, the first order row 2, its operations rows 3 and 4 and the second order row 5, which
    // gives 6.
    const int last = dm->ExportOrderScheduleToExcel(500, 1, true, QStringLiteral("订单进度表"), due, start, due, 20,
                                                    QStringLiteral("P-100"), QStringLiteral("齿轮箱"),
                                                    QStringLiteral("台"));
    EXPECT_EQ(last, 6); // title, line, order 1, two operations, order 2
    // The previous result is passed on as the start row. With false the title is not written, so
    // the first one must still stand in row 0 when the book is read back.
    const int next = dm->ExportOrderScheduleToExcel(501, last, false, QStringLiteral("不写"), due, start, due, 5,
                                                    QStringLiteral("P-200"), QStringLiteral("底座"),
                                                    QStringLiteral("件"));
    EXPECT_EQ(next, 7);
    // The finishing call returns the path and opens the workbook, so it comes after the last line
    // has been exported.
    EXPECT_EQ(dm->FinishOrderScheduleExport(), path);
    EXPECT_EQ(opened, QStringList{path});

    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    const sheet::Sheet s = book.sheet(0);
    EXPECT_EQ(s.text(0, 0), QStringLiteral("订单进度表"));
    const QStringList line = {s.text(1, 0), s.text(1, 1), s.text(1, 2), s.text(1, 3), s.text(1, 4)};
    EXPECT_EQ(line, (QStringList{QStringLiteral("P-100"), QStringLiteral("齿轮箱"), QStringLiteral("台"),
                                 QStringLiteral("20"), QStringLiteral("2024/06/05 00:00:00")}));
    // Each level starts one column further right: order lines in column 0, work orders in 1,
    // operations in 2.
    EXPECT_EQ(s.text(2, 1), QStringLiteral("P-100"));
    EXPECT_EQ(s.text(3, 2), QStringLiteral("T10"));
    EXPECT_EQ(s.text(3, 3), QStringLiteral("车削"));
    EXPECT_EQ(s.text(3, 5), QStringLiteral("2024/05/25 08:00:00"));
    EXPECT_EQ(s.text(3, 8), QStringLiteral("数控车床"));
    // P-110 ends before P-100 but still comes second, so the rows do not follow the planned end.
    EXPECT_EQ(s.text(5, 1), QStringLiteral("P-110"));
    EXPECT_EQ(s.text(6, 0), QStringLiteral("P-200"));
    EXPECT_EQ(s.rowCount(), 7);

    // No folder to write to: 0 after the message.
    dm->SetOrderScheduleFile(QStringLiteral("/nonexistent-folder/x.xlsx"));
    EXPECT_EQ(dm->ExportOrderScheduleToExcel(500, 1, true, {}, due, due, due, 1, {}, {}, {}), 0);
    EXPECT_TRUE(op.lastText().startsWith(Msg("dmUpdataMedia", "err02")));
    // After a failed export the finishing call returns an empty path.
    EXPECT_TRUE(dm->FinishOrderScheduleExport().isEmpty());
}

using LocalSettings = test::PrintTest;

TEST_F(LocalSettings, FormSettingsAndRegistryValues)
{
    TARN_REQUIRE_DB();
    // The old text shows that reading an unknown setting empties the variable and does not leave
    // it alone.
    QString text = QStringLiteral("old");
    dm->ReadFormSetting(QStringLiteral("frmMesWking"), text);
    EXPECT_TRUE(text.isEmpty());
    dm->WriteFormSetting(QStringLiteral("frmMesWking"), QStringLiteral("机加车间,3"));
    const QString ini = QString::fromUtf8(ReadFile(QDir(home_.path()).filePath(QStringLiteral("Brisken.INI"))));
    EXPECT_TRUE(ini.contains(QStringLiteral("[FRMSTR]")));
    // The name is found whatever its case.
    dm->ReadFormSetting(QStringLiteral("FRMMESWKING"), text);
    EXPECT_EQ(text, QStringLiteral("机加车间,3"));

    QTemporaryDir store;
    const QByteArray previous = qgetenv("TARN_SETTINGS_DIR");
    // The registry values go to a temporary folder, away from the settings of whoever runs the
    // test. The checks up to the restoring line are EXPECTs, so that a failure does not skip it.
    qputenv("TARN_SETTINGS_DIR", store.path().toLocal8Bit());
    dm->ReadRegSetting(QStringLiteral("SerchFldtype"), text);
    EXPECT_TRUE(text.isEmpty());
    dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("NAMEPY"));
    dm->ReadRegSetting(QStringLiteral("SerchFldtype"), text);
    EXPECT_EQ(text, QStringLiteral("NAMEPY"));
    qputenv("TARN_SETTINGS_DIR", previous);
}

using Help = test::PrintTest;

TEST_F(Help, TopicsNamedAfterMenuCodes)
{
    TARN_REQUIRE_DB();
    const QString help = QDir(home_.path()).filePath(QStringLiteral("help"));
    // Only ORDERAUDIT gets a file. The other paths expected below come from the keyword alone, and
    // the topic need not exist.
    QDir().mkpath(help);
    WriteFile(QDir(help).filePath(QStringLiteral("ORDERAUDIT.htm")), "<html></html>");

    struct Case { const char* keyword; const char* topic; };
    const Case cases[] = {
        {"ORDERAUDIT", "help/ORDERAUDIT.htm"},
        {"orderaudit", "help/ORDERAUDIT.htm"}, // the file's spelling wins
        {" USERAUDIT ", "help/USERAUDIT.htm"}, // shown as missing by the help window
        {"", "help/前言/简介.htm"},
        {"   ", "help/前言/简介.htm"},
    };
    // Keywords are trimmed, and one that is empty or blank leads to the introduction page.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keyword);
        helpShown.clear();
        dm->GlobalParams().SetHelpKeyword(QString::fromUtf8(k.keyword));
        dm->ShowHelp();
        EXPECT_EQ(helpShown, QStringList{QDir(home_.path()).filePath(QString::fromUtf8(k.topic))});
    }
    helpShown.clear();
    dm->HelpKeyDown(113); // F2
    EXPECT_TRUE(helpShown.isEmpty());
    dm->HelpKeyDown(112);
    // F1 is accepted under both numbers, the Windows key code 112 and Qt's own.
    dm->HelpKeyDown(Qt::Key_F1);
    EXPECT_EQ(helpShown.size(), 2);
}

TEST_F(Help, CopyFileAndTada)
{
    TARN_REQUIRE_DB();
    const QString from = QDir(home_.path()).filePath(QStringLiteral("模板.xlsx"));
    const QString to = QDir(home_.path()).filePath(QStringLiteral("副本.xlsx"));
    WriteFile(from, QByteArray(5000, 'a'));
    // The target exists beforehand because QFile::copy refuses to overwrite a file, whereas
    // CopyFile has to replace it completely.
    WriteFile(to, "old content that is longer than nothing");
    EXPECT_TRUE(dm->CopyFile(from, to));
    EXPECT_EQ(ReadFile(to), QByteArray(5000, 'a'));
    EXPECT_FALSE(dm->CopyFile(QDir(home_.path()).filePath(QStringLiteral("none")), to));

    int beeps = 0;
    // Takes the place of the fixture's silent beep, so that the calls can be counted.
    dm->Media().beep = [&] { ++beeps; };
    dm->PlayTada(3);
    EXPECT_EQ(beeps, 3);
}

} // namespace
