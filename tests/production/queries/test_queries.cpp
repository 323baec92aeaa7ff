// Work-order queries on both databases: the orders in production with their kit from stock and
// the search, the component lines without subcontract material, the print rows, the progress of
// sales-order lines with late lines marked, and the manufacturing-instruction archive fetched
// from a "file:" folder through the file-server client and refused by a stand-in FTP server.
#include "dispatch/DispatchFixture.h"
#include "platform/db/DataSet.h"
#include "production/queries/ArchiveFetch.h"
#include "production/queries/WipQuery.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tarn;
using namespace tarn::production;

namespace {

class WorkOrderQueries : public test::DispatchTest {
protected:
    db::DataSet rows(const QString& sql, const QVariantList& values)
    {
        db::DataSet set;
        set.load(c(), sql, values);
        return set;
    }
    QList<int> ids(const db::DataSet& s, const char* field = "id")
    {
        QList<int> out;
        for (int i = 0; i < s.rowCount(); ++i)
            out << s.value(i, QLatin1String(field)).toInt();
        return out;
    }
    // Orders 1 (5) and 2 (6) of P1, 3 (8, closed); order 1 needs 20 of C1 (10 issued, 6 in
    // stock: 10 / 20 x 6 = 3 sets) and 5 of P1 without stock, which takes no part; a
    // subcontract line whose id is order 1's lists its material under the same WIP_ID.
    void seed()
    {
        order(1, QStringLiteral("5"));
        order(2, QStringLiteral("6"));
        order(3, QStringLiteral("8"));
        c().exec(QStringLiteral("UPDATE WIP_Main SET INV_ITEN_CODE = 'A.01', SPECIFICATION = 'Spec%' WHERE id = 2"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11);
        DeclareAllocationBaseline([&] { // bare rows: the check keeps their offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, dept_id, NEED_QTY, "
                                    "QTY_ALLOTED) VALUES (1, 1, 2, 'C1', 0, 20, 10), (2, 1, 1, 'P1', 0, 5, 0), "
                                    "(3, 1, 2, 'C1', -9, 20, 0), (4, 1, 2, 'C1', 0, 0, 0)"));
            c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (1, 'L1', 2, 6)"));
        });
    }
};

TEST_F(WorkOrderQueries, OrdersInProductionWithTheirKitAndTheSearch)
{
    TARN_REQUIRE_DB();
    seed();
    BoundQuery q = WipQuery::Orders(*dm, QString());
    db::DataSet s = rows(q.sql + QStringLiteral(" ORDER BY m.id"), q.values);
    ASSERT_EQ(ids(s), (QList<int>{1, 2}));
    EXPECT_DOUBLE_EQ(s.value(0, QStringLiteral("CanOutQty")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(s.value(1, QStringLiteral("CanOutQty")).toDouble(), 0) << "no component line";

    struct Case {
        const char* text;
        const char* column;
        QList<int> found;
    };
    for (const Case& k : QList<Case>{{" a.0 ", "INV_ITEN_CODE", {2}},
                                     {"p1", "POR", {1}},             // any other title searches the item code
                                     {"%", "SPECIFICATION", {2}},    // literally
                                     {"_", "SPECIFICATION", {}},
                                     {"wo-1", "WIP_CODE", {1}},
                                     {"物料", "INV_ITEM_NAME", {1, 2}}}) {
        q = WipQuery::Orders(*dm, QString::fromUtf8(k.text), QLatin1String(k.column));
        EXPECT_EQ(ids(rows(q.sql + QStringLiteral(" ORDER BY m.id"), q.values)), k.found) << k.text << " in " << k.column;
    }
    EXPECT_EQ(WipQuery::OfTitle(QStringLiteral("POR")).field, QStringLiteral("INV_ITEN_CODE"));
    EXPECT_EQ(WipQuery::OfTitle(QStringLiteral("specification")).label, QStringLiteral("规格型号"));
}

TEST_F(WorkOrderQueries, LinesComponentsAndPrintRowsOfAnOrder)
{
    TARN_REQUIRE_DB();
    seed();
    db::DataSet ops = rows(WipQuery::OperationLines() + QStringLiteral(" ORDER BY l.TECH_SN_NUM"), {1});
    ASSERT_EQ(ids(ops, "ID"), (QList<int>{11, 12}));
    EXPECT_EQ(ops.value(1, QStringLiteral("PdtTechRowID")).toInt(), 12);
    // The subcontract line's material never shows under the work order.
    db::DataSet parts = rows(WipQuery::Components() + QStringLiteral(" ORDER BY s.id"), {1});
    EXPECT_EQ(ids(parts), (QList<int>{1, 2, 4}));
    EXPECT_DOUBLE_EQ(parts.value(0, QStringLiteral("NeedQty")).toDouble(), 10);
    const BoundQuery print = WipQuery::ComponentPrintRows(1);
    db::DataSet printed = rows(print.sql, print.values);
    EXPECT_EQ(printed.rowCount(), 3);
    EXPECT_EQ(printed.value(0, QStringLiteral("wip_code")).toString(), QStringLiteral("WO-1"));
    const BoundQuery process = WipQuery::ProcessPrintRows(1);
    db::DataSet sheet = rows(process.sql, process.values);
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_DOUBLE_EQ(sheet.value(0, QStringLiteral("TechFlowMinite")).toDouble(), 5);
    EXPECT_EQ(rows(WipQuery::ProcessPrintRows(3).sql, {3}).rowCount(), 0);
    c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Inv_item_id, Tech_code, special_CODE) VALUES "
                            "(1, 1, 'T1', 'D1'), (2, 1, 'T2', 'D2')"));
    EXPECT_EQ(ids(rows(WipQuery::OperationCharacteristics(), {1, QStringLiteral("T2")}), "ID"), QList<int>{2});
}

