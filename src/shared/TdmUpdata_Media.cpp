// Pictures in blobs, the order-schedule workbook, local settings, help, sounds and pinyin
// initials.
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/IniFile.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/PictureCodec.h"
#include "shared/Pinyin.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPalette>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// Section of the err01 and err02 texts for pictures and workbooks. The texts for size and
// overwriting are asked from another section.
const QString MediaSection = QStringLiteral("dmUpdataMedia");

// The registry key of the client ("\SOFTWARE\Microsoft\Windows\TarnClient") is a settings
// store of its own; its values stand at the top.
os::SettingsStore ClientRegistry()
{
    return os::SettingsStore(QStringLiteral("TarnClient"));
}

QString FormSettingsFile(const QString& programDir)
{
    // Reading and writing both get the path here, so they cannot drift apart to different files.
    return QDir(programDir).filePath(QStringLiteral("Brisken.INI"));
}

// Tables that refer to operation and characteristic pictures by ImageID.
int CountImageRefs(db::Connection& conn, const QStringList& tables, int imageKey)
{
    int count = 0;
    for (const QString& table : tables) {
        if (!conn.tableExists(table)) // a subsystem whose tables are not installed refers to nothing
            continue;
        // The table name is joined into the statement as it stands, so callers must pass fixed
        // names, as both do here; only the key is bound.
        count += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ImageID = ?"),
                             {imageKey})
                     .toInt();
    }
    return count;
}

} // namespace

// State kept between the calls of one export. A set writer means a workbook is open and further
// orders go into it; FinishOrderScheduleExport takes the writer out again.
struct TdmUpdata::OrderScheduleBook {
    std::unique_ptr<sheet::WorkbookWriter> writer; // while a workbook is being filled
    QString path;                                  // of that workbook
    QString nextPath;                              // of the next one, when the caller chose it
};

// Creates the hooks on first use, so callers can test a single hook without checking for the
// object. A hook left unset means the platform's own action is used.
TdmUpdata::MediaHooks& TdmUpdata::Media()
{
    if (!media_)
        media_ = std::make_shared<MediaHooks>();
    return *media_;
}

// --- Pictures ---------------------------------------------------------------------------

int TdmUpdata::PictureSizeLimitKb() const
{
    // The first setting wins unless it is 0, then the second applies. If both are 0 the bound in
    // SaveImageBlob becomes -1 and it refuses every file.
    const int limit = GlobalParams().GetSys103001();
    return limit != 0 ? limit : GlobalParams().GetSys103002();
}

// Checks the size, then whether the file decodes, and only then touches the database. True means
// the picture was stored and is shown; on false the holder keeps what it showed. The bytes of the
// file are stored as read, not encoded again.
bool TdmUpdata::SaveImageBlob(const QString& table, const QString& column, const QString& fileName, int key,
                              TPictureHolder& picture)
{
    // Table and column names cannot be bound as parameters and are joined into the statements
    // below, so they are checked before anything else happens.
    db::CheckIdentifier(table);
    db::CheckIdentifier(column);
    const int limit = PictureSizeLimitKb();
    const qint64 size = QFileInfo(fileName).size();
    // A limit of 200 lets files of up to 204799 bytes pass, and the message names 199K. Widening
    // to 64 bits before multiplying keeps a large limit from overflowing. A missing file has size
    // 0 and is caught later, at decoding.
    if (size > qint64(limit) * 1024 - 1) {
        op_.showMessage(GetMsg(QStringLiteral("dmupdata"), QStringLiteral("err025")) + QString::number(limit - 1)
                            + QLatin1Char('K'),
                        ProgramTitle());
        return false;
    }
    QFile file(fileName);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, so it ends in the same refusal as a
    // file that is no picture.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QString why;
    const std::optional<QImage> image = DecodeJpeg(bytes, &why);
    if (!image) {
        qCInfo(lcShared) << "picture refused:" << fileName << why;
        op_.showMessage(GetMsg(MediaSection, QStringLiteral("err01")) + fileName, ProgramTitle());
        return false;
    }

    db::Connection& conn = Data_01();
    // Decides between insert and update. The caller chooses the key, so an existing row means that
    // a picture record would be overwritten.
    const bool taken = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE id = ?"),
                                   {key})
                           .toInt()
                       > 0;
    if (!taken) {
        conn.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (id, ") + column
                      + QStringLiteral(") VALUES (?, ?)"),
                  {key, bytes});
    } else {
        // Overwriting needs the operator's consent; a refusal leaves both the stored and the shown
        // picture as they were.
        if (!op_.confirm(GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG64")), ProgramTitle()))
            return false;
        conn.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column
                      + QStringLiteral(" = ? WHERE id = ?"),
                  {bytes, key});
    }
    picture.Show(*image, bytes);
    return true;
}

