// The column facts on both databases: types and sizes as the catalogue declares them, texts
// counted in characters as the databases count them, and a data set whose text does not fit
// refused before anything is written.
#include "TestDb.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

// Checks what a connection reports about the columns of a table, and that a data set respects
// those sizes before it writes. SetUp gives each test a new person table with bounded text,
// unbounded text, numbers and a timestamp. The sizes read from the catalogue are checked first,
// then the counting of characters against the database's own verdict, then the search for the
// first text that is too long. The last test sends a whole change log through applyUpdates, which
// must refuse it complete and take it once the text is shortened.
class ColumnFactsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before conn is used.
        if (IsSkipped())
            return;
        conn->exec(QStringLiteral("CREATE TABLE person (id INTEGER PRIMARY KEY, name VARCHAR(50), flag CHAR(1), "
                                  "note TEXT, free VARCHAR, qty DOUBLE PRECISION, at TIMESTAMP)"));
    }
    // Whether the database itself takes the text into person.name.
    bool DatabaseTakes(const QString& text)
    {
        try {
            // The id goes up even when the insert fails, so a refusal never comes from a key used
            // by an earlier call.
            conn->exec(QStringLiteral("INSERT INTO person (id, name) VALUES (?, ?)"), {++lastId, text});
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }
    int lastId = 0;
};

QString Repeat(const char* utf8, int times)
{
    // Repeats whole characters: 50 times a character outside the BMP is 100 UTF-16 units in the
    // QString.
    return QString::fromUtf8(utf8).repeated(times);
}

TEST_F(ColumnFactsTest, TypesAndSizesAsDeclared)
{
    db::ColumnFacts& facts = conn->columnFacts();
    struct Case { const char* column; bool text; int maxLength; };
    // A maxLength of 0 stands for no limit, and is also the answer for columns that hold no text.
    const Case cases[] = {
        {"NAME", true, 50}, {"flag", true, 1}, {"note", true, 0}, {"free", true, 0},
        {"qty", false, 0}, {"at", false, 0}, {"id", false, 0},
    };
    for (const Case& c : cases) {
        const auto f = facts.column(QStringLiteral("PERSON"), QString::fromLatin1(c.column));
        ASSERT_TRUE(f.has_value()) << c.column;
        EXPECT_EQ(f->text, c.text) << c.column << " " << f->type.toStdString();
        EXPECT_EQ(facts.maxLength(QStringLiteral("person"), QString::fromLatin1(c.column)), c.maxLength) << c.column;
    }
    EXPECT_EQ(facts.columns(QStringLiteral("person")).size(), 7);
    EXPECT_FALSE(facts.column(QStringLiteral("person"), QStringLiteral("nothing")).has_value());
    // A table of the installed schema.
    EXPECT_EQ(facts.maxLength(QStringLiteral("sample_item"), QStringLiteral("name")), 50);
    // A name that is no identifier throws, unlike a well-formed name of a table that does not
    // exist, which gives an empty list.
    EXPECT_THROW(facts.columns(QStringLiteral("person; DROP TABLE person")), db::DbError);
}

TEST_F(ColumnFactsTest, ATableCreatedLaterIsSeen)
{
    db::ColumnFacts& facts = conn->columnFacts();
    // This empty answer must not be kept, or the size asked for after the CREATE could not be 8.
    EXPECT_TRUE(facts.columns(QStringLiteral("later")).isEmpty());
    conn->exec(QStringLiteral("CREATE TABLE later (code VARCHAR(8))"));
    EXPECT_EQ(facts.maxLength(QStringLiteral("later"), QStringLiteral("code")), 8);
}

