/*
 * Exercises the program's database layer over SQLite files. db::Recordset reads, edits, adds and
 * deletes the rows of a query; db::Connection opens a file named by a connection string, runs
 * statements and reports failures as db::DatabaseError carrying Greek messages; db::Transaction
 * takes the file's locks as its mode says. Rows are written and checked through DataFolder helpers
 * on the global gConnStock and gConnQuilbex connections, so the layer under test mostly only has
 * to read them back. Several tests check the folded tables and triggers that make codes and keys
 * match without regard to letter case. DemoData builds its own three databases from the demo
 * scripts and checks what they hold.
 */
#include "platform/database.h"
#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/stock_reset.h"
#include "support/testenv.h"
#include "support/writelock.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

using testenv::DataFolder;

// Adds materials (description, code, stock, controlled) straight through SQLite.
void addMaterial(const QString& description, const QString& code, double stock = 0, bool controlled = false)
{
    // The four values are bound to the marks in column order; stock and the control flag default
    // to 0 and false.
    DataFolder::exec(gConnStock, "insert into protesyles (Perigrafi, kodikos, mystock, exeielegxo) values (?, ?, ?, ?)",
                     {description, code, stock, controlled});
}

// The caller's text follows "from" directly, so it must begin with a table name or a parenthesised
// sub-select, as in "protesyles where kodikos='X'" or "(select distinct typosyli from
// protesyles)".
qint64 countOf(db::Connection& connection, const QString& whereClause)
{
    return DataFolder::scalar(connection, "select count(*) from " + whereClause).toLongLong();
}

// Hashes the whole file with SHA-256 so that two digests compare equal only if no byte changed; a
// file that cannot be opened records a test failure.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Passes only when the action throws db::DatabaseError whose what() contains the message as a
// substring; returning normally records a failure, and any other exception type escapes to the
// test.
void expectFailsWith(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no DatabaseError, expected: " << message;
    } catch (const db::DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

class DatabaseTest : public ::testing::Test {
protected:
    DataFolder folder;
};

TEST_F(DatabaseTest, SelectStarDeliversTheMaterialFieldsInRecordOrder)
{
    // Each pair ties a material:: ordinal to the column name expected at that position, so a
    // reordered schema or a shifted constant fails here.
    const std::pair<int, const char*> positions[] = {
        {material::ID, "ID"},           {material::Perigrafi, "Perigrafi"}, {material::kodikos, "kodikos"},
        {material::kodikos2, "kodikos2"}, {material::Axia, "Axia"},        {material::Axia2, "Axia2"},
        {material::nomisma, "nomisma"}, {material::typosyli, "typosyli"},   {material::monadametr, "monadametr"},
        {material::promitheftis, "promitheftis"}, {material::mystock, "mystock"},
        {material::minstock, "minstock"}, {material::maxstock, "maxstock"},
        {material::exeielegxo, "exeielegxo"}, {material::stoixeia2, "stoixeia2"},
        {material::tmpNum1, "tmpNum1"}, {material::tmpString1, "tmpString1"}};
    addMaterial("Προφίλ κάσας", "AL-1", 12.5, true);

    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock, 1, 3);
    // The field count must equal material::FieldCount, so a column added to the table without a
    // matching constant also fails.
    ASSERT_EQ(rs.fieldCount(), material::FieldCount);
    for (const auto& [ordinal, name] : positions)
        EXPECT_EQ(rs.fieldName(ordinal), QString(name)) << ordinal;
    EXPECT_EQ(rs[material::kodikos].toString(), "AL-1");
    EXPECT_EQ(rs[material::mystock].toDouble(), 12.5);
    EXPECT_EQ(rs["KODIKOS"].toString(), "AL-1");   // names ignore letter case
}

TEST_F(DatabaseTest, FieldsKeepTheirTypesAndNullIsNotEmptyText)
{
    // kodikos2 gets an explicit null and tmpString1 an empty string, so the two can be told apart
    // on reading.
    DataFolder::exec(gConnStock, "insert into protesyles (Perigrafi, kodikos, kodikos2, tmpString1, typosyli) "
                                 "values ('x', 'C1', null, '', 3)");
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    // Null reads as an invalid QVariant, while empty text stays a valid QString.
    EXPECT_FALSE(rs["kodikos2"].isValid());
    EXPECT_TRUE(rs["tmpString1"].isValid());
    EXPECT_EQ(rs["tmpString1"].typeId(), QMetaType::QString);
    EXPECT_TRUE(rs["tmpString1"].toString().isEmpty());
    EXPECT_EQ(rs["typosyli"].typeId(), QMetaType::LongLong);
    // mystock is not given in the insert, so it holds its column default.
    EXPECT_EQ(rs["mystock"].typeId(), QMetaType::Double);   // a REAL default of 0 reads as a number
    EXPECT_EQ(rs["ID"].toLongLong(), 1);
    // An unknown field name throws, and the message names the field.
    expectFailsWith([&] { rs.field("nosuchfield"); }, "nosuchfield");
}

TEST_F(DatabaseTest, AddNewThenUpdateInsertsARowNumberedByTheDatabase)
{
    addMaterial("first", "A");
    db::Recordset rs;
    // IDs start at 1 (the first row gets 1 below), so ID=0 opens an empty recordset just to add a
    // row to.
    rs.Open("select * from protesyles where ID=0", gConnStock);
    ASSERT_TRUE(rs.Eof());
    rs.AddNew();
    rs.setField("Perigrafi", "Μεντεσές");
    rs.setField("kodikos", "MX-1");
    // 4.5 is exact as a float, so the count below can compare it with the literal 4.5.
    rs.setField("mystock", 4.5f);
    rs.setField("exeielegxo", true);
    rs.Update();

    EXPECT_FALSE(rs.Eof());   // the new row is the current row, with its defaults
    // ID 2, because the row added by addMaterial took 1.
    EXPECT_EQ(rs["ID"].toLongLong(), 2);
    EXPECT_EQ(rs["minstock"].toDouble(), 0.0);
    EXPECT_EQ(rs["exeielegxo"].toLongLong(), 1);
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select Perigrafi from protesyles where ID=2").toString(), "Μεντεσές");
    EXPECT_EQ(countOf(gConnStock, "protesyles where exeielegxo=1 and mystock=4.5"), 1);
}

