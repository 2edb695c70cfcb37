#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/language.h"
#include "platform/convert.h"
#include "support/testenv.h"
#include <gtest/gtest.h>

namespace {

using testenv::DataFolder;

TEST(MaterialRecord, FieldNamesFollowTheTableColumns)
{
    DataFolder folder;
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    ASSERT_EQ(rs.fieldCount(), material::FieldCount);
    for (int i = 0; i < material::FieldCount; ++i)
        EXPECT_EQ(rs.fieldName(i), material::fieldNames().at(i)) << "position " << i;
    EXPECT_EQ(material::fieldNames().at(material::promitheftis), "promitheftis");
    EXPECT_EQ(material::fieldNames().at(material::tmpNum1), "tmpNum1");
}

TEST(MaterialRecord, TypeListTranslatesOnlyTheNamedCategories)
{
    DataFolder folder;
    // "{Other1}" has a row too: it must still be shown with its braces.
    DataFolder::exec(gConnQuilbex,
        "insert into glossa (greeklish, ellinika) values ('Profil', 'Προφίλ'), "
        "('Tzamia', 'Τζάμια'), ('{Other1}', 'Άλλο')");
    const QStringList types = material::typeList();
    ASSERT_EQ(types.size(), 12);
    EXPECT_EQ(types[0], " - ");
    EXPECT_EQ(types[1], "Προφίλ");
    EXPECT_EQ(types[6], "Τζάμια");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(types[i], TranslateText(material::typeKeys()[i])) << "position " << i;
    EXPECT_EQ(types.mid(9), QStringList({"{Other1}", "{Other2}", "{Other3}"}));
}

TEST(MaterialRecord, UnitList)
{
    EXPECT_EQ(material::unitList(), QStringList({"TEM", "mm", "M2", "{Kg}", "{other}"}));
    EXPECT_EQ(material::unitList()[material::kUnitPieces], "TEM");
}

TEST(MaterialRecord, CurrencyListSkipsEmptySymbolsAndKeepsTableOrder)
{
    DataFolder folder;
    DataFolder::exec(gConnStuff,
        "insert into NOMISMATA (ID, Symbolo) values (1, ' EUR '), (2, '   '), (3, NULL), "
        "(4, ''), (5, '$')");
    EXPECT_EQ(material::currencyList(), QStringList({"EUR", "$"}));
}

TEST(MaterialRecord, LookUpByIdFindsOnlyThatMaterial)
{
    DataFolder folder;
    DataFolder::exec(gConnStock, "insert into protesyles (ID, kodikos) values (7, 'A'), (40000, 'B')");
    for (const auto& [id, code] : {std::pair<long, const char*> {7, "A"}, {40000, "B"}, {8, nullptr}}) {
        db::Recordset rs;
        material::openById(rs, gConnStock, id);
        EXPECT_EQ(rs.Eof() ? QString() : rs.field("kodikos").toString(), QString(code)) << id;
    }
}

TEST(MaterialRecord, CodesWithControlOrFormatCharactersAreRefused)
{
    const std::pair<QString, bool> cases[] = {
        {QChar(0xFEFF) + QString("AB12"), true},       // byte-order mark
        {"A" + QString(QChar(0x200B)) + "B", true},    // zero-width space
        {"AB" + QString(QChar(0x00AD)), true},         // soft hyphen
        {"AB" + QString::fromUtf8("\U000E0001"), true},   // language tag, beyond the BMP
        {"A\tB", true}, {"A\nB", true}, {"A\rB", true}, {QString("A") + QChar(0x7F), true},
        {"AL-4501", false}, {"Προφίλ-Δ'", false}, {"A" + QString(QChar(0x00A0)) + "B", false},
        {QString::fromUtf8("AB\U0001F600"), false}, {"", false},
    };
    for (const auto& [code, refused] : cases)
        EXPECT_EQ(material::hasInvisibleCharacter(code), refused) << code.toStdString();
}

// Blanks of every kind go from both ends; what is inside, and what is no blank, stays.
TEST(MaterialRecord, ACodeIsTrimmedOfEveryKindOfBlank)
{
    const QChar nbsp(0x00A0), narrow(0x202F), ideographic(0x3000), em(0x2003);
    const std::pair<QString, QString> cases[] = {
        {QString("NB-01") + nbsp, "NB-01"},
        {QString(nbsp) + " NB-01 " + narrow + ideographic, "NB-01"},
        {QString(em) + QChar(0x1680) + "Προφίλ Δ" + QChar(0x205F), "Προφίλ Δ"},
        {QString("A") + nbsp + "B", QString("A") + nbsp + "B"},
        {"\tAB\n", "\tAB\n"},   // a TAB or line break is no blank
        {QString(QChar(0x200B)) + "AB", QString(QChar(0x200B)) + "AB"},   // nor a zero-width space
        {QString(3, nbsp), ""}, {"", ""},
    };
    for (const auto& [code, trimmed] : cases)
        EXPECT_EQ(material::trimCode(code), trimmed) << code.toStdString();
}

// The code is trimmed and bound: an apostrophe or a text that reads as SQL is only a code.
TEST(MaterialRecord, LookUpByCodeFindsOnlyThatCode)
{
    DataFolder folder;
    DataFolder::exec(gConnStock, "insert into protesyles (ID, kodikos) values (7, 'o''brien 7'), (8, 'x')");
    const std::pair<QString, int> cases[] = {
        {"  O'BRIEN 7 ", 7}, {"O'BRIEN", 0}, {"x' or ''='", 0}, {"X", 8}, {"", 0},
        {QString("X") + QChar(0x00A0), 8},
    };
    for (const auto& [code, id] : cases) {
        db::Recordset rs;
        material::openByCode(rs, gConnStock, code);
        EXPECT_EQ(rs.Eof() ? 0 : rs.field("ID").toInt(), id) << code.toStdString();
    }
}

} // namespace