// Returns true only when a picture is shown. False covers two cases that the holder tells apart:
// it is cleared when nothing is stored, and marked unreadable when the stored bytes do not decode.
bool TdmUpdata::LoadImageBlob(const QString& table, const QString& column, TPictureHolder& picture, int key)
{
    db::CheckIdentifier(table);
    db::CheckIdentifier(column);
    const QByteArray blob = Data_01()
                                .scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                            + QStringLiteral(" WHERE id = ?"),
                                        {key})
                                .toByteArray();
    // Content made up of white space alone counts as no picture. The trimmed copy serves this test
    // only; decoding gets the blob untouched.
    if (blob.trimmed().isEmpty()) {
        picture.Clear();
        return false;
    }
    // The reason is set beforehand for blobs too short to be handed to the decoder; for longer
    // ones DecodeJpeg is given the text to fill.
    QString why = QStringLiteral("2 bytes or fewer");
    const std::optional<QImage> image = blob.size() > 2 ? DecodeJpeg(blob, &why) : std::nullopt;
    if (!image) {
        qCInfo(lcShared) << "stored picture not shown:" << table << key << why;
        picture.MarkUnreadable(); // the form says so in place of the picture
        return false;
    }
    picture.SetStretch(true);
    picture.Show(*image, blob);
    return true;
}

// Removes the whole row, not just the picture column, and does not look for references to it. The
// two IfUnused methods below do that check.
void TdmUpdata::DeleteImage(const QString& table, int key, TPictureHolder& picture)
{
    db::CheckIdentifier(table);
    Data_01().exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id = ?"), {key});
    picture.Clear();
}

// Writes the held picture to a file with a fixed name and opens that, so each call replaces the
// file of the one before. User 1 needs no print right; for others without it nothing happens, and
// no message is shown.
void TdmUpdata::OpenImageExternally(const TPictureHolder& picture, bool canPrint)
{
    if (GlobalParams().GetUserID() != 1 && !canPrint)
        return;
    if (picture.IsEmpty())
        return;
    QString reportDir = GlobalParams().GetReportDir();
    reportDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (reportDir.isEmpty())
        reportDir = QDir(programDir_).filePath(QStringLiteral("Report"));
    // The result is not tested here; if the directory cannot be made, opening the file below fails
    // and that error is shown.
    QDir().mkpath(reportDir);
    const QString path = QDir(reportDir).filePath(QStringLiteral("tmpS.jpg"));
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an earlier
    // file intact.
    QSaveFile file(path);
    const QByteArray bytes = picture.Jpeg();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        op_.showError(file.errorString(), ProgramTitle());
        return;
    }
    if (Media().openFile)
        Media().openFile(path);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        qCWarning(lcShared) << "cannot open" << path;
}

// The holder is cleared in any case, but the stored picture goes only when no row of the two
// tables refers to it. A caller giving up its own reference must have removed it from the table
// before, or it is still counted and the picture stays.
void TdmUpdata::DeleteTechImageIfUnused(int imageKey, TPictureHolder& picture)
{
    picture.Clear();
    db::Connection& conn = Data_01();
    if (CountImageRefs(conn, {QStringLiteral("BOM_PDT_items_Technics"), QStringLiteral("inv_items_Technics")}, imageKey)
        == 0)
        conn.exec(QStringLiteral("DELETE FROM BOM_Items_Technics_Image WHERE id = ?"), {imageKey});
}