TEST_F(WorkOrderQueries, ProgressMarksLateLinesAndKeepsToTheCustomer)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CURRENT_STATE) VALUES "
                            "(1, 'SO-1', 'C01', '客户一', '4'), (2, 'SO-2', 'C02', '客户二', '5'), (3, 'SO-3', 'C01', '客户一', '3')"));
    const QDateTime d10(QDate(2024, 5, 10), QTime(0, 0));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, REQUESTED_DATE_CUR, "
                            "DATE_PLAN_END, DATE_ACTUAL_END) VALUES (1, 1, 1, 'P1', '产品', ?, ?, NULL), "
                            "(2, 1, 1, 'P1', '产品', ?, ?, ?), (3, 2, 1, 'P2', '产品二', ?, NULL, NULL), (4, 3, 1, 'P1', '产品', ?, NULL, NULL)"),
             {d10, d10.addDays(2), d10, d10, d10, d10, d10});
    struct Case {
        const char* text;
        const char* column;
        const char* customer;
        QList<int> found;
    };
    for (const Case& k : QList<Case>{{"", "", "", {1, 2, 3}},
                                     {"", "", "C01", {1, 2}},
                                     {"p2", "ANY", "", {3}},
                                     {"so-2", "ORDER_CODE", "", {3}},
                                     {"二", "INV_ITEM_NAME", "C01", {}}}) {
        const BoundQuery q = WipQuery::ProgressLines(c().dialect(), QString::fromUtf8(k.text), QLatin1String(k.column), QLatin1String(k.customer));
        const db::DataSet s = rows(q.sql + QStringLiteral(" ORDER BY o.id"), q.values);
        EXPECT_EQ(ids(s), k.found) << k.text << " " << k.customer;
        for (int i = 0; i < s.rowCount(); ++i)
            EXPECT_EQ(s.value(i, QStringLiteral("LateLine")).toInt(), s.value(i, QStringLiteral("id")).toInt() == 1 ? 1 : 0);
    }
    EXPECT_EQ(WipQuery::OfProgressTitle(QStringLiteral("ORDER_CODE")).key, QStringLiteral("MSG02"));
    EXPECT_EQ(rows(WipQuery::Customers().sql, {}).rowCount(), 2);
}