// The one stock change of the withdrawal and the invoice: from the stored stock, which must be
// a number, or replaced by a figure, which needs none; never beyond the single range.
TEST(MaterialRecord, StockChangeStartsFromAStoredNumberAndStaysInRange)
{
    using material::StockChange;
    using material::StockMove;
    DataFolder folder;
    DataFolder::exec(gConnStock, "insert into protesyles (ID, Perigrafi, kodikos, mystock) values "
                                 "(1, 'Βίδα', 'ΒΊΔΑ-1', 10), (2, 'Text', 'TEXT', '10,5'), (3, 'Edge', 'EDGE', 3e38)");
    const struct {
        int id;   // the material that the code finds
        const char* code;
        StockMove move;
        float quantity;
        StockChange result;
        QVariant stock;   // as stored afterwards
    } cases[] = {
        {1, "βίδα-1", StockMove::Add, -2.5f, StockChange::Applied, 7.5},
        {1, "ΒΊΔΑ-1 ", StockMove::Add, 0.1f, StockChange::Applied, 7.6},
        {2, "TEXT", StockMove::Add, 1, StockChange::StockUnreadable, "10,5"},
        {2, "TEXT", StockMove::Replace, 4, StockChange::Applied, 4.0},
        {3, "EDGE", StockMove::Add, 3e38f, StockChange::OutOfRange, 3e38},
        {4, "NONE", StockMove::Replace, 1, StockChange::Missing, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(material::changeStock(gConnStock, c.code, c.move, c.quantity), c.result);
        EXPECT_EQ(DataFolder::scalar(gConnStock, "select mystock from protesyles where ID=?", {c.id}), c.stock);
    }
    EXPECT_EQ(material::changeStock(gConnStock, "TEXT", StockMove::Add, 1, "Νέα περιγραφή"), StockChange::Applied);
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select Perigrafi || ':' || mystock from protesyles where ID=2").toString(),
              "Νέα περιγραφή:5.0");
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select Perigrafi from protesyles where ID=1").toString(), "Βίδα");
}

// The job and the invoice window add a material the same way: what they give, and zero or
// empty in every other field a list reads.
TEST(MaterialRecord, NewMaterialsStartAtZeroBesideWhatIsGiven)
{
    DataFolder folder;
    db::Recordset rs;
    rs.Open(material::selectForInsert(), gConnStock, 1, 3);
    material::addNew(rs, {"NEW-1", "Από εργασία"});
    material::addNew(rs, {"NEW-2", "Από τιμολόγιο", 12.5f, 4, true});
    rs.Close();
    const QString fields = "kodikos || '|' || Perigrafi || '|' || kodikos2 || '|' || Axia || '|' || Axia2 || '|' || "
                           "nomisma || '|' || typosyli || '|' || monadametr || '|' || promitheftis || '|' || "
                           "mystock || '|' || minstock || '|' || maxstock || '|' || exeielegxo || '|' || tmpNum1";
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select " + fields + " from protesyles where kodikos='NEW-1'").toString(),
              "NEW-1|Από εργασία||0.0|0.0|0|0|0|0|0.0|0.0|0.0|0|0.0");
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select " + fields + " from protesyles where kodikos='NEW-2'").toString(),
              "NEW-2|Από τιμολόγιο||0.0|0.0|0|0|0|4|12.5|0.0|0.0|1|0.0");
}

TEST(MaterialRecord, IdentifierShowsAtLeastFourDigits)
{
    const std::pair<QVariant, const char*> cases[] = {
        {qint64(7), "0007"}, {qint64(12345), "12345"}, {qint64(-5), "-0005"}, {qint64(0), "0000"}, {QVariant(), ""}};
    for (const auto& [id, text] : cases)
        EXPECT_EQ(material::idText(id), text) << id.toString().toStdString();
}

// A stored figure is any kind of number the database layer or a caller hands over (a field
// assigned a 16-bit whole number reads back as one), and nothing else.
TEST(MaterialRecord, AStoredFigureIsEveryKindOfNumberAndNothingElse)
{
    const std::pair<QVariant, std::optional<double>> cases[] = {
        {QVariant(qint16(-3)), -3.0},
        {QVariant(int(5)), 5.0},
        {QVariant(uint(6)), 6.0},
        {QVariant(qint64(7)), 7.0},
        {QVariant(2.5f), 2.5},
        {QVariant(40.8), 40.8},
        {QVariant(true), std::nullopt},
        {QVariant(QString("5")), std::nullopt},
        {QVariant(QByteArray("5")), std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(QMetaType(QMetaType::Double)), std::nullopt},   // a Null field
    };
    for (const auto& [value, number] : cases) {
        SCOPED_TRACE(value.typeName() ? value.typeName() : "null");
        EXPECT_EQ(material::storedNumber(value), number);
        EXPECT_EQ(conv::isNumber(value) && !value.isNull(), number.has_value());
    }
}