// Works like DeleteTechImageIfUnused on a separate picture table with its own referring tables. A
// key of one table must not be passed to the method for the other.
void TdmUpdata::DeleteSpecialTechImageIfUnused(int imageKey, TPictureHolder& picture)
{
    picture.Clear();
    db::Connection& conn = Data_01();
    if (CountImageRefs(conn, {QStringLiteral("BOM_PDT_items_Technics_special"), QStringLiteral("inv_items_special_Tech")},
                       imageKey)
        == 0)
        conn.exec(QStringLiteral("DELETE FROM BOM_Items_Technics_special_Image WHERE id = ?"), {imageKey});
}

int TdmUpdata::GetImageID(const QString& table, int rowKey)
{
    db::CheckIdentifier(table);
    // A null ImageID comes back as 0.
    return Data_01().scalar(QStringLiteral("SELECT ImageID FROM ") + table + QStringLiteral(" WHERE id = ?"), {rowKey})
        .toInt();
}

// --- Order-schedule workbook ----------------------------------------------------------------

void TdmUpdata::SetOrderScheduleFile(const QString& path)
{
    // The path serves the next workbook only. One that is already being filled keeps its own path.
    if (!orderBook_)
        orderBook_ = std::make_shared<OrderScheduleBook>();
    orderBook_->nextPath = path;
}