TEST_F(DatabaseTest, CancelUpdateDropsAFailedNewRowSoTheNextOneIsStored)
{
    // The trigger aborts any insert whose code is BAD, with the text "refused", which the failed
    // Update is expected to carry.
    DataFolder::exec(gConnStock, "create trigger refuse before insert on protesyles when new.kodikos='BAD' "
                                 "begin select raise(abort, 'refused'); end");
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    rs.AddNew();
    rs.setField("kodikos", "BAD");
    expectFailsWith([&] { rs.Update(); }, "refused");
    // After CancelUpdate, the next AddNew and Update store their row, and the refused row is never
    // written.
    rs.CancelUpdate();
    rs.AddNew();
    rs.setField("kodikos", "GOOD");
    rs.Update();
    rs.Close();
    EXPECT_EQ(countOf(gConnStock, "protesyles where kodikos='GOOD'"), 1);
    EXPECT_EQ(countOf(gConnStock, "protesyles where kodikos='BAD'"), 0);
}

TEST_F(DatabaseTest, BooleanFieldsStoreOneOrZeroWhateverTruthTheyAreGiven)
{
    addMaterial("a", "A");
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    // Both -1 and 1 count as true, and each is stored as 1; false and 0 are stored as 0.
    for (const QVariant& truth : {QVariant(true), QVariant(-1), QVariant(1), QVariant(false), QVariant(0)}) {
        rs.setField("exeielegxo", truth);
        rs.Update();
        const qint64 expected = truth.toBool() ? 1 : 0;
        EXPECT_EQ(DataFolder::scalar(gConnStock, "select exeielegxo from protesyles").toLongLong(), expected)
            << truth.toString().toStdString();
    }
}

TEST_F(DatabaseTest, UpdateAndDeleteTouchOnlyTheCurrentRow)
{
    addMaterial("a", "A", 1);
    addMaterial("b", "B", 2);
    addMaterial("c", "C", 3);
    db::Recordset rs;
    rs.Open("select * from protesyles order by ID", gConnStock);
    // Rows come in ID order, so one MoveNext lands on B.
    rs.MoveNext();
    EXPECT_EQ(rs["kodikos"].toString(), "B");
    rs.setField("mystock", 20);
    rs.setField("kodikos", "B-2");
    EXPECT_EQ(rs["mystock"].toInt(), 20);   // the assigned value reads back before Update
    rs.Update();
    EXPECT_EQ(rs["kodikos"].toString(), "B-2");   // and as stored after it, a field read before too
    EXPECT_EQ(rs["mystock"].toInt(), 20);
    // Only the middle value changed; the REAL column shows its values with a decimal part.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select group_concat(mystock) from protesyles").toString(), "1.0,20.0,3.0");

    rs.MoveNext();
    rs.setField("mystock", 30);
    // No Update is called here, so the row with ID 3 holds 30 only because leaving it stored the
    // edit.
    rs.MoveFirst();   // moving away stores the edited row
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select mystock from protesyles where ID=3").toDouble(), 30.0);

    // From the first row, MoveNext lands on the edited B-2 row, which is then deleted.
    rs.MoveNext();
    rs.Delete();
    // The position stays on the deleted row: reading it fails, yet Eof is still false.
    expectFailsWith([&] { rs.field("kodikos"); }, "η εγγραφή διαγράφηκε");
    EXPECT_FALSE(rs.Eof());
    rs.MoveNext();   // lands on the row after the deleted one
    EXPECT_EQ(rs["kodikos"].toString(), "C");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select group_concat(kodikos) from protesyles").toString(), "A,C");
    rs.MoveFirst();
    EXPECT_EQ(rs["kodikos"].toString(), "A");
    EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(DatabaseTest, MovingOrReadingWithoutARowFails)
{
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    EXPECT_TRUE(rs.Eof());
    // On an empty recordset every move, read, write and delete throws rather than doing nothing.
    EXPECT_THROW(rs.MoveFirst(), db::DatabaseError);
    EXPECT_THROW(rs.MoveLast(), db::DatabaseError);
    EXPECT_THROW(rs.MoveNext(), db::DatabaseError);
    EXPECT_THROW(rs.field("ID"), db::DatabaseError);
    EXPECT_THROW(rs.setField("kodikos", "X"), db::DatabaseError);
    EXPECT_THROW(rs.Delete(), db::DatabaseError);
}

TEST_F(DatabaseTest, AStatementThatCannotRunFailsAtOpenNamingWhatIsWrong)
{
    db::Recordset rs;
    expectFailsWith([&] { rs.Open("select * from nosuchtable", gConnStock); },
                    "Λείπει ο πίνακας nosuchtable από τη βάση δεδομένων.");
    // The unbalanced quote ends the literal after O, so SQLite's syntax error points at BRIEN, and
    // the message quotes that token.
    expectFailsWith([&] { rs.Open("select * from protesyles where kodikos='O'BRIEN'", gConnStock); },
                    "Η εντολή προς τη βάση δεδομένων δεν είναι σωστή κοντά στο «BRIEN».");
    expectFailsWith([&] { rs.Open("select * from protesyles where nosuchfield=1", gConnStock); },
                    "Λείπει η στήλη nosuchfield από τη βάση δεδομένων.");
    // Failed opens leave the recordset closed.
    EXPECT_FALSE(rs.isOpen());
}

// The common causes in the same Greek words wherever they happen.
TEST_F(DatabaseTest, WritesThatFailNameTheirCauseInGreek)
{
    // Used once writes are refused, to show the read-only cause behind an ordinary insert.
    const auto insert = [] { gConnStock.Execute("insert into protesyles (kodikos) values ('X')"); };
    expectFailsWith([] { gConnStock.Execute("insert into protesyles (nosuch) values (1)"); },
                    "Λείπει η στήλη nosuch από τον πίνακα protesyles.");

    // query_only makes SQLite refuse every write on this connection, and the layer reports it as a
    // read-only file.
    DataFolder::exec(gConnStock, "PRAGMA query_only=1");
    expectFailsWith(insert, "Το αρχείο ή ο φάκελός του είναι μόνο για ανάγνωση.");
    DataFolder::exec(gConnStock, "PRAGMA query_only=0");

    // A file that may not grow is a full disk to SQLite.
    const qint64 pages = DataFolder::scalar(gConnStock, "PRAGMA page_count").toLongLong();
    // Capping the page count at the current size means any insert that needs a new page fails as
    // if the disk were full.
    DataFolder::exec(gConnStock, QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    // hex() of 100000 random bytes is 200000 characters, far more than free space left in existing
    // pages.
    expectFailsWith([] { gConnStock.Execute("insert into protesyles (Perigrafi) values (hex(randomblob(100000)))"); },
                    "Ο δίσκος είναι γεμάτος.");
}

// Values reach SQLite bound, whatever they hold, and the statement runs as it was written.
TEST_F(DatabaseTest, ValuesAreBoundAndTheStatementRunsAsWritten)
{
    // The text holds a quote and a tail that would widen a WHERE clause if pasted into SQL; bound,
    // it is stored and matched literally.
    const QString description = "Πάνελ τύπου Δ' or ''=''";
    DataFolder::exec(gConnStock, "insert into protesyles (Perigrafi, kodikos) values (?, ?)", {description, "ΠΑΝ-Δ'"});
    addMaterial("other", "B");
    db::Recordset rs;
    rs.Open("select * from protesyles where Perigrafi=?", gConnStock, {description});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["kodikos"].toString(), "ΠΑΝ-Δ'");
    // As a bound value, the quoted condition is just text, so it matches no row.
    rs.Open("select * from protesyles where Perigrafi=? and kodikos=?", gConnStock, {"x' or '1'='1", "B"});
    EXPECT_TRUE(rs.Eof());

    // A comparison inside a sub-select is SQLite's to answer, as the sqlite3 tool answers it.
    DataFolder::exec(gConnStock, "create table job_lines (kodikos TEXT); insert into job_lines values ('B')");
    const QString nested = "select * from protesyles where kodikos in (select kodikos from job_lines where kodikos='B')";
    rs.Open(nested, gConnStock);
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["Perigrafi"].toString(), "other");
    // The star is replaced by count(*) so that SQLite itself answers the same sub-select, and both
    // answers must agree.
    EXPECT_EQ(DataFolder::scalar(gConnStock, QString(nested).replace("*", "count(*)")).toLongLong(), 1);
}