// The count agrees with what each database takes into a VARCHAR(50).
TEST_F(ColumnFactsTest, CharactersCountedAsTheDatabaseCountsThem)
{
    struct Case { const char* what; QString text; int characters; bool fits; };
    // Blanks at the end count but do not stop a text from fitting: 50 letters and 3 blanks are 53
    // characters and fit. In the last case the 51st character is a letter, so the text is refused.
    const Case cases[] = {
        {"50 letters", Repeat("a", 50), 50, true},
        {"51 letters", Repeat("a", 51), 51, false},
        {"50 Chinese characters", Repeat("张", 50), 50, true},
        {"51 Chinese characters", Repeat("张", 51), 51, false},
        {"50 characters outside the BMP", Repeat("𠀀", 50), 50, true},
        {"50 letters and blanks beyond", Repeat("a", 50) + QStringLiteral("   "), 53, true},
        {"blanks inside beyond", Repeat("a", 49) + QStringLiteral(" b"), 51, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::CharacterCount(c.text), c.characters) << c.what;
        EXPECT_EQ(db::FitsLength(c.text, 50), c.fits) << c.what;
        // SQLite does not enforce the length of a VARCHAR and would take all of these texts, so
        // only PostgreSQL can confirm the verdict.
        if (conn->dialect().isPostgres()) {
            EXPECT_EQ(DatabaseTakes(c.text), c.fits) << c.what;
        }
    }
    EXPECT_TRUE(db::FitsLength(Repeat("a", 500), 0)); // no limit
}

TEST_F(ColumnFactsTest, FirstTooLongNamesTheColumn)
{
    db::ColumnFacts& facts = conn->columnFacts();
    // Nothing here is too long: exactly 50 characters in name, any length in note, and a null in
    // flag.
    EXPECT_FALSE(facts.firstTooLong(QStringLiteral("person"), {{QStringLiteral("name"), Repeat("张", 50)},
                                                               {QStringLiteral("note"), Repeat("a", 5000)},
                                                               {QStringLiteral("flag"), QVariant()}}));
    const auto tooLong = facts.firstTooLong(
        QStringLiteral("person"), {{QStringLiteral("name"), QStringLiteral("ok")}, {QStringLiteral("flag"), QStringLiteral("YN")}});
    ASSERT_TRUE(tooLong.has_value());
    EXPECT_EQ(tooLong->column, QStringLiteral("flag"));
    EXPECT_EQ(tooLong->maxLength, 1);
    EXPECT_EQ(tooLong->length, 2);
}

TEST_F(ColumnFactsTest, DataSetWithATooLongTextWritesNothing)
{
    conn->exec(QStringLiteral("INSERT INTO person (id, name) VALUES (1, 'a'), (2, 'b')"));
    db::DataSet ds;
    ds.load(*conn, QStringLiteral("SELECT id, name, flag FROM person ORDER BY id"));
    ds.setValue(0, QStringLiteral("name"), QStringLiteral("changed"));
    // Only this row is too long. The changed row before it and the new row after it are valid, so
    // they show whether anything was written around the refusal.
    ds.setValue(1, QStringLiteral("name"), Repeat("名", 51));
    const int r = ds.appendRow();
    ds.setValue(r, QStringLiteral("id"), 3);
    try {
        ds.applyUpdates(*conn, QStringLiteral("person"), {QStringLiteral("id")});
        ADD_FAILURE() << "a 51-character name was written";
    } catch (const db::ValueTooLong& e) {
        EXPECT_EQ(e.table(), QStringLiteral("person"));
        EXPECT_EQ(e.tooLong().column, QStringLiteral("name"));
        EXPECT_EQ(e.tooLong().maxLength, 50);
        EXPECT_EQ(e.tooLong().length, 51);
    }
    EXPECT_EQ(conn->transactionDepth(), 0);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM person")).toInt(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT name FROM person WHERE id = 1")).toString(), QStringLiteral("a"));

    // Fitted to the column, the same changes are written.
    ds.setValue(1, QStringLiteral("name"), Repeat("名", 50));
    // The refused call left the change log as it was, so this one writes both edits and the new
    // row: 2 rows become 3.
    ds.applyUpdates(*conn, QStringLiteral("person"), {QStringLiteral("id")});
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT name FROM person WHERE id = 2")).toString(), Repeat("名", 50));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM person")).toInt(), 3);
}

} // namespace