// Writes one order line with its work orders and their operations below it, and returns the last
// sheet row used, to be passed as row in the next call. Returns 0 when no workbook could be
// opened. The file is complete only after FinishOrderScheduleExport.
int TdmUpdata::ExportOrderScheduleToExcel(int lineKey, int row, bool newBook, const QString& title,
                                          const QDateTime& date1, const QDateTime& date2, const QDateTime& date3,
                                          double quantity, const QString& itemCode, const QString& itemName,
                                          const QString& unit)
{
    // A new book requested while one is still open closes the old one first, without showing it.
    if (orderBook_ && orderBook_->writer && newBook)
        FinishOrderScheduleExport(false);
    if (!orderBook_)
        orderBook_ = std::make_shared<OrderScheduleBook>();
    if (!orderBook_->writer) {
        QString path = orderBook_->nextPath;
        // Cleared before the file is opened, so the chosen path is used once even if opening
        // fails.
        orderBook_->nextPath.clear();
        if (path.isEmpty()) {
            QString dir = GlobalParams().GetTempDir();
            if (dir.isEmpty() || !QDir(dir).exists())
                dir = QDir::tempPath();
            path = QDir(dir).filePath(QStringLiteral("订单进度_%1.xlsx")
                                          .arg(SessionNow().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
        }
        auto writer = std::make_unique<sheet::WorkbookWriter>();
        // The writer moves into the shared state only after both steps succeeded, so a failure
        // leaves no half-made workbook for the next call.
        if (!writer->open(path) || !writer->addSheet(QStringLiteral("订单进度"))) {
            op_.showError(GetMsg(MediaSection, QStringLiteral("err02")) + writer->errorString(), ProgramTitle());
            return 0;
        }
        orderBook_->writer = std::move(writer);
        orderBook_->path = path;
        // The first call on a workbook counts as a new book even if the caller did not say so, and
        // the title is then written.
        newBook = true;
    }
    sheet::WorkbookWriter& book = *orderBook_->writer;

    // The sheet counts rows from 1, the writer from 0.
    int r = row;
    // On row 1 the title spans the seven columns the order line fills; further down it takes a
    // single cell.
    if (newBook && !title.trimmed().isEmpty()) {
        if (r == 1)
            book.mergeCells(0, 0, 0, 6, title, true);
        else
            book.writeString(r - 1, 0, title, true);
    }
    // Moves on even without a title, so the order line stands one row below the row passed in.
    // Starting at 1 it goes to sheet row 2; two work orders with three operations each then end at
    // 10, which is returned.
    ++r;
    book.writeString(r - 1, 0, itemCode);
    book.writeString(r - 1, 1, itemName);
    book.writeString(r - 1, 2, unit);
    book.writeNumber(r - 1, 3, quantity);
    const QDateTime dates[] = {date1, date2, date3};
    for (int i = 0; i < 3; ++i)
        book.writeString(r - 1, 4 + i, dates[i].isValid() ? FormatLongDateTime(dates[i]) : QString());

    db::Connection& conn = Data_01();
    struct Order { int id; QString code; QString name; double qty; QDateTime end; };
    std::vector<Order> orders;
    {
        // All work orders are read into memory and the query ends with this block, before the
        // operations are queried on the same connection.
        db::Query q = conn.query(QStringLiteral("SELECT ID, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR, DATE_PLAN_END "
                                                "FROM WIP_Main WHERE SOURCE_LINE_id = ? ORDER BY ID"),
                                 {lineKey});
        while (q.next())
            orders.push_back({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("INV_ITEN_CODE")),
                              q.text(QStringLiteral("INV_ITEM_NAME")), q.number(QStringLiteral("PLAN_POR")),
                              q.dateTime(QStringLiteral("DATE_PLAN_END"))});
    }
    for (const Order& o : orders) {
        ++r;
        // Work orders start one column to the right of the order line and operations two, which
        // shows the levels as an outline.
        book.writeString(r - 1, 1, o.code);
        book.writeString(r - 1, 2, o.name);
        book.writeNumber(r - 1, 3, o.qty);
        if (o.end.isValid())
            book.writeDateTime(r - 1, 4, o.end);
        db::Query q = conn.query(QStringLiteral("SELECT TechCODE, TechNAME, TIME_NEED_IN_HOUR, DATE_PLAN_START, "
                                                "DATE_PLAN_END, Equip_CODE, Equip_NAME FROM WIP_LINES "
                                                "WHERE MAIN_ID = ? ORDER BY ID"),
                                 {o.id});
        while (q.next()) {
            ++r;
            book.writeString(r - 1, 2, q.text(QStringLiteral("TechCODE")));
            book.writeString(r - 1, 3, q.text(QStringLiteral("TechNAME")));
            book.writeNumber(r - 1, 4, q.number(QStringLiteral("TIME_NEED_IN_HOUR")));
            // A planned time kept as a text that names none is written as it stands.
            const db::StoredDay start = db::ReadStoredDay(q.value(QStringLiteral("DATE_PLAN_START")));
            book.writeString(r - 1, 5, start.day.isValid() ? FormatLongDateTime(start.day) : start.unread);
            const db::StoredDay end = db::ReadStoredDay(q.value(QStringLiteral("DATE_PLAN_END")));
            // A readable end is written as a real date cell, an unreadable one as its text, and an
            // empty one leaves no cell. The start in the column before is always text.
            if (end.day.isValid())
                book.writeDateTime(r - 1, 6, end.day);
            else if (end.isUnread())
                book.writeString(r - 1, 6, end.unread);
            book.writeString(r - 1, 7, q.text(QStringLiteral("Equip_CODE")));
            book.writeString(r - 1, 8, q.text(QStringLiteral("Equip_NAME")));
        }
    }
    return r;
}

// Returns the path of the finished file, or an empty string when no workbook was open or closing
// it failed. With open false the file is only closed.
QString TdmUpdata::FinishOrderScheduleExport(bool open)
{
    if (!orderBook_ || !orderBook_->writer)
        return {};
    // Taking the writer out first ends the export even when closing fails, so the next call begins
    // a new workbook instead of using a broken one.
    const std::unique_ptr<sheet::WorkbookWriter> book = std::move(orderBook_->writer);
    const QString path = orderBook_->path;
    if (!book->close()) {
        op_.showError(GetMsg(MediaSection, QStringLiteral("err02")) + book->errorString(), ProgramTitle());
        return {};
    }
    if (open) {
        if (Media().openFile)
            Media().openFile(path);
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            qCWarning(lcShared) << "cannot open" << path;
    }
    return path;
}

// --- Local settings -----------------------------------------------------------------------

void TdmUpdata::ReadRegSetting(const QString& name, QString& text)
{
    // Replaces whatever the caller had in text, so a default must be applied after the call, not
    // before.
    text = ClientRegistry().value(QString(), name).toString();
}

void TdmUpdata::WriteRegSetting(const QString& name, const QString& text)
{
    ClientRegistry().setValue(QString(), name, text);
}

void TdmUpdata::ReadFormSetting(const QString& key, QString& text)
{
    const os::IniFile ini(FormSettingsFile(programDir_));
    text = ini.readString(QStringLiteral("FRMSTR"), key);
}

void TdmUpdata::WriteFormSetting(const QString& key, const QString& text)
{
    os::IniFile ini(FormSettingsFile(programDir_));
    ini.writeString(QStringLiteral("FRMSTR"), key, text);
    // The new value reaches the disk only with save. A failure is logged and the caller is not
    // told.
    if (!ini.save())
        qCWarning(lcShared) << "cannot write" << ini.path();
}

// --- Help ----------------------------------------------------------------------------------

QString TdmUpdata::HelpTopicPath() const
{
    return HelpTopicPath(GlobalParams().GetHelpKeyword());
}

// Builds the path of a topic page; an empty keyword leads to the introduction. The file need not
// exist: when no spelling matches, the path made from the keyword is returned anyway.
QString TdmUpdata::HelpTopicPath(const QString& keyword) const
{
    const QDir help(QDir(programDir_).filePath(QStringLiteral("help")));
    const QString topic = keyword.trimmed();
    if (topic.isEmpty())
        return help.filePath(QStringLiteral("前言/简介.htm"));
    const QString name = topic + QStringLiteral(".htm");
    // The directory is searched only when the exact name is missing, which matters where file
    // names are case-sensitive: abc01 then finds ABC01.htm.
    if (!help.exists(name)) {
        // Menu codes are written in any case; the topic files keep the spelling of the menu.
        const QStringList files = help.entryList({QStringLiteral("*.htm")}, QDir::Files);
        for (const QString& f : files)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return help.filePath(f);
    }
    return help.filePath(name);
}

void TdmUpdata::ShowHelp()
{
    const QString path = HelpTopicPath();
    MediaHooks& hooks = Media();
    // The help hook comes first, then the general file hook, and the desktop only when neither is
    // set.
    if (hooks.showHelp)
        hooks.showHelp(path);
    else if (hooks.openFile)
        hooks.openFile(path);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        qCWarning(lcShared) << "cannot open the help topic" << path;
}

void TdmUpdata::HelpKeyDown(int key)
{
    // Accepts F1 as the Windows key code 112 as well as Qt's own value, so callers may pass
    // either.
    if (key == 112 || key == Qt::Key_F1)
        ShowHelp();
}

// --- Files, sounds, text ----------------------------------------------------------------------

bool TdmUpdata::CopyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcShared) << "cannot read" << source << in.errorString();
        return false;
    }
    QSaveFile out(target);
    const QByteArray bytes = in.readAll();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCWarning(lcShared) << "cannot write" << target << out.errorString();
        return false;
    }
    return true;
}

void TdmUpdata::PlayTada(int count)
{
    // There is no system sound file to play here; the platform's own alert sound stands in.
    for (int i = 0; i < count; ++i) {
        // A count of zero or less never gets here and stays silent.
        if (Media().beep)
            Media().beep();
        else
            QApplication::beep();
    }
}

QString TdmUpdata::GetPinyinInitials(const QString& text)
{
    return PinyinInitials(text);
}

void SetPanelColor(int color, QWidget& panel)
{
    // Red sits in the lowest byte and blue in the third: 255 gives pure red, 0xFF0000 pure blue.
    // Zero and negative values select the palette's base colour, so black cannot be chosen with 0.
    const QColor c = color > 0 ? QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)
                               : QApplication::palette().color(QPalette::Base);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, c);
    panel.setPalette(palette);
    // Without this a child widget does not paint its own background and the colour set above would
    // not show.
    panel.setAutoFillBackground(true);
}

} // namespace tarn