// A value for each "?" mark, of a type the file can keep: anything else is a failure of that
// statement, told like any other, and nothing runs.
TEST_F(DatabaseTest, ValuesThatDoNotFitTheirMarksFailTheStatement)
{
    addMaterial("a", "A", 1);
    const QString update = "update protesyles set mystock=? where kodikos=?";
    // The first two cases give the wrong number of values; the others give a type with no stored
    // form, and the message names the position, counted from 1, and the type.
    const std::pair<db::Values, const char*> cases[] = {
        {{5}, "περιμένει 2 τιμές και δόθηκαν 1"},
        {{5, "A", 7}, "περιμένει 2 τιμές και δόθηκαν 3"},
        {{QDate(2024, 1, 2), "A"}, "Η τιμή 1 της εντολής προς τη βάση δεδομένων είναι τύπου QDate"},
        {{5, QStringList {"A"}}, "Η τιμή 2 της εντολής προς τη βάση δεδομένων είναι τύπου QStringList"},
    };
    for (const auto& [values, message] : cases) {
        // Each case must fail the same way through Execute and through Open.
        expectFailsWith([&] { gConnStock.Execute(update, values); }, message);
        db::Recordset rs;
        expectFailsWith([&] { rs.Open("select * from protesyles where mystock=? and kodikos=?", gConnStock, values); },
                        message);
        EXPECT_FALSE(rs.isOpen());
    }
    // mystock is still 1, so no failing case ran its update.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select mystock from protesyles").toDouble(), 1.0);

    // A field assigned a value of no stored form fails at Update, and the row stays.
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    // Assigning a QDate is accepted; the failure comes only when Update binds it.
    rs.setField("kodikos2", QDate(2024, 1, 2));
    expectFailsWith([&] { rs.Update(); }, "τύπου QDate");
    rs.CancelUpdate();
    // The row keeps kodikos2 at its empty default, so the failed Update wrote nothing.
    EXPECT_EQ(countOf(gConnStock, "protesyles where kodikos2=''"), 1);
    // Null and every kind of number, text and bytes are kept.
    DataFolder::exec(gConnStock, "update protesyles set stoixeia2=? where kodikos=?", {QVariant(), "A"});
    // Each of these types has to bind without failure, through the same statement.
    for (const QVariant& value : {QVariant(qint16(3)), QVariant(3u), QVariant(2.5f), QVariant(true),
                                  QVariant(QByteArray("\x00\x01", 2)), QVariant(QString("κείμενο"))})
        DataFolder::exec(gConnStock, "update protesyles set tmpString1=? where kodikos=?", {value, "A"});
}

TEST_F(DatabaseTest, TextReadsBackExactlyAsStoredAndIsFoundOnlyAsItself)
{
    // U+FEFF and U+200B are invisible; the codes put them at the start, doubled, at the end, and
    // before letters.
    const QChar bom(0xFEFF);
    const QString codes[] = {bom + QString("AB12"), QString(2, bom) + "CD", "EF" + QString(bom), "\u200BGH"};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        db::Recordset rs;
        rs.Open(material::selectForInsert(), gConnStock);
        rs.AddNew();
        rs.setField("kodikos", code);
        rs.Update();

        db::Recordset found;
        material::openByCode(found, gConnStock, code);
        ASSERT_FALSE(found.Eof());
        EXPECT_EQ(found["kodikos"].toString(), code);
        // The same letters without the invisible ones are another code.
        QString visible = code;
        // Stripping the invisible characters gives text that must match nothing, through plain SQL
        // or through openByCode, so such characters are never trimmed on lookup.
        visible.remove(bom).remove(QChar(0x200B));
        EXPECT_EQ(DataFolder::scalar(gConnStock, "select count(*) from protesyles where kodikos=?", {visible}).toLongLong(), 0);
        material::openByCode(found, gConnStock, visible);
        EXPECT_TRUE(found.Eof());
    }
}

TEST_F(DatabaseTest, TrueAndFalseWorkOutsideTextOnly)
{
    addMaterial("True", "A", 0, false);
    addMaterial("False story", "B", 0, true);
    addMaterial("x", "C", 0, true);
    // True and False are rewritten only outside quotes: exeielegxo=True finds B and C (2), false
    // finds A (1), and the quoted 'True' and 'False story' are still matched as text, so A with
    // True gives 0.
    const std::pair<const char*, int> cases[] = {
        {"select * from protesyles where exeielegxo=True", 2},
        {"select * from protesyles where exeielegxo=false", 1},
        {"select * from protesyles where exeielegxo=False and Perigrafi='True'", 1},
        {"select * from protesyles where Perigrafi='False story' and exeielegxo=True", 1},
        {"select * from protesyles where Perigrafi='True' and exeielegxo=True", 0},
    };
    for (const auto& [sql, rows] : cases) {
        db::Recordset rs;
        rs.Open(sql, gConnStock, 1, 3);
        EXPECT_EQ(rs.RecordCount(), rows) << sql;
    }
}

TEST_F(DatabaseTest, DescriptionsSortWithoutRegardToLetterCase)
{
    addMaterial("beta", "ABC-1");
    addMaterial("Alpha", "xyz");
    addMaterial("alpha2", "Q");
    db::Recordset rs;
    rs.Open("select * from protesyles order by perigrafi", gConnStock);
    QStringList order;
    for (; !rs.Eof(); rs.MoveNext())
        order << rs["Perigrafi"].toString();
    // Sorted by description, the three rows must come as Alpha, alpha2, beta.
    EXPECT_EQ(order, QStringList({"Alpha", "alpha2", "beta"}));
}

