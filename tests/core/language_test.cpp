/*
 * Checks how interface texts are translated through the glossa table and how typed parameters are
 * read. TranslateText takes a key, reads the column that gLanguage chooses, and gives the key in
 * upper case when no text can be had. TranslateForm walks a widget tree and translates only
 * captions that start with "~", together with their tooltips. Each test owns a fresh data folder,
 * fills the tables it needs in SetUp and sets gLanguage itself, because that value is global and
 * every call shares it. The start-up, lock and parameter tests check what is read, and that
 * nothing is written.
 */
#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/startup.h"
#include "support/testenv.h"
#include <QCryptographicHash>
#include <QFile>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A control whose caption is a declared property, as the push buttons have.
class CaptionControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    using QWidget::QWidget;
    // TranslateForm changes this value from "~Epistrofi" to its translation, even though the class
    // is a plain QWidget with no text of its own.
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

private:
    QString caption_;
};

// The data member is constructed before SetUp runs, so the folder already exists when the rows are
// inserted.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each row carries an edge case: spaces around the Greek text of Epistrofi, empty texts
        // for Keno, and an apostrophe doubled inside the SQL literal for O'Brien.
        testenv::DataFolder::exec(gConnQuilbex,
            "insert into glossa (greeklish, ellinika, english) values ('Neo', 'Νέο', 'New');"
            "insert into glossa (greeklish, ellinika, english) values ('Epistrofi', ' Επιστροφή ', 'Return');"
            "insert into glossa (greeklish, ellinika, english) values ('Ylika', 'Υλικά', 'Materials');"
            "insert into glossa (greeklish, ellinika, english) values ('Symvoyli', 'Συμβουλή', 'Hint');"
            "insert into glossa (greeklish, ellinika, english) values ('Keno', '', '');"
            "insert into glossa (greeklish, ellinika, english) values ('O''Brien', 'Ο Μπράιαν', 'O''Brien');");
    }
    testenv::DataFolder data;
};

TEST_F(LanguageTest, TranslateTextLooksKeysUpInTheLanguageColumn)
{
    struct Case { const char* key; const char* language1; const char* language2; };
    const Case cases[] = {
        {"Neo", "Νέο", "New"},
        {"neo", "Νέο", "New"},              // keys compare without regard to letter case
        {"Epistrofi", "Επιστροφή", "Return"}, // the found text is trimmed
        {"Keno", "Keno", "Keno"},           // an empty text gives the key
        {"Agnosto", "AGNOSTO", "AGNOSTO"},  // a missing key in upper case
        {"O'Brien", "Ο Μπράιαν", "O'Brien"}, // an apostrophe is looked up like any other key
    };
    // gLanguage is set on every pass because it is global: 1 reads the ellinika column and 2 reads
    // the english one.
    for (const Case& c : cases) {
        gLanguage = 1;
        EXPECT_EQ(TranslateText(c.key), QString(c.language1)) << c.key;
        gLanguage = 2;
        EXPECT_EQ(TranslateText(c.key), QString(c.language2)) << c.key;
    }
}

// A language number past the known columns falls back to the key. A key the table holds keeps its
// own case, while a key it lacks still comes back in upper case.
TEST_F(LanguageTest, LanguageBeyondTheLastColumnGivesTheTrimmedKey)
{
    gLanguage = 3;
    EXPECT_EQ(TranslateText("Neo"), "Neo");
    EXPECT_EQ(TranslateText("Agnosto"), "AGNOSTO");
    gLanguage = 255;
    EXPECT_EQ(TranslateText("Ylika"), "Ylika");
}