// A day an older version left as none, or (SQLite) kept as a text, is no day: it makes no line
// late, however its text compares ("12/20" before every day, "2099/1/1" after).
TEST_F(WorkOrderQueries, ProgressReadsAKeptTextAsNoDay)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, CUSTOMER_CODE, CURRENT_STATE) VALUES (1, 'SO-1', 'C01', '4')"));
    const QDateTime d10(QDate(2024, 5, 10), QTime(0, 0));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, REQUESTED_DATE_CUR, DATE_PLAN_END, DATE_ACTUAL_END) "
                            "VALUES (1, 1, 1, NULL, ?, NULL), (2, 1, 1, ?, NULL, NULL)"),
             {d10.addDays(2), d10});
    if (c().dialect().isSQLite()) {
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 1"));
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET DATE_ACTUAL_END = '2099/1/1' WHERE id = 2"));
    }
    const BoundQuery q = WipQuery::ProgressLines(c().dialect(), {}, {}, {});
    const db::DataSet s = rows(q.sql + QStringLiteral(" ORDER BY o.id"), q.values);
    ASSERT_EQ(ids(s), (QList<int>{1, 2}));
    for (int i = 0; i < s.rowCount(); ++i)
        EXPECT_EQ(s.value(i, QStringLiteral("LateLine")).toInt(), 0) << i;
}

class ArchiveDownload : public test::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir().mkpath(server()));
        dm->GlobalParams().SetTempDir(dirs.filePath(QStringLiteral("Mi_temp")));
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        fetch = std::make_unique<ArchiveFetch>(*dm);
        fetch->UseServer(QUrl::fromLocalFile(server() + QLatin1Char('/')));
    }
    QString server() const { return dirs.filePath(QStringLiteral("server")); }
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile f(server() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dirs;
    QStringList opened;
    std::unique_ptr<ArchiveFetch> fetch;
};