// The folded table of a key column, its index and its triggers, as the file holds them.
QStringList foldedObjects(db::Connection& connection, const db::FoldedColumn& folded)
{
    QStringList objects;
    db::Recordset rs;
    // Picks the triggers defined on the key column's table, plus the folded table and its index,
    // in name order so two files compare entry by entry.
    rs.Open("select * from sqlite_master where (type='trigger' and tbl_name=?) or tbl_name=? order by name", connection,
            {folded.table, db::foldedTableName(folded)});
    for (; !rs.Eof(); rs.MoveNext())
        objects << rs["type"].toString() + ' ' + rs["name"].toString() + '\n' + rs["sql"].toString();
    return objects;
}

// Takes away a key column's folded table and the triggers that fill it, as in a file made
// before it existed or by another tool.
void dropFolded(db::Connection& connection, const db::FoldedColumn& folded)
{
    // For kMaterialCodes this gives protesyles_kodikos, so the triggers dropped are
    // protesyles_kodikos_inserted, _updated and _deleted.
    const QString keyed = QString(folded.table) + '_' + folded.column;
    DataFolder::exec(connection, "drop table " + db::foldedTableName(folded) + "; drop trigger " + keyed
                                     + "_inserted; drop trigger " + keyed + "_updated; drop trigger " + keyed
                                     + "_deleted");
}

// The connections' files as another program holds them while it writes: readable, not writable.
class WriteLocks {
public:
    // Each path gets its own SQLite handle with an open immediate transaction, which lets other
    // connections read the file but not write it.
    explicit WriteLocks(const QStringList& paths)
    {
        for (const QString& path : paths) {
            sqlite3* handle = nullptr;
            sqlite3_open(path.toUtf8().constData(), &handle);
            EXPECT_EQ(sqlite3_exec(handle, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
            handles_ << handle;
        }
    }
    ~WriteLocks()
    {
        for (sqlite3* handle : std::as_const(handles_))
            sqlite3_close(handle);   // ends the transaction, writing nothing
    }

private:
    QVector<sqlite3*> handles_;
};

// Codes and keys compare by their capitals, Greek and accented letters included, whoever
// wrote the row: through the stock file's folded table, and alike through the temporary one
// of a stock file that cannot be given it and of the language file, which never is.
TEST_F(DatabaseTest, CodesAndKeysIgnoreGreekAndLatinLetterCase)
{
    // Greek capitals with and without accents, a final sigma, Latin accented letters, an
    // apostrophe and lower-case Latin.
    const char* const stored[] = {"ΠΡΟΦ-Α1", "ΣΊΤΑ-ς", "Façade-ÿ", "O'Ήλιος", "abc-1"};
    struct Case {
        const char* typed;
        const char* found;   // empty: no row
    };
    // Typed codes are trimmed, so padded forms still match; "προφ-α" is only a prefix of a stored
    // code and finds nothing.
    const Case cases[] = {
        {"προφ-α1", "ΠΡΟΦ-Α1"}, {"Προφ-Α1 ", "ΠΡΟΦ-Α1"}, {" ΠΡΟΦ-Α1", "ΠΡΟΦ-Α1"},
        {"σίτα-Σ", "ΣΊΤΑ-ς"},   {"ΣΙΤΑ-Σ", ""},           // an accent is no letter case
        {"FAÇADE-Ÿ", "Façade-ÿ"}, {"o'ήλιος", "O'Ήλιος"}, {"ABC-1", "abc-1"}, {"προφ-α", ""},
    };
    // The first pass uses the file's folded table; the second drops it and locks the file so the
    // connection has to use a temporary one.
    for (const bool temporary : {false, true}) {
        if (temporary)
            dropFolded(gConnStock, db::kMaterialCodes);
        for (const char* code : stored) {
            addMaterial("material", code);
            DataFolder::exec(gConnQuilbex, "insert into glossa (greeklish, ellinika) values (?, ?)",
                             {code, QString("text of ") + code});
        }
        std::optional<WriteLocks> locks;
        if (temporary) {
            // The lock is taken before reopening, so Open cannot write a folded table into the
            // file.
            locks.emplace(QStringList {gConnStock.filePath()});
            gConnStock.Open();
            ASSERT_TRUE(gConnStock.hasFoldedTable(db::kMaterialCodes));
            // The connection reports a folded table, yet the file's schema lists none, so the one
            // in use is temporary.
            EXPECT_EQ(countOf(gConnStock, "sqlite_master where name like 'folded%'"), 0);
        }
        EXPECT_EQ(countOf(gConnQuilbex, "sqlite_master where name like 'folded%'"), 0);
        for (const Case& c : cases) {
            db::Recordset rs;
            material::openByCode(rs, gConnStock, c.typed);
            EXPECT_EQ(rs.Eof() ? QString() : rs["kodikos"].toString(), QString(c.found))
                << c.typed << (temporary ? " (temporary)" : "");
            const QString key = QString(c.typed).trimmed();
            // A found key translates to its stored text; a key not found comes back upper-cased,
            // as with "προφ-α" giving "ΠΡΟΦ-Α".
            EXPECT_EQ(TranslateText(key), *c.found ? "text of " + QString(c.found) : key.toUpper())
                << c.typed << (temporary ? " (temporary)" : "");
        }
        // The lock is released before the cleanup deletes, which have to write.
        locks.reset();
        DataFolder::exec(gConnStock, "delete from protesyles");
        DataFolder::exec(gConnQuilbex, "delete from glossa");
    }
}

// A stock file without its folded table, or with only part of it, gets it whole on opening,
// filled from the rows there, exactly as a new file has it; the triggers then keep it.
TEST_F(DatabaseTest, AnOlderFileGetsItsFoldedTableOnOpening)
{
    // The set a new file holds, kept to compare against after each repair.
    const QStringList complete = foldedObjects(gConnStock, db::kMaterialCodes);
    ASSERT_EQ(complete.size(), 6);
    // Every stored object's SQL begins with CREATE, so this count must match the number of
    // statements foldedSchema gives.
    EXPECT_EQ(complete.join('\n').count("CREATE"), int(db::foldedSchema(db::kMaterialCodes).size()));
    // Two older files: one without any folded objects, one missing only the update trigger.
    const std::function<void()> olderFiles[] = {
        [] { dropFolded(gConnStock, db::kMaterialCodes); },
        [] { DataFolder::exec(gConnStock, "drop trigger protesyles_kodikos_updated"); },
    };
    for (const auto& makeOlder : olderFiles) {
        DataFolder::exec(gConnStock, "delete from protesyles");
        makeOlder();
        addMaterial("first", "ΑΒΓ-1");
        addMaterial("second", "δέκα-ω");
        // The code changes while the folded objects are incomplete, so the rebuilt table must come
        // from the rows as they stand, not from earlier folding.
        DataFolder::exec(gConnStock, "update protesyles set kodikos='ξύλο' where kodikos='ΑΒΓ-1'");
        // Reopening repairs the file; the objects must then equal a new file's, SQL included.
        gConnStock.Open();
        EXPECT_EQ(foldedObjects(gConnStock, db::kMaterialCodes), complete);
        // One folded row for each of the two materials.
        EXPECT_EQ(countOf(gConnStock, "folded_protesyles_kodikos"), 2);
        for (const char* typed : {"ΞΎΛΟ", "ΔΈΚΑ-Ω"}) {
            db::Recordset rs;
            material::openByCode(rs, gConnStock, typed);
            EXPECT_EQ(rs.RecordCount(), 1) << typed;
        }
        // After the repair, the triggers keep the folded table in step with an update.
        DataFolder::exec(gConnStock, "update protesyles set kodikos='νέο' where kodikos='ξύλο'");
        db::Recordset rs;
        material::openByCode(rs, gConnStock, "ΝΈΟ");
        EXPECT_EQ(rs.RecordCount(), 1);
    }
    // The companion's language file is never given one, though it is opened for writing.
    gConnQuilbex.Open();
    // The connection has a folded table for the language keys, yet the file holds no folded object
    // or trigger, so it is a temporary one.
    EXPECT_TRUE(gConnQuilbex.hasFoldedTable(db::kLanguageKeys));
    EXPECT_EQ(countOf(gConnQuilbex, "sqlite_master where name like 'folded%' or type='trigger'"), 0);
}

// A query run again reuses its statement: it still sees a column added since, and it is
// still answered after many other queries have run in between.
TEST_F(DatabaseTest, ARepeatedQueryFollowsTheTableAndOutlastsOtherQueries)
{
    addMaterial("first", "A-1", 3);
    const QString query = "select * from protesyles where kodikos=?";
    db::Recordset rs;
    rs.Open(query, gConnStock, {"A-1"});
    const int fields = rs.fieldCount();

    // The column is added after the query first ran, so reusing its statement must still return
    // the new column.
    DataFolder::exec(gConnStock, "alter table protesyles add column extra TEXT default 'x'");
    rs.Open(query, gConnStock, {"A-1"});
    ASSERT_EQ(rs.fieldCount(), fields + 1);
    EXPECT_EQ(rs["extra"].toString(), "x");
    EXPECT_EQ(rs["mystock"].toDouble(), 3.0);

    // Forty different statement texts run before the first query is repeated.
    for (int id = 0; id < 40; ++id)
        rs.Open(QString("select * from protesyles where ID=%1").arg(id), gConnStock);
    rs.Open(query, gConnStock, {"A-1"});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["kodikos"].toString(), "A-1");
}

// The schema's triggers fold exactly the letters that the program folds: every letter
// the program maps is mapped alike in the stock file's folded table.
TEST_F(DatabaseTest, TheSchemaFoldsTheLettersTheProgramFolds)
{
    QString letters;
    // Collects every character below U+0400 (Latin, Greek and their accented forms) that foldCase
    // changes.
    for (char16_t c = 1; c < 0x400; ++c) {
        const QString one(QChar {c});
        if (db::foldCase(one) != one)
            letters += one;
    }
    // Guards against a foldCase that changes almost nothing, which would make the comparison below
    // pass trivially.
    ASSERT_GT(letters.size(), 80);
    addMaterial("every letter", letters);
    // The trigger fills the folded table inside SQLite, so its value must equal the program's own
    // folding of the same string.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select folded from folded_protesyles_kodikos").toString(),
              db::foldCase(letters));
}