TEST_F(LanguageTest, TranslateFormTranslatesKeyCaptionsAndTheirTooltips)
{
    QWidget form;
    form.setWindowTitle("~Ylika");
    // The spaces around the caption are dropped before the tilde test, so "  ~Neo  " still counts
    // as a key; window titles behave differently, as the next test shows.
    auto* label = new QLabel("  ~Neo  ", &form);
    label->setToolTip(" Symvoyli ");
    auto* tilde = new QPushButton("~", &form);
    tilde->setToolTip("Symvoyli");
    auto* fixed = new QCheckBox("Τιμολόγια", &form);
    fixed->setToolTip("Symvoyli");
    auto* group = new QGroupBox("~Epistrofi", &form);
    group->setToolTip("Agnosto");
    auto* nested = new QLabel("~Neo", group);
    auto* button = new CaptionControl(&form);
    button->setCaption("~Epistrofi");
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, "~Ylika");
    tabs->addTab(new QWidget, "Σταθερό");
    tabs->addTab(new QWidget, "~Agnosto");
    auto* inTab = new QLabel("~Neo", tabs->widget(0));

    // One call reaches nested children, group boxes, tab labels and widgets inside tab pages.
    TranslateForm(&form);

    EXPECT_EQ(form.windowTitle(), "Υλικά");
    EXPECT_EQ(label->text(), "Νέο");
    EXPECT_EQ(label->toolTip(), "Συμβουλή");
    // A caption that is only "~" holds no key, so it stays as it is and its tooltip is not
    // translated.
    EXPECT_EQ(tilde->text(), "~");
    EXPECT_EQ(tilde->toolTip(), "Symvoyli");
    // A text without a leading tilde is left alone, and so is its tooltip, even when that tooltip
    // is a known key.
    EXPECT_EQ(fixed->text(), "Τιμολόγια");
    EXPECT_EQ(fixed->toolTip(), "Symvoyli");
    EXPECT_EQ(group->title(), "Επιστροφή");
    // The tooltips of translated controls are looked up as well, so an unknown one turns to upper
    // case.
    EXPECT_EQ(group->toolTip(), "AGNOSTO");
    EXPECT_EQ(nested->text(), "Νέο");
    EXPECT_EQ(button->Caption(), "Επιστροφή");
    // An empty tooltip stays empty instead of being looked up.
    EXPECT_EQ(button->toolTip(), "");
    EXPECT_EQ(tabs->tabText(0), "Υλικά");
    EXPECT_EQ(tabs->tabText(1), "Σταθερό");
    EXPECT_EQ(tabs->tabText(2), "AGNOSTO");
    EXPECT_EQ(inTab->text(), "Νέο");
}

TEST_F(LanguageTest, WindowTitleIsTranslatedUntrimmed)
{
    struct Case { const char* title; const char* expected; };
    const Case cases[] = {
        {"~Neo", "Νέο"},
        {"~", ""},              // a key-less title becomes empty
        {"~   ", ""},
        {" ~Neo", " ~Neo"},     // the title is not trimmed before the test for "~"
        {"Τιμολόγια", "Τιμολόγια"},
        {"~Agnosto", "AGNOSTO"},
    };
    // Each case uses a fresh form, so an earlier title cannot carry over into the next.
    for (const Case& c : cases) {
        QWidget form;
        form.setWindowTitle(c.title);
        TranslateForm(&form);
        EXPECT_EQ(form.windowTitle(), QString(c.expected)) << c.title;
    }
}

TEST_F(LanguageTest, KeysTheTableCannotGiveShowInUpperCase)
{
    // Without the glossa table every tilde caption, title and tooltip still changes, to its
    // trimmed key in upper case, and LanguageTableReadable reports that the table is gone.
    testenv::DataFolder::exec(gConnQuilbex, "drop table glossa");
    EXPECT_EQ(TranslateText(" Neo "), "NEO");
    EXPECT_FALSE(LanguageTableReadable());

    QWidget form;
    form.setWindowTitle("~Ylika");
    auto* first = new QLabel("~Neo", &form);
    first->setToolTip("Symvoyli");
    auto* fixed = new QLabel("Τιμολόγια", &form);
    auto* second = new QPushButton("~Epistrofi", &form);

    TranslateForm(&form);
    EXPECT_EQ(first->text(), "NEO");
    EXPECT_EQ(first->toolTip(), "SYMVOYLI");
    EXPECT_EQ(fixed->text(), "Τιμολόγια");
    EXPECT_EQ(second->text(), "EPISTROFI");
    EXPECT_EQ(form.windowTitle(), "YLIKA");
}

// A language database locked by the companion program costs one wait: later keys are not
// asked for again from that opening, and a reopened file is read afresh.
TEST_F(LanguageTest, ALockedLanguageDatabaseIsAskedOnce)
{
    {
        db::Connection companion;
        companion.Open(db::connectionStringFor(data.dataPath() + "/quilbex.mdb"));
        // While the exclusive transaction holds the lock, the lookup cannot read the table; after
        // its one wait it gives the upper-case key.
        companion.Execute("BEGIN EXCLUSIVE");
        EXPECT_EQ(TranslateText("Neo"), "NEO");
        companion.Execute("COMMIT");
    }
    // With the lock released, the same opening still answers without asking the table.
    EXPECT_EQ(TranslateText("Ylika"), "YLIKA");
    // Reopening the connection clears that state, and the table is read again.
    gConnQuilbex.Open();
    EXPECT_TRUE(LanguageTableReadable());
    EXPECT_EQ(TranslateText("Ylika"), "Υλικά");
}