// A file server on localhost that logs anyone in and tells the size of every file, but opens no
// data connection: a listed archive cannot be fetched. It answers one command at a time, so
// the client waits for it and no timing is involved. Its commands are kept for the checks.
class DataRefusingFtpServer {
public:
    DataRefusingFtpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DataRefusingFtpServer()
    {
        // Wakes the blocked accept; the thread ends with it.
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    QStringList commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    void serve()
    {
        for (;;) {
            const int peer = ::accept(listener_, nullptr, nullptr);
            if (peer < 0)
                return;
            session(peer);
            ::close(peer);
        }
    }
    static bool say(int peer, const QByteArray& reply)
    {
        const QByteArray line = reply + "\r\n";
        return ::send(peer, line.constData(), size_t(line.size()), MSG_NOSIGNAL) == line.size();
    }
    void session(int peer)
    {
        if (!say(peer, "220 stand-in ready"))
            return;
        QByteArray pending;
        char buffer[512];
        for (;;) {
            const qsizetype end = pending.indexOf("\r\n");
            if (end < 0) {
                const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                pending.append(buffer, got);
                continue;
            }
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 2);
            const QByteArray verb = line.split(' ').value(0).toUpper();
            {
                std::lock_guard lock(mutex_);
                commands_ << QString::fromLatin1(verb);
            }
            QByteArray reply = "502 not implemented";
            if (verb == "USER")
                reply = "331 password please";
            else if (verb == "PASS")
                reply = "230 logged in";
            else if (verb == "PWD")
                reply = "257 \"/\"";
            else if (verb == "CWD")
                reply = "250 folder changed";
            else if (verb == "TYPE")
                reply = "200 type set";
            else if (verb == "SIZE")
                reply = "213 17";
            else if (verb == "REST")
                reply = "350 restarting at 0";
            else if (verb == "EPSV" || verb == "PASV")
                reply = "425 no data connection";
            else if (verb == "QUIT")
                reply = "221 bye";
            if (!say(peer, reply) || verb == "QUIT")
                return;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList commands_;
};

TEST(ArchiveNames, TheExtensionOfTheCodeBecomesRar)
{
    const QList<std::pair<const char*, const char*>> cases{
        {"A.01", "A.rar"}, {" B-01 ", "B-01.rar"}, {"A.B.C", "A.B.rar"}, {"", ""}, {"  ", ""},
        {"../x", ""},      {"a/b", ""},           {"a\\b", ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(ArchiveFetch::ArchiveName(QString::fromLatin1(code)), QString::fromLatin1(name)) << code;
}

TEST_F(ArchiveDownload, TheArchiveIsFetchedIntoAPrivateFolderAndOpened)
{
    TARN_REQUIRE_DB();
    put(QStringLiteral("A.rar"), QByteArray("instructions of A"));
    QString local;
    ASSERT_EQ(fetch->Fetch(QStringLiteral("A.01"), &local), ArchiveFetch::Result::Opened);
    EXPECT_EQ(opened, QStringList{local});
    EXPECT_TRUE(local.startsWith(dirs.filePath(QStringLiteral("Mi_temp")) + QLatin1Char('/')));
    EXPECT_TRUE(local.endsWith(QStringLiteral("/A.rar")));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("instructions of A"));
    EXPECT_TRUE(op.texts().isEmpty());
    // A second fetch takes a folder of its own.
    QString second;
    ASSERT_EQ(fetch->Fetch(QStringLiteral("A.01"), &second), ArchiveFetch::Result::Opened);
    EXPECT_NE(second, local);
}

TEST_F(ArchiveDownload, EmptyMissingAndRefusedFetchesSayWhyAndOpenNothing)
{
    TARN_REQUIRE_DB();
    put(QStringLiteral("E.rar"), QByteArray());
    EXPECT_EQ(fetch->Fetch(QStringLiteral("E")), ArchiveFetch::Result::Empty);
    EXPECT_EQ(fetch->Fetch(QStringLiteral("M.01")), ArchiveFetch::Result::Empty);
    EXPECT_EQ(fetch->Fetch(QStringLiteral("../D")), ArchiveFetch::Result::BadName);
    EXPECT_EQ(fetch->Fetch(QStringLiteral("  ")), ArchiveFetch::Result::Nothing);
    EXPECT_EQ(op.texts(), (QStringList{msg("frmWip_Make_qry", "MSG06"), msg("frmWip_Make_qry", "MSG06"),
                                       msg("frmWip_Make_qry", "MSG08")}));
    EXPECT_TRUE(opened.isEmpty());
    // Without a file server configured the operator is told so.
    fetch->UseServer(QUrl());
    EXPECT_EQ(fetch->Fetch(QStringLiteral("A.01")), ArchiveFetch::Result::NoServer);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ArchiveDownload, AnArchiveTheServerListsButWillNotSendSaysTheDownloadFailed)
{
    TARN_REQUIRE_DB();
    DataRefusingFtpServer server;
    ASSERT_GT(server.port(), 0);
    const QString password = QStringLiteral("s3cret-pw");
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 990020"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, charField1, charField2, charField3, charField4) "
                            "VALUES (990020, 'Y', ?, 'mi', 'docs', ?)"),
             {QStringLiteral("127.0.0.1:%1").arg(server.port()), dm->EncipherSysSecret(password)});
    fetch->UseServer(QUrl());
    const QString temp = dirs.filePath(QStringLiteral("Mi_temp"));
    ASSERT_EQ(fetch->Fetch(QStringLiteral("A.01")), ArchiveFetch::Result::Failed);
    EXPECT_EQ(op.texts(), QStringList{msg("frmWip_Make_qry", "MSG07")});
    EXPECT_TRUE(opened.isEmpty());
    // The login and the size went through; nothing of the failed fetch stays on the client.
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("PASS")));
    EXPECT_TRUE(commands.contains(QStringLiteral("SIZE")));
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A server that refuses the connection is told as such, without the password.
    op.clear();
    c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = '127.0.0.1:1' WHERE id = 990020"));
    EXPECT_EQ(fetch->Fetch(QStringLiteral("A.01")), ArchiveFetch::Result::NoServer);
    ASSERT_EQ(op.texts().size(), 1);
    EXPECT_NE(op.texts().first(), msg("frmWip_Make_qry", "MSG07"));
    EXPECT_FALSE(op.texts().first().contains(password));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