// The folded table is kept by the file's own triggers, so rows that the sqlite3 tool
// writes are found too, and the tool reads and checks the whole file.
TEST_F(DatabaseTest, TheSqliteToolWritesAndChecksTheFile)
{
    addMaterial("first", "ΑΒΓ-1");
    // The connection is closed while the tool works on the file.
    gConnStock.Close();
    const QString path = folder.dataPath() + "/stock.mdb";
    QProcess tool;
    // The tool inserts, updates, then runs integrity_check, whose only output on a sound file is
    // "ok".
    tool.start("sqlite3", {path, "insert into protesyles (kodikos) values ('δέκα-ω');"
                                 "update protesyles set kodikos='αβγ-2' where kodikos='ΑΒΓ-1';"
                                 "pragma integrity_check;"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.readAllStandardOutput().trimmed(), "ok");
    EXPECT_EQ(tool.readAllStandardError(), "");
    // Reopened with the program's own connection string, the rows the tool wrote must be found by
    // any letter case.
    gConnStock.Open(gConnString);
    for (const char* typed : {"ΔΈΚΑ-Ω", "ΑΒΓ-2"}) {
        db::Recordset rs;
        material::openByCode(rs, gConnStock, typed);
        EXPECT_EQ(rs.RecordCount(), 1) << typed;
    }
    // The update trigger removed the old folded value instead of leaving it beside the new one.
    EXPECT_EQ(countOf(gConnStock, "folded_protesyles_kodikos where folded='ΑΒΓ-1'"), 0);
}

// Single-precision fields keep the value the user sees: 46.8 - 6 is 40.8 in the file, not
// the 40.7999992370605 of the single widened; a double field keeps its double.
TEST_F(DatabaseTest, SingleFiguresAreStoredAsTheValueShown)
{
    addMaterial("glass", "TZ-1", 46.8);
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    // In single precision, 46.8 - 6 is about 40.8, which widened to double is 40.7999992370605.
    const float stock = rs["mystock"].toFloat() - 6.0f;
    // It is passed widened, yet the file must hold 40.8, so the layer stores single-precision
    // fields as the value shown.
    rs.setField("mystock", double(stock));
    rs.setField("minstock", 0.1f);
    // Axia2 keeps the widened double of 0.1f, which is not equal to 0.1, so the comparison gives
    // 0.
    rs.setField("Axia2", 0.1f);
    // The column's type turns the text "12.5" into the number 12.5.
    rs.setField("maxstock", "12.5");   // a text is the database's to convert
    rs.Update();
    EXPECT_EQ(DataFolder::scalar(gConnStock,
                                 "select mystock || ' ' || minstock || ' ' || maxstock from protesyles").toString(),
              "40.8 0.1 12.5");
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select Axia2 = 0.1 from protesyles").toLongLong(), 0);
    // Reading back as a float gives the same single value that was computed.
    EXPECT_EQ(rs["mystock"].toFloat(), stock);
}

TEST_F(DatabaseTest, SuppliersComeInIdOrder)
{
    // Rows are inserted as 3, 1, 2, yet a select without order by must bring them in ID order.
    DataFolder::exec(gConnStock, "delete from Promithf;"
                                 "insert into Promithf (ID, Perigrafi) values (3, 'c');"
                                 "insert into Promithf (ID, Perigrafi) values (1, 'a');"
                                 "insert into Promithf (ID, Perigrafi) values (2, 'b')");
    db::Recordset rs;
    rs.Open("select * from Promithf", gConnStock);
    QStringList names;
    // id starts at 1 and steps with each row, so the rows must have IDs 1, 2, 3 in turn.
    for (qint64 id = 1; !rs.Eof(); rs.MoveNext(), ++id) {
        EXPECT_EQ(rs["ID"].toLongLong(), id);
        names << rs["Perigrafi"].toString();
    }
    EXPECT_EQ(names, QStringList({"a", "b", "c"}));
}

TEST_F(DatabaseTest, TheTemplateHoldsThirtyEmptySuppliersAndTheSettingsString)
{
    db::Recordset rs;
    rs.Open("select * from Promithf", gConnStock);
    // A fresh file holds exactly 30 suppliers, the first carrying the twenty-character settings
    // string, and no materials.
    ASSERT_EQ(rs.RecordCount(), 30);
    EXPECT_EQ(rs["tmpString1"].toString(), "00000000000000000000");
    rs.MoveLast();
    EXPECT_EQ(rs["ID"].toLongLong(), 30);
    EXPECT_EQ(rs["Perigrafi"].toString(), "");
    EXPECT_EQ(countOf(gConnStock, "protesyles"), 0);
}

TEST_F(DatabaseTest, ExecuteRunsTransactionStatements)
{
    // BEGIN and ROLLBACK go through Execute like any statement, so the insert between them is
    // dropped.
    gConnStock.Execute("BEGIN");
    addMaterial("a", "A");
    gConnStock.Execute("ROLLBACK");
    EXPECT_EQ(countOf(gConnStock, "protesyles"), 0);
    // COMMIT with no open transaction fails with SQLite's generic error code 1 in the message.
    expectFailsWith([] { gConnStock.Execute("COMMIT"); }, "Σφάλμα της βάσης δεδομένων (κωδικός 1).");
}

TEST_F(DatabaseTest, TransactionKeepsOnlyWhatWasCommitted)
{
    {
        // Destroying a transaction without Commit rolls back its writes.
        db::Transaction transaction(gConnStock, db::TransactionMode::Immediate);
        addMaterial("Λάστιχο", "G-1");
    }   // left without Commit, as by an exception
    EXPECT_EQ(countOf(gConnStock, "protesyles"), 0);
    {
        db::Transaction transaction(gConnStock, db::TransactionMode::Immediate);
        addMaterial("Λάστιχο", "G-1");
        transaction.Commit();
    }
    EXPECT_EQ(countOf(gConnStock, "protesyles"), 1);
    // A transaction cannot start inside another; the outer one is untouched by the failure.
    db::Transaction outer(gConnStock, db::TransactionMode::Immediate);
    // Beginning a second transaction on the same connection throws, and the outer one still
    // commits its later insert.
    EXPECT_THROW(db::Transaction inner(gConnStock, db::TransactionMode::Immediate), db::DatabaseError);
    addMaterial("Μεντεσές", "H-1");
    outer.Commit();
    EXPECT_EQ(countOf(gConnStock, "protesyles"), 2);
}

// A transaction takes the file's locks as its mode says: another writer can still start
// beside a deferred one, not beside an immediate one; readers go on beside both.
TEST_F(DatabaseTest, TransactionsTakeTheLocksOfTheirMode)
{
    // A second raw SQLite handle on the same file stands in for another program; it has no busy
    // wait, so a refused lock fails at once.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(gConnStock.filePath().toUtf8().constData(), &other), SQLITE_OK);
    // Runs a statement on the other handle and rolls back any transaction it left open, so the
    // next case starts without a lock from it.
    const auto otherRuns = [other](const char* sql) {
        const bool ran = sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (sqlite3_get_autocommit(other) == 0)
            sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        return ran;
    };
    struct Case {
        db::TransactionMode mode;
        bool otherWrites;
        bool otherReads;
    };
    // A deferred transaction takes no lock before its first statement, so the other handle can
    // begin an immediate one; an immediate transaction holds the write lock, so it cannot; reading
    // works beside both.
    const Case cases[] = {
        {db::TransactionMode::Deferred, true, true},
        {db::TransactionMode::Immediate, false, true},
    };
    for (const Case& c : cases) {
        db::Transaction transaction(gConnStock, c.mode);
        EXPECT_EQ(otherRuns("begin immediate"), c.otherWrites) << int(c.mode);
        EXPECT_EQ(otherRuns("select count(*) from protesyles"), c.otherReads) << int(c.mode);
        // One material per case, so two rows at the end.
        addMaterial("Λάστιχο", "G-1");
        transaction.Commit();
    }
    sqlite3_close(other);
    EXPECT_EQ(countOf(gConnStock, "protesyles"), 2);
}

// An immediate transaction waits out another program's short lock at its start and then
// reads and writes; a deferred one that has read cannot wait for the lock: its write fails
// at once.
TEST_F(DatabaseTest, AWriteWaitsOutAnotherProgramsShortLock)
{
    using namespace std::chrono_literals;
    addMaterial("a", "A", 1);
    // Reads the stock through the layer, then writes it back one higher.
    const auto readThenWrite = [] {
        db::Recordset rs;
        material::openByCode(rs, gConnStock, "A");
        rs.setField("mystock", rs["mystock"].toDouble() + 1);
        rs.Update();
    };
    {
        const testenv::ShortWriteLock lock(gConnStock.filePath(), 400ms);
        QElapsedTimer waited;
        waited.start();
        // An immediate start waits until the 400 ms lock is released, so at least 300 ms pass
        // before it returns.
        db::Transaction transaction(gConnStock, db::TransactionMode::Immediate);
        EXPECT_GE(waited.elapsed(), 300);
        readThenWrite();
        transaction.Commit();
    }
    // 1 + 1 = 2 after the committed write.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select mystock from protesyles").toDouble(), 2.0);
    {
        const testenv::ShortWriteLock lock(gConnStock.filePath(), 400ms);
        QElapsedTimer waited;
        waited.start();
        // A deferred start takes no lock and returns at once; the read inside succeeds, and the
        // write then fails with the locked-file message without waiting.
        db::Transaction transaction(gConnStock, db::TransactionMode::Deferred);
        expectFailsWith(readThenWrite, "κλειδωμένο");
        EXPECT_LT(waited.elapsed(), 300);
    }
    // Still 2: the failed write stored nothing, and the uncommitted transaction rolled back when
    // it left scope.
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select mystock from protesyles").toDouble(), 2.0);
}

// A file opened read-only stays byte for byte as it was, whatever runs on the connection: an
// older stock file without its folded table is looked up through a temporary one, which
// follows another program's changes, and a write fails. Opened for writing, it is given one.
TEST_F(DatabaseTest, AFileOpenedReadOnlyIsNeverChanged)
{
    addMaterial("first", "ΑΒΓ-1", 3);
    // The file is left without folded objects and closed, so its digest is taken with nothing else
    // holding it.
    dropFolded(gConnStock, db::kMaterialCodes);
    const QString path = gConnStock.filePath();
    gConnStock.Close();
    const QByteArray before = fileDigest(path);

    db::Connection readOnly;
    // Read-only, the connection must look up codes through a temporary folded table and write
    // nothing to the file.
    readOnly.OpenReadOnly(db::connectionStringFor(path));
    const auto found = [&readOnly](const char* typed) {
        db::Recordset rs;
        material::openByCode(rs, readOnly, typed);
        return rs.Eof() ? QString() : rs["kodikos"].toString();
    };
    EXPECT_EQ(found("αβγ-1"), "ΑΒΓ-1");
    expectFailsWith([&] { readOnly.Execute("update protesyles set mystock=0"); }, "μόνο για ανάγνωση");
    EXPECT_EQ(fileDigest(path), before);

    QByteArray changed;
    {
        // Opening and closing another read-only connection does not change the file either.
        db::Connection other;
        other.OpenReadOnly(db::connectionStringFor(path));
        EXPECT_EQ(fileDigest(path), before);
        other.Close();
        // With the triggers gone, this raw write changes only the material's code.
        sqlite3* writer = nullptr;
        sqlite3_open(path.toUtf8().constData(), &writer);
        sqlite3_exec(writer, "update protesyles set kodikos='δέκα-ω'", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        changed = fileDigest(path);
    }
    // The temporary table follows the other program's change: the new code is found and the old
    // one is not.
    EXPECT_EQ(found("ΔΈΚΑ-Ω"), "δέκα-ω");
    EXPECT_EQ(found("αβγ-1"), "");
    readOnly.Close();
    // Closing the read-only connection leaves the file as the writer left it.
    EXPECT_EQ(fileDigest(path), changed);

    // Opened for writing, the same file is given its folded table.
    gConnStock.Open(db::connectionStringFor(path));
    EXPECT_EQ(countOf(gConnStock, "sqlite_master where name='folded_protesyles_kodikos'"), 1);
}

// The reset only reads the empty database while it checks it: an older one without the
// folded table stays as it is, and the stock file made from it gets the table on opening.
TEST_F(DatabaseTest, TheResetChecksTheEmptyDatabaseWithoutWritingIt)
{
    const QString emptyDatabase = emptyStockDatabasePath();
    {
        db::Connection connection;
        connection.Open(db::connectionStringFor(emptyDatabase));
        // The empty database loses its folded objects, so it looks like an older file.
        dropFolded(connection, db::kMaterialCodes);
    }
    const QByteArray before = fileDigest(emptyDatabase);
    testenv::Boxes boxes;
    // The reset must succeed without showing any message, leave the empty database byte for byte
    // unchanged, and still give the new stock file its folded table.
    ASSERT_TRUE(ResetStockDatabase());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(fileDigest(emptyDatabase), before);
    EXPECT_TRUE(gConnStock.hasFoldedTable(db::kMaterialCodes));
    EXPECT_EQ(countOf(gConnStock, "sqlite_master where name='folded_protesyles_kodikos'"), 1);
}

TEST(DatabaseConnection, OpensOnlyAnExistingDatabaseFile)
{
    QTemporaryDir dir;
    // The folder name holds a space and is not created, so the file is missing.
    const QString path = dir.path() + "/my data/stock.mdb";
    const QString connectionString = db::connectionStringFor(path);
    EXPECT_EQ(connectionString, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source='" + path
                                    + "';Jet OLEDB:Database Password='k4tel?318brandow'");
    // dataSource takes the path back out of the string unchanged.
    EXPECT_EQ(db::Connection::dataSource(connectionString), path);

    db::Connection connection;
    expectFailsWith([&] { connection.Open(connectionString); }, "Το αρχείο ή ο φάκελος δεν υπάρχει.");
    // Opening must not create the file as a side effect of failing.
    EXPECT_FALSE(QFile::exists(path));   // a missing file is never created
    EXPECT_FALSE(connection.isOpen());

    // A plain text file must be refused as not a database.
    const QString textFile = dir.path() + "/norvale9.txt";
    QFile file(textFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just a line of text that is long enough\r\n");
    file.close();
    expectFailsWith([&] { connection.Open(db::connectionStringFor(textFile)); },
                    "Το αρχείο δεν είναι βάση δεδομένων ή είναι κατεστραμμένο.");
    EXPECT_FALSE(connection.isOpen());

    QDir().mkpath(dir.path() + "/my data");
    testenv::createDatabase(path, {"stuff.sql"});
    connection.ConnectionString = connectionString;
    connection.CursorLocation = 3;
    // Open with an empty string uses the ConnectionString set just before, as the file path below
    // shows.
    connection.Open("", "", "", -1);
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.filePath(), path);
    connection.Close();
    EXPECT_FALSE(connection.isOpen());
    db::Recordset rs;
    // Opening a query on a closed connection fails with a message about the closed connection.
    expectFailsWith([&] { rs.Open("select * from NOMISMATA", connection); }, "κλειστή");
}

TEST(DatabaseConnection, AnyFolderNameRoundTripsThroughTheConnectionString)
{
    QTemporaryDir dir;
    // Folder names with apostrophes, semicolons, text shaped like another key, spaces and double
    // quotes must each survive connectionStringFor and dataSource and open.
    for (const char* folder : {"Α'", "Β' ;Jet OLEDB:x='y'", "O''Brien;", " two  spaces ", "say \"hi\"", "Αποθήκη;'"}) {
        const QString path = dir.path() + "/" + QString::fromUtf8(folder) + "/stock.mdb";
        SCOPED_TRACE(path.toStdString());
        const QString connectionString = db::connectionStringFor(path);
        EXPECT_EQ(db::Connection::dataSource(connectionString), path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        testenv::createDatabase(path, {"stuff.sql"});
        db::Connection connection;
        connection.Open(connectionString);
        EXPECT_EQ(connection.filePath(), path);
    }
}

TEST(DatabaseConnection, OlderAndHandWrittenConnectionStringsStillParse)
{
    // Covers an undoubled apostrophe kept inside a quoted value, a key in other case with spaces
    // round the equals sign, a double-quoted value with doubled quotes, unquoted values that are
    // trimmed or end the string, and two strings with no Data Source key that give an empty path.
    const std::pair<const char*, const char*> cases[] = {
        // written before apostrophes were doubled: a quote inside the path stays in it
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source='/srv/Α'/dataloc/stock.mdb';Jet OLEDB:Database "
         "Password='k4tel?318brandow'",
         "/srv/Α'/dataloc/stock.mdb"},
        {"Provider=x;Data Source='/srv/stock.mdb'", "/srv/stock.mdb"},
        {"data source = '/srv/stock.mdb' ;Provider=x", "/srv/stock.mdb"},
        {"Data Source=\"/srv/my \"\"best\"\" stock.mdb\";Provider=x", "/srv/my \"best\" stock.mdb"},
        {"Provider=x;Data Source= /srv/plain.mdb ;Password=y", "/srv/plain.mdb"},
        {"Provider=x;Data Source=/srv/last.mdb", "/srv/last.mdb"},
        {"Provider=x;MyData Source='/srv/stock.mdb'", ""},
        {"Provider=x", ""},
    };
    for (const auto& [connectionString, path] : cases)
        EXPECT_EQ(db::Connection::dataSource(QString::fromUtf8(connectionString)), QString::fromUtf8(path))
            << connectionString;
}

// The demo databases and job file that scripts/demo-data lays out.
class DemoData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each database is built from its base schema and then its demo script.
        testenv::createDatabase(dir.path() + "/stock.mdb", {"stock.sql", "demo-stock.sql"});
        testenv::createDatabase(dir.path() + "/quilbex.mdb", {"quilbex.sql", "demo-quilbex.sql"});
        testenv::createDatabase(dir.path() + "/stuff.mdb", {"stuff.sql", "demo-stuff.sql"});
        stock.Open(db::connectionStringFor(dir.path() + "/stock.mdb"));
        quilbex.Open(db::connectionStringFor(dir.path() + "/quilbex.mdb"));
        stuff.Open(db::connectionStringFor(dir.path() + "/stuff.mdb"));
    }

    QTemporaryDir dir;
    db::Connection stock, quilbex, stuff;
};