// Hashes the whole file with SHA-256 so that any written byte shows. A failed open is recorded as
// a non-fatal failure, and the digest is then taken of no content.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The companion program's databases are opened read-only at start-up and stay byte for byte
// as it made them, however their texts, parameters and currencies are read; their keys still
// compare without regard to letter case.
TEST_F(LanguageTest, StartUpOnlyReadsTheCompanionsDatabases)
{
    // Both rows go in before the digests are taken. Start-up then leaves gLanguage at 2, and the
    // test expects that value together with english texts.
    testenv::DataFolder::exec(gConnQuilbex, "insert into pm_integer (ID, timi) values (11, 2)");
    testenv::DataFolder::exec(gConnStuff, "insert into NOMISMATA (Symbolo) values ('€')");
    const QString files[] = {data.dataPath() + "/quilbex.mdb", data.dataPath() + "/stuff.mdb"};
    QByteArray before[2];
    for (int i = 0; i < 2; ++i)
        before[i] = fileDigest(files[i]);

    // Records every message box; start-up must show none.
    testenv::Boxes boxes;
    ASSERT_TRUE(startup::OpenDatabases(data.appPath()));
    startup::ReadInterfaceSettings();
    startup::CheckLanguageTable();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(gLanguage, 2);
    // The key is given in capitals and still finds the Ylika row.
    EXPECT_EQ(TranslateText("YLIKA"), "Materials");
    QWidget form;
    form.setWindowTitle("~neo");
    TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), "New");
    EXPECT_EQ(material::currencyList(), QStringList {"€"});
    // Both connections refuse writes after start-up, which is why the digests can still match at
    // the end.
    EXPECT_THROW(gConnQuilbex.Execute("delete from glossa"), db::DatabaseError);
    EXPECT_THROW(gConnStuff.Execute("delete from NOMISMATA"), db::DatabaseError);
    // The connections are closed before the files are hashed again.
    startup::CloseDatabases();

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(fileDigest(files[i]), before[i]) << files[i].toStdString();
}

// Fills one table per parameter kind: the calls below read kind 2 from pm_integer, 3 from
// pm_single and 5 from pm_keimeno250. Id 12 holds a null.
class GetParameterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::DataFolder::exec(gConnQuilbex,
            "insert into pm_integer (ID, timi) values (11, 2);"
            "insert into pm_integer (ID, timi) values (12, NULL);"
            "insert into pm_single (ID, timi) values (3, 2.5);"
            "insert into pm_keimeno250 (ID, timi) values (1, 'PDF Printer');");
    }
    testenv::DataFolder data;
};

TEST_F(GetParameterTest, ReadsTheValueOfTheRow)
{
    EXPECT_EQ(GetParameter(11, 2).toInt(), 2);
    EXPECT_DOUBLE_EQ(GetParameter(3, 3).toDouble(), 2.5);
    EXPECT_EQ(GetParameter(1, 5).toString(), "PDF Printer");
    const QVariant null = GetParameter(12, 2);
    EXPECT_TRUE(null.isNull());
}

// Zero and negative ids, kinds 0 and 7, an absent id, and an id missing from the table of its kind
// all give -1 with the Short type.
TEST_F(GetParameterTest, NoParameterGivesShortMinusOne)
{
    struct Case { qint16 id; qint16 kind; };
    const Case cases[] = {{0, 2}, {-4, 2}, {3, 7}, {3, 0}, {99, 2}, {11, 1}};
    for (const Case& c : cases) {
        const QVariant value = GetParameter(c.id, c.kind);
        EXPECT_EQ(value.typeId(), QMetaType::Short) << c.id << "," << c.kind;
        EXPECT_EQ(value.toInt(), -1) << c.id << "," << c.kind;
    }
}

// With pm_integer dropped, a valid request throws while id 0 still returns -1, which shows the
// range check comes before any query.
TEST_F(GetParameterTest, OutOfRangeArgumentsMakeNoQuery)
{
    testenv::DataFolder::exec(gConnQuilbex, "drop table pm_integer");
    EXPECT_THROW(GetParameter(11, 2), db::DatabaseError);
    EXPECT_EQ(GetParameter(0, 2).toInt(), -1);
}

} // namespace

#include "language_test.moc"