TEST_F(DemoData, DatabasesHoldAWorkshopWithEveryTypeUnitAndStockState)
{
    EXPECT_EQ(countOf(stock, "Promithf"), 30);
    // All 30 supplier rows exist, but only 5 have a name longer than one character.
    EXPECT_EQ(countOf(stock, "Promithf where length(trim(Perigrafi)) > 1"), 5);
    EXPECT_EQ(DataFolder::scalar(stock, "select tmpString1 from Promithf where ID=1").toString(),
              "00000000000000000000");
    EXPECT_GE(countOf(stock, "protesyles"), 30);
    // Types run from 0 to 11 and units from 0 to 4, so 12 and 5 distinct values mean each one is
    // used.
    EXPECT_EQ(countOf(stock, "(select distinct typosyli from protesyles)"), 12);
    EXPECT_EQ(countOf(stock, "(select distinct monadametr from protesyles)"), 5);
    // One check for each stock state: uncontrolled, controlled with none left, and controlled but
    // below its minimum.
    EXPECT_GT(countOf(stock, "protesyles where exeielegxo=0"), 0);
    EXPECT_GT(countOf(stock, "protesyles where exeielegxo=1 and mystock<=0"), 0);
    EXPECT_GT(countOf(stock, "protesyles where exeielegxo=1 and mystock>0 and mystock<minstock"), 0);
    EXPECT_EQ(countOf(stock, "protesyles where Perigrafi is null or typosyli not between 0 and 11 "
                             "or monadametr not between 0 and 4 or promitheftis not between 0 and 30"), 0);

    // Each key must have text in both language columns.
    for (const char* key : {"Profil", "Mixanismoi", "Exartimata", "Rolla", "Pantzouria", "Tzamia", "Panel",
                            "Kounoupieres", "Epistrofi", "kodikos", "Epivevaiosi exodou"}) {
        db::Recordset rs;
        rs.Open(QStringLiteral("select * from glossa where greeklish='%1'").arg(key), quilbex);
        ASSERT_FALSE(rs.Eof()) << key;
        EXPECT_GT(rs[2].toString().size(), 1) << key;   // Greek, language 1
        EXPECT_GT(rs[3].toString().size(), 1) << key;   // English, language 2
    }
    EXPECT_EQ(DataFolder::scalar(quilbex, "select timi from pm_integer where ID=11").toLongLong(), 1);
    EXPECT_EQ(DataFolder::scalar(quilbex, "select timi from pm_keimeno250 where ID=1").toString(), "");

    EXPECT_GE(countOf(stuff, "NOMISMATA"), 3);
    // At least three currencies, exactly one with a blank symbol.
    EXPECT_EQ(countOf(stuff, "NOMISMATA where trim(Symbolo)=''"), 1);
}

TEST_F(DemoData, JobFileReachesEveryOutcomeIncludingAShortage)
{
    QFile job(testenv::dataFile("norvale9.txt"));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(job.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    QSet<int> outcomes;
    bool shortage = false;
    for (const QString& line : lines) {
        // Each line is fixed-width: code in columns 20 to 39, description 40 to 89, quantity 90 to
        // 99, and two digits at 101 and 102.
        ASSERT_EQ(line.size(), 103) << line.toStdString();
        const QString code = line.mid(20, 20).trimmed();
        const double quantity = line.mid(90, 10).trimmed().toDouble();
        EXPECT_GT(line.mid(40, 50).trimmed().size(), 0);
        EXPECT_TRUE(line.mid(101, 2).at(0).isDigit() && line.mid(101, 2).at(1).isDigit());
        db::Recordset rs;
        material::openByCode(rs, stock, code);
        // Outcome 0 is an unknown code, 1 an uncontrolled material, 2 a controlled one, where a
        // shortage is stock less than the line's quantity.
        if (rs.Eof()) {
            outcomes << 0;
        } else if (rs["exeielegxo"].toLongLong() == 0) {
            outcomes << 1;
        } else {
            outcomes << 2;
            shortage = shortage || rs["mystock"].toDouble() - quantity < 0;
        }
    }
    EXPECT_EQ(outcomes, QSet<int>({0, 1, 2}));
    EXPECT_TRUE(shortage);
}

} // namespace
